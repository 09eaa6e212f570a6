/*
 * Shows one viewer at a time in a bordered frame, and a document file only after a reading step
 * has answered. showFile notes the type and path as a key, puts up a waiting label and starts
 * checkAndShow, which awaits the reader and then swaps in a viewer or a message with the reason.
 * Since another file can be chosen during that wait, the coroutine compares its key with the
 * current one before it touches the frame. showContent clears the key, so code that shows a file
 * sets it again afterwards.
 */
#include "document_frame.h"

#include "application/services/reading/document_reader.h"
#include "document_viewer.h"
#include "e_invoice_viewer.h"
#include "mail_viewer.h"
#include "application/services/reading/saved_mail.h"
#include "domain/providers/file_types_list.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/error_text.h"
#include "utilities/reading_runner.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

DocumentFrame::DocumentFrame(QWidget *parent)
    : QWidget(parent)
    , m_box(new QVBoxLayout(this))
{
    setObjectName(u"documentFrame"_s);
    setAttribute(Qt::WA_StyledBackground);
    scaled::setStyleSheet(this, u"#documentFrame { border: 2px solid %1; border-radius: 4px; background: white; }"_s.arg(
        palette::primary.name()));
    scaled::setContentsMargins(m_box, 2, 2, 2, 2);
    // m_content is read when the action runs, so this one button prints whichever viewer is shown
    // then.
    m_print = new ActionButton(u"印刷"_s, UserAction::starter(this, u"DocumentFrame.print"_s, [this] {
        return document_printing::askAndPrint(m_content);
    }), 90, 36, this);
    m_print->setObjectName(u"printButton"_s);
    m_print->hide();
    m_box->addWidget(m_print, 0, Qt::AlignRight);
}

namespace {

// A viewer drawn from what the reader read of the file (a mail, an e-invoice), or why the file
// cannot be shown.
template<typename Read, typename Reading, typename MakeViewer>
QCoro::Task<QWidget *> viewerFromReading(QString path, Reading reading, MakeViewer makeViewer)
{
    // Path and callables are taken by value: the coroutine outlives the call that started it, and
    // references could dangle by the time it resumes.
    auto running = ReadingRunner::runAtOnce(std::move(reading));
    Read read;
    try {
        read = co_await std::move(running);
    } catch (const std::exception &error) {
        // An exception's text goes into the field that the message below shows.
        read.failure = errorText(error);
    }
    co_return read.read() ? makeViewer(read) : makeUnviewableMessage(path, read.failure);
}

} // namespace

void DocumentFrame::showFile(qint64 fileTypeId, const QString &path, const std::function<QWidget *()> &empty)
{
    // Type 1 and "/a.pdf" give "1|/a.pdf", so the same path under another type counts as another
    // file.
    const QString file = QString::number(fileTypeId) % u'|' % path;
    // When the last call produced no widget, m_content is null and the content is made again
    // although the key matches.
    if (m_content && file == m_shownFile)
        return;
    // The earlier check is told to give way before its turn is replaced; the check started below
    // takes the new turn.
    m_checkTurn.giveWay();
    m_checkTurn = ReadingTurn();
    if (!isDocumentFileType(fileTypeId)) {
        showContent(makeDocumentViewer(fileTypeId, path, empty));
        m_shownFile = file;
        return;
    }
    auto *checking = new QLabel(u"ファイルを確認中…"_s);
    checking->setObjectName(u"viewerChecking"_s);
    checking->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(checking, u"color: %1; font-size: 15px;"_s.arg(palette::text.name()));
    showContent(checking);
    // Must be set before the check starts, because checkAndShow gives up when it no longer finds
    // its own key here.
    m_shownFile = file;
    UserAction::startUnlocked(this, u"DocumentFrame.check"_s,
                              [this, fileTypeId, path, file] { return checkAndShow(fileTypeId, path, file); });
}

QCoro::Task<void> DocumentFrame::checkAndShow(qint64 fileTypeId, QString path, QString file)
{
    // The frame can be destroyed during an await; this pointer then turns null, while `this` would
    // dangle.
    QPointer<DocumentFrame> self(this);
    if (fileTypeId == FileTypes::mail || fileTypeId == FileTypes::eInvoice) {
        // The reader reads the mail or the e-invoice for a viewer that shows what it answered.
        const ReadingTurn turn = m_checkTurn;
        auto viewing = fileTypeId == FileTypes::mail
            ? viewerFromReading<SavedMail>(
                  path, [path, turn] { return DocumentReader(ReadingLimits::fromSettings(), turn).mail(path, false); },
                  [](const SavedMail &mail) -> QWidget * { return new MailViewer(mail); })
            : viewerFromReading<EInvoice>(
                  path, [path, turn] { return DocumentReader(ReadingLimits::fromSettings(), turn).invoice(path); },
                  [path](const EInvoice &invoice) -> QWidget * { return new EInvoiceViewer(invoice, path); });
        QWidget *viewer = co_await std::move(viewing);
        // `self` is tested first, since m_shownFile is gone with the frame. The viewer has no
        // parent yet, so nothing else would delete it.
        if (!self || m_shownFile != file) {
            delete viewer;
            co_return;
        }
        showContent(viewer);
        m_shownFile = file;
        co_return;
    }
    // The turn is copied into the lambda now, because showFile replaces m_checkTurn when another
    // file is chosen.
    auto checking = ReadingRunner::runAtOnce([path, turn = m_checkTurn] {
        return DocumentReader(ReadingLimits::fromSettings(), turn).check(path);
    });
    // No value means the file passed; the reader's answer or an exception's text fills it
    // otherwise.
    std::optional<QString> failure;
    try {
        failure = co_await std::move(checking);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    // Another file may be shown by now, or the page closed.
    if (!self || m_shownFile != file)
        co_return;
    showContent(failure ? makeUnviewableMessage(path, *failure) : makeDocumentViewer(fileTypeId, path));
    m_shownFile = file;
}

void DocumentFrame::showContent(QWidget *content)
{
    // The old viewer goes at once, so callers must not hold on to it or pass it in again. On the
    // first call the pointer is null and this does nothing.
    delete m_content;
    m_content = content;
    m_shownFile.clear();
    // Index 0 keeps the content above the print button, and the stretch gives it the spare height.
    // The layout also makes the frame its parent, and so its owner.
    if (m_content)
        m_box->insertWidget(0, m_content, 1);
    // PrintableDocument is no QWidget, so this casts across to the viewer's other base. Null
    // content gives null and hides the button.
    m_print->setVisible(dynamic_cast<PrintableDocument *>(m_content) != nullptr);
}

} // namespace hozonix
