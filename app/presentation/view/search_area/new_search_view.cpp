/*
 * Lets the user set conditions, search the records and write the matches out. The fields work on
 * the window's SearchForm, and every search or output begins with conditionsOfForm, which checks
 * and saves them and returns nothing when they are not valid. _searchExecute puts its answer into
 * m_result, and showResult passes that to the grid; the outputs do not use m_result but work from
 * the conditions. The slow work is awaited, and coroutines that use the page afterwards first
 * check a QPointer to it, as it may be gone by then.
 */
#include "new_search_view.h"


#include "application/services/file_data/file_data_service.h"
#include "application/use_cases/current_database.h"
#include "application/use_cases/typed_search.h"
#include "domain/providers/document_types_list.h"
#include "presentation/documents/document_printing.h"
#include "presentation/documents/index_book_pages.h"
#include "presentation/forms/search_form.h"
#include "presentation/forms/form_field.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialog_questions.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/file_edit_area/document_editor.h"
#include "presentation/widgets/action_button.h"
#include "presentation/widgets/page_header.h"
#include "presentation/widgets/result_grid.h"
#include "search_fields.h"
#include "utilities/data_runner.h"
#include "utilities/logging.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr int remarksWidth = 125;

// Made without a parent: the label gets one when its row is added to the layout of the conditions
// widget, which then deletes it.
QLabel *between()
{
    auto *label = new QLabel(u"～"_s);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Only a reference to the form is kept, so the form must outlive the page.
NewSearchView::NewSearchView(SearchForm &conditions, QWidget *parent)
    : QWidget(parent)
    , m_form(conditions)
    , m_grid(new ResultGrid(this))
{
    setObjectName(u"newSearchView"_s);
    auto *panel = new QWidget(this);
    panel->setObjectName(u"conditionPanel"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the tint to the panel itself; a bare background rule would also reach
    // the widgets inside it.
    panel->setStyleSheet(u"#conditionPanel { background: %1; }"_s.arg(palette::surfaceTint.name()));
    scaled::setFixedHeight(panel, 280);
    auto *panelLayout = new QVBoxLayout(panel);
    scaled::setContentsMargins(panelLayout, 20, 8, 20, 8);
    // Kept as a member because conditionsOfForm validates and saves through this widget.
    m_conditions = makeConditions(panel);
    panelLayout->addWidget(m_conditions, 1);
    // Six actions side by side within the narrowest window.
    constexpr int buttonWidth = 160;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Clearing has nothing to wait for, so it is called directly, without a UserAction.
    buttons->addWidget(new ActionButton(u"条件クリア"_s, [this] { clearConditions(); }, buttonWidth, 50, panel));
    buttons->addWidget(new ActionButton(
        u"検　索"_s, UserAction::starter(this, u"NewSearchView.search"_s, [this] { return search(); }), buttonWidth, 50, panel));
    buttons->addWidget(new ActionButton(u"CSV出力"_s, UserAction::starter(this, u"NewSearchView.exportCsv"_s, [this] {
        return exportResults(SearchExport::Kind::csv);
    }), buttonWidth, 50, panel));
    buttons->addWidget(new ActionButton(u"ファイルも出力"_s, UserAction::starter(this, u"NewSearchView.exportWithFiles"_s, [this] {
        return exportResults(SearchExport::Kind::csvWithFiles);
    }), buttonWidth, 50, panel));
    buttons->addWidget(new ActionButton(SearchExport::handoverTitle, UserAction::starter(this, u"NewSearchView.handOver"_s, [this] {
        return handOver();
    }), buttonWidth, 50, panel));
    buttons->addWidget(new ActionButton(u"索引簿"_s, UserAction::starter(this, u"NewSearchView.indexBook"_s, [this] {
        return makeIndexBook();
    }), buttonWidth, 50, panel));
    buttons->addStretch();
    panelLayout->addLayout(buttons);

    connect(m_grid, &ResultGrid::openRequested, this, [this](qint64 id) {
        // The id is captured by value, since the task goes on after the signal has returned.
        UserAction::start(this, u"NewSearchView.openDocument"_s, [this, id] { return openDocument(id); });
    });

    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 0, 8, 0, 0);
    layout->addWidget(new PageHeader(IconShape::search, u" 検索"_s, this));
    layout->addWidget(panel);
    auto *gridMargins = new QVBoxLayout;
    scaled::setContentsMargins(gridMargins, 8, 8, 8, 8);
    gridMargins->addWidget(m_grid);
    layout->addLayout(gridMargins, 1);
    // Gives the grid its columns over a still empty result before the first search.
    showResult();
    UserAction::startUnlocked(this, u"NewSearchView.prepareSearch"_s, [this] { return prepareSearch(); });
}

// What the search keeps in memory is read while the user fills the conditions. Whatever goes
// wrong here, the search itself meets and tells.
QCoro::Task<void> NewSearchView::prepareSearch()
{
    auto preparing = DataRunner::run([] { FileDataService().prepareSearch(); });
    try {
        // A failure of the job is rethrown at this point. It goes to the debug log only, and since
        // no member is used after the wait, no check for the page is needed.
        co_await std::move(preparing);
    } catch (const std::exception &error) {
        qCDebug(lcUi) << "NewSearchView.prepareSearch:" << error.what();
    }
}

// The fields show the conditions as they are, and again whenever they are cleared.
QWidget *NewSearchView::makeConditions(QWidget *parent)
{
    // form::validate and form::save are handed only this widget, so a new condition field has to
    // be placed inside it to be checked and saved.
    auto *conditions = new QWidget(parent);
    conditions->setObjectName(u"conditionForm"_s);
    auto *rows = new QVBoxLayout(conditions);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *ranges = new QHBoxLayout;
    ranges->addWidget(new NewSearchTextBoxTradingDateFrom(m_form, conditions));
    ranges->addWidget(between());
    ranges->addWidget(new NewSearchTextBoxTradingDateTo(m_form, conditions));
    scaled::addSpacing(ranges, 30);
    ranges->addWidget(new NewSearchTextBoxMoneyFrom(m_form, conditions));
    ranges->addWidget(between());
    ranges->addWidget(new NewSearchTextBoxMoneyTo(m_form, conditions));
    scaled::addSpacing(ranges, 30);
    ranges->addWidget(new NewSearchTextBoxContentText(m_form, conditions), 1);
    auto *texts = new QHBoxLayout;
    texts->addWidget(new NewSearchTextBoxSuppliersName(m_form, conditions));
    texts->addWidget(new NewSearchTextBoxItemName(m_form, conditions));
    texts->addWidget(new NewSearchTextBoxRemarks(m_form, conditions));
    texts->addWidget(new NewSearchTextBoxGroupName(m_form, conditions));
    auto *checks = new QVBoxLayout;
    checks->addWidget(new NewSearchCheckboxIsTrash(m_form, conditions));
    checks->addWidget(new NewSearchCheckboxUnreadable(m_form, conditions));
    checks->addWidget(new NewSearchCheckboxRegistrationProblems(m_form, conditions));
    auto *checkColumn = new QWidget(conditions);
    scaled::setFixedWidth(checkColumn, 200);
    checkColumn->setLayout(checks);
    texts->addWidget(checkColumn, 0, Qt::AlignBottom);
    rows->addLayout(ranges);
    rows->addLayout(texts);
    return conditions;
}

// Has to follow every change of m_result, as it does after a search and after clearing; otherwise
// the grid would go on showing the earlier records.
void NewSearchView::showResult()
{
    m_grid->setDataSource(new MainViewDataSource(m_result.results, mainViewDataGridConfigList(remarksWidth)));
}

std::optional<QString> NewSearchView::_myValidate(const NewSearchParameter &parameter)
{
    return searchRangeError(parameter);
}

QCoro::Task<void> NewSearchView::search()
{
    QPointer<NewSearchView> self(this);
    m_notice = true;
    // The flag tells _searchExecute to announce the outcome. The guard lowers it however the
    // search ends, be it by invalid conditions, an exception or success, so that the rerun in
    // openDocument stays quiet. It goes through the pointer because the page may be destroyed
    // before the guard runs.
    const auto noticeGiven = qScopeGuard([self] {
        if (self)
            self->m_notice = false;
    });
    auto running = _searchExecute();
    co_await std::move(running);
}

// The first check that fails shows its own message and ends the method, so callers just return on
// an empty result and must not add a second message.
std::optional<NewSearchParameter> NewSearchView::conditionsOfForm()
{
    if (!form::validate(m_conditions)) {
        qCDebug(lcUi) << "NewSearchView.conditionsOfForm validate error.";
        Dialogs::showSnackBar(this, u"入力にエラーがあります。"_s);
        return std::nullopt;
    }
    if (const std::optional<QString> message = _myValidate(m_form.parameter())) {
        Dialogs::showSnackBar(this, *message);
        return std::nullopt;
    }
    form::save(m_conditions);
    return typedSearch(m_form.parameter());
}

QCoro::Task<void> NewSearchView::_searchExecute()
{
    QPointer<NewSearchView> self(this);
    const std::optional<NewSearchParameter> conditions = conditionsOfForm();
    // Invalid conditions leave the previous result on screen.
    if (!conditions)
        co_return;
    // Copied before the wait, so that the outcome is told as this run was asked to, whatever
    // happens to the member meanwhile.
    const bool notice = m_notice;
    // The job gets its own copy of the conditions, as the form can be edited while it runs.
    // ensureCurrentDatabase comes before the request within the same job.
    auto searching = DataRunner::run([conditions = *conditions] {
        ensureCurrentDatabase();
        return FileDataService().newSearchRequest(conditions, documentTypesListProvider());
    });
    NewSearchResultReturn result = co_await std::move(searching);
    if (!self)
        co_return;
    m_result = std::move(result);
    showResult();
    if (notice) {
        // With 37 matches the text gives "37件"; once the limit is exceeded, it says instead that
        // the first 100 are shown, because the size of the list is then not the number of matches.
        const QString text = m_result.overLimit
            ? u"検索結果の上限（100件）を超えました。　100件までを表示します。"_s
            : u"検索が終了しました。（該当件数は、"_s % QString::number(m_result.results.size()) % u"件です。）"_s;
        Dialogs::noticeDialog(text, this, u"検索完了"_s);
    }
}

QCoro::Task<void> NewSearchView::exportResults(SearchExport::Kind kind)
{
    // The conditions are taken from the form, not from the last search, so an export needs no
    // search before it and follows any condition changed since.
    const std::optional<NewSearchParameter> conditions = conditionsOfForm();
    if (!conditions)
        co_return;
    // The outcome is told on the window: the page may be gone by then.
    const QPointer<QWidget> context = window();
    // exporting is handed questions, so questions is declared first; both live in the coroutine
    // until the export has finished.
    DialogQuestions questions(this);
    SearchExport exporting(questions);
    auto running = exporting.run(*conditions, kind);
    const std::optional<qint64> written = co_await std::move(running);
    // Tests whether there is a count at all, not whether it is zero: a count of 0 would still be
    // told, and only an export that gave none ends silently.
    if (!written)
        co_return;
    const QString message = kind == SearchExport::Kind::csvWithFiles
        ? u"検索結果の文書 %1件のファイルとCSVをZIPファイルに書き出しました。"_s.arg(*written)
        : u"検索結果 %1件をCSVファイルに書き出しました。"_s.arg(*written);
    auto notice = Dialogs::noticeDialog(message, context, SearchExport::title(kind));
    co_await std::move(notice);
}

// The records of the conditions handed over as one ZIP file; the digest of its SHA256SUMS is told
// to be passed on apart from it.
QCoro::Task<void> NewSearchView::handOver()
{
    const std::optional<NewSearchParameter> conditions = conditionsOfForm();
    if (!conditions)
        co_return;
    const QPointer<QWidget> context = window();
    DialogQuestions questions(this);
    SearchExport exporting(questions);
    auto running = exporting.runHandover(*conditions);
    const std::optional<HandoverSummary> made = co_await std::move(running);
    if (!made)
        co_return;
    // Each arg() fills the lowest place number still left, so the calls must stay in the order of
    // %1 to %5.
    const QString message = u"提出用データを作成しました（記録 %1件、文書 %2件、ファイル %3個、タイムスタンプ %4個）。\n"
                            "確かめ方は、中の「確認方法.txt」にあります。\n\n"
                            "SHA256SUMS の SHA-256：\n%5\n"
                            "この値は、データとは別に（送り状などで）渡してください。"_s
                                .arg(made->records).arg(made->documents).arg(made->files).arg(made->timestamps).arg(made->sumsSha256);
    auto notice = Dialogs::noticeDialog(message, context, SearchExport::handoverTitle);
    co_await std::move(notice);
}

// The index book of the conditions' records, saved as a PDF file and then, if the user wishes,
// printed.
QCoro::Task<void> NewSearchView::makeIndexBook()
{
    const std::optional<NewSearchParameter> conditions = conditionsOfForm();
    if (!conditions)
        co_return;
    QPointer<NewSearchView> self(this);
    auto collecting = DataRunner::run([conditions = *conditions] {
        ensureCurrentDatabase();
        return IndexBook::collect(conditions, documentTypesListProvider(), QDateTime::currentDateTime());
    });
    const IndexBook book = co_await std::move(collecting);
    if (!self)
        co_return;
    // One row alone counts as no record, so a book is made from two rows up. This comes before the
    // question for a path, which would be pointless with nothing to write.
    if (book.byDate.rows.size() <= 1) {
        Dialogs::showSnackBar(this, u"条件に当たる記録がありません。"_s);
        co_return;
    }
    DialogQuestions questions(this);
    auto choosing = questions.chooseSavePath(u"索引簿.pdf"_s, {u"PDF (*.pdf)"_s});
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path || !self)
        co_return;
    // Years of records make hundreds of pages: they are painted beside the window, with progress.
    const IndexBookPages pages(book);
    // Typing "book" saves "book.pdf", "Book.PDF" stays as it is, and "book.txt" becomes
    // "book.txt.pdf".
    const QString target = path->endsWith(u".pdf"_s, Qt::CaseInsensitive) ? *path : *path % u".pdf"_s;
    auto progress = questions.showProgress(u"索引簿の作成"_s);
    // The pages and the reporter are copied into the job, so it needs nothing from this page while
    // it paints.
    auto writing = runInBackground([pages, target, reporter = progress->reporter()] { return pages.writePdf(target, reporter); });
    const int written = co_await std::move(writing);
    // Closed before the check below, so the progress goes away even if the page has, and is not
    // left standing beside the next question.
    progress.reset();
    if (!self)
        co_return;
    auto asking = Dialogs::yesNoDialog(u"索引簿（%1ページ）をPDFファイルに保存しました。続けて印刷しますか？"_s.arg(written), this,
                                       u"索引簿"_s);
    const std::optional<bool> print = co_await std::move(asking);
    // A dialog closed without an answer counts as no. The PDF file is already saved by then and
    // stays.
    if (!print.value_or(false) || !self)
        co_return;
    // Paints the same pages object as the PDF file, so the records are not collected again and
    // paper and file hold the same book.
    auto printing = document_printing::askAndPrint(this, [pages](QPrinter &printer) { pages.paint(printer); });
    co_await std::move(printing);
}

void NewSearchView::clearConditions()
{
    m_form.clear();
    // The result goes with the conditions it was found by; the grid would otherwise list records
    // under empty fields.
    m_result = NewSearchResultReturn();
    showResult();
}

// After the document's page closes the same search runs again, without a notice.
QCoro::Task<void> NewSearchView::openDocument(qint64 electricFileId)
{
    QPointer<NewSearchView> self(this);
    auto editing = editDocument(this, electricFileId);
    co_await std::move(editing);
    if (!self)
        co_return;
    // Called directly and not through search(), which would raise m_notice. The conditions are
    // read from the form again, so a record that no longer matches after editing drops out of the
    // grid.
    auto again = _searchExecute();
    co_await std::move(again);
}

} // namespace hozonix
