#pragma once
// The process-wide objects that exist before the application starts, built in
// a fixed order during static initialisation: the node registry, the global
// system lock, the application-root lock, the data-request queue and its lock,
// and the path of a design file named on the command line.
#include <atomic>
#include <deque>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/ExLock.h"
#include "model/NodeRegistry.h"
#include "model/SysXMessageWrapper.h"

class CXNode;

// Data requests waiting to be sent while a live system is cached. The queue
// owns its messages. Change it only under m_csToBeCached; the count may be
// read without the lock.
class CCacheRequestQueue {
public:
    void Push(std::unique_ptr<CXMsg> request);
    std::unique_ptr<CXMsg> PopFront(); // null when empty
    void Clear();
    size_t Count() const { return m_nCount.load(std::memory_order_relaxed); }

private:
    std::deque<std::unique_ptr<CXMsg>> m_Requests;
    std::atomic<size_t> m_nCount{0};
};

struct ProcessGlobals {
    // Live nodes, each with the serial number it got at construction. Serials
    // are never reused, so a new node at a freed address is told apart from
    // the old one. All three under m_csObjectRefs.
    CNodeRegistry NodeRegistry;
    uint64_t m_LastNodeSerial = 0;
    size_t m_NodeCount = 0;
    CExLock m_csObjectRefs{"m_csObjectRefs"}; // the global system lock
    CExLock m_csAppRoot{"m_csAppRoot"};
    CCacheRequestQueue CacheRequestQueue;
    CExLock m_csToBeCached{"m_csToBeCached"};
    std::string m_strFilePathNameExtToOpenOnStartup;
};

// Built during static initialisation (or on an earlier first use) and destroyed
// at exit in reverse order.
ProcessGlobals& GetProcessGlobals();
