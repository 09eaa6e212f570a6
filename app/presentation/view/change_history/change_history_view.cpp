/*
 * Searches the change history by period, document, supplier and kind, and shows, prints or exports
 * the result. Opening the page starts load(), which widens the period to the whole history and
 * then runs the first search. search() and exportCsv() each turn the form into a filter through
 * filterOfForm() and pass a copy of it to the data thread, while print() works on the table as the
 * last search left it. After each wait the page checks that it still exists before touching its
 * widgets.
 */
#include "change_history_view.h"

#include "change_history_table.h"

#include "application/services/history/document_history_service.h"
#include "application/services/history/history_entry_text.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/file_dialogs.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/data_runner.h"
#include "utilities/utility_string_convert.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QDateEdit *dateBox(const QDate &date, const QString &name, QWidget *parent)
{
    auto *box = new QDateEdit(date, parent);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(u"yyyy/MM/dd"_s);
    scaled::setFixedSize(box, 150, 36);
    return box;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

ChangeHistoryView::ChangeHistoryView(QWidget *parent)
    : FullPage(parent)
    , m_from(dateBox(QDate::currentDate(), u"historyFrom"_s, this))
    , m_to(dateBox(QDate::currentDate(), u"historyTo"_s, this))
    , m_document(new QLineEdit(this))
    , m_supplier(new QLineEdit(this))
    , m_kind(new QComboBox(this))
    , m_count(new QLabel(this))
    , m_table(new ChangeHistoryTable(this))
{
    setObjectName(u"changeHistoryView"_s);
    m_document->setObjectName(u"historyDocument"_s);
    // At most 15 digits stay far inside the range of qint64, so toLongLong() in filterOfForm()
    // cannot overflow. An empty box also passes and means no condition on the document.
    m_document->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,15}"_s), m_document));
    scaled::setFixedSize(m_document, 120, 36);
    m_supplier->setObjectName(u"historySupplier"_s);
    m_supplier->setMaxLength(100);
    scaled::setFixedSize(m_supplier, 220, 36);
    m_kind->setObjectName(u"historyKind"_s);
    // The first entry carries an empty string as its data, so filterOfForm() gets an empty kind
    // for it; the other entries carry the kind itself behind a readable label.
    m_kind->addItem(u"すべて"_s, QString());
    for (const QString &kind : historyKinds())
        m_kind->addItem(historyKindLabel(kind), kind);
    scaled::setFixedHeight(m_kind, 36);
    m_count->setObjectName(u"historyCount"_s);

    auto *conditions = new QHBoxLayout;
    scaled::setSpacing(conditions, 8);
    conditions->addWidget(caption(u"期間"_s, this));
    conditions->addWidget(m_from);
    conditions->addWidget(new QLabel(u"〜"_s, this));
    conditions->addWidget(m_to);
    scaled::addSpacing(conditions, 12);
    conditions->addWidget(caption(u"文書ID"_s, this));
    conditions->addWidget(m_document);
    scaled::addSpacing(conditions, 12);
    conditions->addWidget(caption(u"取引先"_s, this));
    conditions->addWidget(m_supplier);
    scaled::addSpacing(conditions, 12);
    conditions->addWidget(caption(u"種類"_s, this));
    conditions->addWidget(m_kind);
    scaled::addSpacing(conditions, 12);
    conditions->addWidget(new ActionButton(u"検索"_s, UserAction::starter(this, u"ChangeHistoryView.search"_s, [this] {
        return search();
    }), 120, 40, this));
    conditions->addStretch();

    auto *body = new QVBoxLayout;
    scaled::setContentsMargins(body, 16, 16, 16, 16);
    scaled::setSpacing(body, 8);
    body->addLayout(conditions);
    body->addWidget(m_count);
    body->addWidget(m_table, 1);

    arrangeClosablePage(u"変更履歴"_s, body,
                        {new ActionButton(u"印刷"_s, UserAction::starter(this, u"ChangeHistoryView.print"_s, [this] {
                             return print();
                         }), 200, 50, this),
                         new ActionButton(u"CSV出力"_s, UserAction::starter(this, u"ChangeHistoryView.exportCsv"_s, [this] {
                             return exportCsv();
                         }), 200, 50, this)});
    // Started last, because the search that follows reads the form and fills the table and the
    // count built above.
    UserAction::startUnlocked(this, u"ChangeHistoryView.load"_s, [this] { return load(); });
}

