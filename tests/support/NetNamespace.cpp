/*
 * Gives tests a network namespace in one of two ways: a worker thread enters its own and runs the
 * tasks handed to it, or the calling thread itself moves into a new one. Tasks pass through a
 * single slot under a mutex, and one condition variable serves both directions, so each wait
 * checks its own flag. Programs are spawned by the thread that is in the namespace and inherit it,
 * which is how the ip commands reach its adapters.
 */
#include "tests/support/NetNamespace.h"

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace nettest {

NetNamespace::NetNamespace()
{
    m_Thread = std::thread([this] { Main(); });
    // Waits for the worker's first report, so that m_Ready and m_Why hold the result of the setup
    // when the constructor returns.
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Wake.wait(lock, [this] { return m_Started; });
}

NetNamespace::~NetNamespace()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void NetNamespace::Main()
{
    // Known before anything runs here: the thread object may not hold the id yet.
    m_Own = std::this_thread::get_id();
    // Only this thread moves: the rest of the test process stays where it is.
    bool ready = unshare(CLONE_NEWNET) == 0;
    std::string why = ready ? std::string() : std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
    // Command runs the program directly here because m_Own already names this thread; put in the
    // slot, it would wait for the loop below, which hasn't begun.
    if (ready && !Command({"ip", "link", "set", "lo", "up"})) {
        ready = false;
        why = "the namespace's loopback did not come up";
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Ready = ready;
        m_Why = why;
        m_Started = true;
    }
    m_Wake.notify_all();
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_HasTask || m_Stop; });
        // The task is looked at before m_Stop, so one already handed over still runs when both
        // flags are set.
        if (m_HasTask) {
            std::function<void()> task = std::move(m_Task);
            m_HasTask = false;
            lock.unlock();
            task();
            // m_Done changes under the lock, so the waiter in Run can't miss it between its check
            // and its sleep.
            lock.lock();
            m_Done = true;
            m_Wake.notify_all();
            continue;
        }
        if (m_Stop)
            return;
    }
}

void NetNamespace::Run(const std::function<void()>& task)
{
    // A task may call Run or Command itself; waiting for the slot here would block the one thread
    // that empties it.
    if (std::this_thread::get_id() == m_Own) {
        task();
        return;
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Task = task;
    m_HasTask = true;
    // Left true by the previous task, this would end the wait below at once, while the new task
    // may still use the caller's locals.
    m_Done = false;
    m_Wake.notify_all();
    m_Wake.wait(lock, [this] { return m_Done; });
}

namespace {

// Runs the program on the calling thread, so that it starts in that thread's namespace.
bool RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    if (argv.empty())
        return false;
    int pipeEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share the pipe, so a failed program's error text is in the output that callers
    // put into their reason.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    const int started = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close before the loop: while it is open, read never reports the
    // end and would block for good.
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    // Reads to the end before waiting for the child, since a program that fills the pipe can't
    // exit until someone empties it.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    // The start is checked first because child holds no process id after a failed spawn. Death by
    // a signal counts as failure, like a non-zero exit code.
    const bool ok = started == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (output != nullptr)
        *output = text;
    return ok;
}

} // namespace

bool CommandHere(const std::vector<std::string>& argv, std::string* output)
{
    return RunProgram(argv, output);
}

bool NetNamespace::Command(const std::vector<std::string>& argv, std::string* output)
{
    bool ok = false;
    Run([&] { ok = RunProgram(argv, output); });
    return ok;
}

bool EnterOwnNetNamespace(std::string& why)
{
    if (unshare(CLONE_NEWNET) != 0) {
        why = std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
        return false;
    }
    std::string output;
    if (!RunProgram({"ip", "link", "set", "lo", "up"}, &output)) {
        why = "the namespace's loopback did not come up: " + output;
        return false;
    }
    return true;
}

bool NetNamespace::AddVethPair(const std::string& first, const std::string& firstAddress, const std::string& second,
                               const std::string& secondAddress)
{
    std::string output;
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "link", "add", first, "type", "veth", "peer", "name", second},
        {"ip", "address", "add", firstAddress, "dev", first},
        {"ip", "address", "add", secondAddress, "dev", second},
        {"ip", "link", "set", first, "up"},
        {"ip", "link", "set", second, "up"},
    };
    // Stops at the first failing step and leaves the earlier ones in place. If the first address
    // is refused, the reason starts with "ip address add: ", followed by the program's output.
    for (const auto& step : steps) {
        if (!Command(step, &output)) {
            m_Why = step[0] + " " + step[1] + " " + step[2] + ": " + output;
            return false;
        }
    }
    return true;
}

// The route is added last because the kernel refuses one through an interface that is down.
bool AddBroadcastAdapterHere(std::string* why)
{
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "link", "add", "va", "type", "veth", "peer", "name", "vb"},
        {"ip", "address", "add", "10.1.0.1/24", "dev", "va"},
        {"ip", "link", "set", "va", "up"},
        {"ip", "link", "set", "vb", "up"},
        {"ip", "route", "add", "default", "dev", "va"},
    };
    for (const auto& step : steps) {
        std::string output;
        if (!CommandHere(step, &output)) {
            if (why != nullptr)
                *why = step[1] + " " + step[2] + ": " + output;
            return false;
        }
    }
    return true;
}

} // namespace nettest
