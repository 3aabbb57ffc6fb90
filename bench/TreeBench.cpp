// Cost of delivering system messages down a large tree: 64 routers, 4 subnets
// under each and 64 devices under each subnet (16 384 devices). Each message
// enters at the root and is passed from parent to child to the node its
// address names. Each iteration is one message, so the time per iteration is
// the time per message; the messages go to nodes drawn at random (a fixed
// seed), so the figures compare from run to run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"

namespace {

using standin::CapturingRoot;
using standin::StandInDevice;
using standin::StandInRouter;
using standin::StandInSubnet;

constexpr uint32_t kRouters = 64;
constexpr uint32_t kSubnetsPerRouter = 4;
constexpr uint32_t kDevicesPerSubnet = 64;
constexpr size_t kMessages = 100000;
constexpr uint32_t kSeed = 20260101;

void EnsureProducts()
{
    static const bool registered = [] {
        standin::RegisterStandInProducts();
        return true;
    }();
    (void)registered;
}

// The tree, not the application root: what its nodes send stays with the root.
struct WideTree {
    WideTree()
    {
        root = std::make_unique<CapturingRoot>();
        for (uint32_t r = 0; r < kRouters; ++r) {
            // Router ids as IPv4-like 24-bit values, so the router level is not a small index.
            auto* router = new StandInRouter(0x0A0000 + r + 1);
            root->AddSubNode(router);
            router->Online(true);
            everyNode.push_back(router);
            for (uint32_t s = 0; s < kSubnetsPerRouter; ++s) {
                auto* subnet = new StandInSubnet(s);
                router->AddSubNode(subnet);
                everyNode.push_back(subnet);
                for (uint32_t d = 0; d < kDevicesPerSubnet; ++d) {
                    auto* device = new StandInDevice(d);
                    subnet->AddSubNode(device);
                    everyNode.push_back(device);
                    devices.push_back(device);
                }
            }
        }
    }
    // Delivery as the root's own queue performs it: the parent's step, not the
    // capturing entry of the stand-in root.
    void Deliver(CXMsg& msg) { root->CXParent::MessageIn(msg, nullptr); }

    std::unique_ptr<CapturingRoot> root; // owns the tree
    std::vector<CXNode*> everyNode;
    std::vector<StandInDevice*> devices;
};

// A message kept in the few words it needs.
struct SmallMessage {
    SysXMsg words[16];
};

template <class Build>
SmallMessage MakeMessage(const CXNode& node, Build build)
{
    SysXMsgBuffer buffer{};
    node.BuildAddress(buffer.data(), false);
    CXMsg msg;
    msg.ChangeTree(buffer.data(), false);
    build(msg);
    SmallMessage small{};
    std::memcpy(small.words, buffer.data(), sizeof(small.words));
    return small;
}

// A command that every node takes and that changes nothing: the figure is the
// cost of the way down the tree.
void BM_DeliverToRandomNode(benchmark::State& state)
{
    EnsureProducts();
    WideTree tree;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<size_t> pick(0, tree.everyNode.size() - 1);
    std::vector<SmallMessage> messages;
    std::vector<CXNode*> targets;
    messages.reserve(kMessages);
    for (size_t i = 0; i < kMessages; ++i) {
        CXNode* node = tree.everyNode[pick(random)];
        targets.push_back(node);
        messages.push_back(
            MakeMessage(*node, [](CXMsg& msg) { msg.AddOperation(SysXMakeOperation(SysXIdentifyLEDs, 0)); }));
    }
    size_t expectedAtDevices = 0;
    for (CXNode* node : targets)
        expectedAtDevices += node->GetLevel() == 4 ? 1 : 0;

    size_t k = 0;
    for (auto _ : state) {
        SmallMessage words = messages[k % kMessages];
        CXMsg msg(words.words);
        tree.Deliver(msg);
        ++k;
    }
    size_t reached = 0;
    for (StandInDevice* device : tree.devices)
        reached += device->received.size();
    if (k == kMessages && reached != expectedAtDevices)
        state.SkipWithError("a message did not reach its device");
    state.SetItemsProcessed(static_cast<int64_t>(k));
    state.counters["devices"] = static_cast<double>(tree.devices.size());
    state.counters["sent"] = static_cast<double>(tree.root->sent.size());
}
BENCHMARK(BM_DeliverToRandomNode)->Iterations(kMessages)->Unit(benchmark::kMicrosecond);

// Set-fields messages to random devices, as while a live system is cached:
// the way down and the write of a 4-byte field, each message a real change.
void BM_DeliverSetFieldsToRandomDevice(benchmark::State& state)
{
    EnsureProducts();
    WideTree tree;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<size_t> pick(0, tree.devices.size() - 1);
    std::vector<SmallMessage> messages;
    std::vector<std::pair<StandInDevice*, uint8_t>> expected;
    std::vector<uint8_t> last(tree.devices.size(), 0);
    messages.reserve(kMessages);
    for (size_t i = 0; i < kMessages; ++i) {
        const size_t index = pick(random);
        StandInDevice* device = tree.devices[index];
        // Every message changes its device: a value unlike the device's last.
        const uint8_t value = static_cast<uint8_t>(last[index] + 1 == 0 ? 1 : last[index] + 1);
        last[index] = value;
        expected.emplace_back(device, value);
        const uint16_t first = device->GetNodeData()->GetFieldOffset(7);
        messages.push_back(MakeMessage(*device, [&](CXMsg& msg) {
            msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 1u << 7));
            msg.AddOperationData(static_cast<uint32_t>(first) | (static_cast<uint32_t>(first + 3) << 16));
            msg.AddTimeStamp(1700000000 + static_cast<uint32_t>(i));
            const uint8_t payload[4] = {value, value, value, value};
            msg.SetPayload(payload, sizeof(payload));
        }));
    }

    size_t k = 0;
    size_t changed = 0;
    for (auto _ : state) {
        SmallMessage words = messages[k % kMessages];
        CXMsg msg(words.words);
        tree.Deliver(msg);
        const auto& [device, value] = expected[k % kMessages];
        changed += device->GetNodeData()->GetFieldData(7)[0] == value ? 1 : 0;
        ++k;
    }
    if (changed != k)
        state.SkipWithError("a message did not change its device");
    state.SetItemsProcessed(static_cast<int64_t>(k));
    state.counters["sent"] = static_cast<double>(tree.root->sent.size());
}
BENCHMARK(BM_DeliverSetFieldsToRandomDevice)->Iterations(kMessages)->Unit(benchmark::kMicrosecond);

} // namespace


