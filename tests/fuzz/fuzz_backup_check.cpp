// A backup file checked as `hozonix-cli verify --backup` and a restore check it: libzip's reading
// of the archive, every entry read to its end, the manifest, the databases and the history inside.

#include "application/services/backup/backup_restore_service.h"
#include "application/services/verification/store_verification_service.h"
#include "fuzz_input.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace hozonix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir home;
    static const bool identity = [] {
        QCoreApplication::setOrganizationName(QStringLiteral("hozonix"));
        QCoreApplication::setApplicationName(QStringLiteral("fumidex"));
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        qputenv("TMPDIR", home.path().toUtf8());
        return true;
    }();
    (void)identity;
    const QString path = home.filePath(QStringLiteral("fuzz.bak"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        // The seeds' protected backups have this password.
        const Secret password(BackupRestoreService::isProtected(path) ? QStringLiteral("fuzz") : QString());
        StoreVerificationService().verifyBackup(path, password);
    } catch (const std::exception &) {
    }
    return 0;
}
