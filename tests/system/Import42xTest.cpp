// Version 4.2x design files: their records decode, feed the legacy tree, and a
// file built here from the old layouts opens as a current design that saves
// and loads again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/IPv4.h"
#include "model/ApplicationState.h"
#include "model/XParent.h"
#include "system/42xSysXDomain.h"
#include "system/42xSysXMessageWrapper.h"
#include "system/42xSysXRoot.h"
#include "system/Legacy42xFactory.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/Legacy42xDesign.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace legacydesign;

constexpr uint32_t kRouterAddress = 0xC000020A; // 192.0.2.10

// The two overloads let a record name its product either by a 64-bit code or by raw bytes. The
// array reference binds only to arrays of exactly eight bytes, so an id of another size does not
// compile.
Bytes Id(uint64_t code) { return ProductId(code); }
Bytes Id(const uint8_t (&bytes)[8]) { return ProductId(bytes); }

// The design of the fixture: router 0 at 192.0.2.10 with one DALI line
// holding a ballast (5, in group 3) and a button panel (7), the global group 3
// named "Hall", and one routing entry that ends up in the local router.
std::vector<std::vector<uint32_t>> FixtureRecords()
{
    // The body is 23 words of 4 bytes, and the offsets below are written as word index times 4, so
    // the entry value in word 8 starts at byte 32.
    Bytes entry(92, 0);
    PutBE32(entry, 4 * 4, 0x00010203); // trigger
    PutBE32(entry, 5 * 4, 0x00040005); // action
    PutBE32(entry, 7 * 4, 14);         // kind: a fixed light
    PutBE32(entry, 8 * 4, 1);          // entry value
    // The ballast is in entry 2 of its router's group table, which names group 3.
    Bytes groupSet(32, 0);
    // Bit 2 of the first word selects entry 2, the same id under which the last record of this
    // list files its group. Bit and record id must change together, or the ballast loses its
    // group.
    PutBE32(groupSet, 0, 1u << 2);
    Bytes image(128, 0); // the ballast's memory image: no DALI group yet
    // The first word of the entry, high byte first, is the number of the global group: byte 3
    // makes it 3. LookUpLegacyGroupId has to return this value for entry 2.
    Bytes localGroup(36, 0);
    localGroup[3] = 3;
    // A parent stands before its children, because the tree is built record by record. The payload
    // parts follow the rising bits of the field mask: for the ballast that is bits 0, 2, 3, 4 and
    // 8, so product id, image, 140 bytes, group set and name. Tests pick records by position (1
    // router, 2 line, 4 ballast, 6 global group) and one takes the first five, so a new record
    // belongs at the end.
    return {
        Record({}, k42xBrowseSet, 1u << 8, Name("Old site")),
        Record({0}, k42xBrowseSet, kFields0And8 | (1u << 11),
               Cat({Id(kRouterCode), Name("Router A"), NetworkRecord(kRouterAddress, 4711, "Works")})),
        Record({0, 0}, k42xBrowseSet, kFields0And8, Cat({Id(kDaliSubnetId), Name("Line 1")})),
        Record({0, 2}, k42xBrowseSet, kFields0And8, Cat({Id(kDaliSubnetId), Name("Line 3")})),
        Record({0, 0, 5}, k42xBrowseSet, kFields0And8 | (1u << 2) | (1u << 3) | (1u << 4),
               Cat({Id(kBallastCode), image, Bytes(140, 0), groupSet, Name("Ballast")})),
        Record({0, 0, 7}, k42xBrowseSet, kFields0And8, Cat({Id(kButtonCode), Name("Panel")})),
        Record({0, k42xGlobalGroupsId, 3}, k42xBrowseSet, kFields0And8, Cat({Id(kGroupId), Name("Hall")})),
        Record({0, k42xRoutingsId, 2}, k42xBrowseSet, 1u | (1u << 2), Cat({Id(kRoutingEntryId), entry})),
        Record({0, k42xLocalGroupsId, 2}, k42xBrowseSet, 1u | (1u << 2), Cat({Id(kGroupId), localGroup})),
    };
}

// ---- Record decoding --------------------------------------------------------------------------

