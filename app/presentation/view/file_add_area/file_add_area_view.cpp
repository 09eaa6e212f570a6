/*
 * Registers documents, either one alone or one after another from a pending list. A dropped file
 * or a chosen row becomes the record of m_form, and replacing that record triggers a redraw of
 * name, group, button and preview. m_shownPending ties the form to its row: it is empty for a file
 * on its own, otherwise it is the path under which keepDraft() stores the entries before the form
 * moves on. Suggestions read from a document arrive later and are merged only if that document is
 * still shown. registerShown() chooses between registerSingle() and registerPending() by the same
 * field.
 */
#include "file_add_area_view.h"

#include "application/intake/pending_documents.h"
#include "application/intake/pending_registration.h"
#include "application/use_cases/document_records.h"
#include "application/use_cases/document_registration.h"
#include "application/use_cases/document_suggestion.h"
#include "domain/models/exceptions.h"
#include "domain/providers/file_types_list.h"
#include "file_add_parameter_view.h"
#include "presentation/documents/document_frame.h"
#include "presentation/forms/document_input.h"
#include "presentation/forms/form_field.h"
#include "presentation/forms/record_text_boxes.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialog_questions.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/file_add_area/pending_list_panel.h"
#include "presentation/view/file_add_area/read_suggestions.h"
#include "presentation/view/group/group_row.h"
#include "presentation/widgets/file_drop_area.h"
#include "presentation/widgets/action_button.h"
#include "utilities/error_text.h"
#include "utilities/utility_file_access.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The list is shared and outlives the page, so drafts saved into it are there when a page is
// opened again.
PendingDocuments &pending()
{
    return PendingDocuments::instance();
}

// The form for a file: its name and type, with the rest of `record` (what was typed, the group).
FileInformationCreate withFile(FileInformationCreate record, const QString &path)
{
    // The extension alone decides the file type. The record is the caller's copy, so an exception
    // thrown here leaves the form as it was.
    record.physicalFile.originalFilename = PhysicalFileOriginalFilename(path);
    record.physicalFile.fileTypeId = FileTypeId(FileTypesList::getIdByExtension(UtilityFileAccess::getExtension(path)));
    record.electricFile.isTrash = ElectricFileIsTrash(0);
    record.isEditing = true;
    return record;
}
} // namespace

