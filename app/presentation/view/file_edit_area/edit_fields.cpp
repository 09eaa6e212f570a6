/*
 * Ties a tick box and a trash icon to the trash flag of the edited record, in two directions. A
 * tick by the user writes 1 or 0 into the record and recolours the icon, while showRecord reads
 * the record and passes the result to show, which changes the box without writing anything back.
 */
#include "edit_fields.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/widgets/icon_mark.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

EditCheckboxIsTrash::EditCheckboxIsTrash(EditForm &form, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
    , m_icon(new IconMark(IconShape::trash, palette::primary, 40, this))
    , m_box(new QCheckBox(u"ごみ箱"_s, this))
{
    m_box->setObjectName(u"trashBox"_s);
    scaled::setStyleSheet(m_box, u"QCheckBox::indicator { width: 14px; height: 14px; }"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_box, 0, Qt::AlignHCenter);
    showRecord();
    connect(m_box, &QCheckBox::toggled, this, [this](bool ticked) {
        m_form.record().electricFile.isTrash = ElectricFileIsTrash(ticked ? 1 : 0);
        show(ticked);
    });
}

void EditCheckboxIsTrash::showRecord()
{
    const auto &isTrash = m_form.record().electricFile.isTrash;
    show(isTrash && isTrash->value() == 1);
}

bool EditCheckboxIsTrash::isTicked() const
{
    return m_box->isChecked();
}

void EditCheckboxIsTrash::show(bool ticked)
{
    // With signals blocked, setChecked does not reach the toggled handler. Otherwise, showing a
    // record without a flag on a ticked box would write a 0 into it.
    const QSignalBlocker quiet(m_box);
    m_box->setChecked(ticked);
    m_icon->setColor(ticked ? palette::primary : QColor(0x9e, 0x9e, 0x9e));
}

} // namespace hozonix
