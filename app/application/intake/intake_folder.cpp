#include "intake_folder.h"

#include "domain/providers/file_types_list.h"
#include "pending_documents.h"
#include "utilities/error_text.h"
#include "utilities/file_identity.h"
#include "utilities/data_folders.h"
#include "utilities/data_runner.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QCoroTask>
#include <QSettings>
#include <QThreadPool>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr int regularScanMs = 60 * 1000;
// Changes announced together (a scanner writing several pages) bring one look.
constexpr int announcedScanDelayMs = 300;

QSettings settings()
{
    return QSettings(QDir(UtilityFileAccess::localPath()).filePath(u"settings.ini"_s), QSettings::IniFormat);
}

const QString folderKey = u"intake/folder"_s;

QThreadPool *folderReader()
{
    static QThreadPool *pool = [] {
        auto *reader = new QThreadPool;
        reader->setMaxThreadCount(1);
        return reader;
    }();
    return pool;
}

// "請求書.pdf", then "請求書 (2).pdf", "請求書 (3).pdf" and so on.
QString freeName(const QDir &folder, const QFileInfo &file)
{
    QString candidate = folder.filePath(file.fileName());
    const QString suffix = file.suffix().isEmpty() ? QString() : u"."_s % file.suffix();
    for (int number = 2; QFileInfo::exists(candidate); ++number)
        candidate = folder.filePath(file.completeBaseName() % u" ("_s % QString::number(number) % u")"_s % suffix);
    return candidate;
}

} // namespace

IntakeFolder &IntakeFolder::instance()
{
    static auto *folder = new IntakeFolder(&IntakeFolder::configuredPath, u"取り込みフォルダ"_s);
    return *folder;
}

IntakeFolder &IntakeFolder::mailInbox()
{
    static auto *folder = [] {
        auto *inbox = new IntakeFolder(&DataFolders::mailInbox, u"メールの受信フォルダ"_s);
        // A mail gets its name once it is whole: taken at the second look, which follows at once.
        inbox->m_settleMs = 0;
        inbox->m_makeFolder = true;
        return inbox;
    }();
    return *folder;
}

IntakeFolder::IntakeFolder(std::function<QString()> path, QString name)
    : m_path(std::move(path))
    , m_name(std::move(name))
{
    m_regular.setInterval(regularScanMs);
    m_next.setSingleShot(true);
    connect(&m_regular, &QTimer::timeout, this, &IntakeFolder::scan);
    connect(&m_next, &QTimer::timeout, this, &IntakeFolder::scan);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { scheduleScan(announcedScanDelayMs); });
}

QString IntakeFolder::configuredPath()
{
    return settings().value(folderKey).toString();
}

bool IntakeFolder::holds(const QString &file)
{
    const QString parent = QFileInfo(QFileInfo(file).canonicalFilePath()).path();
    return std::ranges::any_of(QStringList{configuredPath(), DataFolders::mailInbox()}, [&parent](const QString &folder) {
        const QString canonicalFolder = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        return !canonicalFolder.isEmpty() && parent == canonicalFolder;
    });
}

void IntakeFolder::setConfiguredPath(const QString &path)
{
    QSettings stored = settings();
    if (path.isEmpty())
        stored.remove(folderKey);
    else
        stored.setValue(folderKey, QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    stored.sync();
    if (stored.status() != QSettings::NoError)
        throw runtimeError(u"設定を保存できません。"_s);
}

void IntakeFolder::setIntervals(int settleMs, int scanMs)
{
    m_settleMs = settleMs;
    m_regular.setInterval(scanMs);
}

void IntakeFolder::start()
{
    if (m_started)
        return;
    m_started = true;
    restart();
}

void IntakeFolder::restart()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_folder = m_path();
    if (m_makeFolder && !m_folder.isEmpty())
        QDir().mkpath(m_folder);
    m_growing.clear();
    m_taken.clear();
    if (m_folder.isEmpty()) {
        m_regular.stop();
        m_next.stop();
        setProblem({});
        return;
    }
    m_regular.start();
    scan();
}

void IntakeFolder::scheduleScan(int delayMs)
{
    if (!m_next.isActive() || m_next.remainingTime() > delayMs)
        m_next.start(delayMs);
}

