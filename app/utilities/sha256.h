#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace hozonix {

// SHA-256 of data handed over in pieces. Through OpenSSL, which uses the processor's SHA
// instructions: a stored file's digest costs well under the time of copying it.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(QByteArrayView data);
    // The digest of everything added, as lower-case hex. Ends the calculation.
    QString hex();
    // The same as its 32 bytes.
    QByteArray bytes();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace hozonix
