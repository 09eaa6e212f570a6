/*
 * Connects the input widgets of the search screen to the conditions held in one SearchForm. Data
 * runs both ways: typing or ticking writes straight into form.parameter(), and the form's replaced
 * signal makes each widget read its condition back through showCondition(). The text, amount and
 * date bases take a pointer to the NewSearchParameter member they edit, so the concrete classes
 * supply little more than a caption, a length limit and that pointer. The widgets keep only a
 * reference to the form, which therefore has to outlive them.
 */
#include "search_fields.h"

#include "presentation/forms/archive_fields.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/widgets/date_text.h"
#include "utilities/logging.h"

#include <QCheckBox>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

// Calls `shown` before any subclass is constructed, so the function must not depend on subclass
// members. It may use the form, which already exists.
NewSearchTextBox::NewSearchTextBox(const QString &label, int maxLength, SearchForm &form,
                                   std::function<QString()> shown, QWidget *parent)
    : TextBox(label, maxLength, 0, true, CaptionKind::none, parent)
    , m_form(form)
    , m_shown(std::move(shown))
{
    connect(&form, &FormSignals::replaced, this, &NewSearchTextBox::showCondition);
    showCondition();
}

void NewSearchTextBox::showCondition()
{
    setText(m_shown());
    // Replacing the text from outside also drops an error message that belonged to the earlier
    // text.
    showError(std::nullopt);
}

// Only logs. The text reaches the form through onChanged and onSaved of the subclasses.
void NewSearchTextBox::onFieldSubmitted(const QString &)
{
    qCDebug(lcUi).noquote() << u"NewSearchTextBox.onFieldSubmitted "_s % caption();
}

NewSearchTextBoxSuppliersName::NewSearchTextBoxSuppliersName(SearchForm &form, QWidget *parent)
    : NewSearchConditionBox(u"取引先名"_s, 100, form, parent)
{
}

NewSearchTextBoxItemName::NewSearchTextBoxItemName(SearchForm &form, QWidget *parent)
    : NewSearchConditionBox(u"商品名"_s, 50, form, parent)
{
}

NewSearchTextBoxRemarks::NewSearchTextBoxRemarks(SearchForm &form, QWidget *parent)
    : NewSearchConditionBox(u"備考"_s, 50, form, parent)
{
}

NewSearchTextBoxContentText::NewSearchTextBoxContentText(SearchForm &form, QWidget *parent)
    : NewSearchConditionBox(u"本文"_s, 100, form, parent)
{
    setObjectName(u"contentText"_s);
}

NewSearchTextBoxGroupName::NewSearchTextBoxGroupName(SearchForm &form, QWidget *parent)
    : NewSearchConditionBox(u"グループ名"_s, 30, form, parent)
{
}

// The lambda captures `condition` itself instead of reading m_condition, because the base
// constructor already calls it through showCondition(), when m_condition is not yet initialised.
NewSearchMoneyBox::NewSearchMoneyBox(const QString &label, std::optional<ArchivesMoney> NewSearchParameter::*condition,
                                     SearchForm &form, QWidget *parent)
    : NewSearchTextBox(label, 10, form, [&form, condition] {
        const auto &money = form.parameter().*condition;
        return money ? money->getString() : QString();
    }, parent)
    , m_condition(condition)
{
}

void NewSearchMoneyBox::onChanged(const QString &text)
{
    // What is stored is the text keepDigits returns, not the raw input.
    write(keepDigits(*this, text));
}

std::optional<QString> NewSearchMoneyBox::validator(const QString &text)
{
    bool ok = true;
    // Empty text skips the parse, which would report failure on it, because an amount bound may be
    // left out. "12a" fails the parse and gets the message.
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
    // Empty text has to reset the optional: parsed, it would become 0, a real bound. Ten digits
    // reach 9,999,999,999, more than a 32-bit int holds, hence toLongLong.
    if (text.isEmpty())
        (parameter().*m_condition).reset();
    else
        parameter().*m_condition = ArchivesMoney(text.toLongLong());
}

NewSearchTextBoxMoneyFrom::NewSearchTextBoxMoneyFrom(SearchForm &form, QWidget *parent)
    : NewSearchMoneyBox(u"金額-From"_s, &NewSearchParameter::moneyFrom, form, parent)
{
}

