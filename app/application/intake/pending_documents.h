#pragma once

#include "application/services/reading/document_suggestions.h"
#include "domain/entities/file_information.h"
#include "domain/entities/mail_origin.h"
#include "utilities/file_identity.h"
#include "utilities/reading_runner.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <deque>
#include <optional>



namespace hozonix {

// A file waiting to be registered: dropped or chosen with others, or found in the intake folder.
struct PendingDocument
{
    enum class State { reading, suggested, needsInput, registered, unreadable };

    QString path;
    bool fromIntake = false;
    // The file as it was listed: registering it checks that it is still the same.
    qint64 size = 0;
    FileIdentity identity;
    State state = State::reading;
    std::optional<DocumentSuggestions> suggestions;
    QString failure; // why it could not be read
    // What the user entered for it before choosing another one.
    std::optional<FileInformationCreate> draft;
    // The SHA-256 of its bytes, taken when it was read (or when a comparison or its registration
    // needed it first): the stored copy must have it.
    QString sha256;
    // The saved mail it came in (or is), and where the mail came from once it was opened.
    QString mailPath;
    std::optional<MailOrigin> mail;

    QString name() const;
    QString stateText() const;
    // "2024/01/15　12,345円　山田商事" from what was read, or empty.
    QString suggestionLine() const;
    bool isPending() const { return state != State::registered; }
    // A saved mail listed but not opened yet: it becomes its documents, or stays as the document.
    bool isUnopenedMail() const { return path == mailPath && !mail && state == State::reading; }
    // Whether the path still holds the file listed, with the size and time it had then.
    bool unchangedOnDisk() const;
};

// The documents waiting to be registered, for the whole program: the registration screen shows and
// works through them, the intake folder feeds them, the main view counts them. Each file is listed
// once; a new file under the path of a registered one is another file and is listed. Folders are walked in batches between events, so that ten thousand files never stop the
// window: each folder's files by name, then its subfolders; hidden files and folders and links to
// folders are left out. What is listed is read in the background, one
// document at a time in list order (a document the user chose first), for its suggestions.
class PendingDocuments : public QAbstractListModel
{
    Q_OBJECT
public:
    // stateRole: the state's text; stateKindRole: the State itself (an int).
    enum Role { stateRole = Qt::UserRole + 1, stateKindRole, suggestionRole, pathRole, pendingRole };

    static PendingDocuments &instance();

    // Files are checked as a drop is (type, presence, content); those refused are announced with
    // `refused`. Folders are walked for their PDF, JPG and PNG files.
    void add(const QStringList &paths, bool fromIntake = false);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const PendingDocument *find(const QString &path) const;
    int rowOf(const QString &path) const;
    const PendingDocument &at(int row) const { return m_documents.at(row); }
    // Documents not registered yet.
    int pendingCount() const { return m_pending; }
    int readCount() const { return m_read; }
    bool isListing() const { return !m_walks.empty() || !m_toCheck.empty(); }
    // The first pending document after `path` in list order (wrapping), or empty.
    QString nextPending(const QString &path) const;

    void saveDraft(const QString &path, const FileInformationCreate &record);
    // The document came from the intake folder after all (it was dropped before the folder's look
    // found it): its file moves when it is registered or excluded.
    void markFromIntake(const QString &path);
    // Keeps the digest of a listed file that is still as listed.
    void setDigest(const QString &path, const QString &sha256);
    void markRegistered(const QString &path);
    void remove(const QString &path);
    // Lists the document anew as its file is now (read again), or removes it when the file is gone.
    void relist(const QString &path);
    // Registered documents leave the list (the registration screen has closed).
    void removeRegistered();
    // The document is read before the others still waiting.
    void readFirst(const QString &path);

    // A saved mail none of whose documents waits any more: whether one of them was registered,
    // and whether the mail is a file of the intake folder. Said once, when its last one left.
    struct SettledMail
    {
        QString path;
        bool registered = false;
        bool fromIntake = false;
    };
    std::optional<SettledMail> takeSettledMail(const QString &mailPath);

Q_SIGNALS:
    void countChanged();
    void readingProgressChanged();
    void documentRead(const QString &path);
    // Files that cannot be registered, with the reasons ("a.txt：対象外のファイルです。"), once a listing
    // is over: those given by name, and those in folders whose path is too long to be stored.
    void refused(const QStringList &reasons);

private:
    explicit PendingDocuments(QObject *parent = nullptr);

    void listSome();
    void walkInto(const QString &folder, bool fromIntake);
    void append(QList<PendingDocument> documents);
    void changed(int row);
    void recount();
    void startReading();
    QCoro::Task<void> readAll();
    // Opens the saved mail of the row: its documents take its place, or it stays as the document.
    QCoro::Task<void> openMail(QString path);
    // The row's document left the list or was registered: its mail is settled when it was the last.
    void leaveMail(const PendingDocument &document, bool registered);
    void discardParts(const QString &folder);

    QList<PendingDocument> m_documents;
    QSet<QString> m_listed; // absolute paths of what is in the list
    std::deque<std::pair<QString, bool>> m_toCheck; // given paths still to look at, and whether from intake
    // A folder being walked: its entries by name, how far they have been looked at, whether from intake.
    struct FolderWalk
    {
        QFileInfoList entries;
        qsizetype next = 0;
        bool fromIntake = false;
    };
    std::deque<FolderWalk> m_walks;
    QStringList m_refusals; // files of the listing in progress that cannot be registered, with why
    QString m_readFirst;
    // The reading in progress, which gives way when another document is to be read first.
    QString m_readingPath;
    ReadingTurn m_readingTurn;
    // The saved mails listed, by path, while one of their documents waits.
    struct ListedMail
    {
        QString partsFolder;
        bool fromIntake = false;
        bool registered = false;
        int waiting = 0;
    };
    QHash<QString, ListedMail> m_mails;
    QHash<QString, SettledMail> m_settled;
    int m_pending = 0;
    int m_read = 0;
    bool m_reading = false;
    bool m_listingScheduled = false;
};

} // namespace hozonix
