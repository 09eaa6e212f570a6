// A backup file checked as `hozonix-cli verify --backup` and a restore check it: libzip's reading
// of the archive, every entry read to its end, the manifest, the databases and the history inside.

#include "application/services/backup/backup_restore_service.h"
#include "application/services/verification/store_verification_service.h"
#include "fuzz_input.h"


using namespace hozonix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::temporaryDataRoot() + QStringLiteral("/fuzz.bak");
    if (!fuzz::writeInput(path, data, size))
        return 0;
    try {
        // The seeds' protected backups have this password.
        const Secret password(BackupRestoreService::isProtected(path) ? QStringLiteral("fuzz") : QString());
        StoreVerificationService().verifyBackup(path, password);
    } catch (const std::exception &) {
    }
    return 0;
}
