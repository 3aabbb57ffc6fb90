#pragma once
// The live nodes of the process, each with the serial number it got when it
// was built. An open-addressing table keyed by the node's address: a look-up
// reads one slot in the common case, and nodes built one after another sit
// in nearby slots, so a walk over a design's nodes stays in the cache.
// Not locked itself: its owner guards it (the global system lock).
#include <cstddef>
#include <cstdint>
#include <vector>

class CXNode;

class CNodeRegistry {
public:
    // Registers the node (serial above 0), or gives a registered node the new serial.
    void Insert(const CXNode* node, uint64_t serial);
    void Erase(const CXNode* node);
    // The node's serial, or 0 when it is not registered (null never is).
    uint64_t SerialOf(const CXNode* node) const;
    bool Contains(const CXNode* node) const { return SerialOf(node) != 0; }
    size_t Size() const { return m_Count; }

private:
    struct Slot {
        const CXNode* node = nullptr;
        uint64_t serial = 0;
    };
    size_t Home(const CXNode* node) const;
    // The slot holding the node, or the free slot where it would go.
    size_t Find(const CXNode* node) const;
    void Grow();

    std::vector<Slot> m_Slots;
    size_t m_Count = 0;
};
