/*
 * Checks how the version recorded beside the data is compared with the running program's version
 * and build, and what gets recorded. Records are inserted straight into the version table, then a
 * new VersionService reads the newest one and reports it as older, same or newer, or throws. The
 * expected values are worked out from the version given by the build, so the tests need no change
 * when that version goes up. Each test gets its own data root.
 */
#include "application/services/version/version_service.h"
#include "support/test_data_root.h"
#include "utilities/utility_package_info.h"

#include <QTest>

#include <optional>

using namespace hozonix;
using namespace Qt::StringLiterals;

// QTest keeps the columns of a data row as QVariant, which needs both types declared as meta
// types.
Q_DECLARE_METATYPE(hozonix::VersionStatus)
Q_DECLARE_METATYPE(std::optional<hozonix::VersionStatus>)

namespace hozonix {
// Lets QCOMPARE print a status that differs.
char *toString(const VersionStatus &status)
{
    // QTest frees the returned text with delete[], so it has to be a copy made with qstrdup().
    return qstrdup(hozonix::versionStatusName(status).toUtf8().constData());
}
} // namespace hozonix

namespace {

// Records a version beside the data in use, as an earlier or later program would have.
void record(const QString &version, const QString &build)
{
    // Inserts the row directly and not through setVersion(), which records only the running
    // version.
    HozonixVersionDatabaseProvider provider;
    provider.versionTable().insert(provider.database()->database(), {version, build});
}

// Takes the base class, so it can count the rows of the live database and of the one used for a
// restore.
int rowCount(VersionDatabaseProvider &provider)
{
    return provider.database()->database().execAndGet("SELECT COUNT(*) FROM version").getInt();
}

} // namespace

class TestVersionService : public QObject
{
    Q_OBJECT
    std::optional<test::TestDataRoot> root;

private Q_SLOTS:
    void init() { root.emplace(); }
    void cleanup() { root.reset(); }

