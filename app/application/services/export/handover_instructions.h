#pragma once

#include "infrastructure/database/tables/history_timestamps_table_provider.h"

#include <QList>
#include <QString>

namespace hozonix {

// A time stamp token in a hand-over set: the token's file and its authority's certificates.
struct HandedTimestamp
{
    HistoryTimestamp kept;
    QString tokenName;
    QString authorityName;
};

namespace handover_instructions {

// "確認方法.txt": what the set holds, how to check it with sha256sum and openssl alone (each
// token's command written out), and what each check proves and what it does not.
QString text(const QList<HandedTimestamp> &timestamps);

// A text as one argument of a POSIX shell, in single quotes.
QString shellQuoted(const QString &text);

} // namespace handover_instructions

} // namespace hozonix
