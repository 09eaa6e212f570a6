#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace hozonix {

// One entry of a backup as it will be written: a folder, or a file with where its content comes
// from. A database is always deflated; for a document, a sample decides when it is read.
struct PlannedEntry
{
    QString name;
    QString source; // empty for a folder
    qint64 size = 0;
    qint64 modified = 0; // seconds since the epoch
    quint32 mode = 0;
    bool database = false;
};

// The entries of a backup of the data folder ("data/yyyyMM/" folders and their files) and the
// database folder ("db/..."), in name order. `substitutes` maps a file below the database folder
// (by file name) to the file whose content its entry gets instead: the consistent snapshots of
// the databases. SQLite's journals beside them are left out.
QList<PlannedEntry> planBackup(
    const QString &dataFolder, const QString &databaseFolder, const QHash<QString, QString> &substitutes);

} // namespace hozonix
