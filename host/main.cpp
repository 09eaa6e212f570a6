#include "host_window.h"
#include "platform/app_module.h"
#include "platform/command_line.h"
#include "platform/single_instance_guard.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcHost, "hozonix.host", QtInfoMsg)

namespace {

constexpr int exitFailure = 1;

void printError(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

// Qt ends the process inside its platform plug-in when there is no screen to draw on; say so
// plainly instead.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        printError(u"fumidex: 表示できる画面がありません（DISPLAY も WAYLAND_DISPLAY も設定されていません）。"
                   "デスクトップから起動するか、xvfb-run で起動してください。"_s);
        return exitFailure;
    }
    // Checked before anything else, so a second copy touches nothing: it asks the running copy to
    // show its window, so that a second click on the menu entry brings the program forward.
    hozonix::SingleInstanceGuard guard(hozonix::SingleInstanceGuard::programName);
    if (!guard.acquire()) {
        hozonix::SingleInstanceGuard::wakeRunning(hozonix::SingleInstanceGuard::programName);
        return exitFailure;
    }

    QApplication::setOrganizationName(u"hozonix"_s);
    QApplication::setApplicationName(u"fumidex"_s);
    QApplication::setApplicationVersion(QStringLiteral(HOZONIX_PRODUCT_VERSION));
    QApplication application(argc, argv);

    const QByteArrayList arguments = hozonix::moduleArguments(QCoreApplication::arguments());

    hozonix::AppModule module(hozonix::AppModule::defaultPath());
    if (!module.load()) {
        printError(u"fumidex: cannot load the app module "_s % module.path() % u": "_s % module.errorString());
        return exitFailure;
    }

    hozonix::HostWindow window(u"fumidex"_s, QPoint(10, 10), QSize(1280, 900));
    if (!module.start(&window, arguments)) {
        printError(u"fumidex: the app module "_s % module.path() % u" did not start."_s);
        return exitFailure;
    }
    guard.listenForWake([&window] { window.bringForward(); });
    qCDebug(lcHost) << "fumidex started with" << arguments.size() << "arguments.";
    return application.exec();
}