// The folder is read on a thread of its own: a network folder that does not answer never stops
// the window. One look at a time; a look asked for meanwhile follows the current one.
void IntakeFolder::scan()
{
    // The folder follows its setting (settings.ini edited by hand, another data root).
    if (m_path() != m_folder) {
        restart();
        return;
    }
    if (m_folder.isEmpty())
        return;
    if (m_scanning) {
        m_scanAgain = true;
        return;
    }
    m_scanning = true;
    auto looking = look();
    QCoro::connect(std::move(looking), this, [this] {
        m_scanning = false;
        if (std::exchange(m_scanAgain, false))
            scan();
    });
}

QCoro::Task<void> IntakeFolder::look()
{
    const QString folderPath = m_folder;
    using Listing = QList<std::pair<QString, FileIdentity>>; // by name
    auto reading = detail::runOn(folderReader(), [folderPath]() -> std::optional<Listing> {
        const QDir folder(folderPath);
        if (!QFileInfo(folderPath).isDir() || !folder.isReadable())
            return std::nullopt;
        Listing files;
        for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name)) {
            if (const std::optional<FileIdentity> identity = FileIdentity::of(file.absoluteFilePath()))
                files.append({file.absoluteFilePath(), *identity});
        }
        return files;
    });
    const std::optional<Listing> files = co_await std::move(reading);
    // The setting may have changed while the folder was read.
    if (folderPath != m_folder)
        co_return;
    if (!files) {
        // The pending documents keep what they have; the next look tries again.
        setProblem(m_name % u"「"_s % QDir::toNativeSeparators(m_folder)
                   % u"」を読めません。フォルダがあるか、読み取りの権限を確かめてください。"_s);
        co_return;
    }
    if (!m_watcher.directories().contains(m_folder))
        m_watcher.addPath(m_folder);
    setProblem({});

    PendingDocuments &pending = PendingDocuments::instance();
    QSet<QString> present;
    QStringList complete;
    bool waiting = false;
    for (const auto &[path, identity] : *files) {
        present.insert(path);
        // A file taken before is left alone; another file under its name (the scanner's next
        // "scan.pdf") is new.
        if (m_taken.value(path) == identity || !FileTypesList::extensionCheck(UtilityFileAccess::getExtension(path)))
            continue;
        m_taken.remove(path);
        const qint64 size = identity.size;
        const auto seen = m_growing.constFind(path);
        if (size > 0 && seen != m_growing.cend() && *seen == size) {
            m_growing.remove(path);
            m_taken.insert(path, identity);
            complete << path;
            continue;
        }
        // An empty file is looked at again only while it is new: a scanner that starts a file fills it at once.
        waiting |= size > 0 || seen == m_growing.cend();
        m_growing.insert(path, size);
    }
    // Files gone from the folder: a pending one leaves the list, and a new file of the same name
    // will be taken again.
    for (auto it = m_taken.begin(); it != m_taken.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        if (const PendingDocument *document = pending.find(it.key()); document && document->isPending())
            pending.remove(it.key());
        it = m_taken.erase(it);
    }
    m_growing.removeIf([&present](const auto &entry) { return !present.contains(entry.key()); });
    if (!complete.isEmpty())
        pending.add(complete, true);
    if (waiting)
        scheduleScan(m_settleMs);
}

void IntakeFolder::setProblem(const QString &problem)
{
    if (problem == m_problem)
        return;
    if (!problem.isEmpty())
        qCWarning(lcService).noquote() << u"IntakeFolder: "_s % problem;
    m_problem = problem;
    Q_EMIT problemChanged();
}

QString IntakeFolder::moveInto(const QString &file, const QString &subfolder)
{
    const QFileInfo source(file);
    const QDir parent = source.dir();
    const QString failure = u"「"_s % source.fileName() % u"」を「"_s % subfolder % u"」へ移せませんでした。"_s;
    if (!parent.mkpath(subfolder))
        throw runtimeError(failure % u"フォルダを作れません。"_s);
    const QString target = freeName(QDir(parent.filePath(subfolder)), source);
    // A rename within the folder never overwrites: a name taken meanwhile fails instead.
    if (!QFile::rename(file, target))
        throw runtimeError(failure % u"ファイルが使用中か、書き込みの権限がありません。"_s);
    return target;
}

} // namespace hozonix
