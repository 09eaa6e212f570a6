#include "document_registration.h"

#include "application/services/duplicates/duplicate_check_service.h"
#include "application/services/file_data/file_data_service.h"
#include "current_database.h"
#include "document_records.h"
#include "utilities/data_runner.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QList<ArchivesAddCommand> archivesAddCommands(const FileInformationCreate &record)
{
    QList<ArchivesAddCommand> archives;
    for (const Archive &archive : record.archives) {
        archives.append({*archive.archivesNo, *archive.documentTypeId, fullWidth(archive.documentTypeAppendName),
                         fullWidth(archive.itemName), fullWidth(archive.archivesDenpyoNo), *archive.archivesTradingDate,
                         *fullWidth(archive.archivesSupliersName), *archive.archivesMoney,
                         fullWidth(archive.archivesRemarks)});
    }
    return archives;
}

} // namespace

FileInformationCreateCommand DocumentRegistration::command(const FileInformationCreate &record)
{
    return {{*record.electricFile.groupId, *record.electricFile.archiveFilename, *record.electricFile.isTrash},
            {*record.physicalFile.fileTypeId, *record.physicalFile.originalFilename, *record.physicalFile.saveFilename},
            archivesAddCommands(record)};
}

QCoro::Task<DocumentRegistration::Outcome> DocumentRegistration::run(FileInformationCreate record,
                                                                    QList<ListedDuplicate> listedAlike)
{
    auto checking = requireCurrentDatabase();
    co_await std::move(checking);
    auto duplicateCheck = confirmNotDuplicate(record, listedAlike);
    if (!co_await std::move(duplicateCheck))
        co_return Outcome::declined;
    auto question = m_questions.confirm(u"情報の登録"_s, u"選んだファイルと入力した情報を登録してもよろしいですか？"_s);
    if (!co_await std::move(question))
        co_return Outcome::declined;

    // The copy first: the records name it.
    const qint64 fileType = record.physicalFile.fileTypeId->value();
    auto copying = storeFileCopy(record.physicalFile.originalFilename->value(), fileType);
    record.physicalFile.saveFilename = PhysicalFileSaveFilename(co_await std::move(copying));
    record.electricFile.archiveFilename = ElectricFileArchiveFilename(archiveFilename(record.archives.first(), fileType));
    auto storing = DataRunner::run([stored = command(record)] { FileDataService().create(stored); });
    co_await std::move(storing);
    co_return Outcome::registered;
}

// Files stored before their digests were kept are read once, the first time a check needs them.
QCoro::Task<bool> DocumentRegistration::confirmNotDuplicate(const FileInformationCreate &record,
                                                           const QList<ListedDuplicate> &listedAlike)
{
    auto counting = DataRunner::run([] { return DuplicateCheckService().filesAwaitingDigest(); });
    if (co_await std::move(counting) > 0) {
        const auto progress = m_questions.showProgress(u"登録済みファイルの確認"_s);
        auto recording = DataRunner::run(
            [reporter = progress->reporter()] { DuplicateCheckService().recordMissingDigests(reporter); });
        co_await std::move(recording);
    }
    auto finding = DataRunner::run([chosen = record.physicalFile.originalFilename->value(),
                                    records = archivesAddCommands(record)] {
        return DuplicateCheckService().findDuplicates(chosen, records);
    });
    const QList<DuplicateDocument> duplicates = co_await std::move(finding);
    if (duplicates.isEmpty() && listedAlike.isEmpty())
        co_return true;
    auto question = m_questions.confirm(duplicatesTitle, DuplicateCheckService::question(duplicates, listedAlike));
    co_return co_await std::move(question);
}

} // namespace hozonix
