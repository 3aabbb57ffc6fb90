#include "opc/OpcItem.h"

#include "opc/OpcCodes.h"
#include "opc/OpcRequest.h"

void COpcItem::HandleRequest(COpcRequest& request)
{
    OpcValue value;
    uint16_t quality = kOpcQualityUncertain;
    bool done = false;
    if (request.IsRead()) {
        done = Read(value, quality);
    } else {
        // A written value reaches the item in the item's own type where it
        // converts; one that does not is left as it came, for the item to refuse.
        const std::optional<OpcValue> converted = request.GetWriteValue().ConvertTo(m_NativeType);
        done = Write(converted ? *converted : request.GetWriteValue(), quality);
    }
    if (!done)
        return; // stays open; served again on a later pass
    uint32_t result = kOpcOk;
    if (request.IsRead() && !value.IsEmpty()) {
        // A read answers in the item's own type, as a client asked for it.
        if (auto converted = value.ConvertTo(m_NativeType))
            value = std::move(*converted);
        else
            result = kOpcOverflow;
    }
    if (result == kOpcOk) {
        std::lock_guard<std::mutex> guard(m_CacheMutex);
        m_Cache.value = request.IsRead() ? value : request.GetWriteValue();
        m_Cache.quality = quality;
        m_Cache.time = std::chrono::system_clock::now();
    }
    request.Complete(result, request.IsRead() ? std::move(value) : OpcValue(), quality);
}

OpcCachedValue COpcItem::GetCache() const
{
    std::lock_guard<std::mutex> guard(m_CacheMutex);
    return m_Cache;
}
