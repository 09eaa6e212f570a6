#pragma once

#include "application/services/mail/mailbox_fetch.h"
#include "utilities/secret.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

class QThreadPool;

namespace hozonix {

// The settings' mailbox, looked at for the window: at start, every few minutes and when asked
// ("今すぐ確認"), on a thread of its own, so that a server that does not answer never stops the
// window. The mails land in the mail inbox, which the pending documents watch. The password comes
// from the keyring, or from the user once per run (kept in memory only).
class MailChecking : public QObject
{
    Q_OBJECT
public:
    enum class State { notConfigured, idle, checking, needsPassword, certificateUnknown, failed };

    static MailChecking &instance();

    // Looks now, then every interval (once; later calls do nothing).
    void start();
    // A look now; one asked for during a look follows it.
    void checkNow();
    // The settings changed: the password of another account is forgotten, and it looks anew.
    void settingsChanged();
    // The password the user gave: kept for this run at once, and put into the keyring (where one
    // answers) on a thread of its own; the state then says where it is kept.
    void usePassword(Secret password);
    // The certificate the server presents, for the user to accept. Neither this nor the keyring
    // waits for a look in progress: they have a thread of their own.
    QCoro::Task<ServerCertificate> serverCertificate();
    // Ends a look in progress and waits for it (the program is closing).
    void stop();

    State state() const { return m_state; }
    // What the last look found, in words for the user ("15:05 に確認しました。新着 2 通").
    QString statusText() const { return m_status; }
    // Whether the password is in the keyring (false also when no keyring answers).
    bool keyringHoldsPassword() const { return m_inKeyring; }
    // Why the password given in this run is kept only until the program closes; empty otherwise.
    QString passwordNote() const { return m_passwordNote; }
    void setInterval(int milliseconds) { m_regular.setInterval(milliseconds); }

Q_SIGNALS:
    void stateChanged();

private:
    MailChecking();
    QCoro::Task<void> look();
    void setState(State state, const QString &status);

    QCoro::Task<void> keep(Secret password, QString server, QString user);

    QThreadPool *m_thread;
    // The keyring's and the certificate's work, apart from the looks.
    QThreadPool *m_side;
    QTimer m_regular;
    std::shared_ptr<std::atomic_bool> m_cancel = std::make_shared<std::atomic_bool>(false);
    // The password given in this run, with the account it is for.
    std::optional<Secret> m_password;
    QString m_passwordAccount;
    bool m_inKeyring = false;
    QString m_passwordNote;
    State m_state = State::notConfigured;
    QString m_status;
    bool m_started = false;
    bool m_looking = false;
    bool m_lookAgain = false;
};

} // namespace hozonix
