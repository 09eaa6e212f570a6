/*
 * Leads the user through making a backup, restoring one and undoing a restore. Each coroutine asks
 * first, then hands the work to BackupRestoreService on the DataRunner and reports the outcome as
 * declined, refused or done. Creation and undo share askAndRun; restoring has a flow of its own,
 * because a second question may come between preparing the data and putting them in place. A
 * failure in the work is not an outcome but an exception that reaches the caller through co_await.
 */
#include "backup_transfers.h"

#include "application/services/backup/backup_restore_service.h"
#include "application/services/verification/backup_content_check.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The work: true when done, false when refused.
using TransferWork = std::function<bool(const ProgressCallback &)>;

QCoro::Task<TransferOutcome> askAndRun(UserQuestions &questions, TransferQuestion question, TransferWork work)
{
    auto asking = questions.confirm(question.title, question.question);
    if (!co_await std::move(asking))
        co_return TransferOutcome::declined;
    // Held until the coroutine ends, so the progress display lasts as long as the work that
    // reports to it.
    const auto progress = questions.showProgress(question.title);
    auto running = DataRunner::run([work = std::move(work), reporter = progress->reporter()] { return work(reporter); });
    co_return co_await std::move(running) ? TransferOutcome::done : TransferOutcome::refused;
}

// Runs while the user reads the outcome; a failure only leaves work for the next start.
QCoro::Task<void> discardReplacedData()
{
    // Nobody awaits this task, so an exception has to be logged here or it would go unnoticed.
    try {
        auto discarding = DataRunner::run([] { BackupRestoreService().discardReplacedData(); });
        co_await std::move(discarding);
    } catch (const std::exception &error) {
        qCWarning(lcService).noquote() << u"BackupRestoration: the earlier kept data left for the next start: "_s
                % errorText(error);
    }
}

const QString unlistedQuestion = u"\n\nそれでもリストアを実行しますか？　（現在のデータはリストア前のデータとして保存され、"
                                 "「リストアを取り消す」で戻せます）"_s;

} // namespace

QCoro::Task<TransferOutcome> BackupCreation::run(QString path, Secret password, TransferQuestion question)
{
    // The exchange leaves an empty Secret in the parameter, which lives until the coroutine ends,
    // so the password stays only with the work.
    auto running = askAndRun(m_questions, std::move(question),
                             [path, secret = std::exchange(password, Secret())](const ProgressCallback &progress) {
                                 return BackupRestoreService().backupExecute(path, secret, progress);
                             });
    co_return co_await std::move(running);
}

QCoro::Task<BackupRestoration::Password> BackupRestoration::password(QString path, QString title)
{
    auto checking = DataRunner::run([path] { return BackupRestoreService::isProtected(path); });
    // An unprotected backup gives an empty Secret, which differs from no Secret at all: the latter
    // means that the user cancelled or, with the flag set, used up the tries.
    if (!co_await std::move(checking))
        co_return Password {Secret(), false};
    for (int tried = 0; tried < passwordTries; ++tried) {
        // From the second try on, the question is told that the previous password did not open the
        // backup.
        auto asking = m_questions.askPassword(title, tried > 0);
        std::optional<Secret> candidate = co_await std::move(asking);
        if (!candidate)
            co_return Password {};
        // Works on a copy, so the candidate is still there to be handed back if it opens the
        // backup.
        auto trying = DataRunner::run([path, secret = *candidate] { return BackupRestoreService::passwordOpens(path, secret); });
        if (co_await std::move(trying))
            co_return Password {std::move(candidate), false};
    }
    co_return Password {std::nullopt, true};
}

QCoro::Task<TransferOutcome> BackupRestoration::run(QString path, Secret password, TransferQuestion question)
{
    auto asking = m_questions.confirm(question.title, question.question);
    if (!co_await std::move(asking))
        co_return TransferOutcome::declined;
    auto progress = m_questions.showProgress(question.title);
    auto preparing = DataRunner::run([path, secret = std::exchange(password, Secret()), reporter = progress->reporter()] {
        return BackupRestoreService().prepareRestore(path, secret, reporter);
    });
    // Preparing does not yet replace the live data; that waits for completeRestore, so the restore
    // can still be refused or declined below.
    const BackupRestoreService::Preparation preparation = co_await std::move(preparing);
    if (preparation.newer)
        co_return TransferOutcome::refused;
    if (preparation.unlisted) {
        // The display is taken away before the second question and made anew afterwards. The
        // preparation has ended by then, so nothing reports to it any more.
        progress.reset();
        auto despite = m_questions.confirmDespite(question.title, BackupContentCheck::missingManifestText() % unlistedQuestion);
        if (!co_await std::move(despite)) {
            // Declining here has to discard the prepared data, which the first refusal above did
            // not yet have.
            auto abandoning = DataRunner::run([] { BackupRestoreService().abandonRestore(); });
            co_await std::move(abandoning);
            co_return TransferOutcome::declined;
        }
        progress = m_questions.showProgress(question.title);
    }
    auto completing = DataRunner::run([path] { BackupRestoreService().completeRestore(path); });
    co_await std::move(completing);
    // Deliberately not awaited: a QCoro task starts at once and runs on when its handle is
    // dropped, so the outcome is returned without waiting for the deletion.
    discardReplacedData();
    co_return TransferOutcome::done;
}

QCoro::Task<TransferOutcome> RestoreUndo::run(TransferQuestion question)
{
    auto running = askAndRun(m_questions, std::move(question), [](const ProgressCallback &) {
        BackupRestoreService().undoRestore();
        // An undo has no refusal: it is done or it throws.
        return true;
    });
    const TransferOutcome outcome = co_await std::move(running);
    // After a declined question nothing was replaced, so there is nothing to discard.
    if (outcome == TransferOutcome::done)
        discardReplacedData();
    co_return outcome;
}

} // namespace hozonix