NewSearchTextBoxMoneyTo::NewSearchTextBoxMoneyTo(SearchForm &form, QWidget *parent)
    : NewSearchMoneyBox(u"金額-To"_s, &NewSearchParameter::moneyTo, form, parent)
{
}

// m_condition is set before the body runs, so showCondition() can already read through it here,
// unlike in the amount box.
NewSearchDateBox::NewSearchDateBox(const QString &label,
                                   std::optional<ArchivesTradingDate> NewSearchParameter::*condition,
                                   SearchForm &form, QWidget *parent)
    : DateBox(label, 0, true, CaptionKind::none, true, parent)
    , m_form(form)
    , m_condition(condition)
{
    connect(&form, &FormSignals::replaced, this, &NewSearchDateBox::showCondition);
    showCondition();
}

void NewSearchDateBox::showCondition()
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
    // Empty text removes the bound instead of storing a date made from nothing.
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

NewSearchTextBoxTradingDateFrom::NewSearchTextBoxTradingDateFrom(SearchForm &form, QWidget *parent)
    : NewSearchDateBox(u"取引日-From"_s, &NewSearchParameter::tradingDateFrom, form, parent)
{
}

NewSearchTextBoxTradingDateTo::NewSearchTextBoxTradingDateTo(SearchForm &form, QWidget *parent)
    : NewSearchDateBox(u"取引日-To"_s, &NewSearchParameter::tradingDateTo, form, parent)
{
}

// `ticked` is kept for every later refresh, while `tick` moves into the toggled handler, its only
// user.
NewSearchCheckbox::NewSearchCheckbox(const QString &caption, const QString &name, SearchForm &form, Ticked ticked,
                                     Tick tick, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
    , m_ticked(std::move(ticked))
    , m_box(new QCheckBox(caption, this))
{
    m_box->setObjectName(name);
    scaled::setStyleSheet(m_box, u"QCheckBox::indicator { width: 14px; height: 14px; }"_s);
    showCondition();
    connect(m_box, &QCheckBox::toggled, this, [this, tick = std::move(tick)](bool on) { tick(m_form.parameter(), on); });
    connect(&form, &FormSignals::replaced, this, &NewSearchCheckbox::showCondition);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
}

void NewSearchCheckbox::showCondition()
{
    // Without the blocker setChecked would emit toggled, and a mere refresh would write the
    // condition back into the form.
    const QSignalBlocker quiet(m_box);
    m_box->setChecked(m_ticked(m_form.parameter()));
}

// The trash condition is a number, not a bool: ticking stores 1 and unticking stores 0, and a
// value other than 1 shows as unticked.
NewSearchCheckboxIsTrash::NewSearchCheckboxIsTrash(SearchForm &form, QWidget *parent)
    : NewSearchCheckbox(
        u"ごみ箱"_s, u"trashBox"_s, form,
        [](const NewSearchParameter &conditions) { return conditions.isTrash.value() == 1; },
        [](NewSearchParameter &conditions, bool ticked) { conditions.isTrash = ElectricFileIsTrash(ticked ? 1 : 0); },
        parent)
{
}

NewSearchCheckboxUnreadable::NewSearchCheckboxUnreadable(SearchForm &form, QWidget *parent)
    : NewSearchCheckbox(
        u"読み取りできない文書のみ"_s, u"unreadableBox"_s, form,
        [](const NewSearchParameter &conditions) { return conditions.unreadableOnly; },
        [](NewSearchParameter &conditions, bool ticked) { conditions.unreadableOnly = ticked; }, parent)
{
}

NewSearchCheckboxRegistrationProblems::NewSearchCheckboxRegistrationProblems(SearchForm &form, QWidget *parent)
    : NewSearchCheckbox(
        u"登録番号に問題がある文書"_s, u"registrationProblemsBox"_s, form,
        [](const NewSearchParameter &conditions) { return conditions.registrationProblemsOnly; },
        [](NewSearchParameter &conditions, bool ticked) { conditions.registrationProblemsOnly = ticked; }, parent)
{
}

} // namespace hozonix
