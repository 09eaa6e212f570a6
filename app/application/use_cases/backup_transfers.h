#pragma once

#include "user_questions.h"
#include "utilities/secret.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace hozonix {

// How a backup or a restore ended: done, not started because the user said no, or refused
// because the data were written by a newer release. A failure is thrown.
enum class TransferOutcome { done, declined, refused };

// The question asked before a backup or restore starts; its title also names the progress shown.
struct TransferQuestion
{
    QString title;
    QString question;
};

// Backing up all data into one ZIP file, protected when a password is given.
class BackupCreation
{
public:
    explicit BackupCreation(UserQuestions &questions)
        : m_questions(questions)
    {
    }

    QCoro::Task<TransferOutcome> run(QString path, Secret password, TransferQuestion question);

private:
    UserQuestions &m_questions;
};

// Replacing all data with those of a backup file. What the restore replaced is removed on the data
// thread afterwards, while the user reads the outcome (at the latest by the next start).
class BackupRestoration
{
public:
    // How many passwords the user may try for one restore.
    static constexpr int passwordTries = 3;

    struct Password
    {
        std::optional<Secret> secret; // empty for an unprotected backup; nothing when none opens it
        bool wrong = false;           // every try failed (else the user gave up)
    };

    explicit BackupRestoration(UserQuestions &questions)
        : m_questions(questions)
    {
    }

    // A protected backup's password, asked and tried on the backup before anything is unpacked.
    QCoro::Task<Password> password(QString path, QString title);
    QCoro::Task<TransferOutcome> run(QString path, Secret password, TransferQuestion question);

private:
    UserQuestions &m_questions;
};

} // namespace hozonix
