/*
 * Tests variable length fields on three levels: a field alone, a list of fields, and the list
 * belonging to a node under a root. A change marks the field, raises the list's count of changed
 * fields, marks the node and raises the parent's count of changed children; clearing it runs the
 * same path back. SendChangedFields turns changed fields into messages that CaptureRoot records,
 * while PrepareSave, FieldSaved and SaveToFlashStep work through a separate count of pending
 * saves. Misuse is checked by counting assert lines in the captured log, and those counts add up
 * within a test.
 */
#include "model/VarLenFields.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Crc32.h"
#include "foundation/ColourValue.h"
#include "diagnostics/Diagnostics.h"
#include "foundation/TimeState.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "model/ScheduleTime.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenField.h"
#include "model/XNode.h"
#include "model/u32xMemb.h"
#include "model/records/ProductId.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"

namespace {

// The texts stop before the line number, so a test can tell which source file logged the assert
// without depending on where in that file the check stands.
constexpr const char* kFieldAssert = "Assert in file VarLenField line";
constexpr const char* kListAssert = "Assert in file VarLenFields line";
constexpr uint32_t kChanged = CVarLenField::kChanged;
constexpr uint32_t kModified = CVarLenField::kModifiedSinceSave;
constexpr uint32_t kPending = CVarLenField::kSavePending;
constexpr uint32_t kSubFamily = 1;

size_t Asserts(const char* text)
{
    return LinesContaining(text).size();
}

// Builds a list from host order values, stores them in network order and appends the list to the
// fields. The values go in with false, so the list does not count as changed, yet a non-empty one
// is already modified since the last save. PrepareSave relies on that in the tests below.
Cu32xMemb* AddList(CVarLenFields& fields, std::initializer_list<uint32_t> hostValues = {})
{
    auto* list = new Cu32xMemb;
    for (uint32_t value : hostValues)
        list->AddMember(htonl(value), false);
    fields.AddField(list);
    return list;
}

// A field without data returns a null pointer, which becomes an empty vector here.
std::vector<uint8_t> Bytes(const CVarLenField& field)
{
    const uint8_t* data = field.GetData();
    return data != nullptr ? std::vector<uint8_t>(data, data + field.GetLength()) : std::vector<uint8_t>();
}


// ---- Fields and lists on their own --------------------------------------------

TEST(VarLenFieldTest, SetDataStoresAZeroTerminatedTextInWholeWords)
{
    CaptureLog();
    struct Case {
        std::string text;
        uint32_t length;
    };
    // The stored length is the text plus at least one zero, rounded to whole words: (size + 4) &
    // ~3. Three characters give 7 & ~3 = 4, while four give 8 because the terminator needs a word
    // of its own.
    const std::vector<Case> cases = {{"abcd", 8}, {"abc", 4}, {"abcde", 8}, {"a", 4}, {"abcdefgh", 12}};
    for (const Case& c : cases) {
        CVarLenFields fields;
        auto* field = new CVarLenField;
        fields.AddField(field);
        // The result tells whether the field was already marked as changed: false for this first
        // change, true for the second one below.
        EXPECT_FALSE(field->SetData(c.text.data(), static_cast<uint32_t>(c.text.size()), true));
        EXPECT_EQ(field->GetLength(), c.length) << c.text;
        // Zero-filled to the full stored length, so the comparison also covers the terminator and
        // the padding.
        std::vector<uint8_t> expected(c.length, 0);
        std::memcpy(expected.data(), c.text.data(), c.text.size());
        EXPECT_EQ(Bytes(*field), expected) << c.text;
        EXPECT_EQ(field->GetFlags() & (kChanged | kModified), kChanged | kModified);
        // A second change of the same field is not counted again.
        EXPECT_TRUE(field->SetData("x", 1, true));
        EXPECT_EQ(fields.GetFieldsChanged(), 1u);
    }

    CVarLenFields fields;
    auto* field = new CVarLenField;
    fields.AddField(field);
    field->SetData("abcd", 4, false);
    // Null data with a nonzero length empties the field and logs one assert, instead of keeping
    // the old text.
    field->SetData(nullptr, 5, false);
    EXPECT_EQ(field->GetLength(), 0u);
    EXPECT_EQ(field->GetData(), nullptr);
    EXPECT_EQ(fields.GetFieldsChanged(), 0u);
    EXPECT_EQ(Asserts(kFieldAssert), 1u);

    // The 14-bit length cannot describe a longer text.
    std::string tooLong(CVarLenField::kLengthMask, 'x');
    // With the 14-bit mask 16383, this text would need (16383 + 4) & ~3 = 16384 bytes, one more
    // than the length can hold. The field stays empty and a second assert is logged.
    field->SetData(tooLong.data(), static_cast<uint32_t>(tooLong.size()), false);
    EXPECT_EQ(field->GetLength(), 0u);
    EXPECT_EQ(Asserts(kFieldAssert), 2u);
    // Four characters fewer is the longest text that fits: (16379 + 4) & ~3 = 16380.
    std::string longest(CVarLenField::kLengthMask - 4, 'x');
    field->SetData(longest.data(), static_cast<uint32_t>(longest.size()), false);
    EXPECT_EQ(field->GetLength(), (CVarLenField::kLengthMask - 4 + 4) & ~3u);
    // The bit 0x2000000 is already set in a fresh field and must survive SetData. Passing false
    // leaves out kChanged but still sets kModified, since the new text has yet to be saved.
    EXPECT_EQ(field->GetFlags() & ~CVarLenField::kLengthMask, 0x2000000u | kModified);
}

TEST(VarLenFieldTest, FreshFieldAndFieldWithoutList)
{
    CaptureLog();
    CVarLenField field;
    EXPECT_EQ(field.GetFlags(), 0x2000000u);
    EXPECT_EQ(field.GetLength(), 0u);
    EXPECT_EQ(field.GetData(), nullptr);
    EXPECT_EQ(field.GetNode(), nullptr);
    // Without an owning list there is no count to adjust. The four calls from here on must cope
    // with that, and they log three asserts between them.
    EXPECT_FALSE(field.CheckAndAddFieldsChanged(false));
    field.ClearChanged();
    field.FieldSaved();
    field.AddFieldsChanged();
    EXPECT_EQ(Asserts(kFieldAssert), 3u);
}

TEST(VarLenFieldsTest, FieldMessagesReachTheirFieldAndMalformedOnesAreIgnored)
{
    CaptureLog();
    CVarLenFields fields;
    Cu32xMemb* first = AddList(fields, {1});
    Cu32xMemb* second = AddList(fields, {2});
    const uint32_t payload[] = {htonl(9), htonl(8)};

    // The operation's parameter, here 1, selects the field by its index. The payload replaces the
    // field's values instead of adding to them: {2} becomes {8, 9}, sorted although 9 was sent
    // first.
    FieldMessage toSecond(SysXBrowseSetVarLenField, 1, payload, 8);
    fields.MessageIn(toSecond.msg);
    EXPECT_EQ(first->GetCount(), 1u);
    ASSERT_EQ(second->GetCount(), 2u);
    EXPECT_EQ(ntohl(second->GetAt(0)), 8u);

    // A 6-byte payload is not a list of values.
    FieldMessage sixBytes(SysXBrowseSetVarLenField, 0, payload, 6);
    fields.MessageIn(sixBytes.msg);
    EXPECT_EQ(first->GetCount(), 1u);
    EXPECT_EQ(ntohl(first->GetAt(0)), 1u);
    EXPECT_EQ(Asserts("Assert in file u32xMemb line"), 1u);

    // An index beyond the list is ignored.
    FieldMessage beyond(SysXBrowseSetVarLenField, 2, payload, 8);
    fields.MessageIn(beyond.msg);
    EXPECT_EQ(first->GetCount(), 1u);
    EXPECT_EQ(second->GetCount(), 2u);
    // Values that arrive by message do not count as changes, otherwise they would be sent out
    // again.
    EXPECT_EQ(fields.GetFieldsChanged(), 0u);

    // The base field refuses such a payload too, and applies only field messages.
    CVarLenFields plain;
    // A plain CVarLenField takes the place of the Cu32xMemb, so the assert is now expected from
    // the base class's file.
    auto* field = new CVarLenField;
    plain.AddField(field);
    FieldMessage plainSix(SysXBrowseSetVarLenField, 0, payload, 6);
    plain.MessageIn(plainSix.msg);
    EXPECT_EQ(Asserts(kFieldAssert), 1u);
}

TEST(VarLenFieldsTest, MarkAllChangedCountsEachFieldOnceAndClearAllChangedResets)
{
    CVarLenFields fields;
    Cu32xMemb* first = AddList(fields, {1});
    Cu32xMemb* second = AddList(fields);
    // The first field is changed beforehand, so MarkAllChanged must raise the count from 1 to 2;
    // counting it again would give 3.
    first->AddMember(htonl(2), true);
    ASSERT_EQ(fields.GetFieldsChanged(), 1u);
    fields.MarkAllChanged();
    EXPECT_EQ(fields.GetFieldsChanged(), 2u);
    EXPECT_TRUE(second->IsChanged());
    EXPECT_TRUE(second->IsModifiedSinceSave());

    fields.ClearAllChanged();
    EXPECT_EQ(fields.GetFieldsChanged(), 0u);
    EXPECT_FALSE(first->IsChanged());
    EXPECT_FALSE(second->IsChanged());
}

TEST(VarLenFieldsTest, ComputeCRCFeedsEachFieldsDataCRC)
{
    CVarLenFields none;
    EXPECT_EQ(none.ComputeCRC(), 0u);

    CVarLenFields empty;
    AddList(empty);
    AddList(empty);
    // Fields without data add nothing, so a list of empty fields has the same CRC as a list
    // without fields.
    EXPECT_EQ(empty.ComputeCRC(), 0u);

    CVarLenFields fields;
    Cu32xMemb* first = AddList(fields, {1, 2});
    AddList(fields);
    Cu32xMemb* third = AddList(fields, {0x01020304});
    // The list's CRC is built from the CRC of each field's data, in field order. The empty middle
    // field is left out, so just two values go in: one over 8 bytes for two members and one over 4
    // bytes.
    uint32_t expected = 0;
    Crc32UpdateU32(expected, Crc32(first->GetData(), 8));
    Crc32UpdateU32(expected, Crc32(third->GetData(), 4));
    EXPECT_EQ(fields.ComputeCRC(), expected);

    // Any change of a value changes it.
    third->ReplaceMember(htonl(0x01020304), htonl(0x01020305));
    EXPECT_NE(fields.ComputeCRC(), expected);
}

TEST(VarLenFieldsTest, AssignFromAndIsSameAs)
{
    CaptureLog();
    CVarLenFields mine;
    Cu32xMemb* same = AddList(mine, {1, 2});
    Cu32xMemb* differs = AddList(mine, {3});
    CVarLenFields theirs;
    AddList(theirs, {1, 2});
    AddList(theirs, {4, 5});
    EXPECT_FALSE(mine.IsSameAs(theirs));

    // AssignFrom touches only the fields that differ. The first pair is equal and stays unchanged,
    // while the second goes from {3} to {4, 5}, is 8 bytes long afterwards and counts as the one
    // change.
    mine.AssignFrom(theirs);
    EXPECT_TRUE(mine.IsSameAs(theirs));
    EXPECT_FALSE(same->IsChanged());
    EXPECT_TRUE(differs->IsChanged());
    EXPECT_EQ(differs->GetLength(), 8u);
    EXPECT_EQ(mine.GetFieldsChanged(), 1u);
    differs->ClearChanged();
    EXPECT_EQ(mine.GetFieldsChanged(), 0u);

    // Lists of different sizes are not compared or copied.
    CVarLenFields shorter;
    AddList(shorter, {7});
    // With different numbers of fields IsSameAs logs an assert and answers true, so its result
    // says something about the values only when both lists have the same number of fields.
    // AssignFrom logs the second assert and leaves the target alone.
    EXPECT_TRUE(mine.IsSameAs(shorter));
    mine.AssignFrom(shorter);
    EXPECT_EQ(same->GetCount(), 2u);
    EXPECT_EQ(Asserts(kListAssert), 2u);
}

TEST(VarLenFieldsTest, PrepareSaveAndFieldSavedKeepTheirCount)
{
    CaptureLog();
    CVarLenFields fields;
    Cu32xMemb* modified = AddList(fields, {1});
    AddList(fields);
    Cu32xMemb* alsoModified = AddList(fields, {2});

    // Only fields modified since the last save become pending. The two lists with values were
    // modified when AddList filled them; the empty one in the middle was not, so the count is 2.
    fields.PrepareSave();
    EXPECT_EQ(fields.GetPendingSaves(), 2u);
    EXPECT_TRUE(modified->GetFlags() & kPending);
    EXPECT_FALSE(fields.GetField(1)->GetFlags() & kPending);
    // A second preparation while saves are pending does nothing.
    fields.PrepareSave();
    EXPECT_EQ(fields.GetPendingSaves(), 2u);
    EXPECT_EQ(Asserts(kListAssert), 1u);

    modified->FieldSaved();
    EXPECT_FALSE(modified->GetFlags() & kPending);
    EXPECT_EQ(fields.GetPendingSaves(), 1u);
    // A field saved twice counts once.
    modified->FieldSaved();
    EXPECT_EQ(fields.GetPendingSaves(), 1u);
    alsoModified->FieldSaved();
    EXPECT_EQ(fields.GetPendingSaves(), 0u);
    // With nothing pending, a further FieldSaved on the list logs an assert and the unsigned count
    // stays at 0 instead of wrapping round.
    fields.FieldSaved();
    EXPECT_EQ(fields.GetPendingSaves(), 0u);
    EXPECT_EQ(Asserts(kListAssert), 2u);

    // Stepping needs the node.
    EXPECT_FALSE(fields.SaveToFlashStep());
    EXPECT_EQ(Asserts(kListAssert), 3u);
}

TEST(VarLenFieldsTest, SendChangedFieldsWithoutFieldsOrNode)
{
    CaptureLog();
    CVarLenFields none;
    // No fields means nothing to do and no assert. The list below has a changed field but no node
    // to send it from, which also returns 0 but is logged.
    EXPECT_EQ(none.SendChangedFields(true, false), 0);
    CVarLenFields fields;
    AddList(fields, {1})->AddMember(htonl(2), true);
    EXPECT_EQ(fields.SendChangedFields(true, false), 0);
    EXPECT_EQ(Asserts(kListAssert), 1u);
}

TEST(VarLenFieldsTest, MemorySizeIsTheSumOfItsFields)
{
    CVarLenFields fields;
    Cu32xMemb* first = AddList(fields, {1, 2});
    Cu32xMemb* second = AddList(fields);
    EXPECT_EQ(fields.GetMemorySize(), first->GetMemorySize() + second->GetMemorySize());
}

TEST(VarLenFieldTest, TraceTextsCarryEveryValue)
{
    CaptureLog();
    // The entry is read first, so that only the switch and the level differ when it is written
    // back.
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(DF_GROUPS);
    entry.enabled = 1;
    entry.maxLevel = DL_DETAIL;
    GetDiagnostics().SetFeatureEntry(DF_GROUPS, entry);

    Cu32xMemb list;
    list.AddMember(htonl(0x0A000002), false);
    list.AddMember(htonl(0x0A000001), false);
    list.Trace(DF_GROUPS, "Routers");
    EXPECT_EQ(LinesContaining("Routers - 10.0.0.1,10.0.0.2").size(), 1u);
    list.TraceMembers(DF_GROUPS, "Members", 0, nullptr);
    EXPECT_EQ(LinesContaining("Members Broadcast or Unknown Group - 167772161,167772162").size(), 1u);
}

TEST(ScheduleTimeTest, PointRecordAndItsMinutes)
{
    ColourValue colour;
    colour.SetWord(0x1122334455667788ull);
    const ScheduleTime point(90, ScheduleTime::Clock, 0x01020304, colour);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&point);
    // The record starts with the time in big-endian order, and byte 7 holds the 90 minutes. The
    // eight colour bytes follow at offset 8.
    const uint8_t head[] = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 90};
    EXPECT_EQ(std::memcmp(bytes, head, sizeof(head)), 0);
    EXPECT_EQ(std::memcmp(bytes + 8, &colour, 8), 0);
    EXPECT_EQ(point.GetTime(), 0x01020304u);

    // The odd 59 seconds must be dropped: 21659 / 60 gives 360 whole minutes, so 30 minutes after
    // dawn is 390.
    TimeState::DawnDuskSeconds[0] = 6 * 3600 + 59;  // dawn 06:00:59
    TimeState::DawnDuskSeconds[1] = 18 * 3600;      // dusk 18:00
    struct Case {
        uint8_t kind;
        uint32_t minutes;
    };
    // Kind 0 takes the minutes as they are, 1 adds them to dawn and 2 to dusk, where 1080 + 30 =
    // 1110. Other kinds, up to the largest byte value, give 0.
    const std::vector<Case> cases = {{0, 30}, {1, 6 * 60 + 30}, {2, 18 * 60 + 30}, {3, 0}, {255, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ScheduleTime(30, c.kind, 0, colour).GetMinutes(), c.minutes) << int(c.kind);
    // Dawn and dusk are static and shared by the whole test program, so they are put back to 0.
    TimeState::DawnDuskSeconds[0] = 0;
    TimeState::DawnDuskSeconds[1] = 0;
}

