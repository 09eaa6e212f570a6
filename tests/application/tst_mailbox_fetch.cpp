// Fetching a mailbox's new mails into the inbox folder, against a real Dovecot on 127.0.0.1.

#include "application/intake/intake_folder.h"
#include "application/intake/mail_checking.h"
#include "application/services/mail/mailbox_fetch.h"
#include "infrastructure/mail/imap_mailbox.h"
#include "support/local_imap_server.h"
#include "support/test_data_root.h"
#include "utilities/data_folders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <thread>

using namespace Qt::StringLiterals;
using hozonix::test::LocalImapServer;
using Outcome = hozonix::MailFetchResult::Outcome;

namespace hozonix {

// Each test makes its own data root, so settings, progress and inbox files do not carry over
// between tests. Most of them start a LocalImapServer, deliver mails to it, run a MailboxFetch and
// then compare the result with the files in the inbox and the state of the server. The tests of
// MailChecking share its single instance, which outlives each test.
class MailboxFetchTest : public QObject
{
    Q_OBJECT

private:
    // Gives settings that work as they are: implicit TLS, the server's own CA and its test
    // account. A test that needs something to differ changes that field afterwards. The server
    // must outlive the fetch, not just this call.
    MailSettings settingsFor(const LocalImapServer &server)
    {
        MailSettings mail;
        mail.server = u"127.0.0.1"_s;
        mail.port = server.tlsPort();
        mail.tls = MailTls::implicit;
        mail.caFile = server.caFile();
        mail.user = LocalImapServer::user();
        return mail;
    }

    // Saves the settings first, then runs the whole fetch on the calling thread and returns when
    // it has ended. Calling it again with the same settings is a later fetch of the same mailbox,
    // which is how the tests check that nothing is saved twice.
    MailFetchResult fetch(const MailSettings &mail, const QByteArray &password = LocalImapServer::password())
    {
        mail.save();
        return MailboxFetch(mail, Secret(password.constData(), password.size()), DataFolders::mailInbox()).run();
    }

    // The number goes into the subject, the Message-ID and the body, so mails with different
    // numbers differ as a whole. The Date header is the same for all of them, so it can't be what
    // tells an old mail from a new one. Lines end in CRLF because the saved files are compared
    // byte for byte.
    static QByteArray mailText(int number)
    {
        return "From: =?UTF-8?B?5bGx55Sw5ZWG5LqL?= <seikyu@yamada.example.jp>\r\nTo: keiri@example.jp\r\n"
               "Subject: invoice " + QByteArray::number(number) + "\r\nMessage-ID: <" + QByteArray::number(number)
               + "@yamada.example.jp>\r\nDate: Mon, 4 Jan 2027 10:00:00 +0900\r\n\r\nbody " + QByteArray::number(number) + "\r\n";
    }

    // A file that can't be opened reads as empty, which makes the comparison with mailText fail,
    // since that is never empty.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() { test::useProgramIdentity(); }

