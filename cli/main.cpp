#include "cli_commands.h"

#include "infrastructure/database/connection_registry.h"
#include "utilities/clock.h"
#include "utilities/data_runner.h"
#include "utilities/module_library.h"
#include "utilities/work_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // The program's identity, so the store is the one the window uses.
    QCoreApplication::setOrganizationName(u"hozonix"_s);
    QCoreApplication::setApplicationName(u"fumidex"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(HOZONIX_PRODUCT_VERSION));
    QCoreApplication application(argc, argv);

    // Qt's own words in the help ("Usage:", "Options:") in the user's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    // Installed, the command line is apart from the program's folder; in a build it sits beside it.
    const QString modulesBeside = QDir(QCoreApplication::applicationDirPath()).filePath(u"data"_s);
    hozonix::module_library::setFolder(QFileInfo::exists(modulesBeside) ? modulesBeside
                                                                        : QStringLiteral(HOZONIX_INSTALLED_MODULES));

    hozonix::Clock::readLocalZoneOnce();
    hozonix::WorkFolder::removeLeftovers();
    // The commands read the store; nothing they do may create or change a database, except the one
    // row that "timestamp" adds, which lifts this for itself.
    hozonix::ConnectionRegistry::instance().setReadOnly(true);
    const int code = hozonix::cli::run(QCoreApplication::arguments());
    // Data work a command left running (a restore removes the set kept before after its answer)
    // ends before the process does, as it does when the window closes.
    hozonix::DataRunner::waitForDone();
    hozonix::ConnectionRegistry::instance().closeAll();
    return code;
}
