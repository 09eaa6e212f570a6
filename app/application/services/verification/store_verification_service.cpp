/*
 * Checks the live store or a backup archive and gathers what is wrong as lines of a report, going
 * on after most problems so that one run shows as many as possible. Both checks run SQLite's own
 * tests on the two databases, compare the files with their recorded digests and audit the history.
 * The store check reads files in place and also looks for files that no row names. The backup
 * check first reads the whole archive, collecting digests, databases and the manifest, and then
 * compares these with each other.
 */
#include "store_verification_service.h"

#include "application/services/history/history_audit.h"
#include "application/services/history/history_head.h"
#include "infrastructure/backup/backup_archive_reader.h"
#include "infrastructure/backup/backup_manifest.h"
#include "infrastructure/backup/zip_support.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "infrastructure/database/version_database_provider.h"
#include "utilities/crash_point.h"
#include "utilities/data_folders.h"
#include "utilities/error_text.h"
#include "utilities/file_digest.h"
#include "utilities/sha256.h"
#include "utilities/utility_file_access.h"
#include "utilities/work_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QString mainDatabaseName()
{
    return HozonixDatabaseProvider().databaseName();
}

QString versionDatabaseName()
{
    return HozonixVersionDatabaseProvider().databaseName();
}

QString unreadable(const QString &label, const SQLite::Exception &error)
{
    return label % u"：データベースを読み込めません（"_s % QString::fromUtf8(error.what()) % u"）"_s;
}

// SQLite's own checks of a database file; each line it reports becomes a finding.
void checkDatabase(SQLite::Database &database, const QString &label, QStringList &findings)
{
    // An SQLite error in either test ends the checking of this database and becomes a finding
    // itself; those found before it are kept.
    try {
        SQLite::Statement integrity(database, "PRAGMA integrity_check");
        while (integrity.executeStep()) {
            const QString line = QString::fromStdString(integrity.getColumn(0).getString());
            // A sound database gives the single row "ok"; otherwise each row describes a problem.
            if (line != u"ok"_s)
                findings.append(label % u"：整合性の検査で異常があります（"_s % line % u"）"_s);
        }
        // The columns used are the table, its row id and the table referred to. The row id is null
        // for a table WITHOUT ROWID and then shows as 0.
        SQLite::Statement foreignKeys(database, "PRAGMA foreign_key_check");
        while (foreignKeys.executeStep())
            findings.append(label
                % u"：表 %1 の行 %2 が参照する表 %3 の行がありません"_s.arg(
                    QString::fromStdString(foreignKeys.getColumn(0).getString()),
                    QString::number(foreignKeys.getColumn(1).getInt64()),
                    QString::fromStdString(foreignKeys.getColumn(2).getString())));
    } catch (const SQLite::Exception &error) {
        findings.append(unreadable(label, error));
    }
}

QString fileLabel(const StoredFileDigest &file)
{
    return u"文書ID "_s % QString::number(file.electricFileId) % u" のファイル "_s % file.saveFilename;
}

// A recorded digest that the bytes read do not match, in words; empty when they match.
QString digestMismatch(const StoredFileDigest &file, const FileDigest &read)
{
    // A file without a recorded digest counts as matching, since there is nothing to hold it
    // against.
    if (!file.digest || *file.digest == read)
        return {};
    // Sizes are compared first because a difference there can be told in bytes, which says more
    // than two unequal hashes.
    if (file.digest->size != read.size)
        return fileLabel(file)
            % u"：大きさが記録と違います（記録 %1 バイト、実際 %2 バイト）"_s.arg(file.digest->size).arg(read.size);
    return fileLabel(file) % u"：内容が記録と違います（SHA-256 が一致しません）"_s;
}

QList<StoredFileDigest> storedFiles(SQLite::Database &database)
{
    QList<StoredFileDigest> files;
    FileHashesTableProvider().visitStoredFiles(database, [&](const StoredFileDigest &file) { files.append(file); });
    return files;
}

// "current\data\202401\x.pdf" -> "data/202401/x.pdf", the name of its entry in a backup.
QString backupEntryName(const QString &saveFilename)
{
    QString name = saveFilename;
    name.replace(u'\\', u'/');
    // 8 is the length of "current/". A name outside that folder only has its backslashes changed.
    return name.startsWith(u"current/"_s) ? name.mid(8) : name;
}

// One check of the live store. The report grows as the steps run and is returned even when a step
// ends the check early, so an object serves for a single run.
class StoreCheck
{
public:
    explicit StoreCheck(const ProgressCallback &progress)
        : m_progress(progress)
    {
    }

