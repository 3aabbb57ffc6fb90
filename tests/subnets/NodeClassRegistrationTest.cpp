// With every floor's node classes registered, as the program does at
// start-up, the factory builds each kind of its class table as the kind's own
// class: no kind is left to a stand-in whose behaviour is only its base's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/NodeLayout.h"
#include "model/XNode.h"
#include "model/XTNode.h"
#include "model/queue/XQueue.h"
#include "products/NodeFactory.h"
#include "products/ProvisionalNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

bool IsProvisional(const CXNode* node)
{
    return dynamic_cast<const CProvisionalNode<CXNode>*>(node) != nullptr ||
           dynamic_cast<const CProvisionalNode<CXTNode>*>(node) != nullptr ||
           dynamic_cast<const CProvisionalNode<CXParent>*>(node) != nullptr ||
           dynamic_cast<const CProvisionalNode<CXQueue>*>(node) != nullptr;
}

TEST(NodeClassRegistration, EveryKindWithAClassIsBuiltAsThatClass)
{
    CaptureLog();
    TempFolder data("nodeclasses");
    sampledesign::LoadBuiltInProducts(data.path);
    CNodeFactory& factory = GetNodeFactory();
    unsigned kinds = 0;
    for (uint32_t kind = 0; kind < 161; ++kind) {
        const char* nodeClass = nullptr;
        const NodeLayout* layout = nullptr;
        if (!GetNodeClassShape(kind, nodeClass, layout) || factory.GetProductInfoBySubFamily(kind) == nullptr)
            continue;
        SCOPED_TRACE(std::to_string(kind) + " " + nodeClass);
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(kind, 7, false));
        if (node == nullptr)
            continue; // a kind the factory builds no node of
        ++kinds;
        EXPECT_FALSE(IsProvisional(node.get()));
    }
    EXPECT_GT(kinds, 0u);
    sampledesign::UnloadProducts();
}

} // namespace
