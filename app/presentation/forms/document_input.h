#pragma once

#include "domain/entities/archive.h"
#include "utilities/utility_string_convert.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

class QWidget;

namespace hozonix {

// What the registration and edit screens share about a document's file and texts.

// The one dropped file of a registrable type, or nothing after telling the user why not.
QCoro::Task<std::optional<QString>> acceptDroppedFile(QStringList paths, QWidget *context);

// The display name from the first information record: trading date digits, "-", the supplier in
// full width, "-", the amount, and the extension of the file type.
QString archiveFilename(const Archive &first, qint64 fileTypeId);

// A text value in full width (kana first), made anew so that its limits are checked again.
template<typename Value>
std::optional<Value> fullWidth(const std::optional<Value> &value)
{
    if (!value)
        return std::nullopt;
    return Value(UtilityStringConvert::getFullWidthAlphanumericCharacters(
        UtilityStringConvert::getFullWidthKana(value->value())));
}

// Every information record has a supplier name, a trading date and an amount, on every tab, shown
// or not. An emptied supplier name counts as missing: storing it would leave a required value empty.
template<typename Record>
bool everyRecordComplete(const Record &record)
{
    for (const Archive &archive : record.archives) {
        if (!archive.archivesTradingDate || !archive.archivesMoney || !archive.archivesSupliersName
            || archive.archivesSupliersName->value().isEmpty())
            return false;
    }
    return true;
}

} // namespace hozonix
