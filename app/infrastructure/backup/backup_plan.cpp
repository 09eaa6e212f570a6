#include "backup_plan.h"

#include "utilities/error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr qint64 sampleSize = 16 * 1024;

// SQLite's companions of a database file: never copied beside a snapshot, where a stale journal
// could be played back into the restored database.
bool isDatabaseCompanion(const QString &name)
{
    return name.endsWith(u"-journal"_s) || name.endsWith(u"-wal"_s) || name.endsWith(u"-shm"_s);
}

struct FileFacts
{
    qint64 size = 0;
    qint64 modified = 0;
    quint32 mode = 0;
};

FileFacts factsOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw runtimeError(u"ファイルの情報を読み取れません："_s % QDir::toNativeSeparators(path));
    return { qint64(info.st_size), qint64(info.st_mtime), quint32(info.st_mode) };
}

// Decides whether deflate is worth it for a file: a 16 KiB sample from its middle (the headers of
// PDFs are text and would mislead) must shrink by at least 3 % at level 1. Already compressed
// documents (JPEG, PNG, most PDFs) are stored as they are, which costs a fraction of deflating
// them and loses nothing. One deflate stream serves every file, since setting one up costs more
// than compressing the sample.
class CompressibilityProbe
{
public:
    CompressibilityProbe()
        : m_sample(sampleSize, Qt::Uninitialized)
        , m_output(qsizetype(compressBound(sampleSize)), Qt::Uninitialized)
    {
        if (deflateInit(&m_stream, 1) != Z_OK)
            throw runtimeError(u"圧縮の準備ができません。"_s);
    }
    ~CompressibilityProbe() { deflateEnd(&m_stream); }
    CompressibilityProbe(const CompressibilityProbe &) = delete;
    CompressibilityProbe &operator=(const CompressibilityProbe &) = delete;

    bool worthCompressing(const QString &path, qint64 size)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw runtimeError(u"ファイルを読み込めません："_s % QDir::toNativeSeparators(path));
        const ssize_t read
            = ::pread(fd, m_sample.data(), size_t(m_sample.size()), std::max<qint64>(0, size / 2 - sampleSize / 2));
        ::close(fd);
        if (read <= 0)
            return false;
        deflateReset(&m_stream);
        m_stream.next_in = reinterpret_cast<Bytef *>(m_sample.data());
        m_stream.avail_in = uInt(read);
        m_stream.next_out = reinterpret_cast<Bytef *>(m_output.data());
        m_stream.avail_out = uInt(m_output.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return true;
        return double(m_stream.total_out) < 0.97 * double(read);
    }

private:
    z_stream m_stream {};
    QByteArray m_sample;
    QByteArray m_output;
};

void planFolder(QList<PlannedEntry> &entries, const QString &folder, const QString &prefix, bool databases,
    const QHash<QString, QString> &substitutes, CompressibilityProbe &probe)
{
    QDir dir(folder);
    const QFileInfoList children
        = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &child : children) {
        const QString name = prefix % child.fileName();
        if (child.isSymLink())
            continue;
        if (child.isDir()) {
            const FileFacts facts = factsOf(child.filePath());
            entries.append({ name % u'/', QString(), 0, facts.modified, facts.mode, false });
            planFolder(entries, child.filePath(), name % u'/', databases, substitutes, probe);
            continue;
        }
        if (!child.isFile() || (databases && isDatabaseCompanion(child.fileName())))
            continue;
        const FileFacts facts = factsOf(child.filePath());
        const QString substitute = databases ? substitutes.value(child.fileName()) : QString();
        const QString source = substitute.isEmpty() ? child.filePath() : substitute;
        const qint64 size = substitute.isEmpty() ? facts.size : factsOf(substitute).size;
        const bool deflate = databases || probe.worthCompressing(source, size);
        entries.append({ name, source, size, facts.modified, facts.mode, deflate });
    }
}

} // namespace

QList<PlannedEntry> planBackup(
    const QString &dataFolder, const QString &databaseFolder, const QHash<QString, QString> &substitutes)
{
    QList<PlannedEntry> entries;
    CompressibilityProbe probe;
    if (QFileInfo(dataFolder).isDir())
        planFolder(entries, dataFolder, u"data/"_s, false, substitutes, probe);
    if (QFileInfo(databaseFolder).isDir())
        planFolder(entries, databaseFolder, u"db/"_s, true, substitutes, probe);
    return entries;
}

} // namespace hozonix
