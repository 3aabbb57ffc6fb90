// How a message travels down the tree: from the root, parent by parent, to
// the child, the range of children, the whole level or the members of a
// group that its address names; how a set-fields message creates a missing
// child or replaces one of another kind; deletion by an empty set-fields
// message; the reply that carries the fields of many children at once; and
// what a malformed message does (nothing).
#include "model/XParent.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/u32xMemb.h"
#include "model/records/NodeSubFamily.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"

using namespace standin;

namespace {

constexpr uint32_t kLocalAddress = 0x0A000001;
constexpr uint32_t kRouterId = 5;
constexpr unsigned kNameField = 8;
constexpr unsigned kField12 = 12;
constexpr unsigned kCrcField = 14;
// Bit n of a mask selects field n, so bit 8 (0x0100) stands for kNameField. A payload holds the
// selected fields one after another in ascending field order, so the mask in the operation word
// and the payload must be built from the same choice.
constexpr uint16_t kMaskKind = 0x0001;
constexpr uint16_t kMaskGtin = 0x0002;
constexpr uint16_t kMaskName = 0x0100;
constexpr uint64_t kOtherGtin = 4000000000017ull;
// Has an empty field mask and is neither a set-fields nor a browse-get operation, so delivering it
// creates, deletes and skips nothing. Tests that only ask who receives a message use it.
constexpr uint32_t kNeutral = SysXMakeOperation(SysXIdentifyLEDs, 0);

// A node that notes the operations its message entry receives.
class RecordingNode : public StandInNode {
public:
    RecordingNode(uint32_t kind, uint32_t id) : StandInNode(kind, id) {}
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override
    {
        // Noted before the base class handles the message. A message without an operation is
        // entered as 0, so the size of the list still equals the number of deliveries.
        received.push_back(msg.HasOperation() ? msg.GetOperation() : 0);
        StandInNode::MessageIn(msg, replyBuffer);
    }
    std::vector<uint32_t> received;
};

// A scheduler container that claims every group: group messages must pass it by.
class GreedyScheduler : public RecordingNode {
public:
    explicit GreedyScheduler(uint32_t id) : RecordingNode(kSchedulerKind, id) {}
    // Claims membership whatever the group, so its record stays empty only if delivery does not
    // choose a scheduler by its answer here.
    bool IsInGroup(uint32_t /*group*/, uint32_t /*context*/) const override { return true; }
};

// A device in a group whose channel is not in use: it takes no group message.
class ChannelFreeDevice : public GroupedDevice {
public:
    explicit ChannelFreeDevice(uint32_t id) : GroupedDevice(id) {}
    // Membership alone must not be enough: the group test puts this device into group 3 and still
    // expects it to get nothing.
    bool HasSpecialChannel() const override { return false; }
};



// Stores the CRC in network byte order straight into the node's field, which must exist and hold
// at least four bytes. FullPayload writes its CRC word the same way, so equal numbers become equal
// bytes.
void WriteCrc(CXNode& node, uint32_t crc)
{
    const uint32_t net = htonl(crc);
    std::memcpy(node.GetNodeData()->GetFieldData(kCrcField), &net, 4);
}

// Copies the whole field, padding included, so the result can be compared with a vector of the
// field's full length. A node that lacks the field reports length 0 and gives an empty vector.
std::vector<uint8_t> FieldBytes(const CXNode& node, unsigned field)
{
    const NodeData* data = node.GetNodeData();
    const uint8_t* start = data->GetFieldData(field);
    return std::vector<uint8_t>(start, start + data->GetFieldLength(field));
}

const std::string& KindName(uint32_t kind)
{
    return GetSubFamilyNames().GetName(static_cast<int32_t>(kind));
}

// A message with these words after the header (the address chain and its
// range-end words), the header flags, the operation word, an optional data
// word and the payload.
struct Message {
    // The buffer first holds only the header and the address words. Operation, data word and
    // payload are then appended through the message's own methods, in that order, and land in the
    // same buffer.
    Message(const std::vector<SysXMsg>& address, uint32_t operation, std::optional<uint32_t> data = std::nullopt,
            const std::vector<uint8_t>& payload = {}, uint32_t flags = 0)
    {
        std::vector<SysXMsg> words;
        // The length counts the header and every address word, range ends included: {More(5),
        // More(0), 9} gives 4 * (3 + 1) = 16 bytes.
        words.push_back(Hdr(static_cast<uint32_t>(4 * (address.size() + 1)), flags | kChain));
        words.insert(words.end(), address.begin(), address.end());
        buffer = Buffer(words);
        parsed = msg.ChangeTree(buffer.data(), false);
        // A chain that does not parse leaves the message without an operation. Tests therefore
        // assert parsed before they deliver.
        if (!parsed)
            return;
        msg.AddOperation(operation);
        if (data)
            msg.AddOperationData(*data);
        // An empty payload is not set at all, which is how the tests get a message without one.
        // The size is narrowed to 16 bits, so a payload must stay below 65536 bytes.
        if (!payload.empty())
            msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
    }
    // The message works on this storage, so the buffer must live as long as msg. Being declared
    // first, it is destroyed after it.
    SysXMsgBuffer buffer{};
    CXMsg msg;
    bool parsed = false;
};

// The payload of a set-fields message that describes a node: field 0 (the
// kind's name), field 1 (the GTIN, high word first) when given, field 8.
std::vector<uint8_t> KindPayload(const std::string& kindName, std::optional<uint64_t> gtin, const std::string& name)
{
    // At most 23 characters go into the 24 zeroed bytes, so the kind's name stays terminated. The
    // whole payload is 24 + 8 + 64 = 96 bytes with the GTIN and 88 without it. There is no gap for
    // a missing GTIN, so the mask has to come from KindMask with the same choice.
    std::vector<uint8_t> payload(24, 0);
    std::memcpy(payload.data(), kindName.data(), std::min<size_t>(kindName.size(), 23));
    if (gtin) {
        // Takes the top byte first: 4000000000017 (0x3A352944011) becomes 00 00 03 A3 52 94 40 11.
        for (int shift = 56; shift >= 0; shift -= 8)
            payload.push_back(static_cast<uint8_t>(*gtin >> shift));
    }
    // At most 63 characters are copied, which leaves a terminating zero in the 64-byte name field.
    std::vector<uint8_t> text(64, 0);
    std::memcpy(text.data(), name.data(), std::min<size_t>(name.size(), 63));
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

uint16_t KindMask(bool withGtin)
{
    // Gives 0x0103 with the GTIN and 0x0101 without it.
    return static_cast<uint16_t>(kMaskKind | kMaskName | (withGtin ? kMaskGtin : 0));
}

// Root (level 1) -> router 5 (level 2, on line) -> subnet 0 (level 3); the
// root owns the tree and is the application root.
class XParentDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
        SetStandInLocalAddress(kLocalAddress);
        // The traces of the delivery are written at the detail level.
        for (uint32_t feature : {uint32_t{DF_QUEUES}, uint32_t{DF_NODES}}) {
            // The old entry is saved before it is changed, so that TearDown can put it back.
            // Diagnostics are shared by the whole process, and a raised level would otherwise leak
            // into later tests.
            m_saved.emplace_back(feature, GetDiagnostics().GetFeatureEntry(feature));
            DiagnosticsFeatureEntry entry = m_saved.back().second;
            entry.enabled = 1;
            entry.maxLevel = DL_DETAIL;
            entry.subFeatureMask = kDiagAllSubFeatures;
            GetDiagnostics().SetFeatureEntry(feature, entry);
        }
        root = std::make_unique<CapturingRoot>();
        // The root is made the application root before anything is placed under it, so the router
        // and the subnet join a tree that is already complete at the top.
        CXNode::SetAppRoot(root.get());
        router = Place<StandInRouter>(root.get(), kRouterId);
        router->Online(true);
        subnet = Place<StandInSubnet>(router, 0u);
    }
    void TearDown() override
    {
        // The application root pointer is cleared first because it would dangle once the root is
        // destroyed. The root takes its tree with it, so router and subnet are invalid from then
        // on. The diagnostics come last, which keeps the detail level in force while the nodes are
        // torn down.
        CXNode::SetAppRoot(nullptr);
        root.reset();
        for (const auto& [feature, entry] : m_saved)
            GetDiagnostics().SetFeatureEntry(feature, entry);
    }