// ---- Fields of a node under a root that captures what is sent -------------------

class CaptureRoot : public CSysXRoot {
public:
    CaptureRoot() : CSysXRoot(CProductId(standin::kRootKind), 0, nullptr)
    {
        InitNodeData(std::make_unique<NodeDataWithBlock<176>>(this, &kContainerLayout));
        SetChildList(std::make_unique<CNodeVector>());
    }
    // Queued messages are dropped; m_Messages holds only what arrives through MessageIn.
    void QueueMessage(const CXMsg& /*msg*/) override {}
    void MessageIn(CXMsg& msg, uint8_t* /*replyBuffer*/) override
    {
        // The words are copied so that a test can read the message after the sender's call has
        // returned. The length is in bytes and is rounded up to whole words: 6 bytes give (6 + 3)
        // / 4 = 2 words.
        m_Messages.emplace_back(msg.GetWords(), msg.GetWords() + (msg.GetLength() + 3) / 4);
    }
    void ChildSaved(bool flag) override
    {
        ++m_ChildSavedCalls;
        // The call is counted and then passed on, so the root still does its normal work for a
        // saved child.
        CSysXRoot::ChildSaved(flag);
    }
    std::vector<std::vector<SysXMsg>> m_Messages;
    int m_ChildSavedCalls = 0;
};

