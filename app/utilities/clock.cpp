/*
 * Returns the system time or a pinned one, both behind one mutex so that threads can ask while
 * another changes it.
 */
#include "clock.h"

#include <QMutex>

#include <ctime>

namespace hozonix {

namespace {
QMutex clockMutex;
std::optional<QDateTime> fixedNow;
} // namespace

QDateTime Clock::now()
{
    QMutexLocker lock(&clockMutex);
    return fixedNow ? *fixedNow : QDateTime::currentDateTime();
}

void Clock::setFixed(std::optional<QDateTime> fixed)
{
    QMutexLocker lock(&clockMutex);
    fixedNow = std::move(fixed);
}

void Clock::readLocalZoneOnce()
{
    // A zone chosen from outside is kept.
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // The leading colon makes the C library take the rest as a file to read.
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace hozonix
