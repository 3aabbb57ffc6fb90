// The copy engine on the sample design: what a copy takes from its source and
// what the target keeps of its own, where a new copy is placed, and the
// refusals, with their ids and lines, that leave the design as it was.
#include "ui/trees/NodeCopier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "devices/BaseDaliDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/DiagnosticsTypes.h"
#include "foundation/ExLock.h"
#include "foundation/IPv4.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/SampleDesignTest.h"

namespace {

constexpr unsigned kMemoryImageField = 3;
constexpr unsigned kOwnGearByte = 15;
constexpr unsigned kCommonField = 13;
constexpr uint32_t kSceneButtonsKind = 103; // a control device with four scene keys
constexpr uint32_t kSceneButtonsAddress = 43;
constexpr uint32_t kOtherGroups[] = {5, 7};

uint32_t Word(uint32_t group, uint8_t scene)
{
    return BigSceneType(static_cast<uint16_t>(group), 0, scene, 0).Word();
}

uint32_t GroupOf(uint32_t word)
{
    return word >> 16;
}

std::vector<uint32_t> GroupsOf(const CXNode* node)
{
    std::vector<uint32_t> groups;
    node->GetGroups(groups);
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

// The node's field store, byte for byte.
std::vector<uint8_t> Bytes(const CXNode* node)
{
    const NodeData* data = node->GetNodeData();
    const auto* block = static_cast<const uint8_t*>(data->GetBlock());
    return std::vector<uint8_t>(block, block + data->GetDataSize());
}

// The program's own start-up mode while it stands, in which a luminaire keeps
// its groups in its membership field.
struct ProgramStartUpMode {
    ProgramStartUpMode() : saved(GetApplicationState().GetStartUpMode()) { GetApplicationState().SetStartUpMode(5); }
    ~ProgramStartUpMode() { GetApplicationState().SetStartUpMode(saved); }
    int32_t saved;
};

class NodeCopierTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        LetThrough(DF_INFO, DL_DETAIL);
        local = design->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        routings = local->GetRoutingsContainer();
        schedules = local->GetSchedulerContainer();
        groups = local->GetGroupsContainer();
        ASSERT_NE(routings, nullptr);
        ASSERT_NE(schedules, nullptr);
        ASSERT_NE(groups, nullptr);
        for (uint32_t group : kOtherGroups)
            ASSERT_NE(groups->InsertNodeAtAddress(group, CProductId(SF_Group), std::string()), nullptr) << group;
        line = dynamic_cast<CXParent*>(Router(0)->GetChildNode(0));
        ASSERT_NE(line, nullptr);
        NodeCopier::SetLastCopyError(0);
    }

    // A routing entry of the sample's group-link kind from the first group
    // to the second, at the id.
    CXEvent* PlaceLink(uint32_t id, uint32_t triggerGroup, uint32_t actionGroup)
    {
        auto* entry = dynamic_cast<CXEvent*>(
            sampledesign::Place(*routings, CProductId(SF_RE_GroupLink, 0), id, "Entry " + std::to_string(id)));
        if (entry == nullptr)
            return nullptr;
        entry->SetAction(Word(actionGroup, 3), false);
        entry->SetTrigger(Word(triggerGroup, 3), false);
        entry->SetDefaults(0);
        entry->BuildGroupAssociations();
        return entry;
    }

    bool GroupHolds(uint32_t group, CXNode* node) const
    {
        CXNode* record = groups->GetChildNode(group);
        return record != nullptr && record->Associated(node);
    }

    CCSLockGuard guard{&CXNode::GetGlobalLock(), "NodeCopierTest"};
    bool confirmed = true;
    PasteContext context{confirmed};
    CXDomain* local = nullptr;
    CXParent* routings = nullptr;
    CXParent* schedules = nullptr;
    CXParent* groups = nullptr;
    CXParent* line = nullptr;
};

