#include "document_input.h"

#include "domain/providers/file_types_list.h"
#include "presentation/ui_kit/my_dialog.h"
#include "utilities/utility_file_access.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace hozonix {

QCoro::Task<std::optional<QString>> acceptDroppedFile(QStringList paths, QWidget *context)
{
    if (paths.size() > 1) {
        auto notice = MyDialog::noticeDialog(u"ドラッグアンドドロップするファイルの数は１ファイルのみにしてください。"_s,
                                             context, u"ファイルの登録"_s);
        co_await std::move(notice);
        co_return std::nullopt;
    }
    const QString path = paths.value(0);
    if (!FileTypesList::extensionCheck(UtilityFileAccess::getExtension(path))) {
        MyDialog::alertDialog(u"対象外のファイルです。"_s, context, u"ファイルの登録"_s);
        co_return std::nullopt;
    }
    // An empty file cannot be the document: most likely a download or a scan that failed.
    const QFileInfo file(path);
    if (!file.isFile() || file.size() == 0) {
        MyDialog::alertDialog(file.isFile() ? u"ファイルの中身が空のため登録できません。"_s : u"ファイルが見つかりません。"_s,
                              context, u"ファイルの登録"_s);
        co_return std::nullopt;
    }
    co_return path;
}

} // namespace hozonix