TEST(Import42xRecords, ByteRunsDecode)
{
    struct Case {
        const char* what;
        Bytes in;
        Bytes out;
    };
    // A run is 0xAA, a count and a value: AA 03 00 gives three zeros and the 41 after it is copied
    // as it is. A count of 0 gives nothing, and a plain 0xAA has to be written as a run of one.
    // Input that ends before the run's value keeps only what was decoded earlier.
    const Case cases[] = {
        {"a run", {0xAA, 0x03, 0x00, 0x41}, {0x00, 0x00, 0x00, 0x41}},
        {"an empty run", {0xAA, 0x00, 0x07}, {}},
        {"a literal 0xAA", {0xAA, 0x01, 0xAA}, {0xAA}},
        {"plain bytes", {0x01, 0x02, 0x03}, {0x01, 0x02, 0x03}},
        {"a run cut short", {0x05, 0xAA, 0x02}, {0x05}},
    };
    for (const Case& c : cases) {
        uint8_t out[16] = {};
        const size_t n = DecodeByteRuns(c.in.data(), c.in.size(), out, sizeof out);
        // The returned size can be larger than the buffer, as the check after this loop shows, so
        // it is clamped before it serves as the end of a range.
        EXPECT_EQ(Bytes(out, out + std::min(n, sizeof out)), c.out) << c.what;
    }
    // Nothing is written past the buffer.
    const Bytes big = {0xAA, 0xFF, 0x11};
    // The array has 8 bytes but the decoder is told of 4, so an overrun would land in out[4],
    // where it can be seen. The input is a run of 255 bytes of 0x11, and the result above 4 tells
    // the caller that it did not fit.
    uint8_t out[8] = {};
    EXPECT_GT(DecodeByteRuns(big.data(), big.size(), out, 4), 4u);
    EXPECT_EQ(out[4], 0);
}

// ExpandLegacyRecord has three outcomes: the caller's buffer for an expanded record, the record
// itself if it was not compressed, and null if the expansion is too long. Callers therefore have
// to go on with the returned pointer, not with the one they passed in.
TEST(Import42xRecords, CompressedRecordsExpand)
{
    // A header with bit 19 and the body AA 03 00 41: 8 bytes become 8 again.
    uint32_t record[2] = {k42xHdrCompressed | k42xHdrHasOperation | 8, 0};
    const uint8_t body[4] = {0xAA, 0x03, 0x00, 0x41};
    std::memcpy(&record[1], body, 4);
    uint32_t buffer[k42xRecordMaxWords];
    const uint32_t* expanded = ExpandLegacyRecord(record, buffer);
    ASSERT_EQ(expanded, buffer);
    // The compressed bit is gone from the new header, so the expanded record is not expanded a
    // second time. The length is that of the decoded record: 4 header bytes plus 4 data bytes.
    EXPECT_EQ(buffer[0], k42xHdrHasOperation | 8u);
    EXPECT_EQ(std::memcmp(&buffer[1], "\0\0\0\x41", 4), 0);
    // Not compressed: the record itself.
    record[0] = k42xHdrHasOperation | 8;
    EXPECT_EQ(ExpandLegacyRecord(record, buffer), record);
    // More than a record holds: refused.
    const uint8_t huge[4] = {0xAA, 0xFF, 0x00, 0x00};
    uint32_t many[2000 / 4] = {};
    // The length counts the header and six groups of 4 bytes, 28 in all. Each group decodes to a
    // run of 255 zeros and one plain zero, so the body would grow to 6 * 256 = 1536 bytes, more
    // than the 1500 a record can have.
    many[0] = k42xHdrCompressed | (4 + 6 * 4);
    for (int i = 0; i < 6; ++i)
        std::memcpy(reinterpret_cast<uint8_t*>(&many[1]) + 4 * i, huge, 4);
    EXPECT_EQ(ExpandLegacyRecord(many, buffer), nullptr);
}

