// A node's change tracking, its design-file records and its CRC.
#include "model/XNode.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Crc32.h"
#include "diagnostics/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "model/VarLenFields.h"
#include "model/u32xMemb.h"
#include "products/NodeFactory.h"
#include "system/Win32FileMngr.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/DesignFileRecords.h"

using namespace standin;

namespace {

using Record = DesignFileRecord;

// Saves the node into a fresh design file and reads it back.
std::vector<Record> SaveAndRead(CXNode& node, const TempFolder& folder)
{
    const std::string path = folder / "design.tdf";
    CWin32FileMngr file(path, "wb");
    // The checks here are EXPECT and not ASSERT because gtest's ASSERT macros return without a
    // value and so compile only in void functions.
    EXPECT_TRUE(file.Open());
    node.Save(&file);
    // The file is closed before it is read back, so that everything Save wrote has reached it.
    // Reading while it is open could miss buffered bytes.
    EXPECT_TRUE(file.Close());
    return ReadDesignFileRecords(path);
}

// Takes the words by value because ChangeTree is given a mutable pointer into them; the caller's
// record stays as it was read. A failed ASSERT leaves this helper only, and the calling test goes
// on.
void Deliver(CXNode& node, SysXMsgBuffer words)
{
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(words.data(), false));
    node.MessageIn(msg, nullptr);
}

// Reads the number held in field 14 without computing anything, so an outdated or still zero value
// shows up as it is. The tests compare it with ComputeCRC to tell whether the field is current.
uint32_t StoredCRC(const CXNode& node)
{
    return node.GetNodeData()->GetFieldU32(14, 0);
}

// Field 14 as the first record of a design file carries it.
uint32_t RecordCRC(const Record& record, const CXNode& node)
{
    CXMsg msg;
    // The record is const and ChangeTree wants a mutable pointer, hence the copy.
    SysXMsgBuffer words = record.words;
    EXPECT_TRUE(msg.ChangeTree(words.data(), false));
    // The record holds every field but 9, in order: field 14 starts where it
    // starts in the node less the length of field 9.
    const uint16_t at = static_cast<uint16_t>(node.GetNodeData()->GetFieldOffset(14) - node.GetFieldLength(9));
    // The payload is a run of bytes in network order. memcpy reads the four bytes whatever their
    // alignment, and ntohl turns them into the host's order, so that the result compares with
    // StoredCRC.
    uint32_t net = 0;
    std::memcpy(&net, msg.GetPayload() + at, 4);
    return ntohl(net);
}

// The log is captured before each test because AssertsIn and LinesContaining search it. The
// loading option belongs to the shared application state, not to a node, so TearDown clears it
// even when a test ends early on a failed ASSERT; the next test would otherwise start with it set.
class XNodeSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
    }
    void TearDown() override { GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, false); }
};

// --- Change tracking ------------------------------------------------------------------------

