/*
 * Asks for one line of text over the window and hands it back through a result shared by the
 * overlay and the waiting coroutine. The answered signal carries no text: it only says that the
 * result is final. PasswordOverlay reuses the same flow with a hidden field and wraps the text in
 * a Secret.
 */
#include "field_overlay.h"

#include "design_scale.h"
#include "dialog_overlay.h"
#include "palette.h"

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace hozonix {

QCoro::Task<std::optional<QString>> FieldOverlay::ask(QWidget *context, Question question)
{
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window)
        co_return std::nullopt;
    // Shared so that the text can still be read after the overlay has gone; it stays nullopt
    // unless accept() fills it.
    auto result = std::make_shared<std::optional<QString>>();
    auto *overlay = new FieldOverlay(window, question, result);
    co_await qCoro(overlay, &FieldOverlay::answered);
    co_return std::move(*result);
}

FieldOverlay::FieldOverlay(QWidget *window, const Question &question, Result result)
    : ModalOverlay(window)
    , m_field(new QLineEdit)
    , m_result(std::move(result))
{
    setObjectName(u"fieldOverlay"_s);
    auto *card = new DialogCard(this, IconShape::question, palette::question, question.title, question.message);
    // The warning label exists only when there is text for it, which PasswordOverlay relies on
    // when it looks the label up.
    if (!question.warning.isEmpty()) {
        auto *warning = new QLabel(question.warning);
        warning->setObjectName(u"fieldWarning"_s);
        warning->setAlignment(Qt::AlignCenter);
        scaled::setStyleSheet(warning, u"font-size: 14px; color: %1;"_s.arg(palette::alert.name()));
        card->addContent(warning);
    }
    m_field->setObjectName(u"overlayField"_s);
    m_field->setPlaceholderText(question.placeholder);
    m_field->setText(question.initial);
    scaled::setMinimumHeight(m_field, 36);
    card->addContent(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, &FieldOverlay::accept);

    connect(card->addButton(u"キャンセル"_s, false), &QPushButton::clicked, this, &FieldOverlay::answer);
    connect(card->addButton(u"OK"_s, true), &QPushButton::clicked, this, &FieldOverlay::accept);

    present(card);
    m_field->setFocus();
}

void FieldOverlay::accept()
{
    if (isFinished() || m_field->text().isEmpty())
        return;
    *m_result = m_field->text();
    // The result must be set before this call, which empties the field and wakes the coroutine
    // that reads it.
    answer();
}

// Cancel and dismiss() come here directly, leaving the result at nullopt; "OK" and Enter arrive
// through accept().
void FieldOverlay::answer()
{
    if (isFinished())
        return;
    m_field->clear();
    Q_EMIT answered();
    finish();
}

QCoro::Task<std::optional<Secret>> PasswordOverlay::ask(QWidget *context, QString title, bool retry)
{
    QWidget *window = ModalOverlay::windowFor(context);
    if (!window)
        co_return std::nullopt;
    auto result = std::make_shared<std::optional<QString>>();
    auto *overlay = new PasswordOverlay(window, title, retry, result);
    co_await qCoro(overlay, &FieldOverlay::answered);
    if (!*result)
        co_return std::nullopt;
    Secret password(**result);
    // The overlay may still hold the shared result, so the plain text is taken out of it once the
    // Secret is made.
    result->reset();
    co_return password;
}

// The braces fill title, message, placeholder, warning and initial text in that order. On a first
// try the warning is empty, so no label is made and the search below finds none.
PasswordOverlay::PasswordOverlay(QWidget *window, const QString &title, bool retry, Result result)
    : FieldOverlay(window,
                   {title, u"このバックアップはパスワードで保護されています。　パスワードを入力してください。"_s,
                    u"パスワード"_s, retry ? u"パスワードが違います。"_s : QString(), {}},
                   std::move(result))
{
    setObjectName(u"passwordOverlay"_s);
    field()->setObjectName(u"passwordField"_s);
    // The base constructor has already presented the field in normal echo mode, but with an empty
    // initial text, so nothing readable was in it before this switch.
    field()->setEchoMode(QLineEdit::Password);
    if (auto *warning = findChild<QLabel *>(u"fieldWarning"_s))
        warning->setObjectName(u"passwordWrong"_s);
}

} // namespace hozonix
