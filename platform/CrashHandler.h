#pragma once
// The crash handler: on SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT it writes a
// crash file (the program's start-up name, the signal, the time and a
// backtrace) into a folder named at installation, then lets the signal end the
// process as it would have without the handler.
//
// The handler itself only uses calls that are safe in a signal handler
// (open, write, close, getpid, clock_gettime, sigaction, raise, and glibc's
// backtrace and backtrace_symbols_fd): every text it needs is prepared at installation, and
// backtrace is called once there, so its library is loaded before a crash.
// The file is "Crash-YYYYMMDD-HHMMSS-PID.txt" (UTC). When it cannot be
// created the report goes to standard error instead. On the installing
// thread the handler runs on a stack of its own, so a stack overflow there is
// reported too.
#include <string>

namespace platform {

// Installs the handler for the five signals (again: the newer name and folder
// take over). folder may be missing: it is created. False when it is empty or
// cannot be created; the handler is installed all the same, writing to
// standard error.
bool InstallCrashHandler(const std::string& applicationName, const std::string& folder);

// The crash file's name prefix, for whoever collects crash files.
inline constexpr const char* kCrashFilePrefix = "Crash-";

} // namespace platform
