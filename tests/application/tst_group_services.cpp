/*
 * Runs the group operations of FileDataService against a fresh data root for each test and checks
 * the rows they leave behind with plain SQL. init() supplies the root, a folder for source files
 * and a clock fixed at 2024-05-01 10:00; a test moves the clock before a change so that the new
 * updated_at can be told from the old one. Group ids appear as the literals 1 and 2, which holds
 * because every test starts without groups. A new FileDataService is made for each call, so
 * results come from the store and not from a kept object.
 */
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/clock.h"

#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

class TestGroupServices : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;

    // Gives the document two tabs, so one call adds two rows to archives. A groupId of 0 means the
    // document belongs to no group.
    qint64 registerSample(const QString &supplier, qint64 groupId = 0, qint64 isTrash = 0)
    {
        return registerDocument(writeSourceFile(sources->path(), u"doc.pdf"_s), {{supplier}, {u"二枚目"_s}}, groupId,
                                isTrash);
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        // emplace() first destroys the folder of the previous test, so cleanup() has to release
        // only the root.
        sources.emplace();
        Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    }
    void cleanup() { root.reset(); }

    void noGroups()
    {
        QVERIFY(FileDataService().getGroups().isEmpty());
        QVERIFY(FileDataService().getGroupManagement().isEmpty());
    }

    void groupsAreMadeAndRenamed()
    {
        FileDataService().registGroups({GroupName(u"決算2024"_s)});
        QCOMPARE(queryText(u"SELECT name || '/' || record_version || '/' || deleted_at FROM groups"_s),
                 u"決算2024/0/9999-12-31 23:59:59"_s);

        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
        const qint64 id = FileDataService().getGroups().first().id->value();
        FileDataService().updateGroups({GroupId(id), GroupName(u"決算２０２４"_s)});
        QCOMPARE(queryText(u"SELECT name || '/' || record_version || '/' || created_at || '/' || updated_at FROM groups"_s),
                 u"決算２０２４/1/2024-05-01 10:00:00/2024-06-01 12:00:00"_s);
        // An id that matches no group has to throw; an update that changes no row must not pass as
        // success.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, FileDataService().updateGroups({GroupId(99), GroupName(u"x"_s)}));
    }

    void listsWithAndWithoutGroup()
    {
        FileDataService().registGroups({GroupName(u"案件A"_s)});
        const qint64 inGroup = registerSample(u"山田"_s, 1);
        const qint64 trashedInGroup = registerSample(u"捨てた"_s, 1, 1);
        const qint64 free = registerSample(u"自由"_s);
        registerSample(u"捨てた自由"_s, 0, 1);

        // A trashed document still counts in its group's list, while the trashed one outside any
        // group is left out of getFileListWithoutGroup().
        const QList<GroupManagement> management = FileDataService().getGroupManagement();
        QCOMPARE(management.size(), 1);
        QCOMPARE(management[0].files.size(), 2);
        QCOMPARE(management[0].files[0].electricFile.id->value(), inGroup);
        QCOMPARE(management[0].files[1].electricFile.id->value(), trashedInGroup);
        QCOMPARE(management[0].files[0].archive.archivesNo->value(), 1);
        QCOMPARE(management[0].files[0].archive.archivesSupliersName->value(), u"山田"_s);

        const QList<GroupFile> withoutGroup = FileDataService().getFileListWithoutGroup();
        QCOMPARE(withoutGroup.size(), 1);
        QCOMPARE(withoutGroup[0].electricFile.id->value(), free);
    }

    void movingADocumentBetweenGroups()
    {
        const qint64 id = registerSample(u"山田"_s);
        FileDataService().registGroups({GroupName(u"案件A"_s)});
        FileDataService().updateElectricFileGroupId(id, 1);
        QCOMPARE(queryText(u"SELECT group_id || '/' || record_version FROM electric_files"_s), u"1/1"_s);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, FileDataService().updateElectricFileGroupId(77, 1));
    }

    void deletingAGroupReleasesItsDocuments()
    {
        FileDataService().registGroups({GroupName(u"消す"_s)});
        FileDataService().registGroups({GroupName(u"残す"_s)});
        registerSample(u"一"_s, 1);
        registerSample(u"二"_s, 1, 1);
        registerSample(u"三"_s, 1);
        registerSample(u"別"_s, 2);
        Clock::setFixed(QDateTime(QDate(2024, 7, 1), QTime(8, 0)));

        FileDataService().deleteGroupId(1);

        // The three documents of group 1, the trashed one included, fall back to group 0 with
        // version 1 and the new time. The one in group 2 keeps version 0 and its old time.
        QCOMPARE(queryText(u"SELECT group_concat(group_id || ':' || record_version || ':' || updated_at, ' ') "
                           "FROM electric_files"_s),
                 u"0:1:2024-07-01 08:00:00 0:1:2024-07-01 08:00:00 0:1:2024-07-01 08:00:00 2:0:2024-05-01 10:00:00"_s);
        QCOMPARE(queryText(u"SELECT group_concat(name) FROM groups"_s), u"残す"_s);
        // Four documents with two tabs each make 8 rows: deleting a group removes no document
        // data.
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM archives"_s), 8);

        FileDataService().deleteGroupId(2);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM groups"_s), 0);
    }
};

QTEST_GUILESS_MAIN(TestGroupServices)
#include "tst_group_services.moc"
