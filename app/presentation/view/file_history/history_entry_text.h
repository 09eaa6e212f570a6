#pragma once

#include "infrastructure/database/tables/document_history_table_provider.h"

#include <QString>

namespace hozonix {

// A change history entry in words: the time and kind on the first line, then one line for each
// changed value ("取引先名：山田商事 → 鈴木物産") or, for a whole document, each information record.
QString historyEntryText(const DocumentHistory &entry);

} // namespace hozonix
