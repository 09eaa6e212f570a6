#pragma once

#include "utilities/secret.h"
#include "utilities/transfer_progress.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace hozonix {

// What a use case asks the user on its way, and how it shows a long step. The window answers
// with its dialogs, the command line from its options. A question nobody can answer any more
// (the screen that asked has closed) is answered no.
class UserQuestions
{
public:
    // Shown while it lives; `reporter` may be called from the data thread.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        virtual ProgressCallback reporter() = 0;
    };

    virtual ~UserQuestions() = default;

    virtual QCoro::Task<bool> confirm(QString title, QString question) = 0;
    // Whether to go on although something could not be made sure of. The window asks it as any
    // other question; a command answers it yes only when told so beforehand.
    virtual QCoro::Task<bool> confirmDespite(QString title, QString question) { return confirm(title, question); }
    // Where to write a new file: `suggestedName` in the usual folder, of the kinds in `filters`
    // ("CSV (*.csv)"). Nothing when the user gives up.
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName, QStringList filters) = 0;
    // A backup's password; `again` after one that did not open it. Nothing when the user gives up.
    virtual QCoro::Task<std::optional<Secret>> askPassword(QString title, bool again) = 0;
    virtual std::unique_ptr<Progress> showProgress(QString title) = 0;
};

} // namespace hozonix
