/*
 * Builds the edit page of one stored document and runs its actions on the record in m_form. The
 * constructor lays out the widgets and schedules load, which fills the form; redraw then brings
 * the buttons and the viewer in line with the record and the state flags. The viewer shows
 * m_shownFileType and m_shownPath, which can differ from the stored file while a replacement is
 * being chosen. Changes stay in the record until _update stores them. The coroutines keep a
 * QPointer to the page where they touch it after a wait in which it may close.
 */
#include "file_edit_area_view.h"

#include "application/services/file_data/file_data_service.h"
#include "application/use_cases/document_records.h"
#include "application/use_cases/document_update.h"
#include "domain/models/exceptions.h"
#include "domain/providers/file_types_list.h"
#include "edit_fields.h"
#include "file_edit_parameter_view.h"
#include "presentation/documents/document_frame.h"
#include "presentation/forms/document_input.h"
#include "presentation/forms/form_field.h"
#include "presentation/forms/record_text_boxes.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialog_questions.h"
#include "presentation/ui_kit/file_download.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/file_history/file_history_view.h"
#include "presentation/view/group/group_row.h"
#include "presentation/widgets/file_drop_area.h"
#include "presentation/widgets/action_button.h"
#include "reading_state_row.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/utility_file_access.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
// Gives an empty path for a record without a saved filename, which is how download recognises that
// there is nothing to copy.
QString storedPathOf(const FileInformationUpdate &record)
{
    const auto &saved = record.physicalFile.saveFilename;
    return saved ? UtilityFileAccess::resolve(saved->value()) : QString();
}
} // namespace

// GroupRow gets a function instead of a reference to the group id. Each call goes through
// m_form.record(), so it reaches the record that is current at that moment, also after load has
// replaced it.
FileEditAreaView::FileEditAreaView(qint64 electricFileId, QWidget *parent)
    : FullPage(parent)
    , m_electricFileId(electricFileId)
    , m_viewer(new DocumentFrame(this))
    , m_group(new GroupRow([this]() -> std::optional<GroupId> & { return m_form.record().electricFile.groupId; }, this))
    , m_idLabel(new QLabel(u"ID："_s % QString::number(electricFileId), this))
{
    setObjectName(u"fileEditAreaView"_s);
    scaled::setStyleSheet(m_idLabel, u"color: %1; font-size: 15pt;"_s.arg(palette::primary.name()));

    auto *history = new ActionButton(u"差替履歴"_s, UserAction::starter(this, u"FileEditAreaView.history"_s, [this] {
        return openPage(new FileHistoryView(m_electricFileId));
    }), 110, 50, this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_idLabel, 0, Qt::AlignBottom);
    fileRow->addWidget(history, 0, Qt::AlignBottom);

    connect(m_group, &GroupRow::changed, this, &FileEditAreaView::redraw);

    auto *left = new QVBoxLayout;
    left->addWidget(m_viewer, 1);
    left->addLayout(fileRow);
    left->addWidget(m_group);
    left->addWidget(new ReadingStateRow(electricFileId, this));
    m_tabs = new FileEditParameterView(m_form, this);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    columns->addWidget(divider);
    columns->addWidget(m_tabs, 1);

    m_replace = new ActionButton(u"ファイルの差し替え"_s, [this] { toggleReplacing(); }, 200, 50, this);
    m_replace->setObjectName(u"replaceButton"_s);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_replace);
    actions->addWidget(new ActionButton(
        u"ファイルダウンロード"_s,
        UserAction::starter(this, u"FileEditAreaView.download"_s, [this] { return download(); }), 200, 50, this));
    actions->addWidget(new ActionButton(
        u"データの更新"_s, UserAction::starter(this, u"FileEditAreaView._update"_s, [this] { return _update(); }), 200,
        50, this));
    auto *cancelButton = new ActionButton(u"キャンセル"_s, [this] { closePage(); }, 200, 50, this);
    setEscapeButton(cancelButton);
    actions->addWidget(cancelButton);
    auto *actionBar = new QWidget(this);
    scaled::setFixedHeight(actionBar, 90);
    actionBar->setLayout(actions);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 16, 12, 16, 0);
    layout->addLayout(columns, 1);
    layout->addWidget(line);
    layout->addWidget(actionBar);
    // Made last, so that they come last in the keyboard's order, after the actions.
    m_fileName = new ChosenFileNameBox(this);
    // Index 1 puts the name between the ID label and the history button, although the box is
    // created after both.
    fileRow->insertWidget(1, m_fileName, 1);
    m_trashBox = new EditCheckboxIsTrash(m_form, this);
    fileRow->addWidget(m_trashBox);
    connect(&m_form, &FormSignals::replaced, this, &FileEditAreaView::redraw);
    // redraw uses m_fileName and m_trashBox, so it cannot be called before both exist. In this
    // first call m_loaded is still false, which leaves the replace button disabled.
    redraw();
    // Loading starts from the event loop, once the constructor has returned. With this as context
    // object, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        UserAction::start(this, u"FileEditAreaView.load"_s, [this] { return load(); });
    });
}

QCoro::Task<void> FileEditAreaView::load()
{
    QPointer<FileEditAreaView> self(this);
    // The id is copied so that the reading task needs nothing from the page, which may be closed
    // before the task ends.
    const qint64 id = m_electricFileId;
    auto reading = DataRunner::run([id] { return FileDataService().getFileInformationUpdateByElectricFileId(id); });
    FileInformationUpdate record = co_await std::move(reading);
    if (!self)
        co_return;
    record.isEditing = true;
    // Remembers the trash state as stored. Ticking the trash box later changes the record but not
    // this value, so the group row and the replace button follow what was loaded and not the
    // unsaved tick.
    m_loadedTrash = record.electricFile.isTrash && record.electricFile.isTrash->value() == 1;
    m_loaded = true;
    // The load flags and the shown file are set before m_form.replace, because the form's replaced
    // signal leads to redraw, which reads them.
    m_shownFileType = record.physicalFile.fileTypeId ? record.physicalFile.fileTypeId->value() : 0;
    m_shownPath = storedPathOf(record);
    m_form.replace(std::move(record));
}

