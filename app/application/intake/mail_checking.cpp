/*
 * Looks into the configured mailbox in the background and turns what comes back into a state and a
 * text for the window. The timer, a settings change and a newly given password all lead to
 * checkNow(), which lets one look() run at a time. look() copies settings, password and cancel
 * flag, hands the keyring and server work to m_thread, and sets the state once that work returns.
 * Storing a password and reading a certificate run on m_side. stop() raises the flag that work in
 * progress holds and waits a limited time for both pools.
 */
#include "mail_checking.h"

#include "infrastructure/mail/imap_mailbox.h"
#include "utilities/data_folders.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <QCoreApplication>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr int regularLookMs = 5 * 60 * 1000;

// The password for a look: the one given in this run, else the keyring's.
struct Credentials
{
    // Empty when neither source has one; inKeyring is set just when the keyring supplied it.
    std::optional<Secret> password;
    bool inKeyring = false;
};

} // namespace

MailChecking &MailChecking::instance()
{
    // Not deleted at exit; the worker threads are wound down by stop() instead.
    static auto *checking = new MailChecking;
    return *checking;
}

MailChecking::MailChecking()
    : m_thread(new QThreadPool(this))
    , m_side(new QThreadPool(this))
{
    // With one thread each, jobs of a pool run one after another: a certificate request waits for
    // a password being stored, but not for a look.
    m_thread->setMaxThreadCount(1);
    m_side->setMaxThreadCount(1);
    m_regular.setInterval(regularLookMs);
    connect(&m_regular, &QTimer::timeout, this, &MailChecking::checkNow);
    m_state = MailSettings::load().configured() ? State::idle : State::notConfigured;
}

void MailChecking::start()
{
    // A second call must not connect aboutToQuit again.
    if (std::exchange(m_started, true))
        return;
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MailChecking::stop);
    m_regular.start();
    checkNow();
}

void MailChecking::stop()
{
    m_regular.stop();
    // The look in progress keeps its own flag, which stays set; a later look gets a new one.
    *std::exchange(m_cancel, std::make_shared<std::atomic_bool>(false)) = true;
    // The flag is raised before these waits, so that a fetch can end early; closing is held up by
    // 6 seconds at most.
    m_thread->waitForDone(5000);
    m_side->waitForDone(1000);
}

void MailChecking::settingsChanged()
{
    const MailSettings mail = MailSettings::load();
    // Compared by account, so a change to other settings keeps the password given in this run.
    if (m_passwordAccount != mail.account())
        m_password.reset();
    checkNow();
}

void MailChecking::checkNow()
{
    if (m_looking) {
        // A flag and not a count: three requests during one look bring one more look, with the
        // settings of that moment.
        m_lookAgain = true;
        return;
    }
    m_looking = true;
    auto looking = look();
    QCoro::connect(std::move(looking), this, [this] {
        // Cleared before checkNow(), which would otherwise just note another request and start
        // nothing.
        m_looking = false;
        if (std::exchange(m_lookAgain, false))
            checkNow();
    });
}

void MailChecking::setState(State state, const QString &status)
{
    m_state = state;
    m_status = status;
    Q_EMIT stateChanged();
}