TEST(Import42xRecords, WrapperParsesChainsRangesAndRefusesBadRecords)
{
    C42xSysXMessageWrapper record;
    // A range from level 2: upper bounds for levels 2 and 3 behind the chain.
    std::vector<uint32_t> ranged = Record({1, 4, 10}, k42xBrowseSet, 0, {}, 2, {6, 20});
    ASSERT_TRUE(record.Set(ranged.data()));
    uint32_t lo = 0, hi = 0;
    ASSERT_TRUE(record.GetAddress(2, lo, hi));
    EXPECT_EQ(lo, 4u);
    EXPECT_EQ(hi, 6u);
    ASSERT_TRUE(record.GetAddress(3, lo, hi));
    EXPECT_EQ(hi, 20u);
    // Level 1 lies in front of the range, so it has a single value and both bounds are equal.
    ASSERT_TRUE(record.GetAddress(1, lo, hi));
    EXPECT_EQ(lo, hi);
    EXPECT_EQ(record.GetCommand(), k42xBrowseSet);
    EXPECT_EQ(record.GetRangeLevels(), 2u);

    // The all-values address needs no range words: one address word alone reads back as 0 up to
    // k42xAllValues.
    std::vector<uint32_t> all = Record({k42xAllValues}, k42xBrowseSet, 0, {});
    ASSERT_TRUE(record.Set(all.data()));
    ASSERT_TRUE(record.GetAddress(1, lo, hi));
    EXPECT_EQ(lo, 0u);
    EXPECT_EQ(hi, k42xAllValues);
    // The chain has one level, so asking for level 2 fails instead of giving bounds.
    EXPECT_FALSE(record.GetAddress(2, lo, hi));

    // Eleven levels are more than the wrapper accepts, so the record is refused as a whole.
    std::vector<uint32_t> deep = Record({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, k42xBrowseSet, 0, {});
    EXPECT_FALSE(record.Set(deep.data()));
    std::vector<uint32_t> twoRanges = Record({1, 2}, k42xBrowseSet, 0, {}, 1, {3, 4});
    // Word 0 is the header and word 1 is level 1, which already starts the range. Marking word 2
    // as well gives the chain a second start, which would leave it unclear which levels the upper
    // bounds belong to.
    twoRanges[2] |= k42xHdrRangeStart;
    EXPECT_FALSE(record.Set(twoRanges.data()));
    // A chain that runs past the record's length.
    uint32_t cut[2] = {k42xHdrAddressFollows | 8, k42xHdrAddressFollows | 1};
    EXPECT_FALSE(record.Set(cut));
}

// Set leaves the words with the caller, so the setters return false and change nothing. SetCopy
// gives the wrapper its own words, and only then do the setters work. The steps after that build
// on each other, since the same copy is changed all the way down to the bare record.
TEST(Import42xRecords, AnOwnedCopyIsWrittenAndABorrowedRecordIsNot)
{
    std::vector<uint32_t> words = Record({1, 4, 10}, k42xBrowseSet, 0x0100, {}, 2, {6, 20});
    C42xSysXMessageWrapper borrowed;
    ASSERT_TRUE(borrowed.Set(words.data()));
    EXPECT_FALSE(borrowed.SetParameter(3));
    EXPECT_FALSE(borrowed.SetAddress(2, 5));
    EXPECT_EQ(borrowed.GetParameter(), 0x0100u);

    C42xSysXMessageWrapper record;
    ASSERT_TRUE(record.SetCopy(words.data()));
    EXPECT_TRUE(record.SetParameter(0x0104));
    // The command is in the upper 16 bits of the operation word and the parameter in the lower 16,
    // so setting the parameter has to leave the command as it was.
    EXPECT_EQ(record.GetOperation(), (uint32_t{k42xBrowseSet} << 16) | 0x0104u);
    EXPECT_TRUE(record.SetOperation(uint32_t{k42xBrowseFile} << 16 | 1));
    EXPECT_TRUE(record.CarriesFields());
    EXPECT_EQ(record.GetParameter(), 1u);

    // In the range both bounds of the level follow; outside it the one word.
    uint32_t lo = 0, hi = 0;
    // Level 2 was the range 4 to 6. Changing the lower bound alone would leave a range that ends
    // below its start.
    EXPECT_TRUE(record.SetAddress(2, k42xSchedulerId));
    ASSERT_TRUE(record.GetAddress(2, lo, hi));
    EXPECT_EQ(lo, k42xSchedulerId);
    EXPECT_EQ(hi, k42xSchedulerId);
    EXPECT_TRUE(record.IsContainerOrAllValues(2));
    EXPECT_EQ(record.GetContainerFlags(), 2u);
    EXPECT_TRUE(record.SetAddress(1, 0x1234567));
    ASSERT_TRUE(record.GetAddress(1, lo, hi));
    EXPECT_EQ(lo, 0x234567u) << "the low 24 bits only";
    EXPECT_FALSE(record.IsContainerOrAllValues(1));
    EXPECT_FALSE(record.SetAddress(0, 7)) << "the header holds the length";
    EXPECT_FALSE(record.SetAddress(4, 7)) << "no such level";

    const uint8_t data[] = {1, 2, 3, 4, 5};
    // The length is counted in bytes without padding: five data bytes add exactly five, although
    // the rest of the record is made of whole words.
    const uint16_t before = record.GetLength();
    ASSERT_TRUE(record.SetData(data, sizeof data));
    EXPECT_EQ(record.GetLength(), before + sizeof data);
    ASSERT_EQ(record.GetDataLength(), sizeof data);
    EXPECT_EQ(std::vector<uint8_t>(record.GetData(), record.GetData() + 5), std::vector<uint8_t>(data, data + 5));
    // The limit applies to the whole record. The header, addresses and operation word already take
    // up part of the 1500 bytes, so 1500 bytes of data can't fit.
    EXPECT_FALSE(record.SetDataLength(1500)) << "past the record's 1500 bytes";
    EXPECT_TRUE(record.SetDataLength(2));
    EXPECT_EQ(record.GetDataLength(), 2u);

    // These bits share the header word with the length, so each setter has to mask its own bits.
    // The length check below would catch one that overwrites the word.
    EXPECT_TRUE(record.SetHeaderField3(5));
    EXPECT_TRUE(record.SetHeaderFlag27(true));
    EXPECT_EQ(record.GetHeaderField3(), 5u);
    EXPECT_TRUE(record.GetHeaderFlag27());
    EXPECT_EQ(record.GetLength(), before + 2) << "the header's other bits stay";

    // A record without an operation word gets one in front of its data.
    std::vector<uint32_t> bare = {k42xHdrAddressFollows | 16, 3, 0x04030201, 0x08070605};
    ASSERT_TRUE(record.SetCopy(bare.data()));
    ASSERT_FALSE(record.HasOperation());
    ASSERT_TRUE(record.SetOperation(uint32_t{k42xBrowseSet} << 16 | 9));
    EXPECT_EQ(record.GetLength(), 20u);
    EXPECT_EQ(record.GetParameter(), 9u);
    ASSERT_EQ(record.GetDataLength(), 8u);
    EXPECT_EQ(record.GetData()[0], 1u);
    EXPECT_EQ(record.GetData()[7], 8u);
}

// ---- The legacy tree ---------------------------------------------------------------------------

struct Tree {
    // The local domain has to exist before the first record is fed, because routing entries are
    // filed there even when their address names router 0.
    Tree() { root.CreateLocalDomain(k42xLocalDomainId, k42xLocalDomainType); }
    // ASSERT_TRUE in a helper leaves only this function: the test is marked as failed but goes on
    // with its next line. The wrapper lives no longer than the call, so a temporary record may be
    // passed in.
    void Feed(const std::vector<uint32_t>& words)
    {
        C42xSysXMessageWrapper record;
        ASSERT_TRUE(record.Set(words.data()));
        root.FeedRecord(record);
    }
    // Gives null when either the router or its line is missing, so tests can use it to check that
    // a line has gone.
    C42xSysXNode* Line() const
    {
        C42xSysXNode* router = root.FindChild(0);
        return router ? router->FindChild(0) : nullptr;
    }
    C42xSysXRoot root;
};

TEST(Import42xTree, RecordsBuildRoutersLinesAndDevices)
{
    Tree tree;
    for (const std::vector<uint32_t>& record : FixtureRecords())
        tree.Feed(record);
    C42xSysXNode* router = tree.root.FindChild(0);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetProductType(), 197u);
    ASSERT_NE(tree.Line(), nullptr);
    EXPECT_EQ(router->FindChild(2), nullptr) << "a DALI subnet at id 2 or more is not built";
    EXPECT_NE(tree.Line()->FindChild(5), nullptr);
    EXPECT_NE(tree.Line()->FindChild(7), nullptr);
    uint16_t groupId = 0;
    // The lookup goes from the device to its router's group table: bit 2 of the ballast's field 4
    // is set, and entry 2 of the table names group 3. Entry 1 fails below, as the bit is clear and
    // the table has no such entry.
    EXPECT_TRUE(LookUpLegacyGroupId(tree.Line()->FindChild(5), 2, groupId));
    EXPECT_EQ(groupId, 3u);
    EXPECT_EQ(tree.Line()->FindChild(5)->GetFieldWord(4, 0), 1u << 2);
    EXPECT_FALSE(LookUpLegacyGroupId(tree.Line()->FindChild(5), 1, groupId));
    // The routing entry went to the local router, not to router 0.
    EXPECT_EQ(router->FindChild(k42xRoutingsId), nullptr);
    ASSERT_NE(tree.root.GetLocalDomain()->FindChild(k42xRoutingsId), nullptr);
    EXPECT_NE(tree.root.GetLocalDomain()->FindChild(k42xRoutingsId)->FindChild(2), nullptr);
}

