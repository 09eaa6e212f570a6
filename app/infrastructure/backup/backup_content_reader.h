#pragma once

#include "archive_chunks.h"
#include "backup_plan.h"
#include "utilities/secret.h"

#include <QJsonObject>
#include <QList>

#include <memory>

namespace hozonix {

// The reading half of writing a backup, meant for a thread of its own beside the one that writes
// the archive: each planned file is read once, its SHA-256 taken for the manifest, deflated when
// it is a database or a sample shows that it shrinks (or its SHA-256 left to the writing side when
// it is stored as it is and that side has time), and handed over in chunks; with a password,
// each entry's keys are derived here for the writing side to encrypt with. The
// manifest follows the last file. A failure is handed over as well; a stopped queue ends it.
class BackupContentReader
{
public:
    BackupContentReader(
        const QList<PlannedEntry> &entries, Secret password, QJsonObject manifestHistory, ArchiveChunkQueue &queue);
    ~BackupContentReader();

    void run();

private:
    class Encoder;
    class CompressibilityProbe;

    bool readFile(const PlannedEntry &planned, QJsonObject &digests);

    const QList<PlannedEntry> &m_entries;
    Secret m_password;
    QJsonObject m_manifestHistory;
    ArchiveChunkQueue &m_queue;
    std::unique_ptr<Encoder> m_encoder;
    std::unique_ptr<CompressibilityProbe> m_probe;
    qint64 m_readerDigestBytes = 0;
    qint64 m_writerDigestBytes = 0;
    size_t m_writerDigestEntries = 0;
};

} // namespace hozonix
