/*
 * Looks up on the data thread what the last restore set aside and shows it as one centred line.
 * The label starts hidden, and each refresh() decides its visibility anew and passes the answer on
 * to the caller.
 */
#include "kept_data_line.h"

#include "application/services/backup/backup_restore_service.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "utilities/data_runner.h"

#include <QLocale>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace hozonix {

KeptDataLine::KeptDataLine(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(u"keptDataLine"_s);
    setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(this, u"color: %1; font-size: 12pt;"_s.arg(palette::primary.name()));
    hide();
}

QCoro::Task<bool> KeptDataLine::refresh()
{
    QPointer<KeptDataLine> self(this);
    auto looking = DataRunner::run([] { return BackupRestoreService::keptData(); });
    const std::optional<BackupRestoreService::KeptData> kept = co_await std::move(looking);
    // With the label gone nothing is drawn, yet the caller still gets the real answer, so it has
    // to check its own lifetime.
    if (!self)
        co_return kept.has_value();
    if (kept)
        setText(u"リストア前のデータ：%1 に保存（%2）"_s.arg(kept->keptAt.toString(u"yyyy-MM-dd HH:mm"_s),
                                                           QLocale::system().formattedDataSize(kept->bytes)));
    setVisible(kept.has_value());
    co_return kept.has_value();
}

} // namespace hozonix
