/*
 * Holds a password's bytes with a closing NUL, or nothing when empty, and overwrites them before
 * the buffer is given up.
 */
#include "secret.h"

#include <QByteArray>

#include <cstring>

namespace hozonix {

Secret::Secret(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    *this = Secret(utf8.constData(), utf8.size());
    // This temporary copy holds the password too; unlike memset, explicit_bzero is not optimised
    // away.
    explicit_bzero(utf8.data(), size_t(utf8.size()));
}

Secret::Secret(const char *bytes, qsizetype size)
{
    if (size <= 0)
        return;
    // Reserved in full, so that adding the NUL cannot reallocate and leave an unwiped buffer
    // behind.
    m_bytes.reserve(size_t(size) + 1);
    m_bytes.assign(bytes, bytes + size);
    m_bytes.push_back('\0');
}

Secret::Secret(Secret &&other) noexcept
    : m_bytes(std::move(other.m_bytes))
{
    other.m_bytes.clear();
}

Secret &Secret::operator=(const Secret &other)
{
    if (this != &other) {
        // Assignment may free the old buffer or overwrite just part of it.
        wipe();
        m_bytes = other.m_bytes;
    }
    return *this;
}

Secret &Secret::operator=(Secret &&other) noexcept
{
    if (this != &other) {
        wipe();
        m_bytes = std::move(other.m_bytes);
        other.m_bytes.clear();
    }
    return *this;
}

Secret::~Secret()
{
    wipe();
}

void Secret::wipe()
{
    if (!m_bytes.empty())
        explicit_bzero(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
}

} // namespace hozonix
