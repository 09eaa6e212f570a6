#include "password_input.h"

#include "cli_output.h"
#include "utilities/error_text.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>

#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix::cli {

QCommandLineOption passwordFileOption(const QString &use)
{
    return { u"password-file"_s, use, u"FILE"_s };
}

namespace {

// The longest password taken, in bytes (UTF-8).
constexpr qsizetype longestPassword = 4096;

// One line typed at the terminal on standard input, not shown while it is typed; the prompt goes to
// standard error. Reads a few bytes past the limit, so that a longer line is seen as such.
QByteArray lineFromTerminal(const QString &prompt)
{
    termios shown {};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &shown) == 0;
    termios hidden = shown;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    const auto restore = qScopeGuard([&] {
        if (terminal)
            ::tcsetattr(STDIN_FILENO, TCSANOW, &shown);
        std::fprintf(stderr, "\n");
    });
    // The prompt shows once nothing typed is shown any more.
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
    QByteArray line;
    line.reserve(longestPassword + 8);
    char c = 0;
    while (line.size() < longestPassword + 8 && ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n')
        line.append(c);
    return line;
}

// The password in a line as read: a byte-order mark and the line's end dropped, the line wiped.
// An empty password, or one over the limit, is refused rather than cut.
Secret passwordIn(QByteArray &line)
{
    const auto wipe = qScopeGuard([&line] { explicit_bzero(line.data(), size_t(line.size())); });
    const qsizetype start = line.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype end = line.size();
    while (end > start && (line[end - 1] == '\n' || line[end - 1] == '\r'))
        --end;
    if (end - start > longestPassword)
        throw UsageError { say(u"パスワードが長すぎます（%1バイトまで）。"_s, u"The password is longer than %1 bytes."_s)
                               .arg(QLocale(QLocale::English).toString(longestPassword)) };
    if (end == start)
        throw UsageError { say(u"パスワードが空です。"_s, u"The password is empty."_s) };
    return Secret(line.constData() + start, end - start);
}

} // namespace

Secret passwordFrom(const CommandParser &command, Typed typed)
{
    if (!command.isSet(u"password-file"_s))
        return Secret();
    const QString name = command.value(u"password-file"_s);
    if (name == u"-"_s && ::isatty(STDIN_FILENO)) {
        QByteArray first = lineFromTerminal(say(u"パスワード: "_s, u"Password: "_s));
        Secret password = passwordIn(first);
        if (typed == Typed::twice) {
            QByteArray again = lineFromTerminal(say(u"もう一度入力してください: "_s, u"Type it again: "_s));
            if (passwordIn(again) != password)
                throw UsageError { say(u"パスワードが一致しません。"_s, u"The passwords do not match."_s) };
        }
        return password;
    }
    QFile file;
    bool opened = false;
    if (name == u"-"_s) {
        opened = file.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    } else {
        file.setFileName(name);
        opened = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    if (!opened)
        throw runtimeError(say(u"パスワードのファイルを読めません："_s, u"Cannot read the password file: "_s)
            % QDir::toNativeSeparators(name));
    QByteArray line = file.readLine(longestPassword + 8);
    return passwordIn(line);
}


} // namespace hozonix::cli
