/*
 * Lays out the welcome: title and text above three columns, each with a button and a line of help.
 * The pane does no work of its own. A press only emits the signal belonging to that column, and
 * whoever holds the pane connects it to an action.
 */
#include "welcome_pane.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/widgets/action_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

WelcomePane::WelcomePane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"welcomePane"_s);
    auto *title = new QLabel(u"Hozonix へようこそ"_s, this);
    title->setObjectName(u"welcomeTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    // QColor::name() gives the form a style sheet takes; the primary colour becomes "#1976d2".
    scaled::setStyleSheet(title, u"color: %1; font-size: 22pt; font-weight: bold;"_s.arg(palette::primary.name()));
    auto *text = new QLabel(u"請求書や領収書などの電子取引の書類を、保存期間のあいだ探せる形で保存します。\n"
                            "はじめに、次のいずれかで書類を取り込んでください。"_s,
                            this);
    text->setObjectName(u"welcomeText"_s);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    scaled::setStyleSheet(text, u"color: %1; font-size: 13pt;"_s.arg(palette::text.name()));

    // Builds one column. The signal comes as a pointer to member, so one helper serves all three
    // buttons; it is captured by value because the press comes long after the helper has returned.
    const auto way = [this](const QString &label, const QString &help, const QString &name, auto signal) {
        auto *column = new QVBoxLayout;
        auto *button = new ActionButton(label, [this, signal] { Q_EMIT(this->*signal)(); }, 240, 56, this);
        button->setObjectName(name);
        auto *line = new QLabel(help, this);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        scaled::setStyleSheet(line, u"color: #616161; font-size: 10pt;"_s);
        // A fixed width makes the help text wrap and keeps the columns equally wide, whatever the
        // length of their texts.
        scaled::setFixedWidth(line, 260);
        scaled::setSpacing(column, 8);
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addWidget(line, 0, Qt::AlignHCenter);
        // Takes up the spare height below, so the buttons stay level when one help text needs more
        // lines than another.
        column->addStretch(1);
        return column;
    };
    auto *ways = new QHBoxLayout;
    scaled::setSpacing(ways, 40);
    // This stretch and the one after the last column share the spare width and so centre the
    // group.
    ways->addStretch();
    ways->addLayout(way(u"ファイル登録"_s, u"PDF・JPG・PNG・保存したメールを選んで、情報を付けて登録します。"_s,
                        u"welcomeRegisterButton"_s, &WelcomePane::registerRequested));
    ways->addLayout(way(u"取り込みフォルダを設定"_s, u"スキャナーやメールソフトが保存するフォルダの書類が、自動で取り込み待ちになります。"_s,
                        u"welcomeIntakeButton"_s, &WelcomePane::intakeFolderRequested));
    ways->addLayout(way(u"メール取り込みを設定"_s, u"メールサーバーに届く請求書や領収書のメールが、自動で取り込み待ちになります。"_s,
                        u"welcomeMailButton"_s, &WelcomePane::mailIntakeRequested));
    ways->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title);
    scaled::addSpacing(layout, 12);
    layout->addWidget(text);
    scaled::addSpacing(layout, 28);
    layout->addLayout(ways);
    layout->addStretch();
}

} // namespace hozonix
