#include "presentation/view/information_area/company_view.h"
#include "support/test_data_root.h"
#include "utilities/url_opener.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

class RecordingOpener : public UrlOpener
{
public:
    RecordingOpener() { UrlOpener::setInstance(this); }
    ~RecordingOpener() override { UrlOpener::setInstance(nullptr); }
    bool canOpen(const QUrl &url) override
    {
        asked.append(url);
        return openable;
    }
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    bool openable = true;
    QList<QUrl> asked;
    QList<QUrl> opened;
};

} // namespace

class TestCompanyView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::useProgramIdentity(); }

    void showsTheRunningVersion()
    {
        CompanyView view;
        QCOMPARE(view.findChild<QLabel *>(u"versionLine"_s)->text(), u"ver.1.0.0+8"_s);
        QCOMPARE(view.findChild<QLabel *>(u"productName"_s)->text(), u"Hozonix"_s);
    }

    void theLinkOpensOnlyWhereItCan_data()
    {
        QTest::addColumn<bool>("openable");
        QTest::newRow("a browser is there") << true;
        QTest::newRow("nothing can open it") << false;
    }

    void theLinkOpensOnlyWhereItCan()
    {
        QFETCH(bool, openable);
        RecordingOpener opener;
        opener.openable = openable;
        CompanyView view;
        QTest::mouseClick(view.findChild<QPushButton *>(u"makerLink"_s), Qt::LeftButton);
        QCOMPARE(opener.asked, QList<QUrl>({QUrl(u"https://hozonix.example.com"_s)}));
        QCOMPARE(opener.opened.size(), openable ? 1 : 0);
    }
};

QTEST_MAIN(TestCompanyView)
#include "tst_company_view.moc"
