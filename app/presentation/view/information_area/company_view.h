#pragma once

#include <QWidget>

namespace hozonix {

// "インフォメーション": the product, the running version and the maker, with the maker's web address.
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
};

} // namespace hozonix
