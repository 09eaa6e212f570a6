#pragma once

#include <QByteArray>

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

private:
    QByteArray m_name;
    int m_handle = -1;
};

} // namespace hozonix
