/*
 * Stages files, registered documents and database states for tests through the program's own
 * FileDataService instead of imitating it. registerDocument stores a file, creates its records and
 * reads the new id back with queryInteger. loadCommand turns stored records into an update
 * command, which replaceFile completes with a newly stored file and sends. The SQL helpers open a
 * connection per call to the database under the current data root, so that root must be set up
 * before they run.
 */
#include "sample_documents.h"

#include "application/services/reading/document_reader.h"
#include "domain/providers/file_types_list.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace hozonix::test {

QString writeSourceFile(const QDir &folder, const QString &name, const QByteArray &content)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // Opening with WriteOnly truncates an existing file of the same name. A short write counts as
    // a failure too, and empty content passes because 0 bytes written equals its size.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write a sample file");
    return path;
}

QString writePdf(const QString &path, int pages)
{
    // The painter is declared after the writer and so is destroyed first: it ends the painting
    // while the writer still exists, and the PDF is finished when the caller gets the path.
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // A new writer already has its first page, so pages = 3 calls newPage twice.
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("請求書"));
    }
    return path;
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString withReaderMarker(const QString &path, const QByteArray &marker)
{
    QFile file(path);
    // PDF treats a line that starts with % as a comment, so the pages stay as they were. The
    // marker "reader-crash" adds 15 bytes: a line break, the %, 12 letters and a line break.
    if (!file.open(QIODevice::Append) || file.write("\n%" + marker + "\n") <= 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void useTestReader(int startSeconds, int pageSeconds)
{
    DocumentReader::setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(u"hozonix-reader-test"_s));
    QSettings settings(QDir(UtilityFileAccess::localPath()).filePath(u"settings.ini"_s), QSettings::IniFormat);
    settings.setValue(u"reading/startTimeLimitSeconds"_s, startSeconds);
    settings.setValue(u"reading/pageTimeLimitSeconds"_s, pageSeconds);
    settings.sync();
}

qint64 registerDocument(const QString &sourcePath, const QList<SampleTab> &tabs, qint64 groupId, qint64 isTrash)
{
    const qint64 fileType = FileTypesList::getIdByExtension(UtilityFileAccess::getExtension(sourcePath));
    FileDataService service;
    // The file is stored before the records are created because the name fileSave returns goes
    // into the physical file's record.
    const QString saved = service.fileSave(sourcePath, fileType);

    QList<CompleteArchive> archives;
    // Tabs are numbered from 1 in list order, so tabs[0] becomes archive number 1. The initialiser
    // below is positional and must follow the field order of CompleteArchive.
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const SampleTab &tab = tabs[i];
        archives.append({ArchivesNo(i + 1), DocumentTypeId(tab.documentType), std::nullopt,
                         tab.itemName ? std::optional(ArchivesItemName(*tab.itemName)) : std::nullopt, std::nullopt,
                         ArchivesTradingDate(QDateTime(tab.tradingDate, QTime(0, 0))),
                         ArchivesSuppliersName(tab.supplier), ArchivesMoney(tab.money),
                         tab.remarks ? std::optional(ArchivesRemarks(*tab.remarks)) : std::nullopt});
    }
    FileDataService().create({{GroupId(groupId), ElectricFileArchiveFilename(QFileInfo(sourcePath).fileName()),
                               ElectricFileIsTrash(isTrash)},
                              {FileTypeId(fileType), PhysicalFileOriginalFilename(sourcePath),
                               PhysicalFileSaveFilename(saved)},
                              archives});
    // Takes the highest id as the new one, which holds while ids grow and nothing else registers a
    // document between create and this query.
    return queryInteger(u"SELECT max(id) FROM electric_files"_s);
}

namespace {

// The type's appended name, the item name, the denpyoNo and the remarks pass through without
// value(), so one that is missing stays missing in the command.
ArchivesUpdateCommand tabCommand(const Archive &archive)
{
    return {.id = archive.id,
            .electricFileId = archive.electricFileId.value(),
            .values = {.archivesNo = archive.archivesNo.value(),
                       .documentTypeId = archive.documentTypeId.value(),
                       .documentTypeAppendName = archive.documentTypeAppendName,
                       .itemName = archive.itemName,
                       .denpyoNo = archive.archivesDenpyoNo,
                       .tradingDate = archive.archivesTradingDate.value(),
                       .suppliersName = archive.archivesSupliersName.value(),
                       .money = archive.archivesMoney.value(),
                       .remarks = archive.archivesRemarks}};
}

} // namespace

FileInformationUpdateCommand loadCommand(qint64 electricFileId)
{
    const FileInformationUpdate record = FileDataService().getFileInformationUpdateByElectricFileId(electricFileId);
    const ElectricFile &document = record.electricFile;
    // The record version goes along with the command, which therefore describes the document as it
    // was when loaded. The nullopt is the slot for a new physical file that replaceFile fills.
    FileInformationUpdateCommand command {{document.id.value(), document.groupId.value(), document.archiveFilename.value(),
                                           document.isTrash.value(), document.recordVersion.value()},
                                          std::nullopt,
                                          {}};
    for (const Archive &archive : record.archives)
        command.archives.append(tabCommand(archive));
    return command;
}

void replaceFile(qint64 electricFileId, const QString &sourcePath)
{
    FileInformationUpdateCommand command = loadCommand(electricFileId);
    const qint64 fileType = FileTypesList::getIdByExtension(UtilityFileAccess::getExtension(sourcePath));
    const QString saved = FileDataService().fileSave(sourcePath, fileType);
    command.physicalFile = PhysicalFileUpdateCommand {ElectricFileId(electricFileId), FileTypeId(fileType),
                                                      PhysicalFileOriginalFilename(sourcePath),
                                                      PhysicalFileSaveFilename(saved)};
    FileDataService().update(command);
}

namespace {
// The program may be writing meanwhile (the background reading of documents): wait for it.
SQLite::Database openMain()
{
    // The timeout is in milliseconds. Opened read-only, a missing database throws instead of being
    // created empty.
    return SQLite::Database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(), SQLite::OPEN_READONLY,
                            5000);
}
} // namespace

QString queryText(const QString &sql)
{
    return QString::fromStdString(openMain().execAndGet(sql.toStdString()).getString());
}

qint64 queryInteger(const QString &sql)
{
    // SQLite reads NULL as 0 here, so max(id) over an empty table gives 0, while a query that
    // yields no row throws.
    return openMain().execAndGet(sql.toStdString()).getInt64();
}

void executeSql(const QString &sql)
{
    // No timeout is passed, unlike in openMain, so a lock held by another connection makes this
    // throw at once. One call may hold several statements separated by semicolons.
    SQLite::Database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(), SQLite::OPEN_READWRITE)
        .exec(sql.toStdString());
}

void dropSearchIndex()
{
    // SQLite drops a table's own triggers with it, so the triggers named after the two tables must
    // sit on other tables. Without IF EXISTS a second call throws, and without a transaction the
    // drops made before a failure remain.
    executeSql(u"DROP TABLE supplier_names; DROP TABLE archives_text;"
               " DROP TRIGGER supplier_names_after_insert; DROP TRIGGER supplier_names_after_delete;"
               " DROP TRIGGER supplier_names_after_update; DROP TRIGGER archives_text_after_insert;"
               " DROP TRIGGER archives_text_after_delete; DROP TRIGGER archives_text_after_update;"_s);
}

} // namespace hozonix::test
