// The scene word of a system message as the control logic takes it in: a
// datagram from a router (expanded, turned to host order and parsed, as the
// transport does) gives a BigSceneType by SetByXMsg, whose texts are made and
// which is compared with the group state a groups container answers. The
// first bytes are no part of the datagram; they choose what the word is
// compared with and in which layout:
//   0-3  the routing mode of GetRoutedDescription
//   4-7  the value of MatchesAction
//   8-11 the received word of MatchesSceneOf
//   12   the action of MatchesAction
//   13   bit 0: router layout; bit 1: texts against the router (else the local node)
//   14-15 what the groups container answers as the last scene of every block
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/StandInNodes.h"

namespace {

constexpr size_t kChoices = 16;
constexpr int32_t kRouterLayout = 5;

uint16_t g_lastScene = 0xFFFF;

// The groups container's answer: the same for every group and block.
uint16_t LastSceneStandIn(CXNode* /*groups*/, uint16_t /*group*/, uint8_t /*block*/)
{
    return g_lastScene;
}

uint32_t WordAt(const uint8_t* data, size_t at)
{
    uint32_t word = 0;
    std::memcpy(&word, data + at, 4);
    return word;
}

// Root -> router with its groups container (two named groups), built once.
struct SceneTree {
    SceneTree()
    {
        standin::RegisterStandInProducts();
        root = std::make_unique<standin::CapturingRoot>();
        CXNode::SetAppRoot(root.get());
        router = new CXDomain(CProductId(standin::kRouterKind), 5,
                              GetNodeFactory().GetProductInfoBySubFamily(standin::kRouterKind));
        fuzz::Check(root->AddSubNode(router), "the router joins the root");
        root->SetLocalDomain(router, false);
        groups = new standin::Branch(CXDomain::kGroupsId);
        fuzz::Check(router->AddSubNode(groups), "the groups join the router");
        for (const uint32_t group : {1u, 7u}) {
            auto* node = new standin::StandInNode(standin::kGroupKind, group);
            fuzz::Check(groups->AddSubNode(node), "a group joins the groups");
            node->SetName("Group " + std::to_string(group), false);
        }
        SetGroupLastSceneQuery(&LastSceneStandIn);
    }

    std::unique_ptr<standin::CapturingRoot> root;
    CXDomain* router = nullptr;
    standin::Branch* groups = nullptr;
};

SceneTree& Tree()
{
    // Kept to the end of the process: the fuzzer never returns from its loop.
    static SceneTree* tree = new SceneTree;
    return *tree;
}

void UseTexts(const std::string& text)
{
    // A text is read whole, as a window would show it.
    volatile size_t sum = 0;
    for (const char c : text)
        sum = sum + static_cast<unsigned char>(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kChoices)
        return 0;
    SceneTree& tree = Tree();
    const uint32_t mode = WordAt(data, 0);
    const uint32_t value = WordAt(data, 4);
    const BigSceneType received(WordAt(data, 8));
    const uint8_t action = data[12];
    const uint8_t flags = data[13];
    g_lastScene = static_cast<uint16_t>(data[14] | (data[15] << 8));
    const int32_t savedMode = GetApplicationState().GetStartUpMode();
    GetApplicationState().SetStartUpMode((flags & 1) ? kRouterLayout : 0);
    const CXNode* node = (flags & 2) ? tree.router : nullptr;

    SysXMsgBuffer datagram{};
    std::memcpy(datagram.data(), data + kChoices, std::min(size - kChoices, sizeof(datagram)));
    SysXMsgBuffer expanded{};
    SysXMsg* words = SysXMsgExpand(datagram.data(), expanded.data(), true);
    // A datagram that does not parse still leaves the received word to compare and name.
    BigSceneType word;
    CXMsg msg;
    if (words != nullptr && SysXMsgToHostOrder(words, true) && msg.ChangeTree(words, true))
        word.SetByXMsg(msg);
    for (const BigSceneType& scene : {word, received}) {
        UseTexts(scene.GetDescription(node));
        UseTexts(scene.GetRoutedDescription(mode, node));
        UseTexts(scene.GetGroupBlockDescription(node));
        UseTexts(scene.GetActionText());
        (void)scene.GetLastSceneInBlock(tree.groups);
        (void)scene.MatchesAction(action, value, tree.groups);
    }
    (void)word.MatchesSceneOf(received, tree.groups);
    (void)received.MatchesSceneOf(word, tree.groups);
    GetApplicationState().SetStartUpMode(savedMode);
    return 0;
}
