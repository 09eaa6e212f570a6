#pragma once

#include "application/services/file_data/new_search_request_command.h"
#include "utilities/transfer_progress.h"

#include <QList>
#include <QString>

namespace hozonix {

class DocumentTypesList;

// A column of an exported list: the grid's key and header.
struct ExportColumn
{
    QString key;
    QString header;
};

// Hands a search over as files: every record that matches the conditions, not only the rows the
// screen shows. Synchronous: screens run it on the data runner.
class SearchExportService
{
public:
    // The CSV of the records (see CsvWriter), with dates as yyyy-MM-dd and amounts as whole
    // numbers. The file appears under its name only when it is complete; on any failure nothing
    // is left. Returns the number of records written.
    qint64 exportCsv(const NewSearchRequestCommand &command, const QList<ExportColumn> &columns,
                     const DocumentTypesList &documentTypes, const QString &path, const ProgressCallback &progress);
};

} // namespace hozonix
