// The change history: every change of a document writes its entry in the same transaction, the
// chain shows an entry altered, removed or moved, and documents stored before the history began
// get their first entry once.
#include "application/services/backup/backup_restore_service.h"
#include "application/services/file_data/file_data_service.h"
#include "application/services/history/document_history_service.h"
#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/tables/document_history_content.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <functional>
#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

using Change = std::function<void(qint64 document, const QString &folder)>;

// The service returns a document's entries newest first. Callers rely on this: the registration is
// the last element, and a test that wants the order of events has to reverse the list.
QList<DocumentHistory> historyOf(qint64 document)
{
    return DocumentHistoryService().entriesOf(document);
}

// Collects every entry from the given connection, whichever way it was opened, so the program's
// view and the raw file are read by the same code. The order is oldest first, so constFirst() is
// the entry that began the history and constLast() the newest. The visitor returns true so that
// the walk goes on to the next entry.
QList<DocumentHistory> entriesIn(SQLite::Database &database)
{
    QList<DocumentHistory> entries;
    DocumentHistoryTableProvider().visitAll(database, [&](const DocumentHistory &entry) {
        entries.append(entry);
        return true;
    });
    return entries;
}

QList<DocumentHistory> allEntries()
{
    // Goes through the program's own connection, so asking for the entries may itself open the
    // store and start a history. Use entriesOnDisk() where that must not happen.
    return entriesIn(HozonixDatabaseProvider().database()->database());
}

// The entries as the file holds them, without the program's open.
QList<DocumentHistory> entriesOnDisk()
{
    // SQLiteCpp opens read-only when no flags are given, so this look cannot change what it
    // compares.
    SQLite::Database database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString());
    return entriesIn(database);
}

// Entries are compared as parsed objects, so neither the order of keys nor the line breaks in the
// raw strings below matter. Text that is not a JSON object becomes an empty object, and two such
// texts would compare equal.
QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The first tab keeps the defaults of SampleTab, whose amount is the 1000 that the correction row
// expects as the old value. The second differs in supplier, amount and date, and
// removedSecondRecord repeats these values, so change them together.
QList<SampleTab> twoTabs()
{
    SampleTab second;
    second.supplier = u"鈴木物産"_s;
    second.money = 500;
    second.tradingDate = QDate(2024, 2, 1);
    return {SampleTab(), second};
}

void runOnMain(const std::string &sql)
{
    // A connection of its own, closed on return, that has to be opened for writing explicitly.
    // Triggers stored in the file fire here as well, which is why an UPDATE of the history fails
    // unless tamper() drops them first.
    SQLite::Database database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(),
                              SQLite::OPEN_READWRITE);
    database.exec(sql);
}

// Changes the history behind the program's back, as someone with an SQLite tool could.
void tamper(const std::string &sql)
{
    // Both triggers must go before the given SQL, or its UPDATE and DELETE statements would abort.
    // The DROP has no IF EXISTS, so this fails on a file whose triggers are already gone. The SQL
    // may hold several statements, as exec runs them all.
    runOnMain("DROP TRIGGER document_history_never_changes; DROP TRIGGER document_history_never_deleted; " + sql);
}

// Turns the history into what a version that chained entries without their ids wrote: no
// beginning, no record of it, each chain value the SHA-256 of the one before and the entry's
// document, time, kind and changes.
void writeOlderHistory()
{
    // IF EXISTS lets the script run after tamper() has already dropped the triggers. The rows are
    // fetched in full first because the loop updates the table it reads. The chain does not cover
    // the id, so the ids can move down by one afterwards: with the beginning gone, entries 2, 3, 4
    // become 1, 2, 3. The sequence moves down too, so the next entry follows without a gap.
    const QString chains = u"import hashlib, sqlite3, sys\n"
                           "db = sqlite3.connect(sys.argv[1])\n"
                           "db.executescript('DROP TRIGGER IF EXISTS document_history_never_changes; DROP TRIGGER IF EXISTS document_history_never_deleted; DROP TABLE document_history_store;"
                           " DELETE FROM document_history WHERE kind = \\'beginning\\'')\n"
                           "previous = ''\n"
                           "for id, document, at, kind, changes in db.execute('SELECT id, electric_file_id, recorded_at,"
                           " kind, changes FROM document_history ORDER BY id').fetchall():\n"
                           "    previous = hashlib.sha256('\\n'.join([previous, str(document), at, kind, changes])"
                           ".encode()).hexdigest()\n"
                           "    db.execute('UPDATE document_history SET chain = ? WHERE id = ?', (previous, id))\n"
                           "db.execute('UPDATE document_history SET id = id - 1')\n"
                           "db.execute(\"UPDATE sqlite_sequence SET seq = seq - 1 WHERE name = 'document_history'\")\n"
                           "db.commit()\n"_s;
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, chains, UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s)});
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but its
    // remaining steps still run.
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
}

