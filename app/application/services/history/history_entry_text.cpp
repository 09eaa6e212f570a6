/*
 * Turns a history entry, stored as a kind and a JSON text of changes, into Japanese lines for
 * people to read. historyEntryText() writes the heading and indents what historyEntryDetails()
 * returns, which picks the JSON layout by the entry's kind. Whole records go through recordLine()
 * and old/new pairs through changeLine(), and both share the field names and value wording below.
 * The label tables are built on first use and not changed afterwards.
 */
#include "history_entry_text.h"

#include "infrastructure/database/tables/document_history_content.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A list and not a hash, because historyKinds() hands the kinds out in this order. A kind left out
// here is missing from that list and is shown by its raw value.
const QList<std::pair<QString, QString>> &kindLabels()
{
    static const QList<std::pair<QString, QString>> labels {
        {history_kind::registration, u"登録"_s},           {history_kind::correction, u"訂正"_s},
        {history_kind::replacement, u"ファイルの差し替え"_s}, {history_kind::toTrash, u"ごみ箱へ移動"_s},
        {history_kind::fromTrash, u"ごみ箱から戻す"_s},    {history_kind::group, u"グループの変更"_s},
        {history_kind::existing, u"履歴開始時の内容"_s},   {history_kind::beginning, u"履歴の開始"_s},
        {history_kind::restore, u"バックアップからの復元"_s},
        {history_kind::timestampAuthority, u"時刻認証局の記録"_s},
        {history_kind::timestampAccreditation, u"時刻認証局の認定の記録"_s},
    };
    return labels;
}

QString fieldLabel(const QString &field)
{
    // Only looked up by key, so order does not matter. A field not listed appears under its stored
    // name.
    static const QHash<QString, QString> labels {
        {u"archive_no"_s, u"文書番号"_s},     {u"document_type_id"_s, u"文書種別"_s},
        {u"document_type_append_name"_s, u"文書種別名"_s}, {u"item_name"_s, u"商品名"_s},
        {u"denpyo_no"_s, u"伝票番号"_s},      {u"trading_date"_s, u"取引日"_s},
        {u"suppliers_name"_s, u"取引先名"_s}, {u"money"_s, u"金額"_s},
        {u"remarks"_s, u"備考"_s},            {u"file"_s, u"ファイル"_s},
        {u"is_trash"_s, u"ごみ箱"_s},         {u"group_id"_s, u"グループ"_s},
    };
    return labels.value(field, field);
}

QString valueText(const QString &field, const QJsonValue &value)
{
    // These two fields hold numbers with a meaning of their own, so they are handled before the
    // general number case. is_trash 1 reads 入れる and 0 reads 入れない; group_id 0 reads なし and 5 reads
    // "ID 5".
    if (field == u"is_trash")
        return value.toInteger() == 1 ? u"入れる"_s : u"入れない"_s;
    if (field == u"group_id")
        return value.toInteger() == 0 ? u"なし"_s : u"ID "_s + QString::number(value.toInteger());
    // Must come before the string test: toString() on a JSON number gives an empty string, so an
    // amount of 1000 would otherwise read as （空）.
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.isNull() || value.toString().isEmpty() ? u"（空）"_s : value.toString();
}

// "文書1：取引先名 山田商事、取引日 2024-01-15、金額 1000"
QString recordLine(const QString &prefix, const QJsonObject &record)
{
    // The order of the parts is fixed by this list, since a QJsonObject keeps its keys sorted and
    // not in the order written.
    QStringList parts;
    for (const QString &field : {u"suppliers_name"_s, u"trading_date"_s, u"money"_s, u"item_name"_s, u"remarks"_s}) {
        const QJsonValue value = record.value(field);
        // Null and empty strings are left out to keep the line short, but a number 0 stays: money
        // 0 gives 金額 0.
        if (!value.isNull() && !(value.isString() && value.toString().isEmpty()))
            parts << fieldLabel(field) % u' ' % valueText(field, value);
    }
    return prefix % u"文書"_s % QString::number(record.value(u"archive_no"_s).toInteger()) % u"："_s % parts.join(u"、"_s);
}

// With field money, old 1000 and new 1200 this gives "金額：1000 → 1200". The prefix names the
// document where an entry can touch several, and is empty otherwise.
QString changeLine(const QString &prefix, const QString &field, const QJsonObject &change)
{
    return prefix % fieldLabel(field) % u"："_s % valueText(field, change.value(u"old"_s)) % u" → "_s
        % valueText(field, change.value(u"new"_s));
}

} // namespace

QStringList historyKinds()
{
    QStringList kinds;
    for (const auto &[kind, label] : kindLabels())
        kinds.append(kind);
    // These are the stored kind values, not the labels; historyKindLabel() turns one into its
    // label.
    return kinds;
}

