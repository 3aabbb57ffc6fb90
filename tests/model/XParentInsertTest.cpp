// Placing children: swapping and moving two children, the searches for free
// addresses, ranges of them and generated unique addresses, inserting new
// nodes at an address, at the first free one or a whole list at free
// addresses with numbered names, and cloning, copying and assigning subtrees.
#include "model/XParent.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Observer.h"
#include "model/NodeData.h"
#include "model/NodeGuid.h"
#include "model/NodeVector.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"

using namespace standin;

namespace {

constexpr uint32_t kRouterId = 5;
constexpr unsigned kNameField = 8;
// The first eight bytes of this field are what GetGuid returns; the four bytes after them hold the
// reference number.
constexpr unsigned kGuidField = 13;

// A subnet whose address range and child limit a test chooses.
class BoundedSubnet : public StandInSubnet {
public:
    // The range end is the first address outside the range: with 10 the last usable address is 9.
    // The default child limit is so high that the range alone decides in the tests that leave it
    // out.
    BoundedSubnet(uint32_t id, uint32_t rangeEnd, uint32_t maxChildren = 0xFFFF)
        : StandInSubnet(id), m_RangeEnd(rangeEnd), m_MaxChildren(maxChildren)
    {
    }
    uint32_t GetAddressRangeEnd() const override { return m_RangeEnd; }
    uint32_t GetMaxChildren() const override { return m_MaxChildren; }

private:
    uint32_t m_RangeEnd;
    uint32_t m_MaxChildren;
};



// A null GUID becomes an empty vector, so a comparison with eight expected bytes fails cleanly
// instead of reading through the null pointer.
std::vector<uint8_t> GuidBytes(const CXNode& node)
{
    const uint8_t* guid = node.GetGuid();
    return guid == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(guid, guid + 8);
}

// Word 2 of field 13 in host order, and its writer.
uint32_t ReferenceNumber(const CXNode& node)
{
    uint32_t net = 0;
    // Byte offset 8 is word 2, counted from 0. The copy through memcpy puts no demand on the
    // alignment of the field data.
    std::memcpy(&net, node.GetNodeData()->GetFieldData(kGuidField) + 8, 4);
    return ntohl(net);
}
void WriteReferenceNumber(CXNode& node, uint32_t value)
{
    // Stored in network order to match the ntohl in ReferenceNumber: 0x2A goes in as the bytes 00
    // 00 00 2A.
    const uint32_t net = htonl(value);
    std::memcpy(node.GetNodeData()->GetFieldData(kGuidField) + 8, &net, 4);
}

// A set shows which addresses are taken, not how many children there are: two children reporting
// the same address would appear once. Tests that care about the count ask GetChildCount as well.
std::set<uint32_t> Addresses(const CXParent& parent)
{
    std::set<uint32_t> found;
    std::vector<CXNode*> children;
    parent.GetChildren(children);
    for (CXNode* child : children)
        found.insert(child->GetID());
    return found;
}

// The GUID source the tests hand out: a list of Data1 words (0 = a failure),
// the last repeated; Data2 and Data3 fixed.
struct GuidScript {
    // Needs at least one word before the source is called, because ScriptedGuid computes size() -
    // 1, which would wrap for an empty list.
    std::vector<uint32_t> data1;
    // Counts each draw, the failing ones and the repeats of the last word included, so a test can
    // compare it with the number of attempts made.
    size_t calls = 0;
};
// ScriptedGuid receives nothing but its output argument, so the script it reads has to live
// outside the function.
GuidScript g_script;

bool ScriptedGuid(NodeGuid& out)
{
    // With {7, 0, 13} the calls read index 0, 1, 2 and then stay at 2 however often the source is
    // asked.
    const size_t at = std::min(g_script.calls, g_script.data1.size() - 1);
    ++g_script.calls;
    // A failure leaves the output untouched, but the call has already been counted and the next
    // one moves on to the following word.
    if (g_script.data1[at] == 0)
        return false;
    // Clears the members that the script does not set, so nothing left in the caller's structure
    // can vary the result.
    out = NodeGuid{};
    out.Data1 = g_script.data1[at];
    out.Data2 = 0x5566;
    out.Data3 = 0x7788;
    return true;
}

void ScriptGuids(std::vector<uint32_t> data1)
{
    // Replacing the whole script also sets the call count back to 0, so every case of a table
    // counts from the start.
    g_script = GuidScript{std::move(data1), 0};
    SetNodeGuidSource(&ScriptedGuid);
}

// Root -> router 5 -> subnet 0; the root owns the tree and is the application root.
class XParentInsertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
        root = std::make_unique<CapturingRoot>();
        CXNode::SetAppRoot(root.get());
        router = Place<StandInRouter>(root.get(), kRouterId);
        subnet = Place<StandInSubnet>(router, 0u);
    }
    void TearDown() override
    {
        // The GUID source and the application root are global and outlive the fixture. The
        // application root is cleared before the tree is deleted, so that no global pointer to a
        // dead root remains at any moment.
        SetNodeGuidSource(nullptr);
        CXNode::SetAppRoot(nullptr);
        root.reset();
    }

    void PlaceDevices(CXParent* parent, std::initializer_list<uint32_t> addresses)
    {
        for (uint32_t address : addresses)
            Place<StandInDevice>(parent, address);
    }

    std::unique_ptr<CapturingRoot> root;
    // Both point into the tree that root owns and must not be used after root.reset().
    StandInRouter* router = nullptr;
    StandInSubnet* subnet = nullptr;
};

