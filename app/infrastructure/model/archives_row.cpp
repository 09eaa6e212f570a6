#include "archives_row.h"

#include "domain_conversion.h"

#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace hozonix {

Archives Archives::read(SQLite::Statement &row)
{
    // The initialisers are matched to the fields of ArchivesInsertOrder by position, not by name.
    // Several neighbours share a type, so a swap would still compile: exchanging item_name and
    // denpyo_no would go unnoticed.
    ArchivesInsertOrder values {
        sql_value::integer(row.getColumn("electric_file_id")),
        sql_value::integer(row.getColumn("archive_no")),
        sql_value::integer(row.getColumn("document_type_id")),
        sql_value::optionalText(row.getColumn("document_type_append_name")),
        sql_value::optionalText(row.getColumn("item_name")),
        sql_value::optionalText(row.getColumn("denpyo_no")),
        sql_value::time(row.getColumn("trading_date")),
        sql_value::text(row.getColumn("suppliers_name")),
        sql_value::integer(row.getColumn("money")),
        sql_value::optionalText(row.getColumn("remarks")),
    };
    return {sql_value::optionalInteger(row.getColumn("id")), std::move(values), RowStamp::read(row)};
}

sql_value::ColumnValues Archives::toMapInsert() const
{
    // The id is left out so that SQLite assigns it. For the optional texts, nullopt and "" both
    // end up as an empty string, so the written row no longer tells them apart.
    sql_value::ColumnValues columns {
        {u"electric_file_id"_s, sql_value::formatInteger(values.electricFileId)},
        {u"archive_no"_s, sql_value::formatInteger(values.archiveNo)},
        {u"document_type_id"_s, sql_value::formatInteger(values.documentTypeId)},
        {u"document_type_append_name"_s, values.documentTypeAppendName.value_or(QString())},
        {u"item_name"_s, values.itemName.value_or(QString())},
        {u"denpyo_no"_s, values.denpyoNo.value_or(QString())},
        {u"trading_date"_s, sql_value::formatTime(values.tradingDate)},
        {u"suppliers_name"_s, values.suppliersName},
        {u"money"_s, sql_value::formatInteger(values.money)},
        {u"remarks"_s, values.remarks.value_or(QString())},
    };
    stamp.appendTo(columns);
    return columns;
}

sql_value::ColumnValues Archives::toMap() const
{
    // Needs a row with an id: value() throws std::bad_optional_access when it is absent, as it is
    // in a row not yet inserted.
    return sql_value::ColumnValues {{u"id"_s, sql_value::formatInteger(id.value())}} + toMapInsert();
}

Archive Archives::toDomain() const
{
    Archive archive;
    // An absent id stays absent in the entity instead of becoming 0.
    archive.id = optionalValue<ArchivesId>(id);
    archive.electricFileId = ElectricFileId(values.electricFileId);
    archive.archivesNo = ArchivesNo(values.archiveNo);
    archive.documentTypeId = DocumentTypeId(values.documentTypeId);
    archive.documentTypeAppendName = optionalValue<ArchivesDocumentTypeAppendName>(values.documentTypeAppendName);
    archive.itemName = optionalValue<ArchivesItemName>(values.itemName);
    archive.archivesDenpyoNo = optionalValue<ArchivesDenpyoNo>(values.denpyoNo);
    archive.archivesTradingDate = ArchivesTradingDate(values.tradingDate);
    archive.archivesSupliersName = ArchivesSuppliersName(values.suppliersName);
    archive.archivesMoney = ArchivesMoney(values.money);
    archive.archivesRemarks = optionalValue<ArchivesRemarks>(values.remarks);
    applyStamp(archive, stamp);
    return archive;
}

} // namespace hozonix
