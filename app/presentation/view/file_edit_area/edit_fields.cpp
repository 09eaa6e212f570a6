#include "edit_fields.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/widgets/icon_mark.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
QString displayName(FileInformationUpdateList &holder)
{
    const auto &name = holder.record().electricFile.archiveFilename;
    return name ? name->value() : QString();
}
} // namespace

EditTextBoxOriginalBasename::EditTextBoxOriginalBasename(FileInformationUpdateList &holder, QWidget *parent)
    : ControlledTextBox(u"選択中のファイル名"_s, displayName(holder), 0, parent)
{
}

EditCheckboxIsTrash::EditCheckboxIsTrash(FileInformationUpdateList &holder, QWidget *parent)
    : QWidget(parent)
    , m_holder(holder)
    , m_icon(new IconMark(IconShape::trash, palette::primary, 40, this))
    , m_box(new QCheckBox(u"ごみ箱"_s, this))
{
    m_box->setObjectName(u"trashBox"_s);
    scaled::setStyleSheet(m_box, u"QCheckBox::indicator { width: 14px; height: 14px; }"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_box, 0, Qt::AlignHCenter);
    const auto &isTrash = holder.record().electricFile.isTrash;
    show(isTrash && isTrash->value() == 1);
    connect(m_box, &QCheckBox::toggled, this, [this](bool ticked) {
        m_holder.record().electricFile.isTrash = ElectricFileIsTrash(ticked ? 1 : 0);
        show(ticked);
    });
}

bool EditCheckboxIsTrash::isTicked() const
{
    return m_box->isChecked();
}

void EditCheckboxIsTrash::show(bool ticked)
{
    const QSignalBlocker quiet(m_box);
    m_box->setChecked(ticked);
    m_icon->setColor(ticked ? palette::primary : QColor(0x9e, 0x9e, 0x9e));
}

} // namespace hozonix
