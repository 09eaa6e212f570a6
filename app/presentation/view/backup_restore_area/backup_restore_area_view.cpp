/*
 * Fills the general transfer page with the texts, file box and steps of a restore. passwordFor
 * gets the password for the chosen file, and transfer runs the restoration with it. Each makes its
 * own BackupRestoration, so only the path and the Secret link the two steps.
 */
#include "backup_restore_area_view.h"

#include "presentation/ui_kit/dialog_questions.h"
#include "presentation/ui_kit/my_dialog.h"
#include "presentation/widgets/file_select_box.h"

#include <QPointer>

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
        new MyFileOpenSelectBoxBackup, parent)
{
    setObjectName(u"backupRestoreAreaView"_s);
}

// A protected backup asks for its password, and each one typed is tried on the backup before
// anything is unpacked.
QCoro::Task<std::optional<Secret>> BackupRestoreAreaView::passwordFor(QString path)
{
    QPointer<BackupRestoreAreaView> self(this);
    // questions is declared first and so outlives restoration, which is built on it.
    DialogQuestions questions(this);
    BackupRestoration restoration(questions);
    auto asking = restoration.password(path, texts().dialogTitle);
    BackupRestoration::Password password = co_await std::move(asking);
    // The page may be gone after the wait, so self is tested before this is used. The flag only
    // brings up the message; the secret goes back as received.
    if (self && password.wrong)
        MyDialog::alertDialog(u"パスワードが違います。"_s, this, texts().dialogTitle);
    co_return std::move(password.secret);
}

QCoro::Task<TransferOutcome> BackupRestoreAreaView::transfer(UserQuestions &questions, QString path, Secret password)
{
    BackupRestoration restoration(questions);
    auto running = restoration.run(path, std::move(password), question());
    co_return co_await std::move(running);
}

} // namespace hozonix
