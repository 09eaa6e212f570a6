/*
 * Maps file extensions to type codes and back, and recognises saved mails and e-invoices by the
 * extension of their path. The lookups walk one fixed list from the top, so the first matching
 * entry decides.
 */
#include "file_types_list.h"

#include "code_list.h"
#include "utilities/utility_file_access.h"

#include <algorithm>

namespace hozonix {

const QList<CodeTypes> &FileTypesList::fileTypesList()
{
    // Two names share code 2 and the abbreviation "jpg": "jpeg" gives 2, and 2 gives back ".jpg".
    static const QList<CodeTypes> list = makeCodeList({
        {0, u"－", u"－", 1},
        {1, u"pdf", u"pdf", 2},
        {2, u"jpg", u"jpg", 3},
        {2, u"jpeg", u"jpg", 3},
        {3, u"png", u"png", 4},
        // A saved mail, kept as received (RFC 5322).
        {4, u"eml", u"eml", 5},
        // An e-invoice (UBL 2.1 Invoice or CreditNote), kept as received.
        {5, u"xml", u"xml", 6},
    });
    return list;
}

// Extensions in any case: scanners and phones name their files "SCAN0001.PDF" and "IMG_0001.JPG".
bool FileTypesList::extensionCheck(const QString &extension)
{
    const auto &list = fileTypesList();
    return std::any_of(list.cbegin(), list.cend(), [&](const CodeTypes &type) {
        // Code 0 is the placeholder for no type, so its name is not accepted as an extension. The
        // text is compared as given, so it must come without a dot.
        return type.id != 0 && type.name.compare(extension, Qt::CaseInsensitive) == 0;
    });
}

qint64 FileTypesList::getIdByExtension(const QString &extension)
{
    QString name = extension;
    // Dots are dropped, so ".PDF" and "pdf" both give 1.
    name.remove(u'.');
    for (const CodeTypes &type : fileTypesList()) {
        if (type.id != 0 && type.name.compare(name, Qt::CaseInsensitive) == 0)
            return type.id;
    }
    // 0 tells the caller that the extension is not in the list.
    return 0;
}

bool FileTypesList::isSavedMail(const QString &path)
{
    return getIdByExtension(UtilityFileAccess::getExtension(path)) == FileTypes::mail;
}

bool FileTypesList::isEInvoice(const QString &path)
{
    return getIdByExtension(UtilityFileAccess::getExtension(path)) == FileTypes::eInvoice;
}

QString FileTypesList::getExtensionById(qint64 id)
{
    for (const CodeTypes &type : fileTypesList()) {
        if (type.id == id)
            return u'.' + type.abbreviation;
    }
    return QString();
}

} // namespace hozonix
