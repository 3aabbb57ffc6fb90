// A parent's side of the design-to-live upload: its match state follows its
// children's, it merges its children with its partner's, creates the missing
// ones on the live side and uploads its subtree parent before children; it
// copies its partner's children into the design; version 4.2x records are
// converted into nodes.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/UserDialogs.h"
#include "model/Legacy42xNode.h"
#include "model/LegacyProductIds.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "platform/Event.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MatchedTrees.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"
#include "tests/support/RecordingDialogs.h"

using namespace standin;

namespace {

constexpr uint64_t kIdA = 0x0011223344556601ull;
constexpr uint64_t kIdB = 0x0011223344556602ull;
constexpr uint64_t kIdC = 0x0011223344556603ull;
constexpr size_t kContainerBlock = 176;

class MatchRouter : public StandInRouter {
public:
    explicit MatchRouter(uint32_t id) : StandInRouter(id) { holdsAnyKind = true; }
    bool IsUploadable() const override { return true; }
    void UpdateUploadState() override
    {
        ++told;
        StandInRouter::UpdateUploadState();
    }
    int told = 0;
};

// A subnet that holds any kind and copies a source into a new design child.
class MatchSubnet : public StandInSubnet {
public:
    explicit MatchSubnet(uint32_t id, const CEntity* info = nullptr) : StandInSubnet(id, info) {}
    bool IsUploadable() const override { return uploadable; }
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
    CXNode* CreateChildFrom(uint32_t address, CXNode* source) override
    {
        CXNode* node = GetNodeFactory().CreateNode(source->GetProductId(), address, false);
        if (node == nullptr || !AddSubNode(node, 4, false)) {
            delete node;
            return nullptr;
        }
        source->CopyDataTo(node, false);
        return node;
    }
    // Notes under which hint of the global lock each call came, "" for none held.
    void UpdateUploadState() override
    {
        const CExLock& global = CXNode::GetGlobalLock();
        globalHintsAtUpdate.push_back(global.IsHeldByCurrentThread() ? global.GetLockHint() : std::string());
        StandInSubnet::UpdateUploadState();
    }
    bool uploadable = true;
    std::vector<std::string> globalHintsAtUpdate;
};

// A device that still has to be created while it is a design node without a partner.
class MatchDevice : public StandInDevice {
public:
    explicit MatchDevice(uint32_t id, const CEntity* info = nullptr) : StandInDevice(id, info) {}
    bool IsUploadable() const override { return true; }
    bool NeedsCreate() const override { return HasFlag(DesignOnly) && GetMatchedNode() == nullptr; }
};

// A parent below a subnet (a device with keys, a condition bracket).
class InnerParent : public CXParent {
public:
    InnerParent(uint32_t subFamily, uint32_t id) : CXParent(CProductId(subFamily), id, nullptr)
    {
        InitNodeData(std::make_unique<NodeDataWithBlock<kContainerBlock>>(this, &kContainerLayout));
        SetChildList(std::make_unique<CNodeVector>());
    }
    bool IsUploadable() const override { return true; }
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
};

CXNode* MakeMatchDevice(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new MatchDevice(id, info);
}

CXNode* MakeMatchSubnet(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new MatchSubnet(id, info);
}

CXNode* MakeInnerParent(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* /*info*/)
{
    return new InnerParent(subFamily, id);
}

// The two trees; a bracket kind is built as an InnerParent.
class XParentUploadTest : public MatchedTreesTest<MatchRouter, MatchSubnet, MatchDevice> {
protected:
    void RegisterNodeClasses() override
    {
        GetNodeFactory().RegisterConstructor(kDeviceKind, MakeMatchDevice);
        GetNodeFactory().RegisterConstructor(kDaliSubnetKind, MakeMatchSubnet);
        GetNodeFactory().RegisterConstructor(kBracketKind, MakeInnerParent);
    }
};

struct SentMessage {
    CXNode* node;
    uint16_t command;
    uint16_t parameter;
};

std::vector<SentMessage> Decode(const std::vector<CapturedMessage>& sent, CXNode* root)
{
    std::vector<SentMessage> out;
    for (const CapturedMessage& captured : sent) {
        SysXMsgBuffer buffer = captured.Buffer();
        CXMsg msg;
        if (!msg.ChangeTree(buffer.data(), false) || !msg.HasOperation()) {
            ADD_FAILURE() << "a message that does not parse";
            continue;
        }
        out.push_back({msg.FindAddressedNode(root), msg.GetCommand(), msg.GetParameter()});
    }
    return out;
}

TEST_F(XParentUploadTest, UploadOfADesignSubtreeCreatesTheMissingNodesAndThenSetsThemInOrder)
{
    MatchDevice* liveLamp = AddDevice(liveSubnet, 7, kIdA, "Lamp");
    AddDevice(designSubnet, 7, kIdA, "Hall light");
    AddDevice(designSubnet, 9, kIdB, "Desk");
    AddDevice(designSubnet, 12, kIdC, "Door");
    EXPECT_GE(designRouter->MergeMatchState(liveRouter), 2u);
    ASSERT_TRUE(liveLamp->IsMatchedWith(designSubnet->GetChild(7)));
    EXPECT_EQ(liveLamp->GetMatchState(), 3u);

    // The worker creates what the live side lacks, parents before children.
    EXPECT_TRUE(designRouter->UploadCreate(nullptr));
    CXNode* desk = liveSubnet->GetChild(9);
    CXNode* door = liveSubnet->GetChild(12);
    ASSERT_NE(desk, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(desk->GetName(), "Desk");
    EXPECT_EQ(door->GetMatchState(), 11u);

    // Then the design values go into the live nodes, parent before children,
    // and the changed nodes send their fields.
    EXPECT_TRUE(liveRouter->Upload(true));
    EXPECT_EQ(liveLamp->GetName(), "Hall light");
    for (CXNode* node : {static_cast<CXNode*>(liveLamp), desk, door}) {
        if (node->IsModified())
            node->UpdateHardware(true, false);
    }

    const std::vector<SentMessage> sent = Decode(live->sent, live.get());
    ASSERT_EQ(sent.size(), 5u);
    const uint16_t createMask = static_cast<uint16_t>(desk->GetUploadFieldMask() & desk->GetFieldMask());
    EXPECT_EQ(sent[0].node, desk);
    EXPECT_EQ(sent[0].command, SysXUIBrowseSet);
    EXPECT_EQ(sent[0].parameter, createMask);
    EXPECT_EQ(sent[1].node, door);
    EXPECT_EQ(sent[1].parameter, createMask);
    EXPECT_EQ(sent[2].node, liveLamp);
    EXPECT_EQ(sent[2].command, SysXUIBrowseSet);
    EXPECT_NE(sent[2].parameter & (1u << 8), 0u); // the name
    EXPECT_EQ(sent[3].node, desk);
    EXPECT_EQ(sent[4].node, door);
}

TEST_F(XParentUploadTest, APendingStateSettlesAsTheSubtreeAllows)
{
    struct Case {
        const char* what;
        bool uploadable;
        std::vector<uint32_t> mine;   // children's states
        std::vector<uint32_t> theirs;
        bool equal;
        uint32_t expected;
        bool partnerFollows;
    };
    const Case cases[] = {
        {"not uploadable, equal", false, {}, {}, true, 10, true},
        {"not uploadable, differing", false, {}, {}, false, 4, true},
        {"children happy on both sides", true, {2}, {2}, true, 4, true},
        {"a child of its own still pending", true, {3}, {2}, true, 5, false},
        {"a child of the partner still pending", true, {2}, {3}, true, 5, false},
        {"no children at all", true, {}, {}, true, 5, false},
        {"uploadable children on both sides, equal", true, {9}, {9}, true, 10, true},
        {"uploadable children on both sides, differing", true, {9}, {9}, false, 4, true},
        {"uploadable children only here", true, {9}, {2}, true, 4, true},
        {"uploadable children only here, partner's pending", true, {9}, {3}, true, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* mine = Place<MatchSubnet>(designRouter, 3u);
        auto* theirs = Place<MatchSubnet>(liveRouter, 3u);
        mine->uploadable = theirs->uploadable = c.uploadable;
        WriteName(*mine, "Floor");
        WriteName(*theirs, c.equal ? "Floor" : "Roof");
        for (size_t i = 0; i < c.mine.size(); ++i)
            Place<StandInNode>(mine, kRelayKind, static_cast<uint32_t>(i))->SetMatchState(c.mine[i]);
        for (size_t i = 0; i < c.theirs.size(); ++i)
            Place<StandInNode>(theirs, kRelayKind, static_cast<uint32_t>(i))->SetMatchState(c.theirs[i]);
        Pair(*mine, *theirs, 5);
        designRouter->told = 0;

        mine->UpdateUploadState();
        EXPECT_EQ(mine->GetMatchState(), c.expected);
        EXPECT_EQ(theirs->GetMatchState(), c.partnerFollows ? c.expected : 5u);
        EXPECT_EQ(designRouter->told, 1);
        designRouter->DeleteChildByID(3, 0);
        liveRouter->DeleteChildByID(3, 0);
    }
}

TEST_F(XParentUploadTest, MergingParentsPairsTheirChildrenByIdOrAddress)
{
    PairUpperLevels();
    // Two subnets without children: both settle as equal.
    auto* mine = Place<MatchSubnet>(designRouter, 2u);
    auto* theirs = Place<MatchSubnet>(liveRouter, 2u);
    EXPECT_EQ(mine->MergeMatchState(theirs), 8u);
    EXPECT_EQ(theirs->GetMatchState(), 8u);

    // Children with ids find each other wherever they are; others by address.
    designSubnet->ClearMatch();
    MatchDevice* moved = AddDevice(designSubnet, 7, kIdA, "Lamp");
    MatchDevice* movedThere = AddDevice(liveSubnet, 9, kIdA, "Lamp");
    auto* relay = Place<StandInNode>(designSubnet, kRelayKind, 4u);
    auto* relayThere = Place<StandInNode>(liveSubnet, kRelayKind, 4u);
    auto* stray = Place<StandInNode>(liveSubnet, kRelayKind, 5u);
    designSubnet->MergeMatchState(liveSubnet);
    EXPECT_TRUE(designSubnet->IsMatchedWith(liveSubnet));
    EXPECT_TRUE(moved->IsMatchedWith(movedThere));
    EXPECT_EQ(moved->GetMatchState(), 3u);
    EXPECT_TRUE(relay->IsMatchedWith(relayThere));
    EXPECT_EQ(stray->GetMatchedNode(), nullptr);
    // A pending child keeps the subnet pending.
    EXPECT_EQ(designSubnet->GetMatchState(), 5u);
}

TEST_F(XParentUploadTest, AClearedMatchBelowMakesTheMatchedParentsPending)
{
    PairUpperLevels();
    designRouter->SetMatchState(10);
    designSubnet->SetMatchState(9);
    designSubnet->MarkMatchChanged();
    EXPECT_EQ(designSubnet->GetMatchState(), 3u);
    EXPECT_EQ(liveSubnet->GetMatchState(), 3u);
    EXPECT_EQ(designRouter->GetMatchState(), 5u);
    EXPECT_EQ(liveRouter->GetMatchState(), 5u);
    EXPECT_EQ(design->GetMatchState(), 7u);
    EXPECT_EQ(live->GetMatchState(), 7u);

    // A state without a pending form ends the walk and is passed to the partner.
    designRouter->SetMatchState(11);
    designSubnet->SetMatchState(6);
    designSubnet->MarkMatchChanged();
    EXPECT_EQ(designSubnet->GetMatchState(), 7u);
    EXPECT_EQ(designRouter->GetMatchState(), 11u);
    EXPECT_EQ(liveRouter->GetMatchState(), 11u);
    EXPECT_EQ(design->GetMatchState(), 7u);
}

TEST_F(XParentUploadTest, ClearingAParentsMatchClearsItsChildrenAndTheTwinsTheUploadMade)
{
    PairUpperLevels();
    MatchDevice* lamp = AddDevice(designSubnet, 7, kIdA, "Lamp");
    MatchDevice* lampThere = AddDevice(liveSubnet, 7, kIdA, "Lamp");
    MatchDevice* desk = AddDevice(designSubnet, 9, kIdB, "Desk");
    ASSERT_TRUE(lamp->CheckAutoMatch(lampThere, true));
    ASSERT_TRUE(desk->UploadCreate(nullptr));
    ASSERT_EQ(liveSubnet->GetChildCount(), 2u);

    EXPECT_TRUE(designSubnet->ClearMatch());
    EXPECT_EQ(designSubnet->GetMatchState(), 1u);
    EXPECT_EQ(liveSubnet->GetMatchState(), 1u);
    EXPECT_EQ(lamp->GetMatchState(), 1u);
    EXPECT_EQ(lampThere->GetMatchState(), 1u);
    EXPECT_EQ(desk->GetMatchState(), 1u);
    EXPECT_EQ(liveSubnet->GetChildCount(), 1u);
    EXPECT_EQ(liveSubnet->GetChild(9), nullptr);
}

TEST_F(XParentUploadTest, AParentWhoseOwnCreationFailsCreatesNoChildrenUnlessItIsABracket)
{
    PairUpperLevels();
    for (uint32_t kind : {kDeviceKind, kBracketKind}) {
        SCOPED_TRACE(kind);
        auto* mine = Place<InnerParent>(designSubnet, kind, 20u);
        auto* theirs = Place<InnerParent>(liveSubnet, kind, 20u);
        AddDevice(mine, 1, kIdA, "Key");
        Pair(*mine, *theirs, 9); // a parent with a partner is not created again
        const bool bracket = kind == kBracketKind;
        EXPECT_EQ(mine->UploadCreate(nullptr), bracket);
        EXPECT_EQ(theirs->GetChildCount(), bracket ? 1u : 0u);
        designSubnet->DeleteChildByID(20, 0);
        liveSubnet->DeleteChildByID(20, 0);
    }
}

TEST_F(XParentUploadTest, UploadAddCopiesThePartnersChildrenAfterTheLastAndDropsRepeats)
{
    PairUpperLevels();
    AddDevice(designSubnet, 1, kIdA, "A");
    AddDevice(designSubnet, 10, kIdA, "A"); // the same child again
    AddDevice(liveSubnet, 1, kIdA, "A");
    AddDevice(liveSubnet, 2, kIdB, "B");
    AddDevice(liveSubnet, 3, kIdC, "C");

    designSubnet->UploadAdd(true, false);
    std::vector<CXNode*> children;
    designSubnet->GetChildren(children);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->GetID(), 1u);
    EXPECT_EQ(children[1]->GetID(), 11u);
    EXPECT_EQ(children[1]->GetName(), "B");
    EXPECT_EQ(children[2]->GetID(), 12u);
    EXPECT_EQ(children[2]->GetName(), "C");

    // Keeping the addresses, without looking for matches first.
    designSubnet->DeleteChildren(0);
    designSubnet->UploadAdd(false, true);
    children.clear();
    designSubnet->GetChildren(children);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[2]->GetID(), 3u);

    CaptureLog();
    liveSubnet->ClearMatch();
    designSubnet->UploadAdd(true, false);
    EXPECT_EQ(AssertsIn("XParent_w"), 1u);
}

TEST_F(XParentUploadTest, TheDeleteHelperTellsTheRouter)
{
    MatchDevice* lamp = AddDevice(liveSubnet, 7, kIdA, "Lamp");
    lamp->SetFlag(CXNode::Discovered, true);
    SysXMsgBuffer address{};
    const uint16_t bytes = lamp->BuildAddress(address.data(), false);
    liveSubnet->UploadDeleteHelper(8);
    EXPECT_TRUE(live->sent.empty());
    liveSubnet->UploadDeleteHelper(7);
    EXPECT_EQ(liveSubnet->GetChild(7), nullptr);
    ASSERT_EQ(live->sent.size(), 1u);
    // Addressed to the device that went: the words after the header are its address.
    const std::vector<SysXMsg>& words = live->sent[0].words;
    ASSERT_GE(words.size(), bytes / 4u);
    EXPECT_EQ(std::memcmp(words.data() + 1, address.data() + 1, bytes - 4u), 0);
    EXPECT_EQ(live->sent[0].Operation(), SysXMakeOperation(SysXUIBrowseSet, 0));
}

// Stands in for the windows' dialogs: the question comes on the model thread
// and is answered only once the test's thread, in the main thread's place,
// has taken and let go of the locks it needs before it can show the dialog.
// Every wait is bounded: a question asked with those locks held ends after
// kHandOverMs with mainThreadGotThem false, instead of hanging the test.
class HandOverDialogs : public RecordingDialogs {
public:
    static constexpr uint32_t kHandOverMs = 30000;

