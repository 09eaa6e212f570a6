/*
 * Keeps three single-thread pools, each created on first use, and a stop flag that running work
 * can poll. Work given to the same pool runs one after another, while different pools run side by
 * side.
 */
#include "reading_runner.h"

namespace hozonix {

namespace {
std::atomic_bool stopFlag = false;

QThreadPool *readingThread(const QString &name, QThread::Priority priority)
{
    auto *threads = new QThreadPool;
    threads->setMaxThreadCount(1);
    // The thread keeps its OCR engine (loading the Japanese model takes a while).
    threads->setExpiryTimeout(-1);
    threads->setThreadPriority(priority);
    threads->setObjectName(name);
    return threads;
}

} // namespace

QThreadPool *ReadingRunner::pool()
{
    static QThreadPool *instance = readingThread(QStringLiteral("hozonix reading"), QThread::LowestPriority);
    return instance;
}

QThreadPool *ReadingRunner::atOncePool()
{
    static QThreadPool *instance = readingThread(QStringLiteral("hozonix reading at once"), QThread::NormalPriority);
    return instance;
}

QThreadPool *ReadingRunner::besidePool()
{
    static QThreadPool *instance = readingThread(QStringLiteral("hozonix reading beside"), QThread::LowestPriority);
    return instance;
}

const std::atomic_bool &ReadingRunner::stopRequested()
{
    return stopFlag;
}

void ReadingRunner::stopAndWait()
{
    // Set before the waits, which would otherwise last until the readings finish by themselves.
    // The flag is not cleared again, so this is for the end of the program.
    stopFlag = true;
    pool()->waitForDone();
    atOncePool()->waitForDone();
    besidePool()->waitForDone();
}

} // namespace hozonix