// The page opens on the whole history: from the day it began to today.
QCoro::Task<void> ChangeHistoryView::load()
{
    QPointer<ChangeHistoryView> self(this);
    auto reading = DataRunner::run([] { return DocumentHistoryService().beganOn(); });
    const std::optional<QDate> began = co_await std::move(reading);
    if (!self)
        co_return;
    // The start is only ever moved back. Both boxes begin at today, so a history begun ten days
    // ago gives a period from that day to today, while one begun today, or none at all, leaves
    // today alone as the period.
    if (began && *began < m_from->date())
        m_from->setDate(*began);
    auto searching = search();
    co_await std::move(searching);
}

std::optional<HistoryFilter> ChangeHistoryView::filterOfForm()
{
    // Equal dates pass, so a single day is a valid period.
    if (m_from->date() > m_to->date()) {
        Dialogs::alertDialog(u"期間の始まりが終わりより後になっています。"_s, this, u"変更履歴"_s);
        return std::nullopt;
    }
    // Written as the records store it, as the search screen does.
    HistoryFilter filter {m_from->date(), m_to->date(), std::nullopt,
                          UtilityStringConvert::convertText(m_supplier->text().trimmed()),
                          m_kind->currentData().toString()};
    // An empty box leaves the ID unset instead of making it 0, which would be a condition of its
    // own. Leading zeros do not matter: "007" gives 7.
    if (!m_document->text().isEmpty())
        filter.electricFileId = m_document->text().toLongLong();
    return filter;
}

QCoro::Task<void> ChangeHistoryView::search()
{
    QPointer<ChangeHistoryView> self(this);
    // Taken once before the wait and used again for the print title, so edits made to the form
    // while the search runs do not mix into its result.
    const std::optional<HistoryFilter> filter = filterOfForm();
    if (!filter)
        co_return;
    // The filter is captured by value, since the work runs on another thread while the form may
    // change or the page may close.
    auto reading = DataRunner::run([filter = *filter] { return DocumentHistoryService().search(filter, shownLimit); });
    const DocumentHistoryService::Found found = co_await std::move(reading);
    if (!self)
        co_return;
    m_table->showEntries(found.entries);
    const QLocale japanese(QLocale::Japanese);
    // The total counts every match, the entries only those returned under shownLimit. With 2,500
    // matches and 1,000 entries the label gives both numbers; with 40 and 40 it gives the total
    // alone.
    m_count->setText(found.total > found.entries.size()
                         ? u"%1件（新しい %2件を表示。CSV出力にはすべて含まれます）"_s.arg(japanese.toString(found.total),
                                                                                   japanese.toString(found.entries.size()))
                         : u"%1件"_s.arg(japanese.toString(found.total)));
    // The title keeps the period and count of the search that filled the table, so a later print
    // describes the rows it shows even if the form has been changed since.
    m_table->setPrintTitle(u"変更履歴　%1〜%2　%3"_s.arg(filter->from.toString(u"yyyy/MM/dd"_s),
                                                      filter->to.toString(u"yyyy/MM/dd"_s), m_count->text()));
}

QCoro::Task<void> ChangeHistoryView::exportCsv()
{
    QPointer<ChangeHistoryView> self(this);
    // The form is read anew, so the CSV follows the conditions as they stand now, even if no
    // search was made with them. No limit is passed on, unlike in search().
    const std::optional<HistoryFilter> filter = filterOfForm();
    if (!filter)
        co_return;
    auto choosing = FileDialogs::instance().saveFileName(this, u"変更履歴.csv"_s, {u"CSV (*.csv)"_s});
    const std::optional<QString> path = co_await std::move(choosing);
    // Without a chosen path the export ends here and nothing is written.
    if (!self || !path)
        co_return;
    auto writing = DataRunner::run([filter = *filter, path = *path] { return DocumentHistoryService().exportCsv(filter, path); });
    const qint64 written = co_await std::move(writing);
    if (!self)
        co_return;
    auto notice = Dialogs::noticeDialog(u"変更履歴 %1件をCSVファイルに書き出しました。"_s.arg(written), self, u"CSV出力"_s);
    co_await std::move(notice);
}

QCoro::Task<void> ChangeHistoryView::print()
{
    // Prints the rows of the last search, at most shownLimit of them; the form is not read and no
    // new search is made.
    auto printing = document_printing::askAndPrint(m_table);
    co_await std::move(printing);
}

} // namespace hozonix
