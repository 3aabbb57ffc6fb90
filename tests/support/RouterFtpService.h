#pragma once
// A router's FTP service for one test: Debian's pyftpdlib (router_ftp_service.py
// beside this header, found through TESSARY_TEST_SUPPORT_DIR, which the test's
// source file is compiled with) serving a folder of the test's own to one account on an
// address and port. It is started in the calling thread's network namespace:
// build it inside NetNamespace::Run to serve an address of a namespace.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/SpawnedService.h"


class RouterFtpService {
public:
    struct Config {
        std::string address = "127.0.0.1";
        int port = 0;
        std::string root;
        std::string user = "Brenik";
        std::string password;
        // Greets every connection with 421 and closes it.
        bool refuse = false;
        // Ends every file it sends with 426 (the transfer broken off).
        bool abort = false;
    };

    explicit RouterFtpService(const Config& config)
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        const std::string script = std::string(TESSARY_TEST_SUPPORT_DIR) + "/router_ftp_service.py";
        std::vector<std::string> words = {"/usr/bin/python3", script,           config.address,
                                          std::to_string(config.port), config.root, config.user,
                                          config.password};
        if (config.refuse)
            words.push_back("refuse");
        else if (config.abort)
            words.push_back("abort");
        m_Pid = testsupport::SpawnService(std::move(words), pipe[1], "/dev/null");
        ::close(pipe[1]);
        m_Output = pipe[0];
        ReadPort();
    }
    ~RouterFtpService()
    {
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGTERM);
            ::waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output >= 0)
            ::close(m_Output);
    }
    RouterFtpService(const RouterFtpService&) = delete;
    RouterFtpService& operator=(const RouterFtpService&) = delete;

    // The port it listens on; 0 when it did not start (pyftpdlib missing, say).
    int Port() const { return m_Port; }

private:
    // Waits up to 30 s for the "PORT n" line.
    void ReadPort()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string text;
        while (text.find('\n') == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{m_Output, POLLIN, 0};
            if (m_Output < 0 || left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) != 1)
                return;
            char buffer[128];
            const ssize_t got = ::read(m_Output, buffer, sizeof buffer);
            if (got <= 0)
                return;
            text.append(buffer, static_cast<size_t>(got));
        }
        if (text.rfind("PORT ", 0) == 0)
            m_Port = std::atoi(text.c_str() + 5);
    }

    pid_t m_Pid = -1;
    int m_Output = -1;
    int m_Port = 0;
};
