/*
 * Asks for a password in a modal card over the window and returns it to the awaiting coroutine.
 * accept() writes the entry into a result shared with ask(), then answer() clears the field, wakes
 * ask() and finishes the overlay. Cancelling skips the writing, so the result stays empty.
 */
#include "password_overlay.h"

#include "design_scale.h"
#include "dialog_overlay.h"
#include "icon_mark.h"
#include "palette.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

// Nothing comes back both when the user cancels and when there is no window to ask on. `title` is
// taken by value so that it lives in the coroutine's frame.
QCoro::Task<std::optional<Secret>> PasswordOverlay::ask(QWidget *context, QString title, bool retry)
{
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window)
        co_return std::nullopt;
    // Shared ownership keeps the result readable after the signal, whatever has become of the
    // overlay by then.
    auto result = std::make_shared<std::optional<Secret>>();
    auto *overlay = new PasswordOverlay(window, title, retry, result);
    co_await qCoro(overlay, &PasswordOverlay::answered);
    co_return std::move(*result);
}

PasswordOverlay::PasswordOverlay(QWidget *window, const QString &title, bool retry, Result result)
    : ModalOverlay(window)
    , m_field(nullptr)
    , m_result(std::move(result))
{
    setObjectName(u"passwordOverlay"_s);
    QVBoxLayout *layout = nullptr;
    QWidget *card = makeDialogCard(this, &layout);

    layout->addWidget(new IconMark(IconShape::question, palette::question, 50, card), 0, Qt::AlignHCenter);
    auto *heading = new QLabel(title, card);
    heading->setObjectName(u"dialogTitle"_s);
    heading->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(heading, u"font-size: 20px; font-weight: bold; color: %1;"_s.arg(palette::question.name()));
    layout->addWidget(heading);

    auto *message = new QLabel(u"このバックアップはパスワードで保護されています。　パスワードを入力してください。"_s, card);
    message->setObjectName(u"dialogMessage"_s);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(message, u"font-size: 15px; color: %1;"_s.arg(palette::text.name()));
    layout->addWidget(message);

    // Each ask() makes a new overlay with an empty field, so a wrong password has to be reported
    // here.
    if (retry) {
        auto *wrong = new QLabel(u"パスワードが違います。"_s, card);
        wrong->setObjectName(u"passwordWrong"_s);
        wrong->setAlignment(Qt::AlignCenter);
        scaled::setStyleSheet(wrong, u"font-size: 14px; color: %1;"_s.arg(palette::alert.name()));
        layout->addWidget(wrong);
    }

    m_field = new QLineEdit(card);
    m_field->setObjectName(u"passwordField"_s);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(u"パスワード"_s);
    scaled::setMinimumHeight(m_field, 36);
    layout->addWidget(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, &PasswordOverlay::accept);

    auto *buttons = new QHBoxLayout;
    scaled::setSpacing(buttons, 16);
    buttons->addStretch();
    QPushButton *cancel = makeDialogButton(card, u"キャンセル"_s, false);
    connect(cancel, &QPushButton::clicked, this, &PasswordOverlay::answer);
    buttons->addWidget(cancel);
    QPushButton *ok = makeDialogButton(card, u"OK"_s, true);
    connect(ok, &QPushButton::clicked, this, &PasswordOverlay::accept);
    buttons->addWidget(ok);
    buttons->addStretch();
    scaled::addSpacing(layout, 6);
    layout->addLayout(buttons);

    present(card);
    // Focus comes after present(), so typing goes to the field at once.
    m_field->setFocus();
}

// An empty field answers nothing: the dialog stays for the password.
void PasswordOverlay::accept()
{
    if (isFinished() || m_field->text().isEmpty())
        return;
    *m_result = Secret(m_field->text());
    // The result must be in place before answer(), whose signal resumes ask() to read it.
    answer();
}

void PasswordOverlay::answer()
{
    if (isFinished())
        return;
    // Emptied before the signal, so the widget no longer holds the password as its text while the
    // caller goes on with it.
    m_field->clear();
    Q_EMIT answered();
    finish();
}

} // namespace hozonix
