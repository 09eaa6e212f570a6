#pragma once

#include "domain/entities/document_history.h"
#include "presentation/documents/document_printing.h"

#include <QTableWidget>

namespace hozonix {

// The entries of the change history as a table: id, time, document, kind and what changed. Prints
// as a plain table over as many pages as it takes.
class ChangeHistoryTable : public QTableWidget, public PrintableDocument
{
    Q_OBJECT
public:
    explicit ChangeHistoryTable(QWidget *parent = nullptr);

    void showEntries(const QList<DocumentHistory> &entries);
    void print(QPrinter &printer) const override;

    // The title printed above the table.
    void setPrintTitle(const QString &title) { m_printTitle = title; }

private:
    QString m_printTitle;
};

} // namespace hozonix
