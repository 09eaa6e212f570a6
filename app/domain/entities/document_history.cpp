/*
 * Computes the chain value that ties a history entry to the one before it.
 */
#include "document_history.h"

#include "utilities/sha256.h"

#include <QStringBuilder>

namespace hozonix {

QString DocumentHistory::chainAfter(const QString &previousChain) const
{
    // Field order and line breaks are part of the hash: changing either would make chain values
    // already stored stop matching.
    const QString content = previousChain % u'\n' % QString::number(id) % u'\n' % QString::number(electricFileId)
        % u'\n' % recordedAt % u'\n' % kind % u'\n' % changes;
    Sha256 hash;
    hash.add(content.toUtf8());
    return hash.hex();
}

} // namespace hozonix
