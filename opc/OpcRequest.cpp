/*
 * Hands a request's outcome from the completing thread to its readers: Complete and the getters
 * share one mutex, and the first Complete wins.
 */
#include "opc/OpcRequest.h"

#include <utility>

COpcRequest::COpcRequest(Operation operation, std::string itemId, std::shared_ptr<COpcItem> item,
                         OpcValue writeValue, Completion completion)
    : m_Operation(operation), m_ItemId(std::move(itemId)), m_pItem(std::move(item)),
      m_WriteValue(std::move(writeValue)), m_Completion(std::move(completion))
{
}

void COpcRequest::Complete(uint32_t result, OpcValue value, uint16_t quality)
{
    Completion completion;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // Relaxed is enough here, as the flag is only set under this mutex.
        if (m_bCompleted.load(std::memory_order_relaxed))
            return;
        m_Result = result;
        m_Value = std::move(value);
        m_Quality = quality;
        completion = std::move(m_Completion);
        m_Completion = nullptr;
        // Set after the outcome, so a thread that sees IsCompleted true finds it stored.
        m_bCompleted.store(true, std::memory_order_release);
    }
    // Outside the lock: the callback may read the outcome.
    if (completion)
        completion(*this);
}

// Before completion this gives 0, the same number as kOpcOk, so check IsCompleted first.
uint32_t COpcRequest::GetResult() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Result;
}

OpcValue COpcRequest::GetValue() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Value;
}

uint16_t COpcRequest::GetQuality() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Quality;
}
