#pragma once

#include "domain/entities/document_history.h"

#include <QString>
#include <QStringList>

namespace hozonix {

// The kinds of entry in the order a user picks from them, and each one's name.
QStringList historyKinds();
QString historyKindLabel(const QString &kind);
// What an entry changed in words: one line for each changed value ("取引先名：山田商事 → 鈴木物産")
// or, for a whole document, each information record; for the store, what happened to it.
QStringList historyEntryDetails(const DocumentHistory &entry);
// The time and kind on the first line, then the details indented.
QString historyEntryText(const DocumentHistory &entry);

} // namespace hozonix