class FieldNode : public CXNode {
public:
    explicit FieldNode(uint32_t id) : CXNode(CProductId(standin::kRouterKind), id, nullptr)
    {
        InitNodeData(std::make_unique<NodeDataWithBlock<176>>(this, &kContainerLayout));
    }
};

class NodeFieldsTest : public ::testing::Test {
protected:
    // The root must be installed and the node added to it before a test changes a field, because
    // changes are counted in the parent and messages end up in the root. Both lists start
    // unchanged, but modified since the last save. The node is made live last; a node that is not
    // live sends nothing.
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        m_pRoot = std::make_unique<CaptureRoot>();
        CXNode::SetAppRoot(m_pRoot.get());
        auto node = std::make_unique<FieldNode>(5);
        m_pNode = node.get();
        // Ownership passes to the root here; m_pNode stays a plain pointer for the tests.
        ASSERT_TRUE(m_pRoot->AddSubNode(node.release()));
        m_pFields = m_pNode->GetVarLenFields();
        ASSERT_NE(m_pFields, nullptr);
        m_pFirst = AddList(*m_pFields, {1});
        m_pSecond = AddList(*m_pFields, {2});
        m_pNode->SetFlag(CXNode::Live, true);
    }
    void TearDown() override
    {
        // The root itself is destroyed with the fixture, after TearDown, so the global pointer to
        // it is cleared first. The upload time stamp is global as well and would otherwise carry
        // over into the next test.
        CXNode::SetAppRoot(nullptr);
        SetUploadTimeStamp(0);
    }

    // The root owns the node.
    std::unique_ptr<CaptureRoot> m_pRoot;
    FieldNode* m_pNode = nullptr;
    CVarLenFields* m_pFields = nullptr;
    Cu32xMemb* m_pFirst = nullptr;
    Cu32xMemb* m_pSecond = nullptr;
};

