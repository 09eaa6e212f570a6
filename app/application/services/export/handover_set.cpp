/*
 * Builds a hand-over set in a temporary folder and moves or zips it to the target once it is
 * complete. HandoverSet::write drives the steps: chooseRecords runs the search, readStore reads
 * what the database holds on those documents, and copyFiles copies and checks the files.
 * StoreExtract carries the state between steps; copyFiles fills in each file's name, size and
 * digest, which the CSV writers then read, so it has to run before them. seal comes last, because
 * it digests whatever is in the folder at that moment. Failures are thrown as exceptions, which
 * leave the target unmade.
 */
#include "handover_set.h"

#include "application/services/file_data/file_data_service.h"
#include "application/services/history/history_csv.h"
#include "application/services/history/history_head.h"
#include "application/services/registry/invoice_register_lookup.h"
#include "handover_archive.h"
#include "handover_instructions.h"
#include "infrastructure/backup/backup_manifest.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/timestamp/time_stamp_protocol.h"
#include "search_export_service.h"
#include "utilities/csv_writer.h"
#include "utilities/error_text.h"
#include "utilities/file_digest.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"
#include "utilities/sha256.h"
#include "utilities/utility_file_access.h"
#include "utilities/work_folder.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace hozonix {

// These names are relative to the set's root and are shared with the instructions, which quote
// them to the recipient.
const QString HandoverSet::recordsName = u"記録.csv"_s;
const QString HandoverSet::filesListName = u"ファイル一覧.csv"_s;
const QString HandoverSet::historyName = u"変更履歴.csv"_s;
const QString HandoverSet::timestampsName = u"タイムスタンプ.csv"_s;
const QString HandoverSet::sumsName = u"SHA256SUMS"_s;
const QString HandoverSet::instructionsName = u"確認方法.txt"_s;
// Folder names are joined with '/' on every platform, so the same relative path serves in the CSV
// files, SHA256SUMS and the ZIP entries.
const QString HandoverSet::filesFolder = u"ファイル"_s;
const QString HandoverSet::timestampsFolder = u"タイムスタンプ"_s;

namespace {

// One stored version of a document's file, oldest first, and where it goes in the set.
struct HandedFile
{
    qint64 documentId = 0;
    // Counted from 1 within the document, in the order the rows were stored.
    int version = 0;
    bool current = false;
    QString registeredAt;
    QString originalName;
    // Where the stored file lies on disk, resolved from the name kept in the database.
    QString source;
    QString recordedSha256; // taken when it was registered; empty for a store older than that
    // Path relative to the set's root; empty until copyFiles sets it.
    QString setName;
    QString sha256; // of the copy in the set
    // Bytes actually copied, added up chunk by chunk from 0, so a HandedFile may be copied only
    // once.
    qint64 size = 0;
};

struct HandedDocument
{
    QList<HandedFile> files;
    QHash<qint64, QString> slipNumbers; // by record id
};

// What the store says of the chosen documents, read in one transaction.
struct StoreExtract
{
    // Ordered by document id, which fixes the order of copying and of the rows in the files list,
    // whatever order the search returned.
    std::map<qint64, HandedDocument> documents;
    QList<DocumentHistory> history;
    // The stamps of the whole store, not just those concerning the chosen documents.
    QList<HistoryTimestamp> timestamps;
    QList<TimeStampAuthorityRecord> authorities;
    HistoryHead head;
};

// A file of the set written by `write`, whole, or the reason it could not be.
void writeFileWith(const QString &path, const std::function<void(QIODevice &)> &write)
{
    // The callback need not check its own writes: QFile keeps the first error, and flush brings
    // out one still waiting in the buffer. Both are looked at once the callback returns.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw runtimeError(u"提出用データのファイルを作れません："_s % QDir::toNativeSeparators(path) % u"（"_s % file.errorString()
                           % u"）"_s);
    write(file);
    if (file.error() != QFileDevice::NoError || !file.flush())
        throw runtimeError(u"提出用データのファイルを書き込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
                           % file.errorString() % u"）"_s);
}

void writeText(const QString &path, const QByteArray &bytes)
{
    writeFileWith(path, [&](QIODevice &device) { device.write(bytes); });
}

