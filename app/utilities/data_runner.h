#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace hozonix {

// Runs data work (services, file copies) on one dedicated background thread, so calls run
// strictly in the order issued while the screen keeps painting. An exception thrown by the
// work reaches the awaiting screen unchanged.
//
// Start a task as a named local and then await it (auto task = DataRunner::run(...);
// co_await std::move(task);) whenever the call's arguments hold anything with a destructor:
// GCC 12 destroys the temporaries of a co_await expression twice. The same holds for every
// coroutine call in this program.
class DataRunner
{
public:
    template<typename Function>
    static QCoro::Task<std::invoke_result_t<Function>> run(Function function);

    // Waits until every call issued so far has finished (used when the program ends).
    static void waitForDone();

private:
    static QThreadPool *pool();
};

namespace detail {

template<typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
};
struct Empty
{
};

// Runs the function on the pool and hands its result, or the exception it threw, to the awaiter.
template<typename Function>
QCoro::Task<std::invoke_result_t<Function>> runOn(QThreadPool *pool, Function function)
{
    using Result = std::invoke_result_t<Function>;
    using Stored = std::conditional_t<std::is_void_v<Result>, Empty, Result>;

    QFuture<Outcome<Stored>> future = QtConcurrent::run(pool, [work = std::move(function)]() mutable {
        Outcome<Stored> outcome;
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                outcome.value.emplace();
            } else {
                outcome.value.emplace(work());
            }
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    Outcome<Stored> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome.value);
}

} // namespace detail

template<typename Function>
QCoro::Task<std::invoke_result_t<Function>> DataRunner::run(Function function)
{
    return detail::runOn(pool(), std::move(function));
}

// Work that touches neither the data nor a widget (painting a document into a file), on Qt's
// shared pool while the screen keeps painting; an exception reaches the awaiter unchanged.
template<typename Function>
QCoro::Task<std::invoke_result_t<Function>> runInBackground(Function function)
{
    return detail::runOn(QThreadPool::globalInstance(), std::move(function));
}

} // namespace hozonix