    // New mails each once, as received; nothing deleted on the server; unread mails stay unread.
    void newMailsAreFetchedOnceEachAsReceived()
    {
        const test::TestDataRoot root;
        LocalImapServer server;
        if (!server.failure().isEmpty())
            QFAIL(qPrintable(server.failure()));
        // One mail is delivered unread and one already read, so that a fetch which sets or clears
        // the mark for both would be noticed. The returned strings identify the mails for isSeen
        // later.
        const QString unread = server.deliver(mailText(1));
        const QString read = server.deliver(mailText(2), true);
        const MailSettings mail = settingsFor(server);

        MailFetchResult first = fetch(mail);
        QCOMPARE(first.outcome, Outcome::fetched);
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QCOMPARE(first.saved.size(), 2);
        // The saved paths are expected in the order of delivery.
        QCOMPARE(readFile(first.saved.at(0)), mailText(1));
        QCOMPARE(readFile(first.saved.at(1)), mailText(2));
        QVERIFY(!server.isSeen(unread));
        QVERIFY(server.isSeen(read));
        // QDir::Files without QDir::Hidden leaves out names that begin with a dot, so a lock file
        // such as .fetching.lock is not counted.
        QCOMPARE(QDir(DataFolders::mailInbox()).entryList(QDir::Files).size(), 2); // no partial file left

        QCOMPARE(fetch(mail).saved.size(), 0);
        server.deliver(mailText(3));
        const MailFetchResult third = fetch(mail);
        QCOMPARE(third.saved.size(), 1);
        QCOMPARE(readFile(third.saved.at(0)), mailText(3));
        QCOMPARE(server.count(), 3);

        // The progress lost (settings.ini restored from elsewhere): what the inbox holds, in
        // 登録済み too, is not written again.
        IntakeFolder::moveInto(first.saved.at(0), IntakeFolder::registeredFolder);
        // With the progress empty, the three mails on the server count as unfetched again. None is
        // saved, because the first is found in the registered folder and the other two in the
        // inbox itself.
        MailProgress::save(mail, {});
        QCOMPARE(fetch(mail).saved.size(), 0);
        // The listing does not go into subfolders: the two files are mails 2 and 3, while mail 1
        // has been moved away.
        QCOMPARE(QDir(DataFolders::mailInbox()).entryList(QDir::Files).size(), 2);

        // Left as read when the user chose it.
        MailSettings marking = mail;
        // The fetch just before has brought the progress up to date again, so only mail 4 is new
        // to this one.
        marking.markSeen = true;
        const QString next = server.deliver(mailText(4));
        QCOMPARE(fetch(marking).saved.size(), 1);
        QVERIFY(server.isSeen(next));
    }

