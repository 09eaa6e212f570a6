/*
 * Shows the progress of a long transfer and lets the thread doing the work feed it. The worker
 * calls the callback from reporter(), which drops reports that come too close together and queues
 * the rest to the GUI thread, where display() turns them into label and bar. Once a cancel has
 * been pressed, display() leaves the label to the stopping message.
 */
#include "transfer_progress_dialog.h"

#include "design_scale.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
constexpr qint64 reportIntervalMilliseconds = 100;
constexpr int steps = 1000;

// What the counts count, after the numbers.
QString unitOf(TransferProgress::Counted counted)
{
    switch (counted) {
    case TransferProgress::Counted::records:
        return u"件"_s;
    case TransferProgress::Counted::pages:
        return u" ページ"_s;
    case TransferProgress::Counted::files:
        break;
    }
    return u" ファイル"_s;
}
} // namespace

TransferProgressDialog::TransferProgressDialog(const QString &title, QWidget *parent)
    : QProgressDialog(parent)
    , m_title(title)
{
    setObjectName(u"transferProgress"_s);
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setCancelButton(nullptr);
    setRange(0, steps);
    setMinimumDuration(0);
    scaled::setMinimumWidth(this, 460);
    // Without this and the next line, QProgressDialog would reset and hide itself as soon as the
    // bar reached its maximum.
    setAutoClose(false);
    setAutoReset(false);
    setLabelText(m_title % u"の準備中…"_s);
    setValue(0);
    if (parent) {
        resize(sizeHint().expandedTo(QSize(DesignScale::instance().width(460), 0)));
        move(parent->window()->geometry().center() - rect().center());
    }
}

ProgressCallback TransferProgressDialog::reporter()
{
    // Guarded, because the callback can outlive the dialog; copies of the callback share the one
    // clock.
    QPointer<TransferProgressDialog> dialog(this);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [dialog, clock](const TransferProgress &progress) {
        // The last report always passes, however soon it follows another, so the display does not
        // stop short of the end.
        const bool finished = progress.bytesDone >= progress.bytesTotal && progress.filesDone >= progress.filesTotal;
        if (!finished && clock->elapsed() < reportIntervalMilliseconds)
            return;
        clock->restart();
        // The call goes through qApp, not the dialog, so the worker never touches a dialog that
        // may be gone; the pointer is tested on the GUI thread.
        QMetaObject::invokeMethod(
            qApp, [dialog, progress] {
                if (dialog)
                    dialog->display(progress);
            },
            Qt::QueuedConnection);
    };
}

void TransferProgressDialog::allowCancel(std::function<void()> stop)
{
    auto *button = new QPushButton(u"キャンセル"_s, this);
    button->setObjectName(u"cancelTransferButton"_s);
    setCancelButton(button);
    connect(this, &QProgressDialog::canceled, this, [this, button, stop = std::move(stop)] {
        // Disabled first, so that a second press cannot call stop again.
        button->setEnabled(false);
        m_stopping = true;
        setLabelText(m_title % u"を中止しています…"_s);
        stop();
    });
}

void TransferProgressDialog::reject()
{
}

void TransferProgressDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

// Work that does not know its bytes in advance (reading every stored file) counts files only.
void TransferProgressDialog::display(const TransferProgress &progress)
{
    // Reports already queued when the user cancelled would otherwise overwrite the stopping text.
    if (m_stopping)
        return;
    const QLocale locale;
    QString text = m_title % u"中… "_s % QString::number(progress.filesDone) % u" / "_s
        % QString::number(progress.filesTotal) % unitOf(progress.counted);
    if (progress.bytesTotal > 0)
        text += u"　"_s % locale.formattedDataSize(progress.bytesDone) % u" / "_s
            % locale.formattedDataSize(progress.bytesTotal);
    setLabelText(text);
    // The bar runs in thousandths: 512 of 2048 bytes gives 250. Without a byte total the files
    // count, so 3 of 8 gives 375, and no files at all gives a full bar.
    if (progress.bytesTotal > 0)
        setValue(int(steps * progress.bytesDone / progress.bytesTotal));
    else
        setValue(progress.filesTotal > 0 ? int(steps * progress.filesDone / progress.filesTotal) : steps);
}

} // namespace hozonix
