#pragma once

#include "infrastructure/backup/zip_support.h"
#include "utilities/transfer_progress.h"

#include <QList>
#include <QString>

namespace hozonix {

// A ZIP file that hands documents over: entries are named and taken from files, and written when
// the archive is closed. libzip writes beside the target and renames, so the file is there whole
// or not at all. Documents, compressed already, are stored as they are; other entries deflated.
class HandoverArchive
{
public:
    explicit HandoverArchive(QString path);

    void addFile(const QString &name, const QString &source);
    void close(const ProgressCallback &progress);

private:
    QString m_path;
    zip_support::Archive m_archive;
    QList<qint64> m_cumulativeBytes;
};

} // namespace hozonix
