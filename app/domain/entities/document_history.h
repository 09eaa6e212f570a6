#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace hozonix {

// One entry of the documents' change history. Entries are only ever added: each carries a
// chain value, the SHA-256 of the entry before it and its own content including its id, so an
// entry changed, removed, moved or renumbered afterwards shows in the chain.
struct DocumentHistory
{
    qint64 id = 0;
    qint64 electricFileId = 0; // 0 for an entry about the whole store
    QString recordedAt; // the program's clock, "yyyy-MM-dd HH:mm:ss.zzz"
    QString kind;
    QString changes; // JSON text
    QString chain;

    // The chain value of this entry after an entry with the chain value given ("" for the first).
    QString chainAfter(const QString &previousChain) const;
};

// Which entries a search of the history asks for; what is not set does not narrow it.
struct HistoryFilter
{
    QDate from; // recorded on or after
    QDate to;   // recorded on or before
    std::optional<qint64> electricFileId;
    QString supplier; // in a record of the document now, or in what the entry says
    QString kind;
};

} // namespace hozonix
