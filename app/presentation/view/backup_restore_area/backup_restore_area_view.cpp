#include "backup_restore_area_view.h"

#include "application/services/backup/backup_restore_service.h"
#include "presentation/widgets/file_select_box.h"
#include "presentation/ui_kit/my_dialog.h"
#include "presentation/ui_kit/password_overlay.h"
#include "utilities/data_runner.h"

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
        new MyFileOpenSelectBoxBackup,
        [](const QString &path, const Secret &password, const ProgressCallback &progress) {
            return BackupRestoreService().restoreExecute(path, password, progress);
        },
        [] { BackupRestoreService().discardReplacedData(); },
        parent)
{
    setObjectName(u"backupRestoreAreaView"_s);
}

// A protected backup asks for its password, and each one typed is tried on the backup before
// anything is unpacked.
QCoro::Task<std::optional<Secret>> BackupRestoreAreaView::passwordFor(QString path)
{
    QPointer<BackupRestoreAreaView> self(this);
    auto checking = DataRunner::run([path] { return BackupRestoreService::isProtected(path); });
    const bool isProtected = co_await std::move(checking);
    if (!self)
        co_return std::nullopt;
    if (!isProtected)
        co_return Secret();
    for (int tried = 0; tried < passwordTries; ++tried) {
        auto asking = PasswordOverlay::ask(this, texts().dialogTitle, tried > 0);
        std::optional<Secret> password = co_await std::move(asking);
        if (!self || !password)
            co_return std::nullopt;
        auto trying = DataRunner::run([path, candidate = *password] {
            return BackupRestoreService::passwordOpens(path, candidate);
        });
        const bool opens = co_await std::move(trying);
        if (!self)
            co_return std::nullopt;
        if (opens)
            co_return password;
    }
    MyDialog::alertDialog(u"パスワードが違います。"_s, this, texts().dialogTitle);
    co_return std::nullopt;
}

} // namespace hozonix