    // Records around the running program's version and build; no value means the check fails
    // with an error.
    void comparesWithTheNewestRecord_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        // An empty optional marks a record that the check cannot read and has to reject.
        QTest::addColumn<std::optional<VersionStatus>>("expected");
        // The text has the form 1.2.3+4: the part before the plus is the version and the part
        // after it the build.
        const QStringList running = QStringLiteral(HOZONIX_TEST_PRODUCT_VERSION).split(u'+');
        const QString version = running.at(0);
        const QString build = running.at(1);
        const QStringList parts = version.split(u'.');
        const QString nextPatch = parts.at(0) % u'.' % parts.at(1) % u'.' % QString::number(parts.at(2).toInt() + 1);
        const QString nextMajor = QString::number(parts.at(0).toInt() + 1) % u".0.0"_s;
        QTest::newRow("same") << version << build << std::optional(VersionStatus::same);
        QTest::newRow("older by build") << version << QString::number(build.toInt() - 1) << std::optional(VersionStatus::older);
        // The patch number is compared before the build, so the record is newer even though its
        // build is only 1.
        QTest::newRow("newer by patch, build lower") << nextPatch << u"1"_s << std::optional(VersionStatus::newer);
        QTest::newRow("newer by major") << nextMajor << u"0"_s << std::optional(VersionStatus::newer);
        // Just the first three pieces count. With fewer than three, as in the next row, the check
        // throws.
        QTest::newRow("extra pieces ignored") << version % u".9"_s << build << std::optional(VersionStatus::same);
        QTest::newRow("two pieces") << parts.at(0) % u'.' % parts.at(1) << build << std::optional<VersionStatus>();
        QTest::newRow("not a number") << u"1.x.0"_s << build << std::optional<VersionStatus>();
        QTest::newRow("empty build") << version << QString() << std::optional<VersionStatus>();
    }

    void comparesWithTheNewestRecord()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(std::optional<VersionStatus>, expected);
        record(version, build);

        // The status describes the record as seen from the running program: "newer" means that a
        // later program wrote the data.
        if (expected)
            QCOMPARE(VersionService().databaseVersionCheck(DbSelect::mydb), *expected);
        else
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, VersionService().databaseVersionCheck(DbSelect::mydb));
    }

    void comparisonIsNumericAndInOrder_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<VersionStatus>("expected");
        // Compared as text, "1.10.0" would come before "1.9.9". Compared as numbers, 10 is greater
        // than 9 and decides before the build of 100 is looked at.
        QTest::newRow("1.10.0 after 1.9.9") << u"1.10.0+1"_s << u"1.9.9+100"_s << VersionStatus::older;
        QTest::newRow("1.9.9 before 1.10.0") << u"1.9.9+100"_s << u"1.10.0+1"_s << VersionStatus::newer;
        QTest::newRow("build decides last") << u"1.0.0+10"_s << u"1.0.0+9"_s << VersionStatus::older;
        QTest::newRow("equal") << u"3.2.1+4"_s << u"3.2.1+4"_s << VersionStatus::same;
    }

    void comparisonIsNumericAndInOrder()
    {
        QFETCH(QString, running);
        QFETCH(QString, recorded);
        QFETCH(VersionStatus, expected);
        // Turns "1.9.9+100" into the form that the comparison takes, from the version and the
        // build as separate texts.
        const auto detail = [](const QString &product) {
            const QStringList parts = product.split(u'+');
            return VersionService::_versionConvert(parts[0], parts[1]);
        };
        QCOMPARE(VersionService::_versionDiff(detail(running), detail(recorded)), expected);
    }

    void anOlderRecordGetsTheRunningVersionAppended()
    {
        record(u"0.9.0"_s, u"3"_s);
        VersionService service;
        QCOMPARE(service.databaseVersionCheck(DbSelect::mydb), VersionStatus::older);

        service.setVersion();

        // A new service object reads the record from the database, so the result does not rest on
        // anything the first object remembers.
        QCOMPARE(VersionService().databaseVersionCheck(DbSelect::mydb), VersionStatus::same);
        const Version newest = VersionService().getHozonixVersion();
        QCOMPARE(newest.appVersion + u'+' + newest.appBuildNo, QStringLiteral(HOZONIX_TEST_PRODUCT_VERSION));
        QCOMPARE(newest.recordVersion, 0);
        // A row in use carries this far date in deletedAt and not an empty value.
        QCOMPARE(newest.deletedAt, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
        HozonixVersionDatabaseProvider provider;
        // The inserted 0.9.0 row is still there: setVersion() adds a row and does not overwrite
        // the newest one.
        QCOMPARE(rowCount(provider), 3);
    }

    void aBackupWithoutVersionRecordFailsTheCheck()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, VersionService().databaseVersionCheck(DbSelect::restore));
        RestoreVersionDatabaseProvider provider;
        // The failed check must not record a version itself, or the next check would pass on a
        // made-up row.
        QCOMPARE(rowCount(provider), 0);
    }

    void productVersionSplitsAtTheFirstPlus_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("release") << u"1.0.0+8"_s << u"1.0.0"_s << u"8"_s;
        QTest::newRow("no build") << u"1.0.0"_s << u"1.0.0"_s << QString();
        // Only the first plus sign divides the text, so a later one stays part of the build.
        QTest::newRow("two plus signs") << u"1.0.0+8+x"_s << u"1.0.0"_s << u"8+x"_s;
    }

    void productVersionSplitsAtTheFirstPlus()
    {
        QFETCH(QString, product);
        QFETCH(QString, version);
        QFETCH(QString, build);
        const auto [splitVersion, splitBuild] = UtilityPackageInfo::split(product);
        QCOMPARE(splitVersion, version);
        QCOMPARE(splitBuild, build);
    }
};

QTEST_GUILESS_MAIN(TestVersionService)
#include "tst_version_service.moc"
