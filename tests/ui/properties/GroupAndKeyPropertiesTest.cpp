// Group, list and key properties through the grid: the item a raw value
// makes, what it shows, and the raw value an edit writes back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/GroupListValue.h"
#include "foundation/CSLockGuard.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyItem.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyGroupPickerAppend.h"
#include "ui/properties/GridPropertyKeyFuncAction.h"
#include "ui/properties/GridPropertyKeyFuncTarget.h"
#include "ui/properties/GridPropertyKeyMode.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/PropertyGridItemFactory.h"
#include "ui/properties/PropertyValueConverter.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"

namespace {

// A spare key whose definition the tests size; its row is restored after.
constexpr uint32_t kKey = 700;
constexpr uint32_t kListBytes = sizeof(GroupListValue);

// Reads the bytes as 32-bit words and drops the zeros at the end, so a fixed-size list holding 3
// and 5 compares equal to {3, 5}. A value of nothing but zeros gives an empty vector, even when it
// is a single word.
std::vector<uint32_t> Words(const std::vector<uint8_t>& value)
{
    std::vector<uint32_t> words(value.size() / 4);
    std::memcpy(words.data(), value.data(), words.size() * 4);
    while (!words.empty() && words.back() == 0)
        words.pop_back();
    return words;
}

class GroupAndKeyPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // GetPropertyDefinition points into the shared table that Make overwrites, so the row is
        // copied here and put back in TearDown.
        saved = *GetPropertyDefinition(kKey);
        CCSLockGuard global(&CXNode::GetGlobalLock(), "GroupAndKeyPropertiesTest");
        groupstest::Record(bed.localGroups, 1, {}, {}, "Hall");
        groupstest::Record(bed.localGroups, 3, {}, {}, "Kitchen");
        groupstest::Record(bed.localGroups, 5, {}, {}, "Office");
        groupstest::Record(bed.localGroups, 12, {}, {}, "Stairs");
        GridGroupsSource::SetContainer(bed.localGroups);
        // The key actions' list names action codes: one per function, named by it.
        context.addChoices = [](CXTPPropertyGridItemEnum& item, uint32_t, uint32_t) {
            // Captions follow the function number, so function 4 is listed as F4; kMixedFunction
            // is skipped and gets no choice.
            for (int32_t function = 0; function <= 49; ++function)
                if (function != CGridPropertyKeyFuncAction::kMixedFunction)
                    item.AddChoice("F" + std::to_string(function),
                                   static_cast<int32_t>(CGridPropertyKeyFuncAction::EncodeKeyAction(
                                       function, CGridPropertyKeyFuncTarget::kGroup)));
        };
        context.keyType = [] { return 124; };
    }
    void TearDown() override
    {
        // The source is cleared before bed goes away, since it would otherwise keep pointing at
        // the bed's groups.
        GridGroupsSource::SetContainer(nullptr);
        *GetPropertyDefinition(kKey) = saved;
    }

    // Takes one raw value through the whole path: shape the spare definition, build a property
    // from it, copy the words in, and let the factory make the item under parent. The default size
    // fits a single word; lists pass kListBytes.
    CXTPPropertyGridItem* Make(uint16_t type, std::vector<uint32_t> raw, uint32_t size = 4, uint32_t flags = 0x1F000C01)
    {
        PropertyDescriptor& definition = *GetPropertyDefinition(kKey);
        definition.word1 = type;
        definition.word2 = size;
        // Kept for the length of the test, so the property outlives this call and its raw value
        // can still be read through properties.back().
        properties.push_back(std::make_unique<CPropertyItem>(kKey, size));
        CPropertyItem& property = *properties.back();
        property.ApplyDescriptor(definition);
        // Brings the words to exactly the size the copy below reads, filling up with zeros; size
        // is expected to be a multiple of 4.
        raw.resize(size / 4, 0);
        std::memcpy(property.GetValue(), raw.data(), size);
        property.SetResult(flags);
        return PropertyGridItemFactory::CreateGridItem(&parent, property, context);
    }
    static std::vector<uint32_t> Written(const CXTPPropertyGridItem& item)
    {
        std::vector<uint8_t> value;
        EXPECT_TRUE(PropertyValueConverter::ToRawValue(item, value));
        return Words(value);
    }
    // 0 means that no group has the name, so tests rule out 0 before comparing numbers. The lock
    // is taken in here, so callers need not hold it.
    uint32_t NumberOf(const std::string& name)
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "GroupAndKeyPropertiesTest");
        const CXGroup* group = bed.localGroups->GetGroupFromDescription(name, false, false);
        return group != nullptr ? group->GetID() : 0;
    }

    groupstest::GroupsBed bed;
    PropertyDescriptor saved;
    CXTPPropertyGridItemCategory parent{"Parent"};
    GridItemContext context;
    std::vector<std::unique_ptr<CPropertyItem>> properties;
};

