/*
 * Edits the settings for fetching mail, shows how the checking is going, and lets the user accept
 * a server certificate that no known authority vouches for. Stored settings reach the fields
 * through fill(), and the fields become settings again through entered(), which save() checks,
 * confirms and stores before telling MailChecking. The password takes a path of its own: it is
 * handed to MailChecking and is not put into the MailSettings. Status flows the other way, from
 * MailChecking's stateChanged signal to refresh(), which leaves the input fields alone so that
 * typing is not disturbed.
 */
#include "mail_intake_row.h"

#include "application/intake/mail_checking.h"
#include "application/services/mail/mail_settings.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/file_dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/error_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The encryptions in the order of the box.
const QList<std::pair<MailTls, QString>> &encryptions()
{
    // Each label is paired with its enum value, which the box keeps as item data. The code looks
    // up that value and not the position, so the order can change freely.
    static const QList<std::pair<MailTls, QString>> all {
        {MailTls::implicit, u"SSL/TLS"_s},
        {MailTls::startTls, u"STARTTLS"_s},
        {MailTls::none, u"なし（パスワードとメールが暗号化されずに送られます）"_s},
    };
    return all;
}

QLineEdit *lineEdit(QWidget *parent, const QString &name, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    scaled::setFixedWidth(edit, width);
    return edit;
}

} // namespace