TEST_F(NodeCopierTest, ARoutingEntryOntoAnotherKeepsItsPlaceAndTakesTheSourcesGroups)
{
    CXNode* source = routings->GetChildNode(sampledesign::kSampleEntryId);
    auto* from = dynamic_cast<CXEvent*>(source);
    ASSERT_NE(from, nullptr);
    CXEvent* target = PlaceLink(8, kOtherGroups[0], kOtherGroups[1]);
    ASSERT_NE(target, nullptr);
    target->SetRefNumber(42, false);
    ASSERT_TRUE(GroupHolds(kOtherGroups[0], target));
    ASSERT_TRUE(GroupHolds(kOtherGroups[1], target));
    const std::vector<uint8_t> sourceBefore = Bytes(source);
    const size_t entries = routings->GetChildCount();
    auto* events = dynamic_cast<CXEvents*>(routings);
    ASSERT_NE(events, nullptr);
    events->SetSequenceState(0);

    context.replaceExisting = true;
    EXPECT_EQ(NodeCopier::CopyNodeInto(source, target, context), target);

    EXPECT_EQ(target->GetID(), 8u);
    EXPECT_EQ(routings->GetChildNode(8), target);
    EXPECT_EQ(target->GetRefNumber(), 42u);
    EXPECT_EQ(target->GetTrigger(), from->GetTrigger());
    EXPECT_EQ(target->GetAction(), from->GetAction());
    EXPECT_EQ(target->GetLinkDuration(), from->GetLinkDuration());
    EXPECT_EQ(target->GetName(), source->GetName());
    for (uint32_t group : kOtherGroups)
        EXPECT_FALSE(GroupHolds(group, target)) << group;
    EXPECT_TRUE(GroupHolds(GroupOf(from->GetTrigger()), target));
    EXPECT_TRUE(GroupHolds(GroupOf(from->GetAction()), target));
    // The entry moved between groups: every routing sequence is worked out again.
    EXPECT_EQ(events->GetSequenceState(), 2u);
    EXPECT_EQ(routings->GetChildCount(), entries);
    EXPECT_EQ(Bytes(source), sourceBefore);
    EXPECT_EQ(NodeCopier::LastCopyError(), 0u);
}

// A pasted entry keeps its id unless the container already holds an entry of
// its key (the pasted one's original): then it takes the first free id from
// its own on.
TEST_F(NodeCopierTest, ANewEntryTakesTheFirstFreeIdOnlyWhereItsKeyIsHeld)
{
    std::unique_ptr<CXNode> stranger(GetNodeFactory().CreateNode(CProductId(SF_RE_GroupLink, 0), 9, false));
    ASSERT_NE(stranger, nullptr);
    stranger->SetDefaults(4);
    stranger->GetNodeData()->SetFieldU32(kCommonField, 0, 0x4E455700u, false);
    stranger->GetNodeData()->SetFieldU32(kCommonField, 1, 0x4B455900u, false);
    struct Case {
        const char* what;
        CXNode* source;
        uint32_t expected;
    };
    const Case cases[] = {
        {"the sample's link, held at 2", routings->GetChildNode(sampledesign::kSampleEntryId), 3},
        {"the fixed light, held at 6", routings->GetChildNode(sampledesign::kSampleFixedLightId), 7},
        {"an entry of a key not held", stranger.get(), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.source, nullptr);
        EXPECT_EQ(NodeCopier::ChooseAddressForCopy(c.source, routings, context), c.expected);
        context.replaceExisting = false;
        CXNode* copy = NodeCopier::CopyNodeInto(c.source, routings, context);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetID(), c.expected);
        EXPECT_EQ(routings->GetChildNode(c.expected), copy);
        EXPECT_TRUE(context.replaceExisting);
        // A new entry is numbered after the container's children.
        EXPECT_EQ(copy->GetRefNumber(), routings->GetChildCount());
        auto* entry = dynamic_cast<CXEvent*>(copy);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetTrigger(), dynamic_cast<CXEvent*>(c.source)->GetTrigger());
        EXPECT_TRUE(GroupHolds(GroupOf(entry->GetTrigger()), copy));
    }
}