// The expected entry for the loss of the second tab, in the form of a correction: what changed,
// what was added and what was removed. The registration test takes the record out of it, and the
// row that adds the record back turns it round, so the full set of fields is written down once.
const QString removedSecondRecord = uR"({"changed":[],"added":[],"removed":[{"archive_no":2,"document_type_id":1,
    "document_type_append_name":"","item_name":"","denpyo_no":"","trading_date":"2024-02-01",
    "suppliers_name":"鈴木物産","money":500,"remarks":""}]})"_s;

} // namespace

// Lets QTest carry a Change in a data column and hand it back through QFETCH. The macro has to
// stand at global scope, outside the unnamed namespace where the alias is declared.
Q_DECLARE_METATYPE(Change)

class TestDocumentHistory : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Holds the source files and backups apart from the program's data. The next init() replaces
    // the folder, so no path in it outlives its test.
    std::optional<QTemporaryDir> outside;

    // Registers one document with the two tabs, which makes one history entry for the document
    // however many records it has. Group 0 means no group, the value a document gets when its
    // group is deleted.
    qint64 registerSample(qint64 groupId = 0, qint64 isTrash = 0)
    {
        return registerDocument(writeSourceFile(outside->path(), u"請求書.pdf"_s), twoTabs(), groupId, isTrash);
    }