TEST_F(NodeFieldsTest, AChangeMarksTheNodeAndItsParentOnce)
{
    EXPECT_FALSE(m_pNode->IsModified());
    // Three changes touch two fields of one node: the list counts 2 fields, while the parent
    // counts the node once.
    m_pSecond->AddMember(htonl(3), true);
    m_pSecond->AddMember(htonl(4), true);
    m_pFirst->Clear(true);
    EXPECT_TRUE(m_pNode->IsModified());
    EXPECT_EQ(m_pFields->GetFieldsChanged(), 2u);
    EXPECT_EQ(m_pRoot->GetChangedChildren(), 1u);

    // The node stays modified as long as one field is changed; only clearing the last one lowers
    // the parent's count.
    m_pFirst->ClearChanged();
    EXPECT_EQ(m_pRoot->GetChangedChildren(), 1u);
    m_pSecond->ClearChanged();
    EXPECT_FALSE(m_pNode->IsModified());
    EXPECT_EQ(m_pRoot->GetChangedChildren(), 0u);
}

TEST_F(NodeFieldsTest, SendChangedFieldsSendsEachChangedFieldAsItsOwnMessage)
{
    m_pNode->SetFlag(CXNode::Discovered, true);
    // 256 is chosen for its byte order. On a little-endian machine its network form is 0x00010000,
    // smaller than that of 2, which is 0x02000000. The expected order 2, 3, 256 therefore holds
    // only if members are sorted by their host value.
    m_pSecond->AddMember(htonl(256), true);
    m_pSecond->AddMember(htonl(3), true);
    ASSERT_EQ(m_pRoot->GetChangedChildren(), 1u);

    // The result is 2 although one message goes out: it matches the number of fields in the list,
    // not the messages sent, and is the same when nothing has changed.
    EXPECT_EQ(m_pFields->SendChangedFields(true, false), 2);
    ASSERT_EQ(m_pRoot->m_Messages.size(), 1u);
    CXMsg msg(m_pRoot->m_Messages[0].data());
    ASSERT_TRUE(msg.HasOperation());
    // The operation has the message number 116 in its upper half and the field's index, 1, in its
    // lower half.
    EXPECT_EQ(msg.GetOperation(), (116u << 16) | 1u);
    uint32_t stamp = 0;
    ASSERT_TRUE(msg.GetTimeStamp(stamp));
    EXPECT_NE(stamp, 0u);
    EXPECT_EQ(stamp, m_pNode->GetTimeStamp());
    ASSERT_EQ(msg.GetPayloadSize(), 12u);
    const uint32_t expected[] = {htonl(2), htonl(3), htonl(256)};
    EXPECT_EQ(std::memcmp(msg.GetPayload(), expected, sizeof(expected)), 0);
    EXPECT_EQ(msg.GetDestinations(), static_cast<uint32_t>(Send_Routers | Send_Clients));

    // Everything sent: the counts are back to zero, and nothing is sent again.
    EXPECT_FALSE(m_pSecond->IsChanged());
    EXPECT_EQ(m_pFields->GetFieldsChanged(), 0u);
    EXPECT_FALSE(m_pNode->IsModified());
    EXPECT_EQ(m_pRoot->GetChangedChildren(), 0u);
    EXPECT_EQ(m_pFields->SendChangedFields(true, false), 2);
    EXPECT_EQ(m_pRoot->m_Messages.size(), 1u);
}

