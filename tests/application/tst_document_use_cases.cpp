// Registering and updating a document as one action each: what is asked, in which order, and
// what is stored when the user says yes, says no, or the file is gone.
#include "application/use_cases/document_registration.h"
#include "application/use_cases/document_update.h"
#include "domain/models/exceptions.h"
#include "domain/providers/file_types_list.h"
#include "infrastructure/database/version_database_provider.h"
#include "support/await_task.h"
#include "support/sample_documents.h"
#include "support/sample_e_invoices.h"
#include "support/test_data_root.h"
#include "utilities/error_text.h"
#include "utilities/utility_file_access.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Answers from a script, in order; a question past its end is answered no.
class ScriptedQuestions : public UserQuestions
{
public:
    explicit ScriptedQuestions(QList<bool> answers)
        : m_answers(std::move(answers))
    {
    }

    // The title is noted before the answer is given, so a refused question shows up in asked too.
    // The emptiness check must come first, as takeFirst on an empty list is not allowed.
    QCoro::Task<bool> confirm(QString title, QString) override
    {
        asked << title;
        co_return !m_answers.isEmpty() && m_answers.takeFirst();
    }

    // Takes nothing from the script: the name is noted and the answer is that no path was chosen.
    QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName, QStringList) override
    {
        asked << suggestedName;
        co_return std::nullopt;
    }

    QCoro::Task<std::optional<Secret>> askPassword(QString title, bool) override
    {
        asked << title;
        co_return std::nullopt;
    }

    // Titles go to shown, apart from asked, so a test can compare the exact questions without
    // progress titles among them. The reporter ignores what it is given.
    std::unique_ptr<Progress> showProgress(QString title) override
    {
        struct Counting : Progress
        {
            ProgressCallback reporter() override { return [](const TransferProgress &) {}; }
        };
        shown << title;
        return std::make_unique<Counting>();
    }

    QStringList asked;
    QStringList shown;

private:
    QList<bool> m_answers;
};

// Builds a form that is complete enough to register. The date 2024-01-15 and the amount 1000 turn
// up again in the expected display name. A valid date with an empty QTime() means midnight.
FileInformationCreate filledForm(const QString &file, const QString &supplier)
{
    FileInformationCreate record = FileInformationCreate::startingForm();
    record.isEditing = true;
    record.physicalFile.originalFilename = PhysicalFileOriginalFilename(file);
    record.physicalFile.fileTypeId = FileTypeId(1);
    Archive &first = record.archives.first();
    first.documentTypeId = DocumentTypeId(1);
    first.archivesTradingDate = ArchivesTradingDate(QDateTime(QDate(2024, 1, 15), QTime()));
    first.archivesSupliersName = ArchivesSuppliersName(supplier);
    first.archivesMoney = ArchivesMoney(1000);
    return record;
}

qint64 documents()
{
    return queryInteger(u"SELECT count(*) FROM electric_files"_s);
}

// Counts the records of files, replaced ones included, whereas filesInStore counts what lies on
// disk.
qint64 storedFiles()
{
    return queryInteger(u"SELECT count(*) FROM physical_files"_s);
}

// The document files in the store, recorded or not.
qint64 filesInStore()
{
    qint64 count = 0;
    // Files sit in month folders below current/data, so the search has to go into subdirectories.
    QDirIterator files(QDir(UtilityFileAccess::localPath()).filePath(u"current/data"_s), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // next() is what moves the iterator on; without it hasNext() would stay true and the loop
        // would not end.
        files.next();
        ++count;
    }
    return count;
}

} // namespace

