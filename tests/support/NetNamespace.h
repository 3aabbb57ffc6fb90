#pragma once
// A network namespace of the test's own, so that sockets, adapters and
// addresses can be made and used without touching the machine's networks.
//
// The namespace belongs to one thread that the object starts: Run() hands a
// task to that thread and waits for it. Sockets made there stay in the
// namespace and may be used from any thread afterwards; programs started
// there (the ip command) act on the namespace too. Entering a namespace needs
// the right to administer networks (root, as the test runs in CI); without it
// IsReady() is false and Why() says what failed.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class NetNamespace {
public:
    NetNamespace();
    ~NetNamespace();
    NetNamespace(const NetNamespace&) = delete;
    NetNamespace& operator=(const NetNamespace&) = delete;

    bool IsReady() const { return m_Ready; }
    const std::string& Why() const { return m_Why; }

    // Runs the task on the namespace's thread and waits until it is done.
    void Run(const std::function<void()>& task);

    // Runs a program (found on the PATH) with its arguments inside the
    // namespace, without a shell; true when it exits with 0. Its output goes
    // to *output when given.
    bool Command(const std::vector<std::string>& argv, std::string* output = nullptr);

    // A veth pair inside the namespace, both ends up with their addresses
    // ("10.1.0.1/24" and so on); false, with Why(), when a step fails.
    bool AddVethPair(const std::string& first, const std::string& firstAddress, const std::string& second,
                     const std::string& secondAddress);

private:
    void Main();

    std::thread m_Thread;
    std::thread::id m_Own;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::function<void()> m_Task;
    bool m_HasTask = false;
    bool m_Done = false;
    bool m_Stop = false;
    bool m_Started = false;
    bool m_Ready = false;
    std::string m_Why;
};

// Moves the calling thread into a new network namespace with its loopback up;
// the threads it starts afterwards are in it too. A test whose process starts
// threads that open sockets (the application's own) calls it from the main
// thread first; false, with why, without the right to do so.
bool EnterOwnNetNamespace(std::string& why);

// Runs a program as NetNamespace::Command does, in the calling thread's
// namespace (the one EnterOwnNetNamespace made, say).
bool CommandHere(const std::vector<std::string>& argv, std::string* output = nullptr);

// In the calling thread's namespace: an adapter for discovery to broadcast on
// ("va", 10.1.0.1/24, whose far end "vb" the simulated routers hear) and a
// route for the limited broadcast; false, with what failed in *why.
bool AddBroadcastAdapterHere(std::string* why);

} // namespace nettest
