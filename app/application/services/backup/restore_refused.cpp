#include "restore_refused.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The message names the first findings; a dialog cannot hold thousands of lines.
constexpr qsizetype findingsShown = 20;

QString messageOf(const QStringList &findings)
{
    QString message = u"バックアップの検査で問題が見つかったため、リストアしませんでした。現在のデータはそのままです。\n"_s;
    for (const QString &finding : findings.first(std::min(findings.size(), findingsShown)))
        message += u"\n・"_s % finding;
    if (findings.size() > findingsShown)
        message += u"\n…ほか %1件"_s.arg(findings.size() - findingsShown);
    return message;
}

} // namespace

RestoreRefused::RestoreRefused(QStringList findings)
    : HozonixException(messageOf(findings))
    , m_findings(std::move(findings))
{
}

} // namespace hozonix
