#include "reading_limits_row.h"

#include "application/services/reading/reading_limits.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialogs.h"

#include <QFormLayout>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace hozonix {

ReadingLimitsRow::ReadingLimitsRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"readingLimitsRow"_s);
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignLeft);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (const ReadingLimits::Setting &setting : ReadingLimits::settings()) {
        auto *box = new QSpinBox(this);
        box->setObjectName(setting.key);
        // A spin box holds an int: the largest of these limits fits.
        box->setRange(int(setting.lowest), int(setting.highest));
        box->setValue(int(ReadingLimits::setting(setting)));
        box->setSuffix(u" "_s % setting.unit);
        box->setGroupSeparatorShown(true);
        // Stored once a value is settled (Enter, the arrows, leaving the box), not on each key.
        box->setKeyboardTracking(false);
        scaled::setFixedWidth(box, 200);
        connect(box, &QSpinBox::valueChanged, this, [this, setting](int value) {
            ReadingLimits::store(setting, value);
            Dialogs::showSnackBar(this, u"「%1」を保存しました"_s.arg(setting.label));
        });
        form->addRow(setting.label, box);
    }
}

} // namespace hozonix
