/*
 * Composes the Japanese guide that goes into a hand-over set, as one string built section by
 * section: contents, file check, time stamp check and how the lists correspond. The caller passes
 * the tokens already written to the set, and each becomes a block of commands to run from the
 * set's root. Names and chain values reach those commands through shellQuoted. Most file names
 * come from HandoverSet's constants, so the text follows when those change.
 */
#include "handover_instructions.h"

#include "handover_set.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace hozonix::handover_instructions {

QString shellQuoted(const QString &text)
{
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and opens the string again: it's becomes 'it'\''s'.
    return u'\'' % QString(text).replace(u"'"_s, u"'\\''"_s) % u'\'';
}

QString text(const QList<HandedTimestamp> &timestamps)
{
    QString text;
    text += u"提出用データの確認方法\n"
            "======================\n\n"
            "このフォルダ（またはZIPファイル）は、電子取引の記録を、それを保存したソフトのないパソコンでも確かめられる形で"
            "渡すためのものです。確認には sha256sum と openssl だけを使います（Linux・macOS には標準で入っています。"
            "Windows では Git for Windows などに含まれます）。\n\n"
            "中身\n----\n"_s;
    text += u"・%1：記録ごとに一行。取引日は yyyy-MM-dd、金額は円の整数。「ファイル」は現在のファイルのこのセットでの場所です。"
            "「公表データでの確認」は、登録番号を取引日の時点で、保存側が持つ適格請求書発行事業者の公表データに照らした結果です。\n"_s
                .arg(HandoverSet::recordsName);
    text += u"・%1：文書ごとの全てのファイル（差し替え前のものを含む）。「版」は古いものから 1, 2, … です。\n"_s.arg(
        HandoverSet::filesListName);
    // This layout is the one setNameOf builds in the set; the two must change together.
    text += u"・%1/：ファイルそのもの。「%1/文書ID/版_元のファイル名」です。\n"_s.arg(HandoverSet::filesFolder);
    text += u"・%1：これらの文書の訂正・削除の履歴。各行の「連なりの値」は、その行と、保存データ全体でその一つ前の行から計算した"
            "SHA-256 です。\n"_s.arg(HandoverSet::historyName);
    text += u"・%1 と %2/：履歴の連なりの値に対するタイムスタンプ（RFC 3161 のトークン）と、それに署名した時刻認証局の証明書。\n"_s
                .arg(HandoverSet::timestampsName, HandoverSet::timestampsFolder);
    // The manifest's name is written out here, while seal writes the file under
    // backup_manifest::entryName; the two must agree.
    text += u"・hozonix-manifest.json：各ファイルの SHA-256 と、作成時点の履歴の最新の記録。\n"
            "・%1：このセットの全てのファイルの SHA-256（%1 自身を除く）。\n\n"_s.arg(HandoverSet::sumsName);

    text += u"1. ファイルが作成時のままか\n"
            "---------------------------\n"
            "このフォルダで次のコマンドを実行します（ZIPファイルは先に展開します）。\n\n"
            "    sha256sum -c %1\n\n"
            "全ての行が「OK」なら、全てのファイルがこのセットを作ったときのままです。変えられた、壊れた、なくなったファイルは"
            "「FAILED」または「No such file」と出ます。Windows では、一つずつ「certutil -hashfile ファイル SHA256」で値を比べます。\n\n"
            "分かること：ファイルが %1 に書かれたとおりであること。後から加えられたファイルは、%1 にないことで分かります"
            "（%1 の行の数と、ファイルの数を比べます）。\n"
            "分からないこと：%1 そのものが作成時のままかどうか。%1 の SHA-256 は、作成したときに画面（またはコマンド）に"
            "表示されます。それをこのセットとは別に（送り状などで）受け取り、「sha256sum %1」の値と比べてください。\n"
            "%2 と %3 の「SHA-256」は、保存側がファイルを登録したときに記録した値と照らしてからコピーしています。\n\n"_s
                .arg(HandoverSet::sumsName, HandoverSet::recordsName, HandoverSet::filesListName);

    text += u"2. 履歴がその時刻にあったか\n"
            "---------------------------\n"_s;
    if (timestamps.isEmpty()) {
        text += u"このセットにはタイムスタンプがありません（保存側で時刻認証局が設定されていません）。\n\n"_s;
    } else {
        text += u"トークンごとに、%1 の「連なりの値」をそのまま（改行なしで）ファイルにし、openssl で確かめます。"
                "次のコマンドは、このフォルダでそのまま実行できます。\n\n"_s.arg(HandoverSet::timestampsName);
        for (const HandedTimestamp &token : timestamps) {
            // openssl takes -attime in seconds since 1970, so the ISO text is converted. Text
            // without an offset would be read as local time.
            const QDateTime at = QDateTime::fromString(token.kept.stampedAt, Qt::ISODate);
            text += u"    # 記録ID %1（%2）\n"_s.arg(token.kept.entryId).arg(token.kept.stampedAt);
            // printf '%s' adds no newline, which matters because the token covers the exact bytes
            // of the chain value. Each token's block overwrites chain.txt.
            text += u"    printf '%s' %1 > chain.txt\n"_s.arg(shellQuoted(token.kept.chain));
            // -token_in reads a bare token instead of a whole response, and -partial_chain lets a
            // certificate in the CA file end the chain without being a self-signed root.
            text += u"    openssl ts -verify -token_in -in %1 -data chain.txt -CAfile %2 -partial_chain -attime %3\n\n"_s.arg(
                shellQuoted(token.tokenName), shellQuoted(token.authorityName), QString::number(at.toSecsSinceEpoch()));
        }
        text += u"「Verification: OK」と出れば、その連なりの値が、書かれた時刻に存在し、その時刻認証局が署名したことが確かめられます"
                "（-attime で、署名した時点の証明書の有効期間で確かめます）。\n\n"
                "分かること：その時刻に、履歴がその記録まで、その連なりの値のとおりだったこと。\n"
                "分からないこと：時刻認証局そのものが信頼できるか（%1/ の証明書を、局が公表している証明書と比べてください）。"
                "また、このセットにはこれらの文書の履歴だけが入っているため、連なりの値を一つ前の記録から計算し直すには、"
                "ほかの文書の記録も要ります。保存側の「履歴の検証」は、保存データ全体の連なりを計算し直して確かめます。"
                "連なりの値は、一つ前の記録の連なりの値・記録ID・文書ID・記録日時・種類・内容（JSON）を改行でつないだ文字列の"
                "SHA-256 です。\n\n"_s.arg(HandoverSet::timestampsFolder);
    }
    text += u"3. 記録とファイルの対応\n"
            "-----------------------\n"
            "%1 の「ファイル」と「ファイルのSHA-256」、%2 の「ファイル」と「SHA-256」は、%3 の行と同じ値です。\n"_s.arg(
                HandoverSet::recordsName, HandoverSet::filesListName, HandoverSet::sumsName);
    return text;
}

} // namespace hozonix::handover_instructions