FileAddAreaView::FileAddAreaView(QWidget *parent)
    : FullPage(parent)
    , m_preview(new DocumentFrame(this))
    , m_readingState(new QLabel(this))
    , m_mailOrigin(new QLabel(this))
    , m_keepMail(new QCheckBox(u"メールも保存"_s, this))
    , m_fileName(new ChosenFileNameBox(this))
    , m_group(new GroupRow([this]() -> std::optional<GroupId> & { return m_form.record().electricFile.groupId; }, this))
{
    setObjectName(u"fileAddAreaView"_s);
    // Files dropped anywhere on the page once a document is shown join the pending list.
    setAcceptDrops(true);
    // The row is given access to the groupId inside the record itself, so a change made there does
    // not pass through m_form.replace() and needs a redraw of its own.
    connect(m_group, &GroupRow::changed, this, &FileAddAreaView::redraw);
    auto *left = new QVBoxLayout;
    left->addWidget(m_preview, 1);
    m_readingState->setObjectName(u"readingState"_s);
    // The preview keeps its size whether the line shows or not.
    QSizePolicy keepSpace = m_readingState->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    m_readingState->setSizePolicy(keepSpace);
    m_readingState->hide();
    left->addWidget(m_readingState, 0, Qt::AlignRight);
    m_mailOrigin->setObjectName(u"mailOrigin"_s);
    // The line is taken from a received mail; as plain text, markup in it is shown as written and
    // not rendered.
    m_mailOrigin->setTextFormat(Qt::PlainText);
    m_mailOrigin->setWordWrap(true);
    m_mailOrigin->hide();
    m_keepMail->setObjectName(u"keepMailBox"_s);
    m_keepMail->setToolTip(u"添付ファイルと同じ情報で、受け取ったメールそのものも文書として保存します。"_s);
    m_keepMail->hide();
    auto *mailLine = new QHBoxLayout;
    mailLine->addWidget(m_mailOrigin, 1);
    mailLine->addWidget(m_keepMail);
    left->addLayout(mailLine);
    left->addWidget(m_fileName);
    left->addWidget(m_group);

    m_tabs = new FileAddParameterView(m_form, this);
    m_pendingPanel = new PendingListPanel(this);
    m_pendingPanel->hide();
    connect(m_pendingPanel, &PendingListPanel::chosen, this, &FileAddAreaView::choosePending);
    connect(m_pendingPanel, &PendingListPanel::excludeRequested, this, &FileAddAreaView::excludePending);
    // The list reports on all its rows, not just the shown one, so each of the next three handlers
    // compares with m_shownPending or the form before it changes anything.
    connect(&pending(), &PendingDocuments::documentRead, this, &FileAddAreaView::pendingDocumentRead);
    connect(&pending(), &PendingDocuments::rowsRemoved, this, &FileAddAreaView::pendingDocumentsRemoved);
    connect(&pending(), &PendingDocuments::rowsInserted, this, &FileAddAreaView::pendingDocumentsAdded);
    connect(&pending(), &PendingDocuments::refused, this, [this](const QStringList &reasons) {
        // Only a page that shows its list tells about refused files. At most ten reasons are
        // written out: with 13 of them the message has ten lines and then "ほか 3件".
        if (!m_pendingPanel->isHidden())
            Dialogs::alertDialog(u"次のファイルは登録できないため、一覧に入れませんでした。\n\n"_s % reasons.mid(0, 10).join(u"\n"_s)
                                      % (reasons.size() > 10 ? u"\nほか "_s % QString::number(reasons.size() - 10) % u"件"_s : QString()),
                                  this, u"ファイルの登録"_s);
    });
    m_columns = new QHBoxLayout;
    m_columns->addWidget(m_pendingPanel);
    m_columns->addLayout(left, 1);
    m_columns->addWidget(m_tabs, 1);

    m_register = new ActionButton(u"ファイルと情報の登録"_s,
                              UserAction::starter(this, u"FileAddAreaView.registerShown"_s, [this] { return registerShown(); }),
                              200, 50, this);
    m_register->setObjectName(u"registerButton"_s);
    auto *cancelButton = new ActionButton(u"キャンセル"_s, [this] { cancel(); }, 200, 50, this);
    setEscapeButton(cancelButton);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_register);
    actions->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 16, 12, 16, 12);
    layout->addLayout(m_columns, 1);
    layout->addLayout(actions);
    // Ctrl+Enter registers, so that a list of checked documents goes by with a glance and a key.
    auto *registerKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(registerKey, &QShortcut::activated, this, [this] {
        if (m_register->isEnabled())
            m_register->click();
    });
    connect(&m_form, &FormSignals::replaced, this, &FileAddAreaView::redraw);
    // No record has been replaced yet, so the first drawing is asked for directly. If documents
    // are already waiting, the list opens at once and its first one replaces the empty form.
    redraw();
    if (pending().pendingCount() > 0) {
        showPendingList();
        choosePending(pending().nextPending({}));
    }
}

void FileAddAreaView::keepDraft()
{
    // A file on its own has no row to save to, so this does nothing then. It must run while
    // m_shownPending and the form still belong to the same document.
    if (!m_shownPending.isEmpty() && fileChosen())
        pending().saveDraft(m_shownPending, m_form.record());
}

FileAddAreaView::~FileAddAreaView()
{
    // Saves the entries when the page goes away without cancel(); after cancel() the shown path is
    // empty and nothing is stored twice. Registered rows stay listed until this point, which is
    // why choosePending() has to turn them away.
    keepDraft();
    pending().removeRegistered();
}

bool FileAddAreaView::fileChosen() const
{
    // A file name can be missing or present but empty; both count as no file chosen.
    const auto &original = m_form.record().physicalFile.originalFilename;
    return original && original->hasName();
}

