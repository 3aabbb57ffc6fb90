#include "model/u32xMemb.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenFields.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"

namespace {

constexpr const char* kAssert = "Assert in file u32xMemb line";
constexpr uint32_t kChanged = CVarLenField::kChanged;
constexpr uint32_t kModified = CVarLenField::kModifiedSinceSave;

size_t Asserts()
{
    return LinesContaining(kAssert).size();
}

// The values in host order.
std::vector<uint32_t> Host(const Cu32xMemb& list)
{
    std::vector<uint32_t> values;
    for (uint32_t value : list.GetValues())
        values.push_back(ntohl(value));
    return values;
}

void AddHost(Cu32xMemb& list, std::initializer_list<uint32_t> values, bool markChanged = false)
{
    for (uint32_t value : values)
        list.AddMember(htonl(value), markChanged);
}


// A list owned by a node-less field list, so that change counting can be seen.
class u32xMembListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        m_pList = new Cu32xMemb;
        m_Fields.AddField(m_pList);
    }
    CVarLenFields m_Fields;
    Cu32xMemb* m_pList = nullptr;
};

TEST(u32xMembTest, KeepsValuesSortedByHostValue)
{
    struct Case {
        std::vector<uint32_t> added;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        // 256's stored bytes read as a little-endian word are 0x00010000, far below 2's 0x02000000.
        {{256, 2}, {2, 256}},
        {{0x01000000, 0x00000001, 0x00010000}, {0x00000001, 0x00010000, 0x01000000}},
        {{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}},
        {{0xFFFFFFFF, 0x80000000, 7}, {7, 0x80000000, 0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        Cu32xMemb list;
        for (uint32_t value : c.added)
            EXPECT_TRUE(list.AddMember(htonl(value), false));
        EXPECT_EQ(Host(list), c.expected);
        EXPECT_EQ(list.GetLength(), 4 * c.expected.size());
        // The data is the values as sent: big-endian, ascending.
        std::vector<uint8_t> expectedBytes;
        for (uint32_t value : c.expected)
            for (int shift = 24; shift >= 0; shift -= 8)
                expectedBytes.push_back(static_cast<uint8_t>(value >> shift));
        ASSERT_NE(list.GetData(), nullptr);
        EXPECT_EQ(std::vector<uint8_t>(list.GetData(), list.GetData() + list.GetLength()), expectedBytes);
        for (uint32_t value : c.expected)
            EXPECT_TRUE(list.IsMemberHost(value));
    }
}

TEST(u32xMembTest, RefusesDuplicatesAndRemovesByValue)
{
    Cu32xMemb list;
    EXPECT_TRUE(list.AddMember(htonl(9), false));
    EXPECT_FALSE(list.AddMember(htonl(9), false));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetLength(), 4u);
    EXPECT_TRUE(list.IsMemberHost(9));
    EXPECT_FALSE(list.IsMemberHost(8));

    EXPECT_FALSE(list.RemoveMember(htonl(8), false));
    EXPECT_TRUE(list.RemoveMember(htonl(9), false));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetLength(), 0u);
    EXPECT_EQ(list.GetData(), nullptr);
    // Every modifying operation marks the list for the next save.
    EXPECT_TRUE(list.GetFlags() & kModified);
}

TEST(u32xMembTest, EmptyListAndOutOfRangeReads)
{
    CaptureLog();
    Cu32xMemb list;
    EXPECT_EQ(list.GetFlags(), 0x2000000u);
    EXPECT_EQ(list.GetData(), nullptr);
    EXPECT_FALSE(list.ReplaceMember(htonl(1), htonl(2)));
    EXPECT_EQ(list.GetAt(0), 0xFFFFFFFFu);
    EXPECT_EQ(Asserts(), 1u);
}

TEST(u32xMembTest, FromTextKinds)
{
    CaptureLog();
    struct Case {
        std::string text;
        int kind;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"3, 12,a7", 0, {3, 7, 12}},
        {"  42  ", 0, {42}},
        {"5;5;5", 0, {5}},
        {"", 0, {}},
        {"4294967295,99999999999,1", 0, {1, 0xFFFFFFFF}}, // a number beyond 32 bits is skipped
        {"10.0.0.2,10.0.0.1, 192.168.1.20", 2, {0x0A000001, 0x0A000002, 0xC0A80114}},
        {"10.0.0.1,,", 2, {0x0A000001}},
    };
    for (const Case& c : cases) {
        CVarLenFields fields;
        auto* list = new Cu32xMemb;
        fields.AddField(list);
        AddHost(*list, {77, 78});
        list->FromText(c.text, c.kind);
        EXPECT_EQ(Host(*list), c.expected) << c.text;
        EXPECT_EQ(list->GetLength(), 4 * c.expected.size()) << c.text;
        EXPECT_TRUE(list->IsChanged()) << c.text;
        EXPECT_EQ(fields.GetFieldsChanged(), 1u) << c.text;
    }
    EXPECT_EQ(Asserts(), 1u); // the number beyond 32 bits

    CVarLenFields fields;
    auto* list = new Cu32xMemb;
    fields.AddField(list);
    AddHost(*list, {5, 6});
    list->FromText("0x10", 1); // not supported: reported, and the list is kept
    EXPECT_EQ(Host(*list), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(fields.GetFieldsChanged(), 0u);
    EXPECT_EQ(Asserts(), 2u);
}

