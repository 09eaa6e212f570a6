#include "backup_restore_area_view.h"

#include "application/services/backup/backup_restore_service.h"
#include "presentation/view/component/common/file_select_box.h"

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
        [](const QString &path, const ProgressCallback &progress) {
            return BackupRestoreService().restoreExecute(path, progress);
        },
        [] { BackupRestoreService().discardReplacedData(); },
        parent)
{
    setObjectName(u"backupRestoreAreaView"_s);
}

} // namespace hozonix
