/*
 * Shows the result of the requirements check as one HTML text and prints that same text. The
 * constructor puts up a waiting text and starts load(), which has the report made on the data
 * runner, turns it into HTML with htmlOf and keeps it in m_html. print() works from m_html alone,
 * so it does nothing until load() has finished.
 */
#include "requirements_view.h"

#include "presentation/documents/document_printing.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/data_runner.h"

#include <QPointer>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QString verdictColor(RequirementState::Verdict verdict)
{
    // There is no default label, so a compiler that checks enum switches can point out a verdict
    // added later; until handled, it would get the grey below.
    switch (verdict) {
    case RequirementState::Verdict::met:
        return palette::primary.name();
    case RequirementState::Verdict::attention:
        return palette::alert.name();
    case RequirementState::Verdict::optional:
        break;
    }
    return u"#616161"_s;
}

} // namespace

QString RequirementsView::htmlOf(const RequirementsReport &report)
{
    QString html = u"<h2>電子取引の保存要件の確認</h2><p>%1 時点のこの保存データについて、プログラムが確かめた結果です。</p>"_s.arg(
        report.madeAt.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s).toHtmlEscaped());
    for (const RequirementState &item : report.items) {
        // The four texts go in with a single arg() call, which fills all places at once: a "%3"
        // inside a title stays as it is, while chained calls would replace it.
        html += u"<h3>%1　<span style=\"color: %2;\">%3</span></h3><p><i>%4</i></p><ul>"_s.arg(
            item.title.toHtmlEscaped(), verdictColor(item.verdict), item.verdictText().toHtmlEscaped(),
            item.requirement.toHtmlEscaped());
        for (const QString &fact : item.facts)
            html += u"<li>%1</li>"_s.arg(fact.toHtmlEscaped());
        html += u"</ul>"_s;
    }
    return html;
}

RequirementsView::RequirementsView(QWidget *parent)
    : FullPage(parent)
    , m_view(new QTextBrowser(this))
{
    setObjectName(u"requirementsView"_s);
    m_view->setObjectName(u"requirementsReport"_s);
    // Otherwise a click on a link would make the browser load its target in place of the report.
    m_view->setOpenLinks(false);
    m_view->document()->setDocumentMargin(16);
    m_view->setPlainText(u"確かめています…"_s);
    auto *body = new QVBoxLayout;
    body->addWidget(m_view, 1);
    arrangeClosablePage(u"要件の確認"_s, body,
                        {new ActionButton(u"印刷"_s, UserAction::starter(this, u"RequirementsView.print"_s, [this] {
                             return print();
                         }), 200, 50, this)});
    UserAction::startUnlocked(this, u"RequirementsView.load"_s, [this] { return load(); });
}

// The history's check reads every entry: it runs on the data runner while the page waits.
QCoro::Task<void> RequirementsView::load()
{
    QPointer<RequirementsView> self(this);
    // The time is taken inside the job, when the check really begins.
    auto checking = DataRunner::run([] { return RequirementsReport::check(QDateTime::currentDateTime()); });
    const RequirementsReport report = co_await std::move(checking);
    if (!self)
        co_return;
    m_html = htmlOf(report);
    m_view->setHtml(m_html);
}

QCoro::Task<void> RequirementsView::print()
{
    if (m_html.isEmpty())
        co_return; // still being checked
    // The lambda owns a copy of the HTML and lays it out in a document of its own, so printing
    // neither needs the page nor disturbs the layout on screen.
    auto printing = document_printing::askAndPrint(this, [html = m_html](QPrinter &printer) {
        QTextDocument document;
        document.setHtml(html);
        document.print(&printer);
    });
    co_await std::move(printing);
}

} // namespace hozonix
