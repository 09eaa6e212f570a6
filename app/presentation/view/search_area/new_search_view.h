#pragma once

#include "application/use_cases/search_export.h"
#include "domain/entities/search_records.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

namespace hozonix {

class ResultGrid;
class SearchForm;

// "検索": conditions over the documents, and at most 100 matching information records. The
// conditions are the window's and outlive the page; the result does not. "CSV出力" writes every matching record;
// "ファイルも出力" writes them with every listed document's file into one ZIP.
class NewSearchView : public QWidget
{
    Q_OBJECT
public:
    explicit NewSearchView(SearchForm &conditions, QWidget *parent = nullptr);

    ResultGrid *grid() const { return m_grid; }
    const NewSearchResultReturn &lastResult() const { return m_result; }

    // The cross-field check of the ranges; a message when one is reversed.
    static std::optional<QString> _myValidate(const NewSearchParameter &parameter);
    QCoro::Task<void> search();
    QCoro::Task<void> exportResults(SearchExport::Kind kind);
    QCoro::Task<void> handOver();
    QCoro::Task<void> makeIndexBook();
    void clearConditions();

private:
    // The conditions on the form, saved; nothing (and the reason shown) when they are not valid.
    std::optional<NewSearchParameter> conditionsOfForm();
    QCoro::Task<void> _searchExecute();
    QCoro::Task<void> prepareSearch();
    QCoro::Task<void> openDocument(qint64 electricFileId);
    QWidget *makeConditions(QWidget *parent);
    void showResult();

    SearchForm &m_form;
    QWidget *m_conditions = nullptr;
    ResultGrid *m_grid;
    NewSearchResultReturn m_result;
    bool m_notice = false;
};

} // namespace hozonix
