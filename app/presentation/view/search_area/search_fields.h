#pragma once

#include "domain/providers/new_search_parameter_function.h"
#include "presentation/widgets/date_box.h"
#include "presentation/widgets/text_box.h"

#include <functional>

class QCheckBox;

namespace hozonix {

// The fields of the search screen. Each edits one condition of element 0 of
// NewSearchParameterFunction; an empty box means no condition.

// Supplier name, item name, remarks, group name: searched as typed.
class NewSearchTextBox : public TextBox
{
    Q_OBJECT
protected:
    NewSearchTextBox(const QString &label, int maxLength, NewSearchParameterFunction &holder, QWidget *parent);
    NewSearchParameter &parameter() { return m_holder.parameter(); }
    std::optional<QString> validator(const QString &) override { return std::nullopt; }
    void onFieldSubmitted(const QString &text) override;

private:
    NewSearchParameterFunction &m_holder;
};

template<typename Value, std::optional<Value> NewSearchParameter::*Condition>
class NewSearchConditionBox : public NewSearchTextBox
{
public:
    NewSearchConditionBox(const QString &label, int maxLength, NewSearchParameterFunction &holder,
                          QWidget *parent = nullptr)
        : NewSearchTextBox(label, maxLength, holder, parent)
    {
        const auto &value = parameter().*Condition;
        setText(value ? value->value() : QString());
    }

protected:
    void onChanged(const QString &text) override { parameter().*Condition = Value(text); }
    void onSaved(const QString &text) override
    {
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
    explicit NewSearchTextBoxSuppliersName(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

class NewSearchTextBoxItemName : public NewSearchConditionBox<ArchivesItemName, &NewSearchParameter::itemName>
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxItemName(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

class NewSearchTextBoxRemarks : public NewSearchConditionBox<ArchivesRemarks, &NewSearchParameter::remarks>
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxRemarks(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

// "本文": a text in what was read from the documents themselves.
class NewSearchTextBoxContentText
    : public NewSearchConditionBox<DocumentContentText, &NewSearchParameter::contentText>
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxContentText(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

class NewSearchTextBoxGroupName : public NewSearchConditionBox<GroupName, &NewSearchParameter::groupName>
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxGroupName(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

// An amount bound: digits only.
class NewSearchMoneyBox : public NewSearchTextBox
{
    Q_OBJECT
protected:
    NewSearchMoneyBox(const QString &label, std::optional<ArchivesMoney> NewSearchParameter::*condition,
                      NewSearchParameterFunction &holder, QWidget *parent);
    void onChanged(const QString &text) override;
    std::optional<QString> validator(const QString &text) override;
    void onSaved(const QString &text) override;

private:
    void write(const QString &text);

    std::optional<ArchivesMoney> NewSearchParameter::*m_condition;
};

class NewSearchTextBoxMoneyFrom : public NewSearchMoneyBox
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxMoneyFrom(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

class NewSearchTextBoxMoneyTo : public NewSearchMoneyBox
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxMoneyTo(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

// A trading date bound, with "クリア".
class NewSearchDateBox : public DateBox
{
    Q_OBJECT
protected:
    NewSearchDateBox(const QString &label, std::optional<ArchivesTradingDate> NewSearchParameter::*condition,
                     NewSearchParameterFunction &holder, QWidget *parent);
    void onChanged(const QString &text) override;
    std::optional<QString> validator(const QString &) override { return std::nullopt; }
    void onSaved(const QString &text) override;
    void onFieldSubmitted(const QString &text) override;
    void onClearPressed() override;

private:
    NewSearchParameter &parameter() { return m_holder.parameter(); }

    NewSearchParameterFunction &m_holder;
    std::optional<ArchivesTradingDate> NewSearchParameter::*m_condition;
};

class NewSearchTextBoxTradingDateFrom : public NewSearchDateBox
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxTradingDateFrom(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

class NewSearchTextBoxTradingDateTo : public NewSearchDateBox
{
    Q_OBJECT
public:
    explicit NewSearchTextBoxTradingDateTo(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

// "ごみ箱": search the trash instead of the documents in use.
// A ticked condition of the search.
class NewSearchCheckbox : public QWidget
{
    Q_OBJECT
protected:
    NewSearchCheckbox(const QString &caption, const QString &name, bool ticked, std::function<void(bool)> onToggled,
                      QWidget *parent);

private:
    QCheckBox *m_box;
};

class NewSearchCheckboxIsTrash : public NewSearchCheckbox
{
    Q_OBJECT
public:
    explicit NewSearchCheckboxIsTrash(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

// Only the documents whose text could not be read.
class NewSearchCheckboxUnreadable : public NewSearchCheckbox
{
    Q_OBJECT
public:
    explicit NewSearchCheckboxUnreadable(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

// Only the documents whose registration number needs a look before the tax return.
class NewSearchCheckboxRegistrationProblems : public NewSearchCheckbox
{
    Q_OBJECT
public:
    explicit NewSearchCheckboxRegistrationProblems(NewSearchParameterFunction &holder, QWidget *parent = nullptr);
};

} // namespace hozonix