MailIntakeRow::MailIntakeRow(QWidget *parent)
    : QWidget(parent)
    , m_server(lineEdit(this, u"mailServer"_s, 320))
    , m_port(new QSpinBox(this))
    , m_tls(new QComboBox(this))
    , m_caFile(lineEdit(this, u"mailCaFile"_s, 320))
    , m_user(lineEdit(this, u"mailUser"_s, 320))
    , m_password(lineEdit(this, u"mailPassword"_s, 320))
    , m_folder(lineEdit(this, u"mailFolder"_s, 320))
    , m_fromDay(new QCheckBox(u"この日以降に届いたメールだけ"_s, this))
    , m_since(new QDateEdit(this))
    , m_markSeen(new QCheckBox(u"取り込んだメールをサーバーで既読にする"_s, this))
    , m_trusted(new QLabel(this))
    , m_status(new QLabel(this))
{
    setObjectName(u"mailIntakeRow"_s);
    m_server->setPlaceholderText(u"例：imap.example.jp"_s);
    m_port->setObjectName(u"mailPort"_s);
    // The spin box clamps to this range, so a stored port of 0 would show as 1.
    m_port->setRange(1, 65535);
    scaled::setFixedWidth(m_port, 120);
    m_tls->setObjectName(u"mailTls"_s);
    for (const auto &[tls, label] : encryptions())
        m_tls->addItem(label, int(tls));
    // `activated` fires only when the user picks an entry, not on setCurrentIndex. fill() can
    // therefore show a stored port that differs from the default without having it replaced.
    connect(m_tls, &QComboBox::activated, this, [this] {
        m_port->setValue(MailSettings::defaultPort(MailTls(m_tls->currentData().toInt())));
    });
    m_caFile->setPlaceholderText(u"（空欄：このパソコンが信頼する認証局）"_s);
    m_password->setEchoMode(QLineEdit::Password);
    // The stored password is not shown, so an empty box has to mean "keep it"; save() relies on
    // this.
    m_password->setPlaceholderText(u"（変えないときは空欄）"_s);
    m_fromDay->setObjectName(u"mailFromDay"_s);
    m_since->setObjectName(u"mailSince"_s);
    m_since->setCalendarPopup(true);
    m_since->setDisplayFormat(u"yyyy/MM/dd"_s);
    scaled::setMinimumWidth(m_since, 140);
    connect(m_fromDay, &QCheckBox::toggled, m_since, &QWidget::setEnabled);
    m_markSeen->setObjectName(u"mailMarkSeen"_s);
    m_trusted->setObjectName(u"mailTrustedCertificate"_s);
    m_trusted->setWordWrap(true);
    m_trusted->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setObjectName(u"mailStatus"_s);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Only fills in the path; it is stored with the other fields by save(). The row may be gone
    // once the dialog closes, hence the test of `self`.
    auto *chooseCa = new ActionButton(u"選択"_s, UserAction::starter(this, u"MailIntakeRow.chooseCa"_s, [this]() -> QCoro::Task<void> {
        QPointer<MailIntakeRow> self(this);
        auto choosing = FileDialogs::instance().openFileName(window(), {u"証明書 (*.pem *.crt *.cer)"_s});
        const std::optional<QString> chosen = co_await std::move(choosing);
        if (self && chosen)
            m_caFile->setText(QDir::toNativeSeparators(*chosen));
    }), 80, 36, this);
    chooseCa->setObjectName(u"chooseMailCaButton"_s);
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile);
    caRow->addWidget(chooseCa);
    caRow->addStretch();
    auto *sinceRow = new QHBoxLayout;
    sinceRow->addWidget(m_fromDay);
    sinceRow->addWidget(m_since);
    sinceRow->addStretch();

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignLeft);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(u"サーバー"_s, m_server);
    form->addRow(u"暗号化"_s, m_tls);
    form->addRow(u"ポート"_s, m_port);
    form->addRow(u"CA 証明書"_s, caRow);
    form->addRow(u"アカウント"_s, m_user);
    form->addRow(u"パスワード"_s, m_password);
    form->addRow(u"フォルダ"_s, m_folder);
    form->addRow(u"取り込む範囲"_s, sinceRow);
    form->addRow(QString(), m_markSeen);

    auto *saveButton = new ActionButton(u"保存"_s, UserAction::starter(this, u"MailIntakeRow.save"_s, [this] { return save(); }), 120, 40, this);
    saveButton->setObjectName(u"saveMailButton"_s);
    // Passes on nothing that is typed here: edits reach MailChecking only through save().
    m_check = new ActionButton(u"今すぐ確認"_s, [] { MailChecking::instance().checkNow(); }, 140, 40, this);
    m_check->setObjectName(u"checkMailButton"_s);
    m_certificate = new ActionButton(u"証明書を確認"_s,
                                     UserAction::starter(this, u"MailIntakeRow.certificate"_s, [this] { return inspectCertificate(); }),
                                     160, 40, this);
    m_certificate->setObjectName(u"mailCertificateButton"_s);
    auto *buttons = new QHBoxLayout;
    scaled::setSpacing(buttons, 12);
    buttons->addWidget(saveButton);
    buttons->addWidget(m_check);
    buttons->addWidget(m_certificate);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scaled::setSpacing(layout, 8);
    layout->addLayout(form);
    layout->addWidget(m_trusted);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    connect(&MailChecking::instance(), &MailChecking::stateChanged, this, &MailIntakeRow::refresh);
    // Fills the fields once here and otherwise only after a save or an accepted certificate,
    // whereas refresh() runs at each change of state.
    fill(MailSettings::load());
    refresh();
}

void MailIntakeRow::fill(const MailSettings &mail)
{
    m_server->setText(mail.server);
    // Looks for the entry whose item data matches; if there were none, the selection would stay as
    // it is.
    for (int index = 0; index < m_tls->count(); ++index) {
        if (MailTls(m_tls->itemData(index).toInt()) == mail.tls)
            m_tls->setCurrentIndex(index);
    }
    m_port->setValue(mail.port);
    m_caFile->setText(QDir::toNativeSeparators(mail.caFile));
    m_user->setText(mail.user);
    m_folder->setText(mail.folder);
    // A first setup starts ticked with today's date, so that a mailbox's old mail is not taken in
    // unasked. Once configured, an invalid `since` means no limit: the box is unticked and today's
    // date stands there disabled.
    m_fromDay->setChecked(mail.since.isValid() || !mail.configured());
    // Needed besides the toggled connection, because toggled is emitted only on a change. A new
    // box is unticked already, so unticking it emits nothing and the date would stay enabled.
    m_since->setEnabled(m_fromDay->isChecked());
    m_since->setDate(mail.since.isValid() ? mail.since : QDate::currentDate());
    m_markSeen->setChecked(mail.markSeen);
    m_trusted->setText(mail.pinnedKey.isEmpty() ? QString()
                                                : u"信頼した証明書（SHA-256）：%1"_s.arg(mail.fingerprint));
    m_trusted->setVisible(!mail.pinnedKey.isEmpty());
}

