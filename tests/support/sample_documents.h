#pragma once

#include "application/services/file_data/file_data_service.h"

#include <QDir>
#include <QString>

namespace hozonix::test {

// Information for one tab of a registration.
struct SampleTab
{
    QString supplier = QStringLiteral("山田商事");
    qint64 money = 1000;
    QDate tradingDate = QDate(2024, 1, 15);
    std::optional<QString> itemName;
    std::optional<QString> remarks;
    qint64 documentType = 1;
};

// Writes a small file to register, outside the data root.
QString writeSourceFile(const QDir &folder, const QString &name, const QByteArray &content = "%PDF-1.4 sample");

// Writes a real PDF whose pages say "請求書".
QString writePdf(const QString &path, int pages = 1);

// The bytes of a file; empty when it cannot be read.
QByteArray fileContent(const QString &path);

// The file at `path` with `marker` after its end, where readers do not look: the test build of the
// reader misbehaves on it ("reader-hang-load", "reader-crash", ...).
QString withReaderMarker(const QString &path, const QByteArray &marker);
// Documents are read by the test build of the reader from now on, with the start and page time
// limits of the data root's settings.ini set to these seconds.
void useTestReader(int startSeconds, int pageSeconds);

// Registers a document the way the registration screen does: store the file, then create.
// Returns the new document's id.
qint64 registerDocument(const QString &sourcePath, const QList<SampleTab> &tabs, qint64 groupId = 0,
                        qint64 isTrash = 0);

// The command the edit screen builds from a loaded document, before the user changes anything.
FileInformationUpdateCommand loadCommand(qint64 electricFileId);

// Replaces a document's file the way the edit screen does: store the new file, then update.
void replaceFile(qint64 electricFileId, const QString &sourcePath);

// Reads one value of the main database on a connection of its own.
QString queryText(const QString &sql);
qint64 queryInteger(const QString &sql);
// Runs a statement on the main database on a connection of its own (to stage old or damaged data).
void executeSql(const QString &sql);
// Leaves the main database as an installation without the search index left it.
void dropSearchIndex();

} // namespace hozonix::test
