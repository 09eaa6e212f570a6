#pragma once

#include "application/services/reading/e_invoice.h"
#include "document_printing.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

namespace hozonix {

// An e-invoice drawn from what hozonix-reader read of its XML: the header, the parties, the lines,
// the allowances and charges, the tax per rate, the totals, the notes and payment terms, with what
// its own figures say of it under them ("税率10%の消費税額が…"). Every value is shown as text: the
// view is written here from the read data, nothing of the XML is rendered or loaded. "XMLを表示"
// shows the file's text itself. Printed as the view.
class EInvoiceViewer : public QWidget, public PrintableDocument
{
    Q_OBJECT
public:
    EInvoiceViewer(const EInvoice &invoice, QString path, QWidget *parent = nullptr);

    // The view as HTML (every value escaped), as shown and printed.
    QString html() const { return m_html; }
    QStringList findings() const { return m_findings; }
    void print(QPrinter &printer) const override;

    static QString htmlOf(const EInvoice &invoice);

private:
    void toggleXml();

    QString m_path;
    QString m_html;
    QStringList m_findings;
    QStackedWidget *m_pages;
    QTextBrowser *m_view;
    QPlainTextEdit *m_xml = nullptr;
    QPushButton *m_toggle;
};

} // namespace hozonix
