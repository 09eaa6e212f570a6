/*
 * Builds the common frame of the input fields and switches its two optional labels, the read mark
 * and the error. The constructor lays out only the caption line; a derived field then adds its
 * input with setInput(), which also places the error label. Both labels start hidden, and their
 * visibility is the state that hasReadMark() and errorText() report.
 */
#include "labeled_field.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

const QString readValueHint = u"文書から読み取った値です。確認してください。"_s;

} // namespace

QLineEdit *makeFieldEntry(QWidget *parent, int maxLength, int width, bool enabled)
{
    auto *entry = new QLineEdit(parent);
    entry->setObjectName(u"fieldEntry"_s);
    entry->setMaxLength(maxLength);
    scaled::setMinimumHeight(entry, 34);
    // Without a fixed width the layout decides how wide the entry becomes.
    if (width > 0)
        scaled::setFixedWidth(entry, width);
    entry->setEnabled(enabled);
    scaled::setStyleSheet(entry, u"QLineEdit { background: white; border: 1px solid #9e9e9e; border-radius: 3px;"
                                 " padding: 2px 6px; font-size: 14px; } QLineEdit:disabled { background: #f5f5f5;"
                                 " color: #757575; }"_s);
    return entry;
}

LabeledField::LabeledField(const QString &caption, CaptionKind kind, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_layout(new QVBoxLayout(this))
    , m_error(new QLabel(this))
    , m_readMark(new QLabel(u"読み取り"_s, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // a field never grows taller than its content
    scaled::setContentsMargins(m_layout, 0, 2, 0, 2);
    scaled::setSpacing(m_layout, 3);
    auto *captionLine = new QHBoxLayout;
    scaled::setSpacing(captionLine, 8);
    auto *text = new QLabel(caption, this);
    text->setObjectName(u"fieldCaption"_s);
    scaled::setStyleSheet(text, u"font-size: 13px; color: %1;"_s.arg(palette::text.name()));
    captionLine->addWidget(text);
    // A caption kind may have no badge, in which case nothing is added to the line.
    if (QWidget *badge = FieldCaption::display(kind, this))
        captionLine->addWidget(badge);
    m_readMark->setObjectName(u"readMark"_s);
    scaled::setStyleSheet(m_readMark, u"font-size: 11px; color: white; background: %1; border-radius: 3px;"
                                      " padding: 1px 5px;"_s.arg(palette::primary.name()));
    m_readMark->hide();
    captionLine->addWidget(m_readMark);
    captionLine->addStretch();
    m_layout->addLayout(captionLine);

    m_error->setObjectName(u"fieldError"_s);
    scaled::setStyleSheet(m_error, u"color: %1; font-size: 12px;"_s.arg(palette::alert.name()));
    m_error->hide();
}

// A source takes precedence over a reason: it replaces the mark's text and gives the e-invoice
// tooltip. Without one, the reason is completed into a sentence, or the general hint is used when
// it is empty too. Text and tooltip are set even when the mark is being hidden.
void LabeledField::setReadMark(bool shown, const QString &reason, const QString &source)
{
    m_readMark->setText(source.isEmpty() ? u"読み取り"_s : source);
    if (!source.isEmpty())
        m_readMark->setToolTip(u"電子インボイスのデータに書かれている値です。"_s);
    else
        m_readMark->setToolTip(reason.isEmpty() ? readValueHint : reason % u"です。確認してください。"_s);
    m_readMark->setVisible(shown);
}

bool LabeledField::hasReadMark() const
{
    // Asks relative to this field, so the answer holds even while the field itself is hidden or
    // its window is not yet shown; isVisible() would be false then.
    return m_readMark->isVisibleTo(this);
}

QString LabeledField::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void LabeledField::setInput(QWidget *input)
{
    // The error label joins the layout only here, after the input, which is what puts it
    // underneath. A derived field therefore calls one of the two overloads, once.
    m_layout->addWidget(input);
    m_layout->addWidget(m_error);
}

void LabeledField::setInput(QLayout *input)
{
    m_layout->addLayout(input);
    m_layout->addWidget(m_error);
}

// Passing nothing also clears the old text. The result can serve directly as the result of
// validate().
bool LabeledField::showError(const std::optional<QString> &error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    return !error;
}

} // namespace hozonix
