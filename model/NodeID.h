#pragma once
// The identity at the root of every node class: the node's id, i.e. its
// address value within its parent (a router's address, a subnet number, a
// device address, a group, entry or term number).
#include <cstdint>

class CNodeID {
public:
    explicit CNodeID(uint32_t id = 0) : m_ID(id) {}
    virtual ~CNodeID() = default;

    // Stores the id; classes that keep a second copy of it (DALI devices keep
    // their short address) override this to keep the two in step.
    virtual bool SetID(uint32_t id);
    uint32_t GetID() const { return m_ID; }

protected:
    uint32_t m_ID;
};
