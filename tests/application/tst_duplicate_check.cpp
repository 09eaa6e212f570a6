#include "application/services/duplicates/duplicate_check_service.h"
#include "application/services/store_changes.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"

#include <QFile>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

CompleteArchive record(const QString &supplier, const QDateTime &tradingDate, qint64 money)
{
    return {ArchivesNo(1), DocumentTypeId(1), std::nullopt, std::nullopt, std::nullopt, ArchivesTradingDate(tradingDate),
            ArchivesSuppliersName(supplier), ArchivesMoney(money), std::nullopt};
}

QList<qint64> ids(const QList<DuplicateDocument> &documents)
{
    QList<qint64> result;
    for (const DuplicateDocument &document : documents)
        result.append(document.electricFileId);
    return result;
}

} // namespace

class TestDuplicateCheck : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;

    QString source(const QString &name, const QByteArray &content) const
    {
        return writeSourceFile(sources->path(), name, content);
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
    }
    void cleanup()
    {
        root.reset();
        sources.reset();
    }

    // A replaced file stays stored, and so does its digest: both the earlier and the new bytes
    // name the document. A record without a trading date is compared with nothing.
    void replacedFilesCountAndUndatedRecordsDoNot()
    {
        const qint64 id = registerDocument(source(u"first.pdf"_s, "first bytes"), {SampleTab {u"山田"_s, 100}});
        replaceFile(id, source(u"second.pdf"_s, "second bytes"));
        DuplicateCheckService service;
        QCOMPARE(service.filesAwaitingDigest(), 0);
        const QString unrelated = source(u"new.pdf"_s, "unrelated");
        QCOMPARE(ids(service.findDuplicates(source(u"again.pdf"_s, "first bytes"), {})), QList<qint64> {id});
        QCOMPARE(ids(service.findDuplicates(source(u"again2.pdf"_s, "second bytes"), {})), QList<qint64> {id});
        QVERIFY(service.findDuplicates(unrelated, {record(u"山田"_s, LocalDate::noDate(), 100)}).isEmpty());
        QVERIFY(service.findDuplicates(unrelated, {record(u"山田"_s, QDateTime(QDate(2024, 1, 15), QTime()), 101)}).isEmpty());
        const QList<DuplicateDocument> same =
            service.findDuplicates(unrelated, {record(u"山田"_s, QDateTime(QDate(2024, 1, 15), QTime()), 100)});
        QCOMPARE(ids(same), QList<qint64> {id});
        QVERIFY(!same.constFirst().sameFile);
    }

    // Digests of files stored before they were kept are read once; a file that cannot be read is
    // left for later and the rest are recorded.
    void missingDigestsAreFilledAndAnUnreadableFileIsSkipped()
    {
        for (int i = 0; i < 3; ++i)
            registerDocument(source(u"d%1.pdf"_s.arg(i), "document " + QByteArray::number(i)), {SampleTab {}});
        executeSql(u"DELETE FROM file_hashes"_s);
        QVERIFY(QFile::remove(root->file(queryText(u"SELECT save_filename FROM physical_files WHERE id = 2"_s))));
        DuplicateCheckService service;
        QCOMPARE(service.filesAwaitingDigest(), 3);
        QList<TransferProgress> reported;
        service.recordMissingDigests([&](const TransferProgress &progress) { reported.append(progress); });
        QCOMPARE(reported.size(), 3);
        QCOMPARE(reported.constLast().filesDone, 3);
        QCOMPARE(reported.constLast().filesTotal, 3);
        QCOMPARE(queryText(u"SELECT group_concat(physical_file_id) FROM (SELECT physical_file_id FROM file_hashes ORDER BY 1)"_s),
                 u"1,3"_s);
        QCOMPARE(service.filesAwaitingDigest(), 1);
        QCOMPARE(ids(service.findDuplicates(source(u"copy.pdf"_s, "document 2"), {})), QList<qint64> {3});

        // The unreadable file is not read again before every registration of this run; a restore
        // brings the count back, as its files may have been stored before digests were kept.
        QVERIFY(!service.digestsToRecord());
        StoreChanges::announceDataReplaced();
        QVERIFY(service.digestsToRecord());
    }

    // The question names five documents, oldest first, and counts the rest.
    void theQuestionNamesFiveAndCountsTheRest()
    {
        for (int i = 0; i < 7; ++i)
            registerDocument(source(u"r%1.pdf"_s.arg(i), "receipt " + QByteArray::number(i)),
                             {SampleTab {u"同じ店"_s, 500, QDate(2024, 3, 1), u"品%1"_s.arg(i)}});
        const QList<DuplicateDocument> found = DuplicateCheckService().findDuplicates(
            source(u"new.pdf"_s, "new"), {record(u"同じ店"_s, QDateTime(QDate(2024, 3, 1), QTime()), 500)});
        QCOMPARE(found.size(), 7);
        const QString question = DuplicateCheckService::question(found);
        QCOMPARE(question.count(u"・ID "_s), 5);
        QVERIFY(question.contains(u"・ID 1　"_s) && question.contains(u"商品名 品4"_s) && !question.contains(u"・ID 6"_s));
        QVERIFY2(question.contains(u"・ほか 2件"_s), qPrintable(question));
        QVERIFY(question.endsWith(u"このまま登録してもよろしいですか？"_s));
    }
};

QTEST_GUILESS_MAIN(TestDuplicateCheck)
#include "tst_duplicate_check.moc"