    DialogAnswer Ask(const std::string& text, const std::string& caption, DialogIcon icon, DialogButtons buttons,
                     DialogAnswer defaultAnswer) override
    {
        const DialogAnswer given = RecordingDialogs::Ask(text, caption, icon, buttons, defaultAnswer);
        askerHeldGlobalLock = CXNode::GetGlobalLock().IsHeldByCurrentThread();
        asking.Set();
        mainThreadGotThem = mainThreadDone.Wait(kHandOverMs);
        return given;
    }

    platform::Event asking{true};
    platform::Event mainThreadDone{true};
    bool askerHeldGlobalLock = false;
    bool mainThreadGotThem = false;
};

TEST_F(XParentUploadTest, AQuestionOfTheUploadWaitsWithoutTheLocksTheMainThreadNeedsFirst)
{
    PairUpperLevels();
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA, "Hall light");
    MatchDevice* inTheWay = AddDevice(liveSubnet, 7, kIdB, "Lamp");
    CCSLock* designLock = designRouter->GetLock();
    ASSERT_NE(designLock, nullptr);
    HandOverDialogs handOver;
    handOver.answer = DA_No; // a new device beside the one in the way
    SetUserDialogs(&handOver);
    liveSubnet->globalHintsAtUpdate.clear();

    // The upload's worker walks the design under the global lock and the design's node lock.
    bool created = false;
    std::thread worker([&] { created = designRouter->UploadCreate(nullptr); });

