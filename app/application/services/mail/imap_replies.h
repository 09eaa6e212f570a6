#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace hozonix::imap_replies {

// What a server says of a folder.
struct FolderStatus
{
    qint64 uidValidity = 0;
    qint64 uidNext = 0;
};

// The untagged reply "* STATUS <folder> (UIDNEXT n UIDVALIDITY n)" among the lines of a reply;
// nothing when it is missing or a number is not one (a UIDVALIDITY is never 0).
std::optional<FolderStatus> status(const QByteArray &reply);

// The numbers of the reply's "* SEARCH …" lines, ascending and each once; nothing when one is not
// a number in 1..2^32-1, or when there are more than `limit`.
std::optional<QList<qint64>> search(const QByteArray &reply, qsizetype limit);

// A folder's name as IMAP writes it (RFC 3501's modified UTF-7): "請求書" as "&istsQmb4-".
QByteArray folderName(const QString &name);

} // namespace hozonix::imap_replies
