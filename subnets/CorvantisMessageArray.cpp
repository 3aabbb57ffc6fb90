/*
 * Collects items up to a capacity, provided that each arrives less than kMaxGapMs after the one
 * before. Add refuses a late or surplus item and keeps what is there; Reset empties the array for
 * a new run.
 */
#include "subnets/CorvantisMessageArray.h"

#include <stdexcept>

#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "platform/Tick.h"

bool CCorvantisMessageArray::Add(const Item& item)
{
    if (m_Count >= m_Capacity) {
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "\x1b" "34mCCorvantisMessageArray full");
        return false;
    }
    // Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const uint32_t now = platform::TickCount32();
    // Measured as a difference, so that the tick count may wrap between items.
    if (m_Count != 0 && now - m_Time >= kMaxGapMs) {
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "\x1b" "34mCCorvantisMessageArray timeout");
        return false;
    }
    m_Items[m_Count++] = item;
    // Only an accepted item moves the time, so after one timeout further items are refused too
    // until Reset.
    m_Time = now;
    return true;
}

CCorvantisMessageArray::Item CCorvantisMessageArray::At(uint32_t index) const
{
    if (index >= m_Count) {
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "\x1b" "34mCCorvantisMessageArray out of range index (%d of %d)",
                 static_cast<int>(index), static_cast<int>(m_Count));
        throw std::out_of_range("out of range error");
    }
    return m_Items[index];
}

void CCorvantisMessageArray::Reset()
{
    m_Count = 0;
    m_Time = 0;
}

// Null gives an empty item; otherwise the buffer must hold at least four bytes.
CCorvantisMessageArray::Item CCorvantisMessageArray::MakeItem(const uint8_t* buffer)
{
    if (buffer == nullptr)
        return {};
    return {buffer[2], buffer[3]};
}