    // Delivery as the root's queue performs it: the parent's own step, not
    // the capturing entry of the stand-in root.
    void Deliver(CXMsg& msg) { root->CXParent::MessageIn(msg, nullptr); }
    void Deliver(Message& message) { Deliver(message.msg); }

    // The addresses of the devices under the parent that received a message.
    static std::set<uint32_t> Receivers(const CXParent& parent)
    {
        // Looks at the direct children only. The result is a set, so it tells who received
        // something but not how often; tests that care about duplicates check the size of received
        // as well.
        std::set<uint32_t> found;
        std::vector<CXNode*> children;
        parent.GetChildren(children);
        for (CXNode* child : children) {
            // Children that are not StandInDevice, such as a RecordingNode, are passed over here.
            // Their record has to be checked directly.
            auto* device = dynamic_cast<StandInDevice*>(child);
            if (device != nullptr && !device->received.empty())
                found.insert(device->GetID());
        }
        return found;
    }

    static std::set<uint32_t> Addresses(const CXParent& parent)
    {
        std::set<uint32_t> found;
        std::vector<CXNode*> children;
        parent.GetChildren(children);
        for (CXNode* child : children)
            found.insert(child->GetID());
        return found;
    }

    // Owns the whole tree. The two pointers below only refer to nodes in it and must not be
    // deleted or used after the root is gone.
    std::unique_ptr<CapturingRoot> root;
    StandInRouter* router = nullptr;
    StandInSubnet* subnet = nullptr;

private:
    std::vector<std::pair<uint32_t, DiagnosticsFeatureEntry>> m_saved;
};

// --- Creating and replacing children ------------------------------------------------

