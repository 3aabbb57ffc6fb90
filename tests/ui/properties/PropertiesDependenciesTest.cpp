// The properties a node lists without describing them itself, and how the
// items follow each other: display conditions, access levels and the
// dependencies the selected nodes report for a changed value.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/ApplicationState.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyList.h"
#include "model/XNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "ui/properties/PropertiesViewModel.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/XTPPropertyGridItem.h"

namespace {

// Keys given descriptors of these tests' own while they run (the table's are
// put back afterwards).
constexpr uint32_t kCategoryKey = 700;
constexpr uint32_t kModeKey = 701;      // a number other properties follow
constexpr uint32_t kExpertKey = 702;    // only for the highest user level
constexpr uint32_t kFollowerKey = 703;  // shown while the mode is 7
constexpr uint32_t kLockedKey = 704;    // read-only by its flags
constexpr uint32_t kUnlistedKey = 705;  // the node does not support it
constexpr uint32_t kFollowerCondition = 5;
constexpr uint32_t kNoCondition = 80;

// Overwrites the live table entry in place, so it may only run once the fixture has saved that
// entry.
void Describe(uint32_t key, uint16_t type, uint32_t condition)
{
    PropertyDescriptor* descriptor = GetPropertyDefinition(key);
    // The condition's index fills the low 12 bits and 1263 sits above it. For condition 5 the word
    // is 5 + 1263 * 4096 = 5173253; an index of 4096 or more would spill into the upper number.
    descriptor->word0 = condition | (1263u << 12);
    descriptor->word1 = type;
    descriptor->word2 = 4;
}

// A node that describes nothing of its own, so the view lists what it supports.
class GenericNode : public standin::StandInNode {
public:
    GenericNode() : StandInNode(standin::kDeviceKind, 3) {}

    void BuildProperties(CPropertyList& /*list*/) override {}
    // The result is the property's flag word, and 0 means the node does not support the key. Only
    // the mode writes a value; for the other keys the caller's buffer stays as it was.
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* /*descriptor*/, bool /*first*/) override
    {
        switch (id) {
        case kCategoryKey:
        case kFollowerKey:
            return 1;
        case kModeKey:
            // A caller may ask for the flags alone by passing no buffer.
            if (value != nullptr)
                std::memcpy(value, &mode, sizeof(mode));
            return 1;
        case kExpertKey:
            // Bit 0 as for the plain properties, plus the access bit 0x10000000, which user mode 0
            // does not satisfy. The item is therefore listed but hidden until the user mode is
            // raised.
            return 0x10000001;
        case kLockedKey:
            // Differs from the mode's flags only by 0x200, the bit that makes the item read-only.
            return 0x201;
        default:
            return 0;
        }
    }
    // The follower is locked while the mode is 9; the locked item is offered unlocked.
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override
    {
        // Counts notifications for every key, while lastApply below records only those for the
        // mode.
        ++notified;
        if (id == kModeKey)
            lastApply = apply;
        if (id != kModeKey)
            return;
        // The entry gives the key, then shown, then locked. Mode 7 yields shown and unlocked, 8
        // hidden, 9 shown and locked. At 9 the display condition, which wants 7, no longer holds,
        // so a visible follower proves that the node's answer decides after an edit.
        states.push_back({kFollowerKey, value == 7 || value == 9, value == 9, false, 0});
        states.push_back({kLockedKey, true, false, false, 0});
    }

    uint32_t mode = 7;
    int notified = 0;
    // Starts as true so that finding it false after the first build proves a notification for the
    // mode arrived with apply off.
    bool lastApply = true;
};

// Definitions, display conditions and the user mode are shared by the whole process. The fixture
// copies them before changing anything and writes them back afterwards, so other tests see the
// table unchanged.
class PropertiesDependenciesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        userMode = GetApplicationState().GetUserMode();
        // Saved in key order, which lets TearDown find an entry by key - 700: the follower, 703,
        // is at index 3. A new key must stay within this unbroken range to be saved and restored.
        for (uint32_t key = kCategoryKey; key <= kUnlistedKey; ++key)
            savedDefinitions.push_back(*GetPropertyDefinition(key));
        // All records are saved, not just the follower's, because a test below also overwrites
        // records 20 and 21.
        for (uint32_t i = 0; i < kPropertyDisplayConditionCount; ++i)
            savedConditions.push_back(*GetPropertyDisplayCondition(i));
        Describe(kCategoryKey, PUI_Category, kNoCondition);
        Describe(kModeKey, PUI_Number, kNoCondition);
        Describe(kExpertKey, PUI_Number, kNoCondition);
        Describe(kFollowerKey, PUI_Number, kFollowerCondition);
        Describe(kLockedKey, PUI_Number, kNoCondition);
        Describe(kUnlistedKey, PUI_Number, kNoCondition);
        PropertyDisplayCondition& condition = *GetPropertyDisplayCondition(kFollowerCondition);
        // Clears whatever the table held here, so no leftover negation or chaining affects the
        // follower's rule.
        condition = PropertyDisplayCondition{};
        condition.key = kModeKey;
        // Every slot gets the same 7, so no slot left at another value can influence the
        // comparison.
        std::fill(std::begin(condition.values), std::end(condition.values), 7u);
        node = std::make_unique<GenericNode>();
    }
    void TearDown() override
    {
        node.reset();
        for (uint32_t key = kCategoryKey; key <= kUnlistedKey; ++key)
            *GetPropertyDefinition(key) = savedDefinitions[key - kCategoryKey];
        for (uint32_t i = 0; i < kPropertyDisplayConditionCount; ++i)
            *GetPropertyDisplayCondition(i) = savedConditions[i];
        GetApplicationState().SetUserMode(userMode);
    }
    // The mode and the user mode have to be set before this call, since the rebuild is what reads
    // them.
    void Show()
    {
        model.SetSelection({node.get()});
        model.Rebuild();
    }
    const CXTPPropertyGridItem* Item(uint32_t key) const { return model.FindByKey(key); }

    uint32_t userMode = 0;
    std::vector<PropertyDescriptor> savedDefinitions;
    std::vector<PropertyDisplayCondition> savedConditions;
    std::unique_ptr<GenericNode> node;
    CPropertiesViewModel model;
};