// The records the conditions find, by trading date as an inspector reads them, and their documents.
struct ChosenRecords
{
    QList<NewSearchResultDomain> records;
    // Each document once, in the order the search first met it, even when several records share
    // it.
    QList<qint64> documentIds;
};

ChosenRecords chooseRecords(const NewSearchParameter &conditions, const DocumentTypesList &documentTypes)
{
    ChosenRecords chosen;
    QSet<qint64> seen;
    FileDataService().visitSearchResults(conditions, documentTypes, [](qint64) {}, [&](const NewSearchResultDomain &row) {
        chosen.records.append(row);
        // Several records can belong to one document: records 1 and 2 of document 7 give two rows
        // but a single id, so its files are copied once.
        if (!seen.contains(row.electricFileId.value())) {
            seen.insert(row.electricFileId.value());
            chosen.documentIds.append(row.electricFileId.value());
        }
    });
    // Thrown before any folder is made, so an empty search leaves nothing on disk.
    if (chosen.records.isEmpty())
        throw runtimeError(u"条件に当たる記録がありません。提出用データは作りませんでした。"_s);
    // Document id and record number break ties within a day, so the same records come out in the
    // same order each time.
    std::stable_sort(chosen.records.begin(), chosen.records.end(), [](const NewSearchResultDomain &a, const NewSearchResultDomain &b) {
        return std::tuple(a.tradingDate.value(), a.electricFileId.value(), a.archiveNo.value())
            < std::tuple(b.tradingDate.value(), b.electricFileId.value(), b.archiveNo.value());
    });
    return chosen;
}

// NULL becomes an empty string. readStore relies on this for versions without a recorded digest,
// where the LEFT JOIN yields NULL.
QString columnText(SQLite::Statement &row, int column)
{
    return row.getColumn(column).isNull() ? QString() : QString::fromStdString(row.getColumn(column).getString());
}

StoreExtract readStore(const QList<qint64> &documentIds)
{
    StoreExtract extract;
    HozonixDatabaseProvider database;
    SQLite::Database &connection = database.database()->database();
    // A deferred transaction takes its read lock at the first SELECT and keeps it, so files,
    // history, stamps and head all describe the same moment. It is never committed: nothing is
    // written, and its destructor simply ends it.
    SQLite::Transaction reading(connection, SQLite::TransactionBehavior::DEFERRED);
    // The LEFT JOIN keeps versions that have no recorded digest. Ordering by id puts the oldest
    // first, which the version numbers and the current mark below depend on.
    SQLite::Statement files(connection, "SELECT p.original_filename, p.save_filename, p.created_at, h.sha256"
                                        " FROM physical_files p LEFT JOIN file_hashes h ON h.physical_file_id = p.id"
                                        " WHERE p.electric_file_id = ? ORDER BY p.id");
    SQLite::Statement slips(connection, "SELECT id, denpyo_no FROM archives WHERE electric_file_id = ?");
    for (const qint64 id : documentIds) {
        // Makes the entry even for a document without files, so that the at() lookup in
        // writeRecords finds it.
        HandedDocument &document = extract.documents[id];
        // SQLite refuses new bindings on a statement that is still being stepped, so it is reset
        // before each document.
        files.reset();
        files.bind(1, static_cast<int64_t>(id));
        while (files.executeStep()) {
            HandedFile file;
            file.documentId = id;
            // The list's length before appending, plus one: the first row becomes version 1, the
            // second version 2.
            file.version = int(document.files.size()) + 1;
            file.originalName = columnText(files, 0);
            file.source = UtilityFileAccess::resolve(columnText(files, 1));
            file.registeredAt = columnText(files, 2);
            file.recordedSha256 = columnText(files, 3);
            document.files.append(file);
        }
        // The newest row is the file in use; the others are versions it replaced. A document
        // without rows has no current file.
        if (!document.files.isEmpty())
            document.files.last().current = true;
        slips.reset();
        slips.bind(1, static_cast<int64_t>(id));
        while (slips.executeStep())
            document.slipNumbers.insert(slips.getColumn(0).getInt64(), columnText(slips, 1));
        for (const DocumentHistory &entry : database.history.selectByElectricFileId(connection, id))
            extract.history.append(entry);
    }
    // History was gathered document by document; sorting by id puts the entries of different
    // documents back into one common sequence.
    std::sort(extract.history.begin(), extract.history.end(),
              [](const DocumentHistory &a, const DocumentHistory &b) { return a.id < b.id; });
    extract.timestamps = database.historyTimestamps.all(connection);
    extract.authorities = database.timeStampAuthorities.all(connection);
    // Read inside the same transaction, so the head put in the manifest matches the entries
    // exported.
    extract.head = HistoryHead::of(connection);
    return extract;
}

