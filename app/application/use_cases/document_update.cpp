/*
 * Stores an edited document in a fixed order: the user's consent, the version check, the copy of a
 * replacement file, then the records. command() is the pure conversion in between, turning the
 * form's optional fields into the update command. It can only be called once a replacement has its
 * stored name, which run() fills in after the copy.
 */
#include "document_update.h"

#include "application/services/file_data/file_data_service.h"
#include "current_database.h"
#include "document_records.h"
#include "utilities/data_runner.h"

using namespace Qt::StringLiterals;

namespace hozonix {

FileInformationUpdateCommand DocumentUpdate::command(const FileInformationUpdate &record)
{
    const ElectricFile &document = record.electricFile;
    std::optional<PhysicalFileUpdateCommand> replacement;
    if (const auto &file = record.replacementFile)
        replacement = PhysicalFileUpdateCommand {*file->electricFileId, *file->fileTypeId, *file->originalFilename,
                                                 *file->saveFilename};
    QList<ArchivesUpdateCommand> archives;
    for (const Archive &archive : record.archives) {
        // A record added in the form has no document id yet and takes this document's. The
        // fallback is evaluated even when it is not used, so document.id must always be set.
        archives.append({.id = archive.id,
                         .electricFileId = archive.electricFileId.value_or(*document.id),
                         .values = completeArchive(archive)});
    }
    // The display name follows the first record and the file that will be current.
    const PhysicalFile &current = record.replacementFile ? *record.replacementFile : record.physicalFile;
    // Type 0 stands in when the current file has none. The name below is built from the first
    // record, so the list of records must not be empty.
    const qint64 fileType = current.fileTypeId ? current.fileTypeId->value() : 0;
    return {{*document.id, *document.groupId, ElectricFileArchiveFilename(archiveFilename(record.archives.first(), fileType)),
             *document.isTrash, *document.recordVersion},
            replacement,
            archives};
}

QCoro::Task<DocumentUpdate::Outcome> DocumentUpdate::run(FileInformationUpdate record)
{
    auto question = m_questions.confirm(u"データの更新"_s, u"修正したデータを更新してもよろしいですか？"_s);
    if (!co_await std::move(question))
        co_return Outcome::declined;
    auto checking = requireCurrentDatabase();
    co_await std::move(checking);
    // Bound by reference, so the stored name lands in `record` itself, where command()
    // dereferences it below. Without a replacement nothing is copied and the command carries none.
    if (auto &file = record.replacementFile) {
        auto copying = storeFileCopy(file->originalFilename->value(), file->fileTypeId->value());
        file->saveFilename = PhysicalFileSaveFilename(co_await std::move(copying));
    }
    auto storing = DataRunner::run([stored = command(record)] { FileDataService().update(stored); });
    co_await std::move(storing);
    co_return Outcome::updated;
}

} // namespace hozonix
