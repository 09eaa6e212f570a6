#pragma once

#include <QtGlobal>

#include <functional>

namespace hozonix {

// How far a backup or restore has got. Reported from the data thread.
struct TransferProgress
{
    qint64 filesDone = 0;
    qint64 filesTotal = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
};

using ProgressCallback = std::function<void(const TransferProgress &)>;

} // namespace hozonix
