#include "transfer/FtpScriptRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sstream>
#include <vector>

namespace {

std::string Trimmed(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void CloseQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace

std::string CFtpScriptRun::ClientScript(const std::string& script)
{
    std::istringstream in(script);
    std::string line;
    std::string result;
    // 0: before "open"; 1: the user name is next; 2: the password; 3: the rest.
    int stage = 0;
    while (std::getline(in, line)) {
        const std::string command = Trimmed(line);
        if (stage == 0 && StartsWith(command, "open ")) {
            result += command + "\n";
            stage = 1;
            continue;
        }
        if (stage == 1) {
            result += "user " + command + "\n";
            stage = 2;
            continue;
        }
        if (stage == 2) {
            // Read by the client's password prompt as it stands: blanks and
            // quotes need no escaping there.
            // Only the indent goes: blanks at its end belong to the password.
            std::string password = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
            if (!password.empty() && password.back() == '\r')
                password.pop_back();
            result += password + "\n";
            stage = 3;
            continue;
        }
        if (!command.empty())
            result += command + "\n";
    }
    // The client ends at the end of its input; "quit" makes that plain.
    if (result.size() < 5 || result.compare(result.size() - 5, 5, "quit\n") != 0)
        result += "quit\n";
    return result;
}

CFtpScriptRun::Outcome CFtpScriptRun::Classify(const std::string& output)
{
    std::istringstream in(output);
    std::string line;
    bool transferFailed = false;
    bool notConnected = false;
    while (std::getline(in, line)) {
        if (StartsWith(line, "421 ") || Contains(line, "Connection refused") ||
            Contains(line, "Connection closed by remote host") || Contains(line, "Lost connection"))
            return Outcome::ConnectionRefused;
        if (Contains(line, "Can't connect"))
            return Outcome::NoAnswer;
        if (StartsWith(line, "530 ") || StartsWith(line, "Login failed"))
            return Outcome::LoginRefused;
        if (StartsWith(line, "Not connected"))
            notConnected = true;
        // Replies 450-559 to a transfer or a folder change, and local files that are not there.
        if ((line.size() > 3 && (line[0] == '4' || line[0] == '5') && line[3] == ' ') ||
            (StartsWith(line, "local: ") && Contains(line, "No such file")))
            transferFailed = true;
    }
    if (notConnected)
        return Outcome::NoAnswer;
    return transferFailed ? Outcome::TransferFailed : Outcome::Done;
}

const char* CFtpScriptRun::OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done: return "done";
    case Outcome::LoginRefused: return "the router refused the login";
    case Outcome::ConnectionRefused: return "the router refused the connection";
    case Outcome::NoAnswer: return "the router did not answer";
    case Outcome::TransferFailed: return "a file could not be transferred";
    case Outcome::ClientMissing: return "the FTP client could not be started";
    }
    return "unknown";
}

CFtpScriptRun::Outcome CFtpScriptRun::Run(const std::string& script, const std::string& folder, uint32_t timeoutMs,
                                          std::string* output, const std::atomic<bool>* cancel)
{
    int input[2] = {-1, -1};
    int printed[2] = {-1, -1};
    int failure[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(printed, O_CLOEXEC) != 0 || ::pipe2(failure, O_CLOEXEC) != 0) {
        for (int fd : {input[0], input[1], printed[0], printed[1], failure[0], failure[1]})
            CloseQuietly(fd);
        return Outcome::ClientMissing;
    }
    const std::string text = ClientScript(script);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], 0);
        ::dup2(printed[1], 1);
        ::dup2(printed[1], 2);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        // Without a controlling terminal the client's password prompt reads
        // the script too.
        ::setsid();
        char* const argv[] = {const_cast<char*>(kClient), const_cast<char*>("-i"), const_cast<char*>("-n"),
                              const_cast<char*>("-v"), nullptr};
        ::execvp(kClient, argv);
        const char mark = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(failure[1], &mark, 1);
        ::_exit(127);
    }
    CloseQuietly(input[0]);
    CloseQuietly(printed[1]);
    CloseQuietly(failure[1]);
    if (child < 0) {
        CloseQuietly(input[1]);
        CloseQuietly(printed[0]);
        CloseQuietly(failure[0]);
        return Outcome::ClientMissing;
    }
    char mark = 0;
    const bool missing = ::read(failure[0], &mark, 1) == 1;
    CloseQuietly(failure[0]);

    // The script is small: it fits the pipe, so it is written whole at once.
    ::signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    while (!missing && written < text.size()) {
        const ssize_t n = ::write(input[1], text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    CloseQuietly(input[1]);

    std::string collected;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                 std::chrono::steady_clock::now());
        if (left.count() <= 0 || (cancel != nullptr && cancel->load())) {
            timedOut = true;
            break;
        }
        pollfd entry{printed[0], POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<int64_t>(left.count(), 200)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(printed[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Bounded: a client that prints without end is not kept in memory.
        if (collected.size() < 1024 * 1024)
            collected.append(buffer, static_cast<size_t>(n));
    }
    CloseQuietly(printed[0]);
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (output != nullptr)
        *output = collected;
    if (missing || (WIFEXITED(status) && WEXITSTATUS(status) >= 126))
        return Outcome::ClientMissing;
    if (timedOut)
        return Outcome::NoAnswer;
    return Classify(collected);
}
