#include "model/ProcessGlobals.h"

void CCacheRequestQueue::Push(std::unique_ptr<CXMsg> request)
{
    m_Requests.push_back(std::move(request));
    m_nCount.store(m_Requests.size(), std::memory_order_relaxed);
}

std::unique_ptr<CXMsg> CCacheRequestQueue::PopFront()
{
    if (m_Requests.empty())
        return nullptr;
    std::unique_ptr<CXMsg> front = std::move(m_Requests.front());
    m_Requests.pop_front();
    m_nCount.store(m_Requests.size(), std::memory_order_relaxed);
    return front;
}

void CCacheRequestQueue::Clear()
{
    m_Requests.clear();
    m_nCount.store(0, std::memory_order_relaxed);
}

ProcessGlobals& GetProcessGlobals()
{
    static ProcessGlobals globals;
    return globals;
}

namespace {
// Build them before main, so that their order does not depend on who asks first.
[[maybe_unused]] const bool g_builtAtStart = (GetProcessGlobals(), true);
} // namespace
