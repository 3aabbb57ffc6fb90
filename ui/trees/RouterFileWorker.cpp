#include "ui/trees/RouterFileWorker.h"

#include <utility>

#include "platform/Thread.h"

CRouterFileWorker::CRouterFileWorker(IRouterFileClient& client, Done done)
    : m_Client(client), m_Done(std::move(done)), m_Thread([this] { Main(); })
{
}

CRouterFileWorker::~CRouterFileWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
        m_Jobs.clear();
    }
    m_Cancel = true;
    m_Wake.notify_all();
    m_Thread.join();
}

void CRouterFileWorker::Add(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_all();
}

void CRouterFileWorker::Main()
{
    platform::NameThread(platform::CurrentThreadId(), "Router Files");
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Stop || !m_Jobs.empty(); });
            if (m_Stop)
                return;
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
        }
        Result result;
        result.ok = job.upload ? m_Client.Upload(job.target, job.local, job.remote, m_Cancel, result.error)
                               : m_Client.Download(job.target, job.remote, job.local, m_Cancel, result.error);
        result.job = std::move(job);
        if (!m_Cancel)
            m_Done(result);
    }
}
