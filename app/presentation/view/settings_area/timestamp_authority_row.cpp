/*
 * Shows the time stamp authority on record and runs the three actions that concern it: changing
 * it, renewing the time stamps and recording an accreditation. The row keeps no copy of the
 * authority: refresh() reads it from the history service and sets the label and buttons from the
 * result, once at construction and again after a change or an accreditation. The actions are
 * coroutines that can outlast the row, since leaving the settings page deletes it, so each holds a
 * QPointer to the row and tests it after a wait before touching a widget.
 */
#include "timestamp_authority_row.h"

#include "application/services/history/history_timestamp_service.h"
#include "application/services/history/timestamp_settings.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/field_overlay.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/data_runner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Three outcomes: no authority gives the "not recorded yet" text, an authority with an empty
// accreditedAs gives its signer with "cannot be confirmed", and otherwise the signer is followed
// by the service name and the remark that the user recorded it.
QString describe(const std::optional<TimestampAuthorityState> &authority)
{
    if (!authority)
        return u"（まだ記録されていません）"_s;
    const QString accreditation = authority->accreditedAs.isEmpty()
        ? u"認定：確認できません"_s
        : u"認定：%1（利用者が記録）"_s.arg(authority->accreditedAs);
    return u"%1（%2）"_s.arg(authority->signer, accreditation);
}

} // namespace

TimestampAuthorityRow::TimestampAuthorityRow(QWidget *parent)
    : QWidget(parent)
    , m_authority(new QLabel(this))
    , m_change(new ActionButton(u"時刻認証局の変更"_s,
                            UserAction::starter(this, u"TimestampAuthorityRow.changeAuthority"_s,
                                                [this] { return changeAuthority(); }),
                            180, 40, this))
    , m_renew(new ActionButton(u"タイムスタンプを更新"_s,
                           UserAction::starter(this, u"TimestampAuthorityRow.renew"_s, [this] { return renew(); }), 180,
                           40, this))
    , m_accredit(new ActionButton(u"認定を記録"_s,
                              UserAction::starter(this, u"TimestampAuthorityRow.recordAccreditation"_s,
                                                  [this] { return recordAccreditation(); }),
                              140, 40, this))
{
    setObjectName(u"timestampAuthorityRow"_s);
    m_authority->setObjectName(u"timestampAuthority"_s);
    m_authority->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_change->setObjectName(u"changeAuthorityButton"_s);
    // Whether this button and the renewal button appear is decided here from the settings;
    // refresh() later only enables or disables renewal and leaves the visibility of both alone.
    m_change->setVisible(TimestampSettings().configured());
    m_renew->setObjectName(u"renewTimestampsButton"_s);
    m_renew->setVisible(TimestampSettings().configured());
    // Stays disabled, like the accreditation button, until refresh() has found a recorded
    // authority. The change button is enabled from the start, because it is also the way to record
    // the first one.
    m_renew->setEnabled(false);
    m_accredit->setObjectName(u"recordAccreditationButton"_s);
    m_accredit->setEnabled(false);
    auto *law = new QLabel(u"電子取引の保存で、このソフトが法令上の拠りどころとするのは訂正・削除の履歴です。タイムスタンプが"
                           "法令上のタイムスタンプとなるのは、総務大臣の認定を受けたサービス（総務大臣認定タイムスタンプ）のもの"
                           "だけで、ほかの局のものは履歴が書き換えられていないことを補う証拠です。"_s,
                           this);
    law->setObjectName(u"timestampLawNote"_s);
    law->setWordWrap(true);
    scaled::setStyleSheet(law, u"font-size: 10pt; color: #616161;"_s);

    // An authority's subject can be long: it has a line of its own above the buttons.
    m_authority->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    scaled::setSpacing(buttons, 12);
    buttons->addWidget(m_change);
    buttons->addWidget(m_renew);
    buttons->addWidget(m_accredit);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_authority);
    layout->addLayout(buttons);
    layout->addWidget(law);
    // A constructor cannot await, so the first reading is started here and fills the label when it
    // completes.
    UserAction::startUnlocked(this, u"TimestampAuthorityRow.refresh"_s, [this] { return refresh(); });
}