// The name of a file's version in the set: "ファイル/12/2_請求書.pdf", within what Windows takes.
QString setNameOf(const HandedFile &file)
{
    // Backslashes are turned into slashes first, because outside Windows QFileInfo does not treat
    // them as separators. For document 12, version 2, "C:\tmp\請求書.pdf" is cut to "請求書.pdf" and
    // becomes "ファイル/12/2_請求書.pdf".
    const QString original = QFileInfo(QString(file.originalName).replace(u'\\', u'/')).fileName();
    // The version in front keeps apart two versions that had the same original name.
    return HandoverSet::filesFolder % u'/' % QString::number(file.documentId) % u'/'
        % SearchExportService::safeFileName(QString::number(file.version) % u'_' % original);
}

// Copies a stored file into the set, taking the SHA-256 of the bytes written, and holds it
// against the digest recorded at registration.
void copyChecked(HandedFile &file, const QString &setFolder, TransferProgress &done, const ProgressCallback &progress)
{
    QFile source(file.source);
    if (!source.open(QIODevice::ReadOnly))
        throw runtimeError(u"保存されているファイルを開けません：文書ID %1（%2）"_s.arg(file.documentId).arg(source.errorString()));
    const QString target = setFolder % u'/' % file.setName;
    if (!QDir().mkpath(QFileInfo(target).path()))
        throw runtimeError(u"提出用データのフォルダを作れません："_s % QDir::toNativeSeparators(QFileInfo(target).path()));
    QFile copy(target);
    // NewOnly fails if the name is taken, so two versions that came to the same name would stop
    // the set instead of one overwriting the other.
    if (!copy.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        throw runtimeError(u"提出用データのファイルを作れません："_s % QDir::toNativeSeparators(target) % u"（"_s
                           % copy.errorString() % u"）"_s);
    Sha256 digest;
    QByteArray chunk;
    // Reads up to 1 MiB at a time, so memory use does not grow with the file: 2.5 MiB arrives as
    // two full chunks and one of 524288 bytes. An empty chunk means either the end or a read
    // error, which is why source.error() is examined after the loop.
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (copy.write(chunk) != chunk.size())
            throw runtimeError(u"提出用データのファイルを書き込めません："_s % QDir::toNativeSeparators(target) % u"（"_s
                               % copy.errorString() % u"）"_s);
        digest.add(chunk);
        file.size += chunk.size();
        done.bytesDone += chunk.size();
    }
    if (source.error() != QFileDevice::NoError || !copy.flush())
        throw runtimeError(u"保存されているファイルを読み終えられません：文書ID %1（%2）"_s.arg(file.documentId).arg(source.errorString()));
    file.sha256 = digest.hex();
    // Compared as text, so the recorded digest must be in the same letter case that hex() gives.
    // Without a recorded digest the file is taken as it is.
    if (!file.recordedSha256.isEmpty() && file.sha256 != file.recordedSha256)
        throw runtimeError(u"文書ID %1 の保存されているファイル（%2 版目）が、登録したときと違います。提出用データは作りませんでした。"
                           "「保存データの検証」で確かめてください。"_s.arg(file.documentId).arg(file.version));
    // Counted only after the digest matched. Progress is reported once per file, so a large file
    // shows no movement until it is finished.
    ++done.filesDone;
    if (progress)
        progress(done);
}

// Certificates as PEM, which openssl takes as its CA file.
QByteArray pemOf(const QByteArray &concatenatedDer)
{
    QByteArray pem;
    // Input that cannot be split into certificates gives an empty text, not an exception.
    for (const QByteArray &certificate : time_stamp_protocol::certificatesInDer(concatenatedDer).value_or(time_stamp_protocol::Certificates())) {
        pem += "-----BEGIN CERTIFICATE-----\n";
        const QByteArray base64 = certificate.toBase64();
        // PEM wraps base64 at 64 characters. mid() stops at the end of the data, so 152 characters
        // become lines of 64, 64 and 24.
        for (qsizetype at = 0; at < base64.size(); at += 64)
            pem += base64.mid(at, 64) + '\n';
        pem += "-----END CERTIFICATE-----\n";
    }
    return pem;
}

