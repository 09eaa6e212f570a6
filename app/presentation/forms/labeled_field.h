#pragma once

#include "form_field.h"
#include "presentation/widgets/field_caption.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

class QLineEdit;

namespace hozonix {

// The frame every input field shares: a caption line (text and badge) above the input, and the
// error text under it that a failed validation shows.
// The one-line entry box of a field ("fieldEntry"), in the fields' look; a width of 0 lets it grow.
QLineEdit *makeFieldEntry(QWidget *parent, int maxLength, int width, bool enabled);

class LabeledField : public QWidget, public FormField
{
    Q_OBJECT
public:
    QString caption() const { return m_caption; }
    QString errorText() const;
    // The small mark "読み取り" beside the caption: the value was read from the document.
    // `reason` says why the value was suggested, when it is more than the page's text.
    // `source` is the mark's text in place of "読み取り" ("電子インボイス": the e-invoice's own data).
    void setReadMark(bool shown, const QString &reason = {}, const QString &source = {});
    bool hasReadMark() const;

protected:
    LabeledField(const QString &caption, CaptionKind kind, QWidget *parent);
    // Puts the input below the caption line.
    void setInput(QWidget *input);
    void setInput(class QLayout *input);
    // Shows the error, or hides it for nothing; true when there is no error.
    bool showError(const std::optional<QString> &error);

private:
    QString m_caption;
    QVBoxLayout *m_layout;
    QLabel *m_error;
    QLabel *m_readMark;
};

} // namespace hozonix