// Reads the fields without checking them; save() does that through problem().
MailSettings MailIntakeRow::entered() const
{
    // Starts from the stored settings, so that whatever has no field here, such as an accepted
    // certificate, is carried over.
    MailSettings mail = MailSettings::load();
    const QString server = m_server->text().trimmed();
    // A certificate accepted for one server is not taken for another.
    if (server.compare(mail.server, Qt::CaseInsensitive) != 0 || m_port->value() != mail.port) {
        // The key and its fingerprint go together, since the one is what was accepted and the
        // other is how it is shown. Changing the port from 993 to 143 drops both, while writing
        // the server name in capitals keeps them.
        mail.pinnedKey.clear();
        mail.fingerprint.clear();
    }
    mail.server = server;
    mail.tls = MailTls(m_tls->currentData().toInt());
    mail.port = m_port->value();
    // Stored with forward slashes and shown with native separators; fill() does the reverse
    // conversion.
    mail.caFile = QDir::fromNativeSeparators(m_caFile->text().trimmed());
    mail.user = m_user->text().trimmed();
    // INBOX is the name IMAP itself reserves for the primary mailbox, so a blank field still names
    // a folder.
    mail.folder = m_folder->text().trimmed().isEmpty() ? u"INBOX"_s : m_folder->text().trimmed();
    // An invalid date stands for "no limit", which fill() turns back into an unticked box.
    mail.since = m_fromDay->isChecked() ? m_since->date() : QDate();
    mail.markSeen = m_markSeen->isChecked();
    return mail;
}

QCoro::Task<void> MailIntakeRow::save()
{
    QPointer<MailIntakeRow> self(this);
    // Taken before the question below, so what is saved is what was checked, even if the fields
    // change while the question is open.
    const MailSettings mail = entered();
    if (const QString problem = mail.problem(); !problem.isEmpty()) {
        Dialogs::alertDialog(problem, this, u"メール取り込み"_s);
        co_return;
    }
    // Asks only when encryption is being given up. If the stored settings already have none,
    // saving another change does not ask again.
    if (mail.tls == MailTls::none && MailSettings::load().tls != MailTls::none) {
        auto asking = Dialogs::yesNoDialog(
            u"暗号化しないと、パスワードとメールの内容が読める形でネットワークを流れます。"
            "同じ建物の中のサーバーなど、途中を誰も見られない場合だけ選んでください。暗号化なしで接続しますか？"_s,
            this, u"暗号化なし"_s);
        const std::optional<bool> plain = co_await std::move(asking);
        // A dialog closed without an answer counts as no, since only an explicit true goes on.
        if (!self || plain != true)
            co_return;
    }
    try {
        mail.save();
    } catch (const std::exception &error) {
        // Returning here keeps the typed password in its box for another try, and MailChecking is
        // not told of settings that were not stored.
        Dialogs::alertDialog(errorText(error), this, u"メール取り込み"_s);
        co_return;
    }
    const QString password = m_password->text();
    // fill() does not touch the password box, so it has to be emptied here. Otherwise the next
    // save would hand the same password over again.
    m_password->clear();
    // Only one of the two calls is made: without a new password MailChecking just learns of the
    // changed settings, with one it receives the password.
    if (password.isEmpty())
        MailChecking::instance().settingsChanged();
    else
        MailChecking::instance().usePassword(Secret(password));
    // Loads again to show what was really stored: a blank folder comes back as INBOX, and a
    // dropped certificate disappears from its line.
    fill(MailSettings::load());
    Dialogs::showSnackBar(this, u"メール取り込みの設定を保存しました"_s);
}

