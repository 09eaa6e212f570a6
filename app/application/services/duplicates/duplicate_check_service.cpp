/*
 * Finds stored documents that match a new one by file digest or by supplier, trading date and
 * amount, and words the question about them. The digest search knows only files whose digest is
 * recorded, so recordMissingDigests has to run before findDuplicates when digestsToRecord says so.
 * Which stores are finished is remembered for the whole process, shared by every instance of the
 * service, and forgotten when the data are replaced.
 */
#include "duplicate_check_service.h"

#include "application/services/store_changes.h"
#include "utilities/file_digest.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Transaction.h>

#include <QMap>
#include <QMutex>
#include <QSet>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Files read between two short write transactions, so the window's own writes never wait long.
constexpr int digestBatch = 100;

// The stores (database files) whose digests have all been recorded or tried in this run.
class SettledStores
{
public:
    static SettledStores &instance()
    {
        static SettledStores stores;
        return stores;
    }
    // Each access takes the mutex, since the service may run on another thread than the signal
    // that clears the set.
    bool contains(const QString &store)
    {
        const QMutexLocker lock(&m_mutex);
        return m_stores.contains(store);
    }
    void insert(const QString &store)
    {
        const QMutexLocker lock(&m_mutex);
        m_stores.insert(store);
    }

private:
    SettledStores()
    {
        // A restore brings files stored before digests were kept.
        QObject::connect(&StoreChanges::instance(), &StoreChanges::dataReplaced, &StoreChanges::instance(), [this] {
            // Capturing this is sound because the single instance is a function-level static that
            // lives until the program ends.
            const QMutexLocker lock(&m_mutex);
            m_stores.clear();
        });
    }

    QMutex m_mutex;
    QSet<QString> m_stores;
};

} // namespace

qint64 DuplicateCheckService::filesAwaitingDigest()
{
    return m_hozonixDatabase.fileHashes.countWithoutDigest(m_hozonixDatabase.database()->database());
}

bool DuplicateCheckService::digestsToRecord()
{
    const QString store = m_hozonixDatabase.filePath();
    if (SettledStores::instance().contains(store))
        return false;
    if (filesAwaitingDigest() > 0)
        return true;
    SettledStores::instance().insert(store);
    return false;
}

void DuplicateCheckService::recordMissingDigests(const ProgressCallback &progress)
{
    SQLite::Database &database = m_hozonixDatabase.database()->database();
    // The total is counted once at the start, and the loop then only raises the number of files
    // done.
    TransferProgress done { 0, filesAwaitingDigest(), 0, 0 };
    // The id of the last file tried, from which the next batch goes on. An unreadable file still
    // has no digest and would be selected again without it, so the loop would never end.
    qint64 lastId = 0;
    for (;;) {
        const QList<StoredFileDigest> files
            = m_hozonixDatabase.fileHashes.selectWithoutDigest(database, lastId, digestBatch);
        if (files.isEmpty())
            break;
        // Digests are gathered before the transaction opens, which keeps the slow reading of files
        // outside the write lock.
        QList<std::pair<qint64, FileDigest>> digests;
        for (const StoredFileDigest &file : files) {
            // Moved on before the attempt, so a file that raises is passed over too.
            lastId = file.physicalFileId;
            try {
                digests.append(
                    { file.physicalFileId, FileDigest::ofFile(UtilityFileAccess::resolve(file.saveFilename)) });
            } catch (const std::exception &error) {
                qCWarning(lcService).noquote() << u"DuplicateCheckService.recordMissingDigests skipped "_s
                        % file.saveFilename % u": "_s % QString::fromUtf8(error.what());
            }
            // Skipped files count as well, so the progress can reach its total.
            ++done.filesDone;
            if (progress)
                progress(done);
        }
        // IMMEDIATE takes the write lock at the start and not at the first write. If a record call
        // raises, the transaction is rolled back on the way out and the batches committed earlier
        // stay.
        SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
        for (const auto &[id, digest] : std::as_const(digests))
            m_hozonixDatabase.fileHashes.record(database, id, digest);
        transaction.commit();
    }
    // What could not be read waits for the next run.
    SettledStores::instance().insert(m_hozonixDatabase.filePath());
}

