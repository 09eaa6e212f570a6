#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>
#include <type_traits>

namespace hozonix {

// Runs one operation between its "<Class>.<operation> start." and "... end." debug lines; on
// failure writes "... error -> [<error>]" and passes the error on unchanged.
template<typename Work>
auto loggedCall(const QLoggingCategory &category, const char *className, const char *operation, Work work)
    -> decltype(work())
{
    const QString name = QLatin1StringView(className) % u'.' % QLatin1StringView(operation);
    const auto line = [&](const QString &text) {
        if (category.isDebugEnabled())
            QMessageLogger().debug(category).noquote() << text;
    };
    line(name % QStringLiteral(" start."));
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            line(name % QStringLiteral(" end."));
        } else {
            auto result = work();
            line(name % QStringLiteral(" end."));
            return result;
        }
    } catch (const std::exception &error) {
        line(name % QStringLiteral(" error -> [") % QString::fromUtf8(error.what()) % QStringLiteral("]"));
        line(name % QStringLiteral(" end."));
        throw;
    }
}

} // namespace hozonix
