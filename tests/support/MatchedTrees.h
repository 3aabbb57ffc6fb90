#pragma once
// Two trees of root, router 5 and subnet 1 for the tests of matching design
// nodes with live nodes: the live one under the application root (its router
// on line), the design one under the design-only upload root. The roots are
// paired as equal (state 8); routers and subnets are left for the test to pair.
//
// The router, subnet and device classes are the test's own, since each test
// wants other answers of them; they are built from their address alone. A test
// registers its node classes in the factory in RegisterNodeClasses.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/UserDialogs.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"

namespace standin {

// A root that is never uploaded itself.
class MatchRoot : public CapturingRoot {
public:
    bool IsUploadable() const override { return false; }
};

// Writes the 64-bit unique id without marking anything.
inline void SetId(CXNode& node, uint64_t id)
{
    node.SetUniqueID(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), false);
}

// Makes the two nodes each other's partner in the state.
inline void Pair(CXNode& a, CXNode& b, uint32_t state)
{
    a.SetMatchedNode(&b);
    b.SetMatchedNode(&a);
    a.SetMatchState(state);
    b.SetMatchState(state);
}

template <class Router, class Subnet, class Device>
class MatchedTreesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
        RegisterNodeClasses();
        SetUserDialogs(&dialogs);

        live = std::make_unique<MatchRoot>();
        design = std::make_unique<MatchRoot>();
        design->SetFlag(CXNode::DesignOnly | CXNode::Design, true);
        CXNode::SetAppRoot(live.get());
        CXNode::SetUploadRoot(design.get());
        Pair(*design, *live, 8);

        liveRouter = Place<Router>(live.get(), 5u);
        liveRouter->Online(true);
        designRouter = Place<Router>(design.get(), 5u);
        liveSubnet = Place<Subnet>(liveRouter, 1u);
        designSubnet = Place<Subnet>(designRouter, 1u);
    }

    void TearDown() override
    {
        CXNode::SetAppRoot(nullptr);
        CXNode::SetUploadRoot(nullptr);
        live.reset();
        design.reset();
        SetUserDialogs(nullptr);
    }

    // Runs after the stand-in products are registered, before the trees are built.
    virtual void RegisterNodeClasses() {}

    // Routers and subnets paired as the matching pairs them.
    void PairUpperLevels()
    {
        ASSERT_TRUE(designRouter->CheckAutoMatch(liveRouter, true));
        ASSERT_TRUE(designSubnet->CheckAutoMatch(liveSubnet, true));
    }

    Device* AddDevice(CXParent* parent, uint32_t address, uint64_t id, const std::string& name = "Lamp")
    {
        Device* device = Place<Device>(parent, address);
        if (device != nullptr) {
            SetId(*device, id);
            WriteName(*device, name);
        }
        return device;
    }

    RecordingDialogs dialogs;
    std::unique_ptr<MatchRoot> live;
    std::unique_ptr<MatchRoot> design;
    Router* liveRouter = nullptr;
    Router* designRouter = nullptr;
    Subnet* liveSubnet = nullptr;
    Subnet* designSubnet = nullptr;
};

} // namespace standin
