/*
 * Holds a reply's bytes with a capacity, a used count and flags. A writer calls Reserve, writes
 * through GetData and then records the new count with SetUsed; Reserve may replace the storage, so
 * a pointer from GetData must be fetched again after it.
 */
#include "foundation/ReplyBuffer.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "foundation/Diagnostics.h"

namespace {

constexpr uint16_t kSmallestOwnStorage = 5;
constexpr uint32_t kGrowthStep = 256;
constexpr uint32_t kMaxCapacity = UINT16_MAX;

} // namespace

ReplyBuffer::ReplyBuffer(uint16_t capacity) : m_Capacity(capacity)
{
    if (capacity > 0)
        m_Data.reset(new uint8_t[capacity]());
}

ReplyBuffer::ReplyBuffer(const ReplyBuffer& other) { CopyFrom(other); }

ReplyBuffer& ReplyBuffer::operator=(const ReplyBuffer& other)
{
    // CopyFrom drops the old storage before it reads the source, so copying onto itself would lose
    // the bytes.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void ReplyBuffer::CopyFrom(const ReplyBuffer& other)
{
    m_Capacity = other.m_Capacity;
    m_Used = other.m_Used;
    m_Flags = other.m_Flags;
    m_Data.reset();
    if (m_Capacity < kSmallestOwnStorage)
        return;
    m_Data.reset(new uint8_t[m_Capacity]());
    if (other.m_Data != nullptr)
        std::memcpy(m_Data.get(), other.m_Data.get(), m_Used);
}

bool ReplyBuffer::Reserve(uint16_t n)
{
    // An exact fit grows too: with capacity 256 and 200 used, 56 more bytes give 512. False also
    // means that there was room already, so only the capacity tells that case from a failed
    // growth.
    if (static_cast<uint32_t>(m_Used) + n < m_Capacity)
        return false;
    // Each growth waits 50 ms; the producers of long replies are paced by it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const uint32_t capacity = m_Capacity + (n <= kGrowthStep ? kGrowthStep : n + kGrowthStep);
    // The counts are 16-bit: a larger buffer would wrap its capacity and be
    // written past its end.
    if (capacity > kMaxCapacity) {
        ReportAssert("ReplyBuffer", __LINE__);
        return false;
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[capacity]());
    if (data == nullptr) {
        ReportAssert("ReplyBuffer", __LINE__);
        return false;
    }
    // The used bytes move over before the old storage is released; the rest of the new block is
    // already zero.
    if (m_Used != 0) {
        if (m_Data == nullptr)
            ReportAssert("ReplyBuffer", __LINE__);
        else
            std::memcpy(data.get(), m_Data.get(), m_Used);
    }
    m_Data = std::move(data);
    m_Capacity = static_cast<uint16_t>(capacity);
    return true;
}

void ReplyBuffer::SetUsed(uint16_t used)
{
    // Keeps the used count within the capacity, which the copies in CopyFrom and Reserve rely on
    // for their length.
    if (used > m_Capacity) {
        ReportAssert("ReplyBuffer", __LINE__);
        return;
    }
    // Bytes given up are zeroed again.
    if (used < m_Used && m_Data != nullptr)
        std::memset(m_Data.get() + used, 0, m_Used - used);
    m_Used = used;
}
