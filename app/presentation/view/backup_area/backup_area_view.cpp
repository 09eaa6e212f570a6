#include "backup_area_view.h"

#include "application/services/backup/backup_restore_service.h"
#include "presentation/view/component/common/file_select_box.h"

using namespace Qt::StringLiterals;

namespace hozonix {

BackupAreaView::BackupAreaView(QWidget *parent)
    : DataTransferPage(
        {IconShape::backup, u" バックアップ"_s, u"バックアップを行います。　保存先を選んで実行してください。"_s,
         u"バックアップの実行"_s, u"バックアップ"_s, u"バックアップを実行してもよろしいですか？"_s,
         u"バックアップが完了しました。"_s,
         u"データベースは、現在実行中のソフトのバージョンよりも新しいためバックアップができません。　"
         "ソフトのバージョンを更新後にバックアップを実行してください。"_s,
         "BackupAreaView"},
        new MyFileSaveSelectBoxBackup,
        [](const QString &path, const ProgressCallback &progress) {
            return BackupRestoreService().backupExecute(path, progress);
        },
        {},
        parent)
{
    setObjectName(u"backupAreaView"_s);
}

} // namespace hozonix
