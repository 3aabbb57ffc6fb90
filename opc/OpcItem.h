#pragma once
// What a tag and a property share as items of the address space: their item
// ID, type and rights, the last value served, and the serving of a request.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "opc/OpcValue.h"

class COpcRequest;

struct OpcCachedValue {
    OpcValue value;
    uint16_t quality = 0;
    std::chrono::system_clock::time_point time{};
};

class COpcItem {
public:
    virtual ~COpcItem() = default;

    const std::string& GetItemId() const { return m_ItemId; }
    uint16_t GetNativeType() const { return m_NativeType; }
    uint32_t GetAccessRights() const { return m_AccessRights; }

    // Serves one request on the I/O thread: a read or write that succeeds
    // caches the value and completes the request; one that fails leaves it open.
    void HandleRequest(COpcRequest& request);
    // The value the last successful read or write left.
    OpcCachedValue GetCache() const;

protected:
    COpcItem(std::string itemId, uint16_t nativeType, uint32_t accessRights)
        : m_ItemId(std::move(itemId)), m_NativeType(nativeType), m_AccessRights(accessRights)
    {
    }
    void SetTypeAndRights(uint16_t nativeType, uint32_t accessRights)
    {
        m_NativeType = nativeType;
        m_AccessRights = accessRights;
    }
    // The item's own read and write: true when done, with the value and quality.
    virtual bool Read(OpcValue& value, uint16_t& quality) = 0;
    virtual bool Write(const OpcValue& value, uint16_t& quality) = 0;

private:
    std::string m_ItemId;
    uint16_t m_NativeType;
    uint32_t m_AccessRights;
    mutable std::mutex m_CacheMutex;
    OpcCachedValue m_Cache;
};
