#pragma once

#include "domain/entities/archive.h"
#include "domain/models/exceptions.h"
#include "domain/models/validation.h"
#include "domain/providers/document_types_list.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/date_text.h"
#include "presentation/widgets/date_box.h"
#include "presentation/widgets/text_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace hozonix {

// The fields of one information tab, shared by the registration screen (on its RegistrationForm)
// and the edit screen (on its EditForm). They are made once with the screen; the tab panel binds
// them to the information record of the tab shown, and they write into that record as they change.

inline const QString requiredMessage = QStringLiteral("必須入力です。");

// Removes everything but the digits "0" to "9" from a box, keeping the cursor at the end. Digits
// typed in full width (as a Japanese input method gives them) count as the digits they are.
inline QString keepDigits(TextBox &box, const QString &text)
{
    static const QRegularExpression nonDigit(QStringLiteral("[^0-9]"));
    if (!text.contains(nonDigit))
        return text;
    QString digits = text;
    for (QChar &c : digits) {
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    }
    digits.remove(nonDigit);
    box.entry()->setText(digits);
    box.entry()->setCursorPosition(int(digits.size()));
    return digits;
}

// A value read from the document (registration only) stops being marked once the user changes
// the field of the first record, by typing or by a choice.
template<typename Form>
void forgetReadValue(Form &form, qint64 number, const QString &field)
{
    if constexpr (requires { form.record().readFields; }) {
        if (number == 1)
            form.record().readFields.remove(field);
    }
}

// A field that shows one information record at a time.
class ArchiveField
{
public:
    virtual ~ArchiveField() = default;
    // Shows the record with this number, taking input or not; an error shown before goes.
    virtual void bind(qint64 number, bool enabled) = 0;
};

template<typename Form>
class ArchiveFieldAccess : public ArchiveField
{
protected:
    explicit ArchiveFieldAccess(Form &form)
        : m_form(form)
    {
    }
    Archive &archive() { return m_form.archive(m_number); }
    bool isEditing() const { return m_form.record().isEditing; }
    void setNumber(qint64 number) { m_number = number; }

    void showReadMark(LabeledField &field)
    {
        if constexpr (requires { m_form.record().readFields; })
            field.setReadMark(m_number == 1 && m_form.record().readFields.contains(field.objectName()),
                              m_form.record().readFields.value(field.objectName()), m_form.record().readSource);
    }
    void changedByUser(LabeledField &field)
    {
        forgetReadValue(m_form, m_number, field.objectName());
        field.setReadMark(false);
    }

private:
    qint64 m_number = 1;
    Form &m_form;
};

// A plain text field. Traits give the label, the maximum length, the badge, whether it is
// required and the record field it edits.
template<typename Form, typename Traits>
class ArchiveTextBox : public TextBox, public ArchiveFieldAccess<Form>
{
public:
    explicit ArchiveTextBox(Form &form, QWidget *parent = nullptr)
        : TextBox(Traits::label(), Traits::maxLength, 0, false, Traits::kind, parent)
        , ArchiveFieldAccess<Form>(form)
    {
        setObjectName(Traits::objectName());
    }

    void bind(qint64 number, bool enabled) override
    {
        this->setNumber(number);
        const auto &value = this->archive().*Traits::field;
        setText(value ? value->value() : QString());
        entry()->setEnabled(enabled);
        this->showReadMark(*this);
        showError(std::nullopt);
    }

protected:
    void onChanged(const QString &text) override
    {
        this->changedByUser(*this);
        write(text);
    }
    std::optional<QString> validator(const QString &text) override
    {
        if constexpr (Traits::required) {
            if (this->isEditing() && text.isEmpty())
                return requiredMessage;
        }
        return std::nullopt;
    }
    void onSaved(const QString &text) override { write(text.trimmed()); }
    void onFieldSubmitted(const QString &text) override { write(text); }

private:
    void write(const QString &text) { this->archive().*Traits::field = typename Traits::Value(text); }
};