QCoro::Task<void> TimestampAuthorityRow::refresh()
{
    QPointer<TimestampAuthorityRow> self(this);
    // The lambda captures nothing of the row, so the reading can finish even when the row is gone.
    auto reading = DataRunner::run([] { return HistoryTimestampService::authority(); });
    const std::optional<TimestampAuthorityState> authority = co_await std::move(reading);
    if (!self)
        co_return;
    m_authority->setText(describe(authority));
    // An empty text removes the tooltip left from an earlier reading.
    m_authority->setToolTip(authority ? u"指紋（SHA-256）："_s % authority->fingerprint : QString());
    m_accredit->setEnabled(authority.has_value());
    m_renew->setEnabled(authority.has_value());
    // Without an authority set or recorded there is nothing to show but what a stamp counts for.
    const bool shown = authority || TimestampSettings().configured();
    // With settings but no record, the label says so beside a disabled accreditation button. With
    // a record but no settings, both still show, while the change and renewal buttons are hidden.
    for (QWidget *part : std::initializer_list<QWidget *> {m_authority, m_accredit})
        part->setVisible(shown);
}

QCoro::Task<void> TimestampAuthorityRow::renew()
{
    QPointer<TimestampAuthorityRow> self(this);
    auto renewing = HistoryTimestampService::renew();
    const time_stamp_protocol::Token renewal = co_await std::move(renewing);
    // The renewal is complete by now, and only the message needs the row. The expiry is shown as a
    // local date: 15:30 UTC on 31 March reads as 1 April in Japan.
    if (self)
        Dialogs::showSnackBar(self, u"タイムスタンプを更新しました（証明書の期限 %1）"_s.arg(
            renewal.chainExpires.toLocalTime().toString(u"yyyy-MM-dd"_s)));
}

// A new authority is trusted only when the user means it: the question says what changes.
QCoro::Task<void> TimestampAuthorityRow::changeAuthority()
{
    QPointer<TimestampAuthorityRow> self(this);
    auto asking = Dialogs::yesNoDialog(
        u"設定されたタイムスタンプ局を、新しい時刻認証局として記録します。以後は、この局の証明書（settings.ini の ca、"
        "なければ局が送る証明書）で検証できるタイムスタンプだけを受け入れます。これまでのタイムスタンプは、それぞれ"
        "取得したときの局の証明書で検証し続けます。この変更は訂正・削除履歴に記録されます。\n\n変更しますか？"_s,
        this, u"時刻認証局の変更"_s);
    // The answer is awaited before self is tested, so the test sees whether the row survived the
    // question. Anything but a clear yes, a missing answer included, changes nothing.
    if (co_await std::move(asking) != true || !self)
        co_return;
    auto changing = HistoryTimestampService::changeAuthority();
    co_await std::move(changing);
    if (!self)
        co_return;
    // Awaited before the message, so the label already names the new authority when the user is
    // told.
    auto refreshing = refresh();
    co_await std::move(refreshing);
    if (self)
        Dialogs::showSnackBar(self, u"時刻認証局を記録しました"_s);
}

QCoro::Task<void> TimestampAuthorityRow::recordAccreditation()
{
    QPointer<TimestampAuthorityRow> self(this);
    auto asking = FieldOverlay::ask(
        this, {u"認定を記録"_s,
               u"この時刻認証局が総務大臣の認定を受けたタイムスタンプサービスであることを、サービス名とともに訂正・削除"
               "履歴に記録します。認定は総務省の公表している一覧で確かめてください。"_s,
               u"サービス名"_s, {}, {}});
    const std::optional<QString> name = co_await std::move(asking);
    // No name means no recording; a name given while the row was being deleted is dropped too.
    if (!self || !name)
        co_return;
    // The lambda owns a copy of the name and does not use the row. Once this has started, deleting
    // the row only skips the refresh and the message.
    auto recording = DataRunner::run([name = *name] { HistoryTimestampService::recordAccreditation(name); });
    co_await std::move(recording);
    if (!self)
        co_return;
    auto refreshing = refresh();
    co_await std::move(refreshing);
    if (self)
        Dialogs::showSnackBar(self, u"認定を記録しました"_s);
}

} // namespace hozonix
