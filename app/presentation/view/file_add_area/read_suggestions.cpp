/*
 * Fills empty fields of a record's first archive with what was read from a document, and can take
 * those values out again. Each filled field is noted by name in readFields, with the reason for
 * the suggestion, and forget() goes by these names alone. Both functions must therefore use the
 * same name constants.
 */
#include "read_suggestions.h"

using namespace Qt::StringLiterals;

namespace hozonix::read_suggestions {

namespace {

const QString tradingDateField = u"tradingDate"_s;
const QString moneyField = u"money"_s;
const QString supplierField = u"supliersName"_s;
const QString remarksField = u"remarks"_s;

// Puts the suggestion into an empty field and marks it as read, with why it was suggested.
template<typename Value, typename Suggested, typename Make>
bool fill(FileInformationCreate &record, std::optional<Value> &field, const QString &name,
          const std::optional<Suggested> &suggested, Make make, const QString &reason = {})
{
    // A value already present wins over the suggestion and is not marked as read, so forget()
    // leaves it alone.
    if (field || !suggested)
        return false;
    field = make(*suggested);
    record.readFields.insert(name, reason);
    return true;
}

bool isBlank(const std::optional<ArchivesRemarks> &remarks)
{
    return !remarks || remarks->value().trimmed().isEmpty();
}

} // namespace

// Returns whether at least one field was filled. The `|=` does not short-circuit, so later fields
// are still tried after an earlier one succeeded.
bool apply(FileInformationCreate &record, const DocumentSuggestions &suggestions)
{
    if (record.archives.isEmpty())
        return false;
    Archive &first = record.archives.first();
    bool filled = false;
    filled |= fill(record, first.archivesTradingDate, tradingDateField,
        suggestions.tradingDate, [](const QDate &date) { return ArchivesTradingDate(QDateTime(date, QTime(0, 0))); });
    filled |= fill(record, first.archivesMoney, moneyField, suggestions.amount,
        [](const qint64 &amount) { return ArchivesMoney(amount); });
    // A supplier object holding an empty name would count as present in fill() and block the
    // suggestion, so it is removed first.
    if (first.archivesSupliersName && first.archivesSupliersName->value().isEmpty())
        first.archivesSupliersName.reset();
    filled |= fill(record, first.archivesSupliersName, supplierField,
        suggestions.supplier, [](const QString &name) { return ArchivesSuppliersName(name.left(100)); },
        suggestions.supplierReason);
    record.unsuggestedRegistrationNumber = suggestions.unsuggestedRegistrationNumber.value_or(QString());
    // The registration number goes into the remarks only when there is no remarks suggestion.
    const std::optional<QString> remarks = suggestions.remarks ? suggestions.remarks : suggestions.registrationNumber;
    if (isBlank(first.archivesRemarks) && remarks) {
        // Remarks of nothing but spaces are dropped so that fill() sees an empty field. A
        // suggestion of 60 characters is then cut to its first 50.
        first.archivesRemarks.reset();
        filled |= fill(record, first.archivesRemarks, remarksField, remarks,
            [](const QString &text) { return ArchivesRemarks(text.left(50)); });
    }
    record.readSource = suggestions.source;
    return filled;
}

// A value changed after it was filled is reset too, as long as its name is still in readFields.
// The names are cleared last because the checks before depend on them.
void forget(FileInformationCreate &record)
{
    if (!record.archives.isEmpty()) {
        Archive &first = record.archives.first();
        if (record.readFields.contains(tradingDateField))
            first.archivesTradingDate.reset();
        if (record.readFields.contains(moneyField))
            first.archivesMoney.reset();
        if (record.readFields.contains(supplierField))
            first.archivesSupliersName.reset();
        if (record.readFields.contains(remarksField))
            first.archivesRemarks.reset();
    }
    record.readFields.clear();
    record.readSource.clear();
    record.unsuggestedRegistrationNumber.clear();
}

} // namespace hozonix::read_suggestions