// Derives the widgets' state from the record and m_busy, and can be called at any time. It must
// not replace the record itself: the replaced signal leads back here and would recurse.
void FileAddAreaView::redraw()
{
    const auto &original = m_form.record().physicalFile.originalFilename;
    m_fileName->setText(original ? original->getBasename() : QString());
    m_group->refresh(fileChosen());
    m_register->setEnabled(fileChosen() && !m_busy);
    showPreview();
}

void FileAddAreaView::showPreview()
{
    const FileInformationCreate &record = m_form.record();
    const QString path = fileChosen() ? record.physicalFile.originalFilename->value() : QString();
    const qint64 fileType = fileChosen() && record.physicalFile.fileTypeId ? record.physicalFile.fileTypeId->value() : 0;
    // Without a file, type 0 and an empty path lead to the drop area made by the lambda. As
    // showFile() ignores a file it already shows, the many redraws do not reload the viewer.
    m_preview->showFile(fileType, path, [this] {
        auto *drop = new FileDropArea;
        connect(drop, &FileDropArea::filesDropped, this, [this](const QStringList &paths) {
            UserAction::start(this, u"FileAddAreaView.dropFiles"_s, [this, paths] { return dropFiles(paths); });
        });
        return drop;
    });
}

QCoro::Task<void> FileAddAreaView::dropFiles(QStringList paths)
{
    // A saved mail becomes its documents in the pending list.
    const bool mail = FileTypesList::isSavedMail(paths.value(0));
    // Only one plain file, dropped on an empty form with the list hidden, is handled on its own. A
    // filled form, a visible list, several files, a folder or a saved mail go through the list.
    if (fileChosen() || !m_pendingPanel->isHidden() || paths.size() > 1 || QFileInfo(paths.value(0)).isDir() || mail) {
        listFiles(paths);
        co_return;
    }
    QPointer<FileAddAreaView> self(this);
    auto accepting = acceptDroppedFile(paths, this);
    const std::optional<QString> path = co_await std::move(accepting);
    // Without an accepted path the form stays as it is.
    if (!self || !path)
        co_return;
    try {
        // Built on a copy: if the file is rejected with an exception, the form keeps what it
        // showed before. Entries already typed are carried over to the new file.
        FileInformationCreate record = withFile(m_form.record(), *path);
        // What the previous file suggested does not belong to this one.
        read_suggestions::forget(record);
        m_form.replace(std::move(record));
    } catch (const ValidationException &error) {
        Dialogs::alertDialog(error.message(), this, u"ファイルの登録"_s);
        co_return;
    }
    // Read apart from the drop, so that the page takes input while the file is read.
    const QString chosen = *path;
    UserAction::startUnlocked(this, u"FileAddAreaView.suggestFromDocument"_s,
                              [this, chosen] { return suggestFromDocument(chosen); });
}

void FileAddAreaView::dragEnterEvent(QDragEnterEvent *event)
{
    // Anything with URLs is let in during the drag; which of them are local files is sorted out at
    // the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void FileAddAreaView::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedLocalFiles(*event->mimeData());
    event->acceptProposedAction();
    if (!paths.isEmpty())
        UserAction::start(this, u"FileAddAreaView.dropFiles"_s, [this, paths] { return dropFiles(paths); });
}

void FileAddAreaView::listFiles(const QStringList &paths)
{
    // A file in the form already heads the list, with what was entered for it.
    if (m_pendingPanel->isHidden() && fileChosen()) {
        // The file is added and its draft saved before the new paths, so it comes first and loses
        // none of its entries. If the list did not take it, find() returns null and the form is
        // not tied to a row.
        const QString current = m_form.record().physicalFile.originalFilename->value();
        pending().add({current});
        pending().saveDraft(current, m_form.record());
        m_shownPending = pending().find(current) ? current : QString();
    }
    // Shown before the files are added, because the handler for refused files stays silent while
    // the panel is hidden.
    showPendingList();
    pending().add(paths);
    // Asked only after adding: the insertion may already have made pendingDocumentsAdded() choose
    // a row, and then only the selection has to be set.
    if (m_shownPending.isEmpty() && pending().pendingCount() > 0)
        choosePending(pending().nextPending({}));
    else
        m_pendingPanel->select(m_shownPending);
}

