#include "search_export_service.h"

#include "application/services/file_data/file_data_service.h"
#include "utilities/csv_writer.h"
#include "utilities/error_text.h"
#include "utilities/logged_call.h"
#include "utilities/logging.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QVariant cellOf(const NewSearchResultDomain &row, const QString &key)
{
    static const QHash<QString, std::function<QVariant(const NewSearchResultDomain &)>> cells {
        {u"electricFileId"_s, [](const auto &row) { return QVariant(row.electricFileId.value()); }},
        {u"groupName"_s, [](const auto &row) { return QVariant(row.groupName.value()); }},
        {u"archiveId"_s, [](const auto &row) { return QVariant(row.archiveId.value()); }},
        {u"archiveNo"_s, [](const auto &row) { return QVariant(row.archiveNo.value()); }},
        {u"itemName"_s, [](const auto &row) { return QVariant(row.itemName.value()); }},
        {u"suppliersName"_s, [](const auto &row) { return QVariant(row.suppliersName.value()); }},
        {u"tradingDate"_s, [](const auto &row) { return QVariant(row.tradingDate.value().toString(u"yyyy-MM-dd"_s)); }},
        {u"money"_s, [](const auto &row) { return QVariant(row.money.value()); }},
        {u"documentTypeId"_s, [](const auto &row) { return QVariant(row.documentTypeId.value()); }},
        {u"documentTypeName"_s, [](const auto &row) { return QVariant(row.documentTypeName.value()); }},
        {u"documentTypeAppendName"_s, [](const auto &row) { return QVariant(row.documentTypeAppendName.value()); }},
        {u"remarks"_s, [](const auto &row) { return QVariant(row.remarks.value()); }},
    };
    const auto cell = cells.find(key);
    return cell == cells.cend() ? QVariant(QString()) : (*cell)(row);
}

} // namespace

qint64 SearchExportService::exportCsv(const NewSearchRequestCommand &command, const QList<ExportColumn> &columns,
                                      const DocumentTypesList &documentTypes, const QString &path,
                                      const ProgressCallback &progress)
{
    return loggedCall(lcService(), "SearchExportService", "exportCsv", [&] {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw runtimeError(u"CSVファイルを作れません："_s % QDir::toNativeSeparators(path) % u"（"_s
                               % file.errorString() % u"）"_s);
        CsvWriter csv(file);
        QStringList headers;
        for (const ExportColumn &column : columns)
            headers.append(column.header);
        csv.writeHeader(headers);
        TransferProgress done;
        FileDataService().visitSearchResults(
            command, documentTypes, [&](qint64 total) { done.filesTotal = total; },
            [&](const NewSearchResultDomain &row) {
                QVariantList cells;
                for (const ExportColumn &column : columns)
                    cells.append(cellOf(row, column.key));
                csv.writeRow(cells);
                ++done.filesDone;
                if (progress && (done.filesDone % 1000 == 0 || done.filesDone == done.filesTotal))
                    progress(done);
            });
        if (!file.commit())
            throw runtimeError(u"CSVファイルを書き込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
                               % file.errorString() % u"）"_s);
        return done.filesDone;
    });
}

} // namespace hozonix
