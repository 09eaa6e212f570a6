#pragma once

#include <QCoroTask>
#include <QWidget>

namespace hozonix {

// "インフォメーション": the product, the running version and the maker, with the maker's web address,
// and "履歴の検証", which checks that no entry of the change history was altered or removed.
class CompanyView : public QWidget
{
    Q_OBJECT
public:
    static const QString makerName;
    static const QString makerHost;
    static const QString rightsNotice;

    explicit CompanyView(QWidget *parent = nullptr);

    // "ver." + version + "+" + build number.
    static QString versionLine();
    // Opens the maker's address when the platform can; otherwise nothing happens.
    static void openMakerSite();

    QCoro::Task<void> verifyHistory();
};

} // namespace hozonix
