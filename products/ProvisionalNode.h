#pragma once
// The node a kind is built as while its own class does not exist yet: the
// nearest base class that exists (CXNode, CXTNode, CXParent or CXQueue) with
// the field layout of the kind's own class, so that a design's records of the
// kind are read, kept and written again unchanged. A subsystem that brings the
// kind's class registers its constructor with the node factory, which then
// builds that class instead.
#include <cstdint>

#include "model/NodeLayout.h"
#include "model/XParent.h"
#include "model/queue/XQueue.h"

class CEntity;

template <class Base>
class CProvisionalNode : public Base {
public:
    // nodeClass: the name of the class the kind will be built as.
    CProvisionalNode(uint32_t subFamily, uint32_t id, const CEntity* info, const NodeLayout& layout,
                     const char* nodeClass);

    const char* GetNodeClassName() const { return m_nodeClass; }

private:
    const char* m_nodeClass;
};

// A queue node hands what its thread takes from the queue to the children, as
// a parent does; its thread ends before the node goes.
template <>
class CProvisionalNode<CXQueue> : public CXQueue {
public:
    CProvisionalNode(uint32_t subFamily, uint32_t id, const CEntity* info, const NodeLayout& layout,
                     const char* nodeClass);
    ~CProvisionalNode() override;

    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;
    const char* GetNodeClassName() const { return m_nodeClass; }

private:
    const char* m_nodeClass;
};

extern template class CProvisionalNode<CXNode>;
extern template class CProvisionalNode<CXTNode>;
extern template class CProvisionalNode<CXParent>;

// The class name a provisional node stands for; null for any other node.
const char* GetProvisionalNodeClass(const CXNode* node);
