// Runs one data operation in a process of its own, so that the fault tests can cut it off at a
// named step (HOZONIX_CRASH_AT) and look at what it left behind:
//   hozonix_fault_child <data home> register <source>
//   hozonix_fault_child <data home> register-many <source> <count>
//   hozonix_fault_child <data home> replace <document id> <source>
//   hozonix_fault_child <data home> delete-group <group id>
//   hozonix_fault_child <data home> backup <file>
//   hozonix_fault_child <data home> restore <file>
//   hozonix_fault_child <data home> check-backup <file>
// Exits 0 when the operation finished, 1 when it failed.
#include "application/services/backup/backup_restore_service.h"
#include "application/services/file_data/file_data_service.h"
#include "application/services/verification/store_verification_service.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"

#include <QCoreApplication>

#include <cstdio>

using namespace hozonix;

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    qputenv("XDG_DATA_HOME", argv[1]);
    test::useProgramIdentity();
    QCoreApplication application(argc, argv);
    const QString operation = QString::fromUtf8(argv[2]);
    const QString argument = QString::fromUtf8(argv[3]);
    try {
        if (operation == QLatin1String("register"))
            test::registerDocument(argument, {test::SampleTab {}});
        else if (operation == QLatin1String("register-many") && argc == 5) {
            for (int i = QString::fromUtf8(argv[4]).toInt(); i > 0; --i)
                test::registerDocument(argument, {test::SampleTab {}});
        } else if (operation == QLatin1String("replace") && argc == 5)
            test::replaceFile(argument.toLongLong(), QString::fromUtf8(argv[4]));
        else if (operation == QLatin1String("delete-group"))
            FileDataService().deleteGroupId(argument.toLongLong());
        else if (operation == QLatin1String("backup"))
            return BackupRestoreService().backupExecute(argument, {}) ? 0 : 1;
        else if (operation == QLatin1String("check-backup"))
            return StoreVerificationService().verifyBackup(argument, {}).findings.isEmpty() ? 0 : 1;
        else if (operation == QLatin1String("restore")) {
            if (!BackupRestoreService().restoreExecute(argument, {}))
                return 1;
            BackupRestoreService().discardReplacedData();
        } else
            return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
