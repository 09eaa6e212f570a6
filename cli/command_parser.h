#pragma once

#include "domain/values/archives/archives_values.h"
#include "utilities/utility_string_convert.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace hozonix::cli {

// Wrong usage: the message and where to find the right one.
struct UsageError
{
    QString message;
};

QString programName();

// A parser for one command: its own options and its help.
class CommandParser
{
public:
    CommandParser(QString command, const QString &description);

    QCommandLineParser &parser() { return m_parser; }

    // Parses the command's arguments; false when only the help was asked for (and shown).
    bool parse(const QStringList &arguments);

    QString value(const QString &name) const { return m_parser.value(name); }
    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QStringList positional() const { return m_parser.positionalArguments(); }

private:
    QCommandLineParser m_parser;
    QString m_command;
};

// A text from an option, checked by the same rules as the screens' field.
template<typename Value>
std::optional<Value> textCondition(const CommandParser &command, const QString &name)
{
    if (!command.isSet(name))
        return std::nullopt;
    return Value(UtilityStringConvert::convertText(command.value(name)));
}

// A date from an option, as 2024-01-31 or 2024/01/31.
std::optional<ArchivesTradingDate> dateCondition(const CommandParser &command, const QString &name);
// An amount from an option, in digits.
std::optional<ArchivesMoney> amountCondition(const CommandParser &command, const QString &name);

// The store must exist: a command that reads it never creates one.
void requireStore();

// Whether the program's window runs (it holds the single-copy guard).
bool programRunning();

} // namespace hozonix::cli
