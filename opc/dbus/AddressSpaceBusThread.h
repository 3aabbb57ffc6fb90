#pragma once
// The address space's own thread with its own connection to the session bus:
// its calls (browses, reads, writes) never wait for the main thread, which
// answers the automation object's calls on the default connection.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include <QThread>

class CAddressSpaceBusThread final : public QThread {
public:
    CAddressSpaceBusThread();
    ~CAddressSpaceBusThread() override;

    // Starts the thread and waits until it has connected and taken the bus
    // name; false (the thread has ended) when the bus cannot be reached or the
    // name is another process's.
    bool StartServing();
    // Gives the name up, disconnects and joins the thread.
    void StopServing();
    // How many callers have a server of their own now.
    size_t ClientCount() const { return m_Clients.load(); }
    // How many callers wait for the address space to start.
    size_t WaitingCount() const { return m_Waiting.load(); }

protected:
    void run() override;

private:
    enum class Outcome { Pending, Serving, Failed };
    void Report(Outcome outcome);

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    Outcome m_Outcome = Outcome::Pending;
    std::atomic<size_t> m_Clients{0};
    std::atomic<size_t> m_Waiting{0};
};