// --- Swapping and moving --------------------------------------------------------------------------

TEST_F(XParentInsertTest, SwapNodeIDsExchangesOrMovesTheTwoChildren)
{
    struct Case {
        const char* what;
        bool hasA, hasB;         // a child at 1 (A), at 2 (B)
        // The child at a goes to b and the child at b goes to c. With c = a that is an exchange;
        // with 1, 2, 3 the first child ends at 2 and the second at 3.
        uint32_t a, b, c;
        // Empty means that the case places no such child; check returns before it looks at the
        // value then.
        std::optional<uint32_t> whereA, whereB; // the addresses afterwards
        std::set<uint32_t> occupied;
    };
    const Case cases[] = {
        {"both, c = a: they exchange addresses", true, true, 1, 2, 1, 2, 1, {1, 2}},
        {"only A, c = a: A moves to b", true, false, 1, 2, 1, 2, std::nullopt, {2}},
        {"only B, c = a: B moves to a", false, true, 1, 2, 1, std::nullopt, 1, {1}},
        {"both, c another address: A to b, B to c", true, true, 1, 2, 3, 2, 3, {2, 3}},
        {"b = a: nothing moves", true, true, 1, 1, 2, 1, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        // Removes the children of the round before, so addresses 1 and 2 are free again. The node
        // pointers of that round are dead from here on.
        subnet->DeleteChildren(0);
        StandInDevice* A = c.hasA ? Place<StandInDevice>(subnet, 1u) : nullptr;
        StandInDevice* B = c.hasB ? Place<StandInDevice>(subnet, 2u) : nullptr;
        NodeEventRecorder recorder;
        for (CXNode* node : {static_cast<CXNode*>(A), static_cast<CXNode*>(B)}) {
            // Attached only after both children are placed, so the recorder hears nothing of the
            // placing itself.
            if (node != nullptr)
                node->AttachObserver(&recorder);
        }

        subnet->SwapNodeIDs(c.a, c.b, c.c);

        EXPECT_EQ(Addresses(*subnet), c.occupied);
        const bool moved = c.a != c.b;
        auto check = [&](StandInDevice* node, std::optional<uint32_t> where) {
            if (node == nullptr)
                return;
            // A failing ASSERT leaves only this lambda, not the test body, so the observers are
            // still detached at the end of the round.
            ASSERT_TRUE(where.has_value());
            // The move is checked from both sides: the parent finds the node under the new
            // address, and the node itself reports that address and the same parent.
            EXPECT_EQ(subnet->GetChild(*where), node);
            EXPECT_EQ(node->GetID(), *where);
            EXPECT_EQ(node->GetParent(), subnet);
            // Each moved node's observers hear of it once, with the node alone.
            size_t told = 0;
            // Counts only events that carry the update bit and list exactly this one node. A joint
            // event naming both children would count for neither and fail the check.
            for (const auto& event : recorder.events)
                told += (event.low & ONT_UpdateNode) && event.nodes == std::vector<CXNode*>{node} ? 1 : 0;
            EXPECT_EQ(told, moved ? 1u : 0u) << "node now at " << *where;
        };
        check(A, c.whereA);
        check(B, c.whereB);
        if (!moved) {
            // Equal addresses are refused with an assert in the log, while both children stay
            // where they were.
            EXPECT_FALSE(LinesContaining("Assert in file").empty());
        }
        // The recorder dies at the end of this loop body but the nodes live on until the next
        // DeleteChildren or TearDown, so they must let go of it here.
        for (CXNode* node : {static_cast<CXNode*>(A), static_cast<CXNode*>(B)}) {
            if (node != nullptr)
                node->DetachObserver(&recorder);
        }
    }
}

// --- Free addresses -------------------------------------------------------------------------------

TEST_F(XParentInsertTest, FreeAddressSearchesStopAtTheRangeEndAndTheChildLimit)
{
    // The range end of 0xFFFF is far beyond the addresses used here, so neither the range nor the
    // child limit stops a search in this subnet.
    auto* wide = Place<BoundedSubnet>(router, 1u, 0xFFFF);
    auto* narrow = Place<BoundedSubnet>(router, 2u, 10);
    // Seven children at most, but addresses up to 99: the limit decides first.
    auto* limited = Place<BoundedSubnet>(router, 3u, 100, 7);
    for (CXParent* parent : std::initializer_list<CXParent*>{wide, narrow, limited})
        PlaceDevices(parent, {0, 1, 3, 4, 6});

    struct RangeCase {
        const char* what;
        CXParent* parent;
        // The search start is passed in and the start of the run found is passed out through the
        // same argument, hence the copy made for each case.
        uint32_t first;
        uint8_t count;
        bool found;
        uint32_t start; // when found
    };
    // With 0, 1, 3, 4 and 6 taken, 2 and 5 are gaps of one address and the open stretch starts at
    // 7. In narrow three fit as 7, 8, 9, but four would need 10, which is outside. limited has
    // room for 7 - 5 = 2 more children, so a request for three fails although 7, 8 and 9 are free.
    const RangeCase ranges[] = {
        {"three in a row from 0", wide, 0, 3, true, 7},
        {"one from 0", wide, 0, 1, true, 2},
        {"two from 0", wide, 0, 2, true, 7},
        {"one from a free address", wide, 5, 1, true, 5},
        {"four before the range end at 10", narrow, 0, 4, false, 0},
        {"three before the range end at 10", narrow, 0, 3, true, 7},
        {"three with room for two more children", limited, 0, 3, false, 0},
        {"two with room for two more children", limited, 0, 2, true, 7},
    };
    for (const RangeCase& c : ranges) {
        SCOPED_TRACE(c.what);
        uint32_t first = c.first;
        EXPECT_EQ(c.parent->FindFreeAddressRange(first, c.count), c.found);
        if (c.found) {
            EXPECT_EQ(first, c.start);
        }
    }

    struct FreeCase {
        const char* what;
        uint32_t from;
        bool found;
        uint32_t address;
    };
    // The start address itself is a candidate. From 3 the search passes 3 and 4 and ends at 5;
    // from 10 it has no address left below the range end.
    const FreeCase singles[] = {
        {"from 0", 0, true, 2},
        {"from an occupied address", 3, true, 5},
        {"from the last child", 6, true, 7},
        {"from the range end", 10, false, 0},
    };
    for (const FreeCase& c : singles) {
        SCOPED_TRACE(c.what);
        uint32_t address = c.from;
        EXPECT_EQ(narrow->FindFreeAddress(address), c.found);
        if (c.found) {
            EXPECT_EQ(address, c.address);
        }
    }

    // Fills the gaps, so limited now holds 0 to 6, its full seven children, while 7 to 99 are
    // still free.
    PlaceDevices(limited, {2, 5});
    uint32_t address = 0;
    EXPECT_FALSE(limited->FindFreeAddressIfRoom(address)); // seven children: no room, free addresses or not
    // The argument serves as input too, so it is set back before the next search rather than
    // trusting what a refused call left in it.
    address = 0;
    EXPECT_TRUE(wide->FindFreeAddressIfRoom(address));
    EXPECT_EQ(address, 2u);
}

TEST_F(XParentInsertTest, GenerateUniqueIDGivesAFreeEvenAddressOrTheRangeEnd)
{
    // Both occupied addresses are even, because the candidates are: the words 7 and 9 lose their
    // lowest bit and collide with 6 and 8.
    PlaceDevices(subnet, {6, 8});
    struct Case {
        const char* what;
        std::vector<uint32_t> data1;
        bool found;
        uint32_t address;
        size_t calls;
    };
    // The mask works out as 0x3FFFFFFE: 0x0B gives 10 and 0x0D gives 12. In the script {7, 0,
    // 0x0D} the first draw gives 6, the failed one looks at 6 again, and the third gives 12, so
    // three calls are made. With 7 alone each draw gives 6 until the attempts run out, and the
    // address is then set to the range end.
    const Case cases[] = {
        {"the first word masked to 30 even bits", {0x0000000B}, true, 10, 1},
        {"all ones never gives the broadcast value", {0xFFFFFFFF}, true, 0x3FFFFFFE, 1},
        {"occupied candidates are passed over", {7, 9, 0x0000000D}, true, 12, 3},
        {"a failing source examines the previous candidate again", {7, 0, 0x0000000D}, true, 12, 3},
        {"101 occupied candidates", {7}, false, 0xFFFF, CXParent::kUniqueIdAttempts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        ScriptGuids(c.data1);
        // A start value that no case expects, so an address that was never written would show up.
        uint32_t address = 0x1234;
        EXPECT_EQ(subnet->GenerateUniqueID(address), c.found);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(g_script.calls, c.calls);
        // A zero word stands for a failing draw. Each failing script holds one zero, which must
        // log exactly one assert; the other scripts must log none.
        const bool failing = std::count(c.data1.begin(), c.data1.end(), 0u) != 0;
        EXPECT_EQ(LinesContaining("Assert in file XParent_w.cpp line 2039").size(), failing ? 1u : 0u);
    }
    // Generating an address only reports it. No node is placed, so each case above met the same
    // two occupied addresses.
    EXPECT_EQ(Addresses(*subnet), (std::set<uint32_t>{6, 8}));
}

// --- Inserting one node -----------------------------------------------------------------------

TEST_F(XParentInsertTest, InsertNodeAtAddressPlacesANamedNodeWithANewIdentity)
{
    // The four bytes of the word all differ, so a wrong byte order in the stored identity cannot
    // go unnoticed.
    ScriptGuids({0x11223344});
    CXNode* node = subnet->InsertNodeAtAddress(9, CProductId(kDeviceKind, kDeviceGtin), "Desk");

    ASSERT_NE(node, nullptr);
    EXPECT_EQ(subnet->GetChild(9), node);
    EXPECT_NE(dynamic_cast<StandInDevice*>(node), nullptr);
    EXPECT_EQ(node->GetID(), 9u);
    EXPECT_EQ(node->GetParent(), subnet);
    // Root, router, subnet and device make four levels, each child one deeper than its parent.
    EXPECT_EQ(node->GetLevel(), 4);
    EXPECT_EQ(node->GetName(), "Desk");
    // First word Data3 * 65536 + Data2, second word Data1, both in network order.
    EXPECT_EQ(GuidBytes(*node), (std::vector<uint8_t>{0x77, 0x88, 0x55, 0x66, 0x11, 0x22, 0x33, 0x44}));
}

TEST_F(XParentInsertTest, InsertedNodeKeepsAnIdentityItsProductBrings)
{
    // Replaces the way this kind is built with a constructor that returns a node whose identity is
    // already filled in before the parent sees it.
    GetNodeFactory().RegisterConstructor(
        kRelayKind, [](uint32_t, uint32_t id, bool, const CEntity* info) -> CXNode* {
            auto* node = new StandInNode(kRelayKind, id, info);
            const uint8_t preset[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            std::memcpy(node->GetNodeData()->GetFieldData(kGuidField), preset, 8);
            return node;
        });
    // The source would give an identity ending in 11 22 33 44, so the preset bytes survive only if
    // the insertion leaves an existing identity alone.
    ScriptGuids({0x11223344});
    CXNode* node = subnet->InsertNodeAtAddress(3, CProductId(kRelayKind), "Preset");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(GuidBytes(*node), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(XParentInsertTest, InsertNodeAtAddressThatCannotBeMetInsertsNothing)
{
    StandInDevice* existing = Place<StandInDevice>(subnet, 9u);
    WriteName(*existing, "First");
    struct Case {
        const char* what;
        uint32_t address;
        CProductId product;
        const char* line;
    };
    // Each case fails for a different reason. An occupied address is reported with the address and
    // the name asked for; the range end, an address past it and an unknown kind each log an
    // assert.
    const Case cases[] = {
        {"an occupied address", 9, CProductId(kDeviceKind, kDeviceGtin),
         "CXParent::InsertNodeAtAddress unable to insert because it can't find the specified address. "
         "Address = 9, description = Second"},
        {"an address at the range end", 0xFFFF, CProductId(kDeviceKind, kDeviceGtin), "Assert in file"},
        {"an address past the range end", 0x12345, CProductId(kDeviceKind, kDeviceGtin), "Assert in file"},
        {"a kind the factory cannot build", 10, CProductId(kUnregisteredKind), "Assert in file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        EXPECT_EQ(subnet->InsertNodeAtAddress(c.address, c.product, "Second"), nullptr);
        EXPECT_EQ(Addresses(*subnet), (std::set<uint32_t>{9}));
        // Comparing the pointer as well as the set shows that the occupant was not replaced by a
        // new node at the same address.
        EXPECT_EQ(subnet->GetChild(9), existing);
        EXPECT_EQ(existing->GetName(), "First");
        EXPECT_FALSE(LinesContaining(c.line).empty()) << c.line;
    }
}

TEST_F(XParentInsertTest, FailingGuidSourceLeavesTheIdentityZero)
{
    TestReader().Clear();
    // Every draw fails, since the single zero word is repeated. The node is inserted all the same
    // and keeps its zero bytes, and the failure is visible only in the log.
    ScriptGuids({0});
    CXNode* node = subnet->InsertNodeAtAddress(2, CProductId(kDeviceKind, kDeviceGtin), "No identity");
    ASSERT_NE(node, nullptr);
    // The round brackets make eight zero bytes; with braces this would be a vector of the two
    // values 8 and 0.
    EXPECT_EQ(GuidBytes(*node), std::vector<uint8_t>(8, 0));
    EXPECT_FALSE(LinesContaining("Assert in file").empty());
}

TEST_F(XParentInsertTest, InsertNodeAtAvailableAddressTakesTheFirstFreeAddress)
{
    PlaceDevices(subnet, {0, 1, 2, 4});
    CXNode* node = subnet->InsertNodeAtAvailableAddress(CProductId(kDeviceKind, kDeviceGtin), "Spare");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetID(), 3u);
    EXPECT_EQ(subnet->GetChild(3), node);
    EXPECT_EQ(node->GetName(), "Spare");

    // A range end of 2 allows only addresses 0 and 1, and both are filled next, so no address is
    // left.
    auto* full = Place<BoundedSubnet>(router, 1u, 2);
    PlaceDevices(full, {0, 1});
    TestReader().Clear();
    EXPECT_EQ(full->InsertNodeAtAvailableAddress(CProductId(kDeviceKind, kDeviceGtin), "None"), nullptr);
    EXPECT_EQ(Addresses(*full), (std::set<uint32_t>{0, 1}));
    // The text is matched only up to the address, so the number reported with the failure is left
    // open here.
    EXPECT_EQ(LinesContaining("CXParent::InsertNodeAtAvailableAddress unable to insert because it can't find a free "
                              "address. Address = ")
                  .size(),
              1u);
}

// --- Inserting several nodes ---------------------------------------------------------------------

TEST_F(XParentInsertTest, ProductsAreInsertedAtFreeAddressesWithNumberedNames)
{
    const CProductId led(kDeviceKind, kDeviceGtin);
    const CProductId relay(kRelayKind);
    struct Expected {
        uint32_t address;
        std::string name;
        uint32_t kind;
    };
    struct Case {
        const char* what;
        uint32_t rangeEnd;
        std::vector<uint32_t> children;
        std::vector<CProductId> products;
        uint32_t start;
        std::string baseName;
        std::vector<Expected> inserted; // in the order of the products; the first is the result
        bool noRoomLogged;
    };
    // A number in a name is the address plus one: address 6 gives "Lamp 7". A single product takes
    // the bare base name and an empty base name stays empty. In the downward case 7 is used first,
    // 8 and 9 are taken and 10 is the end, so the search goes back to 6 and 5. With range end 3
    // only 2 and 0 are free: the third product is dropped without the log line, which appears only
    // when nothing could be placed.
    const Case cases[] = {
        {"three past two occupied addresses", 0xFFFF, {4, 5}, {led, led, led}, 4, "Lamp",
         {{6, "Lamp 7", kDeviceKind}, {7, "Lamp 8", kDeviceKind}, {8, "Lamp 9", kDeviceKind}}, false},
        {"one product: the base name alone", 0xFFFF, {4, 5}, {led}, 4, "Lamp", {{6, "Lamp", kDeviceKind}}, false},
        {"no base name", 0xFFFF, {}, {led, led}, 0, "", {{0, "", kDeviceKind}, {1, "", kDeviceKind}}, false},
        {"kinds keep their order", 0xFFFF, {1}, {relay, led}, 0, "Mixed",
         {{0, "Mixed 1", kRelayKind}, {2, "Mixed 3", kDeviceKind}}, false},
        {"the search turns downward at the range end", 10, {8, 9}, {led, led, led}, 7, "N",
         {{7, "N 8", kDeviceKind}, {6, "N 7", kDeviceKind}, {5, "N 6", kDeviceKind}}, false},
        {"the downward search stops below 0", 3, {1}, {led, led, led}, 1, "N",
         {{2, "N 3", kDeviceKind}, {0, "N 1", kDeviceKind}}, false},
        {"no free address at all", 2, {0, 1}, {led}, 0, "N", {}, true},
    };
    // Each case gets a subnet of its own at router address 10 and up, so no children carry over
    // from one case to the next.
    uint32_t at = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        auto* parent = Place<BoundedSubnet>(router, at++, c.rangeEnd);
        for (uint32_t address : c.children)
            Place<StandInDevice>(parent, address);

        CXNode* first = parent->InsertAtFreeAddress(c.products, c.start, c.baseName);

        std::set<uint32_t> occupied(c.children.begin(), c.children.end());
        if (c.inserted.empty()) {
            EXPECT_EQ(first, nullptr);
        } else {
            // The result is the node of the first product, not the one at the lowest address: in
            // the downward case it is the node at 7, not the one at 5.
            EXPECT_EQ(first, parent->GetChild(c.inserted[0].address));
        }
        for (const Expected& e : c.inserted) {
            // The children placed beforehand and the expected new ones together must be all there
            // is, which the set comparison after the loop checks.
            occupied.insert(e.address);
            CXNode* node = parent->GetChild(e.address);
            ASSERT_NE(node, nullptr) << e.address;
            EXPECT_EQ(node->GetName(), e.name) << e.address;
            EXPECT_EQ(node->GetSubFamily(), e.kind) << e.address;
        }
        EXPECT_EQ(Addresses(*parent), occupied);
        EXPECT_EQ(LinesContaining("There are not enough free addresses available to insert here.").size(),
                  c.noRoomLogged ? 1u : 0u);
    }
}

// Under the system root the names count the products, not the addresses.
TEST_F(XParentInsertTest, NodesInsertedUnderTheRootAreNumberedByTheirPlaceInTheList)
{
    // Asks for three routers from address 4 on. As 5 is taken they land on 4, 6 and 7 and are
    // called 1, 2 and 3; numbering by address would have given 5, 7 and 8.
    CXNode* first = root->InsertNodesFromList(3, CProductId(kRouterKind), 4, "Router");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, root->GetChild(4));
    // Router 5 is already there.
    const std::pair<uint32_t, const char*> expected[] = {{4, "Router 1"}, {6, "Router 2"}, {7, "Router 3"}};
    for (const auto& [address, name] : expected) {
        CXNode* node = root->GetChild(address);
        ASSERT_NE(node, nullptr) << address;
        EXPECT_EQ(node->GetName(), name);
        EXPECT_EQ(node->GetSubFamily(), kRouterKind);
    }
    EXPECT_EQ(Addresses(*root), (std::set<uint32_t>{4, 5, 6, 7}));
}

// --- Cloning, copying and assigning ---------------------------------------------------------

// The two subtrees have the same shape, kinds, addresses and names, and share no node.
void ExpectSameShape(const CXNode& original, const CXNode& copy)
{
    // Each level of the recursion adds its own trace, so a failure deep down prints the whole path
    // of nodes from the top.
    SCOPED_TRACE("node " + std::to_string(original.GetID()) + " at level " + std::to_string(original.GetLevel()));
    EXPECT_NE(&original, &copy);
    EXPECT_EQ(copy.GetID(), original.GetID());
    EXPECT_EQ(copy.GetSubFamily(), original.GetSubFamily());
    EXPECT_EQ(copy.GetName(), original.GetName());
    EXPECT_EQ(copy.GetChildCount(), original.GetChildCount());
    const auto* originalParent = dynamic_cast<const CXParent*>(&original);
    const auto* copyParent = dynamic_cast<const CXParent*>(&copy);
    // Both must be parents or neither, as copyParent is used without a further null check once the
    // original is known to be a parent.
    ASSERT_EQ(copyParent != nullptr, originalParent != nullptr);
    if (originalParent == nullptr)
        return;
    std::vector<CXNode*> originals;
    std::vector<CXNode*> copies;
    originalParent->GetChildren(originals);
    copyParent->GetChildren(copies);
    // The loop indexes both lists with the same i, so unequal lengths have to end the comparison
    // here.
    ASSERT_EQ(copies.size(), originals.size());
    for (size_t i = 0; i < originals.size(); ++i) {
        EXPECT_EQ(copies[i]->GetParent(), copyParent);
        // Levels are compared with the copy's own top, not with the original, because a copy may
        // sit at another depth.
        EXPECT_EQ(copies[i]->GetLevel(), copy.GetLevel() + 1);
        EXPECT_EQ(originals[i]->GetParent(), originalParent);
        ExpectSameShape(*originals[i], *copies[i]);
    }
}

class XParentCopyTest : public XParentInsertTest {
protected:
    void SetUp() override
    {
        // Builds the tree first; router and subnet are null until the base fixture has run.
        XParentInsertTest::SetUp();
        const std::pair<uint32_t, const char*> devices[] = {{1, "One"}, {2, "Two"}};
        for (const auto& [address, name] : devices)
            WriteName(*Place<StandInDevice>(subnet, address), name);
        WriteName(*Place<StandInNode>(subnet, kRelayKind, 4u), "Four");
        WriteName(*subnet, "Floor 1");
        auto* second = Place<StandInSubnet>(router, 3u);
        WriteName(*Place<StandInDevice>(second, 7u), "Seven");
    }
};

TEST_F(XParentCopyTest, CloneCopiesTheWholeSubtree)
{
    // Clone hands over a subtree that hangs under no parent, so the test owns it and frees it
    // itself.
    std::unique_ptr<CXNode> copy(router->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<StandInRouter*>(copy.get()), nullptr);
    ExpectSameShape(*router, *copy);
    // The original tree is as it was.
    EXPECT_EQ(Addresses(*router), (std::set<uint32_t>{0, 3}));
    EXPECT_EQ(Addresses(*subnet), (std::set<uint32_t>{1, 2, 4}));
}

TEST_F(XParentCopyTest, CloneWithAReferenceFitsTheCopyUnderIt)
{
    auto* otherRouter = Place<StandInRouter>(root.get(), 6u);
    auto* reference = Place<StandInSubnet>(otherRouter, 0u);
    // The flag is set on the reference only, so a copy that carries it must have taken it from
    // there.
    reference->SetFlag(CXNode::Design, true);
    struct Case {
        const char* what;
        uint32_t originalStamp, referenceStamp, expected;
    };
    // The copy takes the later of the two stamps: 100 and 200 give 200, 300 and 200 give 300.
    const Case cases[] = {
        {"the reference is newer", 100, 200, 200},
        {"the original is newer", 300, 200, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto original = std::make_unique<StandInSubnet>(0);
        // Level 7 differs from the level of the reference, so a copy that simply kept the
        // original's level would fail.
        original->SetLevel(7);
        WriteName(*Place<StandInDevice>(original.get(), 1u), "One");
        original->UpdateTimeStamp(c.originalStamp);
        reference->UpdateTimeStamp(c.referenceStamp);

        std::unique_ptr<CXNode> copy(original->Clone(reference));
        ASSERT_NE(copy, nullptr);
        // The copy gets the level of the reference itself, not the one below it.
        EXPECT_EQ(copy->GetLevel(), reference->GetLevel());
        EXPECT_TRUE(copy->HasFlag(CXNode::Design));
        EXPECT_EQ(copy->GetTimeStamp(), c.expected);
        ExpectSameShape(*original, *copy);
    }
}

TEST_F(XParentCopyTest, CopyNodeIntoParentPlacesACopyAndAnswersItsReferenceNumber)
{
    auto* target = Place<StandInRouter>(root.get(), 7u);
    WriteReferenceNumber(*subnet, 0);
    struct Case {
        const char* what;
        uint32_t ownReference;
        uint32_t expected;
    };
    // Without a reference of its own the copy is numbered by the parent's
    // children, itself included.
    const Case cases[] = {{"a node without a reference number", 0, 1}, {"a node with one", 0x2A, 0x2A}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy keeps the source's address 0, so that address must be free again. It also
        // leaves the new copy as the only child, which is why the number given in the first case
        // is 1.
        target->DeleteChildren(0);
        WriteReferenceNumber(*subnet, c.ownReference);
        EXPECT_EQ(CXParent::CopyNodeIntoParent(subnet, target), c.expected);
        CXNode* copy = target->GetChild(0);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetParent(), target);
        EXPECT_EQ(copy->GetLevel(), target->GetLevel() + 1);
        EXPECT_EQ(ReferenceNumber(*copy), c.expected);
        ExpectSameShape(*subnet, *copy);
    }
    EXPECT_EQ(subnet->GetParent(), router);
    EXPECT_EQ(Addresses(*subnet), (std::set<uint32_t>{1, 2, 4}));
}

TEST_F(XParentCopyTest, CopyNodeIntoParentCopiesNothingWhereItCannot)
{
    auto* target = Place<StandInRouter>(root.get(), 7u);
    // Sits at address 0, the address the copied subnet would need in the target.
    auto* occupant = Place<StandInSubnet>(target, 0u);
    WriteName(*occupant, "Occupant");

    TestReader().Clear();
    EXPECT_EQ(CXParent::CopyNodeIntoParent(subnet, target), 0u);
    EXPECT_EQ(target->GetChild(0), occupant);
    EXPECT_EQ(target->GetChildCount(), 1u);
    // The source's children were not merged into the occupant either.
    EXPECT_EQ(occupant->GetChildCount(), 0u);

    EXPECT_EQ(CXParent::CopyNodeIntoParent(nullptr, target), 0u);
    EXPECT_EQ(CXParent::CopyNodeIntoParent(subnet, nullptr), 0u);
    EXPECT_EQ(target->GetChildCount(), 1u);
    // Each null argument must log an assert. The bound is open upwards because the log was cleared
    // before the attempt on the occupied address, whose lines count too.
    EXPECT_GE(LinesContaining("Assert in file").size(), 2u);
}

TEST_F(XParentCopyTest, AssignReplacesTheChildrenByCopiesOfTheSourceChildren)
{
    auto target = std::make_unique<StandInSubnet>(0);
    CXNode* old = Place<StandInDevice>(target.get(), 9u);
    // Read while the node still exists. Assign deletes it, and the serial number then tells it
    // apart from a new node that might get the same storage.
    const uint64_t oldSerial = old->GetSerialNumber();

    target->Assign(*subnet);

    EXPECT_FALSE(IsNodeAliveBySerial(old, oldSerial));
    EXPECT_EQ(Addresses(*target), (std::set<uint32_t>{1, 2, 4}));
    // The target was created with address 0 like the source, which this comparison needs, while
    // the name "Floor 1" has to come from Assign.
    ExpectSameShape(*subnet, *target);
}

} // namespace
