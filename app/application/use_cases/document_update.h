#pragma once

#include "application/services/file_data/file_information_update_command.h"
#include "domain/entities/file_information.h"
#include "user_questions.h"

#include <QCoroTask>

namespace hozonix {

// Storing what the edit form changed about one document: its records, its group, its trash
// mark and a replacement file (copied into the store; the earlier file stays stored). Asks
// first, checks the version, and stores everything in one transaction (a replacement wakes the
// reading). Errors are thrown to the caller, with nothing changed.
class DocumentUpdate
{
public:
    enum class Outcome { updated, declined };

    explicit DocumentUpdate(UserQuestions &questions)
        : m_questions(questions)
    {
    }

    // `record` is complete (every required field present) and validated by its form.
    QCoro::Task<Outcome> run(FileInformationUpdate record);

    // The stored form of a record whose replacement (if any) is in the store: texts in full width.
    static FileInformationUpdateCommand command(const FileInformationUpdate &record);

private:
    UserQuestions &m_questions;
};

} // namespace hozonix
