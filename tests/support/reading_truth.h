#pragma once

#include <QDate>
#include <QDir>
#include <QList>
#include <QString>

namespace hozonix::reading_truth {

// What a reader should find in one document of a reading set.
struct Row
{
    QString name; // the files' name without extension (.pdf and .jpg)
    QString layout;
    QDate date;
    qint64 amount = 0;
    QString supplier;
    QString registrationNumber;
    bool allowedToFail = false;
};

// Writes "truth.tsv" in the set's folder, the file the reading bench compares with.
bool write(const QDir &folder, const QList<Row> &rows);

} // namespace hozonix::reading_truth
