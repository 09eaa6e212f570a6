#include "pending_documents.h"

#include "application/use_cases/document_records.h"
#include "application/use_cases/document_suggestion.h"
#include "domain/providers/file_types_list.h"
#include "mail_unpacking.h"
#include "domain/models/exceptions.h"
#include "domain/values/physical_files/physical_files_values.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/file_digest.h"
#include "utilities/reading_runner.h"
#include "utilities/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Entries looked at per turn of the event loop while a folder is walked.
constexpr int listingBatch = 250;

// One missing value is enough to make the document needsInput: a date and an amount without a
// supplier are not complete.
bool hasEverySuggestion(const DocumentSuggestions &suggestions)
{
    return suggestions.tradingDate && suggestions.amount && suggestions.supplier;
}

} // namespace

QString PendingDocument::name() const
{
    return QFileInfo(path).fileName();
}

QString PendingDocument::stateText() const
{
    // There is no default case, so a compiler can warn when State gains a value that has no text
    // here.
    switch (state) {
    case State::reading:
        return u"読み取り中"_s;
    case State::suggested:
        return u"候補あり"_s;
    case State::needsInput:
        return u"要入力"_s;
    case State::registered:
        return u"登録済み"_s;
    case State::unreadable:
        return u"読み取りできません"_s;
    }
    return {};
}

QString PendingDocument::suggestionLine() const
{
    if (!suggestions)
        return {};
    QStringList parts;
    if (suggestions->tradingDate)
        parts << suggestions->tradingDate->toString(u"yyyy/MM/dd"_s);
    if (suggestions->amount)
        parts << QLocale(QLocale::Japanese).toString(*suggestions->amount) % u"円"_s;
    if (suggestions->supplier)
        parts << *suggestions->supplier;
    return parts.join(u"　"_s);
}

bool PendingDocument::unchangedOnDisk() const
{
    return FileIdentity::of(path) == identity;
}

PendingDocuments &PendingDocuments::instance()
{
    // Lives as long as the program: its reading may be waiting when the program ends.
    static auto *documents = new PendingDocuments;
    return *documents;
}

PendingDocuments::PendingDocuments(QObject *parent)
    : QAbstractListModel(parent)
{
    // What a program that was killed left of the mails it had listed.
    auto removing = DataRunner::run([] { mail_unpacking::removeStaleParts(); });
    QCoro::connect(std::move(removing), this, [] {});
}

// A folder of a mail's files is removed on the data thread, never on the window's.
void PendingDocuments::discardParts(const QString &folder)
{
    if (folder.isEmpty())
        return;
    auto removing = DataRunner::run([folder] { mail_unpacking::removeParts(folder); });
    QCoro::connect(std::move(removing), this, [] {});
}

void PendingDocuments::add(const QStringList &paths, bool fromIntake)
{
    // Paths are made absolute before they are queued, because m_listed and rowOf compare them as
    // plain strings.
    for (const QString &path : paths)
        m_toCheck.emplace_back(QFileInfo(path).absoluteFilePath(), fromIntake);
    listSome();
}

// Looks at a batch of the given paths and of the folders' entries, lists what can be registered,
// and comes back with the next turn of the event loop while more is left.
void PendingDocuments::listSome()
{
    m_listingScheduled = false;
    QList<PendingDocument> found;
    QStringList &refusals = m_refusals;
    const auto take = [&](const QFileInfo &file, bool fromIntake) {
        const QString path = file.absoluteFilePath();
        const std::optional<FileIdentity> identity = FileIdentity::of(path);
        if (!identity)
            return;
        // A mail whose documents wait is listed through them.
        if (const auto mail = m_mails.find(path); mail != m_mails.end()) {
            mail->fromIntake = mail->fromIntake || fromIntake;
            return;
        }
        if (const PendingDocument *listed = find(path)) {
            if (fromIntake)
                markFromIntake(path);
            if (listed->isPending() || listed->identity == *identity)
                return;
            // The path of a registered document holds another file now: the new one is listed.
            remove(path);
        } else if (m_listed.contains(path)) {
            return; // found twice in this listing
        }
        // A path longer than the store keeps (deep in a folder) could not be registered.
        try {
            static_cast<void>(PhysicalFileOriginalFilename(path));
        } catch (const ValidationException &error) {
            refusals << file.fileName() % u"："_s % error.message();
            return;
        }
        m_listed.insert(path);
        const bool isMail = FileTypesList::isSavedMail(path);
        if (isMail)
            m_mails.insert(path, {.fromIntake = fromIntake, .waiting = 1});
        found.append({.path = path, .fromIntake = fromIntake, .size = identity->size, .identity = *identity,
                      .mailPath = isMail ? path : QString()});
    };
    int looked = 0;
    while (looked < listingBatch && !m_toCheck.empty()) {
        const auto [path, fromIntake] = m_toCheck.front();
        m_toCheck.pop_front();
        ++looked;
        const QFileInfo file(path);
        if (file.isDir()) {
            walkInto(path, fromIntake);
        } else if (const std::optional<QString> reason = unregistrableFileReason(path)) {
            refusals << file.fileName() % u"："_s % *reason;
        } else {
            take(file, fromIntake);
        }
    }
    while (looked < listingBatch && !m_walks.empty()) {
        FolderWalk &walk = m_walks.front();
        if (walk.next >= walk.entries.size()) {
            m_walks.pop_front();
            continue;
        }
        const QFileInfo file = walk.entries.at(walk.next++);
        ++looked;
        if (file.isDir()) {
            if (!file.isSymLink())
                walkInto(file.absoluteFilePath(), walk.fromIntake);
        } else if (!unregistrableFileReason(file.absoluteFilePath())) {
            // Files of other types and empty ones in a folder are simply not documents to register.
            take(file, walk.fromIntake);
        }
    }
    append(std::move(found));
    // Said once, when the listing is over.
    if (!isListing() && !m_refusals.isEmpty())
        Q_EMIT refused(std::exchange(m_refusals, {}));
    if (isListing() && !m_listingScheduled) {
        m_listingScheduled = true;
        QTimer::singleShot(0, this, &PendingDocuments::listSome);
    }
    Q_EMIT readingProgressChanged();
}