// Refusals change nothing: no node is made or written, and the id says why.
TEST_F(NodeCopierTest, RefusalsLeaveTheTargetAsItWas)
{
    CXNode* entry = routings->GetChildNode(sampledesign::kSampleEntryId);
    ASSERT_NE(entry, nullptr);
    struct Case {
        const char* what;
        CXNode* source;
        CXNode* target;
        uint32_t error;
        const char* line;
    };
    const Case cases[] = {
        {"routing entry 0", entry, routings->GetChildNode(0), NodeCopier::kOutOfBoxTarget,
         "Copy operation failed: \"Target is an out of box item, and is not permitted\""},
        {"routing entry 1", entry, routings->GetChildNode(1), NodeCopier::kOutOfBoxTarget,
         "Copy operation failed: \"Target is an out of box item, and is not permitted\""},
        {"schedule 0", schedules->GetChildNode(sampledesign::kSampleScheduleId), schedules->GetChildNode(0),
         NodeCopier::kOutOfBoxTarget, "Copy operation failed: \"Target is an out of box item, and is not permitted\""},
        {"schedule 1", schedules->GetChildNode(sampledesign::kSampleScheduleId), schedules->GetChildNode(1),
         NodeCopier::kOutOfBoxTarget, "Copy operation failed: \"Target is an out of box item, and is not permitted\""},
        {"onto itself", entry, entry, NodeCopier::kSameNode,
         "Copy operation failed: \"Source and target are the same\""},
    };
    for (const bool replace : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (replace ? ", replacing" : ", adding"));
            ASSERT_NE(c.source, nullptr);
            ASSERT_NE(c.target, nullptr);
            const std::vector<uint8_t> before = Bytes(c.target);
            const size_t nodes = CXNode::GetNodeCount();
            const size_t lines = LinesContaining(c.line).size();
            NodeCopier::SetLastCopyError(0);
            context.replaceExisting = replace;
            EXPECT_EQ(NodeCopier::CopyNodeInto(c.source, c.target, context), nullptr);
            EXPECT_EQ(NodeCopier::LastCopyError(), c.error);
            EXPECT_EQ(LinesContaining(c.line).size(), lines + 1);
            EXPECT_FALSE(replace ? NodeCopier::CopyNodeData(c.source, c.target, false, false)
                                 : NodeCopier::CopyNodeData(c.source, c.target, true, true));
            EXPECT_EQ(Bytes(c.target), before);
            EXPECT_EQ(CXNode::GetNodeCount(), nodes);
            EXPECT_FALSE(context.replaceExisting && !replace);
        }
    }
    NodeCopier::SetLastCopyError(0);
    EXPECT_EQ(NodeCopier::CopyNodeInto(nullptr, routings, context), nullptr);
    EXPECT_EQ(NodeCopier::LastCopyError(), NodeCopier::kParameterError);
    NodeCopier::SetLastCopyError(0);
    EXPECT_EQ(NodeCopier::CopyNodeInto(entry, nullptr, context), nullptr);
    EXPECT_EQ(NodeCopier::LastCopyError(), NodeCopier::kParameterError);
}

