/*
 * Asks for a password in an overlay and returns it from a coroutine. ask() and the overlay share
 * one optional: accept() fills it, answer() clears the field, signals and finishes, and ask() then
 * reads it. Cancelling goes straight to answer(), so the optional stays empty.
 */
#include "password_overlay.h"

#include "design_scale.h"
#include "dialog_overlay.h"
#include "palette.h"

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace hozonix {

QCoro::Task<std::optional<Secret>> PasswordOverlay::ask(QWidget *context, QString title, bool retry)
{
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window)
        co_return std::nullopt;
    // Held jointly, so the coroutine can still read the result when the overlay has already been
    // deleted.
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
    auto *card = new DialogCard(this, IconShape::question, palette::question, title,
                                u"このバックアップはパスワードで保護されています。　パスワードを入力してください。"_s);
    if (retry) {
        auto *wrong = new QLabel(u"パスワードが違います。"_s);
        wrong->setObjectName(u"passwordWrong"_s);
        wrong->setAlignment(Qt::AlignCenter);
        scaled::setStyleSheet(wrong, u"font-size: 14px; color: %1;"_s.arg(palette::alert.name()));
        card->addContent(wrong);
    }

    m_field = new QLineEdit;
    m_field->setObjectName(u"passwordField"_s);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(u"パスワード"_s);
    scaled::setMinimumHeight(m_field, 36);
    card->addContent(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, &PasswordOverlay::accept);

    connect(card->addButton(u"キャンセル"_s, false), &QPushButton::clicked, this, &PasswordOverlay::answer);
    connect(card->addButton(u"OK"_s, true), &QPushButton::clicked, this, &PasswordOverlay::accept);

    present(card);
    // Comes after present(), which puts the focus on the default button or the overlay and would
    // otherwise win.
    m_field->setFocus();
}

// An empty field answers nothing: the dialog stays for the password.
void PasswordOverlay::accept()
{
    if (isFinished() || m_field->text().isEmpty())
        return;
    *m_result = Secret(m_field->text());
    // The text must be stored before this call, because answer() empties the field.
    answer();
}

void PasswordOverlay::answer()
{
    // Both buttons, Return in the field and dismiss() lead here. Once finish() has run, a late one
    // must not signal a second answer.
    if (isFinished())
        return;
    m_field->clear();
    Q_EMIT answered();
    finish();
}

} // namespace hozonix
