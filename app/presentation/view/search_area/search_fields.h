#pragma once

#include "presentation/forms/search_form.h"
#include "presentation/widgets/date_box.h"
#include "presentation/widgets/text_box.h"

#include <functional>

class QCheckBox;

namespace hozonix {

// The fields of the search screen. Each edits one condition of the page's SearchForm, and shows it
// again when the form is cleared; an empty box means no condition.

// Supplier name, item name, remarks, group name: searched as typed.
class NewSearchTextBox : public TextBox
{
    Q_OBJECT
protected:
    // `shown` is the condition as the box shows it.
    NewSearchTextBox(const QString &label, int maxLength, SearchForm &form, std::function<QString()> shown,
                     QWidget *parent);
    NewSearchParameter &parameter() { return m_form.parameter(); }
    std::optional<QString> validator(const QString &) override { return std::nullopt; }
    void onFieldSubmitted(const QString &text) override;

private:
    void showCondition();

    SearchForm &m_form;
    std::function<QString()> m_shown;
};

template<typename Value, std::optional<Value> NewSearchParameter::*Condition>
class NewSearchConditionBox : public NewSearchTextBox
{
public:
    NewSearchConditionBox(const QString &label, int maxLength, SearchForm &form, QWidget *parent = nullptr)
        : NewSearchTextBox(label, maxLength, form, [&form] {
            const auto &value = form.parameter().*Condition;
            return value ? value->value() : QString();
        }, parent)
    {
    }

protected:
    // Keeps the condition in step with the typing. An emptied box holds an empty Value until
    // onSaved runs.
    void onChanged(const QString &text) override { parameter().*Condition = Value(text); }
    void onSaved(const QString &text) override
    {
        // Here an empty text becomes "no condition" and not a condition with an empty text.
        if (text.isEmpty())
            (parameter().*Condition).reset();
        else
            parameter().*Condition = Value(text);
    }
};

class NewSearchTextBoxSuppliersName
    : public NewSearchConditionBox<ArchivesSuppliersName, &NewSearchParameter::suppliersName>
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxSuppliersName(SearchForm &form, QWidget *parent = nullptr);
};

class NewSearchTextBoxItemName : public NewSearchConditionBox<ArchivesItemName, &NewSearchParameter::itemName>
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxItemName(SearchForm &form, QWidget *parent = nullptr);
};

class NewSearchTextBoxRemarks : public NewSearchConditionBox<ArchivesRemarks, &NewSearchParameter::remarks>
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxRemarks(SearchForm &form, QWidget *parent = nullptr);
};

// "本文": a text in what was read from the documents themselves.
class NewSearchTextBoxContentText
    : public NewSearchConditionBox<DocumentContentText, &NewSearchParameter::contentText>
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxContentText(SearchForm &form, QWidget *parent = nullptr);
};

class NewSearchTextBoxGroupName : public NewSearchConditionBox<GroupName, &NewSearchParameter::groupName>
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxGroupName(SearchForm &form, QWidget *parent = nullptr);
};

// An amount bound: digits only.
class NewSearchMoneyBox : public NewSearchTextBox
{
    Q_OBJECT
protected:
    NewSearchMoneyBox(const QString &label, std::optional<ArchivesMoney> NewSearchParameter::*condition,
                      SearchForm &form, QWidget *parent);
    void onChanged(const QString &text) override;
    std::optional<QString> validator(const QString &text) override;
    void onSaved(const QString &text) override;

private:
    // The one place where text becomes an amount or an unset bound.
    void write(const QString &text);

    // Chosen at run time through the constructor, unlike in NewSearchConditionBox, so From and To
    // share one compiled class.
    std::optional<ArchivesMoney> NewSearchParameter::*m_condition;
};

class NewSearchTextBoxMoneyFrom : public NewSearchMoneyBox
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxMoneyFrom(SearchForm &form, QWidget *parent = nullptr);
};

class NewSearchTextBoxMoneyTo : public NewSearchMoneyBox
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxMoneyTo(SearchForm &form, QWidget *parent = nullptr);
};

// A trading date bound, with "クリア".
class NewSearchDateBox : public DateBox
{
    Q_OBJECT
protected:
    NewSearchDateBox(const QString &label, std::optional<ArchivesTradingDate> NewSearchParameter::*condition,
                     SearchForm &form, QWidget *parent);
    void onChanged(const QString &text) override;
    std::optional<QString> validator(const QString &) override { return std::nullopt; }
    void onSaved(const QString &text) override;
    void onFieldSubmitted(const QString &text) override;
    void onClearPressed() override;

private:
    NewSearchParameter &parameter() { return m_form.parameter(); }
    void showCondition();

    SearchForm &m_form;
    // Says which of the two date bounds this box edits; both have the same type, so the code is
    // shared.
    std::optional<ArchivesTradingDate> NewSearchParameter::*m_condition;
};

class NewSearchTextBoxTradingDateFrom : public NewSearchDateBox
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxTradingDateFrom(SearchForm &form, QWidget *parent = nullptr);
};

class NewSearchTextBoxTradingDateTo : public NewSearchDateBox
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxTradingDateTo(SearchForm &form, QWidget *parent = nullptr);
};

// A ticked condition of the search, which `ticked` reads from the conditions and `tick` sets.
class NewSearchCheckbox : public QWidget
{
    Q_OBJECT
protected:
    using Ticked = std::function<bool(const NewSearchParameter &)>;
    using Tick = std::function<void(NewSearchParameter &, bool)>;
    NewSearchCheckbox(const QString &caption, const QString &name, SearchForm &form, Ticked ticked, Tick tick,
                      QWidget *parent);

private:
    void showCondition();

    SearchForm &m_form;
    Ticked m_ticked;
    // Owned by this widget as its Qt child.
    QCheckBox *m_box;
};

// "ごみ箱": search the trash instead of the documents in use.

class NewSearchCheckboxIsTrash : public NewSearchCheckbox
{
    Q_OBJECT
public:
    explicit NewSearchCheckboxIsTrash(SearchForm &form, QWidget *parent = nullptr);
};

// Only the documents whose text could not be read.
class NewSearchCheckboxUnreadable : public NewSearchCheckbox
{
    Q_OBJECT
public:
    explicit NewSearchCheckboxUnreadable(SearchForm &form, QWidget *parent = nullptr);
};

// Only the documents whose registration number needs a look before the tax return.
class NewSearchCheckboxRegistrationProblems : public NewSearchCheckbox
{
    Q_OBJECT
public:
    explicit NewSearchCheckboxRegistrationProblems(SearchForm &form, QWidget *parent = nullptr);
};

} // namespace hozonix