TEST_F(NodeFieldsTest, ClearedAndEmptyFieldsTravelWithoutPayload)
{
    m_pFirst->Clear(true);
    // Clearing an already empty field must not count as a second change.
    m_pFirst->Clear(true);
    ASSERT_EQ(m_pFields->GetFieldsChanged(), 1u);
    EXPECT_EQ(m_pFields->SendChangedFields(false, false), 2);
    ASSERT_EQ(m_pRoot->m_Messages.size(), 1u);
    CXMsg msg(m_pRoot->m_Messages[0].data());
    EXPECT_EQ(msg.GetOperation(), 116u << 16);
    EXPECT_TRUE(msg.HasTimeStamp());
    // An empty field is still announced: the message carries index 0 and a time stamp, and the
    // missing payload tells the receiver that the list is empty.
    EXPECT_EQ(msg.GetPayloadSize(), 0u);
    // Not discovered: to the application itself as well.
    EXPECT_EQ(msg.GetDestinations(), static_cast<uint32_t>(Send_Internal | Send_Routers | Send_Clients));
    EXPECT_EQ(m_pFields->GetFieldsChanged(), 0u);
    EXPECT_EQ(m_pRoot->GetChangedChildren(), 0u);
}

TEST_F(NodeFieldsTest, TheUploadTimeStampIsTheStampOfEveryChange)
{
    // A nonzero upload stamp takes the place of the current time, both in the message and in the
    // node.
    SetUploadTimeStamp(1000);
    m_pFirst->AddMember(htonl(7), true);
    m_pFields->SendChangedFields(true, false);
    ASSERT_EQ(m_pRoot->m_Messages.size(), 1u);
    CXMsg msg(m_pRoot->m_Messages[0].data());
    uint32_t stamp = 0;
    ASSERT_TRUE(msg.GetTimeStamp(stamp));
    EXPECT_EQ(stamp, 1000u);
    EXPECT_EQ(m_pNode->GetTimeStamp(), 1000u);

    // Without stampNow the node's stamp is sent as it is.
    SetUploadTimeStamp(2000);
    m_pFirst->AddMember(htonl(8), true);
    m_pFields->SendChangedFields(false, false);
    ASSERT_EQ(m_pRoot->m_Messages.size(), 2u);
    CXMsg second(m_pRoot->m_Messages[1].data());
    ASSERT_TRUE(second.GetTimeStamp(stamp));
    EXPECT_EQ(stamp, 1000u);
}

