#pragma once

#include "domain/entities/mail_origin.h"
#include "infrastructure/model/archives_row.h"
#include "infrastructure/model/electric_files_row.h"
#include "infrastructure/model/physical_files_row.h"

#include <QString>

#include <optional>

namespace hozonix {

// The kinds of change the history records.
namespace history_kind {
inline const QString beginning = QStringLiteral("beginning"); // the first entry: the store, the program, the time
inline const QString restore = QStringLiteral("restore"); // the store was replaced by a backup's
inline const QString existing = QStringLiteral("existing"); // a document stored before the history began
inline const QString registration = QStringLiteral("registration");
inline const QString correction = QStringLiteral("correction"); // information records changed, added or removed
inline const QString replacement = QStringLiteral("replacement");
inline const QString toTrash = QStringLiteral("toTrash");
inline const QString fromTrash = QStringLiteral("fromTrash");
inline const QString group = QStringLiteral("group");
// The time stamp authority whose tokens the store trusts from then on: its fingerprint.
inline const QString timestampAuthority = QStringLiteral("timestampAuthority");
// The user's word that the authority is accredited, with the service's name.
inline const QString timestampAccreditation = QStringLiteral("timestampAccreditation");
} // namespace history_kind

// What a history entry says, as compact JSON text. Fields are named as the columns they come
// from; a change of a value is {"old": …, "new": …}.
namespace history_content {

// The whole document: {"file", "group_id", "is_trash", "records": [{field: value}, …]}, and
// "mail" ({"sha256", "from", "address", "subject", "sent_at", "message_id", "attachment"}) for one
// that came by mail.
QString documentState(const ElectricFiles &document, const QList<ArchivesInsertOrder> &records,
                      const std::optional<PhysicalFilesInsertOrder> &file,
                      const std::optional<MailOrigin> &mail = std::nullopt);
// The information records before and after an update: {"changed": [{"archive_no", "fields":
// {field: change}}], "added": [record], "removed": [record]}; empty when nothing changed.
QString recordChanges(const QList<ArchivesInsertOrder> &before, const QList<ArchivesInsertOrder> &after);
// One value changed: {field: {"old", "new"}}.
QString valueChange(const QString &field, const QString &before, const QString &after);
QString valueChange(const QString &field, qint64 before, qint64 after);

} // namespace history_content

} // namespace hozonix
