#pragma once

#include <QString>

#include <optional>

namespace hozonix {

// What a file is, as far as the file system tells without reading it: the same path may hold
// another file later (a scanner reuses its names), and a file rewritten in place changes its time.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    // Nothing when the path holds no regular file.
    static std::optional<FileIdentity> of(const QString &path);

    bool operator==(const FileIdentity &) const = default;
};

} // namespace hozonix