    VerificationReport run()
    {
        // With a restore left unfinished the live data may be half replaced, so nothing else is
        // opened or compared.
        if (DataFolders::liveDataAwaitRecovery()) {
            m_report.findings.append(
                u"前回のリストアが途中で終わっています。ソフトを起動するとデータが復旧されます。"_s);
            return m_report;
        }
        HozonixVersionDatabaseProvider versionDatabase;
        // A missing version database is noted and the check goes on. Without the main database it
        // ends, as the stored files and the history are both looked up there.
        if (checkFile(versionDatabase))
            checkDatabase(versionDatabase.database()->database(), versionDatabaseName(), m_report.findings);
        HozonixDatabaseProvider mainDatabase;
        if (!checkFile(mainDatabase))
            return m_report;
        SQLite::Database &database = mainDatabase.database()->database();
        checkDatabase(database, mainDatabaseName(), m_report.findings);
        checkStoredFiles(database);
        checkHistory(database);
        return m_report;
    }

private:
    bool checkFile(DatabaseProvider &provider)
    {
        if (QFileInfo::exists(provider.filePath()))
            return true;
        m_report.findings.append(u"データベースがありません："_s % QDir::toNativeSeparators(provider.filePath()));
        return false;
    }

    void checkStoredFiles(SQLite::Database &database)
    {
        const QList<StoredFileDigest> files = storedFiles(database);
        m_report.storedFiles = files.size();
        TransferProgress done { 0, files.size(), 0, 0 };
        QSet<QString> referenced;
        for (const StoredFileDigest &file : files) {
            // The same resolved path is used for reading the file and for the search for
            // unreferenced ones, which compares paths as exact strings.
            const QString path = UtilityFileAccess::resolve(file.saveFilename);
            referenced.insert(path);
            if (const QString finding = checkStoredFile(file, path); !finding.isEmpty())
                m_report.findings.append(finding);
            // Counted whether or not the file had a problem, so the progress reaches the total.
            ++done.filesDone;
            if (m_progress)
                m_progress(done);
        }
        checkUnreferencedFiles(database, referenced);
    }

    // Gives one finding at most, empty when the file matches. Errors while reading are turned into
    // a finding too, so one unreadable file does not keep the rest from being checked.
    static QString checkStoredFile(const StoredFileDigest &file, const QString &path)
    {
        if (!QFileInfo::exists(path))
            return fileLabel(file) % u"：ファイルがありません"_s;
        try {
            return digestMismatch(file, FileDigest::ofFile(path));
        } catch (const std::exception &error) {
            return fileLabel(file) % u"："_s % errorText(error);
        }
    }

    // Files under the data folder that no stored file row names. A registration in progress
    // copies its file before it writes its rows, so what is found is looked up once more.
    void checkUnreferencedFiles(SQLite::Database &database, const QSet<QString> &referenced)
    {
        QStringList candidates;
        // Hidden and system files are included, as the iterator would otherwise pass over them.
        QDirIterator files(DataFolders::current() % u"/data"_s, QDir::Files | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = QDir::cleanPath(files.next());
            if (!referenced.contains(path))
                candidates.append(path);
        }
        // Spares the second query in the usual case of no strays.
        if (candidates.isEmpty())
            return;
        // The rows are read anew: a file copied during the first pass whose row has been written
        // since is now in this set and is not reported. A candidate that has vanished meanwhile is
        // passed over by the test for existence.
        QSet<QString> referencedNow;
        for (const StoredFileDigest &file : storedFiles(database))
            referencedNow.insert(UtilityFileAccess::resolve(file.saveFilename));
        for (const QString &path : std::as_const(candidates)) {
            if (!referencedNow.contains(path) && QFileInfo::exists(path))
                m_report.findings.append(u"どの文書からも参照されていないファイルがあります（削除はしていません）："_s
                    % QDir::toNativeSeparators(path));
        }
    }

    void checkHistory(SQLite::Database &database)
    {
        m_report.findings.append(HistoryAudit::run(database, HistoryAudit::Depth::full).findings);
    }

    ProgressCallback m_progress;
    VerificationReport m_report;
};

// One check of a backup. readEntries must come first, since it fills the sets of names and
// digests, the manifest and the work folder that the later steps compare. The password is held by
// reference, so the caller's must live until run returns.
class BackupCheck
{
public:
    BackupCheck(QString backupPath, const Secret &password, const ProgressCallback &progress)
        : m_backupPath(std::move(backupPath))
        , m_password(password)
        , m_progress(progress)
    {
    }

