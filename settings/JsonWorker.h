#pragma once
// The one thread of a JSON document cache: tasks run one at a time, in the order
// they were queued, and hand their result back through their future.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class JsonWorker {
public:
    using Task = std::packaged_task<bool()>;

    // Starts the thread.
    JsonWorker();
    // Runs every task still queued (so changes asked for are not lost), then ends
    // the thread and waits for it.
    ~JsonWorker();
    JsonWorker(const JsonWorker&) = delete;
    JsonWorker& operator=(const JsonWorker&) = delete;

    void Enqueue(Task task);
    // Tasks waiting behind the one that runs now.
    size_t QueuedCount() const;
    // True on the worker's own thread.
    bool IsWorkerThread() const;

private:
    void Run();

    std::vector<std::thread> m_threads; // exactly one
    std::deque<Task> m_queue;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stop{false};
};