TEST_F(NodeFieldsTest, ANodeThatIsNotLiveClearsItsChangesWithoutSending)
{
    m_pNode->SetFlag(CXNode::Live, false);
    m_pFirst->AddMember(htonl(7), true);
    m_pSecond->Clear(true);
    // The changes are dropped, not kept for later: the result is the usual 2, no message is sent,
    // and both the list's and the parent's counts return to 0.
    EXPECT_EQ(m_pFields->SendChangedFields(true, false), 2);
    EXPECT_TRUE(m_pRoot->m_Messages.empty());
    EXPECT_FALSE(m_pFirst->IsChanged());
    EXPECT_FALSE(m_pSecond->IsChanged());
    EXPECT_EQ(m_pFields->GetFieldsChanged(), 0u);
    EXPECT_EQ(m_pRoot->GetChangedChildren(), 0u);
}

TEST_F(NodeFieldsTest, AFieldTooLongForAMessageIsRefusedWithALogLine)
{
    // 400 values: 1600 bytes of data, more than any message holds.
    std::vector<uint32_t> values;
    for (uint32_t i = 1; i <= 400; ++i)
        values.push_back(htonl(i));
    int context = 0;
    m_pFirst->SetFromPacked(static_cast<uint32_t>(values.size()), values.data(), &context);
    ASSERT_TRUE(m_pFirst->IsChanged());
    m_pSecond->AddMember(htonl(9), true);

    EXPECT_EQ(m_pFields->SendChangedFields(true, false), 2);
    EXPECT_EQ(LinesContaining("CVarLenFields::SendChangedFields - field 0: 1600 bytes do not fit a message").size(), 1u);
    // The other field still goes.
    ASSERT_EQ(m_pRoot->m_Messages.size(), 1u);
    CXMsg msg(m_pRoot->m_Messages[0].data());
    EXPECT_EQ(msg.GetOperation(), (116u << 16) | 1u);
    // The refused field is cleared too. If it stayed changed, the node would remain modified and
    // each later call would try the same field again.
    EXPECT_EQ(m_pFields->GetFieldsChanged(), 0u);
    EXPECT_EQ(m_pRoot->GetChangedChildren(), 0u);
}