// A copy that cannot be placed in its target is destroyed at once and
// reported as failed: under a node that holds no children, and at an id the
// container already holds (a built-in entry, or an entry of another key whose
// id is taken).
TEST_F(NodeCopierTest, ACopyThatCannotBePlacedLeavesNoNode)
{
    std::unique_ptr<CXNode> stranger(GetNodeFactory().CreateNode(CProductId(SF_RE_GroupLink, 0), 2, false));
    ASSERT_NE(stranger, nullptr);
    stranger->SetDefaults(4);
    stranger->GetNodeData()->SetFieldU32(kCommonField, 0, 0x4E455700u, false);
    CXNode* entry = routings->GetChildNode(sampledesign::kSampleRedirectId);
    CXNode* device = line->GetChildNode(0);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(device, nullptr);
    struct Case {
        const char* what;
        CXNode* source;
        CXNode* target;
        const char* line; // the target's line, when it is no parent
    };
    const Case cases[] = {
        {"a device onto a routing entry", device, entry, "Target 'Sample offices off to corridor' not a parent"},
        {"a routing entry onto another", routings->GetChildNode(sampledesign::kSampleEntryId), entry,
         "Target 'Sample offices off to corridor' not a parent"},
        {"a built-in entry into its container", routings->GetChildNode(0), routings, nullptr},
        {"an entry of another key at a taken id", stranger.get(), routings, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.source, nullptr);
        const size_t nodes = CXNode::GetNodeCount();
        const size_t entries = routings->GetChildCount();
        const std::vector<uint8_t> before = Bytes(c.target);
        const size_t refusals = LinesContaining("Copy operation failed").size();
        const size_t notParent = c.line != nullptr ? LinesContaining(c.line).size() : 0;
        NodeCopier::SetLastCopyError(0);
        context.replaceExisting = false;
        EXPECT_EQ(NodeCopier::CopyNodeInto(c.source, c.target, context), nullptr);
        EXPECT_EQ(NodeCopier::LastCopyError(), NodeCopier::kCopyFailed);
        EXPECT_EQ(LinesContaining("Copy operation failed").size(), refusals + 1);
        if (c.line != nullptr) {
            EXPECT_EQ(LinesContaining(c.line).size(), notParent + 1);
        }
        EXPECT_EQ(CXNode::GetNodeCount(), nodes);
        EXPECT_EQ(routings->GetChildCount(), entries);
        EXPECT_EQ(Bytes(c.target), before);
        EXPECT_FALSE(context.replaceExisting);
    }
}

TEST_F(NodeCopierTest, ADaliDeviceOntoAnotherKeepsItsIdentityAndTakesTheReferenceNumber)
{
    auto* source = dynamic_cast<CBaseDaliDE*>(line->GetChildNode(0));
    auto* target = dynamic_cast<CBaseDaliDE*>(line->GetChildNode(1));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(source->GetSubFamily(), target->GetSubFamily());
    source->SetRefNumber(17, false);
    target->SetRefNumber(23, false);
    source->SetFieldByte(kMemoryImageField, kOwnGearByte, 0x11, false);
    target->SetFieldByte(kMemoryImageField, kOwnGearByte, 0x22, false);
    source->SetUniqueID(0x00123456, 0x0000ABCD, false);
    target->SetUniqueID(0x00654321, 0x0000DCBA, false);
    source->WriteNodeStatus(0x100, 0);
    target->WriteNodeStatus(0x200, 0);
    source->SetName("Copied luminaire", false);
    // A setting that travels with the copy: the next byte of the memory image.
    source->SetFieldByte(kMemoryImageField, kOwnGearByte + 1, 0x5A, false);
    const uint32_t randomAddress = target->GetRandomAddress();
    const uint64_t uniqueId = target->GetUniqueID();
    const ProgramStartUpMode mode;
    source->AddToGroup(sampledesign::kSampleGroups[0], 0);
    target->AddToGroup(kOtherGroups[0], 0);
    ASSERT_TRUE(GroupHolds(kOtherGroups[0], target));

    context.replaceExisting = true;
    EXPECT_EQ(NodeCopier::CopyNodeInto(source, target, context), target);

    EXPECT_EQ(target->GetUniqueID(), uniqueId);
    EXPECT_EQ(target->GetRandomAddress(), randomAddress);
    EXPECT_EQ(target->GetFieldPointer(kMemoryImageField)[kOwnGearByte], 0x22);
    EXPECT_EQ(target->GetNodeStatus(), 0x200u);
    EXPECT_EQ(target->GetRefNumber(), 17u);
    EXPECT_EQ(target->GetName(), "Copied luminaire");
    EXPECT_EQ(target->GetFieldPointer(kMemoryImageField)[kOwnGearByte + 1], 0x5A);
    EXPECT_EQ(target->GetID(), 1u);
    EXPECT_EQ(source->GetUniqueID(), (0x0000ABCDull << 32) | 0x00123456u);
    // The settings include the groups: the target lights the source's group now.
    EXPECT_EQ(GroupsOf(target), GroupsOf(source));
    EXPECT_TRUE(GroupHolds(sampledesign::kSampleGroups[0], target));
    EXPECT_FALSE(GroupHolds(kOtherGroups[0], target));
}