QCoro::Task<void> MailChecking::look()
{
    const MailSettings mail = MailSettings::load();
    if (!mail.configured()) {
        setState(State::notConfigured, {});
        co_return;
    }
    if (const QString problem = mail.problem(); !problem.isEmpty()) {
        setState(State::failed, problem);
        co_return;
    }
    setState(State::checking, u"メールサーバーを確認しています…"_s);
    // A password given for another account is not sent to this server; the keyring is asked
    // instead.
    const std::optional<Secret> given = m_passwordAccount == mail.account() ? m_password : std::nullopt;
    // A copy, because stop() puts a new flag into m_cancel while this look has to see the one it
    // started with.
    const std::shared_ptr<std::atomic_bool> cancel = m_cancel;
    try {
        auto fetching = detail::runOn(m_thread, [mail, given, cancel]() -> std::pair<Credentials, MailFetchResult> {
            Credentials credentials {given, false};
            if (!credentials.password) {
                credentials.password = mail_keyring::password(mail.server, mail.user);
                credentials.inKeyring = credentials.password.has_value();
            }
            if (!credentials.password)
                return {credentials, {}};
            MailboxFetch fetch(mail, *credentials.password, DataFolders::mailInbox());
            return {credentials, fetch.run(cancel.get())};
        });
        const auto [credentials, result] = co_await std::move(fetching);
        // Set to true here but not to false: with a password given in this run the keyring was not
        // asked, so nothing new is known about it.
        if (credentials.inKeyring)
            m_inKeyring = true;
        // Comes before the outcome is looked at, since without a password nothing was fetched and
        // the result is a default one.
        if (!credentials.password) {
            setState(State::needsPassword, u"パスワードを入力してください（キーリングに保存されていません）。"_s);
            co_return;
        }
        const QString time = QDateTime::currentDateTime().toString(u"HH:mm"_s);
        using Outcome = MailFetchResult::Outcome;
        switch (result.outcome) {
        case Outcome::fetched: {
            QString status = u"%1 に確認しました。新着 %2 通"_s.arg(time).arg(result.saved.size());
            if (!result.notTaken.isEmpty())
                status += u"\n取り込まなかったメール："_s % result.notTaken.join(u"\n"_s);
            setState(State::idle, status);
            break;
        }
        case Outcome::certificateUnknown:
            setState(State::certificateUnknown, result.error % u"\n「証明書を確認」で内容を確かめて、信頼するか決めてください。"_s);
            break;
        case Outcome::loginRefused:
            // A password given in this run that the server refuses is asked for again.
            m_password.reset();
            setState(State::needsPassword, result.error);
            break;
        // Not shown as a failure: the state returns to idle with the given text.
        case Outcome::busy:
            setState(State::idle, result.error);
            break;
        case Outcome::failed:
            // Both values go into one arg() call, so a "%1" inside the error text is not taken for
            // a placeholder.
            setState(State::failed, u"%1 %2"_s.arg(time, result.error));
            break;
        }
    } catch (const std::exception &error) {
        setState(State::failed, errorText(error));
    }
}

void MailChecking::usePassword(Secret password)
{
    const MailSettings mail = MailSettings::load();
    // Set together with its account before checkNow(), so the look uses it without waiting for the
    // keyring.
    m_password = password;
    m_passwordAccount = mail.account();
    m_passwordNote.clear();
    QCoro::connect(keep(std::move(password), mail.server, mail.user), this, [] {});
    checkNow();
}

// Takes its parameters by value: the coroutine is suspended while the keyring works and outlives
// the call that started it.
QCoro::Task<void> MailChecking::keep(Secret password, QString server, QString user)
{
    // Gives the note for the user; an empty one means that the keyring took the password.
    auto storing = detail::runOn(m_side, [password, server, user]() -> QString {
        if (!mail_keyring::available())
            return u"キーリングがないため、パスワードはプログラムを閉じるまで覚えておきます（ファイルには書きません）。"_s;
        try {
            mail_keyring::store(server, user, password);
            return {};
        } catch (const std::exception &error) {
            return errorText(error) % u"プログラムを閉じるまで覚えておきます。"_s;
        }
    });
    const QString note = co_await std::move(storing);
    // Another password may have been given meanwhile: what is said is about the newest.
    if (m_password != password)
        co_return;
    // Reached while m_password is still this password; a refused login or a change of account has
    // emptied it, and the note is then dropped.
    m_inKeyring = note.isEmpty();
    m_passwordNote = note;
    if (!note.isEmpty())
        qCInfo(lcService).noquote() << u"MailChecking: "_s % note;
    // State and status stay as they are; the signal makes listeners read the note and the keyring
    // flag again.
    Q_EMIT stateChanged();
}

QCoro::Task<ServerCertificate> MailChecking::serverCertificate()
{
    const MailSettings mail = MailSettings::load();
    const std::shared_ptr<std::atomic_bool> cancel = m_cancel;
    auto reading = detail::runOn(m_side, [mail, cancel] {
        ImapServer server = mail.imapServer();
        // A bare pointer: the lambda's captured shared_ptr keeps the flag alive until the
        // certificate is read.
        server.cancel = cancel.get();
        // The user waits for it: a server that does not answer is given up sooner than by a look.
        server.connectSeconds = 10;
        server.silenceSeconds = 10;
        return ImapMailbox::certificate(server);
    });
    co_return co_await std::move(reading);
}

} // namespace hozonix
