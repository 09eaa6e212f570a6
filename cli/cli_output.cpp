/*
 * Writes messages and progress to standard error, which leaves standard output free. Both pass
 * through write(), which encodes the text for the locale and flushes it, so a progress line
 * without a line break still appears.
 */
#include "cli_output.h"

#include <QDateTime>
#include <QLocale>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix::cli {

namespace {

void write(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

bool japanese()
{
    static const bool chosen = QLocale::system().language() == QLocale::Japanese;
    return chosen;
}

void tell(const QString &line)
{
    write(line % u'\n');
}

ProgressLine::ProgressLine(QString label)
    : m_label(std::move(label))
    , m_terminal(::isatty(STDERR_FILENO) == 1)
{
}

ProgressLine::~ProgressLine()
{
    if (m_shown)
        write(u"\n"_s);
}

ProgressCallback ProgressLine::callback()
{
    // With an empty callback show() is not called, so the destructor adds no line break either.
    if (!m_terminal)
        return {};
    // The callback holds this object's address, so the ProgressLine has to outlive its use.
    return [this](const TransferProgress &progress) { show(progress); };
}

// At most five updates a second, and always the last one.
void ProgressLine::show(const TransferProgress &progress)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // After an update at 1000 ms, one at 1150 is skipped and one at 1200 shown.
    if (m_shown && now - m_lastShownMs < 200 && progress.filesDone != progress.filesTotal)
        return;
    m_lastShownMs = now;
    m_shown = true;
    const QLocale locale;
    QString line = u"\r"_s % m_label % u" "_s % locale.toString(progress.filesDone) % u"/"_s
        % locale.toString(progress.filesTotal);
    // Avoids dividing by zero when no byte total is known.
    if (progress.bytesTotal > 0)
        line += u" ("_s % QString::number(progress.bytesDone * 100 / progress.bytesTotal) % u"%)"_s;
    // The escape sequence clears what a longer earlier text left behind.
    write(line % u"\x1b[K"_s);
}

} // namespace hozonix::cli