    // The main thread, before it can show the question: global lock first, then the node lock.
    const bool asked = handOver.asking.Wait(HandOverDialogs::kHandOverMs);
    if (asked) {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "Main thread");
        CCSLockGuard node(designLock, "Main thread");
    }
    handOver.mainThreadDone.Set();
    worker.join();

    ASSERT_TRUE(asked) << "the question never came";
    EXPECT_TRUE(handOver.mainThreadGotThem) << "the question waited with the locks held";
    EXPECT_FALSE(handOver.askerHeldGlobalLock);
    ASSERT_EQ(handOver.asked.size(), 1u);
    EXPECT_EQ(handOver.asked[0].text.rfind("A similar device already exists at the same address", 0), 0u);
    EXPECT_EQ(handOver.asked[0].buttons, DB_YesNoCancel);

    // The answer was carried out as before, under the locks taken back with the walk's hint.
    EXPECT_TRUE(created);
    ASSERT_EQ(liveSubnet->GetChildCount(), 2u);
    CXNode* twin = mine->GetMatchedNode();
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin, inTheWay);
    EXPECT_EQ(twin->GetParent(), liveSubnet);
    EXPECT_EQ(mine->GetMatchState(), 11u);
    EXPECT_EQ(inTheWay->GetMatchedNode(), nullptr);
    ASSERT_FALSE(liveSubnet->globalHintsAtUpdate.empty());
    for (const std::string& hint : liveSubnet->globalHintsAtUpdate)
        EXPECT_EQ(hint, "CXParent::UploadCreate");
    // Every hold was given back at the end of the walk.
    EXPECT_EQ(CXNode::GetGlobalLock().GetRecursionCount(), 0);
    EXPECT_EQ(designLock->GetRecursionCount(), 0);
}