// The folder's entries are listed at once (sorted, files first) and looked at in batches; a
// subfolder is walked after what is already queued.
void PendingDocuments::walkInto(const QString &folder, bool fromIntake)
{
    m_walks.push_back({QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                  QDir::Name | QDir::DirsLast),
                       0, fromIntake});
}

void PendingDocuments::append(QList<PendingDocument> documents)
{
    if (documents.isEmpty())
        return;
    // With 3 rows present and 2 new documents the new rows are 3 to 4. An empty batch has returned
    // above, since its last row would lie before its first.
    beginInsertRows({}, int(m_documents.size()), int(m_documents.size() + documents.size() - 1));
    m_documents.append(std::move(documents));
    endInsertRows();
    recount();
    startReading();
}

void PendingDocuments::startReading()
{
    // A running readAll searches the list anew for each document, so it comes to new rows by
    // itself.
    if (m_reading)
        return;
    auto reading = readAll();
    QCoro::connect(std::move(reading), this, [] {});
}

int PendingDocuments::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_documents.size());
}

QVariant PendingDocuments::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_documents.size())
        return {};
    const PendingDocument &document = m_documents.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return document.name();
    case Qt::ToolTipRole: {
        QString tip = document.mail ? document.path % u"\nメール："_s % document.mail->line() : document.path;
        return document.failure.isEmpty() ? tip : tip % u"\n"_s % document.failure;
    }
    case stateRole:
        return document.stateText();
    case stateKindRole:
        return int(document.state);
    case suggestionRole:
        return document.suggestionLine();
    case pathRole:
        return document.path;
    case pendingRole:
        return document.isPending();
    default:
        return {};
    }
}

// The pointer leads into the list and holds only until the list changes, so a coroutine has to
// look the document up again after a co_await.
const PendingDocument *PendingDocuments::find(const QString &path) const
{
    const int row = rowOf(path);
    return row < 0 ? nullptr : &m_documents.at(row);
}

int PendingDocuments::rowOf(const QString &path) const
{
    // The set answers for unlisted paths without a walk through the rows.
    if (!m_listed.contains(path))
        return -1;
    for (int row = 0; row < m_documents.size(); ++row) {
        if (m_documents.at(row).path == path)
            return row;
    }
    return -1;
}

QString PendingDocuments::nextPending(const QString &path) const
{
    const int from = rowOf(path);
    const int count = int(m_documents.size());
    for (int step = 1; step <= count; ++step) {
        // From row 2 of 4 the order is 3, 0, 1, 2. An unlisted path has row -1, so its search
        // starts at row 0. With an empty list the loop body does not run, so the remainder is
        // never taken by zero.
        const PendingDocument &document = m_documents.at((from + step + count) % count);
        if (document.isPending() && document.path != path)
            return document.path;
    }
    return {};
}

void PendingDocuments::saveDraft(const QString &path, const FileInformationCreate &record)
{
    // No role of data shows the draft, so no dataChanged is needed.
    if (const int row = rowOf(path); row >= 0 && m_documents.at(row).isPending())
        m_documents[row].draft = record;
}

