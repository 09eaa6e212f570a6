#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace hozonix {

// Marks the running copy of the program with a name that the kernel releases when the
// process ends, however it ends, so a crashed copy never blocks the next start.
class SingleInstanceGuard
{
public:
    // The name the running program holds: the window takes it, hozonix-cli looks whether it is taken.
    static constexpr const char *programName = "Hozonix";

    explicit SingleInstanceGuard(QByteArray name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // True when this process now holds the name; false when another copy holds it or the
    // name could not be taken at all.
    bool acquire();

    // Calls `wake` (on this thread, from its event loop) whenever another start of the program by
    // the same user asks the copy that holds the name to show itself. Asks from other users are
    // ignored. Needs the name held and an event loop.
    void listenForWake(std::function<void()> wake);
    // Asks the copy that holds `name` to show itself; false when no copy answers.
    static bool wakeRunning(const QByteArray &name);

private:
    QByteArray m_name;
    int m_handle = -1;
    std::unique_ptr<QSocketNotifier> m_wakes;
};

} // namespace hozonix
