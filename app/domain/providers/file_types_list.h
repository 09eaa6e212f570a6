#pragma once

#include "domain/entities/code_types.h"

#include <QList>

namespace hozonix {

// The codes of the file types.
namespace FileTypes {
inline constexpr qint64 pdf = 1;
inline constexpr qint64 jpg = 2;
inline constexpr qint64 png = 3;
inline constexpr qint64 mail = 4; // a saved mail (.eml), kept as received
inline constexpr qint64 eInvoice = 5; // an e-invoice's XML (UBL: Peppol JP PINT), kept as received
} // namespace FileTypes

// The file types that can be registered. Look-ups scan in list order and the first match wins,
// so file type 2 reads as "jpg" although "jpeg" is accepted too.
class FileTypesList
{
public:
    static const QList<CodeTypes> &fileTypesList();

    // Whether the extension (without its dot) is one of the names, in any case ("PDF", "Jpg").
    static bool extensionCheck(const QString &extension);
    // The code of the extension, with or without dots, in any case; 0 when it is not in the list.
    static qint64 getIdByExtension(const QString &extension);
    // "." and the abbreviation of the code (".jpg" for 2); "" for an unknown code.
    static QString getExtensionById(qint64 id);
    // Whether the file's name makes it a saved mail, or an e-invoice.
    static bool isSavedMail(const QString &path);
    static bool isEInvoice(const QString &path);
};

} // namespace hozonix