TEST_F(XParentUploadTest, ARefusedMatchIsToldWithoutTheCallersLocksAndGivesThemBack)
{
    // A live device whose parents are matched, but whose router is not the
    // design router's partner: it cannot be matched, and the user is told so.
    PairUpperLevels();
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA, "Hall light");
    MatchRouter* strange = Place<MatchRouter>(live.get(), 6u);
    strange->SetMatchedNode(design.get());
    MatchSubnet* strangeSubnet = Place<MatchSubnet>(strange, 1u);
    strangeSubnet->SetMatchedNode(designSubnet);
    MatchDevice* theirs = AddDevice(strangeSubnet, 7, kIdA, "Lamp");
    CCSLock* designLock = designRouter->GetLock();
    CCSLock* liveLock = strange->GetLock();
    ASSERT_NE(designLock, nullptr);
    ASSERT_NE(liveLock, nullptr);
    HandOverDialogs handOver;
    SetUserDialogs(&handOver);

    bool matched = true;
    int globalDepth = -1;
    std::string globalHint;
    bool designHeld = false;
    bool liveHeld = false;
    std::thread worker([&] {
        // A caller that holds the global lock twice and both trees' node locks.
        CCSLockGuard outer(&CXNode::GetGlobalLock(), "Caller::Outer");
        CCSLockGuard inner(&CXNode::GetGlobalLock(), "Caller::Inner");
        CCSLockGuard design(designLock, "Caller::Design");
        CCSLockGuard live(liveLock, "Caller::Live");
        matched = mine->MatchWith(theirs, true, nullptr);
        globalDepth = CXNode::GetGlobalLock().GetRecursionCount();
        globalHint = CXNode::GetGlobalLock().GetLockHint();
        designHeld = designLock->IsHeldByCurrentThread();
        liveHeld = liveLock->IsHeldByCurrentThread();
    });
    const bool asked = handOver.asking.Wait(HandOverDialogs::kHandOverMs);
    if (asked) {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "Main thread");
        CCSLockGuard design(designLock, "Main thread");
        CCSLockGuard live(liveLock, "Main thread");
    }
    handOver.mainThreadDone.Set();
    worker.join();

    ASSERT_TRUE(asked) << "the refusal was not told";
    EXPECT_TRUE(handOver.mainThreadGotThem) << "the message waited with the locks held";
    EXPECT_FALSE(matched);
    ASSERT_EQ(handOver.asked.size(), 1u);
    EXPECT_EQ(handOver.asked[0].text, "Subnets or devices can not be matched unless\n"
                                      "their respective Routers have previously been matched together.");
    EXPECT_EQ(handOver.asked[0].buttons, DB_OK);
    // The caller has its holds back as it had them.
    EXPECT_EQ(globalDepth, 2);
    EXPECT_EQ(globalHint, "Caller::Outer");
    EXPECT_TRUE(designHeld);
    EXPECT_TRUE(liveHeld);
    EXPECT_EQ(CXNode::GetGlobalLock().GetRecursionCount(), 0);
}

