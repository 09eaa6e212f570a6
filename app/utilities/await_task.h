#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace hozonix {

// Waits for a coroutine in a nested event loop (a command line program, a test) and passes on
// what it threw, which QCoro::waitFor alone does not do.
template<typename T>
T awaitTask(QCoro::Task<T> task)
{
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::exception_ptr error;
    std::optional<Stored> result;
    const auto capture = [](QCoro::Task<T> inner, std::exception_ptr &failure,
                            std::optional<Stored> &out) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                out = true;
            } else {
                out = co_await std::move(inner);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(capture(std::move(task), error, result));
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace hozonix
