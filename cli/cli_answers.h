#pragma once

#include "application/use_cases/user_questions.h"

namespace hozonix::cli {

// A use case's questions answered from the command: running it was the go-ahead, so every
// confirmation is yes; going on although something could not be checked only with --yes (the
// question is told either way). Nothing else can be asked at a script's prompt, and progress goes
// to the terminal's progress line.
class CommandLineAnswers : public UserQuestions
{
public:
    explicit CommandLineAnswers(bool yesDespite = false)
        : m_yesDespite(yesDespite)
    {
    }

    QCoro::Task<bool> confirm(QString title, QString question) override;
    QCoro::Task<bool> confirmDespite(QString title, QString question) override;
    QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName, QStringList filters) override;
    QCoro::Task<std::optional<Secret>> askPassword(QString title, bool again) override;
    std::unique_ptr<Progress> showProgress(QString title) override;

private:
    bool m_yesDespite;
};

} // namespace hozonix::cli