void PendingDocuments::markFromIntake(const QString &path)
{
    if (const int row = rowOf(path); row >= 0)
        m_documents[row].fromIntake = true;
}

void PendingDocuments::setDigest(const QString &path, const QString &sha256)
{
    // The digest must belong to the bytes that were listed; for a file changed since then it is
    // dropped.
    if (const int row = rowOf(path); row >= 0 && m_documents.at(row).unchangedOnDisk())
        m_documents[row].sha256 = sha256;
}

void PendingDocuments::markRegistered(const QString &path)
{
    const int row = rowOf(path);
    if (row < 0 || !m_documents.at(row).isPending())
        return;
    m_documents[row].state = PendingDocument::State::registered;
    m_documents[row].draft.reset();
    leaveMail(m_documents.at(row), true);
    changed(row);
    recount();
}

void PendingDocuments::remove(const QString &path)
{
    const int row = rowOf(path);
    if (row < 0)
        return;
    if (m_documents.at(row).isPending())
        leaveMail(m_documents.at(row), false);
    beginRemoveRows({}, row, row);
    m_documents.removeAt(row);
    m_listed.remove(path);
    endRemoveRows();
    recount();
}

void PendingDocuments::relist(const QString &path)
{
    const int row = rowOf(path);
    if (row < 0)
        return;
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    if (!identity) {
        remove(path);
        return;
    }
    PendingDocument &document = m_documents[row];
    document.size = identity->size;
    document.identity = *identity;
    document.state = PendingDocument::State::reading;
    document.suggestions.reset();
    document.failure.clear();
    document.sha256.clear();
    // A mail that is the document is opened again: where it came from is what it says now.
    if (document.path == document.mailPath)
        document.mail.reset();
    changed(row);
    recount();
    startReading();
}

void PendingDocuments::removeRegistered()
{
    // Goes from the last row to the first, because a removal shifts only the rows after it, which
    // have been visited already.
    for (int row = int(m_documents.size()) - 1; row >= 0; --row) {
        if (m_documents.at(row).isPending())
            continue;
        beginRemoveRows({}, row, row);
        m_listed.remove(m_documents.takeAt(row).path);
        endRemoveRows();
    }
    recount();
}

void PendingDocuments::readFirst(const QString &path)
{
    m_readFirst = path;
    // The chosen document is read now: the one being read gives way and waits for its turn again.
    if (m_reading && !m_readingPath.isEmpty() && m_readingPath != path)
        m_readingTurn.giveWay();
}

void PendingDocuments::leaveMail(const PendingDocument &document, bool registered)
{
    const auto mail = m_mails.find(document.mailPath);
    if (mail == m_mails.end())
        return;
    mail->registered = mail->registered || registered;
    if (--mail->waiting > 0)
        return;
    // Its documents' files were copies; the mail itself may be listed again.
    m_settled.insert(document.mailPath, {document.mailPath, mail->registered, mail->fromIntake});
    discardParts(mail->partsFolder);
    if (document.path != document.mailPath)
        m_listed.remove(document.mailPath);
    m_mails.erase(mail);
}

std::optional<PendingDocuments::SettledMail> PendingDocuments::takeSettledMail(const QString &mailPath)
{
    const auto settled = m_settled.find(mailPath);
    if (settled == m_settled.end())
        return std::nullopt;
    const SettledMail mail = *settled;
    m_settled.erase(settled);
    return mail;
}

