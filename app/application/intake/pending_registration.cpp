/*
 * Registers one document from the waiting list, or excludes it, and then tidies up after it. A run
 * checks that the file is still as listed, gathers waiting documents that look like duplicates,
 * settles the digest the stored copy must have, and hands all of it to the registration. Only
 * after a successful outcome is the mail kept if wanted, the row marked and the intake file moved.
 * The list is shared with the rest of the program and can change at every co_await, so rows are
 * looked up again by path afterwards.
 */
#include "pending_registration.h"

#include "application/services/file_data/file_data_service.h"
#include "application/use_cases/document_records.h"
#include "domain/providers/file_types_list.h"
#include "intake_folder.h"
#include "pending_documents.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/file_digest.h"
#include "utilities/logging.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The three values by which two documents count as the same trade; the defaulted comparison needs
// all of them to be equal.
struct Trade
{
    QDate date;
    qint64 amount = 0;
    QString supplier; // in full width, as stored

    bool operator==(const Trade &) const = default;
};

QList<Trade> tradesOf(const QList<Archive> &archives)
{
    QList<Trade> trades;
    for (const Archive &archive : archives) {
        // An archive lacking one of the three values gives no trade, so a date and an amount
        // without a supplier match nothing.
        if (archive.archivesTradingDate && archive.archivesMoney && archive.archivesSupliersName)
            trades.append({archive.archivesTradingDate->value().date(), archive.archivesMoney->value(),
                           fullWidth(archive.archivesSupliersName)->value()});
    }
    return trades;
}

// What a waiting document will most likely be registered with: what the user entered, else what was read.
QList<Trade> tradesOf(const PendingDocument &document)
{
    // A draft wins even when it is incomplete: its empty trade list is returned without falling
    // back to what was read.
    if (document.draft)
        return tradesOf(document.draft->archives);
    const auto &read = document.suggestions;
    if (!read || !read->tradingDate || !read->amount || !read->supplier)
        return {};
    try {
        // The name is cut to 100 characters and widened like those of the archives, so that both
        // sources compare equal.
        return {{*read->tradingDate, *read->amount,
                 fullWidth(std::optional(ArchivesSuppliersName(read->supplier->left(100))))->value()}};
    } catch (const std::exception &) {
        return {}; // a supplier the form would not take either
    }
}

// A file that cannot be read is logged and gives nothing; the callers turn that into an empty
// digest, which they treat as unknown.
std::optional<FileDigest> digestOf(const QString &path)
{
    try {
        return FileDigest::ofFile(path);
    } catch (const std::exception &error) {
        qCWarning(lcService).noquote() << u"PendingRegistration: "_s % path % u" not compared: "_s % errorText(error);
        return std::nullopt;
    }
}

// A saved mail of the intake folder is done with once none of its documents waits: it moves into
// "登録済み" when one of them was registered, into "除外" when none was.
void moveSettledMail(PendingDocuments &documents, const QString &mailPath)
{
    // The list hands out a settled mail once, so this has an effect only after the mail's last
    // waiting document has been registered or removed.
    const std::optional<PendingDocuments::SettledMail> mail = documents.takeSettledMail(mailPath);
    if (mail && (mail->fromIntake || IntakeFolder::holds(mailPath)) && QFileInfo::exists(mailPath))
        IntakeFolder::moveInto(mailPath, mail->registered ? IntakeFolder::registeredFolder : IntakeFolder::excludedFolder);
}

} // namespace

PendingRegistration::PendingRegistration(UserQuestions &questions, PendingDocuments &documents)
    : m_questions(questions)
    , m_documents(documents)
{
}

