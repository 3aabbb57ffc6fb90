/*
 * Checks the store that keeps a node's data as sixteen numbered fields packed into one block, with
 * a layout giving the end of each field. Reads and writes go through the layout, refuse what lies
 * outside a field and log an assertion. A write that is to be sent also widens a changed range,
 * sets the field's bit in a changed mask and marks the owner as modified. GetFields uses that
 * record to pack a payload, and CheckPayloadSize and SetField take it in on the other side. Many
 * tests count assertions, so an extra refused call changes their totals.
 */
#include "model/NodeData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/ContainerNodeData.h"
#include "model/EventNodeData.h"
#include "model/NodeLayouts.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/XNode.h"
#include "model/records/ProductId.h"
#include "tests/support/LogCapture.h"

namespace {

// Counts the assertions since the last CaptureLog, so the totals in a test grow from check to
// check.
size_t Asserts()
{
    return LinesContaining("Assert in file NodeData line").size();
}

// A node (default field mask 0xB1FF) whose store has a block of exactly N
// bytes, so that any access past it is caught by the address sanitizer.
template <size_t N>
class StoreNode : public CXNode {
public:
    // The node is built first and then given its store, because the store needs the node as its
    // owner.
    explicit StoreNode(const NodeLayout& layout) : CXNode(CProductId(SF_DaliBallastController), 3, nullptr)
    {
        InitNodeData(std::make_unique<NodeDataWithBlock<N>>(this, &layout));
        // Tests start with an empty change record, whatever building the store may have left in
        // it.
        GetNodeData()->ResetChanges();
    }
    NodeData& Store() { return *GetNodeData(); }
};

// A DALI load: fields 0-4, 7-10 and 12-15.
using LoadNode = StoreNode<968>;

// Field positions of the load layout.
constexpr uint16_t kField3 = 40;  // 128 bytes
constexpr uint16_t kField4 = 168; // 272 bytes
constexpr uint16_t kField8 = 444; // 64 bytes
constexpr uint16_t kField10 = 512; // 28 bytes

// Gives each test a fresh load node and an empty log. The node must be declared before the
// reference to its store, as members are initialised in the order of their declaration.
class NodeDataTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    LoadNode node{kLoadIntDELayout};
    NodeData& store = node.Store();
    // Returns a copy, so a snapshot taken before a write keeps the old bytes. The second argument
    // is a count, unlike the last position that SetField takes.
    std::vector<uint8_t> Bytes(uint16_t first, uint16_t count) const
    {
        return std::vector<uint8_t>(store.GetBlock() + first, store.GetBlock() + first + count);
    }
};

// ---- Layouts -----------------------------------------------------------------

struct LayoutRow {
    const char* name;
    const NodeLayout* layout;
    uint16_t size;
    uint16_t mask;
    uint16_t field3;  // the lengths that tell the related layouts apart
    uint16_t field10;
};

// The size is the sum of the field lengths and the mask has bit n set for a present field n.
// Container has 0x6501, which is fields 0, 8, 10, 13 and 14: 24 + 64 + 4 + 80 + 4 = 176.
const LayoutRow kLayoutRows[] = {
    {"Container", &kContainerLayout, 176, 0x6501, 0, 4},
    {"Event", &kEventLayout, 352, 0x6D09, 92, 4},
    {"SysXRoot", &kSysXRootLayout, 508, 0xED09, 8, 4},
    {"XDomain", &kXDomainLayout, 1116, 0xE78F, 512, 4},
    {"Condition", &kConditionLayout, 180, 0x6509, 4, 4},
    {"ConditionTerm", &kConditionTermLayout, 236, 0x6D09, 24, 4},
    {"Scheduler", &kSchedulerLayout, 196, 0x7509, 16, 4},
    {"XGroup", &kXGroupLayout, 260, 0x6F21, 0, 4},
    {"DaliSubnet", &kDaliSubnetLayout, 472, 0xE789, 4, 4},
    {"RVoxSubnet", &kRVoxSubnetLayout, 460, 0xE509, 4, 4},
    {"DMXSubnet", &kDMXSubnetLayout, 472, 0xE509, 12, 8},
    {"LumivexKey", &kLumivexKeyLayout, 584, 0xED09, 112, 4},
    {"LoadIntDE", &kLoadIntDELayout, 968, 0xF79F, 128, 28},
    {"DaliColourDE", &kDaliColourDELayout, 1152, 0xF7DF, 128, 28},
    {"DMXDE", &kDMXDELayout, 868, 0xF79B, 32, 32},
    {"RVoxDE", &kRVoxDELayout, 864, 0xF79B, 12, 48},
    {"ControlDevice", &kControlDeviceLayout, 796, 0xE78F, 256, 4},
    {"ControlDevice128", &kControlDevice128Layout, 668, 0xE78F, 128, 4},
    {"EnOceanControl", &kEnOceanControlLayout, 604, 0xE78F, 64, 4},
    {"EnOceanGateway", &kEnOceanGatewayLayout, 572, 0xE78F, 32, 4},
    {"UnrecDE", &kUnrecDELayout, 556, 0xE78F, 16, 4},
};

