#pragma once

#include "application/services/duplicates/duplicate_check_service.h"
#include "application/services/file_data/file_information_create_command.h"
#include "domain/entities/file_information.h"
#include "user_questions.h"

#include <QCoroTask>

namespace hozonix {

// Registering one new document from a filled form: the version check, the question about
// documents it may repeat, the user's go-ahead, the copy into the store, and the records with
// their history in one transaction (which wakes the reading). Errors are thrown to the caller,
// with nothing stored; a declined question stores nothing either.
class DocumentRegistration
{
public:
    enum class Outcome { registered, declined };

    // The title of the question asked when stored documents look the same (same bytes, or the same
    // supplier, trading date and amount), so that an answerer without dialogs can tell it apart.
    static inline const QString duplicatesTitle = QStringLiteral("重複の確認");

    explicit DocumentRegistration(UserQuestions &questions)
        : m_questions(questions)
    {
    }

    // What is known already of a file from the pending list.
    struct KnownFile
    {
        // Its digest as the user checked it (listed or read): the stored copy must have it. Without
        // it, the digest is taken before the first question.
        QString sha256;
        // Documents waiting to be registered that look the same: the duplicate question names them too.
        QList<ListedDuplicate> listedAlike;
    };

    // `record` is complete (every required field present) and validated by its form.
    QCoro::Task<Outcome> run(FileInformationCreate record, KnownFile known = {});
    // Stores the record and its file without asking: what the user has already confirmed. The
    // stored copy must have the digest `sha256`.
    static QCoro::Task<void> store(FileInformationCreate record, QString sha256);

    // The stored form of a record whose file is in the store: texts in full width.
    static FileInformationCreateCommand command(const FileInformationCreate &record);

private:
    // Checks the data's version; true when no stored document looks the same or the user registers
    // it all the same.
    QCoro::Task<bool> confirmNotDuplicate(const FileInformationCreate &record, const KnownFile &known);

    UserQuestions &m_questions;
};

} // namespace hozonix
