#pragma once

#include <zip.h>

#include <QString>

#include <memory>

namespace hozonix::zip_support {

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

// An archive that is discarded (closed without writing) unless it was closed explicitly.
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// Opens an archive; on failure raises with `what` and libzip's reason.
Archive open(const QString &path, int flags, const QString &what);
QString errorText(zip_t *archive);
QString errorText(zip_file_t *entry);
QString errorText(int code);

// Reads an entry to its end, which lets libzip verify its CRC, handing each chunk to `sink`.
template<typename Sink>
void readEntry(zip_t *archive, zip_uint64_t index, const QString &name, Sink sink);

} // namespace hozonix::zip_support

#include "zip_support_impl.h"