TEST(NodeLayoutTest, EveryClassLayoutHasItsSizeMaskAndFieldLengths)
{
    CaptureLog();
    StoreNode<176> owner(kContainerLayout); // the store below is built on its own block
    for (const LayoutRow& row : kLayoutRows) {
        SCOPED_TRACE(row.name);
        // The end of field 15 is the size of the whole block, even where field 15 itself is
        // absent.
        std::vector<uint8_t> block(row.layout->ends[15], 0);
        NodeData data(&owner, row.layout, block.data());
        EXPECT_EQ(data.GetDataSize(), row.size);
        EXPECT_EQ(data.GetPresentMask(), row.mask);
        EXPECT_EQ(data.GetFieldLength(3), row.field3);
        // Asking for the length of an absent field gives 0 and logs nothing, which the zero count
        // at the end relies on.
        EXPECT_EQ(data.GetFieldLength(10), row.field10);
        unsigned sum = 0;
        for (unsigned n = 0; n < 16; ++n) {
            // Present exactly where the field has a length.
            EXPECT_EQ(data.GetFieldLength(n) > 0, (row.mask >> n & 1) != 0) << "field " << n;
            sum += data.GetFieldLength(n);
        }
        EXPECT_EQ(sum, row.size);
        // Common fields sit at their fixed lengths wherever present.
        EXPECT_EQ(data.GetFieldLength(0), 24);
        EXPECT_EQ(data.GetFieldLength(8), 64);
        EXPECT_EQ(data.GetFieldLength(13), 80);
        EXPECT_EQ(data.GetFieldLength(14), 4);
    }
    EXPECT_EQ(Asserts(), 0u);
}

// ---- Construction --------------------------------------------------------------

TEST(NodeDataConstructionTest, ClassStoresStartClearedAndDeviceStoresWithoutUniqueID)
{
    CaptureLog();
    StoreNode<176> owner(kContainerLayout);
    // Both stores name the node as their owner without being installed in it; the node keeps the
    // store it was built with.
    ContainerNodeData container(&owner);
    EventNodeData event(&owner);
    EXPECT_EQ(container.GetLayout(), &kContainerLayout);
    EXPECT_EQ(event.GetLayout(), &kEventLayout);
    EXPECT_EQ(container.GetOwner(), &owner);
    const std::vector<uint8_t> zeros176(176, 0);
    const std::vector<uint8_t> zeros352(352, 0);
    EXPECT_EQ(0, std::memcmp(container.GetBlock(), zeros176.data(), 176));
    EXPECT_EQ(0, std::memcmp(event.GetBlock(), zeros352.data(), 352));
    EXPECT_EQ(container.GetChangedMask(), 0);
    // First above last marks an empty range: 0xFFFF and 0 mean that nothing has changed.
    EXPECT_EQ(container.GetChangedFirst(), 0xFFFF);
    EXPECT_EQ(container.GetChangedLast(), 0);

    // A store with a unique id field starts with it unset (all ones).
    std::vector<uint8_t> block(968, 0);
    NodeData device(&owner, &kLoadIntDELayout, block.data());
    EXPECT_EQ(device.GetUniqueID(), ~0ull);
    // Field 2 follows 24 bytes of field 0 and 8 of field 1, so it fills bytes 32 to 39. The
    // neighbours on both sides must stay zero.
    EXPECT_EQ(block[31], 0);
    EXPECT_EQ(block[32], 0xFF);
    EXPECT_EQ(block[39], 0xFF);
    EXPECT_EQ(block[40], 0);
    EXPECT_EQ(Asserts(), 0u);

    // As stored, first word low.
    const uint8_t id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The result is the mask of the changed field, 1 << 2 = 4, and it is given even when the write
    // is not to be sent.
    EXPECT_EQ(device.SetFieldBytes(2, 0, id, false, 8), 0x4);
    // The id is not converted from network order as the U16 and U32 reads are: the first stored
    // byte, 1, ends up lowest.
    EXPECT_EQ(device.GetUniqueID(), 0x0807060504030201ull);
    EXPECT_EQ(device.GetUniqueIDPtr(), block.data() + 32);

    // Without field 2.
    EXPECT_EQ(container.GetUniqueID(), ~0ull);
    EXPECT_EQ(container.GetUniqueIDPtr(), nullptr);
    // The value and the pointer each log one assertion when field 2 is absent.
    EXPECT_EQ(Asserts(), 2u);
}

