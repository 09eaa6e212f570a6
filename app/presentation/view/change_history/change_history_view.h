#pragma once

#include "domain/entities/document_history.h"
#include "presentation/ui_kit/full_page.h"

#include <QCoroTask>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace hozonix {

class ChangeHistoryTable;

// "変更履歴": the entries of the change history recorded in a period, narrowed by document ID,
// supplier and kind, newest first; printed, or written as CSV by the rules of the search's export.
// Reads only.
class ChangeHistoryView : public FullPage
{
    Q_OBJECT
public:
    // At most this many entries are shown; the CSV holds them all.
    static constexpr qsizetype shownLimit = 1000;

    explicit ChangeHistoryView(QWidget *parent = nullptr);

    ChangeHistoryTable *table() const { return m_table; }
    QCoro::Task<void> load();
    QCoro::Task<void> search();
    QCoro::Task<void> exportCsv();
    QCoro::Task<void> print();

private:
    // The filter of the form, or nothing (and the user told why) when it cannot be one.
    std::optional<HistoryFilter> filterOfForm();

    QDateEdit *m_from;
    QDateEdit *m_to;
    QLineEdit *m_document;
    QLineEdit *m_supplier;
    QComboBox *m_kind;
    QLabel *m_count;
    ChangeHistoryTable *m_table;
};

} // namespace hozonix