TEST_F(XParentDeliveryTest, SetFieldsMessageForAMissingChildCreatesIt)
{
    // Four ways of describing a node that does not exist yet. Each must lead to the same result:
    // the subnet makes the child from the kind's name in field 0, then hands it the message so
    // that it fills in its own fields.
    struct Case {
        const char* what;
        uint16_t command;
        bool withGtin;
    };
    const Case cases[] = {
        {"set-fields with the GTIN", SysXUIBrowseSet, true},
        {"design-file record", SysXUIBrowseFile, true},
        {"set-fields reply", SysXBrowseSetReply, true},
        {"set-fields without the GTIN", SysXUIBrowseSet, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share address 9, so the subnet is emptied first. Otherwise a later case would
        // find the child of the one before and prove nothing about creation.
        subnet->DeleteChildren(0);
        // More marks a word that is followed by another level, so this chain reads router 5,
        // subnet 0, device 9. The last word goes without the mark.
        Message message({More(kRouterId), More(0), 9}, SysXMakeOperation(c.command, KindMask(c.withGtin)),
                        std::nullopt,
                        KindPayload(KindName(kDeviceKind), c.withGtin ? std::optional(kDeviceGtin) : std::nullopt,
                                    "Hall 9"));
        ASSERT_TRUE(message.parsed);
        Deliver(message);

        auto* created = dynamic_cast<StandInDevice*>(subnet->GetChild(9));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(subnet->GetChildCount(), 1u);
        EXPECT_EQ(created->GetSubFamily(), kDeviceKind);
        EXPECT_EQ(created->GetID(), 9u);
        EXPECT_EQ(created->GetParent(), subnet);
        // The root is level 1, the router 2 and the subnet 3, so a child of the subnet is at level
        // 4.
        EXPECT_EQ(created->GetLevel(), 4);
        EXPECT_EQ(created->GetRoot(), root.get());
        // The new node took its fields from the message, which it received once.
        EXPECT_EQ(created->GetName(), "Hall 9");
        EXPECT_EQ(created->received.size(), 1u);
        if (c.withGtin) {
            EXPECT_EQ(created->GetGTIN(), kDeviceGtin);
        }
    }
}

TEST_F(XParentDeliveryTest, SetFieldsMessageReplacesAChildOfAnotherKindAndKeepsOneOfTheSameKind)
{
    // Only the last case needs this container, but it is placed once for all of them. That case
    // puts its bracket under it, at router 5, address 4.
    StandInContainer* conditions = Place<StandInContainer>(router, 4u, nullptr, kConditionsKind);
    ASSERT_NE(conditions, nullptr);

    struct Case {
        const char* what;
        // Places the node that is there before the message arrives. It gets all three possible
        // parents, and each case uses the one that matches its address.
        std::function<CXNode*(StandInSubnet&, StandInRouter&, StandInContainer&)> existing; // placed, returned
        std::vector<SysXMsg> address;
        uint32_t kind;
        std::optional<uint64_t> gtin;
        bool replaced;
    };
    const Case cases[] = {
        {"a device of the same kind and GTIN is kept",
         [](StandInSubnet& s, StandInRouter&, StandInContainer&) { return Place<StandInDevice>(&s, 9u); },
         {More(kRouterId), More(0), 9}, kDeviceKind, kDeviceGtin, false},
        {"a device of another GTIN is replaced when the message carries the GTIN",
         [](StandInSubnet& s, StandInRouter&, StandInContainer&) {
             // The kind agrees with the message and only the GTIN differs, so this case and the
             // next one show that the GTIN decides only when the message carries it.
             CXNode* node = Place<StandInDevice>(&s, 9u);
             node->SetGTIN(kOtherGtin);
             return node;
         },
         {More(kRouterId), More(0), 9}, kDeviceKind, kDeviceGtin, true},
        {"a device of another GTIN is kept when the message does not carry the GTIN",
         [](StandInSubnet& s, StandInRouter&, StandInContainer&) {
             CXNode* node = Place<StandInDevice>(&s, 9u);
             node->SetGTIN(kOtherGtin);
             return node;
         },
         {More(kRouterId), More(0), 9}, kDeviceKind, std::nullopt, false},
        {"a subnet with its devices is replaced by a groups container",
         [](StandInSubnet&, StandInRouter& r, StandInContainer&) {
             // The two devices below the subnet show that a replacement removes the whole subtree
             // and not just the addressed node.
             auto* other = Place<StandInSubnet>(&r, 3u);
             Place<StandInDevice>(other, 1u);
             Place<StandInDevice>(other, 2u);
             return other;
         },
         {More(kRouterId), 3}, kContainerKind, std::nullopt, true},
        {"a condition bracket keeps its node when a term is described",
         [](StandInSubnet&, StandInRouter&, StandInContainer& c) {
             // Bracket and term are different kinds, yet the node must survive. This is the one
             // pair here in which another kind name does not lead to replacement.
             return Place<RecordingNode>(&c, kBracketKind, 2u);
         },
         {More(kRouterId), More(4), 2}, kTermKind, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lines about a deleted child are counted below, so those of earlier cases must be
        // gone.
        TestReader().Clear();
        CXNode* old = c.existing(*subnet, *router, *conditions);
        ASSERT_NE(old, nullptr);
        CXParent* parent = old->GetParent();
        const uint32_t address = old->GetID();
        // Address, serial number and kind are read now because old may be a dangling pointer after
        // delivery. The pointer alone would not do as proof either: a new node can be allocated
        // where the deleted one lay, while its serial number differs.
        const uint64_t oldSerial = old->GetSerialNumber();
        const uint32_t oldKind = old->GetSubFamily();
        // The children are noted with their serial numbers before delivery for the same reason;
        // afterwards they may no longer be reachable or alive.
        std::vector<std::pair<CXNode*, uint64_t>> oldSubtree;
        if (auto* oldParent = dynamic_cast<CXParent*>(old)) {
            std::vector<CXNode*> children;
            oldParent->GetChildren(children);
            for (CXNode* child : children)
                oldSubtree.emplace_back(child, child->GetSerialNumber());
        }

        // Mask and payload both follow c.gtin, so a case without a GTIN leaves field 1 out of
        // both.
        Message message(c.address, SysXMakeOperation(SysXUIBrowseSet, KindMask(c.gtin.has_value())), std::nullopt,
                        KindPayload(KindName(c.kind), c.gtin, "New"));
        ASSERT_TRUE(message.parsed);
        Deliver(message);

        CXNode* now = parent->GetChild(address);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->GetName(), "New");
        if (c.replaced) {
            EXPECT_FALSE(IsNodeAliveBySerial(old, oldSerial));
            for (const auto& [child, serial] : oldSubtree)
                EXPECT_FALSE(IsNodeAliveBySerial(child, serial));
            EXPECT_EQ(now->GetSubFamily(), c.kind);
            EXPECT_EQ(now->GetParent(), parent);
            if (c.gtin) {
                EXPECT_EQ(now->GetGTIN(), *c.gtin);
            }
            EXPECT_EQ(LinesContaining("PMIn - Had to delete child @").size(), 1u);
        } else {
            // In the cases that keep the node, the same object with its old kind must still be
            // there, and only its fields have changed. The name "New" checked above shows that the
            // message did reach it.
            EXPECT_TRUE(IsNodeAliveBySerial(now, oldSerial));
            EXPECT_EQ(now, old);
            EXPECT_EQ(now->GetSubFamily(), oldKind);
            EXPECT_TRUE(LinesContaining("PMIn - Had to delete child @").empty());
        }
        if (auto* recording = dynamic_cast<RecordingNode*>(now)) {
            EXPECT_EQ(recording->received.size(), 1u);
        }
        // Frees the address for the next case, since several of them place their node at address 9
        // of the same subnet.
        parent->DeleteChildByID(address, 0);
    }
}

// A create message that cannot be met leaves the tree as it was and says why.
TEST_F(XParentDeliveryTest, CreateMessageThatCannotBeMetCreatesNothing)
{
    // A witness: every case must leave exactly this child in the subnet, under its own name.
    Place<StandInDevice>(subnet, 1u);
    struct Case {
        const char* what;
        std::vector<SysXMsg> address;
        std::string kindName;
        bool payload;
        // Null where the test makes no demand on the log and checks only the tree.
        const char* line; // a log line that must appear
    };
    const Case cases[] = {
        {"an unknown kind name", {More(kRouterId), More(0), 9}, "NoSuchKind", true, "Assert in file"},
        {"a kind without a node class", {More(kRouterId), More(0), 9}, KindName(kUnregisteredKind), true,
         "Could not create object with family \""},
        {"an address past the range end", {More(kRouterId), More(0), 0x10000}, KindName(kDeviceKind), true,
         "throwing msg away"},
        {"no payload", {More(kRouterId), More(0), 9}, KindName(kDeviceKind), false, "Assert in file"},
        {"a range of addresses", {More(kRouterId), More(0), Ranged(8), 9}, KindName(kDeviceKind), true, nullptr},
        {"through a missing subnet", {More(kRouterId), More(7), 9}, KindName(kDeviceKind), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        // The mask announces kind, GTIN and name in every case, also in the one without a payload.
        // There the fields are promised but absent, and the create must be refused.
        Message message(c.address, SysXMakeOperation(SysXUIBrowseSet, KindMask(true)), std::nullopt,
                        c.payload ? KindPayload(c.kindName, kDeviceGtin, "Never") : std::vector<uint8_t>{});
        ASSERT_TRUE(message.parsed);
        Deliver(message);

        EXPECT_EQ(Addresses(*subnet), (std::set<uint32_t>{1}));
        // Subnet 0 must remain the router's only child. In the last case this shows that a missing
        // subnet on the way, here 7, is not created for the sake of the device below it.
        EXPECT_EQ(Addresses(*router), (std::set<uint32_t>{0}));
        EXPECT_NE(subnet->GetChild(1)->GetName(), "Never");
        if (c.line != nullptr) {
            EXPECT_FALSE(LinesContaining(c.line).empty()) << c.line;
        }
    }
}

// --- Ranges, broadcasts and deletion ---------------------------------------------------

TEST_F(XParentDeliveryTest, RangedMessageReachesExactlyTheChildrenInItsRangeThatExist)
{
    // The gaps matter: 3 and 5 are free, so the range 3..5 may reach only 4, and 10..20 ends at
    // the last child, 12. A range must neither stop at a gap nor create what it does not find.
    const std::set<uint32_t> all = {2, 4, 6, 10, 11, 12};
    for (uint32_t address : all)
        Place<StandInDevice>(subnet, address);
    struct Case {
        const char* what;
        std::vector<SysXMsg> last; // the subnet level's words: address, range end
        std::set<uint32_t> reached;
    };
    const Case cases[] = {
        {"one child", {11}, {11}},
        {"an empty address", {5}, {}},
        {"3..5", {Ranged(3), 5}, {4}},
        {"10..20, past the last child", {Ranged(10), 20}, {10, 11, 12}},
        {"30..40, beyond every child", {Ranged(30), 40}, {}},
        {"0..0xFFFF", {Ranged(0), SYSX_BROADCAST}, all},
        {"the wide broadcast value", {SYSX_BROADCAST_WIDE}, all},
        {"the broadcast value", {SYSX_BROADCAST}, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The devices are shared by all cases, so what they noted before is dropped first.
        for (uint32_t address : all)
            static_cast<StandInDevice*>(subnet->GetChild(address))->received.clear();
        std::vector<SysXMsg> address = {More(kRouterId), More(0)};
        // The range bit sits on the subnet level's word; its end follows the chain.
        address.insert(address.end(), c.last.begin(), c.last.end());
        Message message(address, kNeutral);
        ASSERT_TRUE(message.parsed);
        Deliver(message);
        EXPECT_EQ(Receivers(*subnet), c.reached);
        // Receivers cannot show a message delivered twice, so the count is checked for each child
        // reached.
        for (uint32_t a : c.reached)
            EXPECT_EQ(static_cast<StandInDevice*>(subnet->GetChild(a))->received.size(), 1u) << a;
    }
}

// A range at the router level reaches the same device under every router in it.
TEST_F(XParentDeliveryTest, RangeAtTheRouterLevelReachesTheAddressedDeviceOfEachRouter)
{
    std::vector<StandInDevice*> devices;
    devices.push_back(Place<StandInDevice>(subnet, 1u));
    for (uint32_t id : {6u, 9u}) {
        auto* other = Place<StandInRouter>(root.get(), id);
        auto* otherSubnet = Place<StandInSubnet>(other, 0u);
        devices.push_back(Place<StandInDevice>(otherSubnet, 1u));
    }
    // A second device in the same subnet, at an address the message does not name. It must stay
    // untouched although its router is in the range.
    Place<StandInDevice>(subnet, 2u);

    // With the range bit on the router's word, the end is given from that level downwards: 5/0/1
    // is the start and 6/0/1 the end. A range on the last level needs just one end word.
    Message message({More(Ranged(kRouterId)), More(0), 1, More(6), More(0), 1}, kNeutral);
    ASSERT_TRUE(message.parsed);
    Deliver(message);

    EXPECT_EQ(devices[0]->received.size(), 1u); // router 5
    EXPECT_EQ(devices[1]->received.size(), 1u); // router 6
    EXPECT_TRUE(devices[2]->received.empty());  // router 9 is outside 5..6
    EXPECT_EQ(Receivers(*subnet), (std::set<uint32_t>{1}));
}

// The Discovered flag decides here. A browse-get for 1..3 leaves out child 2, which has it, while
// another operation with the same address still reaches all three.
TEST_F(XParentDeliveryTest, BrowseGetsPassOverChildrenOfTheLiveInstallation)
{
    for (uint32_t address : {1u, 2u, 3u})
        Place<StandInDevice>(subnet, address);
    subnet->GetChild(2)->SetFlag(CXNode::Discovered, true);

    Message get({More(kRouterId), More(0), Ranged(1), 3}, SysXMakeOperation(SysXUIBrowseGet, 0x7FFF));
    ASSERT_TRUE(get.parsed);
    Deliver(get);
    EXPECT_EQ(Receivers(*subnet), (std::set<uint32_t>{1, 3}));

    Message other({More(kRouterId), More(0), Ranged(1), 3}, kNeutral);
    ASSERT_TRUE(other.parsed);
    Deliver(other);
    // The records are not cleared between the two messages, so child 2 is the one that has newly
    // joined the set.
    EXPECT_EQ(Receivers(*subnet), (std::set<uint32_t>{1, 2, 3}));
}

TEST_F(XParentDeliveryTest, EmptySetFieldsMessageDeletesTheAddressedChildren)
{
    struct Case {
        const char* what;
        std::vector<SysXMsg> last;
        std::set<uint32_t> remaining;
    };
    const Case cases[] = {
        {"one child", {4}, {2, 3, 5, 6}},
        {"3..5", {Ranged(3), 5}, {2, 6}},
        {"a range with empty addresses", {Ranged(0), 3}, {4, 5, 6}},
        {"the broadcast value", {SYSX_BROADCAST}, {}},
        {"the wide broadcast value", {SYSX_BROADCAST_WIDE}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        subnet->DeleteChildren(0);
        // Serial numbers are kept beside the pointers because the check at the end must ask about
        // nodes that may have been deleted by then.
        std::vector<std::pair<CXNode*, uint64_t>> placed;
        for (uint32_t address : {2u, 3u, 4u, 5u, 6u}) {
            CXNode* node = Place<StandInDevice>(subnet, address);
            placed.emplace_back(node, node->GetSerialNumber());
        }
        std::vector<SysXMsg> address = {More(kRouterId), More(0)};
        address.insert(address.end(), c.last.begin(), c.last.end());
        // An empty mask and no payload turn set-fields into deletion; the address alone chooses
        // the victims. Addresses in the range without a child are passed over, so 0..3 removes
        // just 2 and 3.
        Message message(address, SysXMakeOperation(SysXUIBrowseSet, 0));
        ASSERT_TRUE(message.parsed);
        Deliver(message);

        EXPECT_EQ(Addresses(*subnet), c.remaining);
        EXPECT_EQ(subnet->GetChildCount(), c.remaining.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            // The devices were placed at 2 to 6 in this order, so entry i belongs to address 2 +
            // i. Changing the list of addresses above means changing this sum.
            const uint32_t at = 2 + static_cast<uint32_t>(i);
            EXPECT_EQ(IsNodeAliveBySerial(placed[i].first, placed[i].second), c.remaining.count(at) != 0) << at;
        }
    }
}

// --- Groups -------------------------------------------------------------------------------------

TEST_F(XParentDeliveryTest, GroupMessageReachesTheMembersOfItsGroupOnly)
{
    // Puts the device into the groups and returns it, so it can be placed and joined in one
    // expression. AddMember gets the number through htonl, while the group message below takes it
    // as a plain address word.
    auto join = [](GroupedDevice* device, std::initializer_list<uint32_t> groups) {
        for (uint32_t g : groups)
            device->Groups().AddMember(htonl(g), false);
        return device;
    };
    // Router 5: subnet 0 and subnet 1, and a scheduler that claims every group.
    GroupedDevice* a = join(Place<GroupedDevice>(subnet, 0u), {3});
    GroupedDevice* b = join(Place<GroupedDevice>(subnet, 1u), {4});
    GroupedDevice* c = Place<GroupedDevice>(subnet, 2u);
    GroupedDevice* channelFree = join(Place<ChannelFreeDevice>(subnet, 3u), {3});
    auto* second = Place<StandInSubnet>(router, 1u);
    GroupedDevice* d = join(Place<GroupedDevice>(second, 0u), {4});
    GroupedDevice* e = join(Place<GroupedDevice>(second, 1u), {3, 4});
    // Sits beside the two subnets under router 5, so a group message meets it on its way through
    // the router's children.
    auto* scheduler = Place<GreedyScheduler>(router, 7u);
    // Router 6: one subnet with a device of group 9.
    auto* otherRouter = Place<StandInRouter>(root.get(), 6u);
    // Group 9 has its only member under router 6. The message names no router, so it must look
    // under both to find it.
    GroupedDevice* f = join(Place<GroupedDevice>(Place<StandInSubnet>(otherRouter, 0u), 0u), {9});
    const std::vector<GroupedDevice*> devices = {a, b, c, channelFree, d, e, f};

    struct Case {
        uint32_t group;
        std::set<GroupedDevice*> reached;
    };
    const Case cases[] = {
        {3, {a, e}},
        {4, {b, d, e}},
        {9, {f}},
        {12, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.group);
        for (GroupedDevice* device : devices)
            device->received.clear();
        scheduler->received.clear();
        // A group message of depth 2: the group number in the router level's word.
        Message message({k.group}, kNeutral, std::nullopt, {}, kGroup);
        ASSERT_TRUE(message.parsed);
        Deliver(message);
        // count gives 1 for a member and 0 for any other device, so this one check demands exactly
        // one delivery to the first and none to the second. Device e is in groups 3 and 4 and must
        // be reached in both cases.
        for (GroupedDevice* device : devices)
            EXPECT_EQ(device->received.size(), k.reached.count(device)) << "device " << device->GetID();
        EXPECT_TRUE(scheduler->received.empty());
    }
}

TEST_F(XParentDeliveryTest, UngroupedMessageReachesTheChildrenInNoGroup)
{
    // Membership in any group is enough to be left out: this device is in group 3 and must not see
    // a message for group 0, while those at 2 and 5 joined none and must.
    GroupedDevice* grouped = Place<GroupedDevice>(subnet, 1u);
    grouped->Groups().AddMember(htonl(3), false);
    GroupedDevice* free1 = Place<GroupedDevice>(subnet, 2u);
    GroupedDevice* free2 = Place<GroupedDevice>(subnet, 5u);

    // Group 0 at the device level of subnet 0.
    Message message({More(kRouterId), More(0), 0}, kNeutral, std::nullopt, {}, kGroup);
    ASSERT_TRUE(message.parsed);
    Deliver(message);

    EXPECT_TRUE(grouped->received.empty());
    EXPECT_EQ(free1->received.size(), 1u);
    EXPECT_EQ(free2->received.size(), 1u);
}

// --- The reply with the fields of many children -------------------------------------------------

class RecursiveFieldReplyTest : public XParentDeliveryTest {
protected:
    static constexpr uint16_t kMask = 0x1100; // fields 8 and 12; the relay has no field 12
    static constexpr uint32_t kCrc = 0xC0FFEE12;

    void SetUp() override
    {
        // Must run first, because it creates the subnet that the children are placed in.
        XParentDeliveryTest::SetUp();
        one = Place<StandInDevice>(subnet, 1u);
        three = Place<RecordingNode>(subnet, kRelayKind, 3u);
        four = Place<StandInDevice>(subnet, 4u);
        // A known starting name lets the tests tell a child that was written from one that was
        // left alone.
        for (CXNode* node : std::initializer_list<CXNode*>{one, three, four})
            WriteName(*node, "Before");
        // The reply starts with a CRC word that has to agree with this field of the subnet; if it
        // differs, the parent drops the whole reply.
        WriteCrc(*subnet, kCrc);
    }

    // The fields of the mask as one child's part of the payload.
    static std::vector<uint8_t> ChildPart(const CXNode& node, const std::string& name, uint8_t fill)
    {
        // The name takes 64 bytes and field 12 another 64, present only if the node has that
        // field. A device's part is thus 128 bytes and the relay's 64. The name must not be longer
        // than 64 characters.
        std::vector<uint8_t> part(64, 0);
        std::memcpy(part.data(), name.data(), name.size());
        if (node.GetNodeData()->GetFieldLength(kField12) != 0)
            part.insert(part.end(), 64, fill);
        return part;
    }
    std::vector<uint8_t> FullPayload(uint32_t crc) const
    {
        // The CRC word is followed by the children's parts in ascending address order: 4 + 128 +
        // 64 + 128 = 324 bytes. The absent child 2 gets no part and no filler, so the reader must
        // skip it without moving on in the payload.
        std::vector<uint8_t> payload(4);
        const uint32_t net = htonl(crc);
        std::memcpy(payload.data(), &net, 4);
        for (const auto& part : {ChildPart(*one, "One", 0xA1), ChildPart(*three, "Three", 0xA3),
                                 ChildPart(*four, "Four", 0xA4)})
            payload.insert(payload.end(), part.begin(), part.end());
        return payload;
    }
    // Packs the range of children into the data word, first address in the low half and last in
    // the high half: (1, 4) gives 0x00040001. Both must fit into 16 bits.
    static uint32_t FirstAndLast(uint32_t first, uint32_t last) { return first | (last << 16); }

    StandInDevice* one = nullptr;
    RecordingNode* three = nullptr; // an absent child at 2
    StandInDevice* four = nullptr;
};

TEST_F(RecursiveFieldReplyTest, ReplyWritesTheFieldsOfEveryChildInItsRange)
{
    // The address ends at the subnet, not at a device. The children concerned are named only by
    // the data word, which is why no range bit is needed.
    Message reply({More(kRouterId), 0}, SysXMakeOperation(SysXRecursiveFieldsReply, kMask), FirstAndLast(1, 4),
                  FullPayload(kCrc));
    ASSERT_TRUE(reply.parsed);
    Deliver(reply);

    EXPECT_EQ(one->GetName(), "One");
    EXPECT_EQ(FieldBytes(*one, kField12), std::vector<uint8_t>(64, 0xA1));
    EXPECT_EQ(three->GetName(), "Three");
    EXPECT_EQ(four->GetName(), "Four");
    EXPECT_EQ(FieldBytes(*four, kField12), std::vector<uint8_t>(64, 0xA4));
    // The reply is the parent's: no child received it as a message.
    EXPECT_TRUE(one->received.empty());
    EXPECT_TRUE(three->received.empty());
}

TEST_F(RecursiveFieldReplyTest, ReplyWithAnotherCrcChangesNoChild)
{
    TestReader().Clear();
    Message reply({More(kRouterId), 0}, SysXMakeOperation(SysXRecursiveFieldsReply, kMask), FirstAndLast(1, 4),
                  FullPayload(kCrc + 1));
    ASSERT_TRUE(reply.parsed);
    Deliver(reply);

    // The CRC is compared before any field is written, so not even the first child may have
    // changed.
    for (CXNode* node : std::initializer_list<CXNode*>{one, three, four})
        EXPECT_EQ(node->GetName(), "Before");
    EXPECT_EQ(LinesContaining("CXParent::HandleRecursiveFieldReply - CRC's not equal on").size(), 1u);
}

// The request a parent sends goes to its router, which answers at the
// request's own address; that reply fills in the children.
TEST_F(RecursiveFieldReplyTest, RequestIsAnsweredByAReplyAtItsOwnAddress)
{
    // Messages sent while the tree was being set up would spoil the count below.
    root->sent.clear();
    ASSERT_TRUE(subnet->SendToMe(SysXRecursiveFieldsRequest, kMask, CXNode::kNoDataWord, Send_Routers));
    ASSERT_EQ(root->sent.size(), 1u);
    const CapturedMessage& request = root->sent[0];
    EXPECT_EQ(request.Operation(), SysXMakeOperation(SysXRecursiveFieldsRequest, kMask));

    // The router's answer: the request's address chain, the reply's operation.
    SysXMsgBuffer words = request.Buffer();
    CXMsg parsedRequest;
    ASSERT_TRUE(parsedRequest.ChangeTree(words.data(), false));
    // The index of the operation word equals the number of words before it, the header included.
    // It has to be read before the header is rewritten in the next step.
    const uint16_t chain = parsedRequest.GetOperationIndex();
    // Cuts the copy back to header and address chain: the flags for operation, data and stamp go,
    // and the length becomes 4 bytes per remaining word, for instance 12 if the operation was at
    // index 3. The reply's own operation, data and payload can then be appended.
    words[0] = (words[0] & ~(SYSX_HDR_LENGTH | kOp | kData | kStamp)) | (4u * chain);
    CXMsg reply;
    ASSERT_TRUE(reply.ChangeTree(words.data(), false));
    reply.AddOperation(SysXMakeOperation(SysXRecursiveFieldsReply, kMask));
    reply.AddOperationData(FirstAndLast(1, 4));
    const std::vector<uint8_t> payload = FullPayload(kCrc);
    reply.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
    Deliver(reply);

    EXPECT_EQ(one->GetName(), "One");
    EXPECT_EQ(three->GetName(), "Three");
    EXPECT_EQ(four->GetName(), "Four");
}

// Mended: a reply shorter than its range and mask announce stops at the
// first child whose fields it does not hold whole, instead of reading on
// past its end. The message lies in a buffer of exactly its length, so a
// read past it is caught.
TEST_F(RecursiveFieldReplyTest, ReplyShorterThanItAnnouncesStopsAtItsEnd)
{
    const std::vector<uint8_t> full = FullPayload(kCrc);
    // The CRC word and the first device's two fields, 4 + 64 + 64 = 132 bytes. The relay's part
    // then ends at 196 and the last device's at 324.
    const size_t oneEnd = 4 + 128;
    struct Case {
        const char* what;
        // Bytes of the full payload that are sent: 296 cuts into the last device's part, 132 stops
        // exactly after the first, and 162 holds 30 of the relay's 64 bytes. A child is written
        // only if its fields are there whole.
        size_t size;
        bool oneWritten, threeWritten;
    };
    const Case cases[] = {
        {"the last child's fields cut short", full.size() - 28, true, true},
        {"only the first child whole", oneEnd, true, false},
        {"the second child's fields cut short", oneEnd + 30, true, false},
        {"the CRC word alone", 4, false, false},
        {"less than the CRC word", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        for (CXNode* node : std::initializer_list<CXNode*>{one, three, four}) {
            WriteName(*node, "Before");
            // The relay has no field 12 to clear. On the devices a cleared field reads as 0xFF
            // bytes, which the check on the last device relies on.
            if (node->GetNodeData()->GetFieldLength(kField12) != 0)
                node->GetNodeData()->ClearField(kField12);
        }
        const std::vector<uint8_t> payload(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.size));
        Message built({More(kRouterId), 0}, SysXMakeOperation(SysXRecursiveFieldsReply, kMask), FirstAndLast(1, 4),
                      payload);
        ASSERT_TRUE(built.parsed);
        CXMsg exact;
        // Unlike the parse in place elsewhere, this one gives the message storage of its own, so
        // the slack behind the words in the test's buffer does not hide a read past the end.
        ASSERT_TRUE(exact.ChangeTree(built.buffer.data(), true));
        Deliver(exact);

        EXPECT_EQ(one->GetName(), c.oneWritten ? "One" : "Before");
        EXPECT_EQ(three->GetName(), c.threeWritten ? "Three" : "Before");
        // In each case the payload ends before byte 324, so the last device is never complete and
        // keeps both its name and its cleared field.
        EXPECT_EQ(four->GetName(), "Before");
        EXPECT_EQ(FieldBytes(*four, kField12), std::vector<uint8_t>(64, 0xFF));
        EXPECT_GE(AssertsIn("XParent.cpp"), 1u);
    }
}

// --- Swaps and malformed messages ---------------------------------------------------------------

TEST_F(XParentDeliveryTest, SwapMessageWithTwelveBytesSwapsAndAnyOtherSizeChangesNothing)
{
    CXNode* a = Place<StandInDevice>(subnet, 1u);
    CXNode* b = Place<StandInDevice>(subnet, 2u);
    // Lays out the values as consecutive 32-bit words in network byte order, four bytes each, so
    // the number of values decides the payload's size.
    auto words = [](std::initializer_list<uint32_t> values) {
        std::vector<uint8_t> bytes;
        for (uint32_t v : values) {
            const uint32_t net = htonl(v);
            const auto* p = reinterpret_cast<const uint8_t*>(&net);
            bytes.insert(bytes.end(), p, p + 4);
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
        bool swapped;
    };
    // The accepted size must come last. The swap stays in effect, and the cases before it expect
    // both nodes at their first places.
    const Case cases[] = {
        {"eight bytes", words({1, 2}), false},
        {"sixteen bytes", words({1, 2, 1, 0}), false},
        {"no payload", {}, false},
        {"twelve bytes", words({1, 2, 1}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        Message message({More(kRouterId), 0}, SysXMakeOperation(SysXSwapNodeIDs, 0), std::nullopt, c.payload);
        ASSERT_TRUE(message.parsed);
        Deliver(message);
        // The nodes themselves are not replaced: the same two objects change places, and
        // afterwards each carries the other's address.
        EXPECT_EQ(subnet->GetChild(1), c.swapped ? b : a);
        EXPECT_EQ(subnet->GetChild(2), c.swapped ? a : b);
        EXPECT_EQ(subnet->GetChildCount(), 2u);
        if (!c.swapped) {
            EXPECT_FALSE(LinesContaining("Assert in file").empty());
        }
    }
    EXPECT_EQ(a->GetID(), 2u);
    EXPECT_EQ(b->GetID(), 1u);
}

TEST_F(XParentDeliveryTest, MalformedMessageChangesNothingAndIsLogged)
{
    for (uint32_t address : {1u, 2u, 3u})
        Place<StandInDevice>(subnet, address);
    // A deletion is used as the probe because it leaves the clearest trace: if any part of a
    // malformed message were obeyed, children would be missing afterwards.
    const uint32_t remove = SysXMakeOperation(SysXUIBrowseSet, 0);
    struct Case {
        const char* what;
        // Written out by hand, header included, since the Message helper computes a fitting length
        // and could not express these. The length counts bytes: 28 is the header, five address
        // words and the operation.
        std::vector<SysXMsg> words; // the whole message
        // True where parsing itself must fail and leave a log line. For the others the test only
        // demands that the tree stays unchanged.
        bool logged;
    };
    const Case cases[] = {
        {"two range bits in the chain",
         {Hdr(28, kChain | kOp), More(Ranged(kRouterId)), More(Ranged(0)), 1, 6, More(0), remove}, true},
        {"range-end words past the length", {Hdr(16, kChain | kOp), More(kRouterId), More(0), Ranged(1)}, true},
        {"a chain deeper than ten words",
         {Hdr(56, kChain | kOp), More(kRouterId), More(0), More(1), More(1), More(1), More(1), More(1), More(1),
          More(1), More(1), More(1), 1, remove},
         true},
        {"a range that ends before it starts", {Hdr(24, kChain | kOp), More(kRouterId), More(0), Ranged(3), 1, remove},
         false},
        {"a range far past the last child", {Hdr(24, kChain | kOp), More(kRouterId), More(0), Ranged(0x100),
                                              0x3FFFFFFE, remove},
         false},
        {"a range past the address range end",
         {Hdr(24, kChain | kOp), More(kRouterId), More(0), Ranged(0x20000), 0x30000, remove}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        SysXMsgBuffer buffer = Buffer(c.words);
        CXMsg msg;
        const bool parsed = msg.ChangeTree(buffer.data(), false);
        // Delivered even when parsing has failed, to show that the parent does nothing with such a
        // message.
        Deliver(msg);
        EXPECT_EQ(Addresses(*subnet), (std::set<uint32_t>{1, 2, 3}));
        EXPECT_TRUE(Receivers(*subnet).empty());
        EXPECT_EQ(Addresses(*router), (std::set<uint32_t>{0}));
        if (c.logged) {
            EXPECT_FALSE(parsed);
            EXPECT_FALSE(TestReader().Lines().empty());
        }
    }
}

} // namespace
