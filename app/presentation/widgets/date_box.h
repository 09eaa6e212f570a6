#pragma once

#include "presentation/forms/labeled_field.h"

#include <QCoroTask>

#include <optional>

class QLineEdit;

namespace hozonix {

// A read-only date box ("yyyy-MM-dd") filled from the date picker when clicked, with an optional
// "クリア" button. The concrete boxes decide what the text means for their record.
class DateBox : public LabeledField
{
    Q_OBJECT
public:
    QString text() const;
    QLineEdit *entry() const { return m_entry; }
    QCoro::Task<void> _selectDate();

    bool validate() override;
    void save() override;

protected:
    DateBox(const QString &label, int width, bool enabled, CaptionKind captionKind, bool enableClear,
                        QWidget *parent);
    void setText(const QString &text);
    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual void onChanged(const QString &text) = 0;
    virtual std::optional<QString> validator(const QString &text) = 0;
    virtual void onSaved(const QString &text) = 0;
    virtual void onFieldSubmitted(const QString &text) = 0;
    virtual void onClearPressed() = 0;

private:
    QLineEdit *m_entry;
};

} // namespace hozonix