// Throws when the document is not listed or its file has changed. An outcome other than registered
// is returned as it is, with the document still waiting and its file where it was.
QCoro::Task<PendingRegistration::Result> PendingRegistration::run(FileInformationCreate record, bool keepMail)
{
    const QString path = record.physicalFile.originalFilename->value();
    const PendingDocument *listed = m_documents.find(path);
    if (!listed)
        throw runtimeError(u"この文書は取り込み待ちの一覧にありません。"_s);
    // Where it came from is what the list knows, never what a form says.
    record.mailOrigin = listed->mail;
    const QString mailPath = listed->mailPath;
    if (!listed->unchangedOnDisk()) {
        // The name is copied first because relisting may replace or remove the row that the
        // pointer refers to.
        const QString name = listed->name();
        m_documents.relist(path);
        throw runtimeError(u"「"_s % name % u"」は一覧に入れた後で変更されたか、見つからなくなりました。登録していません。"_s);
    }
    auto comparing = listedAlike(record);
    QList<ListedDuplicate> alike = co_await std::move(comparing);
    DocumentRegistration::KnownFile known;
    known.listedAlike = std::move(alike);
    // This comes after the comparison, which may already have computed and kept the digest; the
    // file is then not read a second time.
    auto digesting = checkedDigest(path);
    known.sha256 = co_await std::move(digesting);
    DocumentRegistration registration(m_questions);
    std::optional<Result> result;
    try {
        auto registering = registration.run(record, std::move(known));
        result = Result {co_await std::move(registering), {}};
    } catch (const StoredCopyDiffers &) {
        const QString name = QFileInfo(path).fileName();
        m_documents.relist(path);
        throw runtimeError(u"「"_s % name % u"」は確認の後で書き換えられたため、登録していません。"
                           "一覧に入れ直したので、内容を確かめてからもう一度登録してください。"_s);
    }
    if (result->outcome != DocumentRegistration::Outcome::registered)
        co_return *result;
    // The earlier pointer may no longer hold after the awaits, so the row is looked up again.
    const PendingDocument *registered = m_documents.find(path);
    const bool fromIntake = (registered && registered->fromIntake) || IntakeFolder::holds(path);
    // The mail is kept before the row is marked, because settling the mail below can move its file
    // away from this path.
    if (keepMail && record.mailOrigin && !record.mailOrigin->isMailItself()) {
        auto keeping = keepMailOf(record, *record.mailOrigin, mailPath);
        result->afterwards = co_await std::move(keeping);
    }
    m_documents.markRegistered(path);
    try {
        // A document out of a mail is not moved itself; its mail is, once no other document of it
        // waits.
        if (mailPath.isEmpty() && fromIntake)
            IntakeFolder::moveInto(path, IntakeFolder::registeredFolder);
        else if (!mailPath.isEmpty())
            moveSettledMail(m_documents, mailPath);
    } catch (const std::exception &error) {
        // The registration already stands, so a failed move is reported with the result and not
        // thrown.
        result->afterwards = errorText(error) % u"文書は登録されています。"_s;
    }
    co_return *result;
}

// The mail as a document of its own, with the records of its attachment; once per mail.
QCoro::Task<QString> PendingRegistration::keepMailOf(FileInformationCreate record, MailOrigin origin, QString mailPath)
{
    // Of a mail with three attachments, the first one registered stores the mail; the other two
    // find it kept and return without a message, even if the mail file has changed since.
    auto checking = DataRunner::run([mailPath, sha256 = origin.mailSha256] {
        const QString now = digestOf(mailPath).value_or(FileDigest {}).sha256;
        return std::pair(now == sha256, FileDataService().mailKept(sha256));
    });
    const auto [unchanged, kept] = co_await std::move(checking);
    if (kept)
        co_return QString();
    if (!unchanged)
        co_return u"メール「%1」は一覧に入れた後で変更されたか、見つからなくなったため、保存していません。"_s.arg(QFileInfo(mailPath).fileName());
    // The record now describes the mail file: name and type are replaced, while the archives stay
    // those of the attachment.
    origin.attachmentName.clear();
    record.mailOrigin = origin;
    record.physicalFile.originalFilename = PhysicalFileOriginalFilename(mailPath);
    record.physicalFile.fileTypeId = FileTypeId(FileTypes::mail);
    try {
        auto storing = DocumentRegistration::store(record, origin.mailSha256);
        co_await std::move(storing);
    } catch (const std::exception &error) {
        co_return u"メールを保存できませんでした（%1）。"_s.arg(errorText(error));
    }
    co_return QString();
}

