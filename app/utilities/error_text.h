#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace hozonix {

// The text form of an error as the user sees it. Our own exceptions and the standard library's
// carry UTF-8 in what(); a database error that the user can act on (a full disk, a read-only
// place, a damaged file) is said in Japanese, with SQLite's own words after it.
QString errorText(const std::exception &error);

// An error whose text the user can read as it is.
inline std::runtime_error runtimeError(const QString &message)
{
    return std::runtime_error(message.toStdString());
}

// Why a file operation failed, for a system error number: in Japanese where the user can act on
// the cause (a full disk, a read-only place, no permission), otherwise the system's own text.
QString systemErrorText(int code);

// The same for a failure that Qt or libzip has described: when errno or the description names a
// cause the user can act on, its Japanese text; otherwise the description unchanged.
QString failureReason(const QString &qtDescription);

} // namespace hozonix
