/*
 * Builds the settings page once, in the constructor, as one scrolling column of sections under a
 * fixed header. Each section wraps a row widget between a title and a help line, with a thin rule
 * between neighbours. The page holds no state and passes nothing between the rows: each row loads
 * and stores its own settings, so a new section needs only its row, a title, an object name and a
 * help text.
 */
#include "settings_view.h"

#include "intake_folder_row.h"
#include "invoice_register_row.h"
#include "mail_intake_row.h"
#include "reading_limits_row.h"
#include "timestamp_authority_row.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/widgets/page_header.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A section of the page: its title, what it sets, and a line on what it is for.
QWidget *section(const QString &title, const QString &name, QWidget *content, const QString &help)
{
    // Made without a parent: the column it is added to adopts it, just as this layout adopts the
    // content row. A caller that adds the result to no layout has to delete it.
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    scaled::setContentsMargins(layout, 0, 8, 0, 8);
    scaled::setSpacing(layout, 6);
    auto *heading = new QLabel(title, box);
    heading->setObjectName(u"sectionTitle"_s);
    scaled::setStyleSheet(heading, u"font-size: 14pt; font-weight: bold; color: %1;"_s.arg(palette::primary.name()));
    auto *line = new QLabel(help, box);
    line->setObjectName(u"sectionHelp"_s);
    line->setWordWrap(true);
    scaled::setStyleSheet(line, u"font-size: 10pt; color: #616161;"_s);
    layout->addWidget(heading);
    layout->addWidget(content);
    layout->addWidget(line);
    return box;
}

// The style sheet's colour is the frame's foreground, which is what a plain HLine is drawn in.
QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(u"color: #e0e0e0;"_s);
    return line;
}

} // namespace

SettingsView::SettingsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"settingsView"_s);
    auto *sections = new QWidget;
    sections->setObjectName(u"settingsSections"_s);
    sections->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the white background does not cascade to the labels,
    // fields and buttons inside the sections.
    sections->setStyleSheet(u"#settingsSections { background: white; }"_s);
    auto *column = new QVBoxLayout(sections);
    scaled::setContentsMargins(column, 24, 8, 24, 24);
    column->addWidget(section(u"取り込みフォルダ"_s, u"intakeSection"_s, new IntakeFolderRow,
                              u"スキャナーやメールソフトが書類を保存するフォルダです。ここに置かれた PDF・JPG・PNG と保存したメールは"
                              "取り込み待ちの一覧に入り、登録すると「登録済み」、除外すると「除外」へ移ります（消されることはありません）。"_s));
    column->addWidget(divider());
    column->addWidget(section(u"メール取り込み"_s, u"mailSection"_s, new MailIntakeRow,
                              u"メールサーバー（IMAP）の新しいメールを起動時と5分ごとに確かめ、メールの受信フォルダ（保存データの mail-inbox）に"
                              "届いたままの形で保存します。添付の PDF・JPG・PNG と本文が書類のメールは取り込み待ちになります。"
                              "サーバーのメールは消しません。パスワードはキーリングに保存します（ない場合はプログラムを閉じるまで覚えておきます）。"_s));
    column->addWidget(divider());
    column->addWidget(section(u"適格請求書発行事業者の公表データ"_s, u"registerSection"_s, new InvoiceRegisterRow,
                              u"国税庁の公表データを取り込むと、書類の登録番号（T＋13桁）がその取引日に登録されていたかを確かめます。"
                              "公表サイトから全件または差分のファイルをダウンロードして取り込みます。"_s));
    column->addWidget(divider());
    column->addWidget(section(u"時刻認証局（タイムスタンプ）"_s, u"timestampSection"_s, new TimestampAuthorityRow,
                              u"変更履歴に時刻認証局のタイムスタンプを付けると、その時点より後に履歴が書き換えられていないことを"
                              "第三者が確かめられます。局は settings.ini の [timestamp] に設定します。"_s));
    column->addWidget(divider());
    column->addWidget(section(u"読み取り"_s, u"readingSection"_s, new ReadingLimitsRow,
                              u"書類の文字を読み取るときの上限です。上限を超えるページや画像は読み取らず、書類は「読み取りできません」"
                              "になります（登録はできます）。大きくすると時間とメモリを多く使います。"_s));
    // Takes up spare height in a tall window, so the sections stay together at the top instead of
    // spreading out.
    column->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"settingsScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the width of the viewport, which is what makes the help texts wrap.
    // Without it the column would keep its own size hint and could need scrolling sideways.
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the column here, after its layout has been set and
    // filled.
    scroll->setWidget(sections);
    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 24, 8, 24, 0);
    layout->addWidget(new PageHeader(IconShape::settings, u" 設定"_s, this));
    // The scroll area gets all the remaining height, and the header, being outside it, stays in
    // place while the sections scroll.
    layout->addWidget(scroll, 1);
}

} // namespace hozonix
