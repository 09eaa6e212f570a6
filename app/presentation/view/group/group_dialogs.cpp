/*
 * Asks for a group name or for a document to put in a group, in overlays whose answer is awaited
 * as a coroutine result. The static functions create the dialog, wait for its finished signal and
 * pass on the value it carries; an empty optional means dismissed, or that no window was found.
 * The name dialog stores the group itself before it answers, while the file dialog only reports
 * the chosen id. In both, isFinished makes sure that a dialog answers once.
 */
#include "group_dialogs.h"

#include "application/services/file_data/file_data_service.h"
#include "group_document_lines.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/data_runner.h"
#include "utilities/utility_string_convert.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Creates the white card with its heading and hands the layout back through the reference
// parameter, so the caller's widgets follow below the heading. The card has no parent until it is
// passed to present.
QWidget *dialogCard(const QString &title, QVBoxLayout *&layout, int minimumWidth = 480)
{
    auto *card = new QWidget;
    card->setObjectName(u"groupDialogCard"_s);
    scaled::setStyleSheet(card, u"#groupDialogCard { background: white; border-radius: 8px; }"_s);
    scaled::setMinimumWidth(card, minimumWidth);
    layout = new QVBoxLayout(card);
    scaled::setContentsMargins(layout, 24, 20, 24, 20);
    auto *heading = new QLabel(title, card);
    heading->setObjectName(u"dialogTitle"_s);
    scaled::setStyleSheet(heading, u"font-size: 20px; font-weight: bold; color: %1;"_s.arg(palette::text.name()));
    layout->addWidget(heading);
    return card;
}

} // namespace

// groupId decides what storing does: without a value a new group is registered, with one that
// group is renamed.
GroupNameDialog::GroupNameDialog(QWidget *window, const QString &title, const QString &hint, const QString &action,
                                 const QString &currentName, std::optional<qint64> groupId)
    : ModalOverlay(window)
    , m_groupId(groupId)
    , m_name(new QLineEdit)
    , m_error(new QLabel)
{
    setObjectName(u"groupNameDialog"_s);
    QVBoxLayout *layout = nullptr;
    QWidget *card = dialogCard(title, layout);
    m_name->setObjectName(u"groupName"_s);
    m_name->setPlaceholderText(hint);
    // The limit holds for currentName as well: the line edit cuts a longer text to 30 characters.
    m_name->setMaxLength(30);
    m_name->setText(currentName);
    scaled::setMinimumHeight(m_name, 36);
    m_error->setObjectName(u"fieldError"_s);
    m_error->setStyleSheet(u"color: %1;"_s.arg(palette::alert.name()));
    m_error->hide();
    layout->addWidget(m_name);
    layout->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // The local variable store hides the method of the same name, even within its own initialiser,
    // so the lambda has to write this->store().
    auto *store = new ActionButton(
        action, UserAction::starter(this, u"GroupNameDialog.store"_s, [this] { return this->store(); }), 120, 44, card);
    store->setObjectName(u"defaultButton"_s);
    buttons->addWidget(store);
    buttons->addWidget(new ActionButton(u"キャンセル"_s, [this] { answer(false); }, 120, 44, card));
    layout->addLayout(buttons);
    present(card);
    m_name->setFocus();
}

QString GroupNameDialog::errorText() const
{
    // isVisibleTo asks whether the label would show if the dialog did, so the text is also found
    // while the dialog itself is not on screen. A hidden label counts as no error.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

QCoro::Task<void> GroupNameDialog::store()
{
    // A second press while the first is still storing is ignored, so one name is not registered
    // twice.
    if (m_storing)
        co_return;
    if (m_name->text().isEmpty()) {
        m_error->setText(u"グループ名を入力してください。"_s);
        m_error->show();
        co_return;
    }
    QPointer<GroupNameDialog> self(this);
    m_storing = true;
    // A failure, shown by UserAction, leaves the dialog open for another try.
    auto failed = qScopeGuard([self] {
        if (self)
            self->m_storing = false;
    });
    // The guard is already set here, so an exception while the name is converted or built also
    // makes the dialog usable again.
    const GroupName name(UtilityStringConvert::convertText(m_name->text()));
    const std::optional<qint64> groupId = m_groupId;
    // The task works on copies of the name and id and does not touch the dialog, which may be gone
    // before the task ends.
    auto storing = DataRunner::run([name, groupId] {
        if (groupId)
            FileDataService().updateGroups({GroupId(*groupId), name});
        else
            FileDataService().registGroups({name});
    });
    co_await std::move(storing);
    // From here m_storing stays true, so dismiss cannot replace the success with an empty answer.
    failed.dismiss();
    if (self)
        answer(true);
}

// The answer has three values: true for a stored group, false for the cancel button and an empty
// optional for a dismissed dialog. Later calls are dropped, so whoever awaits finished gets the
// first one.
void GroupNameDialog::answer(std::optional<bool> stored)
{
    if (isFinished())
        return;
    Q_EMIT finished(stored);
    finish();
}

void GroupNameDialog::dismiss()
{
    // While a store is running the dialog cannot be dismissed, so its result or failure still
    // finds the dialog open.
    if (!m_storing)
        answer(std::nullopt);
}

GroupRegistDialog::GroupRegistDialog(QWidget *window)
    : GroupNameDialog(window, u"グループの新規登録"_s, u"グループ名を入力"_s, u"登録"_s, QString(), std::nullopt)
{
}

QCoro::Task<std::optional<bool>> GroupRegistDialog::regist(QWidget *context)
{
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window)
        co_return std::nullopt;
    auto *dialog = new GroupRegistDialog(window);
    // Nothing suspends between creating the dialog and this wait, so its answer cannot be emitted
    // before someone listens.
    const std::optional<bool> stored = co_await qCoro(dialog, &GroupNameDialog::finished);
    co_return stored;
}