TEST_F(NodeFieldsTest, ASentMessageAppliedToATwinMakesItEqual)
{
    // The twin starts with the same values, so the single message for field 0 is enough to make
    // the lists equal. It carries the complete list {1, 10, 20}, not just the two additions.
    FieldNode twin(6);
    Cu32xMemb* twinFirst = AddList(*twin.GetVarLenFields(), {1});
    AddList(*twin.GetVarLenFields(), {2});

    m_pFirst->AddMember(htonl(20), true);
    m_pFirst->AddMember(htonl(10), true);
    m_pFields->SendChangedFields(true, false);
    ASSERT_EQ(m_pRoot->m_Messages.size(), 1u);
    CXMsg msg(m_pRoot->m_Messages[0].data());
    twin.GetVarLenFields()->MessageIn(msg);
    EXPECT_TRUE(twin.GetVarLenFields()->IsSameAs(*m_pFields));
    // A received value is saved, not sent back.
    EXPECT_TRUE(twinFirst->IsModifiedSinceSave());
    EXPECT_EQ(twin.GetVarLenFields()->GetFieldsChanged(), 0u);
}

TEST_F(NodeFieldsTest, SaveToFlashStepSendsOffChangesThenCompletesSaves)
{
    m_pFirst->AddMember(htonl(7), true);
    m_pFields->PrepareSave();
    // Both fields are pending, since AddList left the second one modified too, but only the first
    // is also changed.
    ASSERT_EQ(m_pFields->GetPendingSaves(), 2u);

    // First the changed field loses its change...
    EXPECT_TRUE(m_pFields->SaveToFlashStep());
    EXPECT_FALSE(m_pFirst->IsChanged());
    EXPECT_EQ(m_pFields->GetFieldsChanged(), 0u);
    EXPECT_EQ(m_pFields->GetPendingSaves(), 2u);
    // ...then each pending save is completed, and the parent hears when the last one is.
    EXPECT_TRUE(m_pFields->SaveToFlashStep());
    EXPECT_FALSE(m_pFirst->IsSavePending());
    EXPECT_EQ(m_pRoot->m_ChildSavedCalls, 0);
    EXPECT_TRUE(m_pFields->SaveToFlashStep());
    EXPECT_EQ(m_pFields->GetPendingSaves(), 0u);
    EXPECT_EQ(m_pRoot->m_ChildSavedCalls, 1);
    EXPECT_FALSE(m_pFields->SaveToFlashStep());
    EXPECT_TRUE(m_pRoot->m_Messages.empty());
}

} // namespace