TEST_F(XNodeSaveTest, ChangeRecordMergesRangesOfTheDefaultMaskAndAlwaysNotifies)
{
    StandInContainer parent(1);
    StandInDevice device(2);
    device.SetParent(&parent);
    device.GetSubject()->CreateLock("XNodeSaveTest");
    NodeEventRecorder recorder;
    device.AttachObserver(&recorder);

    struct Step {
        const char* what;
        uint16_t mask;
        uint16_t first;
        uint16_t last;
        uint32_t defaultMask;
        uint16_t recordedMask;
        uint16_t recordedFirst;
        uint16_t recordedLast;
    };
    // The rows build on each other, as the device is not cleared between them. Row 2 takes the
    // smaller start and the larger end: 10-11 with 2-3 gives 2-11. Row 3 adds its bit: 0x0008 |
    // 0x0100 = 0x0108. Row 4 records neither bit nor range, because 0x0400 is outside the default
    // mask. Row 5 passes a mask that holds 0x0400, which gives 0x0508 and start 0. A mask argument
    // of 0 stands for the node's own default.
    const Step steps[] = {
        {"bytes 10-11", 0x0008, 10, 11, 0, 0x0008, 10, 11},
        {"bytes 2-3 widen the start", 0x0008, 2, 3, 0, 0x0008, 2, 11},
        {"another field widens the end", 0x0100, 300, 301, 0, 0x0108, 2, 301},
        {"a field outside the default mask", 0x0400, 0, 1, 0, 0x0108, 2, 301},
        {"the same field with a mask that holds it", 0x0400, 0, 1, 0x0400, 0x0508, 0, 301},
    };
    size_t calls = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        device.SetFieldsChanged(s.mask, s.first, s.last, s.defaultMask);
        ++calls;
        const NodeData* data = device.GetNodeData();
        EXPECT_EQ(data->GetChangedMask(), s.recordedMask);
        EXPECT_EQ(data->GetChangedFirst(), s.recordedFirst);
        EXPECT_EQ(data->GetChangedLast(), s.recordedLast);
        EXPECT_TRUE(device.IsModified());
        EXPECT_TRUE(device.HasFlag(CXNode::Modified));
        EXPECT_EQ(parent.GetChangedChildren(), 1u); // told once, at the first change
        // Observers hear of each call, row 4 included, although that one recorded nothing.
        EXPECT_EQ(recorder.Count(ONT_UpdateNode), calls);
    }

    // Clearing leaves an empty range, with the start at 0xFFFF and the end at 0. Any later change
    // then sets both ends by the same smaller and larger rule: a start of 4 against 0xFFFF gives
    // 4, as the last check of this test shows.
    device.ClearModified();
    EXPECT_EQ(device.GetNodeData()->GetChangedMask(), 0);
    EXPECT_EQ(device.GetNodeData()->GetChangedFirst(), 0xFFFF);
    EXPECT_EQ(device.GetNodeData()->GetChangedLast(), 0);
    EXPECT_FALSE(device.IsModified());
    // The parent counts changed children, so clearing the child has to take it out of that count
    // again.
    EXPECT_EQ(parent.GetChangedChildren(), 0u);

    // A node under construction reports the change and records it all the same.
    device.SetFlag(CXNode::UnderConstruction, true);
    // The captured log keeps growing during a test, so asserts are counted as a difference from a
    // number taken just before the call.
    const size_t asserts = AssertsIn("XNode.cpp");
    device.SetFieldsChanged(0x0008, 4, 5);
    EXPECT_EQ(AssertsIn("XNode.cpp"), asserts + 1);
    EXPECT_EQ(device.GetNodeData()->GetChangedMask(), 0x0008);
    EXPECT_EQ(device.GetNodeData()->GetChangedFirst(), 4);
}

TEST_F(XNodeSaveTest, UnchangedWriteMarksNothing)
{
    StandInDevice device(2);
    // The end of a range is inclusive: offset to offset + 3 covers the four bytes.
    const uint16_t offset = device.GetNodeData()->GetFieldOffset(3);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    SetFieldResult result;
    device.SetField(result, 3, bytes, true, offset, static_cast<uint16_t>(offset + 3));
    // The first write has to change something, or the second one, with the same bytes, would prove
    // nothing about repeated values.
    ASSERT_TRUE(result.changed);
    // Takes away the marks of the first write, so that any mark found below comes from the second.
    device.ClearModified();
    device.SetField(result, 3, bytes, true, offset, static_cast<uint16_t>(offset + 3));
    EXPECT_FALSE(result.changed);
    EXPECT_FALSE(device.IsModified());
    EXPECT_EQ(device.GetNodeData()->GetChangedMask(), 0);
}

