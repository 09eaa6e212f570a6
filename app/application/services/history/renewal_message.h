#pragma once

#include "utilities/sha256.h"

#include <QByteArray>
#include <QList>

namespace hozonix {

// What a renewal stamps: the SHA-256, as hexadecimal text, of the DER of every token up to the
// newest, oldest first, followed by the previous renewal's (nothing before the first). Each
// renewal so carries every token and the renewal before it.
inline QByteArray renewalMessage(const QList<QByteArray> &tokens, const QByteArray &previousRenewal)
{
    Sha256 hash;
    for (const QByteArray &token : tokens)
        hash.add(token);
    hash.add(previousRenewal);
    return hash.bytes().toHex();
}

} // namespace hozonix
