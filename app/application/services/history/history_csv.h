#pragma once

#include "domain/entities/document_history.h"
#include "utilities/csv_writer.h"

namespace hozonix {

// The change history as CSV, by the rules of the search's export: a header, then one row per
// entry with its id, time, document, kind, what it changed in words and its chain value.
class HistoryCsv
{
public:
    explicit HistoryCsv(QIODevice &device);

    void add(const DocumentHistory &entry);

private:
    CsvWriter m_writer;
};

} // namespace hozonix
