#pragma once

#include "utilities/file_digest.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace hozonix {

// What reading a backup's entries found, before anything is judged: the digest of every file
// entry as its bytes were read (the manifest aside), which of them were stored unencrypted, and
// the manifest's and the note's own bytes.
struct BackupContents
{
    QHash<QString, FileDigest> files;    // entry name -> digest of its content
    QStringList folders;                 // directory entries
    QStringList unencrypted;             // file entries stored in the clear
    bool anyEncrypted = false;
    std::optional<QByteArray> manifest;  // absent when the backup has none (or one past the limit)
    QByteArray note;                     // the archive's comment, unencrypted: where the history stood

    // A manifest lists every file in a line of about a hundred bytes.
    static constexpr qint64 manifestLimit = 512 * 1024 * 1024;
    // The note is a line of JSON.
    static constexpr int noteLimit = 4096;
};

} // namespace hozonix