private Q_SLOTS:
    // QTest runs this before each test and before each data row, so the document, group and entry
    // numbers written into the expectations start afresh every time.
    void init()
    {
        root.emplace();
        outside.emplace();
        // The tests name the groups by number, 1 for the first and 2 for the second, so this order
        // matters. Registering a group writes no history entry; otherwise the entry numbers in the
        // tampering rows would shift.
        FileDataService().registGroups({GroupName(u"決算"_s)});
        FileDataService().registGroups({GroupName(u"案件"_s)});
    }
    void cleanup() { root.reset(); }

    void registrationRecordsTheWholeDocument()
    {
        // Group 1 instead of the default 0, so that a group left out of the entry would show.
        const qint64 document = registerSample(1);
        const QList<DocumentHistory> entries = historyOf(document);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].kind, history_kind::registration);
        const QJsonObject state = json(entries[0].changes);
        // The entry names the path the file was registered from.
        QCOMPARE(state.value(u"file"_s).toString(), outside->filePath(u"請求書.pdf"_s));
        QCOMPARE(state.value(u"group_id"_s).toInteger(), 1);
        QCOMPARE(state.value(u"is_trash"_s).toInteger(), 0);
        QCOMPARE(state.value(u"records"_s).toArray().size(), 2);
        // The second record is compared as a whole object, so a field missing from the entry, or
        // one too many, fails here.
        QCOMPARE(state.value(u"records"_s)[1].toObject(), json(removedSecondRecord).value(u"removed"_s)[0].toObject());
    }

    // Each row gives the group and trash state to register with, the change to make, and the kinds
    // and contents expected after the registration entry, oldest first. Two empty lists mean that
    // the change must leave no entry.
    void everyChangeWritesItsEntry_data()
    {
        QTest::addColumn<qint64>("groupId");
        QTest::addColumn<qint64>("isTrash");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("changes");
        // Wraps an edit in the way a screen saves: load the document's present state, alter one
        // thing, store the whole command. Since everything else is stored back as it was, the
        // entry can name just the edited part if the service compares old and new values.
        const auto update = [](std::function<void(FileInformationUpdateCommand &)> edit) {
            return Change([edit](qint64 document, const QString &) {
                FileInformationUpdateCommand command = loadCommand(document);
                edit(command);
                FileDataService().update(command);
            });
        };
        // Only the amount of record 1 may appear, with 1000 as the old and 2000 as the new value.
        // Untouched fields and the second record stay out of the entry.
        QTest::newRow("amount corrected")
            << qint64(0) << qint64(0)
            << update([](FileInformationUpdateCommand &command) { command.archives[0].values.money = ArchivesMoney(2000); })
            << QStringList {history_kind::correction}
            << QStringList {uR"({"changed":[{"archive_no":1,"fields":{"money":{"old":1000,"new":2000}}}],"added":[],
                               "removed":[]})"_s};
        QTest::newRow("record removed")
            << qint64(0) << qint64(0)
            << update([](FileInformationUpdateCommand &command) { command.archives.removeLast(); })
            << QStringList {history_kind::correction} << QStringList {removedSecondRecord};
        // Two updates, so two corrections: the first removes the record, the second adds it again.
        // The second expectation is made from the first in two steps. The empty "added" list is
        // renamed "removed", then the list that starts with a record is renamed "added". The
        // second step cannot hit the empty list, because it looks for the opening brace of a
        // record.
        QTest::newRow("record added back") << qint64(0) << qint64(0) << Change([](qint64 document, const QString &) {
            const FileInformationUpdateCommand both = loadCommand(document);
            FileInformationUpdateCommand first = both;
            first.archives.removeLast();
            FileDataService().update(first);
            FileInformationUpdateCommand again = loadCommand(document);
            again.archives.append(both.archives.last());
            // Without its id the record is stored as a new one, since the row it came from was
            // removed by the update before.
            again.archives.last().id.reset();
            FileDataService().update(again);
        }) << QStringList {history_kind::correction, history_kind::correction}
                                           << QStringList {removedSecondRecord,
                                                           QString(removedSecondRecord)
                                                               .replace(u"\"added\":[]"_s, u"\"removed\":[]"_s)
                                                               .replace(u"\"removed\":[{"_s, u"\"added\":[{"_s)};
        // %1 stands for the temporary folder. QTest builds the rows before init() has made that
        // folder, so the path is filled in at the comparison, and the change receives the folder
        // as an argument for the same reason.
        QTest::newRow("file replaced") << qint64(0) << qint64(0) << Change([](qint64 document, const QString &folder) {
            replaceFile(document, writeSourceFile(folder, u"再発行.pdf"_s));
        }) << QStringList {history_kind::replacement}
                                       << QStringList {u"{\"file\":{\"old\":\"%1/請求書.pdf\",\"new\":\"%1/再発行.pdf\"}}"_s};
        // A move into the trash has a kind of its own although it goes through the same update as
        // a correction.
        QTest::newRow("into the trash")
            << qint64(0) << qint64(0)
            << update([](FileInformationUpdateCommand &command) { command.electricFile.isTrash = ElectricFileIsTrash(1); })
            << QStringList {history_kind::toTrash} << QStringList {uR"({"is_trash":{"old":0,"new":1}})"_s};
        QTest::newRow("out of the trash")
            << qint64(0) << qint64(1)
            << update([](FileInformationUpdateCommand &command) { command.electricFile.isTrash = ElectricFileIsTrash(0); })
            << QStringList {history_kind::fromTrash} << QStringList {uR"({"is_trash":{"old":1,"new":0}})"_s};
        QTest::newRow("group chosen on the edit screen")
            << qint64(0) << qint64(0)
            << update([](FileInformationUpdateCommand &command) { command.electricFile.groupId = GroupId(2); })
            << QStringList {history_kind::group} << QStringList {uR"({"group_id":{"old":0,"new":2}})"_s};
        // The other way to change a group, by a call that does not load or store the records. It
        // must give the same kind and form of entry as the edit screen.
        QTest::newRow("dragged to another group") << qint64(1) << qint64(0) << Change([](qint64 document, const QString &) {
            FileDataService().updateElectricFileGroupId(document, 2);
        }) << QStringList {history_kind::group} << QStringList {uR"({"group_id":{"old":1,"new":2}})"_s};
        // The deletion names no document, yet each document in the group falls back to group 0 and
        // gets an entry of its own.
        QTest::newRow("group deleted") << qint64(1) << qint64(0)
                                       << Change([](qint64, const QString &) { FileDataService().deleteGroupId(1); })
                                       << QStringList {history_kind::group}
                                       << QStringList {uR"({"group_id":{"old":1,"new":0}})"_s};
        // Storing the same values again is not a change, so nothing may be added to the history.
        // The next row asks the same of a drag that ends in the group where it began.
        QTest::newRow("stored unchanged") << qint64(1) << qint64(0)
                                          << update([](FileInformationUpdateCommand &) {}) << QStringList {}
                                          << QStringList {};
        QTest::newRow("dragged within its group") << qint64(1) << qint64(0) << Change([](qint64 document, const QString &) {
            FileDataService().updateElectricFileGroupId(document, 1);
        }) << QStringList {} << QStringList {};
    }

    void everyChangeWritesItsEntry()
    {
        QFETCH(qint64, groupId);
        QFETCH(qint64, isTrash);
        QFETCH(Change, change);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, changes);
        const qint64 document = registerSample(groupId, isTrash);
        // A second document in the same starting state, which shows whether a change also writes
        // to the history of a document it did not touch.
        const qint64 other = registerSample(groupId, isTrash);
        change(document, outside->path());

        QList<DocumentHistory> entries = historyOf(document);
        // The oldest entry comes last, so this takes the registration off and leaves the entries
        // of the change. Reversing them gives the order in which the row lists them.
        QCOMPARE(entries.takeLast().kind, history_kind::registration);
        std::reverse(entries.begin(), entries.end());
        // Compared before the loop, which indexes kinds and changes by the position of the entry.
        QCOMPARE(entries.size(), kinds.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].kind, kinds[i]);
            // arg() fills both places of %1 in one call. Texts without a placeholder are left
            // alone, as arg() warns when it finds nothing to replace.
            const QString expected = changes[i].contains(u"%1"_s) ? changes[i].arg(outside->path()) : changes[i];
            QCOMPARE(json(entries[i].changes), json(expected));
        }
        // Only the changed document has a new entry (a group's deletion changes both).
        const bool bothChanged = QTest::currentDataTag() == QByteArray("group deleted");
        // Two entries are the registration and the move to group 0; one is the registration alone.
        QCOMPARE(historyOf(other).size(), bothChanged ? 2 : 1);
        QVERIFY(DocumentHistoryService().check().intact());
    }

    // A change whose entry cannot be written is not stored either.
    void aFailedEntryFailsItsChange_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("registration") << Change([](qint64, const QString &folder) {
            registerDocument(writeSourceFile(folder, u"次.pdf"_s), {SampleTab()});
        });
        // Alters a record and the document itself in one update, so an update stored by halves
        // would show in either the amounts or the trash flags.
        QTest::newRow("update") << Change([](qint64 document, const QString &) {
            FileInformationUpdateCommand command = loadCommand(document);
            command.archives[0].values.money = ArchivesMoney(9);
            command.electricFile.isTrash = ElectricFileIsTrash(1);
            FileDataService().update(command);
        });
        QTest::newRow("group move") << Change([](qint64 document, const QString &) {
            FileDataService().updateElectricFileGroupId(document, 2);
        });
        QTest::newRow("group deletion") << Change([](qint64, const QString &) { FileDataService().deleteGroupId(1); });
    }

    void aFailedEntryFailsItsChange()
    {
        QFETCH(Change, change);
        const qint64 document = registerSample(1);
        // The state is pressed into one text. The two tables are joined without a condition, so
        // two records and one document give two rows. A registration left behind with one more
        // record would give 3 times 2, six rows, and so a longer text. The count of groups at the
        // end shows a group that was deleted in spite of the failure.
        const QString before = queryText(u"SELECT group_concat(money) || group_concat(is_trash) || group_concat(group_id)"
                                         " || (SELECT count(*) FROM groups) FROM archives, electric_files"_s);
        // A TEMP trigger belongs to the connection that made it and is not written to the file, so
        // it has to be made on the connection the services use. ABORT undoes the failing statement
        // but leaves the transaction open. The changes made before it vanish only if the service
        // rolls its transaction back.
        HozonixDatabaseProvider().database()->database().exec(
            "CREATE TEMP TRIGGER history_disk_full BEFORE INSERT ON main.document_history"
            " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception, change(document, outside->path()));
        HozonixDatabaseProvider().database()->database().exec("DROP TRIGGER history_disk_full");

        QCOMPARE(queryText(u"SELECT group_concat(money) || group_concat(is_trash) || group_concat(group_id)"
                           " || (SELECT count(*) FROM groups) FROM archives, electric_files"_s),
                 before);
        // The beginning and the registration, the same two entries as before the attempt.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM document_history"_s), 2);
        QVERIFY(DocumentHistoryService().check().intact());
    }

    void theProgramNeverRewritesAnEntry()
    {
        // Row triggers fire only for rows that exist, so without an entry the two statements below
        // would pass without an error. They run on a separate connection, which shows that the
        // protection lies in the file and not in the program's code.
        registerSample();
        QVERIFY_THROWS_EXCEPTION(std::exception, runOnMain("UPDATE document_history SET kind = 'x'"));
        QVERIFY_THROWS_EXCEPTION(std::exception, runOnMain("DELETE FROM document_history"));
    }

    void theCheckNamesEveryTampering_data()
    {
        // Each row gives the SQL to run, whether an ordinary change follows, the pieces of text
        // the report must contain, and whether the cheaper look at the start notices it too. The
        // pieces may stop in the middle of a sentence, as they are searched for and not compared
        // whole.
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<bool>("thenAChange");
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<bool>("seenAtStart");
        // Entries: 1 the beginning, 2 and 3 the registrations of documents 1 and 2, 4 a correction
        // and 5 a group move of document 1.
        QTest::newRow("none") << QString() << false << QStringList() << false;
        // The amount 2000 in entry 4 becomes 20000 while its chain value stays. The number of
        // entries and the first and last of them are as before, so only the full check can see it.
        QTest::newRow("altered")
            << u"UPDATE document_history SET changes = replace(changes, '2000', '20000') WHERE id = 4"_s << false
            << QStringList {u"訂正・削除履歴の記録 4（文書ID 1、"_s} << false;
        // Entry 5 is named along with the missing 4, because its chain value was made from the one
        // of entry 4 and does not follow from entry 3.
        QTest::newRow("removed in the middle")
            << u"DELETE FROM document_history WHERE id = 4"_s << false
            << QStringList {u"訂正・削除履歴の記録 4がありません。"_s, u"訂正・削除履歴の記録 5（文書ID 1、"_s} << true;
        // The ids are unique, so 4 and 5 cannot be swapped directly. They become -4 and -5 first,
        // then 5 and 4. The ids still run from 1 to 5, which hides the swap from the look at the
        // start.
        QTest::newRow("reordered")
            << u"UPDATE document_history SET id = -id WHERE id IN (4, 5); UPDATE document_history SET id = 5 WHERE id = -4;"
               " UPDATE document_history SET id = 4 WHERE id = -5"_s
            << false << QStringList {u"訂正・削除履歴の記録 4（文書ID 1、"_s, u"訂正・削除履歴の記録 5（文書ID 1、"_s}
            << false;
        // Besides the gap from 5 to 49, entry 50 is named itself: the id is part of what the chain
        // covers, so an entry cannot take another number unnoticed.
        QTest::newRow("renumbered")
            << u"UPDATE document_history SET id = 50 WHERE id = 5"_s << false
            << QStringList {u"訂正・削除履歴の記録 5〜49がありません。"_s, u"訂正・削除履歴の記録 50（文書ID 1、"_s} << true;
        // Makes room for an entry in two steps to avoid ids that clash: 3, 4, 5 become 103, 104,
        // 105 and then 4, 5, 6. The forged entry 3 copies the chain value of the real one, now
        // entry 4, but that value does not fit its own contents. The ids run from 1 to 6 without a
        // gap, so the start sees nothing.
        QTest::newRow("forged in the middle")
            << u"UPDATE document_history SET id = id + 100 WHERE id >= 3; UPDATE document_history SET id = id - 99 WHERE id > 100;"
               " INSERT INTO document_history VALUES (3, 1, '2024-01-01 00:00:00.000', 'correction', '{}',"
               " (SELECT chain FROM document_history WHERE id = 4))"_s
            << false << QStringList {u"訂正・削除履歴の記録 3（文書ID 1、"_s} << false;
        // The four entries left form an unbroken chain. What gives the removal away is the id
        // counter, which still stands at 5.
        QTest::newRow("newest removed")
            << u"DELETE FROM document_history WHERE id = 5"_s << false
            << QStringList {u"訂正・削除履歴の最後の記録 5が後から削除されています（残っている記録 4件）。"_s} << true;
        // The counter does not go back when entries are deleted, so the change made afterwards
        // becomes entry 6 and the gap from 4 to 5 stays open.
        QTest::newRow("newest removed, then an ordinary change")
            << u"DELETE FROM document_history WHERE id >= 4"_s << true
            << QStringList {u"訂正・削除履歴の記録 4〜5がありません。"_s} << true;
        // Entry 3 is the only one of document 2, so two things are found: the gap in the ids, and
        // a document that has no history at all.
        QTest::newRow("a document's entries removed")
            << u"DELETE FROM document_history WHERE electric_file_id = 2"_s << false
            << QStringList {u"訂正・削除履歴の記録 3がありません。"_s, u"文書ID 2 の訂正・削除履歴がありません。"_s} << true;
        QTest::newRow("the beginning removed")
            << u"DELETE FROM document_history WHERE id = 1"_s << false
            << QStringList {u"訂正・削除履歴の最初の記録（記録 2）が始まりの記録ではありません。"_s} << true;
        QTest::newRow("every entry removed")
            << u"DELETE FROM document_history"_s << false
            << QStringList {u"訂正・削除履歴に記録が1件もありません。"_s, u"文書ID 1 の訂正・削除履歴がありません。"_s,
                            u"訂正・削除履歴の最後の記録 1〜5が後から削除されています"_s}
            << true;
        // The record of the beginning survives in the other table, so this is not taken for data
        // from before the history: the documents get no new first entries and the loss is
        // reported.
        QTest::newRow("table dropped")
            << u"DROP TABLE document_history"_s << false
            << QStringList {u"訂正・削除履歴に記録が1件もありません。"_s, u"文書ID 2 の訂正・削除履歴がありません。"_s} << true;
        // The second table is emptied but still there, which is enough to tell this from data that
        // never had a history. When both tables are dropped, as in
        // documentsStoredBeforeTheHistoryGetTheirFirstEntry, the history begins anew.
        QTest::newRow("table and beginning dropped")
            << u"DROP TABLE document_history; DELETE FROM document_history_store"_s << false
            << QStringList {u"訂正・削除履歴の始まりの記録（保存データID）がありません。"_s,
                            u"訂正・削除履歴に記録が1件もありません。"_s}
            << true;
        QTest::newRow("the beginning's record dropped")
            << u"DROP TABLE document_history_store"_s << false
            << QStringList {u"訂正・削除履歴の始まりの記録（保存データID）がありません。"_s} << true;
    }

    // Each tampering is found and named by the full check, whatever is done afterwards, and the
    // start's cheap look at the counts and ends sees every one that removed something.
    void theCheckNamesEveryTampering()
    {
        QFETCH(QString, tampering);
        QFETCH(bool, thenAChange);
        QFETCH(QStringList, findings);
        QFETCH(bool, seenAtStart);
        const qint64 document = registerSample();
        registerSample();
        FileInformationUpdateCommand command = loadCommand(document);
        command.archives[0].values.money = ArchivesMoney(2000);
        FileDataService().update(command);
        FileDataService().updateElectricFileGroupId(document, 1);
        // Guards the numbering that the rows rely on. If a step above wrote one entry more or
        // less, the SQL of the rows would hit the wrong entries.
        QCOMPARE(queryInteger(u"SELECT max(id) FROM document_history"_s), 5);
        // The program's connections are closed before the file is changed from outside, so that
        // none of them holds it open or keeps an earlier view of it.
        ConnectionRegistry::instance().closeAll();
        if (!tampering.isEmpty())
            tamper(tampering.toStdString());
        ConnectionRegistry::instance().closeAll(); // the next start
        if (thenAChange)
            FileDataService().updateElectricFileGroupId(document, 2);

        const HistoryCheck check = DocumentHistoryService().check();
        QCOMPARE(check.intact(), findings.isEmpty());
        // Other findings may stand in the report as well; a row lists those that must not be
        // missing.
        for (const QString &finding : std::as_const(findings))
            QVERIFY2(check.report().contains(finding), qPrintable(check.report()));
        if (findings.isEmpty())
            QCOMPARE(check.report(), u"訂正・削除履歴の記録 5件はすべて記録されたときのままです。"_s);
        // The cheaper check is compared in both directions. A row marked false would fail if the
        // start began to report it, so a wider check at the start needs these flags changed.
        QCOMPARE(!DocumentHistoryService().checkStructure().intact(), seenAtStart);
        // Nothing was filled in to hide it.
        QCOMPARE(DocumentHistoryService().check().findings, check.findings);
    }

    // The check reads the history, the documents and the id counter in one read: a registration
    // written meanwhile in another process never looks like a removal.
    void theCheckHoldsWhileAnotherProcessRegisters()
    {
        // Creates the store and its beginning before the child starts, so the two processes do not
        // both set it up.
        registerSample();
        QProcess child;
        // The child gets the same data folder and registers 40 documents into the store that this
        // process is checking.
        child.start(QStringLiteral(HOZONIX_FAULT_CHILD),
                    {qEnvironmentVariable("XDG_DATA_HOME"), u"register-many"_s,
                     writeSourceFile(outside->path(), u"次.pdf"_s), u"40"_s});
        QVERIFY(child.waitForStarted());
        int checks = 0;
        // The second condition makes sure of at least one check even if the child has already
        // ended.
        while (child.state() != QProcess::NotRunning || checks == 0) {
            const HistoryCheck check = DocumentHistoryService().check();
            QVERIFY2(check.intact(), qPrintable(check.report()));
            ++checks;
            // Waits up to 5 milliseconds between checks. It is also what lets QProcess notice the
            // end of the child, since no event loop runs here; without it the loop would not end.
            child.waitForFinished(5);
        }
        QCOMPARE(child.exitCode(), 0);
        // The beginning, the registration above and the 40 of the child make 42.
        QCOMPARE(queryInteger(u"SELECT count(*) FROM document_history"_s), 42);
        QVERIFY(DocumentHistoryService().check().intact());
        qInfo() << checks << "checks ran beside the registrations";
    }

    // A history with entries but without the record of its beginning (one whose beginning was
    // removed, perhaps after its entries were rewritten and chained again by an earlier rule) is
    // never sealed again by the program, however often the store is opened or written: the entries
    // stay as they are, and the check says what is missing, before and after.
    void aHistoryWithoutItsBeginningIsNeverSealedAgain_data()
    {
        QTest::addColumn<QString>("rewrite");
        QTest::newRow("as an earlier version chained it") << QString();
        // Changes the supplier in entry 2, the registration of the first document, before the
        // chain is computed again. The new chain therefore fits the altered text, and only the
        // missing beginning can give it away.
        QTest::newRow("an amount rewritten and chained again")
            << u"UPDATE document_history SET changes = replace(changes, '鈴木物産', '佐藤物産') WHERE id = 2"_s;
    }

    void aHistoryWithoutItsBeginningIsNeverSealedAgain()
    {
        QFETCH(QString, rewrite);
        const qint64 document = registerSample();
        registerSample();
        FileDataService().updateElectricFileGroupId(document, 1);
        ConnectionRegistry::instance().closeAll();
        if (!rewrite.isEmpty())
            tamper(rewrite.toStdString());
        // Has to come after the rewrite, as it computes the chain from whatever the entries then
        // say.
        writeOlderHistory(); // the beginning and its record removed, every chain value made anew
        // Read from the file directly, because an open by the program is the very thing that might
        // alter the entries.
        const QList<DocumentHistory> left = entriesOnDisk();

        const QString missing = u"訂正・削除履歴の始まりの記録（保存データID）がありません"_s;
        // Two opens, so that neither the first nor one that finds the store already opened once
        // may add a beginning or chain the entries again.
        for (int open = 0; open < 2; ++open) {
            ConnectionRegistry::instance().closeAll();
            const HistoryCheck check = DocumentHistoryService().check();
            QVERIFY2(check.report().contains(missing), qPrintable(check.report()));
            const QList<DocumentHistory> entries = entriesOnDisk();
            QCOMPARE(entries.size(), left.size());
            for (qsizetype i = 0; i < entries.size(); ++i) {
                QCOMPARE(entries[i].id, left[i].id);
                QCOMPARE(entries[i].changes, left[i].changes);
                QCOMPARE(entries[i].chain, left[i].chain);
            }
        }
        // A later change is recorded after them, and what is missing stays said.
        FileDataService().updateElectricFileGroupId(document, 2);
        const HistoryCheck check = DocumentHistoryService().check();
        QVERIFY2(check.report().contains(missing), qPrintable(check.report()));
        const QList<DocumentHistory> after = entriesOnDisk();
        // More entries than before, with no exact number asked for. The loop below then holds the
        // older ones to their chain values.
        QVERIFY(after.size() > left.size());
        for (qsizetype i = 0; i < left.size(); ++i)
            QCOMPARE(after[i].chain, left[i].chain);
    }

    // Data written by a version without the history: the history begins at the next open, with
    // an entry for each document in its state then, and only then.
    void documentsStoredBeforeTheHistoryGetTheirFirstEntry()
    {
        const qint64 first = registerSample(1);
        const qint64 second = registerSample(0, 1);
        // The file is replaced before the history is taken away, so the first entry has to show
        // the present file and not the one the document was registered with.
        replaceFile(second, writeSourceFile(outside->path(), u"再発行.pdf"_s));
        ConnectionRegistry::instance().closeAll();
        // Both tables go, and with them every sign that there was a history. Dropping just one of
        // them counts as tampering.
        tamper("DROP TABLE document_history; DROP TABLE document_history_store");

        // The first round starts the history, the second opens the same store again. The count of
        // one entry per document would become two if the start repeated itself.
        for (int open = 0; open < 2; ++open) {
            ConnectionRegistry::instance().closeAll();
            const QList<DocumentHistory> entries = historyOf(second);
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries[0].kind, history_kind::existing);
            const QJsonObject state = json(entries[0].changes);
            QCOMPARE(state.value(u"file"_s).toString(), outside->filePath(u"再発行.pdf"_s));
            QCOMPARE(state.value(u"is_trash"_s).toInteger(), 1);
            QCOMPARE(state.value(u"records"_s).toArray().size(), 2);
            QCOMPARE(historyOf(first).size(), 1);
            QCOMPARE(json(historyOf(first)[0].changes).value(u"group_id"_s).toInteger(), 1);
            // The beginning stands before the entries of the documents that were already there.
            QCOMPARE(allEntries().constFirst().kind, history_kind::beginning);
        }
        QVERIFY(DocumentHistoryService().check().intact());
    }

    // A backup written by a version without the history restores; its history begins when the
    // restored data are opened, and the restore is its next entry.
    void aBackupWithoutTheHistoryRestores()
    {
        const qint64 document = registerSample(1);
        const QString backup = outside->filePath(u"hozonix.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(backup, {}));
        QProcess python;
        // Rebuilds the backup without its manifest and with both history tables dropped from the
        // database inside it, copying every other item unchanged. The result is written to a new
        // file and then moved over the original, which has to be closed first.
        python.start(u"python3"_s, {u"-c"_s, u"import os, shutil, sqlite3, sys, tempfile, zipfile\n"
                                             "source, work = sys.argv[1], tempfile.mkdtemp()\n"
                                             "old = zipfile.ZipFile(source)\n"
                                             "older = os.path.join(work, 'older.bak')\n"
                                             "with zipfile.ZipFile(older, 'w') as new:\n"
                                             "    for item in old.infolist():\n"
                                             "        if item.filename == 'hozonix-manifest.json':\n"
                                             "            continue\n"
                                             "        data = old.read(item)\n"
                                             "        if item.filename == 'db/hozonix.db':\n"
                                             "            path = os.path.join(work, 'hozonix.db')\n"
                                             "            open(path, 'wb').write(data)\n"
                                             "            db = sqlite3.connect(path)\n"
                                             "            db.execute('DROP TABLE document_history')\n"
                                             "            db.execute('DROP TABLE document_history_store')\n"
                                             "            db.commit(); db.close()\n"
                                             "            data = open(path, 'rb').read()\n"
                                             "        new.writestr(item, data)\n"
                                             "old.close()\n"
                                             "shutil.move(older, source)"_s,
                                    backup});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        // Made after the backup, so the group tells the two states apart: 1 in the backup, 2 in
        // the data it replaces.
        FileDataService().updateElectricFileGroupId(document, 2);

        // Such a backup has no manifest either: restored once the user agrees to what cannot be checked.
        QVERIFY(BackupRestoreService().prepareRestore(backup, {}).unlisted);
        // Second half of the restore, after prepareRestore() has reported the backup as unlisted.
        // The next test does both through restoreExecute().
        BackupRestoreService().completeRestore(backup);
        const QList<DocumentHistory> entries = historyOf(document);
        // The restore is an entry of the whole store and not of a document, so the document has
        // only its first entry here while the store's newest is the restore.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].kind, history_kind::existing);
        QCOMPARE(json(entries[0].changes).value(u"group_id"_s).toInteger(), 1);
        QCOMPARE(allEntries().constLast().kind, history_kind::restore);
        QVERIFY(DocumentHistoryService().check().intact());
        FileDataService().updateElectricFileGroupId(document, 2);
        // The first entry and the group move: after the restore, changes are recorded as usual.
        QCOMPARE(historyOf(document).size(), 2);
    }

    // A restore brings the backup's history and records itself in it: the backup, where its
    // history ended and where the replaced one ended.
    void aRestoreBringsTheBackupsHistoryAndRecordsItself()
    {
        const qint64 document = registerSample();
        FileDataService().updateElectricFileGroupId(document, 1);
        const QString backup = outside->filePath(u"hozonix.bak"_s);
        QVERIFY(BackupRestoreService().backupExecute(backup, {}));
        // Taken before the next changes, as the restored history must match this list entry by
        // entry.
        const QList<DocumentHistory> atBackup = allEntries();
        FileDataService().updateElectricFileGroupId(document, 2);
        registerSample();
        // The newest entry of the data about to be replaced. It must be read now, because after
        // the restore it survives only as the id and chain value noted in the restore's entry.
        const DocumentHistory replacedLast = allEntries().constLast();

        QVERIFY(BackupRestoreService().restoreExecute(backup, {}));
        QList<DocumentHistory> restored = allEntries();
        QCOMPARE(restored.size(), atBackup.size() + 1);
        // Taking the restore's entry off leaves the entries that came from the backup, whose chain
        // values must be the same as when it was made.
        const DocumentHistory restore = restored.takeLast();
        for (qsizetype i = 0; i < restored.size(); ++i)
            QCOMPARE(restored[i].chain, atBackup[i].chain);
        QCOMPARE(restore.kind, history_kind::restore);
        const QJsonObject content = json(restore.changes);
        QCOMPARE(content.value(u"backup"_s).toString(), backup);
        // An id together with its chain value fixes one exact history up to that point. Both ends
        // are recorded, so the entries that were replaced can still be matched against another
        // copy of them.
        QCOMPARE(content.value(u"backup_last"_s).toObject().value(u"id"_s).toInteger(), atBackup.constLast().id);
        QCOMPARE(content.value(u"backup_last"_s).toObject().value(u"chain"_s).toString(), atBackup.constLast().chain);
        QCOMPARE(content.value(u"replaced_last"_s).toObject().value(u"id"_s).toInteger(), replacedLast.id);
        QCOMPARE(content.value(u"replaced_last"_s).toObject().value(u"chain"_s).toString(), replacedLast.chain);
        QVERIFY(DocumentHistoryService().check().intact());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to follow
// the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDocumentHistory)
#include "tst_document_history.moc"