// Shows the certificate the server presents and pins it only after the user agrees. Nothing is
// stored if reading fails or the answer is no.
QCoro::Task<void> MailIntakeRow::inspectCertificate()
{
    QPointer<MailIntakeRow> self(this);
    auto reading = MailChecking::instance().serverCertificate();
    const ServerCertificate certificate = co_await std::move(reading);
    if (!self)
        co_return;
    const MailSettings mail = MailSettings::load();
    if (!certificate.error.isEmpty()) {
        Dialogs::alertDialog(u"%1:%2 の証明書を読めません（%3）。"_s.arg(mail.server).arg(mail.port).arg(certificate.error), this,
                             u"証明書"_s);
        co_return;
    }
    // The certificate's texts go in through a single arg() call, which replaces %3 to %6 in one
    // pass. A subject that itself contains "%4" is then shown as it is, not taken for a place to
    // fill.
    auto asking = Dialogs::yesNoDialog(
        u"%1:%2 の証明書は、このパソコンが信頼する認証局のものではありません。\n\n"
        "発行先：%3\n発行者：%4\n有効期限：%5\nSHA-256：%6\n\n"
        "この指紋がサーバーの管理者から知らされたものと同じときだけ、信頼してください。この証明書を信頼しますか？"_s
            .arg(mail.server)
            .arg(mail.port)
            .arg(certificate.subject, certificate.issuer, certificate.notAfter.toLocalTime().toString(u"yyyy/MM/dd"_s),
                 certificate.fingerprint),
        this, u"証明書の確認"_s);
    const std::optional<bool> trusted = co_await std::move(asking);
    if (!self || trusted != true)
        co_return;
    // Builds on the stored settings and not on entered(), so accepting a certificate does not also
    // save half-finished edits.
    MailSettings accepted = MailSettings::load();
    accepted.pinnedKey = certificate.pinnedKey;
    accepted.fingerprint = certificate.fingerprint;
    try {
        accepted.save();
    } catch (const std::exception &error) {
        Dialogs::alertDialog(errorText(error), this, u"メール取り込み"_s);
        co_return;
    }
    fill(accepted);
    MailChecking::instance().settingsChanged();
}

void MailIntakeRow::refresh()
{
    const MailChecking &checking = MailChecking::instance();
    using State = MailChecking::State;
    const State state = checking.state();
    // There is nothing to check before a setup, and a check already running should not be started
    // again.
    m_check->setEnabled(state != State::notConfigured && state != State::checking);
    // The button stays after a certificate has been accepted, so that the user can look at the
    // server's current one later.
    m_certificate->setVisible(state == State::certificateUnknown || !MailSettings::load().pinnedKey.isEmpty());
    QString status = state == State::notConfigured ? u"設定されていません。"_s : checking.statusText();
    // The line about where the password is kept is left out while there is no setup or the
    // password is still wanted. A password in the keyring goes before any other note.
    if (state != State::notConfigured && state != State::needsPassword) {
        if (checking.keyringHoldsPassword())
            status += u"\nパスワードはキーリングに保存されています。"_s;
        else if (!checking.passwordNote().isEmpty())
            status += u'\n' % checking.passwordNote();
    }
    m_status->setText(status);
    // These three states are coloured because checking cannot go on as it is. In the others the
    // empty style sheet takes the colour off again.
    const bool alarming = state == State::failed || state == State::needsPassword || state == State::certificateUnknown;
    m_status->setStyleSheet(alarming ? u"color: %1;"_s.arg(palette::alert.name()) : QString());
}

// Puts a help text above the settings row and passes both to arrangeClosablePage() with the title.
// The stretch at the end keeps them at the top of a tall window.
MailIntakePage::MailIntakePage(QWidget *parent)
    : FullPage(parent)
{
    setObjectName(u"mailIntakePage"_s);
    auto *body = new QVBoxLayout;
    scaled::setContentsMargins(body, 32, 16, 32, 16);
    auto *help = new QLabel(u"メールサーバー（IMAP）の新しいメールを数分ごとに確かめ、添付の PDF・JPG・PNG と、本文が書類のメールを"
                            "取り込み待ちにします。メールはそのまま保存され、サーバーからは消しません。"_s, this);
    help->setWordWrap(true);
    body->addWidget(help);
    body->addWidget(new MailIntakeRow(this));
    body->addStretch();
    arrangeClosablePage(u"メール取り込み"_s, body);
}

} // namespace hozonix