// The amount: digits only, stripped of anything else as the user types.
template<typename Form>
class ArchiveMoneyBox : public TextBox, public ArchiveFieldAccess<Form>
{
public:
    explicit ArchiveMoneyBox(Form &form, QWidget *parent = nullptr)
        : TextBox(QStringLiteral("金　　額"), 10, 0, false, CaptionKind::required, parent)
        , ArchiveFieldAccess<Form>(form)
    {
        setObjectName(QStringLiteral("money"));
    }

    void bind(qint64 number, bool enabled) override
    {
        this->setNumber(number);
        const auto &money = this->archive().archivesMoney;
        setText(money ? money->getString() : QString());
        entry()->setEnabled(enabled);
        this->showReadMark(*this);
        showError(std::nullopt);
    }

protected:
    void onChanged(const QString &text) override
    {
        this->changedByUser(*this);
        const QString digits = keepDigits(*this, text);
        if (digits.isEmpty())
            this->archive().archivesMoney.reset();
        else
            this->archive().archivesMoney = ArchivesMoney(digits.toLongLong());
    }
    std::optional<QString> validator(const QString &text) override
    {
        if (!this->isEditing())
            return std::nullopt;
        if (text.isEmpty())
            return requiredMessage;
        if (!Validation::money(text))
            return QStringLiteral("数字を入力してください。");
        return std::nullopt;
    }
    void onSaved(const QString &text) override { write(text); }
    void onFieldSubmitted(const QString &text) override { write(text); }

private:
    // An empty box cannot be read as an amount: the record keeps what it has.
    void write(const QString &text)
    {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (!ok)
            throw ValidationException(QStringLiteral("[ArchivesMoney] Please enter from 0 to 9999999999."));
        this->archive().archivesMoney = ArchivesMoney(value);
    }
};

// The trading date, chosen with the date picker.
template<typename Form>
class ArchiveTradingDateBox : public DateBox, public ArchiveFieldAccess<Form>
{
public:
    explicit ArchiveTradingDateBox(Form &form, QWidget *parent = nullptr)
        : DateBox(QStringLiteral("取引日付"), 0, false, CaptionKind::required, false, parent)
        , ArchiveFieldAccess<Form>(form)
    {
        setObjectName(QStringLiteral("tradingDate"));
    }

    void bind(qint64 number, bool enabled) override
    {
        this->setNumber(number);
        const auto &date = this->archive().archivesTradingDate;
        setText(date ? date->getString() : QString());
        entry()->setEnabled(enabled);
        this->showReadMark(*this);
        showError(std::nullopt);
    }

protected:
    void onChanged(const QString &text) override
    {
        this->changedByUser(*this);
        write(text);
    }
    std::optional<QString> validator(const QString &text) override
    {
        if (this->isEditing() && text.isEmpty())
            return requiredMessage;
        return std::nullopt;
    }
    void onSaved(const QString &text) override { write(text); }
    void onFieldSubmitted(const QString &text) override { write(text); }
    void onClearPressed() override
    {
        this->changedByUser(*this);
        this->archive().archivesTradingDate.reset();
    }

private:
    void write(const QString &text) { this->archive().archivesTradingDate = ArchivesTradingDate(dateFromText(text)); }
};

// The document type, chosen from the code list.
template<typename Form>
class ArchiveDocumentTypeDropDown : public LabeledField, public ArchiveFieldAccess<Form>
{
public:
    ArchiveDocumentTypeDropDown(Form &form, int width, QWidget *parent = nullptr)
        : LabeledField(QStringLiteral("文書種別"), CaptionKind::any, parent)
        , ArchiveFieldAccess<Form>(form)
        , m_choice(new QComboBox(this))
    {
        m_choice->setObjectName(QStringLiteral("documentType"));
        scaled::setMinimumHeight(m_choice, 34);
        if (width > 0)
            scaled::setFixedWidth(m_choice, width);
        for (const DropdownMenuItem &item : documentTypesListProvider().getDropdownMenuItems())
            m_choice->addItem(item.label, item.value);
        m_knownTypes = m_choice->count();
        QObject::connect(m_choice, &QComboBox::activated, this, [this] {
            UserAction::run(this, QStringLiteral("DocumentType.activated"), [this] {
                write();
                showKnown();
            });
        });
        setInput(m_choice);
    }

