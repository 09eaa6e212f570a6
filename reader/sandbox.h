#pragma once

#include <QString>

namespace hozonix::reader_sandbox {

// Closes whatever the program left open besides the standard input, output and error (its
// database, for one). First thing at the start: nothing of this process is open yet.
void closeInheritedFiles();

// Narrows what this process may do before it opens any document: no more memory than
// `memoryLimitMiB`, at most `cpuSeconds` of CPU time in its life, no file it could write, no core
// dump; no new privileges; a seccomp filter that refuses sockets, running other programs, and
// opening, creating or changing files for writing. Gives the reason when the filter cannot be installed.
QString apply(qint64 memoryLimitMiB, qint64 cpuSeconds);

// Lets the CPU time that this process may use in all reach `seconds` from now (within its life's
// limit), so that one document cannot spend the time of those after it.
void allowCpuSeconds(qint64 seconds);

} // namespace hozonix::reader_sandbox
