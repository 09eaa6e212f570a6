/*
 * Wraps an OpenSSL digest context: the constructor starts the calculation, add() feeds it, and
 * bytes() or hex() finishes it. Finishing works once, so call one of the two a single time and add
 * nothing afterwards. A failed OpenSSL call throws.
 */
#include "sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace hozonix {

struct Sha256::Context
{
    EVP_MD_CTX *digest = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256::Sha256()
    : m_context(std::make_unique<Context>())
{
    if (!m_context->digest || EVP_DigestInit_ex(m_context->digest, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

// Defaulted here, where Context is complete, because unique_ptr needs the full type to delete it.
Sha256::~Sha256() = default;

void Sha256::add(QByteArrayView data)
{
    if (EVP_DigestUpdate(m_context->digest, data.data(), size_t(data.size())) != 1)
        throw std::runtime_error("SHA-256 failed");
}

QString Sha256::hex()
{
    return QString::fromLatin1(bytes().toHex());
}

QByteArray Sha256::bytes()
{
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context->digest, value, &length) != 1)
        throw std::runtime_error("SHA-256 failed");
    return QByteArray(reinterpret_cast<const char *>(value), int(length));
}

} // namespace hozonix
