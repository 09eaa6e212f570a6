#include "reading_runner.h"

namespace hozonix {

namespace {
std::atomic_bool stopFlag = false;
} // namespace

QThreadPool *ReadingRunner::pool()
{
    static QThreadPool *instance = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        // The thread keeps its OCR engine (loading the Japanese model takes a while).
        threads->setExpiryTimeout(-1);
        threads->setThreadPriority(QThread::LowestPriority);
        threads->setObjectName(QStringLiteral("hozonix reading"));
        return threads;
    }();
    return instance;
}

const std::atomic_bool &ReadingRunner::stopRequested()
{
    return stopFlag;
}

void ReadingRunner::stopAndWait()
{
    stopFlag = true;
    pool()->waitForDone();
}

} // namespace hozonix