// The digest the stored copy must have: the one taken when the document was read, else taken now,
// before anything is asked, while the file is still as listed.
QCoro::Task<QString> PendingRegistration::checkedDigest(QString path)
{
    if (const PendingDocument *listed = m_documents.find(path); listed && !listed->sha256.isEmpty())
        co_return listed->sha256;
    auto hashing = DataRunner::run([path] { return digestOf(path).value_or(FileDigest {}).sha256; });
    const QString sha256 = co_await std::move(hashing);
    const PendingDocument *listed = m_documents.find(path);
    // Checking after the hashing ties the digest to the file as listed; a file rewritten meanwhile
    // is listed anew and not registered.
    if (!listed || !listed->unchangedOnDisk() || sha256.isEmpty()) {
        const QString name = QFileInfo(path).fileName();
        m_documents.relist(path);
        throw runtimeError(u"「"_s % name % u"」は一覧に入れた後で変更されたか、見つからなくなりました。登録していません。"_s);
    }
    m_documents.setDigest(path, sha256);
    co_return sha256;
}

// The other waiting documents of the same bytes (compared by size first, then by digest, computed
// on the data thread once per file) or with the same supplier, trading date and amount as one of the
// record's.
QCoro::Task<QList<ListedDuplicate>> PendingRegistration::listedAlike(FileInformationCreate record)
{
    // The document must be in the list here, which run has checked.
    const PendingDocument &chosen = *m_documents.find(record.physicalFile.originalFilename->value());
    const QList<Trade> trades = tradesOf(record.archives);
    QList<ListedDuplicate> alike;
    QHash<QString, QString> digests; // path -> digest, empty while not computed
    for (int row = 0; row < m_documents.rowCount(); ++row) {
        const PendingDocument &other = m_documents.at(row);
        if (!other.isPending() || other.path == chosen.path)
            continue;
        // With a chosen file of 5000 bytes and others of 5000 and 7000, only the first can have
        // the same bytes, so the second is not hashed.
        if (other.size == chosen.size)
            digests.insert(other.path, other.sha256);
        const QList<Trade> otherTrades = tradesOf(other);
        if (std::any_of(otherTrades.cbegin(), otherTrades.cend(),
                        [&trades](const Trade &trade) { return trades.contains(trade); }))
            alike.append({other.name(), false});
    }
    if (digests.isEmpty())
        co_return alike;
    digests.insert(chosen.path, chosen.sha256);
    // From here on the path copy is used, since the reference into the list may not outlive the
    // await.
    const QString chosenPath = chosen.path;
    if (std::any_of(digests.cbegin(), digests.cend(), [](const QString &sha256) { return sha256.isEmpty(); })) {
        // The data thread works on its own copy of the map and returns it, so the list is touched
        // only after the await.
        auto hashing = DataRunner::run([digests]() mutable {
            for (auto it = digests.begin(); it != digests.end(); ++it) {
                if (it.value().isEmpty())
                    it.value() = digestOf(it.key()).value_or(FileDigest {}).sha256;
            }
            return digests;
        });
        digests = co_await std::move(hashing);
        for (auto it = digests.cbegin(); it != digests.cend(); ++it)
            m_documents.setDigest(it.key(), it.value());
    }
    const QString chosenDigest = digests.value(chosenPath);
    for (auto it = digests.cbegin(); it != digests.cend(); ++it) {
        // Without the test for an empty digest, an unreadable chosen file would match every other
        // unreadable one.
        if (it.key() == chosenPath || chosenDigest.isEmpty() || it.value() != chosenDigest)
            continue;
        const QString name = QFileInfo(it.key()).fileName();
        // Same bytes say more than same trade, so this entry replaces one added above under that
        // name.
        alike.removeIf([&name](const ListedDuplicate &listed) { return listed.name == name; });
        alike.append({name, true});
    }
    co_return alike;
}

// Takes a document off the list without registering it; files that are not from the intake folder
// stay where they are.
void PendingRegistration::exclude(PendingDocuments &documents, const QString &path)
{
    const PendingDocument *document = documents.find(path);
    if (!document)
        return;
    const QString mailPath = document->mailPath;
    if (!mailPath.isEmpty()) {
        // Removal comes first, because the mail settles only when its last document has left.
        documents.remove(path);
        moveSettledMail(documents, mailPath);
        return;
    }
    // Here the move comes first, so that a document whose move throws stays listed.
    if ((document->fromIntake || IntakeFolder::holds(path)) && QFileInfo::exists(path))
        IntakeFolder::moveInto(path, IntakeFolder::excludedFolder);
    documents.remove(path);
}

} // namespace hozonix
