#include "document_registration.h"

#include "application/services/duplicates/duplicate_check_service.h"
#include "application/services/file_data/file_data_service.h"
#include "current_database.h"
#include "document_records.h"
#include "application/services/reading/document_reader.h"
#include "application/services/reading/e_invoice.h"
#include "domain/providers/file_types_list.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/file_digest.h"
#include "utilities/reading_runner.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

QList<CompleteArchive> completeArchives(const FileInformationCreate &record)
{
    QList<CompleteArchive> archives;
    for (const Archive &archive : record.archives)
        archives.append(completeArchive(archive));
    return archives;
}

} // namespace

FileInformationCreateCommand DocumentRegistration::command(const FileInformationCreate &record)
{
    return {{*record.electricFile.groupId, *record.electricFile.archiveFilename, *record.electricFile.isTrash},
            {*record.physicalFile.fileTypeId, *record.physicalFile.originalFilename, *record.physicalFile.saveFilename},
            completeArchives(record), record.mailOrigin};
}

QCoro::Task<DocumentRegistration::Outcome> DocumentRegistration::run(FileInformationCreate record, KnownFile known)
{
    // The file as it is before anything is asked: the stored copy must have these bytes, so a file
    // rewritten while the user answers is not stored.
    if (known.sha256.isEmpty()) {
        auto digesting = DataRunner::run(
            [path = record.physicalFile.originalFilename->value()] { return FileDigest::ofFile(path).sha256; });
        known.sha256 = co_await std::move(digesting);
    }
    // An XML is kept only when it is an e-invoice: the reader must read it as one, and the bytes it
    // read must be those whose digest the stored copy is held to.
    if (record.physicalFile.fileTypeId->value() == FileTypes::eInvoice) {
        auto checking = ReadingRunner::runAtOnce([path = record.physicalFile.originalFilename->value()] {
            return DocumentReader(ReadingLimits::fromSettings(), ReadingRunner::stopRequested()).invoice(path);
        });
        const EInvoice invoice = co_await std::move(checking);
        if (!invoice.read())
            throw runtimeError(u"電子インボイス（UBL の Invoice・CreditNote）として読めないため登録できません（%1）。"_s.arg(
                invoice.failure.isEmpty() ? u"読み取りが中断されました"_s : invoice.failure));
        if (invoice.sha256 != known.sha256)
            throw runtimeError(u"ファイルが確認の途中で書き換えられたため登録しませんでした。もう一度選んでください。"_s);
    }
    auto duplicateCheck = confirmNotDuplicate(record, known);
    if (!co_await std::move(duplicateCheck))
        co_return Outcome::declined;
    auto question = m_questions.confirm(u"情報の登録"_s, u"選んだファイルと入力した情報を登録してもよろしいですか？"_s);
    if (!co_await std::move(question))
        co_return Outcome::declined;

    auto storing = store(std::move(record), known.sha256);
    co_await std::move(storing);
    co_return Outcome::registered;
}

QCoro::Task<void> DocumentRegistration::store(FileInformationCreate record, QString sha256)
{
    // The copy first: the records name it.
    const qint64 fileType = record.physicalFile.fileTypeId->value();
    auto copying = storeFileCopy(record.physicalFile.originalFilename->value(), fileType);
    record.physicalFile.saveFilename = PhysicalFileSaveFilename(co_await std::move(copying));
    record.electricFile.archiveFilename = ElectricFileArchiveFilename(archiveFilename(record.archives.first(), fileType));
    auto storing = DataRunner::run([stored = command(record), checked = sha256] {
        FileDataService().create(stored, checked);
    });
    co_await std::move(storing);
}

// The version check and the search for lookalikes are one trip. Files stored before their digests
// were kept are read once, the first time a check needs them.
QCoro::Task<bool> DocumentRegistration::confirmNotDuplicate(const FileInformationCreate &record, const KnownFile &known)
{
    // Nothing while stored files await their digests, unless they have been read for it already.
    const auto find = [chosen = record.physicalFile.originalFilename->value(), records = completeArchives(record),
                       sha256 = known.sha256](bool digestsRecorded) -> std::optional<QList<DuplicateDocument>> {
        ensureCurrentDatabase();
        DuplicateCheckService service;
        if (!digestsRecorded && service.digestsToRecord())
            return std::nullopt;
        return service.findDuplicates(chosen, records, sha256);
    };
    auto finding = DataRunner::run([find] { return find(false); });
    std::optional<QList<DuplicateDocument>> duplicates = co_await std::move(finding);
    if (!duplicates) {
        const auto progress = m_questions.showProgress(u"登録済みファイルの確認"_s);
        auto recording = DataRunner::run(
            [reporter = progress->reporter()] { DuplicateCheckService().recordMissingDigests(reporter); });
        co_await std::move(recording);
        auto findingAgain = DataRunner::run([find] { return find(true); });
        duplicates = co_await std::move(findingAgain);
    }
    if (duplicates->isEmpty() && known.listedAlike.isEmpty())
        co_return true;
    auto question = m_questions.confirm(duplicatesTitle, DuplicateCheckService::question(*duplicates, known.listedAlike));
    co_return co_await std::move(question);
}

} // namespace hozonix
