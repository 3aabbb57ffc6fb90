#pragma once
// The object references a tree's items carry instead of node addresses (the
// process-wide ones, so a tree's reference resolves in every window), and which
// of them this tree holds.
#include <cstdint>
#include <mutex>
#include <unordered_map>

class CXNode;

class CXTreeNodeRefs {
public:
    static constexpr uint32_t kNone = 0;

    // The node's reference, made on first use; kNone for null. The caller
    // holds the global system lock, so the node is alive.
    uint32_t RefFor(const CXNode* node);
    // The reference made for the node, kNone when there is none. Any thread;
    // the caller holds the global system lock.
    uint32_t Find(const CXNode* node) const;
    // The live node the reference names, else null. The caller holds the
    // global system lock and uses the node only while it holds it.
    CXNode* Resolve(uint32_t ref) const;
    void Forget(uint32_t ref);
    void Clear();

private:
    struct Entry {
        const CXNode* node;
        uint64_t serial;
    };
    // Notifying threads look references up while the main thread makes them.
    mutable std::mutex m_mutex;
    std::unordered_map<uint32_t, Entry> m_byRef;
    std::unordered_map<uint64_t, uint32_t> m_bySerial;
};
