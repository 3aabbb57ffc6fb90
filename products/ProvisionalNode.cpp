#include "products/ProvisionalNode.h"

#include <memory>
#include <type_traits>
#include <vector>

#include "model/NodeData.h"
#include "model/SortedNodeVector.h"
#include "model/records/ProductId.h"

namespace {

// The queue nodes' message queue, as every queue class of the model has it.
constexpr uint16_t kQueueSize = 2048;

// Keeps the block in a base that is built before the store, so the store can
// point into it.
struct BlockHolder {
    explicit BlockHolder(size_t size) : bytes(size, 0) {}
    std::vector<uint8_t> bytes;
};

// A field store sized by its layout at run time: the layouts of the kinds'
// own classes are defined with those classes' stores, not here.
class LayoutSizedNodeData : private BlockHolder, public NodeData {
public:
    LayoutSizedNodeData(CXNode* owner, const NodeLayout& layout)
        : BlockHolder(layout.ends[15]), NodeData(owner, &layout, bytes.data(), bytes.size())
    {
        MarkUniqueIDUnset();
    }
};

template <class Node>
void InitProvisional(Node& node, const NodeLayout& layout)
{
    node.InitNodeData(std::make_unique<LayoutSizedNodeData>(&node, layout));
    if constexpr (std::is_base_of_v<CXParent, Node>) {
        // Ids under containers are sparse (unique 30-bit ids): only present children are stored.
        node.SetChildList(std::make_unique<CSortedNodeVector>());
    }
}

} // namespace

template <class Base>
CProvisionalNode<Base>::CProvisionalNode(uint32_t subFamily, uint32_t id, const CEntity* info,
                                         const NodeLayout& layout, const char* nodeClass)
    : Base(CProductId(subFamily, 0), id, info), m_nodeClass(nodeClass)
{
    InitProvisional(*this, layout);
}

CProvisionalNode<CXQueue>::CProvisionalNode(uint32_t subFamily, uint32_t id, const CEntity* info,
                                            const NodeLayout& layout, const char* nodeClass)
    : CXQueue(CProductId(subFamily, 0), id, info, kQueueSize), m_nodeClass(nodeClass)
{
    InitProvisional(*this, layout);
}

CProvisionalNode<CXQueue>::~CProvisionalNode()
{
    // The thread calls MessageFromQ of this class: it must end while the class still exists.
    KillThreadAndEvents();
}

void CProvisionalNode<CXQueue>::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    CXParent::MessageIn(msg, replyBuffer);
}

template class CProvisionalNode<CXNode>;
template class CProvisionalNode<CXTNode>;
template class CProvisionalNode<CXParent>;

const char* GetProvisionalNodeClass(const CXNode* node)
{
    if (const auto* queue = dynamic_cast<const CProvisionalNode<CXQueue>*>(node))
        return queue->GetNodeClassName();
    if (const auto* parent = dynamic_cast<const CProvisionalNode<CXParent>*>(node))
        return parent->GetNodeClassName();
    if (const auto* timed = dynamic_cast<const CProvisionalNode<CXTNode>*>(node))
        return timed->GetNodeClassName();
    if (const auto* plain = dynamic_cast<const CProvisionalNode<CXNode>*>(node))
        return plain->GetNodeClassName();
    return nullptr;
}
