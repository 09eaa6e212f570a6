/*
 * Gives a use case its answers without waiting for input: fixed replies, the flag set in the
 * constructor, or a small adapter that lends the terminal's ProgressLine to the Progress
 * interface.
 */
#include "cli_answers.h"

#include "cli_output.h"

namespace hozonix::cli {

namespace {

class ProgressLineShown : public UserQuestions::Progress
{
public:
    explicit ProgressLineShown(QString label)
        : m_line(std::move(label))
    {
    }

    ProgressCallback reporter() override { return m_line.callback(); }

private:
    ProgressLine m_line;
};

} // namespace

QCoro::Task<bool> CommandLineAnswers::confirm(QString, QString)
{
    co_return true;
}

QCoro::Task<bool> CommandLineAnswers::confirmDespite(QString, QString question)
{
    tell(question);
    co_return m_yesDespite;
}

QCoro::Task<std::optional<QString>> CommandLineAnswers::chooseSavePath(QString, QStringList)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<Secret>> CommandLineAnswers::askPassword(QString, bool)
{
    // No value means no answer, so a command has to obtain its password before the use case runs.
    co_return std::nullopt;
}

std::unique_ptr<UserQuestions::Progress> CommandLineAnswers::showProgress(QString title)
{
    return std::make_unique<ProgressLineShown>(std::move(title));
}

} // namespace hozonix::cli
