#pragma once

#include "domain/entities/group.h"

#include <QString>

namespace hozonix {

struct DocumentLines
{
    QString first;
    QString second;
};

// How a group's document reads in the group screens: "ID：1　取引日：2024-01-15　取引先：…" over
// "商品名：…　備考：…", with "　金額：…" on the first line where the amount is wanted.
DocumentLines documentLines(const GroupFile &file, bool withAmount);

// The document id back from a first line (what a dragged item carries).
qint64 documentIdFromFirstLine(const QString &firstLine);

} // namespace hozonix
