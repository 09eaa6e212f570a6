#pragma once

#include "domain/entities/search_records.h"
#include "utilities/transfer_progress.h"

#include <QString>

namespace hozonix {

class DocumentTypesList;

// What a hand-over set holds, and the SHA-256 of its list of digests ("SHA256SUMS") to pass on
// apart from the set, so that whoever receives it can tell that the list is the one made.
struct HandoverSummary
{
    qint64 records = 0;
    qint64 documents = 0;
    qint64 files = 0;
    qint64 timestamps = 0;
    QString sumsSha256;
};

// The records a search finds, handed over for a tax inspection in a form checkable on any
// computer without this program: the records and every version of their documents' files, the
// documents' change history, the history's time stamp tokens with their authority's certificates,
// a manifest, "SHA256SUMS" over every file, and "確認方法.txt" saying how to check them with
// sha256sum and openssl alone. Every file is copied with its SHA-256 taken from the copy and held
// against the digest recorded when it was registered: a stored file that differs stops the set.
// Written whole or not at all. Synchronous: screens run it on the data runner.
class HandoverSet
{
public:
    static const QString recordsName;
    static const QString filesListName;
    static const QString historyName;
    static const QString timestampsName;
    static const QString sumsName;
    static const QString instructionsName;
    static const QString filesFolder;
    static const QString timestampsFolder;

    // `target` ending in ".zip" is written as a ZIP file (replaced if it is there); any other is a
    // folder made for the set, which must not hold anything yet.
    static HandoverSummary write(const NewSearchParameter &conditions, const DocumentTypesList &documentTypes,
                                 const QString &target, const ProgressCallback &progress);

    static bool isZip(const QString &target);
};

} // namespace hozonix
