#include "platform/ProcessStart.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/CommandLineArgs.h"

namespace platform {

struct ProcessHandle::State {
    enum class Phase { Starting, Running, Failed, Ended };
    std::mutex lock;
    std::condition_variable changed;
    Phase phase = Phase::Starting;
    pid_t pid = 0;
    // Set when the collected program ended through exit.
    bool exited = false;
    int exitCode = 0;
};

namespace {

using State = ProcessHandle::State;

// The collector of one program: it waits until the start has been tried, then
// for the program's end, and collects it. A waitpid on the one pid leaves every
// other child of the process to whoever started it, and needs no signal handler.
void CollectWhenEnded(const std::shared_ptr<State>& state)
{
    std::unique_lock guard(state->lock);
    state->changed.wait(guard, [&] { return state->phase != State::Phase::Starting; });
    if (state->phase == State::Phase::Failed)
        return;
    const pid_t pid = state->pid;
    guard.unlock();
    int status = 0;
    // ECHILD (somebody else collected it) means it has ended just the same.
    pid_t collected = -1;
    while ((collected = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    guard.lock();
    if (collected == pid && WIFEXITED(status)) {
        state->exited = true;
        state->exitCode = WEXITSTATUS(status);
    }
    state->phase = State::Phase::Ended;
    state->changed.notify_all();
}

// Starts the program and gives the errno value of a failure; the C library
// reports a program that cannot be executed here, before the call returns.
int Spawn(char* const* argv, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    int result = ::posix_spawn_file_actions_init(&actions);
    if (result != 0)
        return result;
    posix_spawnattr_t attributes;
    result = ::posix_spawnattr_init(&attributes);
    if (result == 0) {
        // Only the standard descriptors are handed on: files, sockets and pipes
        // of ours stay ours whether they were opened close-on-exec or not.
        result = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        // Signals that we block or ignore are none of the program's business.
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        if (result == 0)
            result = ::posix_spawnattr_setsigdefault(&attributes, &all);
        if (result == 0)
            result = ::posix_spawnattr_setsigmask(&attributes, &none);
        if (result == 0)
            result = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (result == 0)
            result = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv, environ);
        ::posix_spawnattr_destroy(&attributes);
    }
    ::posix_spawn_file_actions_destroy(&actions);
    return result;
}

} // namespace

uint32_t ProcessHandle::ProcessId() const
{
    if (m_state == nullptr)
        return 0;
    std::lock_guard guard(m_state->lock);
    return static_cast<uint32_t>(m_state->pid);
}

bool ProcessHandle::Wait(uint32_t timeoutMs) const
{
    if (m_state == nullptr)
        return false;
    std::unique_lock guard(m_state->lock);
    auto ended = [&] { return m_state->phase == State::Phase::Ended; };
    if (timeoutMs == kInfinite) {
        m_state->changed.wait(guard, ended);
        return true;
    }
    return m_state->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), ended);
}

bool ProcessHandle::GetExitCode(int& code) const
{
    if (m_state == nullptr)
        return false;
    std::lock_guard guard(m_state->lock);
    if (m_state->phase != State::Phase::Ended || !m_state->exited)
        return false;
    code = m_state->exitCode;
    return true;
}

bool StartProcess(const std::string& commandLine, ProcessInformation& information, int& error)
{
    return StartProgram(SplitCommandLine(commandLine), information, error);
}

bool ProcessHandle::Terminate() const
{
    if (m_state == nullptr)
        return false;
    std::lock_guard guard(m_state->lock);
    if (m_state->phase != State::Phase::Running)
        return m_state->phase == State::Phase::Ended;
    return ::kill(m_state->pid, SIGTERM) == 0;
}

bool StartProgram(std::vector<std::string> arguments, ProcessInformation& information, int& error)
{
    if (arguments.empty() || arguments.front().empty()) {
        error = EINVAL;
        return false;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The collector exists before the program does: a program that could not
    // be collected is not started at all.
    auto state = std::make_shared<State>();
    std::thread collector;
    try {
        collector = std::thread(CollectWhenEnded, state);
    } catch (const std::system_error& failure) {
        error = failure.code().value();
        return false;
    }

    pid_t pid = 0;
    const int result = Spawn(argv.data(), pid);
    {
        std::lock_guard guard(state->lock);
        state->pid = result == 0 ? pid : 0;
        state->phase = result == 0 ? State::Phase::Running : State::Phase::Failed;
    }
    state->changed.notify_all();
    if (result != 0) {
        collector.join();
        error = result;
        return false;
    }
    collector.detach();
    information.processId = static_cast<uint32_t>(pid);
    information.process = ProcessHandle(std::move(state));
    return true;
}

} // namespace platform
