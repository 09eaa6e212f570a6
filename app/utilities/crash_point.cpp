#include "crash_point.h"

#include <QByteArray>

#include <csignal>
#include <unistd.h>

namespace hozonix {

void crashPoint(const char *step)
{
    static const QByteArray target = qgetenv("HOZONIX_CRASH_AT");
    if (!target.isEmpty() && target == step)
        ::kill(::getpid(), SIGKILL);
}

} // namespace hozonix
