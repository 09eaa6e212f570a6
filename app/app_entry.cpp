#include "app_export.h"

#include "infrastructure/database/connection_registry.h"
#include "presentation/view/shell/app_root.h"
#include "utilities/data_runner.h"
#include "utilities/reading_runner.h"
#include "utilities/clock.h"
#include "utilities/logging.h"
#include "utilities/startup_probe.h"

#include <QApplication>
#include <QMainWindow>

// Called once by the host with its main window and the command-line arguments (UTF-8, without
// the program path). Returns 0 once the program has started.
HOZONIX_APP_EXPORT int hozonix_app_main(QMainWindow *window, int argc, const char *const *argv)
{
    hozonix::startup_probe::mark("app module entered");
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    qCDebug(lcUi) << "hozonix_app_main arguments ->" << arguments;

    hozonix::Clock::readLocalZoneOnce();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        hozonix::ReadingRunner::stopAndWait();
        hozonix::DataRunner::waitForDone();
        hozonix::ConnectionRegistry::instance().closeAll();
    });
    auto *app = new hozonix::AppRoot(window);
    app->start();
    return 0;
}
