#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace hozonix {

// One entry of a fixed code list (and the shape of a supplier row read as a code).
struct CodeTypes
{
    qint64 id = 0;
    QString name;
    QString abbreviation;
    qint64 sortOrder = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    qint64 recordVersion = 0;
};

} // namespace hozonix
