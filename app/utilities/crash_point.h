#pragma once

namespace hozonix {

// A named step where the fault tests cut the program off, as a power cut or a killed process
// would: with HOZONIX_CRASH_AT set to the step's name, the process kills itself (SIGKILL) when it
// gets there. Without the variable it does nothing.
void crashPoint(const char *step);

// A named operation that the fault tests make fail, as a failing disk would: with HOZONIX_FAIL_AT
// set to the operation's name, every call of it throws; with "<name>#<n>", only its n-th call.
// Without the variable it does nothing.
void failurePoint(const char *operation);

} // namespace hozonix
