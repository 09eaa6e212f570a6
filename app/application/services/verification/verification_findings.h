#pragma once

#include "infrastructure/database/tables/file_hashes_table_provider.h"
#include "utilities/file_digest.h"

#include <SQLiteCpp/Database.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace hozonix::verification {

// The two databases' file names.
QString mainDatabaseName();
QString versionDatabaseName();

// A database that could not be read, in words.
QString unreadable(const QString &label, const SQLite::Exception &error);
// SQLite's own checks of a database file; each line it reports becomes a finding.
void checkDatabase(SQLite::Database &database, const QString &label, QStringList &findings);

QString fileLabel(const StoredFileDigest &file);
// A recorded digest that the bytes read do not match, in words; empty when they match.
QString digestMismatch(const StoredFileDigest &file, const FileDigest &read);
// Every stored file the database names, with its recorded digest where one is recorded.
QList<StoredFileDigest> storedFiles(SQLite::Database &database);

} // namespace hozonix::verification