// The list takes the left; the form keeps the larger share of the rest.
void FileAddAreaView::showPendingList()
{
    m_pendingPanel->show();
    m_tabs->setCompactHeading(true);
    m_columns->setStretchFactor(m_tabs, 3);
    // Index 1 is the preview column, after the panel at 0. With 2 here and 3 for the form, the
    // preview gets about two fifths of the width the panel leaves. A column inserted before it
    // would shift this index.
    m_columns->setStretch(1, 2);
}

// With nothing left to register, the page is the one-file page again: a file dropped alone is
// registered on its own.
void FileAddAreaView::hidePendingList()
{
    m_pendingPanel->hide();
    m_tabs->setCompactHeading(false);
    // Back to equal halves for preview and form, as set up in the constructor.
    m_columns->setStretchFactor(m_tabs, 1);
    m_columns->setStretch(1, 1);
}

void FileAddAreaView::choosePending(const QString &path)
{
    const PendingDocument *document = pending().find(path);
    // An unknown path, or the row already shown, only puts the selection back. Loading the shown
    // row again would bring its older draft over what was typed since.
    if (!document || path == m_shownPending) {
        m_pendingPanel->select(m_shownPending);
        return;
    }
    if (!document->isPending()) {
        Dialogs::showSnackBar(this, u"この文書は登録済みです。"_s);
        m_pendingPanel->select(m_shownPending);
        return;
    }
    // All that can fail is done on this local record before the form, the shown path or the old
    // draft is touched, so a rejected file leaves the page on its current document. A saved draft
    // is used as it is; suggestions are applied only to a document without one, so a field the
    // user emptied is not filled again.
    FileInformationCreate record = document->draft.value_or(FileInformationCreate::startingForm());
    if (!document->draft) {
        try {
            // The group chosen for the documents before is kept for the next.
            record.electricFile.groupId = m_form.record().electricFile.groupId;
            record = withFile(std::move(record), path);
            if (document->suggestions)
                read_suggestions::apply(record, *document->suggestions);
        } catch (const ValidationException &error) {
            Dialogs::alertDialog(error.message(), this, u"ファイルの登録"_s);
            m_pendingPanel->select(m_shownPending);
            return;
        }
    }
    // The order matters: the old document's draft is saved while m_shownPending still names it.
    // With the path changed first, the old entries would be stored under the new document.
    keepDraft();
    m_shownPending = path;
    // A reading started for a file dropped alone gives way, and the list is asked to read the
    // document now shown before the others.
    m_suggestionTurn.giveWay();
    pending().readFirst(path);
    m_form.replace(std::move(record));
    showReadingState(path);
    showMailOrigin(path);
    m_pendingPanel->select(path);
}

void FileAddAreaView::showMailOrigin(const QString &path)
{
    // An empty path stands for no document and clears the line, its tooltip and the check box.
    const PendingDocument *document = path.isEmpty() ? nullptr : pending().find(path);
    const std::optional<MailOrigin> origin = document ? document->mail : std::nullopt;
    m_mailOrigin->setVisible(origin.has_value());
    m_mailOrigin->setText(origin ? u"メール："_s % origin->line() : QString());
    m_mailOrigin->setToolTip(origin && !origin->isMailItself() ? u"添付ファイル：%1"_s.arg(origin->attachmentName) : QString());
    // Offered for attachments only, since a mail listed as itself is already the document being
    // registered. registerPending() also asks whether the box is visible, so a tick left from an
    // earlier attachment has no effect while it is hidden.
    m_keepMail->setVisible(origin && !origin->isMailItself());
}

