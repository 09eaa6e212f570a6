// Times one backup, restore or full check of a backup with the program's own code and prints the
// seconds it took (a restore adds the seconds of removing the set an earlier restore kept):
// hozonix_bench_backup backup|restore|verify[-protected] <XDG_DATA_HOME> <backup file>
// "-protected" encrypts the backup, or reads it, with a password of the bench's own.
#include "application/services/backup/backup_restore_service.h"
#include "application/services/verification/store_verification_service.h"
#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/hozonix_database_provider.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s backup|restore|verify[-protected] <data home> <backup file>\n", argv[0]);
        return 2;
    }
    qputenv("XDG_DATA_HOME", argv[2]);
    QCoreApplication::setOrganizationName(u"hozonix"_s);
    QCoreApplication::setApplicationName(u"fumidex"_s);
    QCoreApplication::setApplicationVersion(u"1.0.0+8"_s);
    QCoreApplication application(argc, argv);

    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString backup = QString::fromLocal8Bit(argv[3]);
    // The generated store has no main database yet: the program makes it, as at its first start,
    // before anything is timed.
    hozonix::HozonixDatabaseProvider().database();
    hozonix::ConnectionRegistry::instance().closeAll();
    QElapsedTimer timer;
    timer.start();
    try {
        const hozonix::Secret password(mode.endsWith(u"-protected"_s) ? u"bench-password-2026"_s : QString());
        if (mode.startsWith(u"verify"_s)) {
            const hozonix::VerificationReport report = hozonix::StoreVerificationService().verifyBackup(backup, password);
            if (!report.sound()) {
                std::fprintf(stderr, "%s\n", qPrintable(report.findings.join(u'\n')));
                return 1;
            }
        } else {
            const bool done = mode.startsWith(u"backup"_s) ? hozonix::BackupRestoreService().backupExecute(backup, password)
                                                           : hozonix::BackupRestoreService().restoreExecute(backup, password);
            if (!done) {
                std::fprintf(stderr, "refused: the data were written by a newer program\n");
                return 1;
            }
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("%.3f", double(timer.nsecsElapsed()) / 1e9);
    // The set an earlier restore kept is removed afterwards, while the user already works with the data.
    if (mode.startsWith(u"restore"_s)) {
        timer.restart();
        hozonix::BackupRestoreService().discardReplacedData();
        std::printf(" %.3f", double(timer.nsecsElapsed()) / 1e9);
    }
    std::printf("\n");
    return 0;
}