TEST(Import42xTree, RecordsThatDoNotFitAreIgnored)
{
    Tree tree;
    tree.Feed(FixtureRecords()[1]);
    tree.Feed(FixtureRecords()[2]);
    tree.Feed(FixtureRecords()[4]); // the ballast at 5
    // Field 8 is the name, 44 bytes long. It is copied here because the same field is read again
    // after each record that must be ignored.
    const Bytes before(tree.Line()->FindChild(5)->GetFieldPtr(8), tree.Line()->FindChild(5)->GetFieldPtr(8) + 44);
    // This body is valid for a new device, so in the cases that address id 9 a node there would
    // mean that the record was accepted despite its fault.
    const Bytes device = Cat({Id(kBallastCode), Name("X")});
    std::vector<uint32_t> noOperation = Record({0, 0, 9}, k42xBrowseSet, kFields0And8, device);
    // Only the header bit is cleared. The operation word stays in the record, where it no longer
    // counts as one.
    noOperation[0] &= ~k42xHdrHasOperation;
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
    };
    // In the first case the mask asks for an 8-byte product id and a 44-byte name, 52 bytes, but
    // the body has 51. Such a record must be dropped whole, so the ballast keeps its old name.
    const Case cases[] = {
        {"field lengths that do not add up",
         Record({0, 0, 5}, k42xBrowseSet, kFields0And8, Cat({Id(kBallastCode), Bytes(43, 'X')}))},
        {"a router word with the local bit", Record({0x400000, 0, 9}, k42xBrowseSet, kFields0And8, device)},
        {"another command", Record({0, 0, 9}, 7, kFields0And8, device)},
        {"another command to a device", Record({0, 0, 5}, 7, 1u << 8, Name("X"))},
        {"no operation word", noOperation},
    };
    for (const Case& c : cases) {
        tree.Feed(c.words);
        EXPECT_EQ(tree.Line()->FindChild(9), nullptr) << c.what;
        const uint8_t* name = tree.Line()->FindChild(5)->GetFieldPtr(8);
        EXPECT_EQ(Bytes(name, name + 44), before) << c.what;
    }
}

