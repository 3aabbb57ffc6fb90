#pragma once
// Starting another program without waiting for it, in place of CreateProcess.
//
// The program is started directly from its argument list, never through a
// shell, so nothing in a command line is interpreted beyond its quoting. It gets
// our environment, our current folder and our standard input and output, and no
// other descriptor of ours. Each started program has a small thread of its own
// that waits for its end and collects it, so a finished program never lingers as
// a zombie and the starter never waits; the handle stays valid after that.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Event.h"

namespace platform {

struct ProcessInformation;
bool StartProcess(const std::string& commandLine, ProcessInformation& information, int& error);
bool StartProgram(std::vector<std::string> arguments, ProcessInformation& information, int& error);

// A started program. Copies share one record; an empty handle stands for the
// null handle of a failed start.
class ProcessHandle {
public:
    ProcessHandle() = default;

    explicit operator bool() const { return m_state != nullptr; }
    // 0 for an empty handle.
    uint32_t ProcessId() const;
    // True when the program has ended within the time-out (kInfinite waits for
    // good); false at once for an empty handle.
    bool Wait(uint32_t timeoutMs) const;
    // Asks a running program to end; true when it was asked or has ended already.
    bool Terminate() const;
    // The exit code of a program that has ended by itself; false while it runs,
    // for an empty handle and for one ended by a signal.
    bool GetExitCode(int& code) const;

    struct State;

private:
    friend bool StartProgram(std::vector<std::string> arguments, ProcessInformation& information, int& error);
    explicit ProcessHandle(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

// What a start gives back. The program's main thread has the process id on
// this system, so there is no thread of its own to record.
struct ProcessInformation {
    ProcessHandle process;
    uint32_t processId = 0;
};

// Splits the command line (SplitCommandLine) and starts its first word as the
// program, searched on PATH when it holds no "/", with the rest as arguments.
// True with information filled once the program runs; false with the errno
// value in error (EINVAL for a line without a word, ENOENT for a program that
// does not exist) and information untouched.
bool StartProcess(const std::string& commandLine, ProcessInformation& information, int& error);
// The same from the program and its arguments as they are: nothing in them is
// split or unquoted, so a name taken from a file or a peer stays one argument.
bool StartProgram(std::vector<std::string> arguments, ProcessInformation& information, int& error);

} // namespace platform