TEST_F(XNodeSaveTest, UnusedStateOneRestoresDefaultsAndMarksTheDefaultMask)
{
    StandInDevice device(2);
    // The pending flag is not part of the node. It is lowered before each of the two calls, so
    // that finding it raised shows that this very call raised it.
    SetDeletionCheckPending(false);
    // State 2 only flags the node as far as change tracking goes: it does not become modified, yet
    // a deletion check is asked for.
    device.SetUnused(2);
    EXPECT_TRUE(device.HasFlag(CXNode::MarkedUnused));
    EXPECT_FALSE(device.IsModified());
    EXPECT_TRUE(IsDeletionCheckPending());

    SetDeletionCheckPending(false);
    device.SetUnused(1);
    // 0xB1FF has bits 0 to 8, 12, 13 and 15 set. The byte range is opened to its limits, 0 to
    // 0xFFFF, instead of being worked out from the fields.
    EXPECT_EQ(device.GetNodeData()->GetChangedMask(), 0xB1FF);
    EXPECT_EQ(device.GetNodeData()->GetChangedFirst(), 0);
    EXPECT_EQ(device.GetNodeData()->GetChangedLast(), 0xFFFF);
    EXPECT_TRUE(IsDeletionCheckPending());

    device.SetUnused(0);
    EXPECT_FALSE(device.HasFlag(CXNode::MarkedUnused));
}

TEST_F(XNodeSaveTest, FieldChecksumMakesTheByteSumZero)
{
    StandInDevice device(1);
    const uint8_t bytes[4] = {1, 2, 3, 0xF0};
    SetFieldResult result;
    const uint16_t at = device.GetNodeData()->GetFieldOffset(7);
    device.SetField(result, 7, bytes, false, at, static_cast<uint16_t>(at + 3));
    EXPECT_EQ(device.GetFieldChecksum(7), 0x0A); // 0xF6 + 0x0A = 0x100
    // 0x0180 selects bits 7 and 8, so 68 is the length of these two fields together.
    EXPECT_EQ(device.GetFieldsLength(0x0180), 68);

    const size_t asserts = AssertsIn("XNode.cpp");
    // A field that does not exist and an empty mask both give 0 and report an assert, which makes
    // two in all.
    EXPECT_EQ(device.GetFieldChecksum(5), 0); // no field 5
    EXPECT_EQ(device.GetFieldsLength(0), 0);
    EXPECT_EQ(AssertsIn("XNode.cpp"), asserts + 2);
}

// --- Design-file records ---------------------------------------------------------------------------

