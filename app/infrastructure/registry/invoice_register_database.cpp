/*
 * Keeps the register in an SQLite file that is read in place but replaced as a whole. Lookups
 * share one read-only connection in HeldCopy, which reopens when another file stands at path(). An
 * Update has a fixed order: the constructor fills a new file and begins a transaction, apply()
 * takes the rows, and commit() records the state, closes, flushes and renames the file over the
 * held one. Until that rename readers see the old copy, and an Update destroyed before it deletes
 * its file.
 */
#include "invoice_register_database.h"

#include "utilities/crash_point.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Runs on copied files as well as empty ones, hence IF NOT EXISTS. Days are yyyymmdd integers, 0
// for none. A deleted registration stays as a row with deleted = 1, so that its update date still
// turns away an older state that arrives later.
const char *const schema = R"(
CREATE TABLE IF NOT EXISTS registrations (
    number INTEGER PRIMARY KEY,
    kind INTEGER NOT NULL,
    name TEXT NOT NULL,
    kana TEXT NOT NULL,
    trade_name TEXT NOT NULL,
    registered INTEGER NOT NULL,
    cancelled INTEGER NOT NULL,
    expired INTEGER NOT NULL,
    updated INTEGER NOT NULL,
    deleted INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS register_state (key TEXT PRIMARY KEY, value INTEGER NOT NULL);
)";

// Later states win; a row as old as the held one is taken, so that a correction published the
// same day replaces what it corrects.
const char *const upsert = R"(
INSERT INTO registrations VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)
ON CONFLICT (number) DO UPDATE SET kind = excluded.kind, name = excluded.name, kana = excluded.kana,
    trade_name = excluded.trade_name, registered = excluded.registered, cancelled = excluded.cancelled,
    expired = excluded.expired, updated = excluded.updated, deleted = excluded.deleted
WHERE excluded.updated >= registrations.updated
)";

// A new file of its own beside the held copy, owner-only from its first moment; no other file is
// ever opened in its place.
QString createNewCopy()
{
    // mkostemp() writes the final name over the X's in this buffer. The name starts like the held
    // copy's so that removeLeftovers() finds it, and lies in the same folder so that commit() can
    // rename it within one file system.
    QByteArray name = QFile::encodeName(InvoiceRegisterDatabase::path() % u".new-XXXXXX"_s);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw runtimeError(u"公表データを書き込めません：%1（%2）"_s.arg(QFile::decodeName(name), systemErrorText(errno)));
    ::close(fd);
    return QFile::decodeName(name);
}

// What an import cut off left; called while the import lock is held, so no other import is writing.
void removeLeftovers()
{
    const QFileInfo held(InvoiceRegisterDatabase::path());
    const QDir folder = held.absoluteDir();
    for (const QString &leftover : folder.entryList({held.fileName() % u".new*"_s}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(leftover));
}

// Copies the held copy into the new file (which exists, and stays the one written).
void copyInto(const QString &source, const QString &target)
{
    QFile from(source);
    QFile to(target);
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        throw runtimeError(u"公表データを書き込めません：%1"_s.arg(target));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 got; (got = from.read(buffer.data(), buffer.size())) > 0;) {
        if (to.write(buffer.constData(), got) != got)
            throw runtimeError(u"公表データを書き込めません：%1（%2）"_s.arg(target, to.errorString()));
    }
}

QDate dateOf(qint64 day)
{
    // 20250331 gives 2025, then 202503 % 100 = 3, then 31; 0 gives an invalid date.
    return day > 0 ? QDate(int(day / 10000), int(day / 100 % 100), int(day % 100)) : QDate();
}

// A summary comes back even from an empty table; the optional matches HeldCopy::read(), where
// nothing means no copy.
std::optional<RegisterSummary> summaryIn(SQLite::Database &database)
{
    SQLite::Statement query(database, "SELECT key, value FROM register_state");
    RegisterSummary summary;
    while (query.executeStep()) {
        const std::string key = query.getColumn(0).getString();
        if (key == "as_of")
            summary.asOf = dateOf(query.getColumn(1).getInt64());
        else if (key == "entries")
            summary.entries = query.getColumn(1).getInt64();
    }
    return summary;
}

