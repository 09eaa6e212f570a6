#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace hozonix {

// One row of the table "version": a program version that has used the data.
struct Version
{
    std::optional<qint64> id;
    QString appVersion;
    QString appBuildNo;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt; // absent: not deleted
    qint64 recordVersion = 0;
};

struct VersionInsertOrder
{
    QString appVersion;
    QString appBuildNo;
};

} // namespace hozonix