// The tokens and their authorities' certificates, each token with the authority that signed it:
// the one recorded most recently at or before it.
QList<HandedTimestamp> writeTimestamps(const StoreExtract &extract, const QString &setFolder)
{
    QList<HandedTimestamp> handed;
    // Without stamps no folder is made, and the empty list makes the instructions say that the set
    // has none.
    if (extract.timestamps.isEmpty())
        return handed;
    if (!QDir().mkpath(setFolder % u'/' % HandoverSet::timestampsFolder))
        throw runtimeError(u"提出用データのフォルダを作れません："_s % QDir::toNativeSeparators(setFolder));
    QHash<qint64, QString> authorityFiles;
    for (const TimeStampAuthorityRecord &authority : extract.authorities) {
        // Padded to at least two digits: id 3 gives "局03.pem" and id 123 gives "局123.pem". The
        // name is relative to the set, so it can go straight into an openssl command.
        const QString name = HandoverSet::timestampsFolder % u"/局%1.pem"_s.arg(authority.id, 2, 10, QChar(u'0'));
        writeText(setFolder % u'/' % name, pemOf(authority.certificates));
        authorityFiles.insert(authority.id, name);
    }
    for (const HistoryTimestamp &timestamp : extract.timestamps) {
        HandedTimestamp token;
        token.kept = timestamp;
        // Padded to four digits, so id 7 gives "0007.tst" and the files sort by id up to 9999.
        token.tokenName = HandoverSet::timestampsFolder % u"/%1.tst"_s.arg(timestamp.id, 4, 10, QChar(u'0'));
        // There is no break on purpose: the last match in the list wins, so the authorities must
        // come in ascending order of firstTokenId. With first tokens 1 and 5, token 4 gets the
        // first authority and token 7 the second.
        for (const TimeStampAuthorityRecord &authority : extract.authorities) {
            if (authority.firstTokenId <= timestamp.id)
                token.authorityName = authorityFiles.value(authority.id);
        }
        writeText(setFolder % u'/' % token.tokenName, timestamp.token);
        handed.append(token);
    }
    return handed;
}

// Every version of every document's file, copied into the set; returns how many.
qint64 copyFiles(StoreExtract &extract, const QString &folder, const ProgressCallback &progress)
{
    TransferProgress done;
    // A first pass names the files and adds up the totals, so the progress shown has a fixed end
    // from the first report. A source that is missing counts as 0 bytes here and fails when
    // copyChecked opens it.
    for (auto &[id, document] : extract.documents) {
        for (HandedFile &file : document.files) {
            file.setName = setNameOf(file);
            done.bytesTotal += QFileInfo(file.source).size();
            ++done.filesTotal;
        }
    }
    // Bound by reference, so the digests and sizes found while copying stay in extract for the
    // lists written later.
    for (auto &[id, document] : extract.documents) {
        for (HandedFile &file : document.files)
            copyChecked(file, folder, done, progress);
    }
    return done.filesTotal;
}

