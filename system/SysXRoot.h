#pragma once
// CSysXRoot: the root of one node tree. This is its first form: what the node
// core relies on. Its message entry receives every message a node of the tree
// sends (SendToTransport); QueueMessage puts a message on the root's queue and
// signals the root thread that a message is ready.
#include <cstdint>

#include "foundation/ExLock.h"
#include "model/XParent.h"

class CSysXRoot : public CXParent {
public:
    CSysXRoot(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CSysXRoot() override;

    // The node lock of the tree: nodes without a lock of their own ask their
    // parent, and so reach this one.
    CCSLock* GetLock() const override { return &m_csNodeLock; }

    // The first router child that can be reached, or null.
    virtual CXNode* GetFirstReachableRouter() { return nullptr; }
    // Queues a copy of the message on the root's message queue and wakes the root thread.
    virtual void QueueMessage(const CXMsg& msg) = 0;

protected:
    // Held by the base (CreateOwnNodeLock), so it outlives the root's own members.
    CExLock& m_csNodeLock;
};