QString FileEditAreaView::currentStoredPath() const
{
    return storedPathOf(m_form.record());
}

qint64 FileEditAreaView::currentFileType() const
{
    const auto &type = m_form.record().physicalFile.fileTypeId;
    return type ? type->value() : 0;
}

void FileEditAreaView::redraw()
{
    const auto &name = m_form.record().electricFile.archiveFilename;
    m_fileName->setText(name ? name->value() : QString());
    m_trashBox->showRecord();
    m_group->refresh(m_loaded && !m_loadedTrash);
    m_replace->setText(m_replacing ? u"差し替えキャンセル"_s : u"ファイルの差し替え"_s);
    m_replace->setEnabled(m_loaded && !m_loadedTrash && !m_busy);
    showViewer();
}

void FileEditAreaView::showViewer()
{
    // The callback builds the drop area for the viewer, and files dropped there go to dropFiles.
    // Its connection has the page as context, so it ends with the page.
    m_viewer->showFile(m_shownFileType, m_shownPath, [this] {
        auto *drop = new FileDropArea;
        connect(drop, &FileDropArea::filesDropped, this, [this](const QStringList &paths) {
            UserAction::start(this, u"FileEditAreaView.dropFiles"_s, [this, paths] { return dropFiles(paths); });
        });
        return drop;
    });
}

void FileEditAreaView::toggleReplacing()
{
    // Leaving replace mode discards a pending replacement and shows the stored file again. That
    // works because dropFiles writes only to replacementFile and leaves physicalFile as loaded.
    // Entering the mode just sets the shown type to 0 and keeps the path.
    if (m_replacing) {
        m_shownFileType = currentFileType();
        m_shownPath = currentStoredPath();
        m_form.record().replacementFile.reset();
    } else {
        m_shownFileType = 0;
    }
    m_replacing = !m_replacing;
    redraw();
}

QCoro::Task<void> FileEditAreaView::dropFiles(QStringList paths)
{
    QPointer<FileEditAreaView> self(this);
    auto accepting = acceptDroppedFile(paths, this);
    const std::optional<QString> path = co_await std::move(accepting);
    // Without an accepted path the record and the viewer stay as they were.
    if (!self || !path)
        co_return;
    try {
        const qint64 fileType = FileTypesList::getIdByExtension(UtilityFileAccess::getExtension(*path));
        // The replacement is built completely before it goes into the record. A
        // ValidationException from the type lookup or from one of the values therefore leaves an
        // earlier pending replacement and the shown file untouched.
        PhysicalFile replacement;
        replacement.electricFileId = m_form.record().physicalFile.electricFileId;
        replacement.fileTypeId = FileTypeId(fileType);
        // Holds the full path of the dropped file, not just its name; the viewer is given the same
        // path below.
        replacement.originalFilename = PhysicalFileOriginalFilename(*path);
        m_form.record().replacementFile = replacement;
        m_shownFileType = fileType;
        m_shownPath = *path;
        redraw();
    } catch (const ValidationException &error) {
        Dialogs::alertDialog(error.message(), this, u"ファイルの登録"_s);
    }
}

// Always the current stored file, never a pending replacement. A failed copy is reported.
QCoro::Task<void> FileEditAreaView::download()
{
    const auto &name = m_form.record().electricFile.archiveFilename;
    if (!name || currentStoredPath().isEmpty())
        throw runtimeError(u"ダウンロードする文書が読み込まれていません。"_s);
    auto downloading = fileDownload(name->value(), currentStoredPath(), this);
    co_await std::move(downloading);
}

QCoro::Task<void> FileEditAreaView::openPage(FullPage *page)
{
    auto opened = FullPage::open(this, page);
    co_await std::move(opened);
}

QCoro::Task<void> FileEditAreaView::_update()
{
    // A press during a running update, or before the document has loaded, does nothing. No
    // co_await lies between this test and setting m_busy, so two presses cannot both get through.
    if (m_busy || !m_loaded)
        co_return;
    QPointer<FileEditAreaView> self(this);
    // Both checks return before m_busy is set, so a refused form needs no resetting and can be
    // corrected and sent again.
    if (!form::validate(this))
        co_return;
    if (!everyRecordComplete(m_form.record())) {
        Dialogs::showSnackBar(this, u"必須項目で未入力の項目があります。"_s);
        co_return;
    }
    m_busy = true;
    // Unless the update went through, the form stays as the user left it (a failure shown by
    // UserAction), so a second press stores what is shown.
    auto formStays = qScopeGuard([self] {
        if (self) {
            self->m_busy = false;
            self->redraw();
        }
    });
    form::save(this);
    DialogQuestions questions(this);
    DocumentUpdate update(questions);
    auto updating = update.run(m_form.record());
    // Any other outcome falls through to the end, where formStays clears m_busy and redraws, just
    // as it does after an exception.
    if (co_await std::move(updating) == DocumentUpdate::Outcome::updated) {
        // Once dismissed, the guard no longer clears m_busy. It stays true while the notice is
        // open, so another press cannot store the document a second time before the page closes.
        formStays.dismiss();
        m_form.record().isEditing = false;
        auto notice = Dialogs::noticeDialog(u"データの更新が完了しました。"_s, self, u"更新"_s);
        co_await std::move(notice);
        if (self)
            closePage();
        co_return;
    }
}

} // namespace hozonix
