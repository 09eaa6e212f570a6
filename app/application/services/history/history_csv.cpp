/*
 * Writes history entries as CSV rows. The constructor writes the header, so rows from add() follow
 * it; an entry's detail lines share one cell.
 */
#include "history_csv.h"

#include "history_entry_text.h"

using namespace Qt::StringLiterals;

namespace hozonix {

HistoryCsv::HistoryCsv(QIODevice &device)
    : m_writer(device)
{
    m_writer.writeHeader({u"記録ID"_s, u"記録日時"_s, u"文書ID"_s, u"種類"_s, u"内容"_s, u"連なりの値"_s});
}

void HistoryCsv::add(const DocumentHistory &entry)
{
    m_writer.writeRow({entry.id, entry.recordedAt, entry.electricFileId, historyKindLabel(entry.kind),
                       historyEntryDetails(entry).join(u'\n'), entry.chain});
}

} // namespace hozonix
