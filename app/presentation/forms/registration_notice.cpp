/*
 * Checks the shown record's registration details after a short pause in typing and shows the
 * outcome, with a link to take the registered name as supplier. Edits call recheck(), which
 * restarts the pause; when it runs out, check() reads the inputs through m_read, waits for the
 * lookup and updates the labels. The counter m_checks marks the newest look, so an older one that
 * finishes late is dropped.
 */
#include "registration_notice.h"

#include "application/services/registry/invoice_register_lookup.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
// In milliseconds, counted from the last recheck().
constexpr int pauseMs = 300;
} // namespace

RegistrationNotice::RegistrationNotice(Read read, TakeName take, QWidget *parent)
    : QWidget(parent)
    , m_read(std::move(read))
    , m_take(std::move(take))
    , m_message(new QLabel(this))
    , m_offer(new QLabel(this))
    , m_pause(new QTimer(this))
{
    setObjectName(u"registrationNotice"_s);
    m_message->setObjectName(u"registrationMessage"_s);
    // Names come from the downloaded register: shown as text, never as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_offer->setObjectName(u"takeRegisteredName"_s);
    m_offer->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_offer->hide();
    // The link's target is not used; the name is the one stored by the latest finished check.
    connect(m_offer, &QLabel::linkActivated, this, [this] {
        UserAction::run(this, u"RegistrationNotice.take"_s, [this] {
            if (!m_registeredName.isEmpty())
                m_take(m_registeredName);
        });
    });
    m_pause->setSingleShot(true);
    m_pause->setInterval(pauseMs);
    connect(m_pause, &QTimer::timeout, this, [this] {
        UserAction::startUnlocked(this, u"RegistrationNotice.check"_s, [this] { return check(); });
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scaled::setSpacing(layout, 12);
    layout->addWidget(m_message, 1);
    layout->addWidget(m_offer);
    hide();
    recheck();
}

// Starting a running timer begins its pause again, so a burst of keystrokes leads to one check.
void RegistrationNotice::recheck()
{
    m_pause->start();
}

// Raising the counter cancels the effect of a check still waiting: if number 4 is running, the
// counter becomes 5 and 4 no longer matches. Hiding at once keeps the previous record's message
// from standing beside the new one.
void RegistrationNotice::restart()
{
    ++m_checks;
    hide();
    recheck();
}

QCoro::Task<void> RegistrationNotice::check()
{
    QPointer<RegistrationNotice> self(this);
    const int asked = ++m_checks;
    // Read once before the wait and copied into the lookup, so the lookup does not touch the form
    // and the offer below is judged on the same inputs.
    const Inputs inputs = m_read();
    auto checking = DataRunner::run([inputs] {
        return InvoiceRegisterLookup::checkRecord(inputs.remarks, inputs.unsuggestedNumber, inputs.tradingDate);
    });
    RegistrationCheck check;
    // A failed lookup becomes a message with the verdict unknown, so the user sees why there is no
    // result.
    try {
        check = co_await std::move(checking);
    } catch (const std::exception &error) {
        check.verdict = RegistrationCheck::Verdict::unknown;
        check.message = u"公表データを読めません（%1）"_s.arg(errorText(error));
    }
    // A later look, or the record's tab gone meanwhile, makes this one moot.
    if (!self || asked != m_checks)
        co_return;
    // Emptied when no issuer was found, which also keeps the offer hidden.
    m_registeredName = check.issuer ? check.issuer->name : QString();
    m_message->setText(check.message);
    const QColor colour = check.needsLook() ? palette::alert : palette::text;
    scaled::setStyleSheet(m_message, u"font-size: 12px; color: %1;"_s.arg(colour.name()));
    // This label does render markup, so the name has to be escaped.
    m_offer->setText(u"<a href=\"take\">「%1」を取引先にする</a>"_s.arg(m_registeredName.toHtmlEscaped()));
    // The name is offered only where it can be taken and would not overwrite a supplier already
    // entered.
    m_offer->setVisible(inputs.editable && inputs.supplierEmpty && !m_registeredName.isEmpty());
    setVisible(check.verdict != RegistrationCheck::Verdict::none);
}

} // namespace hozonix