TEST(u32xMembTest, ToTextKinds)
{
    Cu32xMemb list;
    AddHost(list, {0xC0A80001, 17});
    EXPECT_EQ(list.ToText(0), "17,3232235521");
    EXPECT_EQ(list.ToText(1), "0x00000011,0xc0a80001");
    EXPECT_EQ(list.ToText(2), "0.0.0.17,192.168.0.1");
    EXPECT_EQ(Cu32xMemb().ToText(0), "");
}

TEST(u32xMembTest, CreateFromPackedStopsAtZeroAndAtItsBounds)
{
    Cu32xMemb list;
    const uint32_t values[] = {30, 10, 30, 0, 20};
    list.CreateFromPacked(values, std::size(values));
    EXPECT_EQ(Host(list), (std::vector<uint32_t>{10, 30}));
    EXPECT_TRUE(list.GetFlags() & kModified);
    EXPECT_FALSE(list.IsChanged());

    // Without a zero, no more than the caller's count is read...
    Cu32xMemb counted;
    const uint32_t three[] = {3, 2, 1};
    counted.CreateFromPacked(three, 2);
    EXPECT_EQ(Host(counted), (std::vector<uint32_t>{2, 3}));

    // ...and never more than 256 values.
    std::vector<uint32_t> many(300);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<uint32_t>(i + 1);
    Cu32xMemb capped;
    capped.CreateFromPacked(many.data(), many.size());
    EXPECT_EQ(capped.GetCount(), 256u);
    EXPECT_EQ(ntohl(capped.GetAt(255)), 256u);
}

TEST(u32xMembTest, MergeRemoveAllCopyToAndIntersectWith)
{
    struct Case {
        std::vector<uint32_t> mine;
        std::vector<uint32_t> other;
        std::vector<uint32_t> merged;
        std::vector<uint32_t> difference;
        std::vector<uint32_t> intersection; // CopyTo with the other as filter
        std::vector<uint32_t> common;       // IntersectWith the other
    };
    const std::vector<Case> cases = {
        {{1, 3}, {0, 2, 3}, {1, 2, 3}, {1}, {3}, {3}},
        // Host order, which the stored network-order words compared as numbers do not follow.
        {{256, 2, 0x01000000}, {2, 0x01000000, 256}, {2, 256, 0x01000000}, {}, {2, 256, 0x01000000},
         {2, 256, 0x01000000}},
        {{5, 9, 12, 40}, {1, 9, 40, 41}, {1, 5, 9, 12, 40, 41}, {5, 12}, {9, 40}, {9, 40}},
        {{4, 6}, {5, 7}, {4, 5, 6, 7}, {4, 6}, {}, {}}, // disjoint
        {{}, {4, 5}, {4, 5}, {}, {}, {}},
        {{7, 8}, {}, {7, 8}, {7, 8}, {7, 8}, {}}, // an empty filter copies everything, an empty set keeps nothing
    };
    for (const Case& c : cases) {
        Cu32xMemb mine;
        Cu32xMemb other;
        for (uint32_t value : c.mine)
            mine.AddMember(htonl(value), false);
        for (uint32_t value : c.other)
            other.AddMember(htonl(value), false);

        Cu32xMemb target;
        AddHost(target, {999});
        mine.CopyTo(other, target);
        EXPECT_EQ(Host(target), c.intersection);
        EXPECT_EQ(target.GetLength(), 4 * c.intersection.size());

        Cu32xMemb common(mine);
        common.IntersectWith(other);
        EXPECT_EQ(Host(common), c.common);
        EXPECT_EQ(common.GetLength(), 4 * c.common.size());
        Cu32xMemb itself(mine);
        itself.IntersectWith(itself);
        EXPECT_EQ(Host(itself), Host(mine));

        Cu32xMemb difference(mine);
        difference.RemoveAll(other);
        EXPECT_EQ(Host(difference), c.difference);
        EXPECT_EQ(difference.GetLength(), 4 * c.difference.size());

        mine.Merge(other, false);
        EXPECT_EQ(Host(mine), c.merged);
        EXPECT_EQ(mine.GetLength(), 4 * c.merged.size());
    }
}

