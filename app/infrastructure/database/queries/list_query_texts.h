#pragma once

#include <QString>

namespace hozonix::list_query {

// The select list and joins that the newest list and the search share: one row per
// information record, with its document and (if any) its group. ListQueryResult::read takes the
// columns by position, in this order.
inline const QString baseSelect = QStringLiteral(
    "SELECT "
    "electric_files.id as electric_file_id, "
    "electric_files.group_id, "
    "ifnull(groups.name, '') as group_name, "
    "archives.id as archive_id, "
    "archives.archive_no, "
    "archives.item_name, "
    "archives.suppliers_name, "
    "archives.trading_date, "
    "archives.money, "
    "archives.document_type_id, "
    "archives.document_type_append_name, "
    "archives.remarks, "
    "archives.created_at, "
    "archives.updated_at "
    "FROM electric_files "
    "INNER JOIN archives ON electric_files.id = archives.electric_file_id "
    "LEFT JOIN groups ON groups.id = electric_files.group_id");

inline const QString countSelect = QStringLiteral(
    "SELECT "
    "COUNT(*) "
    "FROM electric_files "
    "INNER JOIN archives ON electric_files.id = archives.electric_file_id "
    "LEFT JOIN groups ON groups.id = electric_files.group_id");

// Newest document first; within a document its records by ascending id.
inline const QString orderBy = QStringLiteral("ORDER BY electric_file_id desc, archive_id asc");

} // namespace hozonix::list_query
