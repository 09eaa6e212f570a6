#pragma once

#include <QString>

namespace hozonix {

// The SHA-256 (lower-case hex) and size of a file's bytes.
struct FileDigest
{
    QString sha256;
    qint64 size = 0;

    // Reads the whole file; raises when it cannot be opened or read to its end.
    static FileDigest ofFile(const QString &path);

    bool operator==(const FileDigest &) const = default;
};

} // namespace hozonix
