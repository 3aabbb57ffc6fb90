#pragma once
// The router file tree's transfers, one after the other on a thread of their
// own, so that the window goes on while a router is slow to answer. Each
// finished job is handed to the done function on that thread; the owner moves
// it to its own thread. Going away cancels the running job and drops the rest.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ui/trees/RouterFileClient.h"

class CRouterFileWorker {
public:
    struct Job {
        bool upload = false;
        RouterFileTarget target;
        std::string remote; // the router's file, or the router folder of an upload
        std::string local;  // the local file
        uint32_t routerData = 0;
        uint32_t itemData = 0;
    };
    struct Result {
        Job job;
        bool ok = false;
        std::string error;
    };
    using Done = std::function<void(const Result&)>;

    CRouterFileWorker(IRouterFileClient& client, Done done);
    ~CRouterFileWorker();
    CRouterFileWorker(const CRouterFileWorker&) = delete;
    CRouterFileWorker& operator=(const CRouterFileWorker&) = delete;

    void Add(Job job);

private:
    void Main();

    IRouterFileClient& m_Client;
    Done m_Done;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Job> m_Jobs;
    bool m_Stop = false;
    std::atomic<bool> m_Cancel{false};
    std::thread m_Thread;
};