TEST(Import42xTree, EmptyEntriesAreDroppedAndRangesDelete)
{
    Tree tree;
    tree.Feed(FixtureRecords()[1]);
    tree.Feed(FixtureRecords()[2]);
    // Device 6 lies just past the end of the range deleted below, so it shows that the upper bound
    // 5 is included and nothing beyond it is touched.
    for (uint32_t id : {4u, 5u, 6u})
        tree.Feed(Record({0, 0, id}, k42xBrowseSet, kFields0And8, Cat({Id(kBallastCode), Name("L")})));
    // Parameter 0 over the range 4..5 deletes those two devices.
    tree.Feed(Record({0, 0, 4}, k42xBrowseSet, 0, {}, 3, {5}));
    EXPECT_EQ(tree.Line()->FindChild(4), nullptr);
    EXPECT_EQ(tree.Line()->FindChild(5), nullptr);
    EXPECT_NE(tree.Line()->FindChild(6), nullptr);

    // An entry with these values in its trigger and entry value words counts as empty, so no node
    // stays for id 3. The routings container does remain in the local domain, and the last check
    // relies on it.
    Bytes empty(92, 0);
    PutBE32(empty, 4 * 4, 0xFFFF1004);
    PutBE32(empty, 8 * 4, 0xFFFF);
    tree.Feed(Record({0, k42xRoutingsId, 3}, k42xBrowseSet, 1u | (1u << 2), Cat({Id(kRoutingEntryId), empty})));
    EXPECT_EQ(tree.root.GetLocalDomain()->FindChild(k42xRoutingsId)->FindChild(3), nullptr);
}

TEST(Import42xTree, ASecondRouterRecordWithAnotherProductReplacesTheRouter)
{
    Tree tree;
    tree.Feed(FixtureRecords()[1]);
    tree.Feed(FixtureRecords()[2]);
    // The same product: fields applied to the one router, its line stays.
    tree.Feed(Record({0}, k42xBrowseSet, kFields0And8, Cat({Id(kRouterCode), Name("Renamed")})));
    ASSERT_NE(tree.Line(), nullptr);
    // Another product (a router of another type): a new router, without the line.
    tree.Feed(Record({0}, k42xBrowseSet, kFields0And8, Cat({Id(kOtherRouterCode), Name("Other")})));
    ASSERT_NE(tree.root.FindChild(0), nullptr);
    EXPECT_EQ(tree.root.FindChild(0)->GetProductType(), 199u);
    EXPECT_EQ(tree.Line(), nullptr);
}

TEST(Import42xTree, ASerialBusUnitTakesTheTypeOfItsDeviceCode)
{
    Tree tree;
    tree.Feed(FixtureRecords()[1]);
    // The bus has to be in the tree at id 1 of the router before its unit 3 can be added below it.
    const uint8_t busId[8] = {0, 0, 0, 0, 0, 0x00, 0x40, 0xF0};
    tree.Feed(Record({0, 1}, k42xBrowseSet, 1u, Id(busId)));
    // A unit of product type 172 (the sample catalogue's row).
    tree.Feed(Record({0, 1, 3}, k42xBrowseSet, 1u, Id(200000080017200u)));
    C42xSysXNode* unit = tree.root.FindChild(0)->FindChild(1)->FindChild(3);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetProductType(), 172u);
    struct Case {
        uint8_t code;
        uint16_t type;
    };
    // 254 names type 178; 0 names the unknown unit (230), which changes nothing;
    // a code without its own type is 173.
    for (const Case& c : {Case{254, 178}, Case{0, 178}, Case{99, 173}}) {
        // Byte 12 of the 44-byte field 10 is the device code. The unit is kept from one case to
        // the next, so the order counts: code 0 is expected to leave 178 only because code 254 set
        // that type just before.
        Bytes status(44, 0);
        status[12] = c.code;
        tree.Feed(Record({0, 1, 3}, k42xBrowseSet, 1u << 10, status));
        EXPECT_EQ(unit->GetProductType(), c.type) << static_cast<int>(c.code);
        // The variant takes over the code each time, unlike the type: code 0 sets it from 254 back
        // to 0 while the type stays 178.
        EXPECT_EQ(unit->GetVariant(), c.code != 0 ? c.code : 0) << static_cast<int>(c.code);
    }
}

