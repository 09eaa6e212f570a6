#pragma once

namespace hozonix::startup_probe {

// Start-up measurement for the benchmarks. They launch the program with HOZONIX_STARTUP_PROBE
// set to the CLOCK_MONOTONIC nanoseconds of the launch; once the window shows its content,
// contentShown() prints the milliseconds since then (less the fixed waits passed to leaveOut)
// and the resident memory in kB, and quits. Without the variable both do nothing.
void leaveOut(int milliseconds);
void contentShown();

} // namespace hozonix::startup_probe
