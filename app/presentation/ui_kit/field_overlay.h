#pragma once

#include "modal_overlay.h"
#include "utilities/secret.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class QLineEdit;

namespace hozonix {

// Asks over the window for one line of text: a message, the field, "OK" and "キャンセル". An
// empty field answers nothing: the dialog stays until something is typed or the user cancels.
class FieldOverlay : public ModalOverlay
{
    Q_OBJECT
public:
    struct Question
    {
        QString title;
        QString message;
        QString placeholder;
        QString warning; // shown in red above the field when not empty
        QString initial; // the field's text at the start
    };

    // What was typed, or nothing when the user cancels.
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, Question question);

Q_SIGNALS:
    void answered();

protected:
    using Result = std::shared_ptr<std::optional<QString>>;
    FieldOverlay(QWidget *window, const Question &question, Result result);
    void dismiss() override { answer(); }
    QLineEdit *field() const { return m_field; }

private:
    void accept();
    void answer();

    QLineEdit *m_field;
    Result m_result;
};

// The password of a protected backup: a hidden field, emptied as soon as its text is taken.
class PasswordOverlay : public FieldOverlay
{
    Q_OBJECT
public:
    // `retry` says above the field that the last one was wrong.
    static QCoro::Task<std::optional<Secret>> ask(QWidget *context, QString title, bool retry);

private:
    PasswordOverlay(QWidget *window, const QString &title, bool retry, Result result);
};

} // namespace hozonix