TEST(Import42xTree, APT2xxDeviceInModeTwoShowsNoKeys0And1)
{
    constexpr uint64_t kPT2xxCode = 200000080026300u; // product type 263
    constexpr uint8_t kKeyId[8] = {0, 0, 0, 0, 0, 0x01, 0x40, 0xF0};
    struct Case {
        uint8_t mode;
        bool firstKeysShown;
    };
    for (const Case& c : {Case{2, false}, Case{1, true}, Case{0xFF, true}}) {
        Tree tree;
        tree.Feed(FixtureRecords()[1]);
        tree.Feed(FixtureRecords()[2]);
        Bytes image(64, 0);
        // The mode is read from byte 24 of the memory image, field 2 of the device. Only the value
        // 2 hides the first two keys; 0xFF behaves like mode 1.
        image[24] = c.mode;
        tree.Feed(Record({0, 0, 9}, k42xBrowseSet, kFields0And8 | (1u << 2),
                         Cat({Id(kPT2xxCode), image, Name("Switch")})));
        // All three keys are fed in every mode. Key 2 is the control: it must stay visible even
        // when 0 and 1 are hidden.
        for (uint32_t key : {0u, 1u, 2u})
            tree.Feed(Record({0, 0, 9, key}, k42xBrowseSet, kFields0And8, Cat({Id(kKeyId), Name("Key")})));
        C42xSysXNode* device = tree.Line()->FindChild(9);
        ASSERT_NE(device, nullptr) << static_cast<int>(c.mode);
        ASSERT_EQ(device->GetProductType(), 263u);
        // Children can be reached through FindChild or through the const GetChild of the base
        // class. Both have to hide the keys, or the conversion would bring them back.
        const C42xNode& seen = *device; // as the conversion sees it
        for (uint16_t key : {0, 1}) {
            EXPECT_EQ(device->FindChild(key) != nullptr, c.firstKeysShown) << static_cast<int>(c.mode) << " key " << key;
            EXPECT_EQ(seen.GetChild(key) != nullptr, c.firstKeysShown) << static_cast<int>(c.mode) << " key " << key;
        }
        EXPECT_NE(seen.GetChild(2), nullptr) << static_cast<int>(c.mode);
    }
}

// ---- Whole files ---------------------------------------------------------------------------------

class Import42xTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        // As after the program's ordinary start: loads keep their groups in
        // their membership list (in the other modes in their DALI group bits).
        m_savedMode = GetApplicationState().GetStartUpMode();
        GetApplicationState().SetStartUpMode(5);
        // Opening a legacy file sets this bit. It is cleared here so that a test that finds it set
        // knows that its own load did it.
        GetApplicationState().SetOptionBitsTo(kOptionLegacyConverted, false);
    }
    // The application state is shared by all tests of the process, so the mode and the option bit
    // are put back. The design is destroyed before the products it was loaded with are unloaded.
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(m_savedMode);
        GetApplicationState().SetOptionBitsTo(kOptionLegacyConverted, false);
        DestroyFactoryRoot(root);
        sampledesign::UnloadProducts();
    }
    // Loads a legacy or a current file into a fresh root and returns the load result: 0 for a
    // complete load, 1 for one that stopped at a damaged record. The previous root is destroyed
    // first, so node pointers taken before the call are no longer valid.
    uint32_t Open(const std::string& path)
    {
        DestroyFactoryRoot(root);
        root.reset(sampledesign::CreateSampleAppRoot());
        CWin32FileMngr file(path);
        return file.StartThread(root.get(), false);
    }
    // Current routers are filed under an id taken from their IPv4 address, not under the legacy
    // index 0. The result is null if there is no such router; Open must have been called before.
    CXParent* Router() const
    {
        return dynamic_cast<CXParent*>(root->GetChild(IPv4(kRouterAddress).GetRouterId()));
    }
    CXParent* Line() const
    {
        CXParent* router = Router();
        return router ? dynamic_cast<CXParent*>(router->GetChild(0)) : nullptr;
    }
    // A missing node gives an empty list, so the comparison fails with a message instead of a
    // crash.
    static std::vector<uint32_t> GroupsOf(const CXNode* node)
    {
        std::vector<uint32_t> groups;
        if (node != nullptr)
            node->GetGroups(groups);
        return groups;
    }

    TempFolder data{"tessary-import-data"};
    TempFolder folder{"tessary-import"};
    // Declared after the temporary folders, so it is destroyed before them if anything is still
    // left in it.
    std::unique_ptr<CSysXRoot> root;
    int32_t m_savedMode = 0;
};

