/*
 * Starts the built program, whose path is compiled in as FUMIDEX_PATH, as a child process and
 * judges it by its exit code, its state and what it writes to standard error. startProgram sets up
 * the environment and waitForStart collects output until the start line appears. The
 * single-instance guard and the conversion of arguments are called directly, inside the test
 * process.
 */
#include "platform/command_line.h"
#include "platform/single_instance_guard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The real program on the offscreen platform, with its own data root and debug lines on.
std::unique_ptr<QProcess> startProgram(const QString &program, const QString &dataHome, const QStringList &arguments = {})
{
    auto process = std::make_unique<QProcess>();
    // Begins with the inherited environment so that the child keeps settings such as its search
    // paths; the three insertions replace or add single variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"XDG_DATA_HOME"_s, dataHome);
    environment.insert(u"QT_LOGGING_RULES"_s, u"hozonix.*.debug=true"_s);
    process->setProcessEnvironment(environment);
    process->start(program, arguments);
    // The result is not looked at here. If the start failed, the process is not in the Running
    // state, and waitForStart returns false without waiting.
    process->waitForStarted();
    return process;
}

// Waits in slices of at most 200 ms, so it notices soon when the process ends or the 20 seconds
// are over. Output is appended before it is searched, which finds a line that arrived in two
// reads. On failure the caller still has the collected text and can print it.
bool waitForStart(QProcess &process, QByteArray &output)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(200);
        output += process.readAllStandardError();
        if (output.contains("fumidex started"))
            return true;
    }
    return false;
}

} // namespace

class TestHost : public QObject
{
    Q_OBJECT
    QTemporaryDir dataHome;
    const QString program = QStringLiteral(FUMIDEX_PATH);

private Q_SLOTS:
    // A second start asks the copy that holds the name to show itself, once per ask; with no copy
    // running, nobody answers.
    void aSecondStartWakesTheRunningCopy()
    {
        // The process id keeps test runs at the same time from meeting under one name.
        const QByteArray name = "HozonixTest-" + QByteArray::number(QCoreApplication::applicationPid());
        QVERIFY(!hozonix::SingleInstanceGuard::wakeRunning(name));
        hozonix::SingleInstanceGuard running(name);
        QVERIFY(running.acquire());
        int wakes = 0;
        running.listenForWake([&wakes] { ++wakes; });
        // The second guard is a temporary and is destroyed right here. The wake that follows still
        // succeeds, so its end must not release the name held by the first.
        QVERIFY(!hozonix::SingleInstanceGuard(name).acquire());
        QVERIFY(hozonix::SingleInstanceGuard::wakeRunning(name));
        // QTRY_COMPARE runs the event loop while it waits, which lets the callback arrive. Waiting
        // for 1 before asking again keeps the two wakes apart.
        QTRY_COMPARE(wakes, 1);
        QVERIFY(hozonix::SingleInstanceGuard::wakeRunning(name));
        QTRY_COMPARE(wakes, 2);
    }

    void withoutADisplayItSaysSoAndEndsWithOne()
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM has to go as well: an inherited "offscreen" would let the program run
        // without a display. For the same reason startProgram, which sets it, is not used here.
        for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
            environment.remove(name);
        environment.insert(u"XDG_DATA_HOME"_s, dataHome.path());
        process.setProcessEnvironment(environment);
        process.start(program);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(u"表示できる画面がありません"_s));
    }

    void aSecondCopyEndsAtOnceAndAKilledCopyBlocksNothing()
    {
        // The arguments cover text outside ASCII, a character outside the Basic Multilingual Plane
        // and spaces, which must not split an argument: "b c" has to arrive as one.
        auto first = startProgram(program, dataHome.path(), {u"a"_s, u"日本語 😀"_s, u"b c"_s});
        QByteArray output;
        QVERIFY2(waitForStart(*first, output), output.constData());
        QVERIFY(output.contains(u"arguments -> QList(\"a\", \"日本語 😀\", \"b c\")"_s.toUtf8()));

        auto second = startProgram(program, dataHome.path());
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 1);
        QCOMPARE(first->state(), QProcess::Running);

        // A killed process gets no chance to tidy up. Waiting for its end comes before the third
        // start, which could otherwise still find the first copy alive.
        first->kill();
        QVERIFY(first->waitForFinished(10000));
        auto third = startProgram(program, dataHome.path());
        QByteArray thirdOutput;
        QVERIFY2(waitForStart(*third, thirdOutput), thirdOutput.constData());
        third->kill();
        third->waitForFinished(10000);
    }

    void aMissingModuleIsNamedOnStandardError()
    {
        QTemporaryDir elsewhere;
        // Only the executable is copied, so there is no data/app.so beside it. The message must
        // name the path next to the copy, which shows that the module is looked for relative to
        // the running executable.
        const QString copy = QDir(elsewhere.path()).filePath(u"fumidex"_s);
        QVERIFY(QFile::copy(program, copy));
        auto process = startProgram(copy, dataHome.path());
        QVERIFY(process->waitForFinished(20000));
        QCOMPARE(process->exitCode(), 1);
        const QString error = QString::fromLocal8Bit(process->readAllStandardError());
        QVERIFY2(error.contains(QDir(elsewhere.path()).filePath(u"data/app.so"_s)), qPrintable(error));
    }

    void theModuleGetsEverythingAfterTheProgramPath()
    {
        const QByteArrayList arguments = hozonix::moduleArguments({u"/opt/fumidex"_s, u"-x"_s, u"帳簿"_s});
        QCOMPARE(arguments, QByteArrayList({"-x", u"帳簿"_s.toUtf8()}));
    }
};

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
