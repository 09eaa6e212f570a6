#pragma once

#include "domain/entities/search_records.h"
#include "utilities/transfer_progress.h"

#include <QList>
#include <QString>

#include <functional>

namespace hozonix {

class CsvWriter;
class DocumentTypesList;

// A column of the document lists that holds a value of the record: its key and header.
struct ExportColumn
{
    QString key;
    QString header;
    bool shown = true;
};

// The record columns of the document lists in their order, hidden ones included: the grids add
// their edit button and widths, an export of a search writes the shown ones.
QList<ExportColumn> documentListColumns();
QList<ExportColumn> searchExportColumns();

// Hands a search over as files: every record that matches the conditions, not only the rows the
// screen shows. Synchronous: screens run it on the data runner.
class SearchExportService
{
public:
    // The CSV of the records (see CsvWriter), with dates as yyyy-MM-dd and amounts as whole
    // numbers. The file appears under its name only when it is complete; on any failure nothing
    // is left. Returns the number of records written.
    qint64 exportCsv(const NewSearchParameter &conditions, const QList<ExportColumn> &columns,
                     const DocumentTypesList &documentTypes, const QString &path, const ProgressCallback &progress);

    // One ZIP file with the same CSV ("検索結果.csv") and the current file of every listed document
    // in a folder named by its ID, under its original name made safe for any file system, with the
    // documents' change history ("変更履歴.csv") and a manifest of every entry's SHA-256 and where
    // the history stood. Written whole or not at all. Returns the number of documents.
    qint64 exportWithFiles(const NewSearchParameter &conditions, const QList<ExportColumn> &columns,
                           const DocumentTypesList &documentTypes, const QString &path,
                           const ProgressCallback &progress);

    // A stored file's original name as a file name that every file system and ZIP tool takes:
    // none of Windows' forbidden characters or device names, at most `maxBytes` in UTF-8 (the
    // extension kept).
    static QString safeFileName(const QString &originalName, int maxBytes = 255);
    static const QString csvEntryName;
    // The listed documents' change history in the ZIP, beside a manifest of every entry.
    static const QString historyEntryName;

private:
    // Writes the CSV and hands each record on; returns the number of records.
    qint64 writeCsv(CsvWriter &csv, const NewSearchParameter &conditions, const QList<ExportColumn> &columns,
                    const DocumentTypesList &documentTypes, const std::function<void(qint64 total)> &counted,
                    const std::function<void(const NewSearchResultDomain &)> &each);
};

} // namespace hozonix
