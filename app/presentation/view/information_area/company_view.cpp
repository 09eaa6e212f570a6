/*
 * Builds the information page and runs the history's jobs from it. The constructor lays out the
 * texts and buttons, ties each button to a named UserAction and last starts the reading of the
 * newest time stamp. The jobs are coroutines that hold the page in a QPointer, because it can be
 * destroyed while they wait, and look at that pointer before touching the page again. Two of them
 * share m_timestampLine, which stays hidden until showTimestamp gives it a text.
 */
#include "company_view.h"

#include "application/services/history/document_history_service.h"
#include "application/services/history/history_timestamp_service.h"
#include "application/services/history/timestamp_settings.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/url_opener.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/change_history/change_history_view.h"
#include "presentation/view/requirements/requirements_view.h"
#include "presentation/widgets/action_button.h"
#include "presentation/widgets/page_header.h"
#include "utilities/data_runner.h"
#include "utilities/utility_package_info.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

const QString CompanyView::makerName = u"Hozonix Project"_s;
// Both the text of the link button and the address that openMakerSite parses, so it has to stay a
// complete URL with its scheme.
const QString CompanyView::makerSite = u"https://github.com/hozonix/hozonix"_s;
const QString CompanyView::rightsNotice = u"© 2026 Hozonix Project　GNU GPL 3.0 以降（GPL-3.0-or-later）のもとで配布しています。"_s;

namespace {
// The size and weight go into the style sheet, not a QFont: a size of 15 without bold gives
// "font-size: 15pt; " and nothing after it, as the third place is then filled with an empty
// string.
QLabel *centredText(const QString &text, int pointSize, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(label, u"color: %1; font-size: %2pt; %3"_s.arg(palette::primary.name())
                             .arg(pointSize)
                             .arg(bold ? u"font-weight: bold;"_s : QString()));
    return label;
}
} // namespace

QString CompanyView::versionLine()
{
    return u"ver."_s % UtilityPackageInfo::version() % u'+' % UtilityPackageInfo::buildNumber();
}

void CompanyView::openMakerSite()
{
    const QUrl address(makerSite);
    if (UrlOpener::instance().canOpen(address))
        UrlOpener::instance().open(address);
}

CompanyView::CompanyView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"companyView"_s);
    auto *product = centredText(u"Hozonix"_s, 40, this, true);
    product->setObjectName(u"productName"_s);
    auto *version = centredText(versionLine(), 15, this);
    version->setObjectName(u"versionLine"_s);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    scaled::setFixedWidth(divider, 360);
    divider->setStyleSheet(u"color: #bdbdbd;"_s);
    auto *link = new QPushButton(makerSite, this);
    link->setObjectName(u"makerLink"_s);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    scaled::setStyleSheet(link, u"QPushButton { color: %1; font-size: 13pt; text-decoration: underline; border: none; }"_s.arg(
        palette::primary.name()));
    connect(link, &QPushButton::clicked, this,
            [this] { UserAction::run(this, u"CompanyView.openMakerSite"_s, [this] { openMakerSite(); }); });

    auto *verify = new ActionButton(u"履歴の検証"_s, UserAction::starter(this, u"CompanyView.verifyHistory"_s, [this] {
        return verifyHistory();
    }), 200, 50, this);
    verify->setObjectName(u"verifyHistoryButton"_s);
    auto *stamp = new ActionButton(u"タイムスタンプを取得"_s, UserAction::starter(this, u"CompanyView.takeTimestamp"_s, [this] {
        return takeTimestamp();
    }), 200, 50, this);
    stamp->setObjectName(u"takeTimestampButton"_s);
    auto *history = new ActionButton(u"変更履歴"_s, UserAction::starter(this, u"CompanyView.openChangeHistory"_s, [this] {
        return FullPage::open(this, new ChangeHistoryView);
    }), 200, 50, this);
    history->setObjectName(u"changeHistoryButton"_s);
    auto *requirements = new ActionButton(u"要件の確認"_s, UserAction::starter(this, u"CompanyView.openRequirements"_s, [this] {
        // Each press makes a new page, and its constructor starts the check, so the report is made
        // afresh at every opening.
        return FullPage::open(this, new RequirementsView);
    }), 200, 50, this);
    requirements->setObjectName(u"requirementsButton"_s);
    // Read once, while the page is built: a change of the settings shows here only when the page
    // is made again. The button is created in either case and merely hidden.
    stamp->setVisible(TimestampSettings().configured());
    m_timestampLine = centredText(QString(), 12, this);
    m_timestampLine->setObjectName(u"timestampLine"_s);
    m_timestampLine->hide();
    auto *historyButtons = new QHBoxLayout; // the spacing leaves out a hidden button
    scaled::setSpacing(historyButtons, 16);
    // Equal stretches at both ends keep the row centred, whether three or four buttons are
    // visible.
    historyButtons->addStretch();
    historyButtons->addWidget(history);
    historyButtons->addWidget(verify);
    historyButtons->addWidget(stamp);
    historyButtons->addWidget(requirements);
    historyButtons->addStretch();

    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 24, 8, 24, 24);
    layout->addWidget(new PageHeader(IconShape::info, u" インフォメーション"_s, this));
    layout->addStretch();
    layout->addWidget(product);
    layout->addWidget(version);
    scaled::addSpacing(layout, 16);
    layout->addWidget(divider, 0, Qt::AlignHCenter);
    scaled::addSpacing(layout, 16);
    layout->addWidget(centredText(makerName, 15, this));
    layout->addWidget(link, 0, Qt::AlignHCenter);
    layout->addWidget(centredText(rightsNotice, 12, this));
    scaled::addSpacing(layout, 40);
    layout->addLayout(historyButtons);
    scaled::addSpacing(layout, 8);
    layout->addWidget(m_timestampLine);
    layout->addStretch();
    // Comes last because the task ends in showTimestamp, which needs m_timestampLine to exist.
    UserAction::startUnlocked(this, u"CompanyView.showNewestTimestamp"_s, [this] { return showNewestTimestamp(); });
}