TEST(XParentBcd, EachByteGivesTwoDecimalDigits)
{
    const uint8_t bytes[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56};
    EXPECT_EQ(CXParent::DecodeBcdSerial(bytes), 1234567890123456ull);
    const uint8_t small[8] = {0, 0, 0, 0, 0, 0, 0x01, 0x09};
    EXPECT_EQ(CXParent::DecodeBcdSerial(small), 109ull);
}

// A record of a version 4.2x design as the importer gives it.
class LegacyRecord : public C42xNode {
public:
    LegacyRecord(std::optional<uint64_t> code, uint32_t address) : m_Code(code), m_Address(address) {}
    LegacyRecord* Add(std::optional<uint64_t> code, uint32_t address)
    {
        m_Children.push_back(std::make_unique<LegacyRecord>(code, address));
        return m_Children.back().get();
    }

    bool IsValid() const override { return valid; }
    uint16_t GetChildCount() const override { return static_cast<uint16_t>(m_Children.size()); }
    const C42xNode* GetChild(uint16_t index) const override
    {
        return index < m_Children.size() ? m_Children[index].get() : nullptr;
    }
    uint16_t GetFieldLength(unsigned /*n*/) const override { return 0; }
    bool GetFieldData(unsigned /*n*/, uint16_t /*first*/, uint16_t /*last*/, uint8_t* /*out*/) const override
    {
        return false;
    }
    bool GetProductNumber(uint8_t (&bcd)[8]) const override
    {
        if (!m_Code)
            return false;
        uint64_t value = *m_Code;
        for (int i = 7; i >= 0; --i) {
            const auto pair = static_cast<uint8_t>(value % 100);
            value /= 100;
            bcd[i] = static_cast<uint8_t>(((pair / 10) << 4) | (pair % 10));
        }
        return true;
    }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return m_Address; }

    bool valid = true;