// The keys of a control device are copied onto the target's keys at the same
// addresses, unless the target's status word keeps its own.
TEST_F(NodeCopierTest, AControlDevicesKeysAreCopiedUnlessTheTargetKeepsThem)
{
    CXNode* source = line->GetChildNode(kSceneButtonsAddress);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->GetSubFamily(), kSceneButtonsKind);
    ASSERT_GT(source->GetChildCount(), 1u);
    source->GetChildNode(0)->SetName("Copied key", false);
    source->GetChildNode(1)->SetName("Second copied key", false);
    const struct {
        uint32_t status;
        bool copied;
    } cases[] = {{0x0, true}, {0x1, false}};
    uint32_t address = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        CXNode* target =
            sampledesign::Place(*line, CProductId(kSceneButtonsKind, source->GetGTIN()), address, "Target panel");
        ASSERT_NE(target, nullptr);
        target->CreateChildren();
        ASSERT_EQ(target->GetChildCount(), source->GetChildCount());
        target->WriteNodeStatus(c.status, 0);
        const std::string ownName = target->GetChildNode(0)->GetName();
        context.replaceExisting = true;
        EXPECT_EQ(NodeCopier::CopyNodeInto(source, target, context), target);
        EXPECT_EQ(target->GetName(), source->GetName());
        EXPECT_EQ(target->GetChildNode(0)->GetName(), c.copied ? "Copied key" : ownName);
        EXPECT_EQ(target->GetChildNode(1)->GetName() == "Second copied key", c.copied);
        EXPECT_EQ(target->GetChildNode(0)->GetID(), 0u);
        ++address;
    }
}

TEST_F(NodeCopierTest, ARouterOntoARouterKeepsItsAddressAndAwaitsItsIdentity)
{
    auto* source = dynamic_cast<CXDomain*>(Router(0));
    auto* target = dynamic_cast<CXDomain*>(Router(1));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    const IPv4 sourceAddress = source->GetIPv4();
    const IPv4 ownAddress = target->GetIPv4();
    ASSERT_FALSE(sourceAddress == ownAddress);
    const IPv4 narrowMask(0xFFFFFF80);
    source->ChangeDiscoMsg([&](CDiscoMsg& record) { return record.SetSubnetMask(narrowMask); }, false);
    source->SetName("Copied router", false);
    target->SetUniqueID(0x00C0FFEE, 0, false);

    context.replaceExisting = true;
    EXPECT_EQ(NodeCopier::CopyNodeInto(source, target, context), target);

    EXPECT_EQ(target->GetIPv4(), ownAddress);
    EXPECT_EQ(target->GetUniqueID(), 0xFFFFFEull);
    const CDiscoMsg record = target->CopyDiscoMsg();
    EXPECT_EQ(record.GetSubnetMask(), narrowMask);
    // The router is told its settings where it answers: its own address.
    EXPECT_EQ(record.GetPreviousAddress(), ownAddress);
    EXPECT_EQ(target->GetName(), "Copied router");
    EXPECT_EQ(design->GetChildNode(CSysXRoot::RouterIdOf(ownAddress)), target);
    EXPECT_EQ(source->GetIPv4(), sourceAddress);
    EXPECT_EQ(NodeCopier::FindRouterByAddress(target, design.get()), CSysXRoot::RouterIdOf(ownAddress));
    EXPECT_TRUE(NodeCopier::IsIdInUse(target, design.get()));
    EXPECT_TRUE(NodeCopier::IsChildOfParent(target, design.get()));
}

