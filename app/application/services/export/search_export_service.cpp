/*
 * Writes the records a search finds as a CSV, or packs that CSV into a ZIP with the documents,
 * their change history and a manifest of digests. Both exports run the search through writeCsv,
 * which writes a record and then hands it to a callback: exportCsv counts progress there,
 * exportWithFiles gathers the document IDs. The lists for the ZIP are first written and flushed as
 * plain files in a work folder, because they are digested and packed by path. The manifest comes
 * last, since it holds the digests of the other entries.
 */
#include "search_export_service.h"

#include "application/services/file_data/file_data_service.h"
#include "application/services/history/history_csv.h"
#include "application/services/history/history_head.h"
#include "handover_archive.h"
#include "infrastructure/backup/backup_manifest.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "utilities/csv_writer.h"
#include "utilities/error_text.h"
#include "utilities/file_digest.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"
#include "utilities/work_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <SQLiteCpp/Transaction.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Texts as they are stored, whole numbers as numbers (never taken for a formula).
QVariant cellOf(const NewSearchResultDomain &row, const QString &key)
{
    // A key without a valid value in the row gives an empty text, so the row keeps one cell per
    // column and later cells stay under their headers.
    const QVariant value = row.value(key);
    return value.isValid() ? value : QVariant(QString());
}

// Raises instead of returning a result, so callers can write to the file straight after the call.
void openToWrite(QFile &file)
{
    if (!file.open(QIODevice::WriteOnly))
        throw runtimeError(u"作業用のファイルを作れません："_s % file.errorString());
}

} // namespace

const QString SearchExportService::csvEntryName = u"検索結果.csv"_s;
const QString SearchExportService::historyEntryName = u"変更履歴.csv"_s;

qint64 SearchExportService::writeCsv(CsvWriter &csv, const NewSearchParameter &conditions,
                                     const QList<ExportColumn> &columns, const DocumentTypesList &documentTypes,
                                     const std::function<void(qint64 total)> &counted,
                                     const std::function<void(const NewSearchResultDomain &)> &each)
{
    QStringList headers;
    for (const ExportColumn &column : columns)
        headers.append(column.header);
    csv.writeHeader(headers);
    qint64 written = 0;
    // The search calls counted once before the first row, so a caller knows the total before any
    // record reaches each.
    FileDataService().visitSearchResults(conditions, documentTypes, counted, [&](const NewSearchResultDomain &row) {
        QVariantList cells;
        for (const ExportColumn &column : columns)
            cells.append(cellOf(row, column.key));
        csv.writeRow(cells);
        ++written;
        // Called after the row is written, so the callback never sees a record that failed on its
        // way into the CSV.
        each(row);
    });
    return written;
}

QList<ExportColumn> documentListColumns()
{
    return {
        {u"electricFileId"_s, u"ID"_s, true},
        {u"groupName"_s, u"グループ"_s, true},
        {u"archiveId"_s, u"ArchiveId"_s, false},
        {u"archiveNo"_s, u"文書番号"_s, true},
        {u"itemName"_s, u"商品名"_s, true},
        {u"suppliersName"_s, u"取引先名"_s, true},
        {u"tradingDate"_s, u"取引日"_s, true},
        {u"money"_s, u"金　額"_s, true},
        {u"documentTypeId"_s, u"documentTypeId"_s, false},
        {u"documentTypeName"_s, u"文書種別"_s, true},
        {u"documentTypeAppendName"_s, u"文書種別名"_s, true},
        {u"remarks"_s, u"備　考"_s, true},
    };
}

QList<ExportColumn> searchExportColumns()
{
    QList<ExportColumn> columns = documentListColumns();
    // Works on its own copy of the list. Of the twelve columns, archiveId and documentTypeId are
    // hidden, which leaves ten to export.
    columns.removeIf([](const ExportColumn &column) { return !column.shown; });
    return columns;
}

