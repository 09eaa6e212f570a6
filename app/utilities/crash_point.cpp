/*
 * Fault injection driven by two environment variables, each read once at the first call, so later
 * changes to them have no effect.
 */
#include "crash_point.h"

#include "error_text.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

void crashPoint(const char *step)
{
    static const QByteArray target = qgetenv("HOZONIX_CRASH_AT");
    // SIGKILL cannot be caught: no destructor runs and no buffer is flushed.
    if (!target.isEmpty() && target == step)
        ::kill(::getpid(), SIGKILL);
}

void failurePoint(const char *operation)
{
    static const QByteArray target = qgetenv("HOZONIX_FAIL_AT");
    if (target.isEmpty())
        return;
    static QHash<QByteArray, int> calls;
    // Counted per operation from 1, so with "copy#2" the first "copy" passes and the second
    // throws.
    const int call = ++calls[QByteArray(operation)];
    const qsizetype mark = target.indexOf('#');
    const QByteArray name = mark < 0 ? target : target.left(mark);
    if (name == operation && (mark < 0 || target.mid(mark + 1).toInt() == call))
        throw runtimeError(u"試験のために失敗させました："_s % QString::fromLatin1(operation));
}

} // namespace hozonix