QList<DuplicateDocument> DuplicateCheckService::findDuplicates(
    const QString &chosenFile, const QList<CompleteArchive> &records, const QString &chosenSha256)
{
    SQLite::Database &database = m_hozonixDatabase.database()->database();
    // The map holds each document once and sorts by id, which gives the result its order.
    QMap<qint64, bool> found; // document -> same file
    const QString sha256 = chosenSha256.isEmpty() ? FileDigest::ofFile(chosenFile).sha256 : chosenSha256;
    for (const qint64 id : m_hozonixDatabase.fileHashes.electricFileIdsWithSha256(database, sha256))
        found.insert(id, true);
    for (const CompleteArchive &record : records) {
        if (record.tradingDate.isNoDate())
            continue;
        // Keeps a match by content that is already there: if document 7 was found by its digest it
        // stays true, while document 9, found only by its record, is entered as false.
        for (const qint64 id : m_hozonixDatabase.archives.electricFileIdsWithRecord(
                 database, record.suppliersName.value(), record.tradingDate.value(), record.money.value()))
            found.insert(id, found.value(id, false));
    }
    QList<DuplicateDocument> duplicates;
    // Only the first five are read from the database. With twelve matches the other seven carry
    // just their id and the same-file flag, because the question merely counts them.
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        duplicates.append(duplicates.size() < namedDocuments
                ? describe(it.key(), it.value())
                : DuplicateDocument { it.key(), {}, {}, {}, false, it.value() });
    return duplicates;
}

DuplicateDocument DuplicateCheckService::describe(qint64 electricFileId, bool sameFile)
{
    SQLite::Database &database = m_hozonixDatabase.database()->database();
    const ElectricFiles document = m_hozonixDatabase.electricFiles.select(database, electricFileId);
    const QList<Archives> records = m_hozonixDatabase.archives.selectByElectricFileId(database, electricFileId);
    DuplicateDocument duplicate { electricFileId, document.stamp.createdAt, {}, {}, document.isTrash != 0, sameFile };
    // A document without records keeps empty names and is still reported.
    if (!records.isEmpty()) {
        duplicate.suppliersName = records.constFirst().values.suppliersName;
        duplicate.itemName = records.constFirst().values.itemName.value_or(QString());
    }
    return duplicate;
}

QString DuplicateCheckService::question(const QList<DuplicateDocument> &duplicates, const QList<ListedDuplicate> &listed)
{
    // The heading speaks of waiting documents only when no stored one was found; with both kinds
    // it speaks of the stored ones.
    QString text = duplicates.isEmpty() ? u"取り込み待ちの文書に同じ文書がある可能性があります。\n"_s
                                        : u"同じ文書がすでに登録されている可能性があります。\n"_s;
    for (qsizetype i = 0; i < duplicates.size() && i < namedDocuments; ++i) {
        const DuplicateDocument &document = duplicates.at(i);
        text += u"\n・ID "_s % QString::number(document.electricFileId) % u"　登録日 "_s
            % document.registeredAt.toString(u"yyyy/MM/dd"_s)
            % (document.sameFile ? u"（同じファイル）"_s : u"（同じ取引先・取引日・金額）"_s)
            % (document.inTrash ? u"（ごみ箱）"_s : QString()) % u"\n　取引先 "_s % document.suppliersName
            % u"　商品名 "_s % (document.itemName.isEmpty() ? u"（なし）"_s : document.itemName);
    }
    // Twelve duplicates give five named lines and then a line counting the other 7.
    if (duplicates.size() > namedDocuments)
        text += u"\n・ほか "_s % QString::number(duplicates.size() - namedDocuments) % u"件"_s;
    // The waiting documents have a limit of their own, so up to five of each kind can be named.
    for (qsizetype i = 0; i < listed.size() && i < namedDocuments; ++i) {
        text += u"\n・取り込み待ち「"_s % listed.at(i).name % u"」"_s
            % (listed.at(i).sameFile ? u"（同じファイル）"_s : u"（同じ取引先・取引日・金額）"_s);
    }
    if (listed.size() > namedDocuments)
        text += u"\n・ほか取り込み待ち "_s % QString::number(listed.size() - namedDocuments) % u"件"_s;
    return text % u"\n\nこのまま登録してもよろしいですか？"_s;
}

} // namespace hozonix
