/*
 * Builds a ZIP file through libzip in three steps: the constructor opens it, addFile queues
 * entries and close writes them. Queued contents are read from disk during close, so the source
 * files must stay in place until then. addFile also keeps a running byte total, which
 * reportProgress turns into counts of files and bytes. After a successful close the object holds
 * no archive and can take no more entries.
 */
#include "handover_archive.h"

#include "utilities/error_text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

struct ProgressState
{
    const ProgressCallback *callback;
    const QList<qint64> *cumulativeBytes;
};

// Entries are written in order, so the fraction of bytes written tells how many are done.
void reportProgress(zip_t *, double fraction, void *state)
{
    const auto *progress = static_cast<const ProgressState *>(state);
    const QList<qint64> &cumulative = *progress->cumulativeBytes;
    const qint64 total = cumulative.isEmpty() ? 0 : cumulative.constLast();
    const qint64 bytesDone = qint64(fraction * double(total));
    // With running totals 100, 100 and 400 and a fraction of 0.25, 100 bytes are done and
    // upper_bound passes both 100s, giving 2 files. An empty file thus counts as done together
    // with the one before it.
    const auto filesDone = std::upper_bound(cumulative.cbegin(), cumulative.cend(), bytesDone) - cumulative.cbegin();
    (*progress->callback)({filesDone, cumulative.size(), bytesDone, total});
}

// Files stored as they are: their formats are compressed already.
bool isCompressedAlready(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == u"pdf" || suffix == u"jpg" || suffix == u"jpeg" || suffix == u"png";
}

} // namespace

HandoverArchive::HandoverArchive(QString path)
    : m_path(std::move(path))
    , m_archive(zip_support::open(m_path, ZIP_CREATE | ZIP_TRUNCATE, u"出力するZIPファイルを作れません："_s))
{
}

void HandoverArchive::addFile(const QString &name, const QString &source)
{
    const QFileInfo file(source);
    if (!file.isFile() || !file.isReadable())
        throw runtimeError(u"保存されているファイルが見つかりません："_s % QDir::toNativeSeparators(source));
    zip_source_t *content = zip_source_file(m_archive.get(), QFile::encodeName(source).constData(), 0, 0); // 0: to its end
    if (!content)
        throw runtimeError(u"ファイルを読み込めません："_s % QDir::toNativeSeparators(source) % u"（"_s
                           % zip_support::errorText(m_archive.get()) % u"）"_s);
    // libzip takes over the source only when the add succeeds, so on failure it has to be freed
    // here. A name already in the archive fails, as no overwrite flag is given.
    const zip_int64_t index = zip_file_add(m_archive.get(), name.toUtf8().constData(), content, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(content);
        throw runtimeError(u"ZIPファイルに加えられません："_s % name % u"（"_s % zip_support::errorText(m_archive.get())
                           % u"）"_s);
    }
    if (isCompressedAlready(name))
        zip_set_file_compression(m_archive.get(), zip_uint64_t(index), ZIP_CM_STORE, 0);
    m_cumulativeBytes.append((m_cumulativeBytes.isEmpty() ? 0 : m_cumulativeBytes.constLast()) + file.size());
}

void HandoverArchive::close(const ProgressCallback &progress)
{
    // libzip calls back from inside zip_close, so a local state lives long enough.
    ProgressState state {&progress, &m_cumulativeBytes};
    if (progress)
        zip_register_progress_callback_with_state(m_archive.get(), 0.01, reportProgress, nullptr, &state);
    if (zip_close(m_archive.get()) != 0)
        throw runtimeError(u"ZIPファイルを書き込めません："_s % QDir::toNativeSeparators(m_path) % u"（"_s
                           % zip_support::errorText(m_archive.get()) % u"）"_s);
    (void)m_archive.release(); // closed: nothing left to discard
}

} // namespace hozonix