TEST_F(XNodeSaveTest, SavedRecordsRestoreAFreshNodeOfTheSameKind)
{
    TempFolder folder("nodesave");
    StandInTree tree(false);
    StandInDevice& device = *tree.device;
    const std::string name = "Desk lamp";
    // With an inclusive end, offset + 9 for the nine letters of the name covers ten bytes, so the
    // terminating zero is written too.
    device.GetNodeData()->SetField(8, name.c_str(), true, device.GetNodeData()->GetFieldOffset(8),
                                   static_cast<uint16_t>(device.GetNodeData()->GetFieldOffset(8) + name.size()));
    // The first argument becomes the low half of the 64-bit ID and the second the high half, as
    // the check against 0x0A0B0C0D01020304 further down shows.
    device.SetUniqueID(0x01020304, 0x0A0B0C0D, true);
    for (unsigned i = 0; i < 16; ++i)
        device.SetFieldByte(4, i, static_cast<uint8_t>(0x80 + i), true);
    device.SetFieldByte(12, 3, 0x33, true);
    // Members are handed over in network byte order, hence htonl on each value.
    device.Groups().AddMember(htonl(9), true);
    device.Groups().AddMember(htonl(4), true);
    device.Routers().AddMember(htonl(0x0A000002), true);
    device.UpdateTimeStamp(1600000000);

    const std::vector<Record> records = SaveAndRead(device, folder);
    ASSERT_EQ(records.size(), 3u); // the node, then its two non-empty variable-length fields

    // The node's record: mostly zero bytes, so it is stored coded, and shorter.
    const Record& first = records[0];
    EXPECT_TRUE(first.compressed);
    const uint16_t recordSize = device.GetRecordDataSize();
    // Three words make up the header and the two address words, 4 * 3 = 12 bytes. The operation
    // and the time stamp add 8, and the field data follows.
    const uint32_t fullLength = 4u * 3 + 8 + recordSize;
    EXPECT_LT(first.storedLength, fullLength);
    // The header word gives the full length even though the file holds fewer bytes, since it
    // describes the message after decoding.
    EXPECT_EQ(first.words[0], Hdr(fullLength, kChain | kOp | kStamp));
    EXPECT_EQ(first.words[1], More(StandInTree::kRouterId));
    EXPECT_EQ(first.words[2], StandInTree::kDeviceId);
    EXPECT_EQ(first.words[3], SysXMakeOperation(SysXUIBrowseFile, device.GetRecordFieldMask()));
    // 0xF59F has bits 0 to 4, 7, 8, 10 and 12 to 15 set. Numbers without a field, such as 5, have
    // no bit either.
    EXPECT_EQ(device.GetRecordFieldMask(), 0xF59F); // every field but 9
    EXPECT_EQ(first.words[4], 1600000000u);

    // Only the fields that got members are written, with their own index in the operation. Field 1
    // stayed empty, so record 2 carries index 2 and not 1.
    const uint16_t indexes[] = {0, 2};
    for (size_t k = 1; k < records.size(); ++k) {
        SCOPED_TRACE(k);
        const uint16_t index = indexes[k - 1];
        EXPECT_FALSE(records[k].compressed); // never coded
        SysXMsgBuffer words = records[k].words;
        CXMsg msg(words.data());
        EXPECT_EQ(msg.GetOperation(), SysXMakeOperation(SysXBrowseFileVarLenField, index));
        const CVarLenField* field = device.GetVarLenFields()->GetField(index);
        // Has to stop the test on a mismatch, because memcmp below reads the field's length from
        // both sides.
        ASSERT_EQ(msg.GetPayloadSize(), field->GetLength());
        EXPECT_EQ(std::memcmp(msg.GetPayload(), field->GetData(), field->GetLength()), 0);
    }

    StandInDevice fresh(StandInTree::kDeviceId);
    // Rules out that the two nodes were equal from the start, which would make the comparison
    // after delivery worthless.
    ASSERT_FALSE(fresh.IsDataEqual(&device));
    for (const Record& record : records)
        Deliver(fresh, record.words);
    EXPECT_TRUE(fresh.IsDataEqual(&device));
    EXPECT_TRUE(fresh.GetVarLenFields()->IsSameAs(*device.GetVarLenFields()));
    EXPECT_EQ(fresh.GetTimeStamp(), 1600000000u);
    EXPECT_EQ(fresh.GetName(), name);
    EXPECT_EQ(fresh.GetUniqueID(), 0x0A0B0C0D01020304ull);
    // Both CRCs are the CRC of the same data, and the record carried it.
    const uint32_t crc = device.ComputeCRC(true, 0);
    EXPECT_EQ(fresh.ComputeCRC(true, 0), crc);
    EXPECT_EQ(StoredCRC(fresh), crc);
    // The test does not call UpdateCRC itself, so field 14 of the source was brought up to date by
    // the time its record was written.
    EXPECT_EQ(StoredCRC(device), crc);
    EXPECT_TRUE(fresh.IsSyncEquivalent(&device));
}

TEST_F(XNodeSaveTest, RecordThatCodingWouldNotShortenIsWrittenAsItIs)
{
    TempFolder folder("nodesave");
    StandInTree tree(false);
    // The tree takes over the node; the returned pointer is only for use while the tree lives.
    StandInNode* node = tree.Add(tree.router, std::make_unique<StandInNode>(kWorkgroupKind, 9));
    // Bytes without a run of four and without the coder's marker byte.
    NodeData* data = node->GetNodeData();
    // The values run from 1 to 160 and start again, so neighbouring bytes differ and none is zero.
    // They go straight into the block, past SetField.
    for (uint16_t i = 0; i < data->GetDataSize(); ++i)
        data->GetBlock()[i] = static_cast<uint8_t>(i % 160 + 1);
    // The stamp is part of the record as well, and its four bytes also differ from each other.
    node->UpdateTimeStamp(0x12345678);

    const std::vector<Record> records = SaveAndRead(*node, folder);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].compressed);
    const uint32_t length = 4u * 3 + 8 + node->GetRecordDataSize();
    EXPECT_EQ(records[0].storedLength, length);
    EXPECT_EQ(records[0].words[0], Hdr(length, kChain | kOp | kStamp));

    StandInNode fresh(kWorkgroupKind, 9);
    Deliver(fresh, records[0].words);
    EXPECT_TRUE(fresh.IsDataEqual(node));
}