TEST_F(u32xMembListTest, MergeMarksChangedOnlyWhenTheLengthChanges)
{
    Cu32xMemb same;
    AddHost(*m_pList, {1, 2});
    AddHost(same, {2, 1});
    m_pList->Merge(same, true);
    EXPECT_FALSE(m_pList->IsChanged());
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 0u);

    Cu32xMemb more;
    AddHost(more, {3});
    m_pList->Merge(more, true);
    EXPECT_EQ(Host(*m_pList), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(m_pList->IsChanged());
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 1u);
}

TEST_F(u32xMembListTest, ChangesAreCountedOnceAndReturnToZero)
{
    EXPECT_TRUE(m_pList->AddMember(htonl(1), true));
    EXPECT_TRUE(m_pList->AddMember(htonl(2), true));
    EXPECT_TRUE(m_pList->RemoveMember(htonl(1), true));
    EXPECT_TRUE(m_pList->ReplaceMember(htonl(2), htonl(5)));
    EXPECT_TRUE(m_pList->IsChanged());
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 1u);

    m_pList->ClearChanged();
    EXPECT_FALSE(m_pList->IsChanged());
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 0u);
    // A second clear does not count below zero.
    m_pList->ClearChanged();
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 0u);
    EXPECT_EQ(LinesContaining("Assert in file").size(), 0u);
}

TEST_F(u32xMembListTest, ClearCountsAnAlreadyChangedListOnceAndKeepsItForSaving)
{
    AddHost(*m_pList, {1, 2}, true);
    ASSERT_EQ(m_Fields.GetFieldsChanged(), 1u);
    m_pList->Clear(true);
    EXPECT_EQ(m_pList->GetCount(), 0u);
    EXPECT_EQ(m_pList->GetLength(), 0u);
    EXPECT_TRUE(m_pList->IsChanged());
    EXPECT_TRUE(m_pList->GetFlags() & kModified);
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 1u);
    m_pList->ClearChanged();
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 0u);

    // The emptied list is among those the next save writes.
    m_Fields.PrepareSave();
    EXPECT_EQ(m_Fields.GetPendingSaves(), 1u);
    EXPECT_TRUE(m_pList->IsSavePending());

    // Clearing an empty list changes nothing.
    m_pList->ClearChanged();
    m_pList->Clear(true);
    EXPECT_FALSE(m_pList->IsChanged());
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 0u);

    // A list that was not yet counted is counted once.
    AddHost(*m_pList, {3});
    m_pList->Clear(true);
    EXPECT_TRUE(m_pList->IsChanged());
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 1u);
    EXPECT_EQ(LinesContaining("Assert in file").size(), 0u);
}

TEST_F(u32xMembListTest, ReplaceRemoveZerosAndAssignIfDifferent)
{
    AddHost(*m_pList, {3, 9});
    EXPECT_FALSE(m_pList->ReplaceMember(htonl(4), htonl(1)));
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 0u);
    EXPECT_TRUE(m_pList->ReplaceMember(htonl(9), htonl(1)));
    EXPECT_EQ(Host(*m_pList), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 1u);
    m_pList->ClearChanged();

    const uint32_t withZeros[] = {htonl(0), htonl(6), htonl(0)};
    m_pList->SetFromPacked(3u, withZeros, nullptr);
    m_pList->RemoveZeros(true);
    EXPECT_EQ(Host(*m_pList), (std::vector<uint32_t>{6}));
    EXPECT_EQ(m_pList->GetLength(), 4u);
    EXPECT_TRUE(m_pList->IsChanged());
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 1u);
    m_pList->ClearChanged();

    Cu32xMemb same;
    AddHost(same, {6});
    EXPECT_FALSE(m_pList->AssignIfDifferent(same, true));
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 0u);
    Cu32xMemb other;
    AddHost(other, {8, 7});
    EXPECT_TRUE(m_pList->AssignIfDifferent(other, true));
    EXPECT_TRUE(m_pList->Equals(other));
    EXPECT_EQ(m_pList->GetLength(), 8u);
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 1u);
}

