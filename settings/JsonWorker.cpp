#include "settings/JsonWorker.h"

JsonWorker::JsonWorker() { m_threads.emplace_back([this] { Run(); }); }

JsonWorker::~JsonWorker()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
    // Whatever was queued after the thread ended is destroyed unrun: its waiter
    // gets a broken promise rather than waiting for ever.
    std::lock_guard<std::mutex> guard(m_mutex);
    m_queue.clear();
}

void JsonWorker::Enqueue(Task task)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

size_t JsonWorker::QueuedCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_queue.size();
}

bool JsonWorker::IsWorkerThread() const
{
    return !m_threads.empty() && m_threads.front().get_id() == std::this_thread::get_id();
}

void JsonWorker::Run()
{
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop.load() || !m_queue.empty(); });
            // A stop still runs what was asked for before it: those are changes
            // the callers were told would be made.
            if (m_queue.empty())
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task();
    }
}