qint64 SearchExportService::exportCsv(const NewSearchParameter &conditions, const QList<ExportColumn> &columns,
                                      const DocumentTypesList &documentTypes, const QString &path,
                                      const ProgressCallback &progress)
{
    return loggedCall(lcService(), "SearchExportService", "exportCsv", [&] {
        // QSaveFile writes to a temporary file beside the target. An exception before commit()
        // destroys the object and discards that file, so an older CSV at the path stays as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw runtimeError(u"CSVファイルを作れません："_s % QDir::toNativeSeparators(path) % u"（"_s
                               % file.errorString() % u"）"_s);
        CsvWriter csv(file);
        TransferProgress done;
        // The fields filesTotal and filesDone carry numbers of records here; this setting tells
        // the receiver so.
        done.counted = TransferProgress::Counted::records;
        const qint64 written = writeCsv(
            csv, conditions, columns, documentTypes, [&](qint64 total) { done.filesTotal = total; },
            [&](const NewSearchResultDomain &) {
            ++done.filesDone;
            // Reports every thousandth record and the last one: 2,500 records report at 1,000,
            // 2,000 and 2,500. A search that finds nothing never calls progress.
            if (progress && (done.filesDone % 1000 == 0 || done.filesDone == done.filesTotal))
                progress(done);
        });
        // Also fails when an earlier write failed, so a full disk noticed half-way through the
        // rows is raised here.
        if (!file.commit())
            throw runtimeError(u"CSVファイルを書き込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
                               % file.errorString() % u"）"_s);
        return written;
    });
}

QString SearchExportService::safeFileName(const QString &originalName, int maxBytes)
{
    // Backslashes become slashes first, so a Windows path is cut to its last part on any platform:
    // "C:\docs\a.pdf" gives "a.pdf".
    QString name = QFileInfo(QString(originalName).replace(u'\\', u'/')).fileName();
    static const QString forbidden = u"/\\:*?\"<>|"_s;
    for (QChar &c : name) {
        // Replaced one for one, control characters included: "a:b?.pdf" becomes "a_b_.pdf".
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            c = u'_';
    }
    // Windows refuses names that end in a dot or a space.
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    // Reached by an empty name, a path that ends in a slash, or a name of dots alone such as
    // "...", which the loop above has emptied.
    if (name.trimmed().isEmpty())
        name = u"ファイル"_s;
    // Nor does it open a device's name as a file, whatever extension follows it.
    static const QRegularExpression device(u"^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    // "con.txt" becomes "_con.txt", while "console.txt" does not match, as a dot or the end must
    // follow the device's name.
    if (device.match(name).hasMatch())
        name.prepend(u'_');
    // Shortened before its extension, by whole characters, to what every file system takes.
    const qsizetype dot = name.lastIndexOf(u'.');
    // An ending counts as an extension only up to 16 characters with its dot, and not when the dot
    // comes first: ".profile" is all stem. A longer ending belongs to the stem and may be cut.
    const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - extension.size());
    // Length is measured in UTF-8 bytes but cut by UTF-16 units. With the limit of 255, 100 kana
    // and ".pdf" make 304 bytes; 84 kana still make 256, so 83 stay, with 253.
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > maxBytes) {
        stem.chop(1);
        // The unit just removed was the second half of a surrogate pair, so its first half must go
        // too or the name would end in a broken character.
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    // Without an extension the cut itself can leave a dot or a space at the end, so the earlier
    // rule is applied again.
    while (extension.isEmpty() && (stem.endsWith(u'.') || stem.endsWith(u' ')))
        stem.chop(1);
    return stem.isEmpty() ? u"_"_s + extension : stem + extension;
}

