#pragma once

#include "data_runner.h"

#include <atomic>
#include <memory>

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

// One reading that the user waits for (the file just chosen or dropped): when the user moves on to
// another file, whoever started it calls giveWay(), and the reading stops at its next chance, its
// reader killed, so that the next file's reading never waits behind it. Copies share the turn.
class ReadingTurn
{
public:
    void giveWay() const { *m_gaveWay = true; }
    bool gaveWay() const { return *m_gaveWay; }
    // Given way, or the program is ending.
    bool over() const { return *m_gaveWay || ReadingRunner::stopRequested(); }

private:
    std::shared_ptr<std::atomic_bool> m_gaveWay = std::make_shared<std::atomic_bool>(false);
};

} // namespace hozonix
