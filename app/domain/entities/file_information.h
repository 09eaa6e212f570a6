#pragma once

#include "archive.h"
#include "electric_file.h"
#include "mail_origin.h"
#include "physical_file.h"

#include <QHash>
#include <QList>

#include <optional>

namespace hozonix {

// Everything the registration screen collects for one new document.
struct FileInformationCreate
{
    // Set from the moment a file is chosen until the document is registered or the input
    // cleared; required fields are checked only while it is set.
    bool isEditing = false;
    ElectricFile electricFile;
    PhysicalFile physicalFile;
    QList<Archive> archives;
    // The fields of the first record ("tradingDate", "money", "supliersName", "remarks") whose
    // value was read from the document and not yet changed by the user, each with why it was
    // suggested when that is more than the page's text (empty otherwise).
    QHash<QString, QString> readFields;
    // What the read fields' mark says they came from: empty for "読み取り" (the page's text),
    // "電子インボイス" for an e-invoice's own data.
    QString readSource;
    // The registration number the page shows when it was not suggested (wrong in form, or unknown
    // to the held register), so that the screen can say what is wrong with it.
    QString unsuggestedRegistrationNumber;
    // The mail the document came in, when it did.
    std::optional<MailOrigin> mailOrigin;

    // No group, not in the trash, one information record numbered 1.
    static FileInformationCreate startingForm();
    void debug() const;
};

// Everything the edit screen holds for one stored document.
struct FileInformationUpdate
{
    bool isEditing = false;
    ElectricFile electricFile;
    PhysicalFile physicalFile;                       // the current stored file
    std::optional<PhysicalFile> replacementFile;  // a replacement chosen but not yet stored
    QList<Archive> archives;

    // Empty records and one information record numbered 1, before a document is loaded.
    static FileInformationUpdate startingForm();
    void debug() const;
};

} // namespace hozonix
