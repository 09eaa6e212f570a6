#pragma once

#include <QCoroTask>
#include <QLabel>
#include <QWidget>

namespace hozonix {

class KeptDataLine;
class TimestampAuthorityRow;

// "インフォメーション": the product, the running version and the maker, with the maker's web address,
// "履歴の検証", which checks that no entry of the change history was altered or removed, and the
// newest time stamp of the history with "タイムスタンプを取得" when an authority is set, the
// authority the store trusts, and what the last restore replaced and still keeps.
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
    QCoro::Task<void> showKeptData();

    QLabel *m_timestampLine = nullptr;
    TimestampAuthorityRow *m_authorityRow = nullptr;
    KeptDataLine *m_keptLine = nullptr;
};

} // namespace hozonix