// One row per record, so a document with three records appears three times with the same file and
// digest.
void writeRecords(const QList<NewSearchResultDomain> &records, const StoreExtract &extract, const QString &folder)
{
    writeFileWith(folder % u'/' % HandoverSet::recordsName, [&](QIODevice &device) {
        CsvWriter csv(device);
        csv.writeHeader({u"文書ID"_s, u"記録番号"_s, u"グループ"_s, u"文書種別"_s, u"文書種別名"_s, u"伝票番号"_s, u"商品名"_s,
                         u"取引先名"_s, u"取引日"_s, u"金額"_s, u"備考"_s, u"登録番号"_s, u"公表データでの確認"_s, u"ファイル"_s,
                         u"ファイルのSHA-256"_s});
        for (const NewSearchResultDomain &row : records) {
            const HandedDocument &document = extract.documents.at(row.electricFileId.value());
            // Points into extract, which does not change while the rows are written. A document
            // without files leaves the last two columns empty.
            const HandedFile *current = document.files.isEmpty() ? nullptr : &document.files.constLast();
            const QDate tradingDate = row.tradingDate.value().date();
            RegistrationCheck check;
            // A failed lookup in the published register does not stop the export; its reason goes
            // into the check column of that row.
            try {
                check = InvoiceRegisterLookup::checkRecord(row.remarks.value(), QString(), tradingDate);
            } catch (const std::exception &error) {
                check.message = u"公表データを読めません（%1）"_s.arg(errorText(error));
            }
            // The cells follow the header by position, so a column added or moved there must be
            // changed here as well.
            csv.writeRow({row.electricFileId.value(), row.archiveNo.value(), row.groupName.value(), row.documentTypeName.value(),
                          row.documentTypeAppendName.value(), document.slipNumbers.value(row.archiveId.value()), row.itemName.value(),
                          row.suppliersName.value(), tradingDate.toString(Qt::ISODate), row.money.value(), row.remarks.value(),
                          check.number, check.message, current ? current->setName : QString(),
                          current ? current->sha256 : QString()});
        }
    });
}

void writeFilesList(const StoreExtract &extract, const QString &folder)
{
    writeFileWith(folder % u'/' % HandoverSet::filesListName, [&](QIODevice &device) {
        CsvWriter csv(device);
        csv.writeHeader({u"文書ID"_s, u"版"_s, u"現在のファイル"_s, u"登録日時"_s, u"元のファイル名"_s, u"ファイル"_s, u"サイズ"_s,
                         u"SHA-256"_s});
        // Lists replaced versions too, while the records file names just the current one. A
        // document without files gets no row.
        for (const auto &[id, document] : extract.documents) {
            for (const HandedFile &file : document.files)
                csv.writeRow({file.documentId, qint64(file.version), file.current ? u"現在"_s : u"差し替え前"_s, file.registeredAt,
                              file.originalName, file.setName, file.size, file.sha256});
        }
    });
}

// The set's every file and the SHA-256 of its SHA256SUMS.
struct Sealed
{
    // Relative paths, sorted, with the manifest and SHA256SUMS appended at the end; the ZIP takes
    // its entries in this order.
    QStringList names;
    QString sumsSha256;
};

// Every file of the set with its digest: in the manifest, with where the history stood, and in
// SHA256SUMS as sha256sum writes it (the manifest included).
Sealed seal(const QString &folder, const HistoryHead &head)
{
    Sealed sealed;
    // Hidden files are included, so that none enters the set without a digest.
    QDirIterator every(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (every.hasNext())
        sealed.names.append(QDir(folder).relativeFilePath(every.next()));
    // The order in which a directory is read is not defined; sorting makes the lines of SHA256SUMS
    // and the ZIP entries come out in a repeatable order.
    sealed.names.sort();
    QJsonObject digests;
    QByteArray sums;
    // Reads the file back from disk and adds a line of digest, two spaces and name. The digest is
    // also returned, so the manifest gets the same value without a second read.
    const auto listed = [&](const QString &name) {
        const QString hex = FileDigest::ofFile(folder % u'/' % name).sha256;
        sums += hex.toLatin1() + "  " + name.toUtf8() + '\n';
        return hex;
    };
    for (const QString &name : std::as_const(sealed.names))
        digests.insert(name, listed(name));
    // No file can hold its own digest, so the order is fixed: the manifest covers the content,
    // SHA256SUMS covers the content and the manifest, and the summary carries the digest of
    // SHA256SUMS.
    writeText(folder % u'/' % backup_manifest::entryName,
              QJsonDocument(QJsonObject {{u"files"_s, digests}, {u"history"_s, head.toJson()}}).toJson());
    listed(backup_manifest::entryName);
    writeText(folder % u'/' % HandoverSet::sumsName, sums);
    // Taken from the bytes in memory, which are the ones just written to the file.
    Sha256 sumsDigest;
    sumsDigest.add(sums);
    sealed.sumsSha256 = sumsDigest.hex();
    sealed.names << backup_manifest::entryName << HandoverSet::sumsName;
    return sealed;
}

} // namespace

