/*
 * Opens a saved mail and writes its document attachments out as files that can be registered one
 * by one. unpack() hashes and reads the mail, makes a new folder under the mail parts folder, and
 * names and writes each document there with partName() and writePart(). Errors come back in the
 * UnpackedMail and leave no documents listed. The folder then belongs to the caller, who gives it
 * to removeParts() when done; removeStaleParts() clears those left behind.
 */
#include "mail_unpacking.h"

#include "application/services/reading/document_reader.h"
#include "application/services/reading/reading_limits.h"
#include "utilities/data_folders.h"
#include "utilities/error_text.h"
#include "utilities/file_digest.h"
#include "utilities/logging.h"
#include "utilities/utility_file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace hozonix::mail_unpacking {

namespace {

// Longest name kept from the mail, in characters (the folder and number come before it).
constexpr qsizetype longestName = 80;

MailOrigin originOf(const SavedMail &mail, const QString &sha256)
{
    // Describes the mail itself; unpack() copies it for each document and adds the attachment's
    // name.
    const MailHeaders &headers = mail.headers;
    return MailOrigin { sha256, headers.from, headers.fromAddress, headers.subject, headers.date, headers.messageId, {} };
}

void writePart(const QString &path, const QByteArray &bytes)
{
    // QSaveFile puts the file under its name at commit(), so a failed or short write leaves no
    // partial document there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw runtimeError(u"メールの添付ファイルを書き出せません（%1）"_s.arg(file.errorString()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

void removeParts(const QString &partsFolder)
{
    if (partsFolder.isEmpty())
        return;
    const QFileInfo folder(partsFolder);
    // Deletes recursively, so the folder must lie directly in the mail parts folder:
    // "mail-parts/a" passes, "mail-parts/a/b" does not. A folder already gone ends here too,
    // without a warning.
    if (folder.absolutePath() != QFileInfo(DataFolders::mailParts()).absoluteFilePath() || !folder.isDir()
        || folder.isSymLink())
        return;
    if (!QDir(partsFolder).removeRecursively())
        qCWarning(lcService).noquote() << u"mail_unpacking: not removed: "_s % partsFolder;
}

void removeStaleParts()
{
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QFileInfoList folders = QDir(DataFolders::mailParts()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        // A folder's time changes when a file is added to it, so its age counts from the last
        // document written.
        if (folder.lastModified() < dayAgo)
            removeParts(folder.absoluteFilePath());
    }
}

QString partName(int number, const MailAttachment &attachment)
{
    QString name;
    // Goes by UTF-16 unit: an emoji outside the basic plane is two surrogates and becomes "__".
    for (const QChar c : attachment.name) {
        // Nothing that names a folder, ends a name on another system or is not a character to see.
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>'
            || c == u'|' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Other_Surrogate)
            name += u'_';
        else
            name += c;
    }
    name = name.trimmed();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    // The ending follows the attachment's kind, not its name: "scan.jpeg" of kind "jpg" becomes
    // "scan.jpg", and "a.exe" of kind "pdf" becomes "a.exe.pdf".
    const QString extension = u'.' + attachment.kind;
    if (name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    else if (attachment.kind == u"jpg"_s && name.endsWith(u".jpeg"_s, Qt::CaseInsensitive))
        name.chop(5);
    // Cut after the extension is taken off, so the extension survives. 80 Japanese characters are
    // 240 bytes in UTF-8; with "01 " and ".pdf" that makes 247, below the 255 usual on Linux.
    name = name.left(longestName).trimmed();
    if (name.isEmpty())
        name = u"添付ファイル"_s;
    // The number keeps equal names apart ("01 a.pdf", "02 a.pdf"). Name and extension are filled
    // in together, so a "%3" in the name stays as it is.
    return u"%1 %2%3"_s.arg(number, 2, 10, QChar(u'0')).arg(name, extension);
}

UnpackedMail unpack(const QString &mailPath, const ReadingTurn &turn)
{
    UnpackedMail unpacked;
    SavedMail mail;
    QString sha256;
    try {
        sha256 = FileDigest::ofFile(mailPath).sha256;
        mail = DocumentReader(ReadingLimits::fromSettings(), turn).mail(mailPath, true);
    } catch (const std::exception &error) {
        unpacked.failure = errorText(error);
        return unpacked;
    }
    unpacked.result = mail.result;
    unpacked.failure = mail.failure;
    if (!mail.read())
        return unpacked;
    // Set before the count is checked: a mail without documents is listed itself and needs its
    // origin.
    unpacked.origin = originOf(mail, sha256);
    if (mail.documentCount() == 0)
        return unpacked;
    try {
        UtilityFileAccess::createDirectory(DataFolders::mailParts());
        // The random ending gives two openings of the same mail separate folders, so removing one
        // leaves the other.
        QTemporaryDir made(QDir(DataFolders::mailParts()).filePath(sha256.left(16) % u"-XXXXXX"_s));
        if (!made.isValid())
            throw runtimeError(u"メールの添付ファイルを書き出すフォルダを作れません（%1）"_s.arg(made.errorString()));
        // Otherwise the folder would be deleted at the end of this block, before the caller sees
        // its files.
        made.setAutoRemove(false);
        const QString folder = made.path();
        // Noted before the first write, so that the handler below can remove a half-filled folder.
        unpacked.partsFolder = folder;
        int number = 0;
        for (const MailAttachment &attachment : std::as_const(mail.attachments)) {
            if (!attachment.isDocument())
                continue;
            // Counts documents alone: a PDF, a ZIP and a JPG give 01 and 02.
            const QString path = QDir(folder).filePath(partName(++number, attachment));
            writePart(path, attachment.bytes);
            MailOrigin origin = unpacked.origin;
            origin.attachmentName = attachment.name;
            unpacked.documents.append({ path, origin });
        }
    } catch (const std::exception &error) {
        removeParts(unpacked.partsFolder);
        unpacked.partsFolder.clear();
        unpacked.documents.clear();
        // The reading itself succeeded; left at that, an empty list would make the caller take the
        // mail for one without documents.
        unpacked.result = ReadDocument::Result::unreadable;
        unpacked.failure = errorText(error);
    }
    return unpacked;
}

} // namespace hozonix::mail_unpacking
