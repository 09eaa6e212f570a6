/*
 * Shows a mail's headers, body and attachments as widgets and gathers the same content as lines of
 * plain text along the way. The constructor does both in one pass, so the order of its steps sets
 * the order on screen and in the text. Printing uses the gathered text and not the widgets.
 */
#include "mail_viewer.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A label that shows its text as it is: a mail's header is never taken for rich text.
QLabel *plainLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString attachmentLine(const MailAttachment &attachment)
{
    return u"%1（%2）"_s.arg(attachment.name, QLocale(QLocale::Japanese).formattedDataSize(attachment.size));
}

} // namespace

MailViewer::MailViewer(const SavedMail &mail, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"mailViewer"_s);
    auto *layout = new QVBoxLayout(this);
    auto *headers = new QFormLayout;
    headers->setLabelAlignment(Qt::AlignRight);
    QStringList lines;
    // An empty value adds neither a row nor a line, so a mail without CC shows no CC label on
    // screen or on paper.
    const auto header = [&](const QString &label, const QString &value, const QString &name) {
        if (value.isEmpty())
            return;
        headers->addRow(label, plainLabel(value, name));
        lines << label % u"："_s % value;
    };
    const MailHeaders &h = mail.headers;
    header(u"差出人"_s, h.from, u"mailFrom"_s);
    header(u"宛先"_s, h.to, u"mailTo"_s);
    header(u"CC"_s, h.cc, u"mailCc"_s);
    // An invalid date is passed on as an empty string, which leaves the row out.
    header(u"日時"_s, h.date.isValid() ? QLocale(QLocale::Japanese).toString(h.date, u"yyyy/MM/dd（ddd） HH:mm"_s) : QString(),
           u"mailDate"_s);
    header(u"件名"_s, h.subject, u"mailSubject"_s);
    layout->addLayout(headers);
    auto *body = new QPlainTextEdit;
    body->setObjectName(u"mailBody"_s);
    body->setReadOnly(true);
    body->setPlainText(mail.body);
    layout->addWidget(body, 1);
    // The empty string becomes a blank line between the headers and the body once the lines are
    // joined.
    lines << QString() << mail.body;
    if (!mail.attachments.isEmpty()) {
        QStringList names;
        for (const MailAttachment &attachment : mail.attachments)
            names << attachmentLine(attachment);
        auto *attachments = plainLabel(u"添付ファイル：\n"_s % names.join(u'\n'), u"mailAttachments"_s);
        layout->addWidget(attachments);
        lines << QString() << u"添付ファイル："_s << names;
    }
    scaled::setStyleSheet(this, u"QLabel, QPlainTextEdit { color: %1; font-size: 14px; }"_s.arg(palette::text.name()));
    // Joined last, when the headers, the body and the attachments have all been added.
    m_text = lines.join(u'\n');
}

// Set as plain text, so tags written in a mail are printed as characters and not applied.
void MailViewer::print(QPrinter &printer) const
{
    QTextDocument document;
    document.setPlainText(m_text);
    document.print(&printer);
}

} // namespace hozonix