TEST_F(XNodeSaveTest, OneRecordPerNodeAndOnePerNonEmptyVariableLengthField)
{
    struct Case {
        const char* what;
        bool device;
        std::vector<size_t> filled; // variable-length fields given a value
        size_t records;
    };
    // The expected number is one for the node plus one for each filled field; indexes in a row are
    // ascending because the records are matched to them in that order.
    const std::vector<Case> cases = {
        {"no variable-length field at all", false, {}, 1},
        {"three empty fields", true, {}, 1},
        {"one of three filled", true, {1}, 2},
        {"all three filled", true, {0, 1, 2}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("nodesave");
        std::unique_ptr<CXNode> node;
        if (c.device) {
            auto device = std::make_unique<StandInDevice>(1);
            for (size_t index : c.filled)
                static_cast<Cu32xMemb*>(device->GetVarLenFields()->GetField(index))->AddMember(htonl(5), true);
            node = std::move(device);
        } else {
            node = std::make_unique<StandInNode>(kWorkgroupKind, 1);
        }
        const std::vector<Record> records = SaveAndRead(*node, folder);
        ASSERT_EQ(records.size(), c.records);
        for (size_t k = 1; k < records.size(); ++k) {
            SysXMsgBuffer words = records[k].words;
            CXMsg msg(words.data());
            // Record 0 is the node's own, so record k belongs to the filled field at position k -
            // 1.
            EXPECT_EQ(msg.GetOperation(), SysXMakeOperation(SysXBrowseFileVarLenField, c.filled[k - 1]));
        }
    }
}

// --- CRC ----------------------------------------------------------------------------------------------

// The CRC covers fields 0 to 8 and 12 and the variable-length fields.
TEST_F(XNodeSaveTest, CRCCoversItsFieldsAndTheVariableLengthFields)
{
    struct Case {
        unsigned field;
        bool covered;
    };
    // Field 14 is not in the table: it holds the CRC itself.
    const Case cases[] = {{0, true},   {1, true},   {2, true},   {3, true},   {4, true},
                          {7, true},   {8, true},   {9, false},  {10, false}, {12, true},
                          {13, false}, {15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Each row gets a new device, so that a byte written for one field cannot influence the
        // result for the next.
        StandInDevice device(1);
        const uint32_t before = device.ComputeCRC(true, 0);
        device.SetFieldByte(c.field, 1, 0x5A, false);
        EXPECT_EQ(device.ComputeCRC(true, 0) != before, c.covered);
    }
    StandInDevice device(1);
    const uint32_t before = device.ComputeCRC(true, 0);
    device.Members().AddMember(htonl(12), true);
    EXPECT_NE(device.ComputeCRC(true, 0), before);
}

// Mended fault: field 14 kept the CRC computed before a later change, and
// was saved, answered and compared as if it were current.
TEST_F(XNodeSaveTest, StaleCRCIsNeverWrittenBack)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the device as their argument.
        void (*change)(StandInDevice&);
    };
    const Case cases[] = {
        {"a field written and sent", [](StandInDevice& d) { d.SetFieldByte(8, 0, 'X', true); }},
        {"a field written without sending", [](StandInDevice& d) { d.SetFieldByte(3, 5, 0x11, false); }},
        {"a variable-length field", [](StandInDevice& d) { d.Groups().AddMember(htonl(7), true); }},
        {"a received set-fields message",
         [](StandInDevice& d) {
             SysXMsgBuffer words{};
             // The address has to be in the words before the message is built on them; operation
             // and payload are added behind it. Mask 0x0080 is bit 7, so the four payload bytes go
             // to field 7.
             d.BuildAddress(words.data(), false);
             CXMsg msg(words.data());
             msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 0x0080));
             const uint8_t field7[4] = {9, 8, 7, 6};
             msg.SetPayload(field7, 4);
             d.MessageIn(msg, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("nodesave");
        StandInTree tree(false);
        StandInDevice& device = *tree.device;
        // Creates the state the test needs: a CRC stored in field 14 and flagged valid, which the
        // change then makes outdated.
        device.UpdateCRC(0);
        const uint32_t old = StoredCRC(device);
        ASSERT_TRUE(device.HasFlag(CXNode::CRCValid));
        ASSERT_EQ(device.ComputeCRC(false, 0), old);

        c.change(device);
        const uint32_t current = device.ComputeCRC(true, 0);
        // If the change left the CRC as it was, an outdated value could not be told from a current
        // one.
        ASSERT_NE(current, old);
        EXPECT_EQ(device.ComputeCRC(false, 0), current);
        EXPECT_EQ(device.GetCachedCRC(false), current);
        // GetCRC feeds the node's CRC into a running register as one 32-bit word, not the node's
        // data. The expected value is therefore a register of 0 updated once with the current CRC.
        uint32_t reg = 0;
        device.GetCRC(reg, 0);
        uint32_t expected = 0;
        Crc32UpdateU32(expected, current);
        EXPECT_EQ(reg, expected);

        const std::vector<Record> records = SaveAndRead(device, folder);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(RecordCRC(records[0], device), current);
        // Saving corrects the node too, not just the bytes that go to the file.
        EXPECT_EQ(StoredCRC(device), current);
    }
}

TEST_F(XNodeSaveTest, UpdateCRCDoesNothingBeyondLevelTen)
{
    struct Case {
        uint32_t level;
        bool written;
    };
    // 10 and 11 lie on either side of the limit: level 10 still writes, level 11 leaves field 14
    // and the node alone.
    const Case cases[] = {{0, true}, {10, true}, {11, false}, {30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        StandInDevice device(1);
        // The check below takes a non-zero field 14 as the sign of a write, so the field has to
        // start at 0 and the computed CRC must not be 0.
        device.SetFieldByte(8, 0, 'A', false);
        ASSERT_EQ(StoredCRC(device), 0u);
        device.UpdateCRC(c.level);
        EXPECT_EQ(StoredCRC(device) != 0, c.written);
        if (c.written) {
            EXPECT_EQ(StoredCRC(device), device.ComputeCRC(true, 0));
            EXPECT_TRUE(device.HasFlag(CXNode::CRCValid));
        }
    }
}

// A change invalidates the CRCs up the tree, for ten levels of calls at most.
TEST_F(XNodeSaveTest, FlagSyncVerifyReachesAtMostTenLevels)
{
    struct Case {
        const char* what;
        uint16_t mask;
        bool discovered;
        bool loadingDesign;
        size_t cleared; // nodes from the bottom up whose CRCValid goes
    };
    // A mask of 0 means a change of unnamed fields and counts as covered. 0x4100 holds bit 14 as
    // well as the covered bit 8, and bit 14 decides: nothing is cleared, so storing the CRC does
    // not invalidate it again. 0x0400 is field 10, which the CRC leaves out.
    const Case cases[] = {
        {"any change", 0, true, false, 10},
        {"a field the CRC covers", 0x0100, true, false, 10},
        {"field 14 itself", 0x4100, true, false, 0},
        {"no field the CRC covers", 0x0400, true, false, 0},
        {"nodes not discovered", 0, false, false, 0},
        {"while a design is loaded", 0, true, true, 0},
    };
    // Three nodes more than the walk can reach, so it is the limit that ends it and not the top of
    // the chain.
    constexpr size_t kDepth = 13;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, c.loadingDesign);
        std::vector<std::unique_ptr<StandInContainer>> chain;
        for (size_t i = 0; i < kDepth; ++i) {
            chain.push_back(std::make_unique<StandInContainer>(static_cast<uint32_t>(i)));
            chain.back()->SetFlag(CXNode::Discovered, c.discovered);
            ASSERT_TRUE(chain.back()->HasFlag(CXNode::CRCValid));
        }
        // chain[0] is the bottom; chain[i + 1] is chain[i]'s parent.
        for (size_t i = 0; i + 1 < kDepth; ++i)
            chain[i]->SetParent(chain[i + 1].get());

        chain[0]->FlagSyncVerify(c.mask, 0);
        // With cleared = 10, nodes 0 to 9 lose the flag and 10 to 12 keep it; with 0, every node
        // keeps it.
        for (size_t i = 0; i < kDepth; ++i)
            EXPECT_EQ(chain[i]->HasFlag(CXNode::CRCValid), i >= c.cleared) << "node " << i;
    }

    // A field change starts the same walk; it stops below a node without parent.
    GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, false);
    StandInContainer top(1);
    StandInContainer middle(2);
    StandInContainer bottom(3);
    for (StandInContainer* node : {&top, &middle, &bottom})
        node->SetFlag(CXNode::Discovered, true);
    middle.SetParent(&top);
    bottom.SetParent(&middle);
    // Field 8 is covered by the CRC, and the nodes are flagged as discovered, without which the
    // walk would clear nothing.
    bottom.SetFieldByte(8, 0, 'N', true);
    EXPECT_FALSE(bottom.HasFlag(CXNode::CRCValid));
    EXPECT_FALSE(middle.HasFlag(CXNode::CRCValid));
    EXPECT_TRUE(top.HasFlag(CXNode::CRCValid));
}

