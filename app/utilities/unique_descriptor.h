#pragma once

#include <unistd.h>

namespace hozonix {

// An open file descriptor that is closed when it goes out of scope (nothing for a negative one).
class UniqueDescriptor
{
public:
    explicit UniqueDescriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~UniqueDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    UniqueDescriptor(const UniqueDescriptor &) = delete;
    UniqueDescriptor &operator=(const UniqueDescriptor &) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace hozonix