// A new copy of a router takes the first address after the source's that no
// router of the design has, and keeps it.
TEST_F(NodeCopierTest, ANewRouterCopyTakesAFreeAddress)
{
    auto* source = dynamic_cast<CXDomain*>(Router(0));
    ASSERT_NE(source, nullptr);
    source->SetName("Copied router", false);
    const IPv4 free(sampledesign::kFirstRouterAddress + 2); // after the sample's two routers
    const size_t routers = design->GetChildCount();

    context.replaceExisting = false;
    auto* copy = dynamic_cast<CXDomain*>(NodeCopier::CopyNodeInto(source, design.get(), context));

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIPv4(), free);
    EXPECT_EQ(copy->GetID(), CSysXRoot::RouterIdOf(free));
    EXPECT_EQ(design->GetChildNode(CSysXRoot::RouterIdOf(free)), copy);
    EXPECT_EQ(design->GetChildCount(), routers + 1);
    EXPECT_EQ(copy->GetName(), "Copied router");
    EXPECT_EQ(copy->GetUniqueID(), 0xFFFFFEull);
    EXPECT_EQ(copy->CopyDiscoMsg().GetSubnetMask(), source->CopyDiscoMsg().GetSubnetMask());
    EXPECT_EQ(source->GetIPv4(), IPv4(sampledesign::kFirstRouterAddress));
    EXPECT_EQ(NodeCopier::FindRouterByAddress(copy, design.get()), CSysXRoot::RouterIdOf(free));
}

// A new copy of a device joins the source's groups; a source in no group
// gives a copy in none.
TEST_F(NodeCopierTest, ANewCopyJoinsTheSourcesGroups)
{
    const ProgramStartUpMode mode;
    const std::vector<uint32_t> grouped = {sampledesign::kSampleGroups[0], kOtherGroups[0]};
    CXNode* member = line->GetChildNode(0);
    ASSERT_NE(member, nullptr);
    for (uint32_t group : grouped)
        member->AddToGroup(group, 0);
    ASSERT_EQ(GroupsOf(member), grouped);
    auto* dmx = dynamic_cast<CXParent*>(Router(0)->GetChildNode(1));
    ASSERT_NE(dmx, nullptr);
    ASSERT_EQ(dmx->GetSubFamily(), static_cast<uint32_t>(SF_DMXSubnet));
    const struct {
        const char* what;
        CXParent* parent;
        uint32_t source;
        bool grouped;
    } cases[] = {
        {"a luminaire in two groups", line, 0, true},
        {"a luminaire in none", line, 6, false},
        {"a DMX channel in none", dmx, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CXNode* source = c.parent->GetChildNode(c.source);
        ASSERT_NE(source, nullptr);
        source->SetUniqueID(0x00345678, 0, false);
        const std::vector<uint32_t> groups = GroupsOf(source);
        ASSERT_EQ(groups == grouped, c.grouped);
        context.replaceExisting = false;
        const uint32_t expected = NodeCopier::ChooseAddressForCopy(source, c.parent, context);
        CXNode* copy = NodeCopier::CopyNodeInto(source, c.parent, context);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetID(), expected);
        EXPECT_NE(copy->GetID(), source->GetID());
        EXPECT_EQ(c.parent->GetChildNode(copy->GetID()), copy);
        EXPECT_EQ(copy->GetSubFamily(), source->GetSubFamily());
        EXPECT_EQ(copy->GetName(), source->GetName());
        // A luminaire's unique id stays its own (a DMX channel has none).
        if (c.parent == line) {
            EXPECT_NE(copy->GetUniqueID(), source->GetUniqueID());
        }
        EXPECT_TRUE(context.replaceExisting);
        EXPECT_EQ(GroupsOf(copy), groups);
        EXPECT_EQ(copy->IsUngrouped(), !c.grouped);
        for (uint32_t group : grouped) {
            EXPECT_EQ(copy->IsInGroup(group, 0), c.grouped) << group;
            EXPECT_EQ(GroupHolds(group, copy), c.grouped) << group;
        }
    }
}

} // namespace
