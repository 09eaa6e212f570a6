#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace hozonix {

// The text form of an error as the user sees it. Every exception of ours, SQLite's and the
// standard library's carries UTF-8 in what().
inline QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// An error whose text the user can read as it is.
inline std::runtime_error runtimeError(const QString &message)
{
    return std::runtime_error(message.toStdString());
}

} // namespace hozonix
