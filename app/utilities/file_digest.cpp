#include "file_digest.h"

#include "error_text.h"

#include <QCryptographicHash>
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
    QCryptographicHash hash(QCryptographicHash::Sha256);
    constexpr qint64 chunk = 1024 * 1024;
    QByteArray buffer(chunk, Qt::Uninitialized);
    qint64 size = 0;
    for (;;) {
        const qint64 read = file.read(buffer.data(), chunk);
        if (read < 0)
            throw runtimeError(u"ファイルを読み込めません："_s % QDir::toNativeSeparators(path) % u"（"_s
                % failureReason(file.errorString()) % u"）"_s);
        if (read == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), read));
        size += read;
    }
    return { QString::fromLatin1(hash.result().toHex()), size };
}

} // namespace hozonix