TEST(NodeDataConstructionTest, UnsoundLayoutIsRefusedAndTheStoreStaysInert)
{
    CaptureLog();
    StoreNode<176> owner(kContainerLayout);
    // The root's 508-byte layout does not fit a 176-byte block.
    NodeDataWithBlock<176> tooSmall(&owner, &kSysXRootLayout);
    EXPECT_EQ(tooSmall.GetLayout(), nullptr);
    // A refused layout leaves a null layout pointer and one assertion; the constructor does not
    // throw.
    EXPECT_EQ(Asserts(), 1u);

    // A copy is changed, because the real layout is shared by the other tests.
    NodeLayout falling = kContainerLayout;
    // Field 8 ends at 24 + 64 = 88, so an end of 10 would give field 9 a negative length. Ends may
    // stay equal, as they do for absent fields, but must not fall.
    falling.ends[9] = 10; // below the end of field 8
    std::vector<uint8_t> block(176, 0);
    NodeData broken(&owner, &falling, block.data());
    EXPECT_EQ(broken.GetLayout(), nullptr);
    EXPECT_EQ(Asserts(), 2u);

    // The cast gives both pointers one type, which the braced list needs.
    for (NodeData* data : {static_cast<NodeData*>(&tooSmall), &broken}) {
        const uint8_t bytes[4] = {1, 2, 3, 4};
        // Without a layout the size is 0, writes change nothing and reads give the same neutral
        // values as for an absent field.
        EXPECT_EQ(data->GetDataSize(), 0);
        EXPECT_FALSE(data->SetField(8, bytes, true, 0, 0xFFFF).changed);
        EXPECT_EQ(data->SetFieldU32(10, 0, 7, true), 0);
        EXPECT_EQ(data->GetFieldU32(10, 0), 0xFFFFFFFFu);
        EXPECT_EQ(data->GetFieldData(8), nullptr);
    }
    EXPECT_EQ(block, std::vector<uint8_t>(176, 0));

    NodeData orphan(nullptr, &kContainerLayout, block.data());
    // The total is 2 from the refused layouts, 4 from the refused reads and writes on each of the
    // two inert stores, and 1 for the missing owner.
    EXPECT_EQ(Asserts(), 11u);
    // Without an owner a write still lands; there is just nobody to tell.
    EXPECT_TRUE(orphan.SetFieldString("Orphan", true).changed);
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data()), "Orphan");
}

// ---- Reading -------------------------------------------------------------------