private:
    std::optional<uint64_t> m_Code;
    uint32_t m_Address;
    std::vector<std::unique_ptr<LegacyRecord>> m_Children;
};

uint64_t LegacyCodeOf(int32_t subFamily)
{
    for (const LegacyProductIdRow& row : k42xProductIdToSubFamily) {
        if (row.subFamily == subFamily && row.variant == kAnyLegacyVariant)
            return row.legacyCode;
    }
    ADD_FAILURE() << "no legacy code for kind " << subFamily;
    return 0;
}

TEST_F(XParentUploadTest, ALegacyTreeBecomesNodesAndUnknownRecordsAreSkipped)
{
    LetThrough(0, DL_DETAIL);
    LegacyRecord router(std::nullopt, 5);
    LegacyRecord* groups = router.Add(LegacyCodeOf(SF_Groups), 2);
    groups->Add(LegacyCodeOf(SF_Group), 1);
    groups->Add(LegacyCodeOf(SF_Group), 4);
    router.Add(1234567, 9);      // a product the table does not know
    router.Add(std::nullopt, 10); // no product number at all

    EXPECT_EQ(designRouter->ConvertFromV4(&router), 3u);
    CXNode* container = designRouter->GetChild(2);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetSubFamily(), static_cast<uint32_t>(SF_Groups));
    EXPECT_EQ(container->GetChildCount(), 2u);
    ASSERT_NE(container->GetChild(4), nullptr);
    EXPECT_EQ(container->GetChild(4)->GetSubFamily(), static_cast<uint32_t>(SF_Group));
    EXPECT_EQ(designRouter->GetChild(9), nullptr);
    EXPECT_EQ(designRouter->GetChild(10), nullptr);
    EXPECT_EQ(LinesContaining("CXParent::ConvertFromV4Ex - Can't call AddSubnode(); unrecognized device 161").size(),
              2u);

    // An invalid record converts nothing.
    LegacyRecord broken(std::nullopt, 5);
    broken.Add(LegacyCodeOf(SF_Groups), 3);
    broken.valid = false;
    EXPECT_EQ(designRouter->ConvertFromV4(&broken), 0u);
    EXPECT_EQ(designRouter->GetChild(3), nullptr);
    EXPECT_EQ(designRouter->ConvertFromV4(nullptr), 0u);
}

} // namespace
