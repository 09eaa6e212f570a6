#pragma once

#include "data_runner.h"

#include <atomic>

namespace hozonix {

// Runs the reading of documents (PDF text, OCR) in the background on a thread of its own at the
// lowest priority, one document at a time, so that neither the screens nor their data work wait
// behind it. An
// exception thrown by the work reaches the awaiter unchanged.
class ReadingRunner
{
public:
    template<typename Function>
    static QCoro::Task<std::invoke_result_t<Function>> run(Function function)
    {
        return detail::runOn(pool(), std::move(function));
    }
    // The same for a reading the user waits for (the file just dropped for registration): on a
    // thread of its own at normal priority, so that it does not wait behind the background.
    template<typename Function>
    static QCoro::Task<std::invoke_result_t<Function>> runAtOnce(Function function)
    {
        return detail::runOn(atOncePool(), std::move(function));
    }
    // The same as run() on a second thread of its own, for a second document read beside the
    // first while the user is away.
    template<typename Function>
    static QCoro::Task<std::invoke_result_t<Function>> runBeside(Function function)
    {
        return detail::runOn(besidePool(), std::move(function));
    }

    // Set when the program ends: a reading in progress gives up at its next chance.
    static const std::atomic_bool &stopRequested();
    // Asks the reading in progress to stop and waits until it has (used when the program ends).
    static void stopAndWait();

private:
    static QThreadPool *pool();
    static QThreadPool *atOncePool();
    static QThreadPool *besidePool();
};

} // namespace hozonix