    void bind(qint64 number, bool enabled) override
    {
        this->setNumber(number);
        while (m_choice->count() > m_knownTypes)
            m_choice->removeItem(m_choice->count() - 1);
        // While a document is being edited the record's type shows; otherwise "－".
        const auto &type = this->archive().documentTypeId;
        const qint64 selected = this->isEditing() && type ? type->value() : 0;
        const int found = m_choice->findData(selected);
        if (found < 0 && selected != 0) {
            // A type this program does not know (written by another program): it stays as stored
            // unless the user picks another, and the field says so.
            m_choice->addItem(QStringLiteral("不明な種別（%1）").arg(selected), selected);
            m_choice->setCurrentIndex(m_choice->count() - 1);
        } else {
            m_choice->setCurrentIndex(std::max(0, found));
        }
        m_choice->setEnabled(enabled);
        showKnown();
    }

    bool validate() override { return true; }
    void save() override { write(); }

private:
    void write() { this->archive().documentTypeId = DocumentTypeId(m_choice->currentData().toLongLong()); }
    void showKnown()
    {
        const qint64 chosen = m_choice->currentData().toLongLong();
        showError(documentTypesListProvider().contains(chosen) ? std::nullopt
                                                               : std::optional(QStringLiteral("登録されていない文書種別です。")));
    }

    QComboBox *m_choice;
    int m_knownTypes = 0;
};

// What distinguishes one plain text field from another.
template<typename ValueType, std::optional<ValueType> Archive::*Field, int MaxLength, CaptionKind Kind, bool Required,
         TypeName Label, TypeName Name>
struct TextFieldTraits
{
    using Value = ValueType;
    static constexpr std::optional<Value> Archive::*field = Field;
    static constexpr int maxLength = MaxLength;
    static constexpr CaptionKind kind = Kind;
    static constexpr bool required = Required;
    static QString label() { return Label.toString(); }
    static QString objectName() { return Name.toString(); }
};

namespace archive_field {
using ItemName = TextFieldTraits<ArchivesItemName, &Archive::itemName, 50, CaptionKind::any, false, u"商品名", u"itemName">;
using SupliersName = TextFieldTraits<ArchivesSuppliersName, &Archive::archivesSupliersName, 100, CaptionKind::required,
                                   true, u"取引先名", u"supliersName">;
using DenpyoNo = TextFieldTraits<ArchivesDenpyoNo, &Archive::archivesDenpyoNo, 20, CaptionKind::any, false, u"伝票番号",
                               u"denpyoNo">;
using DocumentTypeAppendName = TextFieldTraits<ArchivesDocumentTypeAppendName, &Archive::documentTypeAppendName, 20,
                                             CaptionKind::any, false, u"文書種別名", u"documentTypeAppendName">;
using Remarks = TextFieldTraits<ArchivesRemarks, &Archive::archivesRemarks, 50, CaptionKind::any, false, u"備　　考",
                              u"remarks">;
} // namespace archive_field

// The fields of an information tab, on the registration screen's form or the edit screen's.
template<typename Form>
struct ArchiveFields
{
    using ItemName = ArchiveTextBox<Form, archive_field::ItemName>;
    using SupliersName = ArchiveTextBox<Form, archive_field::SupliersName>;
    using TradingDate = ArchiveTradingDateBox<Form>;
    using Money = ArchiveMoneyBox<Form>;
    using DenpyoNo = ArchiveTextBox<Form, archive_field::DenpyoNo>;
    using DocumentType = ArchiveDocumentTypeDropDown<Form>;
    using DocumentTypeAppendName = ArchiveTextBox<Form, archive_field::DocumentTypeAppendName>;
    using Remarks = ArchiveTextBox<Form, archive_field::Remarks>;
};

} // namespace hozonix
