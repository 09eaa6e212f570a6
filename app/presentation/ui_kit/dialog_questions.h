#pragma once

#include "application/use_cases/user_questions.h"

#include <QPointer>
#include <QWidget>

namespace hozonix {

// A use case's questions asked with the window's dialogs over `screen`, and its long steps shown
// in a progress dialog. Once the screen has closed, every question is answered no.
class DialogQuestions : public UserQuestions
{
public:
    explicit DialogQuestions(QWidget *screen)
        : m_screen(screen)
    {
    }

    QCoro::Task<bool> confirm(QString title, QString question) override;
    QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName, QStringList filters) override;
    QCoro::Task<std::optional<Secret>> askPassword(QString title, bool again) override;
    std::unique_ptr<Progress> showProgress(QString title) override;

private:
    QPointer<QWidget> m_screen;
};

} // namespace hozonix
