#pragma once

#include "domain/entities/supplier.h"
#include "presentation/ui_kit/modal_overlay.h"

#include <QCoroTask>

#include <optional>

class QVBoxLayout;

namespace hozonix {

// "取引先名の選択": the remembered supplier names, one line each. A click on a line chooses it;
// its red waste-bin button forgets the name at once (documents that carry it keep it); a click
// outside closes the dialog without a choice.
class SupplierSelectDialog : public ModalOverlay
{
    Q_OBJECT
public:
    // Reads the names (a failure is raised before the dialog opens), shows them and waits.
    static QCoro::Task<std::optional<QString>> show(QWidget *context);

    SupplierSelectDialog(QWidget *window, QList<Supplier> suppliers);

Q_SIGNALS:
    void finished(std::optional<QString> name);

protected:
    void dismiss() override;

private:
    void addLine(const Supplier &supplier);
    void choose(const QString &name);
    QCoro::Task<void> remove(qint64 id, QWidget *line);

    QVBoxLayout *m_lines;
};

} // namespace hozonix