QCoro::Task<void> CompanyView::showNewestTimestamp()
{
    QPointer<CompanyView> self(this);
    // The job captures nothing of the page, so it can run to its end even if the page is destroyed
    // meanwhile.
    auto reading = DataRunner::run([] { return HistoryTimestampService::newestDescription(); });
    const std::optional<QString> newest = co_await std::move(reading);
    // With no time stamp to describe, the line stays hidden and takes no room in the layout.
    if (self && newest)
        showTimestamp(*newest);
}

void CompanyView::showTimestamp(const QString &description)
{
    m_timestampLine->setText(description);
    m_timestampLine->show();
}

// The authority may take its time to answer: the screen waits, within the limit of the settings.
QCoro::Task<void> CompanyView::takeTimestamp()
{
    QPointer<CompanyView> self(this);
    auto stamping = HistoryTimestampService::stamp();
    const TakenTimestamp taken = co_await std::move(stamping);
    if (!self)
        co_return;
    // Done before any message, so the new stamp is on the page even when renewing older ones met a
    // problem.
    showTimestamp(HistoryTimestampService::describe(taken.token));
    // Three outcomes: a renewal problem is told in an alert and ends the task here; otherwise the
    // snack bar says either that a stamp was taken and a renewal made, or just that a stamp was
    // taken.
    if (!taken.renewalProblem.isEmpty()) {
        Dialogs::alertDialog(u"タイムスタンプを取得しました。証明書の期限が近いタイムスタンプは更新できませんでした：\n\n"_s
                                  % taken.renewalProblem,
                              self, u"タイムスタンプ"_s);
        co_return;
    }
    Dialogs::showSnackBar(self, taken.renewal ? u"タイムスタンプを取得し、期限の近い証明書のため更新しました"_s
                                               : u"タイムスタンプを取得しました"_s);
}

// Reading every entry takes a while on years of history: it runs on the data runner while the
// screen waits.
QCoro::Task<void> CompanyView::verifyHistory()
{
    QPointer<CompanyView> self(this);
    auto checking = DataRunner::run([] { return DocumentHistoryService().check(); });
    const HistoryCheck result = co_await std::move(checking);
    if (!self)
        co_return;
    // The report comes first and each note follows as its own paragraph: two notes give three
    // blocks parted by empty lines, no notes give the report alone. The notes are told whether or
    // not the history is intact.
    const QString message = QStringList(QStringList {result.report()} + result.notes).join(u"\n\n"_s);
    if (!result.intact()) {
        Dialogs::alertDialog(message, self, u"履歴の検証"_s);
        co_return;
    }
    auto notice = Dialogs::noticeDialog(message, self, u"履歴の検証"_s);
    // Waiting here keeps the task, and with it the user action, going until the notice is closed.
    co_await std::move(notice);
}

} // namespace hozonix