void PendingDocuments::changed(int row)
{
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

// A registered document counts as read: of 5 documents with 2 still reading and 1 registered,
// m_pending is 4 and m_read is 3. Both counters are final before a signal goes out, so a listener
// never sees half of the change.
void PendingDocuments::recount()
{
    const int pendingBefore = m_pending;
    const int readBefore = m_read;
    m_pending = 0;
    m_read = 0;
    for (const PendingDocument &document : std::as_const(m_documents)) {
        m_pending += document.isPending() ? 1 : 0;
        m_read += document.state != PendingDocument::State::reading ? 1 : 0;
    }
    if (m_pending != pendingBefore)
        Q_EMIT countChanged();
    if (m_read != readBefore || m_pending != pendingBefore)
        Q_EMIT readingProgressChanged();
}

// One document at a time: the one chosen first, else the first unread one in list order.
QCoro::Task<void> PendingDocuments::readAll()
{
    m_reading = true;
    QPointer<PendingDocuments> self(this);
    for (;;) {
        const PendingDocument *next = nullptr;
        if (const PendingDocument *chosen = find(m_readFirst); chosen && chosen->state == PendingDocument::State::reading)
            next = chosen;
        for (int row = 0; !next && row < m_documents.size(); ++row) {
            if (m_documents.at(row).state == PendingDocument::State::reading)
                next = &m_documents.at(row);
        }
        if (!next)
            break;
        const QString path = next->path;
        if (next->isUnopenedMail()) {
            auto opening = openMail(path);
            co_await std::move(opening);
            if (!self)
                co_return;
            continue;
        }
        const QString sender = next->mail ? next->mail->fromAddress : QString();
        DocumentSuggestion suggestion;
        m_readingPath = path;
        m_readingTurn = ReadingTurn();
        try {
            auto suggesting = DocumentSuggestion::of(path, m_readingTurn, sender);
            suggestion = co_await std::move(suggesting);
        } catch (const std::exception &error) {
            suggestion.failure = errorText(error);
        }
        if (!self)
            co_return;
        m_readingPath.clear();
        // It stays to be read, after the one chosen.
        if (suggestion.gaveWay)
            continue;
        // Its digest too, for the comparisons before a registration (the file is in the cache now).
        auto hashing = ReadingRunner::runAtOnce([path] {
            try {
                return FileDigest::ofFile(path).sha256;
            } catch (const std::exception &) {
                return QString(); // computed again when needed, or the registration says why not
            }
        });
        const QString sha256 = co_await std::move(hashing);
        if (!self)
            co_return;
        // The document may have left the list, or been registered, while it was read.
        const int row = rowOf(path);
        if (row < 0 || m_documents.at(row).state != PendingDocument::State::reading)
            continue;
        PendingDocument &document = m_documents[row];
        if (document.unchangedOnDisk())
            document.sha256 = sha256;
        if (suggestion.suggestions) {
            document.suggestions = suggestion.suggestions;
            document.state = hasEverySuggestion(*suggestion.suggestions) ? PendingDocument::State::suggested
                                                                         : PendingDocument::State::needsInput;
        } else {
            document.failure = suggestion.failure;
            document.state = PendingDocument::State::unreadable;
        }
        changed(row);
        recount();
        Q_EMIT documentRead(path);
    }
    m_reading = false;
}

QCoro::Task<void> PendingDocuments::openMail(QString path)
{
    QPointer<PendingDocuments> self(this);
    m_readingPath = path;
    m_readingTurn = ReadingTurn();
    auto unpacking = ReadingRunner::runAtOnce([path, turn = m_readingTurn] { return mail_unpacking::unpack(path, turn); });
    const UnpackedMail unpacked = co_await std::move(unpacking);
    if (!self)
        co_return;
    m_readingPath.clear();
    // It stays to be opened, after the one chosen.
    if (unpacked.result == ReadDocument::Result::stopped)
        co_return;
    const int row = rowOf(path);
    const auto mail = m_mails.find(path);
    if (row < 0 || !m_documents.at(row).isUnopenedMail() || mail == m_mails.end()) {
        if (!unpacked.documents.isEmpty())
            discardParts(unpacked.partsFolder);
        co_return;
    }
    PendingDocument &document = m_documents[row];
    if (unpacked.result != ReadDocument::Result::read) {
        document.failure = unpacked.failure.isEmpty() ? u"メールとして読めません"_s : unpacked.failure;
        document.state = PendingDocument::State::unreadable;
        changed(row);
        recount();
        Q_EMIT documentRead(path);
        co_return;
    }
    mail->partsFolder = unpacked.partsFolder;
    // A mail without documents is the document: it is read next, as any other.
    if (unpacked.documents.isEmpty()) {
        document.mail = unpacked.origin;
        document.sha256 = unpacked.origin.mailSha256;
        changed(row);
        co_return;
    }
    QList<PendingDocument> parts;
    for (const MailDocument &part : unpacked.documents) {
        const std::optional<FileIdentity> identity = FileIdentity::of(part.path);
        if (!identity || m_listed.contains(part.path))
            continue;
        m_listed.insert(part.path);
        parts.append({.path = part.path, .size = identity->size, .identity = *identity, .mailPath = path,
                      .mail = part.origin});
    }
    if (parts.isEmpty()) {
        discardParts(unpacked.partsFolder);
        document.mail = unpacked.origin;
        changed(row);
        co_return;
    }
    // Its documents take the mail's place in the list (in before it goes, so that a screen showing
    // the mail moves on to the first of them).
    mail->waiting = int(parts.size());
    beginInsertRows({}, row + 1, row + int(parts.size()));
    for (qsizetype at = 0; at < parts.size(); ++at)
        m_documents.insert(row + 1 + at, parts.at(at));
    endInsertRows();
    beginRemoveRows({}, row, row);
    m_documents.removeAt(row);
    endRemoveRows();
    recount();
}

} // namespace hozonix