std::optional<RegisteredIssuer> issuerIn(SQLite::Database &database, qint64 number)
{
    SQLite::Statement query(database,
        "SELECT kind, name, kana, trade_name, registered, cancelled, expired, updated FROM registrations "
        "WHERE number = ? AND deleted = 0");
    query.bind(1, int64_t(number));
    if (!query.executeStep())
        return std::nullopt;
    RegisteredIssuer issuer;
    issuer.number = number;
    // The CSV reader passes on rows that are not deleted only with kind 1 or 2, so anything but 1
    // is a corporation here.
    issuer.kind = query.getColumn(0).getInt() == 1 ? RegisteredIssuer::Kind::soleProprietor
                                                   : RegisteredIssuer::Kind::corporation;
    issuer.name = QString::fromStdString(query.getColumn(1).getString());
    issuer.kana = QString::fromStdString(query.getColumn(2).getString());
    issuer.tradeName = QString::fromStdString(query.getColumn(3).getString());
    issuer.registered = dateOf(query.getColumn(4).getInt64());
    issuer.cancelled = dateOf(query.getColumn(5).getInt64());
    issuer.expired = dateOf(query.getColumn(6).getInt64());
    issuer.updated = dateOf(query.getColumn(7).getInt64());
    return issuer;
}

// The one reading connection of this process, reopened when another copy was put in place.
class HeldCopy
{
public:
    template<typename Read>
    auto read(Read read) -> decltype(read(std::declval<SQLite::Database &>()))
    {
        // Held while the callback runs, so readings take turns. The mutex is not recursive: a
        // callback that called read() again, through find() for instance, would deadlock.
        std::lock_guard lock(m_mutex);
        struct stat status {};
        const QByteArray file = QFile::encodeName(InvoiceRegisterDatabase::path());
        if (::stat(file.constData(), &status) != 0) {
            m_database.reset();
            return {};
        }
        // commit() renames a new file into place, which changes the inode. An open connection
        // would go on reading the replaced file, which lives as long as it is open.
        if (!m_database || status.st_ino != m_inode || status.st_mtim.tv_sec != m_modified.tv_sec
            || status.st_mtim.tv_nsec != m_modified.tv_nsec) {
            m_database.reset();
            m_database = std::make_unique<SQLite::Database>(file.toStdString(), SQLite::OPEN_READONLY);
            // Noted only after the opening succeeded. A copy swapped in between stat() and the
            // opening differs from these values and is picked up by the next call.
            m_inode = status.st_ino;
            m_modified = status.st_mtim;
        }
        return read(*m_database);
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<SQLite::Database> m_database;
    ino_t m_inode = 0;
    timespec m_modified {};
};

HeldCopy &heldCopy()
{
    static HeldCopy copy;
    return copy;
}

void require(int result, sqlite3 *database)
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw SQLite::Exception(database, result);
}

// Flushes a file that exists; never creates one.
void syncFile(const QString &path)
{
    // fsync() flushes the file's data whichever descriptor wrote it, so a read-only one is enough
    // for what SQLite wrote.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // Saved before close(), which may overwrite errno.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw runtimeError(u"公表データを書き込めません：%1（%2）"_s.arg(path, systemErrorText(error)));
}

} // namespace

QString InvoiceRegisterDatabase::path()
{
    return QDir(UtilityFileAccess::localPath()).filePath(u"invoice_register.sqlite3"_s);
}

std::optional<RegisteredIssuer> InvoiceRegisterDatabase::find(qint64 number)
{
    return heldCopy().read([number](SQLite::Database &database) { return issuerIn(database, number); });
}

std::optional<RegisterSummary> InvoiceRegisterDatabase::summary()
{
    return heldCopy().read([](SQLite::Database &database) { return summaryIn(database); });
}

// One look at the held copy: the search calls this for every record with a number.
RegistrationCheck InvoiceRegisterDatabase::check(const QString &text, const std::optional<QDate> &tradingDate)
{
    const std::optional<RegistrationCheck> held
        = heldCopy().read([&](SQLite::Database &database) -> std::optional<RegistrationCheck> {
              // Uses the connection already held; find() here would lock the mutex a second time.
              return RegistrationCheck::of(
                  text, tradingDate, [&database](qint64 number) { return issuerIn(database, number); });
          });
    return held ? *held : RegistrationCheck::of(text, tradingDate, {});
}

InvoiceRegisterDatabase::Update::Update(const RegisterImportLock &)
{
    UtilityFileAccess::createDirectory(QFileInfo(path()).absolutePath());
    // Has to come before createNewCopy(), whose file matches the same name pattern.
    removeLeftovers();
    m_path = createNewCopy();
    if (!QFile::exists(path())) {
        open();
        return;
    }
    copyInto(path(), m_path);
    try {
        open();
    } catch (const SQLite::Exception &error) {
        // A held copy that is not a database any more is dropped: it can be downloaded again.
        qCWarning(lcDb).noquote() << u"InvoiceRegisterDatabase: the held copy is unreadable, started afresh: "_s
                % QString::fromUtf8(error.what());
        // The connection is closed before the file is emptied beneath it. SQLite takes a file of
        // zero bytes for a new database, and emptying it keeps the file createNewCopy() made.
        m_database.reset();
        QFile::resize(m_path, 0);
        m_startedAfresh = true;
        open();
    }
}