TEST_F(GroupAndKeyPropertiesTest, GroupPropertiesShowTheirGroupAndWriteWhatWasTyped)
{
    struct Case {
        uint16_t type;
        uint32_t raw;
        std::string shown;
        const char* typed; // null: not edited
        uint32_t written;
    };
    // The number picker shows a number and the name picker a name, yet both write a group number.
    // A list typed into a single picker counts by its first name, so hall;kitchen writes 1.
    // 4294967301 is 2^32 + 5; it is refused, and the 5 written is the stored one.
    const Case cases[] = {
        {PUI_GroupID, 5, "5", nullptr, 5},
        {PUI_GroupID, 5, "5", "Stairs", 12},
        {PUI_GroupID, 5, "5", "7", 7},    // a group still to be made keeps its number
        {PUI_GroupIDB, 12, "12", "kitchen", 3},
        {PUI_GroupID, 5, "5", "4294967301", 5},
        {PUI_GroupPicker, 5, "Office", nullptr, 5},
        {PUI_GroupPicker, 5, "Office", "hall;kitchen", 1},
        {PUI_GroupPicker, 5, "Office", "12", 12},
    };
    for (const Case& c : cases) {
        CXTPPropertyGridItem* item = Make(c.type, {c.raw});
        ASSERT_NE(item, nullptr) << c.type;
        EXPECT_EQ(item->GetValue(), c.shown) << c.type;
        if (c.typed != nullptr)
            item->CommitEdit(c.typed);
        EXPECT_EQ(Written(*item), std::vector<uint32_t>{c.written}) << c.type << " " << (c.typed ? c.typed : "");
    }
}

TEST_F(GroupAndKeyPropertiesTest, ANameNoGroupHasYetBecomesANewGroup)
{
    CXTPPropertyGridItem* item = Make(PUI_GroupPicker, {5});
    // SetValue is used instead of CommitEdit, which resets a name picker to no group when the name
    // is unknown. The new group is sure to exist only once the value has been written, so its
    // number is looked up after Written.
    item->SetValue("Pantry");
    const std::vector<uint32_t> written = Written(*item);
    ASSERT_NE(NumberOf("Pantry"), 0u);
    EXPECT_EQ(written, std::vector<uint32_t>{NumberOf("Pantry")});
}

TEST_F(GroupAndKeyPropertiesTest, ListsShowNamesOrNumbersAndParseThemBack)
{
    CXTPPropertyGridItem* groups = Make(PUI_GroupList, {3, 5}, kListBytes);
    EXPECT_EQ(groups->GetValue(), "Kitchen, Office");
    EXPECT_EQ(Written(*groups), (std::vector<uint32_t>{3, 5}));
    groups->CommitEdit("Hall, Pantry");
    const std::vector<uint32_t> written = Written(*groups);
    ASSERT_NE(NumberOf("Pantry"), 0u) << "a name without group makes one";
    EXPECT_EQ(written, (std::vector<uint32_t>{1, NumberOf("Pantry")}));

    // An empty list shows the no-group text, and that text converts back to an empty list instead
    // of making a group of that name.
    CXTPPropertyGridItem* none = Make(PUI_GroupList, {}, kListBytes);
    EXPECT_EQ(none->GetValue(), GridItemText::Lang(912));
    EXPECT_TRUE(Written(*none).empty());

    CXTPPropertyGridItem* numbers = Make(PUI_NumberListEdit, {4, 9}, kListBytes);
    EXPECT_EQ(numbers->GetValue(), "4, 9");
    // Semicolon and space both separate numbers, so this reads as 1, 2 and 3.
    numbers->CommitEdit("1;2 3");
    EXPECT_EQ(Written(*numbers), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Make(PUI_NumberListEdit, {}, kListBytes)->GetValue(), GridItemText::Lang(912));
    CXTPPropertyGridItem* text = Make(PUI_NumberListText, {4, 9}, kListBytes);
    EXPECT_EQ(text->GetValue(), "4, 9");
    EXPECT_EQ(Written(*text), (std::vector<uint32_t>{4, 9}));
}