TEST_F(NodeDataTest, PositionsAndElementsConvertFromNetworkOrder)
{
    EXPECT_EQ(store.GetFieldOffset(3), kField3);
    // The second argument counts bytes from the start of the field, while the U16 and U32 calls
    // below count elements.
    EXPECT_EQ(store.GetFieldOffset(3, 5), kField3 + 5);
    EXPECT_EQ(store.GetFieldOffset(10), kField10);
    EXPECT_EQ(store.GetFieldData(8), store.GetBlock() + kField8);
    // 271 is the last byte of the 272-byte field.
    EXPECT_EQ(store.GetFieldPtr(4, 271), store.GetBlock() + kField4 + 271);

    const uint8_t bytes[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    store.SetFieldBytes(10, 0, bytes, false, 6);
    EXPECT_EQ(store.GetFieldU16(10, 0), 0x1234);
    // Element 2 of two bytes starts at byte 4 of the field, where 0x9A and 0xBC were written.
    EXPECT_EQ(store.GetFieldU16(10, 2), 0x9ABC);
    EXPECT_EQ(store.GetFieldU32(10, 0), 0x12345678u);
    // Element 6 of four bytes starts at byte 24 and is the last that fits into 28 bytes. The
    // result 0x400 is the bit of field 10.
    EXPECT_EQ(store.SetFieldU32(10, 6, 0xA1B2C3D4, false), 0x400);
    EXPECT_EQ(Bytes(kField10 + 24, 4), (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(store.GetFieldU32(10, 6), 0xA1B2C3D4u);
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(NodeDataTest, AbsentFieldIsLoggedAndStillGivesItsPlace)
{
    // Field 5 of a load lies between fields 4 and 7.
    EXPECT_EQ(store.GetFieldOffset(5), kField4 + 272);
    // Asking for the place of an absent field logs an assertion but still gives the end of the
    // field before it, 168 + 272 = 440.
    EXPECT_EQ(Asserts(), 1u);
    const auto lines = LinesContaining("Asked for a field that didn't exist!");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("AddrID = "), std::string::npos);
    EXPECT_EQ(store.GetFieldLength(5), 0);
}

// Every read past its field or the block gives the neutral value.
TEST_F(NodeDataTest, ReadsPastTheFieldGiveTheNeutralValue)
{
    struct Case {
        const char* what;
        uint64_t got;
        uint64_t neutral;
    };
    // The reads run while the array is filled, one refused read to a case, so the assertion count
    // below must equal the number of cases. Element 7 of field 10 would start at 28, just past its
    // 28 bytes. An element index of 0xFFFFFFFF times 4 does not fit into 32 bits, so a 32-bit
    // check could wrap back into the field.
    const Case cases[] = {
        {"U32 element 1 of a 4-byte field", store.GetFieldU32(7, 1), 0xFFFFFFFF},
        {"U32 element past field 10", store.GetFieldU32(10, 7), 0xFFFFFFFF},
        {"U32 of an absent field", store.GetFieldU32(5, 0), 0xFFFFFFFF},
        {"U32 of field 16", store.GetFieldU32(16, 0), 0xFFFFFFFF},
        {"U32 element index near overflow", store.GetFieldU32(15, 0xFFFFFFFF), 0xFFFFFFFF},
        {"U16 element 2 of a 4-byte field", store.GetFieldU16(14, 2), 0xFFFF},
        {"U16 of field 17", store.GetFieldU16(17, 0), 0xFFFF},
        {"length of field 16", store.GetFieldLength(16), 0},
        {"offset of field 16", store.GetFieldOffset(16), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.neutral) << c.what;
    EXPECT_EQ(Asserts(), std::size(cases));

    // The pointer calls answer a bad request with null, so a caller has to test the result before
    // using it.
    EXPECT_EQ(store.GetFieldPtr(7, 5), nullptr); // 4-byte field
    EXPECT_EQ(store.GetFieldPtr(16, 0), nullptr);
    EXPECT_EQ(store.GetFieldData(16), nullptr);
    EXPECT_EQ(Asserts(), std::size(cases) + 3);
}

TEST_F(NodeDataTest, EqualsLayoutAndDataComparesOffsetsAndEveryByte)
{
    LoadNode twin(kLoadIntDELayout);
    StoreNode<1152> colour(kDaliColourDELayout);
    // Copies the raw block, so the two stores start out equal whatever they contain.
    std::memcpy(twin.Store().GetBlock(), store.GetBlock(), 968);
    EXPECT_TRUE(store.EqualsLayoutAndData(twin.Store()));
    // Field 15 starts at 688 and has 280 bytes, so its byte 279 is block byte 967.
    twin.Store().SetFieldByte(15, 279, 0x5A, false); // the very last byte
    EXPECT_FALSE(store.EqualsLayoutAndData(twin.Store()));
    // The colour layout is longer, 1152 bytes against 968, so the stores differ before a byte is
    // compared.
    EXPECT_FALSE(store.EqualsLayoutAndData(colour.Store()));
}

// ---- Clamping and writing --------------------------------------------------------

TEST_F(NodeDataTest, ClampToFieldNarrowsOrRefusesTheRange)
{
    struct Case {
        unsigned field;
        // Positions count from the start of the block, not of the field, and the last one is
        // included.
        uint16_t first, last;
        uint16_t size, clampedFirst, clampedLast;
        bool asserts;
    };
    // Field 3 covers 40 to 167. A range of 45 to 1000 is cut to 45 to 167, which is 167 - 45 + 1 =
    // 123 bytes; 10 to 45 becomes 40 to 45, 6 bytes. Where nothing is left the size is 0 and the
    // two positions stay as they were passed.
    const Case cases[] = {
        {3, 50, 60, 11, 50, 60, false},                       // inside
        {3, 0, 0xFFFF, 128, kField3, kField3 + 127, false},   // around the whole field
        {3, 45, 1000, 123, 45, kField3 + 127, false},         // past its end
        {3, 10, 45, 6, kField3, 45, false},                   // from before it
        {3, kField3 + 127, kField3 + 127, 1, kField3 + 127, kField3 + 127, false},
        {3, 0, 10, 0, 0, 10, true},                           // wholly before it
        {3, 300, 400, 0, 300, 400, true},                     // wholly after it
        {3, 60, 50, 0, 60, 50, true},                         // reversed
        {5, 0, 0xFFFF, 0, 0, 0xFFFF, true},                   // absent field
        {16, 0, 0xFFFF, 0, 0, 0xFFFF, true},                  // no such field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " " << c.first << ".." << c.last);
        const size_t before = Asserts();
        // ClampToField changes both positions in place, so it is given copies.
        uint16_t first = c.first;
        uint16_t last = c.last;
        EXPECT_EQ(store.ClampToField(c.field, first, last), c.size);
        EXPECT_EQ(first, c.clampedFirst);
        EXPECT_EQ(last, c.clampedLast);
        EXPECT_EQ(Asserts() - before, c.asserts ? 1u : 0u);
    }
}

TEST_F(NodeDataTest, SetFieldWritesTheClampedRangeAndReportsItToTheOwner)
{
    std::array<uint8_t, 128> source{};
    // The values run from 1 to 128 without a repeat, so a copy that is shifted by one byte would
    // show.
    for (size_t k = 0; k < source.size(); ++k)
        source[k] = static_cast<uint8_t>(k + 1);
    const std::vector<uint8_t> before = Bytes(0, 968);

    // A range from before field 3 to past it writes exactly the field.
    SetFieldResult result = store.SetField(3, source.data(), true, 0, 0xFFFF);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.size, 128);
    // The source is read from its first byte, whatever the cut removes in front: position 40 gets
    // source[0] although the range began at 0.
    EXPECT_EQ(Bytes(kField3, 128), std::vector<uint8_t>(source.begin(), source.end()));
    // The bytes before and after field 3 must be as they were, although the range covered the
    // whole block.
    EXPECT_EQ(Bytes(0, kField3), std::vector<uint8_t>(before.begin(), before.begin() + kField3));
    EXPECT_EQ(Bytes(kField4, 968 - kField4), std::vector<uint8_t>(before.begin() + kField4, before.end()));
    // Bit 3 stands for field 3. The changed positions are those after the cut, not the ones passed
    // in.
    EXPECT_EQ(store.GetChangedMask(), 0x0008);
    EXPECT_EQ(store.GetChangedFirst(), kField3);
    EXPECT_EQ(store.GetChangedLast(), kField3 + 127);
    EXPECT_TRUE(node.IsModified());

    // The same bytes again: unchanged, and the owner hears nothing.
    store.ResetChanges();
    // The flag is cleared by hand so that a new notification to the owner would be seen.
    node.SetFlag(CXNode::Modified, false);
    result = store.SetField(3, source.data(), true, 0, 0xFFFF);
    EXPECT_FALSE(result.changed);
    // The size tells how many bytes the range covers, not how many changed, so it is 128 for an
    // unchanged write too.
    EXPECT_EQ(result.size, 128);
    EXPECT_EQ(store.GetChangedMask(), 0);
    EXPECT_EQ(store.GetChangedFirst(), 0xFFFF);
    EXPECT_FALSE(node.IsModified());

    // Without send the bytes land but nothing is recorded for sending.
    const uint8_t name[4] = {'L', 'a', 'm', 'p'};
    result = store.SetField(8, name, false, kField8, kField8 + 3);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.size, 4);
    EXPECT_EQ(Bytes(kField8, 4), (std::vector<uint8_t>{'L', 'a', 'm', 'p'}));
    EXPECT_EQ(store.GetChangedMask(), 0);
    EXPECT_FALSE(store.SetField(8, name, false, kField8, kField8 + 3).changed);

    // A range wholly before the field changes nothing (it would have wrapped).
    const std::vector<uint8_t> now = Bytes(0, 968);
    result = store.SetField(8, source.data(), true, 0, 20);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.size, 0);
    EXPECT_EQ(Bytes(0, 968), now);

    // A null source is refused like a bad range: nothing is written and an assertion is logged.
    EXPECT_FALSE(store.SetField(8, nullptr, true, 0, 0xFFFF).changed);
    EXPECT_EQ(Bytes(0, 968), now);
    EXPECT_EQ(store.GetChangedMask(), 0);
    // One for the range before the field and one for the null source.
    EXPECT_EQ(Asserts(), 2u);
}

TEST_F(NodeDataTest, SendIntoAFieldOutsideTheDefaultMaskIsWrittenButNotSaved)
{
    // The text in field 0 appears in the log line checked below.
    store.SetFieldString("DaliBallast", false);
    const uint8_t status[4] = {0, 0, 0, 4};
    const SetFieldResult result = store.SetField(10, status, true, kField10, kField10 + 3);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(store.GetFieldU32(10, 0), 4u);
    // The bytes are in the block all the same. A caller who relies on the changed mask will not
    // learn of this write.
    EXPECT_EQ(store.GetChangedMask(), 0); // field 10 is not in 0xB1FF
    EXPECT_EQ(LinesContaining("SetField - Not Saving to flash - DaliBallast FieldMask:0400, FieldNumber:10").size(),
              1u);

    // A field of the default mask is not logged.
    const uint8_t level[4] = {1, 2, 3, 4};
    // The range starts at 0 and is cut to the start of field 12, so the 4 bytes of the level go to
    // the first 4 of the field.
    store.SetField(12, level, true, 0, 3 + store.GetFieldOffset(12));
    EXPECT_EQ(store.GetChangedMask(), 0x1000);
    EXPECT_EQ(LinesContaining("Not Saving to flash").size(), 1u);
}

TEST_F(NodeDataTest, TypeNameInTheLogStopsAtTheEndOfField0)
{
    // 24 characters or more fill the field without a terminating zero.
    const SetFieldResult result = store.SetFieldString("ABCDEFGHIJKLMNOPQRSTUVWXYZ", false);
    // 26 letters are cut to the 24 bytes of the field, which leaves no room for the terminating
    // zero.
    EXPECT_EQ(result.size, 24);
    const std::string cut = "ABCDEFGHIJKLMNOPQRSTUVWX";
    EXPECT_EQ(Bytes(0, 24), std::vector<uint8_t>(cut.begin(), cut.end()));
    // Field 1 starts at byte 24. With a zero there, a log that read past field 0 would stop in the
    // right place by luck and this test would not notice.
    store.SetFieldByte(1, 0, 'Z', false); // no zero right after field 0 either
    store.SetFieldByte(10, 0, 9, true);
    EXPECT_EQ(LinesContaining("Not Saving to flash - ABCDEFGHIJKLMNOPQRSTUVWX FieldMask").size(), 0u)
        << "SetFieldBytes does not log";
    // One byte of a string literal serves as the source; first and last are the same position, so
    // the range is one byte long.
    store.SetField(10, "\x01", true, kField10 + 1, kField10 + 1);
    EXPECT_EQ(LinesContaining("Not Saving to flash - ABCDEFGHIJKLMNOPQRSTUVWX FieldMask").size(), 1u);

    // A shorter name brings its terminating zero.
    EXPECT_EQ(store.SetFieldString("Ab", false).size, 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(store.GetBlock()), "Ab");
}

TEST_F(NodeDataTest, ElementWritesOutsideTheFieldChangeNothing)
{
    const uint8_t bytes[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    const std::vector<uint8_t> before = Bytes(0, 968);
    struct Case {
        const char* what;
        uint16_t mask;
    };
    // The writes run while the array is filled and each must log one assertion. Element 70 of
    // field 15 would start at 70 * 4 = 280, just past its end, and element 16 of 8 bytes at 128,
    // just past field 3. 0x40000000 * 4 is 2 to the power of 32, which becomes 0 in 32 bits and
    // would land on the first element.
    const Case cases[] = {
        {"U32 element 1 of a 4-byte field", store.SetFieldU32(14, 1, 1, true)},
        {"U32 element past field 15", store.SetFieldU32(15, 70, 1, true)},
        {"byte past field 7", store.SetFieldByte(7, 4, 1, true)},
        {"byte of an absent field", store.SetFieldByte(6, 0, 1, true)},
        {"bytes of field 16", store.SetFieldBytes(16, 0, bytes, true, 1)},
        {"8 bytes as element 16 of field 3", store.SetFieldBytes(3, 16, bytes, true, 8)},
        {"element index that overflows 32 bits", store.SetFieldBytes(15, 0x40000000, bytes, true, 4)},
        {"null source", store.SetFieldBytes(3, 0, nullptr, true, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, 0) << c.what;
    EXPECT_EQ(Asserts(), std::size(cases));
    EXPECT_EQ(Bytes(0, 968), before);
    EXPECT_EQ(store.GetChangedMask(), 0);

    // The last element that fits.
    EXPECT_EQ(store.SetFieldBytes(3, 15, bytes, true, 8), 0x0008);
    EXPECT_EQ(store.GetChangedFirst(), kField3 + 120);
    EXPECT_EQ(store.GetChangedLast(), kField3 + 127);
    // Unchanged: 0 and nothing more recorded.
    store.ResetChanges();
    // 0 stands for an unchanged write as well as for a refused one; only the log tells them apart,
    // and it has no new assertion here.
    EXPECT_EQ(store.SetFieldBytes(3, 15, bytes, true, 8), 0);
    EXPECT_EQ(store.GetChangedMask(), 0);
    EXPECT_EQ(Asserts(), std::size(cases));
}

TEST_F(NodeDataTest, ClearFieldFillsWithOnes)
{
    // The fill is 0xFF, so a cleared field reads the same as the neutral value of a refused read.
    store.ClearField(12);
    EXPECT_EQ(Bytes(store.GetFieldOffset(12), 64), std::vector<uint8_t>(64, 0xFF));
    EXPECT_EQ(store.GetFieldU32(11, 0), 0xFFFFFFFFu); // absent: assertion
    const std::vector<uint8_t> before = Bytes(0, 968);
    store.ClearField(11);
    store.ClearField(16);
    EXPECT_EQ(Bytes(0, 968), before);
    // One for the read of field 11 and one for each of the two refused clears.
    EXPECT_EQ(Asserts(), 3u);
}

// ---- Copying fields ----------------------------------------------------------------

TEST_F(NodeDataTest, GetFieldsCopiesWholeFieldsOrOnlyTheChangedBytes)
{
    const uint8_t word[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    store.SetField(3, word, true, kField3 + 30, kField3 + 33);
    std::array<uint8_t, 1500> buffer{};
    // With the last argument true, only the part of field 3 inside the changed range is copied.
    // The return value is the number of bytes in the buffer.
    ASSERT_EQ(store.GetFields(buffer.data(), 0x0008, true), 4);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));

    // A change across the end of field 3 into field 4: both parts, back to back.
    store.ResetChanges();
    const uint8_t across[4] = {1, 2, 3, 4};
    // Field 3 ends at 167, so this writes 166 and 167 and the next call 168 and 169. The record is
    // a single range, 166 to 169, and each field gives the part that lies in it.
    store.SetField(3, across, true, kField4 - 2, kField4 - 1);
    store.SetField(4, across + 2, true, kField4, kField4 + 1);
    ASSERT_EQ(store.GetFields(buffer.data(), 0x0018, true), 4);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4), (std::vector<uint8_t>{1, 2, 3, 4}));

    // Whole fields, in ascending order, without padding.
    store.SetFieldString("Kind", false);
    // 0x0109 is fields 0, 3 and 8. The changed range plays no part when whole fields are asked
    // for.
    ASSERT_EQ(store.GetFields(buffer.data(), 0x0109, false), 24 + 128 + 64);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data()), "Kind");
    // Byte 126 of field 3 is block position 166, where the 1 was written above.
    EXPECT_EQ(buffer[24 + 126], 1);
    EXPECT_EQ(0, std::memcmp(buffer.data() + 24 + 128, store.GetFieldData(8), 64));
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(NodeDataTest, GetFieldsStopsAtAFieldOutsideTheChangedRange)
{
    const uint8_t word[4] = {5, 6, 7, 8};
    // Only field 8 has a change. Fields are taken in ascending order and the first one outside the
    // range ends the copy, so with field 3 in the mask the changed bytes of field 8 are not
    // reached. The mask should therefore name just the fields that changed.
    store.SetField(8, word, true, kField8, kField8 + 3);
    std::array<uint8_t, 1500> buffer{};
    // Field 3 has nothing in the range: nothing copied before it.
    EXPECT_EQ(store.GetFields(buffer.data(), 0x0108, true), 0);
    // Field 12 lies after field 8: field 8's bytes are copied, then it stops.
    EXPECT_EQ(store.GetFields(buffer.data(), 0x1100, true), 4);
    // After this the range is empty, so even field 8 has nothing to give.
    store.ResetChanges();
    EXPECT_EQ(store.GetFields(buffer.data(), 0x0100, true), 0); // nothing changed
    EXPECT_EQ(store.GetFields(nullptr, 0x0100, false), 0);
    EXPECT_EQ(store.GetFields(buffer.data(), 0, false), 0);
    // Each of the five calls logs one assertion, including the one that copied 4 bytes before it
    // stopped.
    EXPECT_EQ(Asserts(), 5u);
}