TEST_F(Import42xTest, ALegacyFileConvertsIntoRoutersLinesDevicesGroupsAndLogic)
{
    const std::string path = folder / "Old.tessary";
    ASSERT_TRUE(WriteLegacyFile(path, FixtureRecords()));
    ASSERT_EQ(Open(path), 0u);
    EXPECT_TRUE(GetApplicationState().HasOptionBits(kOptionLegacyConverted));
    EXPECT_EQ(root->GetName(), "Old site");

    CXParent* router = Router();
    ASSERT_NE(router, nullptr);
    auto* domain = dynamic_cast<CXDomain*>(router);
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(domain->GetDiscoMsg().GetIPv4Address().Get(), kRouterAddress);
    EXPECT_EQ(domain->GetDiscoMsg().GetWorkgroupName(), "Works");
    EXPECT_EQ(router->GetName(), "Router A");
    ASSERT_NE(Line(), nullptr);
    EXPECT_EQ(router->GetChild(2), nullptr);
    ASSERT_NE(Line()->GetChild(5), nullptr);
    EXPECT_EQ(Line()->GetChild(5)->GetName(), "Ballast");
    EXPECT_NE(Line()->GetChild(7), nullptr);

    // Legacy group 3 is group 4, in the router's and in the design's container,
    // and the ballast that the router's group table puts in it is its member.
    CXParent* groups = domain->GetGroupsContainer();
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(groups->GetChild(4), nullptr);
    EXPECT_EQ(groups->GetChild(4)->GetName(), "Hall");
    EXPECT_EQ(groups->GetChild(3), nullptr);
    // The number in the membership list has to move from 3 to 4 together with the group's node, or
    // the ballast would point to a group that does not exist.
    EXPECT_EQ(GroupsOf(Line()->GetChild(5)), std::vector<uint32_t>{4});
    CXParent* design = root->GetLocalDomain()->GetGroupsContainer();
    ASSERT_NE(design, nullptr);
    EXPECT_NE(design->GetChild(4), nullptr);

    CXParent* routings = root->GetLocalDomain()->GetRoutingsContainer();
    ASSERT_NE(routings, nullptr);
    // Routing entries keep their legacy id 2, while group numbers go up by one.
    EXPECT_NE(routings->GetChild(2), nullptr);
}

TEST_F(Import42xTest, TheConvertedDesignSavesAndLoadsAsACurrentFile)
{
    const std::string old = folder / "Old.tessary";
    const std::string saved = folder / "New.tessary";
    ASSERT_TRUE(WriteLegacyFile(old, FixtureRecords()));
    ASSERT_EQ(Open(old), 0u);
    {
        // The inner block ends the file manager's life before the same path is opened for reading.
        CWin32FileMngr file(saved);
        ASSERT_TRUE(file.Write(root.get(), false));
    }
    // The first load left the bit set. Without clearing it, the check below could not show that a
    // current file leaves it alone.
    GetApplicationState().SetOptionBitsTo(kOptionLegacyConverted, false);
    // Open replaces the converted root, so everything checked from here on comes from the saved
    // file.
    ASSERT_EQ(Open(saved), 0u);
    EXPECT_FALSE(GetApplicationState().HasOptionBits(kOptionLegacyConverted));
    ASSERT_NE(Router(), nullptr);
    EXPECT_EQ(Router()->GetName(), "Router A");
    ASSERT_NE(Line(), nullptr);
    ASSERT_NE(Line()->GetChild(5), nullptr);
    EXPECT_EQ(Line()->GetChild(5)->GetName(), "Ballast");
    EXPECT_EQ(GroupsOf(Line()->GetChild(5)), std::vector<uint32_t>{4});
    EXPECT_NE(Line()->GetChild(7), nullptr);
}

TEST_F(Import42xTest, NamesAreEightBitTextWithBytesThatAreNoUtf8Replaced)
{
    struct Case {
        const char* what;
        std::string name;     // the bytes of the legacy name field
        std::string expected; // the converted name, UTF-8
    };
    // The byte E9 would start a three-byte UTF-8 sequence, but none follows, so it becomes EF BF
    // BD, the encoded replacement character U+FFFD. The literals are split after \xbc because the
    // c of "che" would otherwise be read as another hex digit. A name of 43 bytes is the longest
    // that leaves room for the terminator in the 44-byte field.
    const Case cases[] = {
        {"UTF-8", "K\xc3\xbc" "che \xe2\x80\x93 Nord", "K\xc3\xbc" "che \xe2\x80\x93 Nord"},
        {"a Latin-1 byte", "Caf\xe9", "Caf\xef\xbf\xbd"},
        {"all 43 bytes", std::string(43, 'n'), std::string(43, 'n')},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<uint32_t>> records = FixtureRecords();
        // Positions 4 and 6 are the ballast and the global group. The shorter ballast record has
        // no group set, which does not matter here because only names are compared.
        records[4] = Record({0, 0, 5}, k42xBrowseSet, kFields0And8, Cat({Id(kBallastCode), Name(c.name)}));
        records[6] = Record({0, k42xGlobalGroupsId, 3}, k42xBrowseSet, kFields0And8, Cat({Id(kGroupId), Name(c.name)}));
        const std::string path = folder / "Names.tessary";
        ASSERT_TRUE(WriteLegacyFile(path, records)) << c.what;
        ASSERT_EQ(Open(path), 0u) << c.what;
        ASSERT_NE(Line(), nullptr) << c.what;
        ASSERT_NE(Line()->GetChild(5), nullptr) << c.what;
        EXPECT_EQ(Line()->GetChild(5)->GetName(), c.expected) << c.what;
        // The group is converted into two containers, the router's and the design's, and the name
        // has to be right in both.
        for (CXParent* groups : {dynamic_cast<CXDomain*>(Router())->GetGroupsContainer(),
                                 root->GetLocalDomain()->GetGroupsContainer()}) {
            ASSERT_NE(groups, nullptr) << c.what;
            ASSERT_NE(groups->GetChild(4), nullptr) << c.what;
            EXPECT_EQ(groups->GetChild(4)->GetName(), c.expected) << c.what;
        }
    }
}

