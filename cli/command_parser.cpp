/*
 * Parses one command's arguments and turns option texts into the domain's values. A condition
 * function returns no value when its option is absent and throws UsageError when the text does not
 * fit, so callers can tell "not asked" from "wrong". The two checks at the end tell a command
 * whether a store exists and whether the window is open.
 */
#include "command_parser.h"

#include "cli_output.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "platform/single_instance_guard.h"
#include "utilities/error_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace hozonix::cli {

QString programName()
{
    return u"hozonix-cli"_s;
}

CommandParser::CommandParser(QString command, const QString &description)
    : m_command(std::move(command))
{
    m_parser.setApplicationDescription(description);
    m_parser.addOption({ { u"h"_s, u"help"_s }, say(u"この説明を表示します。"_s, u"Show this help."_s) });
}

bool CommandParser::parse(const QStringList &arguments)
{
    // Qt skips the first entry as the program's name, so one is put in front; otherwise the first
    // real argument would be lost.
    if (!m_parser.parse(QStringList { programName() } + arguments))
        throw UsageError { m_parser.errorText() };
    // Errors come first: an unknown option next to --help is still wrong usage.
    if (!m_parser.isSet(u"help"_s))
        return true;
    // Qt's usage line names the program as it was started; it gets its own name and the command.
    const QString help =
        m_parser.helpText().replace(QCoreApplication::arguments().constFirst(), programName() % u' ' % m_command);
    std::fputs(help.toLocal8Bit().constData(), stdout);
    return false;
}

std::optional<ArchivesTradingDate> dateCondition(const CommandParser &command, const QString &name)
{
    if (!command.isSet(name))
        return std::nullopt;
    const QString text = command.value(name);
    QDate date = QDate::fromString(text, u"yyyy-MM-dd"_s);
    // Tried only when the first form fails. Both need two-digit months and days, so 2024-1-5 is
    // refused.
    if (!date.isValid())
        date = QDate::fromString(text, u"yyyy/MM/dd"_s);
    if (!date.isValid())
        throw UsageError { say(u"--%1 の日付は 2024-01-31 の形で指定してください："_s,
                               u"--%1 needs a date like 2024-01-31: "_s)
                               .arg(name)
            % text };
    return ArchivesTradingDate(QDateTime(date, QTime(0, 0)));
}

std::optional<ArchivesMoney> amountCondition(const CommandParser &command, const QString &name)
{
    if (!command.isSet(name))
        return std::nullopt;
    bool ok = false;
    // The whole text has to be a 64-bit integer: "12.5" and "abc" both clear ok.
    const qint64 amount = command.value(name).toLongLong(&ok);
    if (!ok)
        throw UsageError {
            say(u"--%1 には金額を数字で指定してください："_s, u"--%1 needs an amount in digits: "_s).arg(name)
            % command.value(name)
        };
    return ArchivesMoney(amount);
}

void requireStore()
{
    HozonixDatabaseProvider database;
    if (!QFileInfo::exists(database.filePath()))
        throw runtimeError(say(u"保存データがありません："_s, u"There is no store: "_s)
            % QDir::toNativeSeparators(database.filePath()));
}

// The program's window may be open: the reading commands run beside it through SQLite's locks;
// whether it is open only changes what a check says.
bool programRunning()
{
    // The answer holds only for this moment, so a command that writes must hold a guard itself, as
    // importCommand() does.
    SingleInstanceGuard probe(SingleInstanceGuard::programName);
    return !probe.acquire();
}

} // namespace hozonix::cli