    VerificationReport run()
    {
        // A protected backup without its password is one error, not one finding per entry.
        m_protected = BackupArchiveReader::isProtected(m_backupPath);
        // These two raise instead of adding a finding, so the caller can ask for the password and
        // try again.
        if (m_protected) {
            if (m_password.isEmpty())
                throw zip_support::PasswordRequired();
            if (!BackupArchiveReader::passwordOpens(m_backupPath, m_password))
                throw zip_support::WrongPassword();
        }
        const WorkFolder work(u"検証の作業フォルダを作成できません："_s);
        readEntries(work.path());
        crashPoint("backup-check-unpacked");
        if (!m_entries.contains(u"db/"_s % versionDatabaseName()))
            m_report.findings.append(u"バックアップに "_s % versionDatabaseName() % u" がありません"_s);
        else
            checkDatabaseFile(work.filePath(versionDatabaseName()), versionDatabaseName(), nullptr);
        // The steps that need the open main database are passed along as a function, and so are
        // left out when it cannot be opened. The manifest is compared afterwards in either case.
        if (!m_entries.contains(u"db/"_s % mainDatabaseName()))
            m_report.findings.append(u"バックアップに "_s % mainDatabaseName() % u" がありません"_s);
        else
            checkDatabaseFile(work.filePath(mainDatabaseName()), mainDatabaseName(), [this](SQLite::Database &database) {
                checkReferencedFiles(database);
                checkHistory(database);
            });
        checkManifestFiles();
        return m_report;
    }

private:
    // Every entry read to its end, which checks its CRC: the databases unpacked into the work
    // folder, the stored files only hashed.
    void readEntries(const QString &workFolder)
    {
        const zip_support::Archive archive
            = zip_support::open(m_backupPath, ZIP_RDONLY | ZIP_CHECKCONS, u"バックアップファイルを開けません："_s);
        zip_support::setPassword(archive.get(), m_password);
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        TransferProgress done { 0, count, 0, 0 };
        for (zip_int64_t index = 0; index < count; ++index) {
            const QString name = QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS));
            // Noted before the content is read, so an entry that fails to read is still known to
            // be present.
            m_entries.insert(name);
            // A name ending in a slash is a folder, which has no content to read.
            if (!name.endsWith(u'/')) {
                zip_stat_t stat;
                zip_stat_init(&stat);
                // ZIP encrypts entry by entry, so a protected archive can hold plain entries; each
                // one is looked at on its own.
                if (m_protected && zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) == 0
                    && !zip_support::isEncrypted(stat))
                    m_report.findings.append(u"パスワードで保護されたバックアップに、暗号化されていない項目があります："_s % name);
                // A failing entry becomes a finding and the next is read. It gets no digest, so
                // the later comparisons treat it as absent from the backup as well.
                try {
                    readEntry(archive.get(), zip_uint64_t(index), name, workFolder);
                } catch (const std::exception &error) {
                    m_report.findings.append(errorText(error));
                }
            }
            ++done.filesDone;
            if (m_progress)
                m_progress(done);
        }
    }

    // Every entry is hashed; a database is also unpacked into the work folder, the manifest kept.
    void readEntry(zip_t *archive, zip_uint64_t index, const QString &name, const QString &workFolder)
    {
        QFile database;
        // Only files directly under "db/" are unpacked: "db/a.db" is written as "a.db", while
        // "db/x/a.db" is just hashed.
        if (name.startsWith(u"db/"_s) && !name.mid(3).contains(u'/')) {
            database.setFileName(QDir(workFolder).filePath(name.mid(3)));
            if (!database.open(QIODevice::WriteOnly))
                throw runtimeError(u"検証の作業ファイルを書き込めません："_s % failureReason(database.errorString()));
        }
        const bool manifest = name == backup_manifest::entryName;
        Sha256 hash;
        qint64 size = 0;
        // The content arrives in pieces that are hashed, counted and written as they come, so a
        // large stored file is not held in memory whole.
        zip_support::readEntry(archive, index, name, [&](const char *data, qint64 length) {
            hash.add(QByteArrayView(data, length));
            size += length;
            if (database.isOpen() && database.write(data, length) != length)
                throw runtimeError(u"検証の作業ファイルを書き込めません："_s % failureReason(database.errorString()));
            // The size already includes this piece. Once it passes the limit nothing more is kept,
            // and the manifest is then handled as not read.
            if (manifest && size <= manifestLimit)
                m_manifest.append(data, length);
        });
        // The manifest stays out of the digests, or the comparison with its own list would look
        // for it there.
        if (manifest)
            m_manifestRead = size <= manifestLimit;
        else
            m_digests.insert(name, {hash.hex(), size});
    }

    // The manifest's list against the entries: each one listed, present and with the listed digest.
    void checkManifestFiles()
    {
        // Also the case when the manifest was too large or failed to read. No entry can then be
        // compared with it.
        if (!m_manifestRead) {
            m_report.findings.append(u"バックアップに内容の一覧（"_s % backup_manifest::entryName
                                     % u"）がありません。以前のバージョンで作成されたか、後から変更されています。"_s);
            return;
        }
        // Maps entry names to SHA-256 values in hexadecimal. Content that is not valid JSON gives
        // an empty object, so each entry with a digest is then reported as not listed.
        const QJsonObject listed = manifest().value(u"files"_s).toObject();
        for (auto entry = m_digests.cbegin(); entry != m_digests.cend(); ++entry) {
            if (!listed.contains(entry.key()))
                m_report.findings.append(u"内容の一覧にない項目がバックアップにあります："_s % entry.key());
            else if (listed.value(entry.key()).toString() != entry->sha256)
                m_report.findings.append(u"項目の内容が内容の一覧と違います（SHA-256 が一致しません）："_s % entry.key());
        }
        // The other direction: the loop above goes through what the backup holds and cannot notice
        // a listed entry that is gone.
        for (auto entry = listed.constBegin(); entry != listed.constEnd(); ++entry) {
            if (!m_digests.contains(entry.key()))
                m_report.findings.append(u"内容の一覧にある項目がバックアップにありません："_s % entry.key());
        }
    }

    // The history inside the backup, checked as the store's is, and where it ends against where
    // the manifest says it ended.
    void checkHistory(SQLite::Database &database)
    {
        // The prefix tells the user that the finding concerns the history in the backup and not
        // that of the live store.
        for (const QString &finding : HistoryAudit::run(database, HistoryAudit::Depth::full).findings)
            m_report.findings.append(u"バックアップ内："_s % finding);
        // Comparing the ends shows a history that was cut short or extended after the manifest was
        // written, even if its records still fit together. Without a manifest there is no recorded
        // end to compare.
        if (m_manifestRead
            && HistoryHead::of(database) != HistoryHead::fromJson(manifest().value(u"history"_s).toObject()))
            m_report.findings.append(u"バックアップ内の訂正・削除履歴の最後の記録が、内容の一覧に記録されたものと違います。"_s);
    }

    // Parsed anew on each call, so callers keep the result instead of asking in a loop.
    QJsonObject manifest() const { return QJsonDocument::fromJson(m_manifest).object(); }

    // Opens an unpacked database for reading only, tests it and then runs `more` on it, even if
    // the tests had findings. Passing nullptr leaves that step out at compile time. Since
    // checkDatabase handles its own SQLite errors, the catch here is for opening the file and for
    // `more`; other exceptions pass through.
    template <typename More> void checkDatabaseFile(const QString &path, const QString &label, More more)
    {
        try {
            SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
            checkDatabase(database, label, m_report.findings);
            if constexpr (!std::is_null_pointer_v<More>)
                more(database);
        } catch (const SQLite::Exception &error) {
            m_report.findings.append(unreadable(label, error));
        }
    }

    void checkReferencedFiles(SQLite::Database &database)
    {
        const QList<StoredFileDigest> files = storedFiles(database);
        m_report.storedFiles = files.size();
        for (const StoredFileDigest &file : files) {
            // The rows hold paths of the live store, so each is first turned into its entry name.
            // The digest was taken while the archive was read, so the content is not read again.
            const auto found = m_digests.constFind(backupEntryName(file.saveFilename));
            if (found == m_digests.cend())
                m_report.findings.append(fileLabel(file) % u"：バックアップにありません"_s);
            else if (const QString finding = digestMismatch(file, *found); !finding.isEmpty())
                m_report.findings.append(finding);
        }
    }

    QString m_backupPath;
    const Secret &m_password;
    ProgressCallback m_progress;
    VerificationReport m_report;
    bool m_protected = false;
    // Holds the names of all entries, with folders, the manifest and those that failed to read;
    // the digests below cover just the files read to their end, without the manifest.
    QSet<QString> m_entries;
    QHash<QString, FileDigest> m_digests;
    // A manifest lists every file in a line of about a hundred bytes.
    static constexpr qint64 manifestLimit = 512 * 1024 * 1024;
    QByteArray m_manifest;
    // Stays false until the manifest has been read to its end within the limit.
    bool m_manifestRead = false;
};

} // namespace

VerificationReport StoreVerificationService::verifyStore(const ProgressCallback &progress)
{
    // A new object for each call, so findings of an earlier check are not carried over.
    return StoreCheck(progress).run();
}

VerificationReport StoreVerificationService::verifyBackup(const QString &backupPath, const Secret &password,
                                                          const ProgressCallback &progress)
{
    // A missing or wrong password leaves here as an exception; damage inside an entry is reported
    // in the findings.
    return BackupCheck(backupPath, password, progress).run();
}

} // namespace hozonix