TEST_F(NodeDataTest, GetFieldsNeverWritesPastItsCapacity)
{
    // The colour device's whole block (1152 bytes) against smaller buffers.
    StoreNode<1152> colour(kDaliColourDELayout);
    // The bytes count up and wrap at 256, so a field copied to the wrong place would differ.
    for (size_t k = 0; k < 1152; ++k)
        colour.Store().GetBlock()[k] = static_cast<uint8_t>(k);
    struct Case {
        size_t capacity;
        uint16_t copied; // whole fields that fit, in order
    };
    // A field is copied whole or not at all. 500 bytes hold fields 0 to 4, 440 in all, and the
    // next one would pass the end; 23 bytes cannot even hold the 24 of field 0.
    const Case cases[] = {
        {1152, 1152},
        {1151, 1152 - 280}, // field 15 does not fit
        {500, 24 + 8 + 8 + 128 + 272},
        {23, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        // 16 more bytes than the stated capacity act as a guard zone, filled with a known value.
        std::vector<uint8_t> buffer(c.capacity + 16, 0xEE);
        const size_t before = Asserts();
        // The mask names all sixteen fields though this layout lacks some. Absent ones are passed
        // over without an assertion when whole fields are copied.
        EXPECT_EQ(colour.Store().GetFields(buffer.data(), 0xFFFF, false, c.capacity), c.copied);
        EXPECT_EQ(Asserts() - before, c.copied == 1152 ? 0u : 1u);
        // Looks at everything behind the copied bytes, so the start of a field that did not fit
        // would be caught as well as a write past the capacity.
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + c.copied, buffer.end()),
                  std::vector<uint8_t>(buffer.size() - c.copied, 0xEE));
        // Whole fields follow each other without gaps, so the copy equals the beginning of the
        // block.
        EXPECT_EQ(0, std::memcmp(buffer.data(), colour.Store().GetBlock(), c.copied));
    }
    // The default capacity is one message's 1500 bytes: the whole block fits.
    std::vector<uint8_t> buffer(1500);
    EXPECT_EQ(colour.Store().GetFields(buffer.data(), 0xFFFF, false), 1152);
}

