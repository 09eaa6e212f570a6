/*
 * Builds the card that lists the remembered supplier names and turns one click into the result of
 * an awaited call. show() reads the names first, then suspends on the finished signal, which
 * choose() emits with a name and dismiss() emits with nothing. Removal runs beside that wait: it
 * takes a line out of the list and leaves the dialog open, so several names can go before one is
 * chosen.
 */
#include "supplier_select_dialog.h"

#include "application/services/file_data/file_data_service.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/painted_icon.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

// The names are read before the window is looked up, so an exception from the read reaches the
// caller with no dialog built. With no window the result is nullopt, the same as a dismissal.
QCoro::Task<std::optional<QString>> SupplierSelectDialog::show(QWidget *context)
{
    auto reading = DataRunner::run([] { return FileDataService().getSuppliers(); });
    const std::optional<QList<Supplier>> suppliers = co_await std::move(reading);
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window)
        co_return std::nullopt;
    // A read that returns no list opens the dialog with an empty one.
    auto *dialog = new SupplierSelectDialog(window, suppliers.value_or(QList<Supplier>()));
    const std::optional<QString> chosen = co_await qCoro(dialog, &SupplierSelectDialog::finished);
    co_return chosen;
}

SupplierSelectDialog::SupplierSelectDialog(QWidget *window, QList<Supplier> suppliers)
    : ModalOverlay(window)
{
    setObjectName(u"supplierSelectDialog"_s);
    auto *card = new QWidget;
    card->setObjectName(u"supplierCard"_s);
    scaled::setStyleSheet(card, u"#supplierCard { background: white; border-radius: 8px; }"_s);
    scaled::setMinimumWidth(card, 460);
    auto *layout = new QVBoxLayout(card);
    scaled::setContentsMargins(layout, 24, 20, 24, 20);
    auto *title = new QLabel(u"取引先名の選択"_s, card);
    title->setObjectName(u"dialogTitle"_s);
    scaled::setStyleSheet(title, u"font-size: 20px; font-weight: bold; color: %1;"_s.arg(palette::text.name()));
    layout->addWidget(title);

    auto *list = new QWidget;
    m_lines = new QVBoxLayout(list);
    scaled::setContentsMargins(m_lines, 0, 8, 0, 0);
    scaled::setSpacing(m_lines, 2);
    for (const Supplier &supplier : std::as_const(suppliers))
        addLine(supplier);
    // The stretch comes after the last line, so spare height gathers below the names instead of
    // spreading them apart.
    m_lines->addStretch();
    if (!suppliers.isEmpty()) {
        auto *scroll = new QScrollArea(card);
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // In design units, 44 for each name plus 12, capped at 480: 3 names ask for 144, 10 for
        // 452, and 11 would need 496 and get 480, from where the list scrolls.
        scaled::setMinimumHeight(scroll, std::min<int>(int(suppliers.size()) * 44 + 12, 480));
        layout->addWidget(scroll);
    } else {
        // With no names there is no scroll area to own the list, so the card takes it as a hidden
        // child and the dialog shows its title alone.
        list->setParent(card);
        list->hide();
    }
    present(card);
}

void SupplierSelectDialog::addLine(const Supplier &supplier)
{
    // A supplier without a name gives a line with only the bullet; choosing it returns an empty
    // string, which the caller can tell from the nullopt of a dismissal.
    const QString name = supplier.supplierName ? supplier.supplierName->value() : QString();
    auto *line = new QWidget;
    line->setObjectName(u"supplierLine"_s);
    auto *row = new QHBoxLayout(line);
    scaled::setContentsMargins(row, 4, 0, 4, 0);
    auto *choice = new QPushButton(u"●  "_s % name, line);
    choice->setObjectName(u"supplierName"_s);
    choice->setFlat(true);
    choice->setCursor(Qt::PointingHandCursor);
    scaled::setStyleSheet(choice, u"QPushButton { text-align: left; font-size: 15px; padding: 8px; border: none; }"
                          " QPushButton:hover { background: %1; }"_s.arg(palette::surfaceTint.name()));
    // The name is captured by value because the supplier belongs to the constructor's parameter,
    // which is gone by the time of a click. The id below is copied for the same reason.
    connect(choice, &QPushButton::clicked, this,
            [this, name] { UserAction::run(this, u"SupplierSelectDialog.choose"_s, [&] { choose(name); }); });
    auto *bin = new QToolButton(line);
    bin->setObjectName(u"removeSupplier"_s);
    bin->setIcon(paintedIcon(IconShape::trash, palette::alert));
    scaled::setIconSize(bin, 24);
    bin->setAutoRaise(true);
    bin->setToolTip(u"この取引先名を一覧から削除"_s);
    const qint64 id = supplier.id ? supplier.id->value() : -1;
    connect(bin, &QToolButton::clicked, this,
            UserAction::starter(this, u"SupplierSelectDialog.remove"_s, [this, id, line] { return remove(id, line); }));
    row->addWidget(choice, 1);
    row->addWidget(bin);
    m_lines->addWidget(line);
}

void SupplierSelectDialog::choose(const QString &name)
{
    if (isFinished())
        return;
    // The signal carries the answer to the waiting show(), so it goes out before finish(); the
    // check above keeps an already finished dialog from answering twice.
    Q_EMIT finished(name);
    finish();
}

void SupplierSelectDialog::dismiss()
{
    if (isFinished())
        return;
    Q_EMIT finished(std::nullopt);
    finish();
}

// The line goes only once the name is forgotten; a failure keeps it and says so.
QCoro::Task<void> SupplierSelectDialog::remove(qint64 id, QWidget *line)
{
    // The user can close the dialog while the removal is still running, so both widgets are
    // watched from before the wait. Deleting the line also deletes its two buttons, and a failure
    // is shown only if the dialog still stands.
    QPointer<SupplierSelectDialog> self(this);
    QPointer<QWidget> removed(line);
    try {
        auto removing = DataRunner::run([id] { FileDataService().removeSupplier(id); });
        co_await std::move(removing);
        if (self && removed)
            delete removed.data();
    } catch (const std::exception &error) {
        qCDebug(lcUi).noquote() << u"SupplierSelectDialog.remove error "_s % errorText(error);
        if (self)
            Dialogs::showSnackBar(self, u"取引先名を削除できませんでした："_s % errorText(error));
    }
}

} // namespace hozonix
