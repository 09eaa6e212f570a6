#pragma once

#include "modal_overlay.h"
#include "utilities/secret.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class QLineEdit;

namespace hozonix {

// Asks over the window for the password of a protected backup: a hidden field, "OK" and
// "キャンセル". The field is emptied as soon as its text is taken.
class PasswordOverlay : public ModalOverlay
{
    Q_OBJECT
public:
    // The password typed, or nothing when the user cancels. `retry` says above the field that
    // the last one was wrong.
    static QCoro::Task<std::optional<Secret>> ask(QWidget *context, QString title, bool retry);

Q_SIGNALS:
    void answered();

protected:
    void dismiss() override { answer(); }

private:
    using Result = std::shared_ptr<std::optional<Secret>>;
    PasswordOverlay(QWidget *window, const QString &title, bool retry, Result result);
    void accept();
    void answer();

    QLineEdit *m_field;
    Result m_result;
};

} // namespace hozonix
