#pragma once

#include "application/services/reading/saved_mail.h"
#include "document_printing.h"

#include <QWidget>

namespace hozonix {

// A saved mail as hozonix-reader read it: its headers, its body as plain text (an HTML body was
// turned into text by the reader: nothing is loaded or run here) and the list of its
// attachments. Printed as that text.
class MailViewer : public QWidget, public PrintableDocument
{
    Q_OBJECT
public:
    explicit MailViewer(const SavedMail &mail, QWidget *parent = nullptr);

    // The headers, the body and the attachments as one text, as shown and printed.
    QString text() const { return m_text; }
    void print(QPrinter &printer) const override;

private:
    QString m_text;
};

} // namespace hozonix
