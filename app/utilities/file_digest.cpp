/*
 * Hashes a file in pieces of 1 MiB, so memory use does not grow with the file, and counts the
 * bytes as it goes.
 */
#include "file_digest.h"

#include "error_text.h"
#include "sha256.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace hozonix {

FileDigest FileDigest::ofFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw runtimeError(u"ファイルを読み込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
            % failureReason(file.errorString()) % u"）"_s);
    Sha256 hash;
    constexpr qint64 chunk = 1024 * 1024;
    QByteArray buffer(chunk, Qt::Uninitialized);
    qint64 size = 0;
    for (;;) {
        const qint64 read = file.read(buffer.data(), chunk);
        // A negative count is an error and 0 is the end; treating both as the end would yield a
        // digest of half a file.
        if (read < 0)
            throw runtimeError(u"ファイルを読み込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
                % failureReason(file.errorString()) % u"）"_s);
        if (read == 0)
            break;
        // Only the bytes just read count: the last piece is usually shorter than the buffer, which
        // still holds older data behind it.
        hash.add(QByteArrayView(buffer.constData(), read));
        size += read;
    }
    return {hash.hex(), size};
}

} // namespace hozonix
