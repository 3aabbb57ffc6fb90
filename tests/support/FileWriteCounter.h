#pragma once
// Counts how often one file is written: each close of the file after writing and
// each file renamed onto its name (a replacing write), as
// the kernel reports it. The kernel queues the events as the closes happen, so a
// count taken after the writer returned is complete.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

class FileWriteCounter {
public:
    // Watches the folder of path (which must exist) for writes of path's name.
    explicit FileWriteCounter(const std::string& path)
        : m_name(std::filesystem::path(path).filename().string()),
          m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, std::filesystem::path(path).parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~FileWriteCounter()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileWriteCounter(const FileWriteCounter&) = delete;
    FileWriteCounter& operator=(const FileWriteCounter&) = delete;

    bool IsWatching() const { return m_fd >= 0 && m_watch >= 0; }

    // The writes since the last call; -1 when the events could not be read.
    int Take()
    {
        int writes = 0;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            if (length < 0)
                return errno == EAGAIN ? writes : -1;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_Q_OVERFLOW) != 0)
                    return -1;
                if (event->len > 0 && m_name == event->name)
                    ++writes;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::string m_name;
    int m_fd;
    int m_watch = -1;
};
