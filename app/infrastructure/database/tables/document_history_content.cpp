/*
 * Turns documents and their records into compact JSON texts that describe a state or a change.
 * documentState writes a whole document, recordChanges compares two lists of records, and
 * valueChange writes a single field's old and new value. The first two describe a record through
 * the same helper, so a snapshot and a change use the same keys and formats. The functions keep no
 * state and change none of their arguments.
 */
#include "document_history_content.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace hozonix::history_content {

namespace {

// An absent and an empty text thus compare equal, and going from one to the other is no change in
// recordChanges.
QJsonValue text(const std::optional<QString> &value)
{
    return value.value_or(QString()); // an absent text is stored as ""
}

// A field added here appears in snapshots and comparisons alike; one left out changes without a
// trace. The trading date is written without its time, so a different time on the same day doesn't
// count as a change.
QJsonObject fieldsOf(const ArchivesInsertOrder &record)
{
    return {
        {u"archive_no"_s, record.archiveNo},
        {u"document_type_id"_s, record.documentTypeId},
        {u"document_type_append_name"_s, text(record.documentTypeAppendName)},
        {u"item_name"_s, text(record.itemName)},
        {u"denpyo_no"_s, text(record.denpyoNo)},
        {u"trading_date"_s, record.tradingDate.date().toString(Qt::ISODate)},
        {u"suppliers_name"_s, record.suppliersName},
        {u"money"_s, record.money},
        {u"remarks"_s, text(record.remarks)},
    };
}

// The result points into the given list and holds only while that list lives unchanged. If a
// number occurs twice, the first record wins.
const ArchivesInsertOrder *withNumber(const QList<ArchivesInsertOrder> &records, qint64 number)
{
    for (const ArchivesInsertOrder &record : records) {
        if (record.archiveNo == number)
            return &record;
    }
    return nullptr;
}

// QJsonObject keeps its keys sorted, so equal contents give equal text whatever the order of
// insertion.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject change(const QJsonValue &before, const QJsonValue &after)
{
    return {{u"old"_s, before}, {u"new"_s, after}};
}

} // namespace

QString documentState(const ElectricFiles &document, const QList<ArchivesInsertOrder> &records,
                      const std::optional<PhysicalFilesInsertOrder> &file, const std::optional<MailOrigin> &mail)
{
    QJsonArray fields;
    for (const ArchivesInsertOrder &record : records)
        fields.append(fieldsOf(record));
    // Without a file the key stays, with the value null; without a mail the key "mail" is missing
    // altogether.
    QJsonObject state {{u"file"_s, file ? QJsonValue(file->originalFilename) : QJsonValue()},
                       {u"group_id"_s, document.groupId},
                       {u"is_trash"_s, document.isTrash},
                       {u"records"_s, fields}};
    if (mail) {
        state.insert(u"mail"_s, QJsonObject {{u"sha256"_s, mail->mailSha256}, {u"from"_s, mail->from},
                                             {u"address"_s, mail->fromAddress}, {u"subject"_s, mail->subject},
                                             {u"sent_at"_s, mail->sentAt.isValid() ? mail->sentAt.toString(Qt::ISODate) : QString()},
                                             {u"message_id"_s, mail->messageId}, {u"attachment"_s, mail->attachmentName}});
    }
    return compact(state);
}

// Records are paired by archiveNo, so a renumbered record counts as one removed and one added.
// Example: before has numbers 1 and 2, after has 1 and 3, and the money of 1 went from 1000 to
// 1200. Then "changed" holds number 1 with money old 1000 and new 1200, "added" holds 3 and
// "removed" holds 2.
QString recordChanges(const QList<ArchivesInsertOrder> &before, const QList<ArchivesInsertOrder> &after)
{
    QJsonArray changed;
    QJsonArray added;
    QJsonArray removed;
    for (const ArchivesInsertOrder &record : after) {
        const ArchivesInsertOrder *old = withNumber(before, record.archiveNo);
        if (!old) {
            added.append(fieldsOf(record));
            continue;
        }
        const QJsonObject oldFields = fieldsOf(*old);
        const QJsonObject newFields = fieldsOf(record);
        QJsonObject fields;
        // Going through the new fields is enough, as both objects come from fieldsOf and have the
        // same keys.
        for (auto field = newFields.begin(); field != newFields.end(); ++field) {
            if (oldFields.value(field.key()) != field.value())
                fields.insert(field.key(), change(oldFields.value(field.key()), field.value()));
        }
        if (!fields.isEmpty())
            changed.append(QJsonObject {{u"archive_no"_s, record.archiveNo}, {u"fields"_s, fields}});
    }
    for (const ArchivesInsertOrder &record : before) {
        if (!withNumber(after, record.archiveNo))
            removed.append(fieldsOf(record));
    }
    // No difference gives an empty string rather than JSON with three empty arrays, so a caller
    // can tell that there is nothing to record.
    if (changed.isEmpty() && added.isEmpty() && removed.isEmpty())
        return {};
    return compact({{u"changed"_s, changed}, {u"added"_s, added}, {u"removed"_s, removed}});
}

// The values aren't compared: equal ones still give an entry.
QString valueChange(const QString &field, const QString &before, const QString &after)
{
    return compact({{field, change(before, after)}});
}

// Writes the values as JSON numbers, where the overload for texts writes strings.
QString valueChange(const QString &field, qint64 before, qint64 after)
{
    return compact({{field, change(before, after)}});
}

} // namespace hozonix::history_content