void FileAddAreaView::showReadingState(const QString &path)
{
    const PendingDocument *document = pending().find(path);
    const bool reading = document && document->state == PendingDocument::State::reading;
    const bool unreadable = document && document->state == PendingDocument::State::unreadable;
    // The text is set even when the line ends up hidden; only a document being read or one that
    // could not be read makes it visible, the latter with the reason as its tooltip.
    m_readingState->setText(unreadable ? u"読み取りできません"_s : u"読み取り中…"_s);
    m_readingState->setToolTip(unreadable ? document->failure : QString());
    m_readingState->setVisible(reading || unreadable);
}

void FileAddAreaView::pendingDocumentRead(const QString &path)
{
    // Other rows finish reading in the background too. Their suggestions wait in the list until
    // choosePending() applies them.
    if (path != m_shownPending)
        return;
    showReadingState(path);
    showMailOrigin(path);
    const PendingDocument *document = pending().find(path);
    FileInformationCreate record = m_form.record();
    // The suggestions are merged into a copy of what the form holds now, and the form is replaced
    // only when apply() returns true, so a reading that brings nothing does not disturb the user's
    // input.
    if (document && document->suggestions && read_suggestions::apply(record, *document->suggestions))
        m_form.replace(std::move(record));
}

void FileAddAreaView::pendingDocumentsAdded()
{
    // A page waiting with nothing shown takes up what came in (the intake folder, say).
    if (fileChosen() || !m_shownPending.isEmpty() || m_busy)
        return;
    showPendingList();
    choosePending(pending().nextPending({}));
}

void FileAddAreaView::pendingDocumentsRemoved()
{
    // Nothing to do when the form belongs to no row, or when its row is still there and others
    // were removed.
    if (m_shownPending.isEmpty() || pending().find(m_shownPending))
        return;
    const QString gone = m_shownPending;
    // Cleared before the next row is chosen; otherwise keepDraft() in choosePending() would save a
    // draft for a document that has left the list.
    m_shownPending.clear();
    const QString next = pending().nextPending({});
    if (!next.isEmpty()) {
        choosePending(next);
        return;
    }
    FileInformationCreate record = FileInformationCreate::startingForm();
    // The group is carried over to the empty form, just as it is from one pending document to the
    // next.
    record.electricFile.groupId = m_form.record().electricFile.groupId;
    m_form.replace(std::move(record));
    m_readingState->hide();
    showMailOrigin({});
    hidePendingList();
}

void FileAddAreaView::excludePending(const QString &path)
{
    // The form moves on first, so that the next one is the one after the excluded document.
    const bool shown = path == m_shownPending;
    // With no other document left the form stays where it is for now, and
    // pendingDocumentsRemoved() empties it when the row goes.
    if (const QString next = pending().nextPending(path); shown && !next.isEmpty())
        choosePending(next);
    try {
        PendingRegistration::exclude(pending(), path);
    } catch (const std::exception &error) {
        Dialogs::alertDialog(errorText(error), this, u"ファイルの登録"_s);
        // The exclusion failed, so the form returns to the document; its entries were saved as a
        // draft when the form moved on.
        if (shown)
            choosePending(path);
    }
}

QCoro::Task<void> FileAddAreaView::suggestFromDocument(QString path)
{
    QPointer<FileAddAreaView> self(this);
    // The turn of an earlier file gives way first, then a fresh one is made for this file. Reusing
    // the old turn would start this reading with one that has already given way.
    m_suggestionTurn.giveWay();
    m_suggestionTurn = ReadingTurn();
    m_readingState->setText(u"読み取り中…"_s);
    m_readingState->setToolTip({});
    m_readingState->show();
    auto suggesting = DocumentSuggestion::of(path, m_suggestionTurn);
    const DocumentSuggestion suggestion = co_await std::move(suggesting);
    // The page may be gone, or another file chosen meanwhile.
    if (!self || !fileChosen() || m_form.record().physicalFile.originalFilename->value() != path)
        co_return;
    // A failed reading only changes the state line; the file stays chosen and can be filled in by
    // hand.
    if (!suggestion.suggestions) {
        m_readingState->setText(u"読み取りできません"_s);
        m_readingState->setToolTip(suggestion.failure);
        co_return;
    }
    m_readingState->hide();
    // Copied after the wait, so fields typed while the file was being read are part of it and are
    // not lost by the replacement.
    FileInformationCreate record = m_form.record();
    if (read_suggestions::apply(record, *suggestion.suggestions))
        m_form.replace(std::move(record));
}

