/*
 * Holds the pool behind DataRunner, built at first use and never deleted.
 */
#include "data_runner.h"

namespace hozonix {

QThreadPool *DataRunner::pool()
{
    static QThreadPool *instance = [] {
        auto *threads = new QThreadPool;
        // A single thread is what keeps the calls in order.
        threads->setMaxThreadCount(1);
        // A negative timeout keeps that thread alive between jobs.
        threads->setExpiryTimeout(-1);
        threads->setObjectName(QStringLiteral("hozonix data"));
        return threads;
    }();
    return instance;
}

void DataRunner::waitForDone()
{
    pool()->waitForDone();
}

} // namespace hozonix
