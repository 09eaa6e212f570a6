/*
 * Builds a file's identity from a single stat call, so its fields belong together.
 */
#include "file_identity.h"

#include <QFile>

#include <sys/stat.h>

namespace hozonix {

std::optional<FileIdentity> FileIdentity::of(const QString &path)
{
    struct stat info {};
    // stat follows links, so a link to a regular file yields its target's identity.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                         qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace hozonix
