#pragma once

#include "application/services/file_data/complete_archive.h"
#include "domain/entities/archive.h"
#include "utilities/utility_string_convert.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace hozonix {

// What registering and updating a document share about its records and its file.

// The display name from the first information record: trading date digits, "-", the supplier in
// full width, "-", the amount, and the extension of the file type.
QString archiveFilename(const Archive &first, qint64 fileTypeId);

// A text value in full width (kana first), made anew so that its limits are checked again.
template<typename Value>
std::optional<Value> fullWidth(const std::optional<Value> &value)
{
    if (!value)
        return std::nullopt;
    return Value(UtilityStringConvert::convertText(value->value()));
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

// The record as it is stored: its texts in full width. Its required values must be there
// (everyRecordComplete).
CompleteArchive completeArchive(const Archive &archive);

// Why a file cannot be registered (not a PDF, JPG or PNG; missing; empty), or nothing when it can.
std::optional<QString> unregistrableFileReason(const QString &path);

// Copies the chosen file into the store on the data thread; the stored file's name.
QCoro::Task<QString> storeFileCopy(QString originalPath, qint64 fileTypeId);

} // namespace hozonix
