#pragma once

#include <QString>
#include <QStringList>

namespace hozonix::reader_sandbox {

// Closes whatever the program left open besides the standard input, output and error (its
// database, for one). First thing at the start: nothing of this process is open yet.
void closeInheritedFiles();

struct Confinement
{
    QString failure; // why the reader cannot be confined: it must not open any file then
    QString note; // what the system lacks, for the log (no Landlock: the seccomp filter alone)
};

// Confines this process before it reads its first request, for the rest of its life:
// - no more memory than `memoryLimitMiB`, at most `cpuSeconds` of CPU time, no file size (so no
//   file is written), no core dump, no new privileges, killed with the program;
// - Landlock: of the files it has not opened yet, it may read only those beneath `readable` (its
//   libraries, OCR data and fonts), and write, create or remove none;
// - seccomp: only the calls its work needs (see sandbox.cpp), everything else refused, so no
//   socket, other program, new process, namespace, io_uring, trace, terminal input, or signal
//   to another process.
Confinement apply(qint64 memoryLimitMiB, qint64 cpuSeconds, const QStringList &readable);

// Lets the CPU time that this process may use in all reach `seconds` from now (within its life's
// limit), so that one document cannot spend the time of those after it.
void allowCpuSeconds(qint64 seconds);

} // namespace hozonix::reader_sandbox
