#pragma once

#include "command_parser.h"
#include "utilities/secret.h"

#include <QCommandLineOption>

namespace hozonix::cli {

// A password never comes as an argument (other users see the command lines of running
// programs): only from a file or standard input.
QCommandLineOption passwordFileOption(const QString &use);

// Whether a password typed at a terminal is asked twice (a new backup's, which a typing slip would
// make unreadable).
enum class Typed { once, twice };

// The first line of the file named by --password-file ("-": standard input), or no password. At a
// terminal the password is typed without being shown, and a new one twice.
Secret passwordFrom(const CommandParser &command, Typed typed = Typed::once);

} // namespace hozonix::cli