// Goes by the name alone, so "set.ZIP" counts as a ZIP file whether or not it exists.
bool HandoverSet::isZip(const QString &target)
{
    return target.endsWith(u".zip"_s, Qt::CaseInsensitive);
}

HandoverSummary HandoverSet::write(const NewSearchParameter &conditions, const DocumentTypesList &documentTypes,
                                   const QString &target, const ProgressCallback &progress)
{
    return loggedCall(lcService(), "HandoverSet", "write", [&] {
        const QFileInfo targetInfo(target);
        // Checked before the search so that an unusable target fails early. An existing plain file
        // is refused as well as a folder with something in it.
        if (!isZip(target) && targetInfo.exists() && (!targetInfo.isDir() || !QDir(target).isEmpty()))
            throw runtimeError(u"提出用データは、空のフォルダか新しいフォルダに作ります："_s % QDir::toNativeSeparators(target));
        const ChosenRecords chosen = chooseRecords(conditions, documentTypes);
        StoreExtract extract = readStore(chosen.documentIds);

        // The set is made in a folder of its own beside the target (or in a work folder for a
        // ZIP), and becomes the target only once it is whole.
        std::optional<WorkFolder> work;
        // Exactly one of work and beside is filled. Both are declared out here because the folder
        // has to last until the archive is closed or the rename is done.
        std::optional<QTemporaryDir> beside;
        if (isZip(target)) {
            work.emplace(u"作業用のフォルダを作れません："_s);
        } else {
            // QTemporaryDir does not create missing parents, so they are made first.
            if (!QDir().mkpath(targetInfo.absolutePath()))
                throw runtimeError(u"提出用データのフォルダを作れません："_s % QDir::toNativeSeparators(targetInfo.absolutePath()));
            // Lying in the target's own parent, the folder can be renamed into place without
            // copying. The X's are replaced by random characters, so "/out/set" is built in
            // something like "/out/.set-aB3dE9".
            beside.emplace(targetInfo.absolutePath() % u"/."_s % targetInfo.fileName() % u"-XXXXXX"_s);
            if (!beside->isValid())
                throw runtimeError(u"提出用データのフォルダを作れません："_s % beside->errorString());
        }
        const QString folder = work ? work->path() : beside->path();

        const qint64 files = copyFiles(extract, folder, progress);
        writeRecords(chosen.records, extract, folder);
        writeFilesList(extract, folder);
        writeFileWith(folder % u'/' % historyName, [&](QIODevice &device) {
            HistoryCsv history(device);
            for (const DocumentHistory &entry : std::as_const(extract.history))
                history.add(entry);
        });
        const QList<HandedTimestamp> timestamps = writeTimestamps(extract, folder);
        writeFileWith(folder % u'/' % instructionsName,
                      [&](QIODevice &device) { device.write(handover_instructions::text(timestamps).toUtf8()); });
        // Must stay after the last write into the folder: a file added later would be missing from
        // SHA256SUMS, and one changed later would fail its check.
        const Sealed sealed = seal(folder, extract.head);

        const HandoverSummary summary {qint64(chosen.records.size()), qint64(chosen.documentIds.size()), files,
                                       qint64(timestamps.size()), sealed.sumsSha256};
        if (work) {
            // Zipping reports progress afresh with its own totals, which also count the lists, the
            // manifest and the instructions, so a caller sees the count start again after copying.
            HandoverArchive archive(target);
            for (const QString &name : sealed.names)
                archive.addFile(name, folder % u'/' % name);
            archive.close(progress);
            return summary;
        }
        // The rename needs the name to be free. rmdir removes only an empty folder, so anything
        // put there since the first check makes this fail instead of being lost.
        if (targetInfo.exists() && !QDir().rmdir(target))
            throw runtimeError(u"提出用データのフォルダを作れません："_s % QDir::toNativeSeparators(target));
        if (!QDir().rename(folder, target))
            throw runtimeError(u"提出用データのフォルダを作れません："_s % QDir::toNativeSeparators(target));
        // The folder now lives under the target's name, so there is nothing left to remove under
        // the temporary one. Until here auto-removal stays on, which clears a half-made set when a
        // step throws.
        beside->setAutoRemove(false);
        return summary;
    });
}

} // namespace hozonix