TEST_F(GroupAndKeyPropertiesTest, AppendPickerLeavesOutTheMembershipsOfOneNodeOnly)
{
    struct Case {
        uint32_t nodes;
        std::vector<int32_t> offered;
    };
    // For one node its memberships 1 and 3 are left out; with two nodes selected, all four groups
    // are offered.
    for (const Case& c : {Case{1, {5, 12}}, Case{2, {1, 3, 5, 12}}}) {
        // Has to be set before Make, which hands the context to the factory.
        context.selectedNodeCount = c.nodes;
        auto* item = dynamic_cast<CGridPropertyGroupPickerAppend*>(Make(PUI_GroupPickerAppend, {1, 3}, kListBytes));
        ASSERT_NE(item, nullptr);
        std::vector<int32_t> offered;
        for (const PropertyGridChoice& choice : item->GetChoices())
            offered.push_back(choice.data);
        EXPECT_EQ(offered, c.offered) << c.nodes;
        item->CommitEdit("stairs");
        EXPECT_EQ(Written(*item), std::vector<uint32_t>{12}) << c.nodes;
    }
}

TEST_F(GroupAndKeyPropertiesTest, KeyPropertiesWriteTheModeAndTheActionCode)
{
    CXTPPropertyGridItem* mode = Make(PUI_KeyMode, {13});
    ASSERT_NE(dynamic_cast<CGridPropertyKeyMode*>(mode), nullptr);
    EXPECT_EQ(mode->GetValue(), GridItemText::Lang(1105));
    EXPECT_EQ(Written(*mode), std::vector<uint32_t>{13});
    ASSERT_TRUE(mode->CommitEdit(GridItemText::Lang(1130)));
    EXPECT_EQ(Written(*mode), std::vector<uint32_t>{7});

    auto* action = dynamic_cast<CGridPropertyKeyFuncAction*>(Make(PUI_KeyFunction, {58}));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetValue(), "F4");
    EXPECT_EQ(action->GetKeyType(), 124);
    ASSERT_NE(action->GetTarget(), nullptr);
    EXPECT_EQ(Written(*action), std::vector<uint32_t>{58});
    // Function and target share one action code, so changing just the target turns 58 into 61.
    action->GetTarget()->CommitEdit(GridItemText::Lang(1622));
    EXPECT_EQ(Written(*action), std::vector<uint32_t>{61});

    // With kValuesDiffer set, the stored 58 is not shown as F4. The item shows text 1520 instead,
    // has no target child and still counts as unchanged.
    auto* mixed = dynamic_cast<CGridPropertyKeyFuncAction*>(
        Make(PUI_KeyFunction, {58}, 4, 0x1F000C01 | PropertyGridItemFactory::kValuesDiffer));
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->GetValue(), GridItemText::Lang(1520));
    EXPECT_EQ(mixed->GetTarget(), nullptr);
    EXPECT_FALSE(mixed->IsValueChanged());
    uint32_t raw = 0;
    // The property itself was altered while its item was made; back() is the one the last Make
    // added, so read it before calling Make again.
    std::memcpy(&raw, properties.back()->GetValue(), sizeof(raw));
    EXPECT_EQ(raw, 0xFFFFFFFFu) << "the differing raw value becomes -1";
}

} // namespace
