#pragma once

#include <QString>

#include <vector>

namespace hozonix {

// A password, held only as long as the operation that needs it: every copy wipes its bytes when
// it goes, and nothing of it is ever written to the log.
class Secret
{
public:
    Secret() = default;
    // The text's UTF-8 bytes.
    explicit Secret(const QString &text);
    Secret(const char *bytes, qsizetype size);
    Secret(const Secret &other) = default;
    Secret(Secret &&other) noexcept;
    Secret &operator=(const Secret &other);
    Secret &operator=(Secret &&other) noexcept;
    ~Secret();

    bool isEmpty() const { return m_bytes.empty(); }
    bool operator==(const Secret &other) const { return m_bytes == other.m_bytes; }
    // The bytes followed by a NUL, for C interfaces; "" when empty.
    const char *c_str() const { return m_bytes.empty() ? "" : m_bytes.data(); }
    qsizetype size() const { return m_bytes.empty() ? 0 : qsizetype(m_bytes.size()) - 1; }

private:
    void wipe();

    std::vector<char> m_bytes; // the bytes and a NUL, or nothing
};

} // namespace hozonix
