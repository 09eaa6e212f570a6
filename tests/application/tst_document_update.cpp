/*
 * Checks what saving an edited document does to its rows, its files and its version counters,
 * using a SQLite store set up afresh for each test. A test registers one document under a fixed
 * clock, loads it as an update command, edits the command in memory, hands it to FileDataService
 * and mostly reads the result back with plain SQL. The clock moves on between registration and
 * edit, so a timestamp shows which step wrote it.
 */
#include "domain/providers/document_types_list.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/clock.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<hozonix::ArchivesRequestAnalyze>)

namespace {

const QDateTime registeredAt(QDate(2024, 1, 15), QTime(9, 0));
const QDateTime editedAt(QDate(2024, 3, 1), QTime(17, 45, 30));

// The column text goes into the SQL as it stands, so an expression such as remarks ||
// record_version works too. Rows are picked by tab number alone, which is enough only while the
// store holds a single document.
QString archiveColumn(const QString &column, qint64 number)
{
    return queryText(u"SELECT "_s % column % u" FROM archives WHERE archive_no = "_s % QString::number(number));
}

QString describe(const QList<ArchivesRequestAnalyze> &analysis)
{
    // Indexed by the integer value of resultExecute, so this order must follow that enum; tab 2
    // with value 1 reads "2:update".
    static const QStringList names {u"insert"_s, u"update"_s, u"updateAppendId"_s, u"delete"_s};
    QStringList parts;
    for (const ArchivesRequestAnalyze &entry : analysis)
        parts << QString::number(entry.archivesNo) % u':' % names[int(entry.resultExecute)];
    return parts.join(u' ');
}

} // namespace

