#include "file_add_area_view.h"

#include "application/use_cases/document_records.h"
#include "application/use_cases/document_registration.h"
#include "application/use_cases/document_suggestion.h"
#include "domain/models/exceptions.h"
#include "domain/providers/file_information_lists.h"
#include "domain/providers/file_types_list.h"
#include "file_add_parameter_view.h"
#include "presentation/documents/document_frame.h"
#include "presentation/forms/document_input.h"
#include "presentation/forms/form_field.h"
#include "presentation/forms/labeled_field.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialog_questions.h"
#include "presentation/ui_kit/my_dialog.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/file_add_area/read_suggestions.h"
#include "presentation/view/group/group_row.h"
#include "presentation/widgets/file_drop_area.h"
#include "presentation/widgets/my_button.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

FileInformationCreateList &holder()
{
    return fileInformationCreateProvider();
}
} // namespace

FileAddAreaView::FileAddAreaView(QWidget *parent)
    : FullPage(parent)
    , m_preview(new DocumentFrame(this))
    , m_readingState(new QLabel(this))
    , m_fileNameSlot(new QVBoxLayout)
    , m_group(new GroupRow([]() -> std::optional<GroupId> & { return holder().record().electricFile.groupId; }, this))
{
    setObjectName(u"fileAddAreaView"_s);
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
    left->addLayout(m_fileNameSlot);
    left->addWidget(m_group);

    m_tabs = new FileAddParameterView(this);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(m_tabs, 1);

    m_register = new MyButton(u"ファイルと情報の登録"_s,
                              UserAction::starter(this, u"FileAddAreaView._action"_s, [this] { return _action(); }),
                              200, 50, this);
    m_register->setObjectName(u"registerButton"_s);
    auto *cancelButton = new MyButton(u"キャンセル"_s, [this] { cancel(); }, 200, 50, this);
    setEscapeButton(cancelButton);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_register);
    actions->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 16, 12, 16, 12);
    layout->addLayout(columns, 1);
    layout->addLayout(actions);
    connect(&holder(), &StateHolder::stateChanged, this, &FileAddAreaView::redraw);
    redraw();
}

bool FileAddAreaView::fileChosen() const
{
    const auto &original = holder().record().physicalFile.originalFilename;
    return original && original->getFileExists();
}

void FileAddAreaView::redraw()
{
    delete m_fileNameBox;
    m_fileNameBox = new AddTextBoxOriginalBasename(holder(), this);
    m_fileNameSlot->addWidget(m_fileNameBox);
    m_group->refresh(new AddTextBoxGroup(holder(), this), fileChosen());
    m_register->setEnabled(fileChosen() && !m_busy);
    showPreview();
}

void FileAddAreaView::showPreview()
{
    const FileInformationCreate &record = holder().record();
    const QString path = fileChosen() ? record.physicalFile.originalFilename->value() : QString();
    const qint64 fileType = fileChosen() && record.physicalFile.fileTypeId ? record.physicalFile.fileTypeId->value() : 0;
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
    QPointer<FileAddAreaView> self(this);
    auto accepting = acceptDroppedFile(paths, this);
    const std::optional<QString> path = co_await std::move(accepting);
    if (!self || !path)
        co_return;
    try {
        FileInformationCreate record = holder().record();
        record.physicalFile.originalFilename = PhysicalFileOriginalFilename(*path);
        record.physicalFile.fileTypeId = FileTypeId(FileTypesList::getIdByExtension(UtilityFileAccess::getExtension(*path)));
        record.electricFile.isTrash = ElectricFileIsTrash(0);
        record.isEditing = true;
        // What the previous file suggested does not belong to this one.
        read_suggestions::forget(record);
        holder().setState({record});
    } catch (const ValidationException &error) {
        MyDialog::alertDialog(error.message(), this, u"ファイルの登録"_s);
        co_return;
    }
    // Read apart from the drop, so that the page takes input while the file is read.
    const QString chosen = *path;
    UserAction::startUnlocked(this, u"FileAddAreaView.suggestFromDocument"_s,
                              [this, chosen] { return suggestFromDocument(chosen); });
}

QCoro::Task<void> FileAddAreaView::suggestFromDocument(QString path)
{
    QPointer<FileAddAreaView> self(this);
    m_readingState->setText(u"読み取り中…"_s);
    m_readingState->setToolTip({});
    m_readingState->show();
    auto suggesting = DocumentSuggestion::of(path);
    const DocumentSuggestion suggestion = co_await std::move(suggesting);
    // The page may be gone, or another file chosen meanwhile.
    if (!self || !fileChosen() || holder().record().physicalFile.originalFilename->value() != path)
        co_return;
    if (!suggestion.suggestions) {
        m_readingState->setText(u"読み取りできません"_s);
        m_readingState->setToolTip(suggestion.failure);
        co_return;
    }
    m_readingState->hide();
    FileInformationCreate record = holder().record();
    if (read_suggestions::apply(record, *suggestion.suggestions))
        setRecordKeepingFocus(record);
}

void FileAddAreaView::setRecordKeepingFocus(const FileInformationCreate &record)
{
    QString focusedField;
    int cursor = -1;
    if (auto *entry = qobject_cast<QLineEdit *>(QApplication::focusWidget()); entry && m_tabs->isAncestorOf(entry)) {
        if (auto *field = qobject_cast<LabeledField *>(entry->parentWidget())) {
            focusedField = field->objectName();
            cursor = entry->cursorPosition();
        }
    }
    holder().setState({record});
    if (focusedField.isEmpty())
        return;
    // The new field is shown with the next turn of the event loop, and takes the focus then.
    if (auto *field = m_tabs->findChild<LabeledField *>(focusedField)) {
        if (auto *entry = field->findChild<QLineEdit *>()) {
            entry->setFocus();
            entry->setCursorPosition(cursor);
        }
    }
}

void FileAddAreaView::cancel()
{
    holder().clear();
    closePage();
}

QCoro::Task<void> FileAddAreaView::_action()
{
    if (m_busy)
        co_return;
    QPointer<FileAddAreaView> self(this);
    if (!form::validate(this))
        co_return;
    if (!everyRecordComplete(holder().record())) {
        MyDialog::showSnackBar(this, u"必須項目で未入力の項目があります。"_s);
        co_return;
    }
    m_busy = true;
    m_register->setEnabled(false);
    try {
        form::save(this);
        DialogQuestions questions(this);
        DocumentRegistration registration(questions);
        auto registering = registration.run(holder().record());
        if (co_await std::move(registering) == DocumentRegistration::Outcome::registered) {
            auto notice = MyDialog::noticeDialog(u"ファイルとデータの登録が完了しました。"_s, self, u"登録完了"_s);
            co_await std::move(notice);
            holder().record().isEditing = false;
            holder().clear();
            if (self)
                closePage();
            co_return;
        }
    } catch (const DatabaseVersionException &error) {
        MyDialog::alertDialog(error.message(), self, u"エラー"_s);
    } catch (const std::exception &error) {
        // The form stays as the user left it, so a second press stores what is shown.
        qCDebug(lcUi).noquote() << u"FileAddAreaView._action.onPressed error -> ["_s % errorText(error);
        MyDialog::alertDialog(errorText(error), self, u"エラー"_s);
    }
    if (self) {
        m_busy = false;
        redraw();
    }
}

} // namespace hozonix
