#pragma once

#include "application/use_cases/document_registration.h"

namespace hozonix {

class PendingDocuments;

// Registering one of the documents waiting in the pending list, and excluding one. The file must
// still be as it was listed; the duplicate question names the pending documents that look the
// same too; a registered or excluded file from the intake folder moves into its subfolder.
class PendingRegistration
{
public:
    struct Result
    {
        DocumentRegistration::Outcome outcome = DocumentRegistration::Outcome::declined;
        // What went wrong after the document was stored (its file could not be moved), or empty.
        QString afterwards;
    };

    PendingRegistration(UserQuestions &questions, PendingDocuments &documents);

    // `record` names a listed document's file, complete and validated by its form. Raises, naming
    // the file, when it changed or vanished since it was listed, or when the copy made for the
    // store is not the file as it was read (then it is listed anew and nothing is stored). A
    // document that came in a mail is stored with where it came from; with `keepMail`, the mail
    // is stored too, as a document of its own with the same records, unless it is kept already.
    QCoro::Task<Result> run(FileInformationCreate record, bool keepMail = false);

    // Takes the document off the list without storing it; an intake file moves into "除外". Raises,
    // naming the file, when it cannot be moved (it stays listed).
    static void exclude(PendingDocuments &documents, const QString &path);

private:
    QCoro::Task<QList<ListedDuplicate>> listedAlike(FileInformationCreate record);
    // The mail of a registered document stored beside it; what went wrong, or empty.
    QCoro::Task<QString> keepMailOf(FileInformationCreate record, MailOrigin origin, QString mailPath);

    QCoro::Task<QString> checkedDigest(QString path);

    UserQuestions &m_questions;
    PendingDocuments &m_documents;
};

} // namespace hozonix
