#include "search_fields.h"

#include "presentation/forms/archive_fields.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/widgets/date_text.h"
#include "utilities/logging.h"

#include <QCheckBox>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

NewSearchTextBox::NewSearchTextBox(const QString &label, int maxLength, NewSearchParameterFunction &holder,
                                   QWidget *parent)
    : TextBox(label, maxLength, 0, true, CaptionKind::none, parent)
    , m_holder(holder)
{
}

void NewSearchTextBox::onFieldSubmitted(const QString &)
{
    qCDebug(lcUi).noquote() << u"NewSearchTextBox.onFieldSubmitted "_s % caption();
}

NewSearchTextBoxSuppliersName::NewSearchTextBoxSuppliersName(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchConditionBox(u"取引先名"_s, 100, holder, parent)
{
}

NewSearchTextBoxItemName::NewSearchTextBoxItemName(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchConditionBox(u"商品名"_s, 50, holder, parent)
{
}

NewSearchTextBoxRemarks::NewSearchTextBoxRemarks(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchConditionBox(u"備考"_s, 50, holder, parent)
{
}

NewSearchTextBoxContentText::NewSearchTextBoxContentText(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchConditionBox(u"本文"_s, 100, holder, parent)
{
    setObjectName(u"contentText"_s);
}

NewSearchTextBoxGroupName::NewSearchTextBoxGroupName(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchConditionBox(u"グループ名"_s, 30, holder, parent)
{
}

NewSearchMoneyBox::NewSearchMoneyBox(const QString &label, std::optional<ArchivesMoney> NewSearchParameter::*condition,
                                     NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchTextBox(label, 10, holder, parent)
    , m_condition(condition)
{
    const auto &money = parameter().*m_condition;
    setText(money ? money->getString() : QString());
}

void NewSearchMoneyBox::onChanged(const QString &text)
{
    write(keepDigits(*this, text));
}

std::optional<QString> NewSearchMoneyBox::validator(const QString &text)
{
    bool ok = true;
    if (!text.isEmpty())
        text.toLongLong(&ok);
    return ok ? std::nullopt : std::optional(u"半角数字を入力してください。"_s);
}

void NewSearchMoneyBox::onSaved(const QString &text)
{
    write(text);
}

void NewSearchMoneyBox::write(const QString &text)
{
    if (text.isEmpty())
        (parameter().*m_condition).reset();
    else
        parameter().*m_condition = ArchivesMoney(text.toLongLong());
}

NewSearchTextBoxMoneyFrom::NewSearchTextBoxMoneyFrom(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchMoneyBox(u"金額-From"_s, &NewSearchParameter::moneyFrom, holder, parent)
{
}

NewSearchTextBoxMoneyTo::NewSearchTextBoxMoneyTo(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchMoneyBox(u"金額-To"_s, &NewSearchParameter::moneyTo, holder, parent)
{
}

NewSearchDateBox::NewSearchDateBox(const QString &label,
                                   std::optional<ArchivesTradingDate> NewSearchParameter::*condition,
                                   NewSearchParameterFunction &holder, QWidget *parent)
    : DateBox(label, 0, true, CaptionKind::none, true, parent)
    , m_holder(holder)
    , m_condition(condition)
{
    const auto &date = parameter().*m_condition;
    setText(date ? date->getString() : QString());
}

void NewSearchDateBox::onChanged(const QString &text)
{
    parameter().*m_condition = ArchivesTradingDate(dateFromText(text));
}

void NewSearchDateBox::onSaved(const QString &text)
{
    if (text.isEmpty())
        (parameter().*m_condition).reset();
    else
        parameter().*m_condition = ArchivesTradingDate(dateFromText(text));
}

void NewSearchDateBox::onFieldSubmitted(const QString &)
{
    qCDebug(lcUi).noquote() << u"NewSearchDateBox.onFieldSubmitted "_s % caption();
}

void NewSearchDateBox::onClearPressed()
{
    (parameter().*m_condition).reset();
}

NewSearchTextBoxTradingDateFrom::NewSearchTextBoxTradingDateFrom(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchDateBox(u"取引日-From"_s, &NewSearchParameter::tradingDateFrom, holder, parent)
{
}

NewSearchTextBoxTradingDateTo::NewSearchTextBoxTradingDateTo(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchDateBox(u"取引日-To"_s, &NewSearchParameter::tradingDateTo, holder, parent)
{
}

NewSearchCheckbox::NewSearchCheckbox(const QString &caption, const QString &name, bool ticked,
                                     std::function<void(bool)> onToggled, QWidget *parent)
    : QWidget(parent)
    , m_box(new QCheckBox(caption, this))
{
    m_box->setObjectName(name);
    scaled::setStyleSheet(m_box, u"QCheckBox::indicator { width: 14px; height: 14px; }"_s);
    m_box->setChecked(ticked);
    connect(m_box, &QCheckBox::toggled, this, std::move(onToggled));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
}

NewSearchCheckboxIsTrash::NewSearchCheckboxIsTrash(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchCheckbox(u"ごみ箱"_s, u"trashBox"_s,
                        holder.parameter().isTrash && holder.parameter().isTrash->value() == 1,
                        [&holder](bool ticked) { holder.parameter().isTrash = ElectricFileIsTrash(ticked ? 1 : 0); },
                        parent)
{
}

NewSearchCheckboxUnreadable::NewSearchCheckboxUnreadable(NewSearchParameterFunction &holder, QWidget *parent)
    : NewSearchCheckbox(u"読み取りできない文書のみ"_s, u"unreadableBox"_s, holder.parameter().unreadableOnly,
                        [&holder](bool ticked) { holder.parameter().unreadableOnly = ticked; }, parent)
{
}

NewSearchCheckboxRegistrationProblems::NewSearchCheckboxRegistrationProblems(NewSearchParameterFunction &holder,
                                                                             QWidget *parent)
    : NewSearchCheckbox(u"登録番号に問題がある文書"_s, u"registrationProblemsBox"_s,
                        holder.parameter().registrationProblemsOnly,
                        [&holder](bool ticked) { holder.parameter().registrationProblemsOnly = ticked; }, parent)
{
}

} // namespace hozonix