// ---- Payload check ----------------------------------------------------------------

TEST_F(NodeDataTest, CheckPayloadSizeAcceptsExactlyTheRangeOfTheMaskedFields)
{
    // One message header and payload size, with the verdict and the log text expected for it.
    struct Case {
        uint16_t mask;
        uint32_t range; // first low, last high
        uint16_t payload;
        bool accepted;
        const char* logged; // text of the refusal, or null
    };
    // Packs both positions into one word: 40 and 43 give 0x002B0028.
    const auto range = [](uint16_t first, uint16_t last) { return static_cast<uint32_t>(first) | static_cast<uint32_t>(last) << 16; };
    // The payload must have the summed size of the parts that the range cuts from the masked
    // fields. Positions 166 to 169 with fields 3 and 4 give 2 + 2 = 4. For a range of 0 to 10 and
    // field 8, a 16-bit subtraction would give 10 - 444 + 1, which wraps to 65103; a payload of
    // that size must still be refused.
    const Case cases[] = {
        {0x0108, range(0, 0xFFFF), 128 + 64, true, nullptr},
        {0x0108, range(0, 0xFFFF), 128 + 64 + 1, false, "Size(192) != (193)PayloadSz"},
        {0x0108, range(0, 0xFFFF), 128 + 64 - 1, false, "Size(192) != (191)PayloadSz"},
        {0x0008, range(kField3 + 30, kField3 + 33), 4, true, nullptr},
        {0x0018, range(kField4 - 2, kField4 + 1), 4, true, nullptr},
        // The range lies in field 3 only: field 8 of the mask is missed.
        {0x0108, range(kField3, kField3 + 3), 4, false, "lies outside field 8"},
        // Wholly before field 8 (a wrapped size once).
        {0x0100, range(0, 10), 11, false, "lies outside field 8"},
        {0x0100, range(0, 10), static_cast<uint16_t>(10 - kField8 + 1), false, "lies outside field 8"},
        {0x0100, range(900, 950), 51, false, "lies outside field 8"},
        {0x0020, range(0, 0xFFFF), 0, false, "lies outside field 5"}, // absent field
        {0x0100, range(kField8 + 10, kField8 + 5), 0, false, "lies outside field 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask << " " << c.range << " " << std::dec << c.payload);
        // Starts the log afresh for each case, so the counts below belong to this case alone.
        CaptureLog();
        EXPECT_EQ(store.CheckPayloadSize(c.mask, c.range, c.payload), c.accepted);
        if (c.logged != nullptr) {
            EXPECT_EQ(LinesContaining(c.logged).size(), 1u);
        } else {
            // An accepted payload logs nothing at all.
            EXPECT_TRUE(TestReader().Lines().empty());
        }
    }
    CaptureLog();
    // A mask without fields is refused even though the payload size of 0 would agree with it.
    EXPECT_FALSE(store.CheckPayloadSize(0, range(0, 0xFFFF), 0));
    EXPECT_EQ(Asserts(), 1u);
}

// What a set-fields message carries, taken from one store and checked and
// applied on a twin, makes the two equal.
TEST_F(NodeDataTest, ChangedBytesCopiedOutApplyToATwin)
{
    LoadNode twin(kLoadIntDELayout);
    const uint8_t word[4] = {0x11, 0x22, 0x33, 0x44};
    store.SetField(8, word, true, kField8 + 10, kField8 + 13);
    std::array<uint8_t, 1500> payload{};
    // The mask comes from the change record, so it names only fields that have changed bytes and
    // the copy does not stop early.
    const uint16_t size = store.GetFields(payload.data(), store.GetChangedMask(), true);
    // First position in the low half and last in the high half, the form that CheckPayloadSize
    // expects.
    const uint32_t range = store.GetChangedFirst() | static_cast<uint32_t>(store.GetChangedLast()) << 16;
    // Checked before it is applied: SetField is not told the payload size, so it could not notice
    // a payload that is too short for the range.
    ASSERT_TRUE(twin.Store().CheckPayloadSize(store.GetChangedMask(), range, size));
    const SetFieldResult result =
        twin.Store().SetField(8, payload.data(), true, store.GetChangedFirst(), store.GetChangedLast());
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.size, size);
    // The stores differed only in the four written bytes at 454 to 457, so carrying those over is
    // enough.
    EXPECT_TRUE(store.EqualsLayoutAndData(twin.Store()));
}

} // namespace
