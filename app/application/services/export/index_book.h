#pragma once

#include "domain/entities/search_records.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace hozonix {

class DocumentTypesList;

// One line of the index book: one information record.
struct IndexBookLine
{
    QDate tradingDate;
    QString supplier;
    QString documentType;
    QString item;
    qint64 amount = 0;
    qint64 documentId = 0;
    qint64 recordNumber = 0;
    QString remarks;
};

// A line or a total, in the order a part prints them.
struct IndexBookRow
{
    enum class Kind { line, subtotal, total };

    Kind kind = Kind::line;
    IndexBookLine line;
    QString label; // a total's: "2024年1月 計", "山田商事 計", "合計"
    qint64 count = 0;
    qint64 amount = 0;
};

struct IndexBookPart
{
    QString title; // "取引日順", "取引先別・日付順"
    QList<IndexBookRow> rows;
};

// The index book (索引簿) of the records a search finds, which a business may keep printed in place
// of a search: the records by trading date with a total per month, then by supplier and date with a
// total per supplier, each part ending with the whole total.
struct IndexBook
{
    QString period; // "2024-01-01 〜 2024-12-31", or "全期間"
    QString conditions; // the search's other conditions, "取引先：山田　金額：1,000〜"; empty for none
    QDateTime madeAt;
    IndexBookPart byDate;
    IndexBookPart bySupplier;

    static IndexBook of(const QList<IndexBookLine> &lines, const QString &period, const QDateTime &madeAt);
    // The records the conditions find, read from the store (synchronous, for the data runner).
    static IndexBook collect(const NewSearchParameter &conditions, const DocumentTypesList &documentTypes,
                             const QDateTime &madeAt);
    static QString periodOf(const NewSearchParameter &conditions);
    static QString conditionsOf(const NewSearchParameter &conditions);
};

} // namespace hozonix
