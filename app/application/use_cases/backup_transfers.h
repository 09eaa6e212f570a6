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

// Replacing all data with those of a backup file. The backup is unpacked and checked completely
// before anything is replaced; a finding refuses it (RestoreRefused), and one without a manifest is
// restored only when the user says so after being told what could not be checked. What the restore
// replaced is kept whole ("リストア前のデータ") in place of what the restore before it replaced, which
// is removed on the data thread afterwards, while the user reads the outcome.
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

// Bringing back what the last restore replaced; the data it replaces are kept in their turn.
class RestoreUndo
{
public:
    explicit RestoreUndo(UserQuestions &questions)
        : m_questions(questions)
    {
    }

    QCoro::Task<TransferOutcome> run(TransferQuestion question);

private:
    UserQuestions &m_questions;
};

} // namespace hozonix