TEST_F(PropertiesDependenciesTest, NodeWithoutDescriptionsListsItsSupportedPropertiesUnderTheirCategory)
{
    struct Case {
        uint32_t mode;
        uint32_t userMode;
        bool followerShown;
        bool expertShown;
    };
    // With mode 8 the follower's condition fails, and only the highest user level reveals the
    // expert item. Items ruled out this way still exist and are merely hidden, whereas the
    // unsupported key gets no item at all.
    for (const Case& c : {Case{7, 0, true, false}, Case{8, 0, false, false}, Case{7, kUserLevelHighest, true, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", user mode 0x" << std::hex << c.userMode);
        node->mode = c.mode;
        GetApplicationState().SetUserMode(c.userMode);
        Show();
        ASSERT_EQ(model.GetItems().size(), 1u);
        const CXTPPropertyGridItem& category = *model.GetItems().front();
        EXPECT_EQ(category.GetID(), kCategoryKey);
        EXPECT_FALSE(category.IsHidden());
        ASSERT_NE(Item(kModeKey), nullptr);
        EXPECT_EQ(Item(kModeKey)->GetParentItem(), &category);
        EXPECT_EQ(Item(kModeKey)->GetValue(), std::to_string(c.mode));
        ASSERT_NE(Item(kFollowerKey), nullptr);
        EXPECT_EQ(!Item(kFollowerKey)->IsHidden(), c.followerShown);
        ASSERT_NE(Item(kExpertKey), nullptr);
        EXPECT_EQ(!Item(kExpertKey)->IsHidden(), c.expertShown);
        EXPECT_EQ(Item(kUnlistedKey), nullptr);
    }
}

TEST_F(PropertiesDependenciesTest, DisplayConditionsReadTheListedValueByItsLength)
{
    CPropertyList list;
    // Copies the first bytes of the value, at most four, which on a little-endian machine are its
    // low ones: size 1 with value 3 stores the single byte 3.
    auto add = [&list](uint32_t key, uint32_t size, uint32_t value) {
        auto item = std::make_unique<CPropertyItem>(key, size);
        std::memcpy(item->GetValue(), &value, std::min<uint32_t>(size, 4));
        list.Append(std::move(item));
    };
    add(10, 1, 3);
    add(11, 2, 0x1234);
    add(12, 4, 0x12345678);
    // Holds the same 3 that its record asks for, so the expected failure comes from the length
    // alone.
    add(13, 3, 3);

    struct Case {
        const char* what;
        std::vector<PropertyDisplayCondition> records;
        bool holds;
    };
    auto record = [](uint32_t key, uint32_t value, bool negate = false, bool more = false) {
        PropertyDisplayCondition c;
        c.key = key;
        std::fill(std::begin(c.values), std::end(c.values), value);
        c.negate = negate;
        // Joins this record to the one in the next slot, and both must then hold.
        c.more = more;
        return c;
    };
    const std::vector<Case> cases = {
        {"byte equal", {record(10, 3)}, true},
        {"byte other", {record(10, 4)}, false},
        {"word equal", {record(11, 0x1234)}, true},
        {"long equal", {record(12, 0x12345678)}, true},
        {"negated", {record(10, 3, true)}, false},
        {"negated other", {record(10, 4, true)}, true},
        {"length 3 fails", {record(13, 3)}, false},
        {"unlisted property holds", {record(99, 1)}, true},
        {"chained both hold", {record(10, 3, false, true), record(11, 0x1234)}, true},
        {"chained second fails", {record(10, 3, false, true), record(11, 1)}, false},
        {"unchained second ignored", {record(10, 3), record(11, 1)}, true},
    };
    for (const Case& c : cases) {
        // A case's records go into neighbouring slots from 20 on, because a chain continues at the
        // following index.
        for (uint32_t i = 0; i < c.records.size(); ++i)
            *GetPropertyDisplayCondition(20 + i) = c.records[i];
        EXPECT_EQ(CPropertiesViewModel::DisplayConditionHolds(20, list), c.holds) << c.what;
        // Emptied again so that a second record in slot 21 cannot leak into the next case.
        for (uint32_t i = 0; i < c.records.size(); ++i)
            *GetPropertyDisplayCondition(20 + i) = PropertyDisplayCondition{};
    }
    // The index just past the last record names no condition, and the property is shown.
    EXPECT_TRUE(CPropertiesViewModel::DisplayConditionHolds(kPropertyDisplayConditionCount, list));
}

TEST_F(PropertiesDependenciesTest, TheTablesSectionRulesDecideByTheirProperty)
{
    // Section 44 shows while the schedule entry's action (661) is 0; section 56
    // while the key's mode (234) is not -1; section 77 always.
    struct Case {
        const char* what;
        uint32_t section;
        uint32_t key;
        uint32_t value;
        bool holds;
    };
    // These rules come from the table itself, as SetUp replaces only record 5. The last row reuses
    // the value -1 that fails in section 56, showing that its section ignores the value.
    const Case cases[] = {
        {"44, action 0", 44, 661, 0, true},
        {"44, action 9", 44, 661, 9, false},
        {"56, mode 3", 56, 234, 3, true},
        {"56, mode -1", 56, 234, 0xFFFFFFFFu, false},
        {"77, mode -1", kPropertyNoSection, 234, 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases) {
        CPropertyList list;
        auto item = std::make_unique<CPropertyItem>(c.key, PropertyWidthOf(c.key));
        std::memcpy(item->GetValue(), &c.value, sizeof(c.value));
        list.Append(std::move(item));
        EXPECT_EQ(CPropertiesViewModel::DisplayConditionHolds(c.section, list), c.holds) << c.what;
    }
}

TEST_F(PropertiesDependenciesTest, AccessLevelsOfTheFlagsAdmitUserModes)
{
    struct Case {
        uint32_t flags;
        uint32_t userMode;
        bool admitted;
    };
    // The lowest access bit set is the level required: 0x18000000 admits 0x8000000 but refuses
    // 0x4000000. With all five bits set, or none, even user mode 0 is admitted.
    for (const Case& c : {Case{0x10000000, 0x10000000, true}, Case{0x10000000, 0x8000000, false},
                          Case{0x18000000, 0x8000000, true}, Case{0x18000000, 0x4000000, false},
                          Case{0x1C000000, 0x4000000, true}, Case{0x1C000000, 0x2000000, false},
                          Case{0x1E000000, 0x2000000, true}, Case{0x1E000000, 0x1000000, false},
                          Case{0x1F000000, 0, true}, Case{0, 0, true}}) {
        // The extra 0x201 stands for ordinary low flags, which must not sway the decision.
        EXPECT_EQ(CPropertiesViewModel::AccessLevelAdmits(c.flags | 0x201, c.userMode), c.admitted)
            << std::hex << c.flags << " " << c.userMode;
    }
}

TEST_F(PropertiesDependenciesTest, EditedValueHidesLocksAndShowsItsFollowers)
{
    Show();
    // This pointer is used through all the edits below, so reporting a change must update the
    // existing items and not replace them.
    CXTPPropertyGridItem* mode = model.FindByKey(kModeKey);
    ASSERT_NE(mode, nullptr);
    // After the build the dependencies hold already; a locked property stays locked.
    EXPECT_GT(node->notified, 0);
    EXPECT_FALSE(node->lastApply) << "showing the page pre-sets nothing";
    EXPECT_FALSE(Item(kFollowerKey)->IsHidden());
    EXPECT_FALSE(Item(kFollowerKey)->GetReadOnly());
    EXPECT_TRUE(Item(kLockedKey)->GetReadOnly());

    struct Case {
        const char* text;
        bool hidden;
        bool readOnly;
    };
    // The order matters: 8 hides the follower, 9 brings it back locked, and 7 unlocks it. Ending
    // on 7 leaves it visible for the check after the node is gone.
    for (const Case& c : {Case{"8", true, false}, Case{"9", false, true}, Case{"7", false, false}}) {
        ASSERT_TRUE(mode->CommitEdit(c.text));
        model.OnItemValueChanged(*mode);
        EXPECT_TRUE(node->lastApply) << "an edit applies its defaults";
        EXPECT_EQ(Item(kFollowerKey)->IsHidden(), c.hidden) << c.text;
        EXPECT_EQ(Item(kFollowerKey)->GetReadOnly(), c.readOnly) << c.text;
        EXPECT_TRUE(Item(kLockedKey)->GetReadOnly()) << c.text;
    }

    // A node that has gone is not asked (the sanitizer would see it touched).
    node.reset();
    // With nobody to ask, the follower keeps the state the last edit gave it.
    model.OnItemValueChanged(*mode);
    EXPECT_FALSE(Item(kFollowerKey)->IsHidden());
}

} // namespace