TEST_F(u32xMembListTest, FieldMessagesSetTheValuesAndMalformedOnesAreIgnored)
{
    AddHost(*m_pList, {1});
    const uint32_t payload[] = {htonl(300), htonl(20), htonl(1)};
    for (uint16_t cmd : {SysXBrowseSetVarLenField, SysXBrowseFileVarLenField, SysXUIBrowseSetLocalGroupMembers,
                         SysXUIBrowseSetGlobalGroupMembers}) {
        Cu32xMemb list;
        FieldMessage message(cmd, 0, payload, sizeof(payload));
        list.MessageIn(message.msg);
        EXPECT_EQ(Host(list), (std::vector<uint32_t>{1, 20, 300})) << cmd;
        // A received value is kept for saving but not sent back.
        EXPECT_TRUE(list.GetFlags() & kModified);
        EXPECT_FALSE(list.IsChanged());
    }

    const std::vector<std::pair<uint16_t, uint16_t>> ignored = {
        {SysXBrowseSetVarLenField, 10}, // not whole values
        {SysXBrowseSetVarLenField, 6},
        {SysXUIBrowseSet, 12},          // not a field message
    };
    for (const auto& [cmd, size] : ignored) {
        FieldMessage message(cmd, 0, payload, size);
        m_pList->MessageIn(message.msg);
        EXPECT_EQ(Host(*m_pList), (std::vector<uint32_t>{1})) << cmd << " " << size;
    }
    EXPECT_EQ(Asserts(), 2u);
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 0u);

    // An empty payload empties the list.
    FieldMessage empty(SysXBrowseSetVarLenField, 0, nullptr, 0);
    m_pList->MessageIn(empty.msg);
    EXPECT_EQ(m_pList->GetCount(), 0u);
}

TEST_F(u32xMembListTest, SetFromPackedReportsChangesOnlyWhenTheDataDiffer)
{
    int context = 0;
    const uint32_t values[] = {htonl(2), htonl(1)};
    m_pList->SetFromPacked(2u, values, &context);
    EXPECT_EQ(Host(*m_pList), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(m_pList->IsChanged());
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 1u);
    m_pList->ClearChanged();

    m_pList->SetFromPacked(2u, values, &context);
    EXPECT_FALSE(m_pList->IsChanged());
    EXPECT_EQ(m_Fields.GetFieldsChanged(), 0u);
}

TEST_F(u32xMembListTest, IsMemberReportsDuplicatesOfPackedData)
{
    const uint32_t values[] = {htonl(4), htonl(4), htonl(4)};
    m_pList->SetFromPacked(3u, values, nullptr);
    EXPECT_TRUE(m_pList->IsMemberHost(4));
    EXPECT_EQ(LinesContaining("Cu32xMemb::IsMember - G:0 - Member:4, Count:3").size(), 1u);
    EXPECT_TRUE(m_pList->RemoveMember(htonl(4), false));
    EXPECT_EQ(m_pList->GetCount(), 0u);
}

TEST(u32xMembTest, CopyConstructionAndAssign)
{
    Cu32xMemb source;
    AddHost(source, {5, 1});
    Cu32xMemb copy(source);
    EXPECT_EQ(Host(copy), (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(copy.GetFlags(), 0x2000000u | kModified | 8u);
    EXPECT_EQ(Cu32xMemb(Cu32xMemb()).GetFlags(), 0x2000000u);

    CVarLenFields fields;
    auto* target = new Cu32xMemb;
    fields.AddField(target);
    // The assigned list is counted and flagged as changed, whatever the source's own bits say.
    target->Assign(source);
    EXPECT_EQ(Host(*target), (std::vector<uint32_t>{1, 5}));
    EXPECT_TRUE(target->IsChanged());
    EXPECT_EQ(target->GetLength(), 8u);
    EXPECT_EQ(fields.GetFieldsChanged(), 1u);
    target->ClearChanged();
    EXPECT_EQ(fields.GetFieldsChanged(), 0u);
    EXPECT_TRUE(target->IsSameAs(source));
    EXPECT_FALSE(target->DiffersFrom(source));
}

TEST(u32xMembTest, SerializeAppendsHostValues)
{
    rapidjson::Document document;
    document.SetObject();
    rapidjson::Value array(rapidjson::kArrayType);
    array.PushBack(7, document.GetAllocator());
    Cu32xMemb list;
    AddHost(list, {0xFFFFFFFF, 256, 2});
    list.Serialize(array, document.GetAllocator());
    ASSERT_EQ(array.Size(), 4u);
    EXPECT_EQ(array[0].GetInt(), 7);
    EXPECT_EQ(array[1].GetUint(), 2u);
    EXPECT_EQ(array[2].GetUint(), 256u);
    EXPECT_EQ(array[3].GetUint(), 0xFFFFFFFFu);
}

TEST(u32xMembTest, MemorySizeGrowsWithTheData)
{
    Cu32xMemb list;
    const size_t empty = list.GetMemorySize();
    AddHost(list, {1, 2, 3});
    EXPECT_EQ(list.GetMemorySize(), empty + 12);
}

} // namespace