// Runs DocumentRegistration and DocumentUpdate with scripted answers, then checks the questions
// asked, the outcome or exception, and what is left in the database and on disk. Qt Test calls
// init and cleanup around each data row as well, so rows do not see one another's documents.
class TestDocumentUseCases : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
        // Some tests count rows before anything has been registered, so the store has to be ready
        // by then.
        FileDataService().prepareStore();
    }

    void cleanup()
    {
        sources.reset();
        root.reset();
    }

    // Supplies the rows for the test of the same name without _data. Refusing the duplicate
    // question ends the run, so that row expects one title; agreeing leads on to the registration
    // question, whose answer then decides.
    void registrationAsksAndStoresOnlyOnYes_data()
    {
        QTest::addColumn<bool>("alreadyStored");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("registered");

        const QString duplicate = u"重複の確認"_s;
        const QString go = u"情報の登録"_s;
        QTest::newRow("new, yes") << false << QList<bool> {true} << QStringList {go} << true;
        QTest::newRow("new, no") << false << QList<bool> {false} << QStringList {go} << false;
        QTest::newRow("same bytes, not again") << true << QList<bool> {false} << QStringList {duplicate} << false;
        QTest::newRow("same bytes, again, no") << true << QList<bool> {true, false} << QStringList {duplicate, go} << false;
        QTest::newRow("same bytes, again, yes") << true << QList<bool> {true, true} << QStringList {duplicate, go} << true;
    }

    void registrationAsksAndStoresOnlyOnYes()
    {
        QFETCH(bool, alreadyStored);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, registered);

        const QString file = writeSourceFile(sources->path(), u"invoice.pdf"_s);
        // The stored copy has another supplier, so it is the identical bytes that raise the
        // duplicate question.
        if (alreadyStored)
            registerDocument(file, {SampleTab {.supplier = u"別の店"_s}});
        // Taken after the optional first document, so it is 0 or 1 and the later checks measure
        // this registration alone.
        const qint64 before = documents();
        const qint64 storeBefore = filesInStore();

        ScriptedQuestions questions(answers);
        DocumentRegistration registration(questions);
        const auto outcome = awaitTask(registration.run(filledForm(file, u"ﾔﾏﾀﾞ商店 abc"_s)));

        QCOMPARE(questions.asked, asked);
        QCOMPARE(outcome == DocumentRegistration::Outcome::registered, registered);
        QCOMPARE(documents(), before + (registered ? 1 : 0));
        // A declined registration copies nothing into the store.
        QCOMPARE(filesInStore(), storeBefore + (registered ? 1 : 0));
        // An earlier document may be present, so the queries below take the row with the highest
        // id.
        if (registered) {
            // Texts are stored in full width, and the display name follows the first record.
            QCOMPARE(queryText(u"SELECT suppliers_name FROM archives ORDER BY id DESC LIMIT 1"_s), u"ヤマダ商店 ａｂｃ"_s);
            // Trading date, supplier and amount are joined by hyphens. Only the supplier is in
            // full width; the date, the amount and the extension keep their plain characters.
            QCOMPARE(queryText(u"SELECT archive_filename FROM electric_files ORDER BY id DESC LIMIT 1"_s),
                     u"20240115-ヤマダ商店 ａｂｃ-1000.pdf"_s);
        }
    }

    // An XML is stored only as the e-invoice the reader read: another XML is refused with why,
    // and an invoice whose bytes are not those the user checked (rewritten after it was listed)
    // is not stored.
    void anXmlIsStoredOnlyAsTheEInvoiceRead_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("checked"); // the bytes whose digest the user checked
        QTest::addColumn<QString>("refusal");
        // The sums agree with one another: one line of 1000, 10 percent tax of 100, and 1100
        // payable.
        test::e_invoice::Invoice invoice;
        invoice.lines = {{u"用紙"_s, 1, u"1000"_s, u"1000"_s}};
        invoice.taxParts = {{u"S"_s, u"10"_s, u"1000"_s, u"100"_s}};
        invoice.taxTotal = u"100"_s;
        invoice.lineExtension = invoice.taxExclusive = u"1000"_s;
        invoice.taxInclusive = invoice.payable = u"1100"_s;
        const QByteArray ubl = test::e_invoice::xml(invoice);
        QTest::newRow("an e-invoice") << ubl << ubl << QString();
        QTest::newRow("another XML") << QByteArray("<?xml version=\"1.0\"?><catalog/>") << QByteArray() << u"UBL の請求書"_s;
        // The file on disk says 1100 while the digest is taken from a copy saying 9900, which
        // plays the content the user saw. replace works on that copy, so ubl itself stays as it
        // is.
        QTest::newRow("rewritten after it was checked") << ubl << QByteArray(ubl).replace("1100", "9900") << u"書き換えられた"_s;
    }

    void anXmlIsStoredOnlyAsTheEInvoiceRead()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, checked);
        QFETCH(QString, refusal);
        const QString file = writeSourceFile(sources->path(), u"invoice.xml"_s, xml);
        FileInformationCreate form = filledForm(file, u"山田商事"_s);
        form.physicalFile.fileTypeId = FileTypeId(FileTypes::eInvoice);
        DocumentRegistration::KnownFile known;
        // The digest is passed as lower-case hex. For the other XML it stays unset, so that row is
        // refused for its content and not for a mismatch.
        if (!checked.isEmpty())
            known.sha256 = QString::fromLatin1(QCryptographicHash::hash(checked, QCryptographicHash::Sha256).toHex());
        ScriptedQuestions questions({true});
        DocumentRegistration registration(questions);
        if (refusal.isEmpty()) {
            QVERIFY(awaitTask(registration.run(form, known)) == DocumentRegistration::Outcome::registered);
            QCOMPARE(documents(), 1);
            return;
        }
        // The macro for expected exceptions checks just the type; here the catch is written out
        // because the message has to contain the reason.
        try {
            awaitTask(registration.run(form, known));
            QFAIL("registered");
        } catch (const std::exception &error) {
            QVERIFY2(errorText(error).contains(refusal), qPrintable(errorText(error)));
        }
        QCOMPARE(documents(), 0);
        QCOMPARE(filesInStore(), 0);
    }

    void aRegistrationOfAVanishedFileStoresNothing()
    {
        const QString file = writeSourceFile(sources->path(), u"gone.pdf"_s);
        const FileInformationCreate form = filledForm(file, u"山田"_s);
        // The form already holds the path, so the loss shows only once the registration needs the
        // file. The scripted yes rules out a refusal as the reason nothing is stored.
        QVERIFY(QFile::remove(file));

        ScriptedQuestions questions({true});
        DocumentRegistration registration(questions);
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(registration.run(form)));
        QCOMPARE(documents(), 0);
        QCOMPARE(filesInStore(), 0);
    }

    // Data written by a newer release: the registration stops before it asks anything, the update
    // after its question; neither copies a file or changes a record.
    void newerDataStopBothWithTheirMessage()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"first.pdf"_s), {SampleTab {}});
        HozonixVersionDatabaseProvider versions;
        versions.versionTable().insert(versions.database()->database(), {u"99.0.0"_s, u"0"_s});
        const QString file = writeSourceFile(sources->path(), u"second.pdf"_s, "%PDF-1.4 second");

        // Two yes answers are ready, so an empty asked list means the run stopped before its first
        // question.
        ScriptedQuestions registering({true, true});
        DocumentRegistration registration(registering);
        QVERIFY_THROWS_EXCEPTION(DatabaseVersionException, awaitTask(registration.run(filledForm(file, u"山田"_s))));
        QCOMPARE(registering.asked, QStringList());

        FileInformationUpdate record = FileDataService().getFileInformationUpdateByElectricFileId(id);
        record.archives.first().archivesMoney = ArchivesMoney(2500);
        ScriptedQuestions updating({true});
        DocumentUpdate update(updating);
        QVERIFY_THROWS_EXCEPTION(DatabaseVersionException, awaitTask(update.run(record)));
        QCOMPARE(updating.asked, QStringList {u"データの更新"_s});

        QCOMPARE(documents(), 1);
        QCOMPARE(filesInStore(), 1);
        QCOMPARE(queryInteger(u"SELECT money FROM archives"_s), 1000);
    }

    void anUpdateReplacesTheFileOnlyOnYesAndKeepsTheEarlierOne()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"first.pdf"_s), {SampleTab {}});
        const QString replacementFile = writeSourceFile(sources->path(), u"second.pdf"_s, "%PDF-1.4 second");

        // No comes first: it must leave one file and the amount 1000, which could not be shown
        // once a yes had stored the change.
        for (const bool yes : {false, true}) {
            // Loaded anew in both passes, because the refused pass has changed only its own copy
            // in memory.
            FileInformationUpdate record = FileDataService().getFileInformationUpdateByElectricFileId(id);
            PhysicalFile replacement;
            replacement.electricFileId = record.physicalFile.electricFileId;
            replacement.fileTypeId = FileTypeId(1);
            replacement.originalFilename = PhysicalFileOriginalFilename(replacementFile);
            // The replacement travels beside physicalFile, which still describes the current file.
            record.replacementFile = replacement;
            record.archives.first().archivesMoney = ArchivesMoney(2500);

            ScriptedQuestions questions({yes});
            DocumentUpdate update(questions);
            const auto outcome = awaitTask(update.run(record));
            QCOMPARE(questions.asked, QStringList {u"データの更新"_s});
            QCOMPARE(outcome == DocumentUpdate::Outcome::updated, yes);
            QCOMPARE(storedFiles(), yes ? 2 : 1);
            QCOMPARE(queryInteger(u"SELECT money FROM archives"_s), yes ? 2500 : 1000);
        }
        // The display name was rebuilt from the changed first record, so it carries 2500 instead
        // of 1000.
        QCOMPARE(queryText(u"SELECT archive_filename FROM electric_files"_s), u"20240115-山田商事-2500.pdf"_s);
    }
};

QTEST_GUILESS_MAIN(TestDocumentUseCases)
#include "tst_document_use_cases.moc"