GroupEditDialog::GroupEditDialog(QWidget *window, qint64 groupId, const QString &currentName)
    : GroupNameDialog(window, u"グループの編集"_s, u"グループ名を編集"_s, u"更　新"_s, currentName, groupId)
{
}

QCoro::Task<std::optional<bool>> GroupEditDialog::regist(QWidget *context, qint64 groupId, QString currentName)
{
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window)
        co_return std::nullopt;
    auto *dialog = new GroupEditDialog(window, groupId, currentName);
    const std::optional<bool> stored = co_await qCoro(dialog, &GroupNameDialog::finished);
    co_return stored;
}

// The documents are read before the dialog is created, so it opens with its full list. groupName
// is taken by value because it is used after the first co_await, when a reference might no longer
// be valid.
QCoro::Task<std::optional<qint64>> GroupFileSelectDialog::show(QWidget *context, QString groupName)
{
    auto reading = DataRunner::run([] { return FileDataService().getFileListWithoutGroup(); });
    const QList<GroupFile> files = co_await std::move(reading);
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window)
        co_return std::nullopt;
    auto *dialog = new GroupFileSelectDialog(window, groupName, files);
    const std::optional<qint64> chosen = co_await qCoro(dialog, &GroupFileSelectDialog::finished);
    co_return chosen;
}

GroupFileSelectDialog::GroupFileSelectDialog(QWidget *window, const QString &groupName, const QList<GroupFile> &files)
    : ModalOverlay(window)
{
    setObjectName(u"groupFileSelectDialog"_s);
    QVBoxLayout *layout = nullptr;
    QWidget *card = dialogCard(groupName % u"のファイル選択"_s, layout, 640);
    // With no documents the card holds just the heading, and dismissing it is the way out.
    if (!files.isEmpty()) {
        auto *list = new QWidget;
        auto *lines = new QVBoxLayout(list);
        for (const GroupFile &file : files) {
            const DocumentLines text = documentLines(file, false);
            // The leading spaces of the second line indent it under the text that follows the
            // bullet.
            auto *option = new QPushButton(u"●  "_s % text.first % u"\n     "_s % text.second, list);
            option->setObjectName(u"documentOption"_s);
            option->setFlat(true);
            scaled::setStyleSheet(option, u"QPushButton { text-align: left; padding: 8px; border: none; font-size: 13px; }"
                                  " QPushButton:hover { background: %1; }"_s.arg(palette::surfaceTint.name()));
            // Copied out so that the button's handler keeps just the number and no reference into
            // files.
            const qint64 id = file.electricFile.id->value();
            connect(option, &QPushButton::clicked, this, [this, id] { choose(id); });
            lines->addWidget(option);
        }
        auto *scroll = new QScrollArea(card);
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Allows 58 pixels for each document plus 10, up to 520: three documents give 184 and
        // eight give 474, while nine would give 532 and are held at 520, with the rest reached by
        // scrolling.
        scaled::setMinimumHeight(scroll, std::min<int>(int(files.size()) * 58 + 10, 520));
        layout->addWidget(scroll);
    }
    present(card);
}

void GroupFileSelectDialog::choose(qint64 electricFileId)
{
    // A quick second click arrives after the dialog has answered and must not emit another id.
    if (isFinished())
        return;
    Q_EMIT finished(electricFileId);
    finish();
}

void GroupFileSelectDialog::dismiss()
{
    if (isFinished())
        return;
    // An empty answer tells the caller that no document was chosen. Nothing is being stored here,
    // so unlike the name dialog this one can be dismissed at any time.
    Q_EMIT finished(std::nullopt);
    finish();
}

} // namespace hozonix