class TestDocumentUpdate : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;

    // Tab i gets supplier 取引先i and amount i * 100, so three tabs carry 100, 200 and 300. On return
    // the clock stands at editedAt, which stamps whatever the caller saves next.
    qint64 registerWithTabs(int tabs)
    {
        QList<SampleTab> samples;
        for (int i = 1; i <= tabs; ++i)
            samples.append({u"取引先"_s + QString::number(i), i * 100});
        Clock::setFixed(registeredAt);
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"scan.pdf"_s), samples);
        Clock::setFixed(editedAt);
        return id;
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
    }
    void cleanup() { root.reset(); }

    void tabsAreMatchedByNumber()
    {
        const qint64 id = registerWithTabs(3);
        FileInformationUpdateCommand command = loadCommand(id);
        // Without an id the tab can be matched only by its number. Number 2 is stored, so its row
        // is reused (updateAppendId) rather than a new one inserted.
        command.archives[1].id.reset(); // tab 2 removed and added again
        command.archives.removeLast();  // tab 3 removed
        command.archives.append(command.archives[1]);
        command.archives.last().values.archivesNo = ArchivesNo(4); // an unlikely but possible new number
        HozonixDatabaseProvider provider;
        const QList<Archives> stored = provider.archives.selectByElectricFileId(provider.database()->database(), id);

        // Tabs of the command come first, in their own order; stored number 3, which the command
        // no longer has, follows as a delete.
        QCOMPARE(describe(FileDataService::_archiveRequestAnlyze(command, stored)),
                 u"1:update 2:updateAppendId 4:insert 3:delete"_s);
    }

    void changingRemarksKeepsTheRecordAndRaisesItsVersion()
    {
        const qint64 id = registerWithTabs(1);
        const QString archiveId = archiveColumn(u"id"_s, 1);
        FileInformationUpdateCommand command = loadCommand(id);
        command.archives[0].values.remarks = ArchivesRemarks(u"再発行分"_s);
        FileDataService().update(command);
        // Saving the same command again, with no new change, still raises the version: 0 at
        // registration, then 1, then 2.
        FileDataService().update(command);

        QCOMPARE(archiveColumn(u"id"_s, 1), archiveId);
        QCOMPARE(archiveColumn(u"remarks"_s, 1), u"再発行分"_s);
        QCOMPARE(archiveColumn(u"record_version"_s, 1), u"2"_s);
        QCOMPARE(archiveColumn(u"created_at"_s, 1), u"2024-01-15 09:00:00"_s);
        QCOMPARE(archiveColumn(u"updated_at"_s, 1), u"2024-03-01 17:45:30"_s);
        QCOMPARE(archiveColumn(u"deleted_at"_s, 1), u"9999-12-31 23:59:59"_s);
        QCOMPARE(queryText(u"SELECT record_version || ' ' || updated_at FROM electric_files"_s), u"0 2024-01-15 09:00:00"_s);
    }

    void addingAndRemovingTabs()
    {
        const qint64 id = registerWithTabs(3);
        const QString secondId = archiveColumn(u"id"_s, 2);
        FileInformationUpdateCommand command = loadCommand(id);
        command.archives.removeLast();   // tab 3 removed
        command.archives[1].id.reset();  // tab 2 removed and added again with new values
        command.archives[1].values.suppliersName = ArchivesSuppliersName(u"新しい取引先"_s);
        FileDataService().update(command);

        // Reads the table without a filter, so a removed tab must be gone as a row and not just
        // marked. The inner ORDER BY sets the order in which group_concat receives the rows.
        const auto rows = [] {
            return queryText(u"SELECT group_concat(archive_no || ':' || suppliers_name || ':' || record_version, ' ') "
                             "FROM (SELECT * FROM archives ORDER BY archive_no)"_s);
        };
        QCOMPARE(rows(), u"1:取引先1:1 2:新しい取引先:1"_s);
        QCOMPARE(archiveColumn(u"id"_s, 2), secondId);

        command = loadCommand(id);
        // The copy brings tab 2's id and number with it; both are replaced below, or it would
        // stand for tab 2 again.
        command.archives.append(command.archives[1]);
        command.archives[2].id.reset();
        command.archives[2].values.archivesNo = ArchivesNo(3);
        command.archives[2].values.suppliersName = ArchivesSuppliersName(u"追加商店"_s);
        FileDataService().update(command);

        QCOMPARE(rows(), u"1:取引先1:2 2:新しい取引先:2 3:追加商店:0"_s);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM suppliers WHERE name IN ('新しい取引先', '追加商店')"_s), 2);
    }

    void replacementsKeepEveryEarlierFile()
    {
        const qint64 id = registerWithTabs(1);
        for (const QString &name : {u"second.png"_s, u"third.jpeg"_s}) {
            FileInformationUpdateCommand command = loadCommand(id);
            const QString source = writeSourceFile(sources->path(), name, "image");
            const qint64 type = name.endsWith(u"png"_s) ? 3 : 2;
            // The file has to be saved first, because the command needs the stored name that
            // fileSave returns.
            const QString saved = FileDataService().fileSave(source, type);
            command.physicalFile = PhysicalFileUpdateCommand {ElectricFileId(id), FileTypeId(type),
                                                              PhysicalFileOriginalFilename(source),
                                                              PhysicalFileSaveFilename(saved)};
            FileDataService().update(command);
        }

        const QList<PhysicalFile> history = FileDataService().getPhysicalFileByElectricFileId(id);
        QCOMPARE(history.size(), 3);
        // Newest first. The name comes from the fixed clock, 20240301 174530 plus 000
        // milliseconds, in a folder for the month; type 2 gives .jpg although the source ended in
        // .jpeg.
        QCOMPARE(history[0].saveFilename->value(), u"current\\data\\202403\\20240301174530000.jpg"_s);
        QCOMPARE(history[1].saveFilename->value(), u"current\\data\\202403\\20240301174530000.png"_s);
        QVERIFY(history[2].saveFilename->value().endsWith(u".pdf"_s));
        QCOMPARE(FileDataService().getFileInformationUpdateByElectricFileId(id).physicalFile.id, history[0].id);
        for (const PhysicalFile &file : history)
            QVERIFY(QFile::exists(UtilityFileAccess::resolve(file.saveFilename->value())));
    }

    // The flag is set on the document alone, yet the document and both of its tabs go from version
    // 0 to 1.
    void trashingRaisesEveryVersion()
    {
        const qint64 id = registerWithTabs(2);
        FileInformationUpdateCommand command = loadCommand(id);
        command.electricFile.isTrash = ElectricFileIsTrash(1);
        FileDataService().update(command);

        QCOMPARE(queryText(u"SELECT is_trash || '/' || record_version FROM electric_files"_s), u"1/1"_s);
        QCOMPARE(queryText(u"SELECT group_concat(record_version) FROM archives"_s), u"1,1"_s);
        QVERIFY(FileDataService().getMainViewResult(documentTypesListProvider())->isEmpty());
    }

    void aFailedUpdateChangesNothing()
    {
        const qint64 id = registerWithTabs(1);
        FileInformationUpdateCommand command = loadCommand(id);
        command.electricFile.isTrash = ElectricFileIsTrash(1);
        command.archives[0].values.remarks = ArchivesRemarks(u"変更"_s);
        QTemporaryDir sources;
        const QString replacement = writeSourceFile(sources.path(), u"x.pdf"_s);
        command.physicalFile = PhysicalFileUpdateCommand {
            ElectricFileId(id), FileTypeId(1), PhysicalFileOriginalFilename(replacement),
            PhysicalFileSaveFilename(FileDataService().fileSave(replacement, 1))};
        // The trigger below refuses inserts only, so a new tab is needed to make the save fail;
        // the edit to tab 1 is an UPDATE and would pass.
        command.archives.append(command.archives[0]);
        command.archives[1].id.reset();
        command.archives[1].values.archivesNo = ArchivesNo(2);
        {
            SQLite::Database db(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(),
                                SQLite::OPEN_READWRITE);
            // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so
            // the earlier changes vanish only if update rolls all of them back.
            db.exec("CREATE TRIGGER refuse BEFORE INSERT ON archives BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        }

        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, FileDataService().update(command));
        QCOMPARE(queryText(u"SELECT is_trash || '/' || record_version FROM electric_files"_s), u"0/0"_s);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM physical_files"_s), 1);
        // The text is version 0 with no remark before it; a remark that had been kept would show
        // in front.
        QCOMPARE(archiveColumn(u"remarks || record_version"_s, 1), u"0"_s);
    }
};

QTEST_GUILESS_MAIN(TestDocumentUpdate)
#include "tst_document_update.moc"