TEST_F(Import42xTest, ADamagedFileStopsAtTheBadRecordAndKeepsWhatCameBefore)
{
    const std::vector<std::vector<uint32_t>> records = FixtureRecords();
    // The first five records end with the ballast, so finding device 5 later shows that the last
    // good record before the damage was kept.
    const std::vector<std::vector<uint32_t>> head(records.begin(), records.begin() + 5);
    struct Case {
        const char* what;
        Bytes tail;
        const char* log;
    };
    // The first tail gives a length of 0x40, 64 bytes, but has only five. The second gives 12 and
    // has all 12, so it is read whole and fails only when it is parsed. The log text tells the two
    // paths apart.
    const Case cases[] = {
        {"cut inside a record", {0x40, 0x00, 0x40, 0x00, 0x01}, "ends inside record"},
        {"a record that does not parse", {0x0C, 0x00, 0x40, 0x80, 1, 0, 0, 0x80, 2, 0, 0, 0x80}, "does not parse"},
    };
    for (const Case& c : cases) {
        const std::string path = folder / "Damaged.tessary";
        ASSERT_TRUE(WriteLegacyFile(path, head, c.tail));
        CaptureLog();
        // The result 1 reports the damage, but the root stays usable with what was converted up to
        // that point.
        EXPECT_EQ(Open(path), 1u) << c.what;
        EXPECT_FALSE(LinesContaining(c.log).empty()) << c.what;
        ASSERT_NE(Line(), nullptr) << c.what;
        EXPECT_NE(Line()->GetChild(5), nullptr) << c.what;
    }
}

TEST_F(Import42xTest, AFileEndingAfterItsHeaderGivesAnEmptyDesign)
{
    const std::string path = folder / "Empty.tessary";
    ASSERT_TRUE(WriteLegacyFile(path, {}));
    ASSERT_EQ(Open(path), 0u);
    EXPECT_EQ(Router(), nullptr);
    // The header alone marks the file as a legacy one, so the bit is set even though no record
    // follows.
    EXPECT_TRUE(GetApplicationState().HasOptionBits(kOptionLegacyConverted));
}

TEST_F(Import42xTest, ARouterWithoutACurrentProductIsLeftOutAndItsSiblingsConverted)
{
    // Router 1 is a legacy router type whose product id no current product matches.
    constexpr uint64_t kUnmatchedRouterCode = 200000080020000u;
    // Each router needs an address of its own, since the address decides its id in the current
    // design. Two routers with one address could not be told apart below.
    constexpr uint32_t kSecondAddress = 0xC000020B;
    constexpr uint32_t kThirdAddress = 0xC000020C;
    std::vector<std::vector<uint32_t>> records = FixtureRecords();
    records.push_back(Record({1}, k42xBrowseSet, kFields0And8 | (1u << 11),
                             Cat({Id(kUnmatchedRouterCode), Name("Router B"), NetworkRecord(kSecondAddress, 4712, "Works")})));
    // Router C comes after the one that can't be converted, so it shows that the conversion goes
    // on past the failure and does not just keep what came before.
    records.push_back(Record({2}, k42xBrowseSet, kFields0And8 | (1u << 11),
                             Cat({Id(kOtherRouterCode), Name("Router C"), NetworkRecord(kThirdAddress, 4713, "Works")})));
    const std::string path = folder / "Unmatched.tessary";
    ASSERT_TRUE(WriteLegacyFile(path, records));
    CaptureLog();
    ASSERT_EQ(Open(path), 0u);
    // The unmatched product is reported in the log only; the load itself still returns 0.
    EXPECT_FALSE(LinesContaining("Assert in file 42xProdIdsToSubFamilyIds").empty());
    EXPECT_EQ(root->GetChild(IPv4(kSecondAddress).GetRouterId()), nullptr);
    ASSERT_NE(Router(), nullptr);
    EXPECT_EQ(Router()->GetName(), "Router A");
    EXPECT_NE(Line(), nullptr) << "the first router keeps its line";
    CXNode* third = root->GetChild(IPv4(kThirdAddress).GetRouterId());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetName(), "Router C");
    // The two children are routers A and C. The local domain is not part of this count.
    EXPECT_EQ(root->GetChildCount(), 2u);
}

} // namespace
