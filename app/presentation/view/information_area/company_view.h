#pragma once

#include <QCoroTask>
#include <QLabel>
#include <QWidget>

namespace hozonix {

// "インフォメーション": the product, the running version and the maker, with the maker's web address,
// and the history's buttons: "変更履歴", "履歴の検証", which checks that no entry of the change
// history was altered or removed, and "タイムスタンプを取得" when an authority is set, with the
// newest time stamp of the history, and "要件の確認", how the store meets the requirements of
// keeping the records. What the program is set to do is on the settings page.
class CompanyView : public QWidget
{
    Q_OBJECT
public:
    static const QString makerName;
    // The project's home, as its package metadata gives it.
    static const QString makerSite;
    static const QString rightsNotice;

    explicit CompanyView(QWidget *parent = nullptr);

    // "ver." + version + "+" + build number.
    static QString versionLine();
    // Opens the maker's address when the platform can; otherwise nothing happens.
    static void openMakerSite();

    QCoro::Task<void> verifyHistory();
    QCoro::Task<void> takeTimestamp();

private:
    QCoro::Task<void> showNewestTimestamp();
    void showTimestamp(const QString &description);

    QLabel *m_timestampLine = nullptr;
};

} // namespace hozonix