// --- Saving bookkeeping ---------------------------------------------------------------------------------

// Mended fault: the log text has five places for the four values the
// operation gave; every place now gets its value.
TEST_F(XNodeSaveTest, SaveToFlashStepsThroughWhatWaitsAndLogsEveryValue)
{
    // The diagnostics settings are shared by the whole program, so the entry is kept here and put
    // back at the end of the test.
    DiagnosticsFeatureEntry saved = GetDiagnostics().GetFeatureEntry(DF_FLASH);
    DiagnosticsFeatureEntry entry = saved;
    entry.enabled = 1;
    entry.maxLevel = DL_DETAIL;
    // The bit is added to the mask, which leaves the sub-features already switched on as they are.
    entry.subFeatureMask |= 0x4000000;
    GetDiagnostics().SetFeatureEntry(DF_FLASH, entry);

    StandInDevice device(1);
    device.SetFieldByte(3, 0, 1, true);
    device.Groups().AddMember(htonl(3), true);
    ASSERT_TRUE(device.SetToBeSaved());
    EXPECT_TRUE(device.IsSavePending());
    EXPECT_EQ(device.GetVarLenFields()->GetPendingSaves(), 1u);

    struct Step {
        const char* text;
        bool result;
    };
    // Each line shows the state on entry to the call, before its step is done: 0x0008 for field 3
    // is still there in the first line and gone in the second. One call does one step, changed
    // fields before the node's save, then the same for the variable-length field. The fifth call
    // finds nothing left and returns false.
    const Step steps[] = {
        {"SaveToFlash - CF: 0x0008(8): vlfC: 0x0001, TbS:1, vlfTbS:1", true}, // the changed fields
        {"SaveToFlash - CF: 0x0000(0): vlfC: 0x0001, TbS:1, vlfTbS:1", true}, // the node's own save
        {"SaveToFlash - CF: 0x0000(0): vlfC: 0x0001, TbS:0, vlfTbS:1", true}, // the field's change
        {"SaveToFlash - CF: 0x0000(0): vlfC: 0x0000, TbS:0, vlfTbS:1", true}, // the field's save
        {"SaveToFlash - CF: 0x0000(0): vlfC: 0x0000, TbS:0, vlfTbS:0", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        // Drops the lines of earlier steps, so that exactly one line can be expected from each
        // call.
        TestReader().Clear();
        EXPECT_EQ(device.SaveToFlash(), s.result);
        const std::vector<std::string> lines = LinesContaining("SaveToFlash - CF:");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(s.text), std::string::npos) << lines[0];
        // A percent sign left in the text would be a place that was not filled in.
        EXPECT_EQ(lines[0].find('%'), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("Stand-in LED"), std::string::npos) << lines[0]; // the type name
    }
    EXPECT_FALSE(device.IsModified());
    EXPECT_FALSE(device.IsSavePending());
    GetDiagnostics().SetFeatureEntry(DF_FLASH, saved);
}

