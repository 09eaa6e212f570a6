#pragma once

#include <QtGlobal>

#include <functional>

namespace hozonix {

// How far a backup, restore or export has got. Reported from the thread doing it.
struct TransferProgress
{
    // What `filesDone` and `filesTotal` count.
    enum class Counted { files, records, pages };

    qint64 filesDone = 0;
    qint64 filesTotal = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    Counted counted = Counted::files;
};

using ProgressCallback = std::function<void(const TransferProgress &)>;

} // namespace hozonix
