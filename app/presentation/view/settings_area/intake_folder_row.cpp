/*
 * Lets the user choose or release the intake folder and shows which one is set and what is wrong
 * with it. Both ways go through applyIntakeFolder(), which stores the path, restarts the watcher
 * and tells the user; releasing is the same call with an empty path. The row keeps no copy of the
 * setting: refresh() reads it again after a change and whenever IntakeFolder reports a changed
 * problem.
 */
#include "intake_folder_row.h"

#include "application/intake/intake_folder.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/file_dialogs.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/error_text.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// An empty folder means release. False means the path was refused and the user has already been
// told, so callers need no message of their own.
bool applyIntakeFolder(QWidget *parent, const QString &folder)
{
    try {
        IntakeFolder::setConfiguredPath(folder);
    } catch (const std::exception &error) {
        Dialogs::alertDialog(errorText(error), parent, u"取り込みフォルダ"_s);
        return false;
    }
    // Comes after the path is stored, so that the restart finds the new one; when storing throws,
    // this is not reached.
    IntakeFolder::instance().restart();
    Dialogs::showSnackBar(parent, folder.isEmpty() ? u"取り込みフォルダを解除しました"_s : u"取り込みフォルダを設定しました"_s);
    return true;
}

} // namespace

QCoro::Task<bool> chooseIntakeFolder(QWidget *parent)
{
    // The parent can be destroyed while the dialog is open. The pointer then turns null and the
    // choice is dropped.
    QPointer<QWidget> asking(parent);
    auto choosing = FileDialogs::instance().existingFolder(parent->window());
    const std::optional<QString> chosen = co_await std::move(choosing);
    // The order matters: the parent and the choice are tested before either is used. Choosing
    // nothing gives false without a message.
    co_return asking && chosen && applyIntakeFolder(asking, *chosen);
}

IntakeFolderRow::IntakeFolderRow(QWidget *parent)
    : QWidget(parent)
    , m_folder(new QLabel(this))
    , m_problem(new QLabel(this))
    , m_release(new ActionButton(u"解除"_s, [this] {
        UserAction::run(this, u"IntakeFolderRow.release"_s, [this] {
            if (applyIntakeFolder(this, {}))
                refresh();
        });
    }, 100, 40, this))
{
    setObjectName(u"intakeFolderRow"_s);
    m_folder->setObjectName(u"intakeFolder"_s);
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scaled::setMinimumWidth(m_folder, 200);
    m_problem->setObjectName(u"intakeProblem"_s);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(u"color: %1;"_s.arg(palette::alert.name()));
    auto *choose = new ActionButton(u"フォルダを選択"_s,
                                UserAction::starter(this, u"IntakeFolderRow.choose"_s, [this] { return this->choose(); }),
                                160, 40, this);
    choose->setObjectName(u"chooseIntakeFolderButton"_s);
    m_release->setObjectName(u"releaseIntakeFolderButton"_s);
    // Problems can arise long after the folder was set, so the row follows the signal as well as
    // its own buttons.
    connect(&IntakeFolder::instance(), &IntakeFolder::problemChanged, this, &IntakeFolderRow::refresh);

    auto *row = new QHBoxLayout;
    scaled::setSpacing(row, 12);
    row->addWidget(m_folder, 1);
    row->addWidget(choose);
    row->addWidget(m_release);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_problem);
    refresh();
}

QCoro::Task<void> IntakeFolderRow::choose()
{
    QPointer<IntakeFolderRow> self(this);
    auto choosing = chooseIntakeFolder(this);
    // The await has to come first: `self` says whether the row still exists only when it is tested
    // after resuming.
    if (co_await std::move(choosing) && self)
        refresh();
}

void IntakeFolderRow::refresh()
{
    const QString folder = IntakeFolder::configuredPath();
    m_folder->setText(folder.isEmpty() ? u"（なし）"_s : QDir::toNativeSeparators(folder));
    m_release->setEnabled(!folder.isEmpty());
    m_problem->setText(IntakeFolder::instance().problem());
    m_problem->setVisible(!m_problem->text().isEmpty());
}

} // namespace hozonix
