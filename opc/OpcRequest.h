#pragma once
// One read or write of an item, as it waits in the server's request list. The
// I/O thread hands it to its item, which completes it or leaves it open to be
// served again on a later pass. Completion happens once; the callback runs on
// the thread that completes (the I/O thread, or the main thread when the
// server stops with the request still open).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "opc/OpcValue.h"

class COpcItem;

class COpcRequest {
public:
    enum class Operation { Read, Write };
    using Completion = std::function<void(const COpcRequest&)>;

    COpcRequest(Operation operation, std::string itemId, std::shared_ptr<COpcItem> item, OpcValue writeValue,
                Completion completion);
    COpcRequest(const COpcRequest&) = delete;
    COpcRequest& operator=(const COpcRequest&) = delete;

    Operation GetOperation() const { return m_Operation; }
    bool IsRead() const { return m_Operation == Operation::Read; }
    const std::string& GetItemId() const { return m_ItemId; }
    // The item that serves the request (a tag or a property).
    const std::shared_ptr<COpcItem>& GetItem() const { return m_pItem; }
    const OpcValue& GetWriteValue() const { return m_WriteValue; }

    // Stores the outcome and runs the completion, the first time only.
    void Complete(uint32_t result, OpcValue value, uint16_t quality);
    bool IsCompleted() const { return m_bCompleted.load(std::memory_order_acquire); }

    // The outcome; meaningful once completed.
    uint32_t GetResult() const;
    OpcValue GetValue() const;
    uint16_t GetQuality() const;

private:
    const Operation m_Operation;
    const std::string m_ItemId;
    const std::shared_ptr<COpcItem> m_pItem;
    const OpcValue m_WriteValue;
    Completion m_Completion;
    mutable std::mutex m_Mutex; // guards the outcome and the completion
    uint32_t m_Result = 0;
    OpcValue m_Value;
    uint16_t m_Quality = 0;
    std::atomic<bool> m_bCompleted{false};
};
