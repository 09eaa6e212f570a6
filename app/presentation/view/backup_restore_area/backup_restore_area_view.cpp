/*
 * Replaces the current data from a chosen backup file and lets the user take the last restore
 * back. The base page drives a press: it awaits passwordFor() for the file, hands the password to
 * transfer(), and calls workEnded() however that ended. The constructor and workEnded() both start
 * showKeptData(), which refreshes the line about the kept data and enables the undo button by its
 * answer; undoRestore() reaches it through workEnded().
 */
#include "backup_restore_area_view.h"

#include "kept_data_line.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialog_questions.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/file_select_box.h"
#include "presentation/widgets/action_button.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

BackupRestoreAreaView::BackupRestoreAreaView(QWidget *parent)
    : DataTransferPage(
        {IconShape::restore, u" リストア"_s, u"リストアを行います。　バックアップファイルを選んで実行してください。"_s,
         u"リストアの実行"_s, u"リストア"_s, u"バックアップデータのリストアを実行しますか？　（現在のデータは上書きされます）"_s,
         u"リストアの実行が完了しました。"_s,
         u"データベースは、現在実行中のソフトのバージョンよりも新しいためリストアできません。　"
         "ソフトのバージョンを更新後にリストアを実行してください。"_s,
         "BackupRestoreAreaView"},
        new BackupOpenBox, parent)
    , m_keptLine(new KeptDataLine)
{
    setObjectName(u"backupRestoreAreaView"_s);
    m_undoButton = new ActionButton(u"リストアを取り消す"_s, UserAction::starter(this, u"BackupRestoreAreaView.undoRestore"_s, [this] {
        return undoRestore();
    }), 200, 50);
    m_undoButton->setObjectName(u"undoRestoreButton"_s);
    // Stays disabled until showKeptData() has learned that a kept set exists, since that answer
    // arrives only after the constructor has returned.
    m_undoButton->setEnabled(false);
    auto *kept = new QWidget;
    auto *layout = new QVBoxLayout(kept);
    scaled::setContentsMargins(layout, 0, 24, 0, 0);
    scaled::setSpacing(layout, 8);
    layout->addWidget(m_keptLine);
    layout->addWidget(m_undoButton, 0, Qt::AlignHCenter);
    addBelowAction(kept);
    UserAction::startUnlocked(this, u"BackupRestoreAreaView.showKeptData"_s, [this] { return showKeptData(); });
}

QCoro::Task<void> BackupRestoreAreaView::showKeptData()
{
    // The page can be destroyed while the lookup is awaited; the guarded pointer is null then and
    // the button is left alone.
    QPointer<BackupRestoreAreaView> self(this);
    auto refreshing = m_keptLine->refresh();
    const bool kept = co_await std::move(refreshing);
    if (self)
        m_undoButton->setEnabled(kept);
}

void BackupRestoreAreaView::workEnded()
{
    UserAction::startUnlocked(this, u"BackupRestoreAreaView.showKeptData"_s, [this] { return showKeptData(); });
}

// Brings back what the last restore replaced; the data of now are kept in their place.
QCoro::Task<void> BackupRestoreAreaView::undoRestore()
{
    // The window is held apart from the page, so the notice at the end can still be shown on it
    // when the page itself has gone meanwhile.
    QPointer<BackupRestoreAreaView> self(this);
    const QPointer<QWidget> dialogContext = window();
    DialogQuestions questions(this);
    RestoreUndo undo(questions);
    auto running = undo.run({texts().dialogTitle,
        u"リストア前のデータに戻しますか？　（現在のデータは、代わりにリストア前のデータとして保存されます）"_s});
    if (co_await std::move(running) == TransferOutcome::done) {
        auto notice = Dialogs::noticeDialog(u"リストア前のデータに戻しました。"_s, dialogContext, texts().dialogTitle);
        co_await std::move(notice);
    }
    // Reached after a declined undo as well as a finished one, so line and button follow what is
    // kept now; an exception from the undo skips it.
    if (self)
        workEnded();
}

// A protected backup asks for its password, and each one typed is tried on the backup before
// anything is unpacked.
QCoro::Task<std::optional<Secret>> BackupRestoreAreaView::passwordFor(QString path)
{
    QPointer<BackupRestoreAreaView> self(this);
    DialogQuestions questions(this);
    BackupRestoration restoration(questions);
    auto asking = restoration.password(path, texts().dialogTitle);
    BackupRestoration::Password password = co_await std::move(asking);
    // The alert needs the page, the result does not: the secret is returned either way, and an
    // empty optional makes onPress() stop before transfer().
    if (self && password.wrong)
        Dialogs::alertDialog(u"パスワードが違います。"_s, this, texts().dialogTitle);
    co_return std::move(password.secret);
}

QCoro::Task<TransferOutcome> BackupRestoreAreaView::transfer(UserQuestions &questions, QString path, Secret password)
{
    // The questions belong to onPress(), whose frame keeps them until this task has ended, so
    // holding a reference across the wait is fine.
    BackupRestoration restoration(questions);
    auto running = restoration.run(path, std::move(password), question());
    co_return co_await std::move(running);
}

} // namespace hozonix
