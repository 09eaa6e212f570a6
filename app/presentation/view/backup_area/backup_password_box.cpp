/*
 * Collects an optional backup password typed twice and judges it during typing. A change of the
 * check box or of either field runs refresh, which derives the enabled fields, the strength hint
 * and the mismatch line from the current input alone. The deciding test is made in password when
 * the caller asks for the result; the strength hint is advice and refuses nothing.
 */
#include "backup_password_box.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

const QString mismatchText = u"パスワードが一致しません。"_s;

// How hard the password is to guess, by its length and the kinds of characters in it.
QString strengthText(const QString &password)
{
    // An empty field gets no text, which makes refresh hide the hint.
    if (password.isEmpty())
        return QString();
    bool lower = false, upper = false, digit = false, other = false;
    for (const QChar c : password) {
        lower = lower || (c >= u'a' && c <= u'z');
        upper = upper || (c >= u'A' && c <= u'Z');
        digit = digit || c.isDigit();
        // Signs and spaces count here, and so does every character outside ASCII, including
        // letters such as あ.
        other = other || !(c.isLetterOrNumber() && c.unicode() < 0x80);
    }
    const int kinds = int(lower) + int(upper) + int(digit) + int(other);
    // Counted in code points, so a character stored as a surrogate pair adds one to the length and
    // not two.
    const qsizetype length = password.toUcs4().size();
    // Length and mixture are both needed: "Abcdef123456" has 12 characters of 3 kinds and is
    // strong, "abcd1234" has 8 of 2 kinds and is ordinary, "abcdefghijkl" has 12 of a single kind
    // and is weak.
    if (length >= 12 && kinds >= 3)
        return u"強さ：強い"_s;
    const QString advice = u"（12文字以上で、英字・数字・記号を混ぜると強くなります）"_s;
    if (length >= 8 && kinds >= 2)
        return u"強さ：普通"_s % advice;
    return u"強さ：弱い"_s % advice;
}

QLineEdit *passwordField(const QString &name, const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(placeholder);
    scaled::setFixedWidth(field, 300);
    scaled::setMinimumHeight(field, 32);
    return field;
}

} // namespace

BackupPasswordBox::BackupPasswordBox(QWidget *parent)
    : QWidget(parent)
    , m_protect(new QCheckBox(u"パスワードで保護する"_s, this))
    , m_password(passwordField(u"passwordField"_s, u"パスワード"_s, this))
    , m_confirmation(passwordField(u"confirmationField"_s, u"パスワード（確認）"_s, this))
    , m_strength(new QLabel(this))
    , m_mismatch(new QLabel(mismatchText, this))
{
    setObjectName(u"backupPasswordBox"_s);
    m_protect->setObjectName(u"protectCheckBox"_s);
    scaled::setStyleSheet(m_protect, u"font-size: 15px;"_s);
    m_strength->setObjectName(u"passwordStrength"_s);
    scaled::setStyleSheet(m_strength, u"font-size: 13px; color: %1;"_s.arg(palette::text.name()));
    m_mismatch->setObjectName(u"passwordMismatch"_s);
    scaled::setStyleSheet(m_mismatch, u"font-size: 13px; color: %1;"_s.arg(palette::alert.name()));
    // Hidden lines keep their room, so the page does not jump while the user types.
    for (QLabel *line : {m_strength, m_mismatch}) {
        QSizePolicy policy = line->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        line->setSizePolicy(policy);
    }

    auto *fields = new QGridLayout;
    scaled::setSpacing(fields, 8);
    int row = 0;
    for (const auto &[caption, field] : {std::pair {u"パスワード"_s, m_password}, std::pair {u"確認"_s, m_confirmation}}) {
        auto *label = new QLabel(caption, this);
        scaled::setStyleSheet(label, u"font-size: 14px;"_s);
        fields->addWidget(label, row, 0, Qt::AlignRight);
        // The row advances only after both cells are placed, which keeps a caption beside its
        // field.
        fields->addWidget(field, row++, 1);
    }

    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 0, 24, 0, 0);
    scaled::setSpacing(layout, 6);
    layout->addWidget(m_protect, 0, Qt::AlignHCenter);
    layout->addLayout(fields);
    layout->addWidget(m_strength, 0, Qt::AlignHCenter);
    layout->addWidget(m_mismatch, 0, Qt::AlignHCenter);

    connect(m_protect, &QCheckBox::toggled, this, &BackupPasswordBox::refresh);
    connect(m_password, &QLineEdit::textChanged, this, &BackupPasswordBox::refresh);
    connect(m_confirmation, &QLineEdit::textChanged, this, &BackupPasswordBox::refresh);
    // Nothing has been toggled yet, so this call puts the fields into their disabled starting
    // state.
    refresh();
}

std::variant<Secret, QString> BackupPasswordBox::password() const
{
    // Text left in the fields is ignored while the box is not checked.
    if (!m_protect->isChecked())
        return Secret();
    // Tested before the comparison, because two empty fields match and would yield an empty
    // Secret, the same answer as for no protection.
    if (m_password->text().isEmpty())
        return u"パスワードを入力してください。"_s;
    if (m_password->text() != m_confirmation->text())
        return mismatchText;
    return Secret(m_password->text());
}

void BackupPasswordBox::clear()
{
    // Each clear runs refresh through textChanged. Between the two calls a filled confirmation
    // differs from the empty password, but the second call hides the mismatch line again before
    // control returns to the event loop. The check box keeps its state.
    m_password->clear();
    m_confirmation->clear();
}

void BackupPasswordBox::refresh()
{
    const bool protect = m_protect->isChecked();
    m_password->setEnabled(protect);
    m_confirmation->setEnabled(protect);
    const QString strength = protect ? strengthText(m_password->text()) : QString();
    m_strength->setText(strength);
    m_strength->setVisible(!strength.isEmpty());
    // No mismatch is reported until the confirmation has some text. With "abcd" above and "ab"
    // below, the line shows and stays until both are equal.
    m_mismatch->setVisible(protect && !m_confirmation->text().isEmpty()
                           && m_password->text() != m_confirmation->text());
}

} // namespace hozonix