void FileAddAreaView::cancel()
{
    // Pending documents stay listed, with what was entered for them.
    keepDraft();
    // With the path emptied, the destructor's keepDraft() has nothing more to save.
    m_shownPending.clear();
    closePage();
}

QCoro::Task<void> FileAddAreaView::registerShown()
{
    // Turns away a second start while a registration is waiting for an answer or for the data.
    if (m_busy)
        co_return;
    QPointer<FileAddAreaView> self(this);
    // Both checks come before m_busy is set, so a form that is not ready returns with the button
    // still enabled.
    if (!form::validate(this))
        co_return;
    if (!everyRecordComplete(m_form.record())) {
        Dialogs::showSnackBar(this, u"必須項目で未入力の項目があります。"_s);
        co_return;
    }
    m_busy = true;
    m_register->setEnabled(false);
    // The form stays as the user left it (a failure shown by UserAction), so a second press
    // stores what is shown.
    const auto formStays = qScopeGuard([self] {
        if (self) {
            // The flag is cleared first, because redraw() enables the button only when m_busy is
            // false.
            self->m_busy = false;
            self->redraw();
        }
    });
    // Must come before the registrations below, since both pass on m_form.record() as it stands
    // when they start.
    form::save(this);
    auto registering = m_shownPending.isEmpty() ? registerSingle() : registerPending();
    co_await std::move(registering);
}

QCoro::Task<void> FileAddAreaView::registerSingle()
{
    QPointer<FileAddAreaView> self(this);
    DialogQuestions questions(this);
    DocumentRegistration registration(questions);
    auto registering = registration.run(m_form.record());
    // Any other outcome keeps the page open with its entries, so the user can change them and
    // press again.
    if (co_await std::move(registering) != DocumentRegistration::Outcome::registered)
        co_return;
    auto notice = Dialogs::noticeDialog(u"ファイルとデータの登録が完了しました。"_s, self, u"登録完了"_s);
    co_await std::move(notice);
    if (self)
        closePage();
}

// A pending document is registered and the next one shown; after the last, the page closes.
QCoro::Task<void> FileAddAreaView::registerPending()
{
    QPointer<FileAddAreaView> self(this);
    // Remembered because the shown row can change during the wait; the path is compared with it
    // afterwards.
    const QString path = m_shownPending;
    DialogQuestions questions(this);
    PendingRegistration registration(questions, pending());
    auto registering = registration.run(m_form.record(), m_keepMail->isVisible() && m_keepMail->isChecked());
    const PendingRegistration::Result result = co_await std::move(registering);
    if (result.outcome != DocumentRegistration::Outcome::registered || !self)
        co_return;
    // The document is registered even when there is something to tell afterwards, so the page
    // moves on in both cases.
    if (!result.afterwards.isEmpty())
        Dialogs::alertDialog(result.afterwards, this, u"ファイルの登録"_s);
    Dialogs::showSnackBar(this, u"「"_s % QFileInfo(path).fileName() % u"」を登録しました。"_s);
    if (m_shownPending != path)
        co_return; // the list moved on meanwhile
    // The search starts from the document just registered, so the form goes on down the list
    // instead of back to its top.
    const QString next = pending().nextPending(path);
    if (!next.isEmpty()) {
        choosePending(next);
        co_return;
    }
    // Emptied before the notice is awaited, so closing the page does not save a draft for the
    // document just registered.
    m_shownPending.clear();
    auto notice = Dialogs::noticeDialog(u"取り込み待ちの文書をすべて登録しました。"_s, self, u"登録完了"_s);
    co_await std::move(notice);
    if (self)
        closePage();
}

} // namespace hozonix