qint64 SearchExportService::exportWithFiles(const NewSearchParameter &conditions, const QList<ExportColumn> &columns,
                                            const DocumentTypesList &documentTypes, const QString &path,
                                            const ProgressCallback &progress)
{
    return loggedCall(lcService(), "SearchExportService", "exportWithFiles", [&] {
        // The lists are written in a private work folder first, then packed with the documents.
        const WorkFolder work(u"作業用のフォルダを作れません："_s);
        QFile csvFile(work.filePath(u"records.csv"_s));
        openToWrite(csvFile);
        CsvWriter csv(csvFile);
        QList<qint64> documents;
        writeCsv(csv, conditions, columns, documentTypes, [](qint64) {}, [&](const NewSearchResultDomain &row) {
            // Only the last ID is compared, so a document is listed once because its records
            // follow one another in the search's order. A change to that order would need a set
            // here.
            if (documents.isEmpty() || documents.constLast() != row.electricFileId.value())
                documents.append(row.electricFileId.value());
        });
        if (!csvFile.flush())
            throw runtimeError(u"作業用のファイルを書き込めません："_s % csvFile.errorString());

        // The documents' change history, oldest entry first, for whoever receives them.
        QFile historyFile(work.filePath(u"history.csv"_s));
        openToWrite(historyFile);
        HistoryHead head;
        {
            HozonixDatabaseProvider database;
            SQLite::Database &connection = database.database()->database();
            // One read transaction covers the entries and the head, so the manifest's head fits
            // the history written even if the program adds entries meanwhile. The block closes it
            // and the connection before the packing, which can take long.
            SQLite::Transaction reading(connection, SQLite::TransactionBehavior::DEFERRED);
            HistoryCsv history(historyFile);
            for (const qint64 id : std::as_const(documents)) {
                const QList<DocumentHistory> entries = database.history.selectByElectricFileId(connection, id);
                // The entries are walked from the back, as the newest comes first in the list.
                for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
                    history.add(*entry);
            }
            head = HistoryHead::of(connection);
        }
        if (!historyFile.flush())
            throw runtimeError(u"作業用のファイルを書き込めません："_s % historyFile.errorString());

        // Every entry goes into the manifest with its SHA-256, as in a backup.
        HandoverArchive archive(path);
        QJsonObject digests;
        const auto add = [&](const QString &name, const QString &source) {
            // The digest is keyed by the entry's name in the ZIP, so both calls must get the same
            // name for a receiver to match them.
            digests.insert(name, FileDigest::ofFile(source).sha256);
            archive.addFile(name, source);
        };
        add(csvEntryName, csvFile.fileName());
        add(historyEntryName, historyFile.fileName());
        for (const qint64 id : std::as_const(documents)) {
            const QList<PhysicalFile> files = FileDataService().getPhysicalFileByElectricFileId(id);
            // Such a document gets no folder in the ZIP, but its records stay in the CSV and it
            // counts in the number returned.
            if (files.isEmpty())
                continue;
            const PhysicalFile &current = files.constFirst(); // newest first
            // The ID as folder keeps equal original names apart, in the ZIP and among the digests,
            // where an equal key would replace the earlier one. A missing original name becomes
            // "ファイル", as in "12/ファイル".
            add(QString::number(id) % u'/'
                    % safeFileName(current.originalFilename ? current.originalFilename->value() : QString()),
                UtilityFileAccess::resolve(current.saveFilename ? current.saveFilename->value() : QString()));
        }
        QFile manifest(work.filePath(u"manifest.json"_s));
        openToWrite(manifest);
        // The flush is checked as well as the write, since a buffered write can succeed before the
        // disk refuses the data.
        if (manifest.write(QJsonDocument(QJsonObject {{u"files"_s, digests}, {u"history"_s, head.toJson()}}).toJson()) < 0
            || !manifest.flush())
            throw runtimeError(u"作業用のファイルを書き込めません："_s % manifest.errorString());
        // Added directly and not through the lambda above, as the manifest cannot hold its own
        // digest.
        archive.addFile(backup_manifest::entryName, manifest.fileName());
        // Progress is first handed on here, so the caller hears nothing while the lists and
        // digests are made.
        archive.close(progress);
        return qint64(documents.size());
    });
}

} // namespace hozonix