void InvoiceRegisterDatabase::Update::open()
{
    m_database = std::make_unique<SQLite::Database>(
        QFile::encodeName(m_path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Like every file of the store, its owner's only.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The new file is put in place only once complete and flushed: it needs no journal.
    m_database->exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144;");
    m_database->exec(schema);
    // The result is not needed: reading the state table makes an unreadable one raise here, where
    // the constructor can still start afresh.
    summaryIn(*m_database);
    // One transaction spans all rows until commit(), instead of one for each row.
    m_database->exec("BEGIN");
    sqlite3 *handle = m_database->getHandle();
    require(sqlite3_prepare_v2(handle, upsert, -1, &m_upsert, nullptr), handle);
}

InvoiceRegisterDatabase::Update::~Update()
{
    // SQLite does not close a connection that still has statements, so this goes first. After
    // commit() the pointer is null, which finalizing ignores.
    sqlite3_finalize(m_upsert);
    m_database.reset();
    if (!m_swapped)
        QFile::remove(m_path);
}

void InvoiceRegisterDatabase::Update::apply(const InvoiceRegisterCsv::Row &row)
{
    sqlite3 *handle = m_database->getHandle();
    const auto text = [&](int index, std::string_view value) {
        // SQLite takes its own copy, since bindings outlast the row's views.
        sqlite3_bind_text(m_upsert, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    };
    // The INSERT names no columns, so these numbers follow the column order in the schema and must
    // change with it.
    sqlite3_bind_int64(m_upsert, 1, row.number);
    sqlite3_bind_int(m_upsert, 2, row.kind);
    text(3, row.name);
    text(4, row.kana);
    text(5, row.tradeName);
    sqlite3_bind_int(m_upsert, 6, row.registered);
    sqlite3_bind_int(m_upsert, 7, row.cancelled);
    sqlite3_bind_int(m_upsert, 8, row.expired);
    sqlite3_bind_int(m_upsert, 9, row.updated);
    sqlite3_bind_int(m_upsert, 10, row.deleted ? 1 : 0);
    const int result = sqlite3_step(m_upsert);
    // Reset before the result is checked, so the statement is ready again even after an error. An
    // older row turned away by the WHERE also ends in SQLITE_DONE and raises nothing.
    sqlite3_reset(m_upsert);
    require(result, handle);
}

RegisterSummary InvoiceRegisterDatabase::Update::commit(int newestUpdate)
{
    RegisterSummary summary = summaryIn(*m_database).value_or(RegisterSummary {});
    const QDate newest = dateOf(newestUpdate);
    // The date only moves forward: importing an older file leaves it, and so does a newestUpdate
    // of 0.
    if (newest.isValid() && (!summary.asOf.isValid() || summary.asOf < newest))
        summary.asOf = newest;
    summary.entries = m_database->execAndGet("SELECT count(*) FROM registrations WHERE deleted = 0").getInt64();
    {
        // The block ends this statement before the COMMIT and the closing below.
        SQLite::Statement state(*m_database, "INSERT OR REPLACE INTO register_state VALUES (?, ?)");
        const auto record = [&state](const char *key, qint64 value) {
            state.bind(1, key);
            state.bind(2, int64_t(value));
            state.exec();
            state.reset();
        };
        const QDate asOf = summary.asOf;
        record("as_of", asOf.isValid() ? asOf.year() * 10000 + asOf.month() * 100 + asOf.day() : 0);
        record("entries", summary.entries);
    }
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    m_database->exec("COMMIT");
    // Closed first, so that nothing is written after the flush. The flush comes before the rename,
    // or a power failure could leave the held name on an incomplete file.
    m_database.reset();
    syncFile(m_path);
    crashPoint("register-before-swap");
    // Replaces the held copy in one step, which QFile::rename() would refuse to do while the
    // target exists.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(path()).constData()) != 0)
        throw runtimeError(u"公表データを置き換えられません：%1（%2）"_s.arg(path(), systemErrorText(errno)));
    m_swapped = true;
    // The rename itself lasts through a power failure only once the folder is flushed.
    UtilityFileAccess::syncDirectory(QFileInfo(path()).absolutePath());
    return summary;
}

} // namespace hozonix
