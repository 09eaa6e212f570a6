#pragma once

#include "application/services/file_data/file_information_create_command.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "utilities/transfer_progress.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace hozonix {

// A stored document that a new registration may repeat.
struct DuplicateDocument
{
    qint64 electricFileId = 0;
    QDateTime registeredAt;
    QString suppliersName; // of its first information record
    QString itemName;
    bool inTrash = false;
    bool sameFile = false; // else a record with the same supplier, trading date and amount
};

// A document waiting to be registered that looks like the one being registered.
struct ListedDuplicate
{
    QString name;
    bool sameFile = false; // else the same supplier, trading date and amount
};

// Finds documents that a registration would store a second time. Synchronous: screens run it
// on the data runner.
class DuplicateCheckService
{
public:
    // How many documents the question names; the rest are counted.
    static constexpr int namedDocuments = 5;

    // Stored files whose digest is not recorded yet (stored before digests were kept).
    qint64 filesAwaitingDigest();
    // Whether stored files await their digest and have not been read for it in this run of the
    // program. Registrations and updates record their own digests, so once none awaits (or those left
    // have been tried), the store is not counted again until its data are replaced: the count reads
    // every stored file's row.
    bool digestsToRecord();
    // Reads those files and records their digests. A file that cannot be read is logged and
    // left for a later run; the others are recorded all the same.
    void recordMissingDigests(const ProgressCallback &progress);
    // The documents with a stored file (current or replaced) of the same bytes as `chosenFile`,
    // or with a record of the same supplier, trading date and amount as one of `records` (records
    // without a trading date are not compared). Oldest first.
    // `chosenSha256` is the file's digest when it is known already (else the file is read for it).
    QList<DuplicateDocument> findDuplicates(const QString &chosenFile, const QList<CompleteArchive> &records,
                                            const QString &chosenSha256 = {});

    // The question that names the documents before anything is stored: those stored, then those
    // still waiting to be registered.
    static QString question(const QList<DuplicateDocument> &duplicates, const QList<ListedDuplicate> &listed = {});

private:
    DuplicateDocument describe(qint64 electricFileId, bool sameFile);

    HozonixDatabaseProvider m_hozonixDatabase;
};

} // namespace hozonix
