// Device references of nodes: the reference a node builds from its type path,
// and references resolved back to their nodes from the system root.
#include "foundation/DeviceRef.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/ApplicationState.h"
#include "model/SortedNodeVector.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/NodeTestHelpers.h"

using namespace standin;

namespace {

size_t Asserts() { return AssertsIn("DeviceReferenceResolver"); }

// A router answers its dotted IPv4 address as its address text and sits at
// the low 24 bits of that address, as the router class does.
class AddressedRouter : public StandInRouter {
public:
    AddressedRouter(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
        : StandInRouter((uint32_t{b} << 16) | (uint32_t{c} << 8) | d),
          m_Text("." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d))
    {
    }
    std::string GetAddressText() const override { return m_Text; }
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }

private:
    std::string m_Text;
};

// A system root with the device prefix, its routers by address in a sorted
// list, and a local router (its design root) holding the logic containers.
class DesignedRoot : public CapturingRoot {
public:
    DesignedRoot() { SetChildList(std::make_unique<CSortedNodeVector>()); }
    std::string GetAddressPrefix() const override { return "D"; }
    CXNode* GetDesignRoot() const override { return designRoot; }

    CXNode* designRoot = nullptr;
};

//   root "D"
//     router 192.168.1.20 -> subnet 1 -> device 4
//     router 10.0.0.7     -> device 0
//   local router: conditions (condition 2), routing entries (entry 0), scheduler (schedule 5)
class DeviceReferenceResolveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        root = std::make_unique<DesignedRoot>();
        router = Place<AddressedRouter>(root.get(), 192, 168, 1, 20);
        subnet = Place<Branch>(router, 1u, kDaliSubnetKind);
        device = Place<StandInDevice>(subnet, 4u);
        otherRouter = Place<AddressedRouter>(root.get(), 10, 0, 0, 7);
        otherDevice = Place<StandInDevice>(otherRouter, 0u);

        localRouter = std::make_unique<Branch>(0u, kRouterKind);
        root->designRoot = localRouter.get();
        conditions = Place<Branch>(localRouter.get(), uint32_t{SysXPseudoSubnetConditions});
        condition = Place<StandInNode>(conditions, kBracketKind, 2u);
        routingEntries = Place<Branch>(localRouter.get(), uint32_t{SysXPseudoSubnetRoutingEntries});
        routingEntry = Place<StandInNode>(routingEntries, kRoutingEntryKind, 0u);
        scheduler = Place<Branch>(localRouter.get(), uint32_t{SysXPseudoSubnetScheduler});
        schedule = Place<StandInNode>(scheduler, kScheduleKind, 5u);
        ASSERT_FALSE(HasFailure());
        CaptureLog();
    }

    void TearDown() override
    {
        root.reset();
        localRouter.reset();
    }

    std::unique_ptr<DesignedRoot> root;
    std::unique_ptr<Branch> localRouter;
    AddressedRouter* router = nullptr;
    Branch* subnet = nullptr;
    StandInDevice* device = nullptr;
    AddressedRouter* otherRouter = nullptr;
    StandInDevice* otherDevice = nullptr;
    Branch* conditions = nullptr;
    StandInNode* condition = nullptr;
    Branch* routingEntries = nullptr;
    StandInNode* routingEntry = nullptr;
    Branch* scheduler = nullptr;
    StandInNode* schedule = nullptr;
};