    // STARTTLS, a folder of a Japanese name, and only mails from the day chosen; the folder
    // numbered anew is fetched anew under new names.
    void aFolderIsFetchedFromTheDayChosen()
    {
        const test::TestDataRoot root;
        LocalImapServer server;
        QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
        // IMAP's own encoding of folder names, which the server side uses. The settings below hold
        // the same name in plain Unicode, so the fetch has to convert it.
        const QString folder = u"&istsQmb4-"_s; // 請求書
        // The last argument sets when the mail arrived. Both mails carry the same Date header of 4
        // January 2027, so only the arrival time can leave out the one of 1 December when the
        // chosen day is 1 January.
        server.deliver(mailText(1), false, folder, QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        server.deliver(mailText(2), false, folder, QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
        MailSettings mail = settingsFor(server);
        // The port has to change together with the TLS mode, since the server offers STARTTLS on a
        // port of its own.
        mail.tls = MailTls::startTls;
        mail.port = server.startTlsPort();
        mail.folder = u"請求書"_s;
        mail.since = QDate(2027, 1, 1);

        const MailFetchResult fetched = fetch(mail);
        QVERIFY2(fetched.error.isEmpty(), qPrintable(fetched.error));
        QCOMPARE(fetched.saved.size(), 1);
        QCOMPARE(readFile(fetched.saved.at(0)), mailText(2));

        // The file from the first fetch still lies in the inbox, yet the mail is saved once more
        // under another name. This differs from lost progress, where a mail already in the inbox
        // is not written again.
        server.renewFolder(folder);
        const MailFetchResult renewed = fetch(mail);
        QVERIFY2(renewed.error.isEmpty(), qPrintable(renewed.error));
        QCOMPARE(renewed.saved.size(), 1);
        QVERIFY(renewed.saved.at(0) != fetched.saved.at(0));
    }

    // A certificate from another CA is refused before any account is sent; once its key is
    // accepted, the server is trusted by that key alone.
    void aCertificateIsTrustedOnlyOnceAccepted()
    {
        const test::TestDataRoot root;
        LocalImapServer server;
        QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
        server.deliver(mailText(1));
        MailSettings mail = settingsFor(server);
        // The server keeps its certificate; only the CA that the client checks it against is
        // another one.
        mail.caFile = server.otherCaFile();

        const MailFetchResult refused = fetch(mail);
        QCOMPARE(refused.outcome, Outcome::certificateUnknown);
        QVERIFY(refused.saved.isEmpty());
        QVERIFY(refused.error.contains(u"証明書"_s));

        // Reads the certificate for showing it to the user; no password is passed for this.
        const ServerCertificate certificate = ImapMailbox::certificate(mail.imapServer());
        QVERIFY2(certificate.error.isEmpty(), qPrintable(certificate.error));
        QProcess openssl;
        // The fingerprint is compared with what the openssl program computes from the certificate
        // file. Its output has the form "name=value", so the part after the first equals sign is
        // taken and the line end trimmed.
        openssl.start(u"openssl"_s, {u"x509"_s, u"-in"_s, server.certificateFile(), u"-noout"_s, u"-fingerprint"_s, u"-sha256"_s});
        QVERIFY(openssl.waitForFinished());
        QCOMPARE(QString::fromLatin1(openssl.readAll()).section(u'=', 1).trimmed(), certificate.fingerprint);
        QVERIFY(certificate.subject.contains(u"127.0.0.1"_s));

        // The CA file is still the wrong one, so a successful fetch here rests on the pinned key.
        mail.pinnedKey = certificate.pinnedKey;
        const MailFetchResult trusted = fetch(mail);
        QVERIFY2(trusted.error.isEmpty(), qPrintable(trusted.error));
        QCOMPARE(trusted.saved.size(), 1);

        // Another key under the same name is refused again.
        mail.pinnedKey = "sha256//" + QByteArray(32, 'x').toBase64();
        // The pin is well formed, 32 bytes being the length of a SHA-256 digest, so it is refused
        // because it does not match and not because of its shape.
        QCOMPARE(fetch(mail).outcome, Outcome::certificateUnknown);
    }

    // Each row names the one setting to spoil, the outcome and words the message must contain.
    // Three rows share the outcome failed, so only the words tell those causes apart.
    void whatGoesWrongIsSaid_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("words");
        QTest::newRow("wrong password") << u"password"_s << int(Outcome::loginRefused) << u"ログインできません"_s;
        QTest::newRow("no such folder") << u"folder"_s << int(Outcome::failed) << u"フォルダ「なし」"_s;
        QTest::newRow("nobody listens") << u"port"_s << int(Outcome::failed) << u"接続できません"_s;
        QTest::newRow("a host name that is more") << u"host"_s << int(Outcome::failed) << u"サーバー名"_s;
    }

    void whatGoesWrongIsSaid()
    {
        QFETCH(QString, change);
        QFETCH(int, outcome);
        QFETCH(QString, words);
        const test::TestDataRoot root;
        LocalImapServer server;
        QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
        server.deliver(mailText(1));
        MailSettings mail = settingsFor(server);
        QByteArray password = LocalImapServer::password();
        // Exactly one thing is changed per row. The last branch serves the "host" row: a server
        // name with a path and parameters attached must be turned down as a name.
        if (change == u"password"_s)
            password = "wrong";
        else if (change == u"folder"_s)
            mail.folder = u"なし"_s;
        else if (change == u"port"_s)
            mail.port = 1; // nothing listens there
        else
            mail.server = u"127.0.0.1/INBOX;UID=1?x"_s;
        const MailFetchResult result = fetch(mail, password);
        QCOMPARE(int(result.outcome), outcome);
        QVERIFY2(result.error.contains(words), qPrintable(result.error));
        QVERIFY(result.saved.isEmpty());
        // A failed fetch must leave no file behind, not even an empty or partial one.
        QVERIFY(QDir(DataFolders::mailInbox()).entryList(QDir::Files).isEmpty());
    }

    // A server that accepts the connection and then says nothing: the fetch ends when asked to.
    void aSilentServerIsLeftWhenAsked()
    {
        const test::TestDataRoot root;
        QTcpServer silent;
        // Listening is enough for a client to connect, as the system completes the connection by
        // itself. Nothing here ever reads or answers, so the TLS handshake gets no reply.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        MailSettings mail;
        mail.server = u"127.0.0.1"_s;
        mail.port = silent.serverPort();
        mail.tls = MailTls::implicit;
        mail.user = u"keiri"_s;
        mail.save();
        std::atomic_bool cancel = false;
        MailFetchResult result;
        // The thread writes result and the test reads it only after join, so it needs no lock;
        // cancel is used by both at once and is therefore atomic. Put no QVERIFY or QCOMPARE
        // between here and join: a failing one returns from the function, and destroying a thread
        // that is still joinable ends the program.
        std::thread fetching([&] { result = MailboxFetch(mail, Secret(u"secret"_s), DataFolders::mailInbox()).run(&cancel); });
        // Gives the fetch time to connect and be waiting for the server when it is cancelled.
        QTest::qWait(500);
        QElapsedTimer waited;
        waited.start();
        cancel = true;
        fetching.join();
        QVERIFY(waited.elapsed() < 5000);
        // Cancelling has no outcome of its own; it is a failure whose message says that it was
        // interrupted.
        QCOMPARE(result.outcome, Outcome::failed);
        QVERIFY2(result.error.contains(u"中断"_s), qPrintable(result.error));
    }

    // The window's look at a server that accepts and then says nothing: the window goes on, and
    // closing the program ends the look at once.
    void theWindowNeverWaitsForASilentServer()
    {
        const test::TestDataRoot root;
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        MailSettings mail;
        mail.server = u"127.0.0.1"_s;
        mail.port = silent.serverPort();
        mail.user = u"silent"_s;
        // Must come before usePassword, which is given the password alone; the server and the user
        // have to come from the saved settings.
        mail.save();
        MailChecking &checking = MailChecking::instance();
        checking.usePassword(Secret(u"secret"_s));
        // Handing over the password starts a check by itself; checkNow is not called here.
        QTRY_COMPARE(checking.state(), MailChecking::State::checking);
        // The event loop runs during this second, as the window's would. That it goes on while the
        // check is still under way shows that the check does not block this thread.
        QTest::qWait(1000);
        QCOMPARE(checking.state(), MailChecking::State::checking);
        QElapsedTimer closing;
        closing.start();
        checking.stop();
        QVERIFY(closing.elapsed() < 4000);
        // The time limit covers stop() alone. The state may change only once the event loop runs
        // again, hence the repeated comparison.
        QTRY_COMPARE(checking.state(), MailChecking::State::failed);
        QVERIFY2(checking.statusText().contains(u"中断"_s), qPrintable(checking.statusText()));
    }

    // The password kept in a real Secret Service (gnome-keyring on a D-Bus session of the test's
    // own), and the window's look at the mailbox taking it from there.
    void thePasswordLivesInTheKeyring()
    {
        const test::TestDataRoot root;
        const QString daemon = QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s);
        const QString bus = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        // A missing program fails the test instead of skipping it, so the keyring can't go
        // untested unnoticed.
        if (daemon.isEmpty() || bus.isEmpty())
            QFAIL("gnome-keyring and dbus-daemon are needed (tools/setup installs them)");
        QTemporaryDir home;
        QProcess session;
        // The bus prints its address to standard output, where the first line is read below.
        // Without forking it stays a child of this test and can be killed at the end.
        session.start(bus, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        QVERIFY(session.waitForReadyRead(10000));
        const QByteArray address = session.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
        QProcess keyring;
        // Taken after the two qputenv calls, so the keyring inherits the address of the private
        // bus. HOME and XDG_DATA_HOME are changed for the keyring process alone, which keeps its
        // files in the temporary folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"XDG_DATA_HOME"_s, home.path());
        keyring.setProcessEnvironment(environment);
        keyring.setProcessChannelMode(QProcess::MergedChannels);
        keyring.start(daemon, {u"--foreground"_s, u"--components=secrets"_s, u"--unlock"_s});
        QVERIFY(keyring.waitForStarted());
        // Also runs when a check fails and returns early. It is declared after both processes and
        // so runs before they are destroyed; the keyring goes first, while its bus is still there.
        const auto stopAll = qScopeGuard([&] {
            keyring.kill();
            keyring.waitForFinished();
            session.kill();
            session.waitForFinished();
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        });
        // With --unlock the daemon reads the password from its standard input, and closing the
        // channel tells it that the input is complete.
        keyring.write("keyring password\n");
        keyring.closeWriteChannel();
        // Asked before it owns its name on the bus, the bus would start another keyring of its own.
        const auto owned = [] {
            QProcess ask;
            ask.start(u"dbus-send"_s, {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.DBus"_s, u"/"_s,
                                       u"org.freedesktop.DBus.NameHasOwner"_s, u"string:org.freedesktop.secrets"_s});
            return ask.waitForFinished() && ask.readAll().contains("boolean true");
        };
        // The wait also ends if the daemon has exited, so that the next line reports this at once
        // instead of after ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(owned() || keyring.state() != QProcess::Running, 10000);
        QCOMPARE(keyring.state(), QProcess::Running);
        QTRY_VERIFY_WITH_TIMEOUT(mail_keyring::available(), 10000);

        LocalImapServer server;
        QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
        server.deliver(mailText(1));
        const MailSettings mail = settingsFor(server);
        mail.save();
        // Nothing is stored yet, so what is found later must come from the store call below.
        QVERIFY(!mail_keyring::password(mail.server, mail.user));
        // The keyring answers on the bus a moment before its login collection is made.
        const auto stored = [&] {
            // A failed store throws, which would end the test; turned into false, it lets the wait
            // below try again.
            try {
                mail_keyring::store(mail.server, mail.user, Secret(QString::fromLatin1(LocalImapServer::password())));
                return true;
            } catch (const std::exception &) {
                return false;
            }
        };
        QTRY_VERIFY_WITH_TIMEOUT(stored(), 10000);
        const std::optional<Secret> kept = mail_keyring::password(mail.server, mail.user);
        QVERIFY(kept && *kept == Secret(QString::fromLatin1(LocalImapServer::password())));
        // The same server with another user finds nothing: an entry belongs to the pair of both.
        QVERIFY(!mail_keyring::password(mail.server, u"someone else"_s));
        // Nothing of it in the settings.
        QFile settings(root.path() % u"/settings.ini"_s);
        // Opening must succeed, or the search for the password would pass on a file that was never
        // read.
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(!settings.readAll().contains(LocalImapServer::password()));

        MailChecking &checking = MailChecking::instance();
        // No password is handed over here, so the check has to take it from the keyring.
        checking.checkNow();
        // The idle state alone could be seen before the check has begun, so the text about one new
        // mail is awaited together with it.
        QTRY_VERIFY_WITH_TIMEOUT(checking.state() == MailChecking::State::idle && checking.statusText().contains(u"新着 1 通"_s), 20000);
        QVERIFY(checking.keyringHoldsPassword());
        QCOMPARE(QDir(DataFolders::mailInbox()).entryList(QDir::Files).size(), 1);

        mail_keyring::forget(mail.server, mail.user);
        QVERIFY(!mail_keyring::password(mail.server, mail.user));
    }

    // Two fetches at once (the timer's and the window's): the second waits for another time.
    void oneFetchAtATime()
    {
        const test::TestDataRoot root;
        // QLockFile does not create folders, so without this the lock could not be taken.
        QDir().mkpath(DataFolders::mailInbox());
        QLockFile held(QDir(DataFolders::mailInbox()).filePath(u".fetching.lock"_s));
        // A timeout of 0 tries once without waiting. The lock stays held until the test ends, and
        // the fetch below counts it as taken although both are in one process.
        QVERIFY(held.tryLock(0));
        MailSettings mail;
        mail.server = u"127.0.0.1"_s;
        mail.user = u"keiri"_s;
        // No server is started for this test. The result must still be busy and not a connection
        // failure, so the lock has to be tried before connecting.
        const MailFetchResult result = MailboxFetch(mail, Secret(u"secret"_s), DataFolders::mailInbox()).run();
        QCOMPARE(result.outcome, Outcome::busy);
    }
};

} // namespace hozonix

// Runs the tests with a QCoreApplication, which gives them an event loop without needing a
// display.
QTEST_GUILESS_MAIN(hozonix::MailboxFetchTest)
#include "tst_mailbox_fetch.moc"
