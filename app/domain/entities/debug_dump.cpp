/*
 * Writes each heading and field as its own debug log entry; line() returns the object so that
 * calls can be chained.
 */
#include "debug_dump.h"

#include "utilities/logging.h"

using namespace Qt::StringLiterals;

namespace hozonix {

DebugDump::DebugDump(const QString &heading)
{
    qCDebug(lcService).noquote() << u"****** "_s % heading % u" ******"_s;
}

DebugDump &DebugDump::line(const QString &name, const QString &text)
{
    qCDebug(lcService).noquote() << name % u" -> "_s % text;
    return *this;
}

} // namespace hozonix