TEST_F(DeviceReferenceResolveTest, NodesBuildTheirReferenceFromTheTypePathAndResolveBack)
{
    struct Case {
        CXNode* node;
        const char* text;
    };
    const Case cases[] = {
        {device, "D.192.168.1.20.2.5"},
        {subnet, "D.192.168.1.20.2"},
        {router, "D.192.168.1.20"},
        {otherDevice, "D.10.0.0.7.1"},
    };
    for (const Case& c : cases) {
        const std::string text = c.node->GetIdentifierText();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(c.node->GetIdentifierText(), text); // kept
        EXPECT_EQ(DeviceRef(text).Resolve(root.get()), c.node) << text;
    }
    EXPECT_EQ(root->GetIdentifierText(), "D");
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(DeviceReferenceResolveTest, ResolvesEachKindFromTheRootAndMissesMissingNodes)
{
    struct Case {
        const char* text;
        CXNode* node;
        size_t asserts;
    };
    const Case cases[] = {
        {"D.192.168.1.20.2.5", device, 0},
        {"D.192.168.1.20", router, 0},
        // Only the low 24 bits of the address name the router.
        {"D.99.0.0.7.1", otherDevice, 0},
        {"T.192.168.1.20.2.5", device, 1},
        {"C.3", condition, 0},
        {"R.1", routingEntry, 0},
        {"S.6", schedule, 0},
        // Missing nodes.
        {"D.192.168.1.20.2.9", nullptr, 0},   // no such device
        {"D.192.168.1.20.2.5.1", nullptr, 0}, // a device has no children
        {"D.192.168.1.20.0", nullptr, 0},     // no id is -1
        {"D.192.168.1.20.3.5", nullptr, 1},   // the walk lost its node: one report per further number
        {"D.192.168.1.20.3.5.1", nullptr, 2},
        {"D.192.168.9.9.2.5", nullptr, 1}, // no such router
        {"D.192.168.1", nullptr, 1},       // no whole router address
        {"D", nullptr, 1},
        {"C.4", nullptr, 0},
        {"S.6.1", nullptr, 0},
        {"X.1", nullptr, 2}, // no start node, then the walk without a node
        {"", nullptr, 1},
    };
    for (const Case& c : cases) {
        CaptureLog();
        DeviceRef reference(c.text);
        EXPECT_EQ(reference.Resolve(root.get()), c.node) << c.text;
        EXPECT_EQ(Asserts(), c.asserts) << c.text;
    }
}

TEST_F(DeviceReferenceResolveTest, ShortDevicePathNamesNoRouter)
{
    // A router at id 0: an unfinished router address must not land on it.
    AddressedRouter* zero = Place<AddressedRouter>(root.get(), 172, 0, 0, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(DeviceRef("D.172.0.0.0").Resolve(root.get()), zero);
    for (const char* text : {"D.172", "D.172.0.0", "D.", "D"}) {
        CaptureLog();
        EXPECT_EQ(DeviceRef(text).Resolve(root.get()), nullptr) << text;
        EXPECT_EQ(Asserts(), 1u) << text;
    }
}

TEST_F(DeviceReferenceResolveTest, StartNodeByKindLetter)
{
    EXPECT_EQ(DeviceRef("D.1").GetStartNode(root.get()), root.get());
    EXPECT_EQ(DeviceRef("C.1").GetStartNode(root.get()), conditions);
    EXPECT_EQ(DeviceRef("R.1").GetStartNode(root.get()), routingEntries);
    EXPECT_EQ(DeviceRef("S.1").GetStartNode(root.get()), scheduler);
    EXPECT_EQ(Asserts(), 0u);

    EXPECT_EQ(DeviceRef("T.1").GetStartNode(root.get()), root.get());
    EXPECT_EQ(DeviceRef("G.1").GetStartNode(root.get()), nullptr);
    EXPECT_EQ(DeviceRef("D.1").GetStartNode(nullptr), nullptr);
    EXPECT_EQ(Asserts(), 3u);

    // Without its local router the root has no logic containers.
    CaptureLog();
    root->designRoot = nullptr;
    EXPECT_EQ(DeviceRef("C.3").GetStartNode(root.get()), nullptr);
    EXPECT_EQ(Asserts(), 1u);
    CaptureLog();
    EXPECT_EQ(DeviceRef("C.3").Resolve(root.get()), nullptr);
    EXPECT_EQ(DeviceRef("D.192.168.1.20.2.5").Resolve(root.get()), device);
    EXPECT_EQ(Asserts(), 2u); // the start, then the lost walk's one number
}

TEST_F(DeviceReferenceResolveTest, StandAloneStartsAtTheGivenNode)
{
    CApplicationState& state = GetApplicationState();
    const int32_t before = state.GetStandAlone();
    state.SetStandAlone(1);
    EXPECT_EQ(DeviceRef("D.192.168.1.20.2.5").Resolve(root.get()), device);
    EXPECT_EQ(DeviceRef("C.3").Resolve(conditions), condition);
    EXPECT_EQ(DeviceRef("C.3").Resolve(root.get()), nullptr); // the root has no child 2
    EXPECT_EQ(Asserts(), 0u);
    state.SetStandAlone(before);
}

TEST_F(DeviceReferenceResolveTest, TypePathTooLongForTheFieldGivesNoReference)
{
    // "D.192.168.1.20.2" (16 characters) and five levels of ".10000" (30).
    CXParent* parent = subnet;
    for (int level = 0; level < 5 && parent != nullptr; ++level)
        parent = Place<Branch>(parent, 9999u);
    ASSERT_NE(parent, nullptr);
    CXNode* longest = Place<StandInDevice>(parent, 98u);   // ".99": 49 characters
    CXNode* tooLong = Place<StandInDevice>(parent, 99u);   // ".100": 50 characters
    ASSERT_NE(longest, nullptr);
    ASSERT_NE(tooLong, nullptr);
    ASSERT_EQ(longest->GetTypePath().size(), 49u);
    ASSERT_EQ(tooLong->GetTypePath().size(), 50u);

    const std::string text = longest->GetIdentifierText();
    EXPECT_EQ(text, longest->GetTypePath());
    EXPECT_EQ(DeviceRef(text).Resolve(root.get()), longest);
    EXPECT_EQ(tooLong->GetIdentifierText(), "");
    EXPECT_EQ(tooLong->GetIdentifierText(), "");
    EXPECT_EQ(LinesContaining("Assert in file").size(), 0u);
}

} // namespace
