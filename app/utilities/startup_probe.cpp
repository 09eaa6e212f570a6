/*
 * Measures the time from launch to the first drawn content and ends the program after printing it.
 * The launch time comes from an environment variable and is compared with the same monotonic
 * clock. Waits passed to leaveOut() add up and are subtracted from the final figure, but not from
 * the steps written by mark().
 */
#include "startup_probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace hozonix::startup_probe {

namespace {

int leftOutMilliseconds = 0;
bool reported = false;

qint64 launchNanoseconds()
{
    // Unset or not a number gives 0, which switches the measurement off.
    static const qint64 launch = qgetenv("HOZONIX_STARTUP_PROBE").toLongLong();
    return launch;
}

qint64 residentKilobytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line "VmRSS:   51200 kB" gives 51200.
    const QRegularExpressionMatch match
        = QRegularExpression(u"VmRSS:\\s+(\\d+)"_s).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

double millisecondsSinceLaunch()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Subtracted as whole nanoseconds, then divided: a launch at 5,000,000,000 and a clock of 5 s
    // and 250,000,000 ns give 250.0.
    return double(qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec - launchNanoseconds()) / 1e6;
}

} // namespace

void mark(const char *step)
{
    if (launchNanoseconds() != 0)
        std::fprintf(stderr, "startup %s %.1f\n", step, millisecondsSinceLaunch());
}

void leaveOut(int milliseconds)
{
    leftOutMilliseconds += milliseconds;
}

void contentShown()
{
    if (launchNanoseconds() == 0 || reported)
        return;
    // Set before the timer fires, so a second call cannot queue another report.
    reported = true;
    // After the events already queued, so that the frame with the content has been drawn.
    QTimer::singleShot(0, qApp, [] {
        mark("drawn");
        std::printf("%.1f %lld\n", millisecondsSinceLaunch() - leftOutMilliseconds,
            static_cast<long long>(residentKilobytes()));
        std::fflush(stdout);
        QCoreApplication::exit(0); // not quit(): that asks the window, which would confirm closing
    });
}

} // namespace hozonix::startup_probe
