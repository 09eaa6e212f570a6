/*
 * Turns a drop into one path or nothing, telling the user the reason on each refusal.
 */
#include "document_input.h"

#include "application/use_cases/document_records.h"
#include "presentation/ui_kit/dialogs.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QCoro::Task<std::optional<QString>> acceptDroppedFile(QStringList paths, QWidget *context)
{
    if (paths.size() > 1) {
        auto notice = Dialogs::noticeDialog(u"ドラッグアンドドロップするファイルの数は１ファイルのみにしてください。"_s,
                                             context, u"ファイルの登録"_s);
        co_await std::move(notice);
        co_return std::nullopt;
    }
    // An empty list gives an empty path here instead of an out-of-range access, and the check
    // below decides on it.
    const QString path = paths.value(0);
    if (const std::optional<QString> reason = unregistrableFileReason(path)) {
        Dialogs::alertDialog(*reason, context, u"ファイルの登録"_s);
        co_return std::nullopt;
    }
    co_return path;
}

} // namespace hozonix
