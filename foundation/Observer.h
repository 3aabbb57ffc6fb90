#pragma once
// The watching side of a notification: windows and a few model helpers. A
// subject calls Notify on the thread that made the change; a window only
// records the codes there (AddPendingCodes) and does its work later on the
// main thread, when the pump delivers the pending codes with a null payload.
#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/DiagnosticsTypes.h"
#include "foundation/ExLock.h"

class CXNode;

// A set of notification bits; it travels as two 32-bit words, low and high.
using ObserverNotificationCode = uint64_t;

// The named bits of the low word of a notification.
constexpr uint32_t ONT_UpdateNodeTransient = 0x1;
constexpr uint32_t ONT_Rebuild = 0x2;
constexpr uint32_t ONT_LanguageChanged = 0x20;
constexpr uint32_t ONT_AddNode = 0x40;
constexpr uint32_t ONT_RemoveNode = 0x80;
constexpr uint32_t ONT_UpdateNode = 0x100;
constexpr uint32_t ONT_ProgressChanged = 0x400;
constexpr uint32_t ONT_SystemCached = 0x20000;
constexpr uint32_t ONT_RxdOfflineDisco = 0x200000;
constexpr uint32_t ONT_DiagNewMsg = 0x800000;
constexpr uint32_t ONT_UserModeChanged = 0x2000000;
constexpr uint32_t ONT_NodeAssociated = 0x8000000;
constexpr uint32_t ONT_NodeDissociated = 0x10000000;

class CObserver;

// What an observer needs of the nodes it attaches to, which stand on a floor
// above it; the node model's start-up installs them. Until then an observer
// attaches to no node.
struct ObservedNodeServices {
    // Attaches or detaches the observer to or from the node's subject.
    void (*attach)(CXNode* node, CObserver* observer) = nullptr;
    void (*detach)(CXNode* node, CObserver* observer) = nullptr;
    // The node's serial number, never reused, and whether the node with that
    // serial is still alive (asked under the global system lock).
    uint64_t (*serialOf)(const CXNode* node) = nullptr;
    bool (*isAlive)(const CXNode* node, uint64_t serial) = nullptr;
};
void SetObservedNodeServices(const ObservedNodeServices& services);

// The lines of the notification hand-shake.
constexpr DiagnosticsFeatureWord kNotifyFeature = DF_SYSTEM | DSF_SYSTEM_NOTIFY;

class CObserver {
public:
    CObserver();
    virtual ~CObserver();
    CObserver(const CObserver&) = delete;
    CObserver& operator=(const CObserver&) = delete;

    // The entry subjects call: passes the codes on to ObserverNotify unless both
    // words are 0. False: the notifier does not wait.
    virtual bool Notify(uint32_t low, uint32_t high, void* payload);
    // The handler. With a payload (any thread) a window only records the codes;
    // with a null payload (the pump, main thread) it does the work and clears them.
    virtual void ObserverNotify(uint32_t low, uint32_t high, void* payload);
    // Observers re-read their texts from the language table.
    virtual void OnLanguageChange() = 0;

    // Each call acts on both pending words at once, so a notifying thread's
    // add and the main thread's clear never lose a bit.
    void AddPendingCodes(uint32_t low, uint32_t high); // both 0: clears all
    void ClearPendingCodes(uint32_t low, uint32_t high);
    bool TakePendingCodes(uint32_t low, uint32_t high);
    // Both words as one reading.
    void GetPendingCodes(uint32_t& low, uint32_t& high) const
    {
        const uint64_t words = m_Pending.load(std::memory_order_acquire);
        low = static_cast<uint32_t>(words);
        high = static_cast<uint32_t>(words >> 32);
    }

    // The handler of the window message 0x441: codes in the first parameter, a
    // node vector (made with new) in the second.
    intptr_t OnNotifyMessage(uint32_t codes, void* payload);
    void SetOwnsPayloads(bool owns) { m_bOwnsPayloads = owns; }
    bool OwnsPayloads() const { return m_bOwnsPayloads; }

    // Attaches this observer to the node's subject, once per node.
    void AttachNodeToObserver(CXNode* node);
    // Detaches from every attached node that still exists and forgets them all.
    // A node is recognised by its pointer and its serial number together, so a
    // new node that took a freed node's address is never touched.
    void DetachFromAllNodes();

protected:
    std::vector<CXNode*> m_AttachedNodes; // nodes whose subjects this observer is attached to; under m_csNotify
    std::vector<uint64_t> m_AttachedSerials; // their serial numbers, entry by entry; under m_csNotify
    CExLock m_csNotify{"m_csNotify"};     // the node vector and the observer's own data

private:
    std::atomic<ObserverNotificationCode> m_Pending{0}; // high word above the low word
    bool m_bOwnsPayloads = false;
};

// The main thread's id, stored by the application's start right after it builds the main frame.
void SetMainThreadID(uint32_t threadId);
uint32_t GetMainThreadID();

// A notifier that an observer asked to wait waits (up to 20000 ms) until the
// main thread has processed the notification; the main thread signals it.
void WaitForNotifyToBeProcessed();
void SignalNotifyProcessed();