TEST_F(XNodeSaveTest, SetToBeSavedNeedsAChange)
{
    StandInDevice device(1);
    // A new node has no change, so there is nothing to save and the request is refused without
    // setting the flag.
    EXPECT_FALSE(device.SetToBeSaved());
    EXPECT_FALSE(device.IsSavePending());
    device.SetFieldByte(3, 0, 1, true);
    EXPECT_TRUE(device.SetToBeSaved());
    EXPECT_TRUE(device.HasFlag(CXNode::ToBeSaved));

    // A child saved while nothing waited is a fault.
    device.ChildSaved(true);
    const size_t asserts = AssertsIn("XNode.cpp");
    device.ChildSaved(true);
    EXPECT_EQ(AssertsIn("XNode.cpp"), asserts + 1);
}

// --- Copies -----------------------------------------------------------------------------------------------

TEST_F(XNodeSaveTest, CloneCopiesDataAndVariableLengthFieldsUnderConstruction)
{
    StandInTree tree(false);
    StandInDevice& device = *tree.device;
    device.SetFieldByte(3, 2, 0x44, true);
    device.Groups().AddMember(htonl(6), true);
    device.UpdateTimeStamp(1700000000);

    // Clone hands over a raw pointer that the caller has to delete; the unique_ptr does so until
    // the copy is released to a holder.
    std::unique_ptr<CXNode> copy(device.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<StandInDevice*>(copy.get()), nullptr);
    // The flags are taken over as they are, with UnderConstruction as the one addition.
    EXPECT_EQ(copy->GetFlags(), device.GetFlags() | CXNode::UnderConstruction);
    EXPECT_EQ(copy->GetID(), device.GetID());
    EXPECT_EQ(copy->GetLevel(), device.GetLevel());
    EXPECT_EQ(copy->GetRoot(), device.GetRoot());
    EXPECT_EQ(copy->GetTimeStamp(), 1700000000u);
    EXPECT_TRUE(copy->IsDataEqual(&device));
    EXPECT_TRUE(copy->GetVarLenFields()->IsSameAs(*device.GetVarLenFields()));
    EXPECT_EQ(copy->ComputeCRC(true, 0), device.ComputeCRC(true, 0));

    // A change while it is built is reported and kept.
    const size_t asserts = AssertsIn("XNode.cpp");
    copy->SetFieldByte(3, 3, 0x55, true);
    EXPECT_EQ(AssertsIn("XNode.cpp"), asserts + 1);
    // Looks at the bit of field 3 alone, whatever other bits the mask may hold.
    EXPECT_EQ(copy->GetNodeData()->GetChangedMask() & 0x0008, 0x0008);
    // Placing it ends the construction.
    StandInRouter holder(3);
    // Lets the router accept the copied device as a direct child.
    holder.holdsAnyKind = true;
    CXNode* placed = copy.release(); // the holder owns it from here
    ASSERT_TRUE(holder.AddSubNode(placed));
    EXPECT_FALSE(placed->HasFlag(CXNode::UnderConstruction));
}

} // namespace
