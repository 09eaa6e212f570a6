#pragma once

namespace hozonix::startup_probe {

// Start-up measurement for the benchmarks. They launch the program with HOZONIX_STARTUP_PROBE
// set to the CLOCK_MONOTONIC nanoseconds of the launch; once the window shows its content,
// contentShown() prints the milliseconds since then (less the fixed waits passed to leaveOut)
// and the resident memory in kB, and quits. Without the variable both do nothing.
void leaveOut(int milliseconds);
void contentShown();
// Writes the milliseconds since the launch at a step of the start to the error output, so that
// the bench can tell where the time goes.
void mark(const char *step);

} // namespace hozonix::startup_probe
