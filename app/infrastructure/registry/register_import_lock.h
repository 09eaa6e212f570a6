#pragma once

#include <atomic>
#include <functional>
#include <optional>

namespace hozonix {

// One import of the register at a time, across processes (the window and hozonix-cli): an
// exclusive lock on a file beside the held copy, held for the whole import and released by the
// kernel when the process ends, however it ends.
class RegisterImportLock
{
public:
    // Takes the lock. When another import holds it: without `waiting`, raises with the user's
    // message; with it, calls it once and waits until the lock is free or `cancel` is set
    // (then nothing is returned).
    static std::optional<RegisterImportLock> take(const std::function<void()> &waiting, const std::atomic_bool &cancel);

    RegisterImportLock(RegisterImportLock &&other) noexcept;
    RegisterImportLock &operator=(RegisterImportLock &&) = delete;
    ~RegisterImportLock();

private:
    explicit RegisterImportLock(int fd);
    int m_fd;
};

} // namespace hozonix