QString historyKindLabel(const QString &kind)
{
    for (const auto &[known, label] : kindLabels()) {
        if (known == kind)
            return label;
    }
    return kind;
}

QStringList historyEntryDetails(const DocumentHistory &entry)
{
    QStringList lines;
    // Text that is not a JSON object gives an empty one and raises nothing. A correction then has
    // no lines, while a restore still gets its first line with nothing after the label.
    const QJsonObject changes = QJsonDocument::fromJson(entry.changes.toUtf8()).object();
    if (entry.kind == history_kind::existing || entry.kind == history_kind::registration) {
        for (const QJsonValue &record : changes.value(u"records"_s).toArray())
            lines << recordLine(QString(), record.toObject());
        // The mail part is optional, and an empty or missing object adds no line.
        if (const QJsonObject mail = changes.value(u"mail"_s).toObject(); !mail.isEmpty()) {
            const QString attachment = mail.value(u"attachment"_s).toString();
            // The three texts are passed to a single arg() call, which replaces them in one pass.
            // Chained calls would take a "%2" inside a sender's name or a subject for a
            // placeholder.
            lines << u"メールから：%1「%2」%3"_s.arg(mail.value(u"from"_s).toString(), mail.value(u"subject"_s).toString(),
                                                  attachment.isEmpty() ? u"（メール本体）"_s : u"の添付 "_s % attachment);
        }
    } else if (entry.kind == history_kind::correction) {
        for (const QJsonValue &changed : changes.value(u"changed"_s).toArray()) {
            const QJsonObject record = changed.toObject();
            const QString prefix = u"文書"_s % QString::number(record.value(u"archive_no"_s).toInteger()) % u" "_s;
            const QJsonObject fields = record.value(u"fields"_s).toObject();
            // One line per changed field, in the sorted order of the JSON keys, so money comes
            // before suppliers_name, unlike in recordLine().
            for (auto field = fields.begin(); field != fields.end(); ++field)
                lines << changeLine(prefix, field.key(), field.value().toObject());
        }
        for (const QJsonValue &added : changes.value(u"added"_s).toArray())
            lines << recordLine(u"追加 "_s, added.toObject());
        for (const QJsonValue &removed : changes.value(u"removed"_s).toArray())
            lines << recordLine(u"削除 "_s, removed.toObject());
    } else if (entry.kind == history_kind::beginning) {
        lines << u"保存データID："_s % changes.value(u"store_id"_s).toString() % u"、バージョン："_s
                % changes.value(u"version"_s).toString();
        if (const QJsonObject earlier = changes.value(u"carried_over"_s).toObject(); !earlier.isEmpty())
            lines << u"それまでの記録 %1件を引き継ぎ"_s.arg(earlier.value(u"entries"_s).toInteger());
    } else if (entry.kind == history_kind::restore) {
        lines << u"バックアップ："_s % changes.value(u"backup"_s).toString();
        const QJsonObject replaced = changes.value(u"replaced_last"_s).toObject();
        // Shown only when the restore recorded a replaced history. HistoryContinuity reads the
        // same replaced_last id, so the key has to stay the same in both places.
        if (!replaced.isEmpty())
            lines << u"置き換えられた履歴の最後の記録：%1"_s.arg(replaced.value(u"id"_s).toInteger());
    } else if (entry.kind == history_kind::timestampAuthority) {
        // The parentheses are needed, as << and % bind tighter than ?:. A missing "changed" counts
        // as false and gives the plain label.
        lines << (changes.value(u"changed"_s).toBool() ? u"変更後の局："_s : u"局："_s) % changes.value(u"signer"_s).toString()
              << u"指紋（SHA-256）："_s % changes.value(u"fingerprint"_s).toString();
    } else if (entry.kind == history_kind::timestampAccreditation) {
        lines << u"認定を受けたサービス（利用者の記録）："_s % changes.value(u"service"_s).toString()
              << u"局の指紋（SHA-256）："_s % changes.value(u"fingerprint"_s).toString();
    } else {
        // For the remaining kinds, and unknown ones, the object itself maps field names to old/new
        // pairs: {"is_trash": {"old": 0, "new": 1}} gives "ごみ箱：入れない → 入れる". A new kind with
        // another layout needs its own branch above.
        for (auto field = changes.begin(); field != changes.end(); ++field)
            lines << changeLine(QString(), field.key(), field.value().toObject());
    }
    return lines;
}

QString historyEntryText(const DocumentHistory &entry)
{
    // Nineteen characters keep the time down to the second: "2024-01-15 10:20:30.123" loses its
    // ".123".
    QStringList lines {entry.recordedAt.left(19) % u"　"_s % historyKindLabel(entry.kind)};
    for (const QString &line : historyEntryDetails(entry))
        lines << u"　"_s % line;
    // Joining leaves no line break at the end, and an entry without details is its heading alone.
    return lines.join(u'\n');
}

} // namespace hozonix
