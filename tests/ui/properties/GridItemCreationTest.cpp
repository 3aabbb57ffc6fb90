/*
 * Checks how a raw property value turns into an item of the property grid: which class it gets,
 * what text it shows, whether it can be edited and where it is attached. The helpers pack a type,
 * a subtype and raw bytes into a property, and the fixture passes that to the factory with a
 * parent category and a context. The context carries what the factory needs beyond the property:
 * the list of top-level items, the number of selected nodes and a callback that fills in choices.
 * Refusals are recognised by a null result together with the count of logged assertions, so the
 * log is captured before each test. The last test changes application-wide settings and puts them
 * back at its end.
 */
#include "ui/properties/PropertyGridItemFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyItem.h"
#include "tests/support/LogCapture.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyAngle.h"
#include "ui/properties/GridPropertyAutoHideBool.h"
#include "ui/properties/GridPropertyConstantLightLevel.h"
#include "ui/properties/GridPropertyIPv4.h"
#include "ui/properties/GridPropertyLatitude.h"
#include "ui/properties/GridPropertyLongitude.h"
#include "ui/properties/GridPropertyNumberHex.h"
#include "ui/properties/GridPropertyNumberWithStringReplace.h"
#include "ui/properties/GridPropertyPercentage.h"
#include "ui/properties/GridPropertyPercentageFromSysXLevel.h"
#include "ui/properties/GridPropertyPercentageOrUnknown.h"
#include "ui/properties/GridPropertySceneLevelAndPowerOnVariations.h"
#include "ui/properties/GridPropertySceneLevelPercentage.h"
#include "ui/properties/GridValueOrAutomatic.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemDouble.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"
#include "ui/properties/XTPPropertyGridItemNumber.h"

namespace {

// Expected captions are looked up by id in the same table the items use, so the tests do not hold
// the wording themselves.
const std::string& L(uint32_t id)
{
    return GridItemText::Lang(id);
}

// Lines add up during a test, so callers note the count first and compare the difference.
size_t Asserts()
{
    return LinesContaining("Assert in file").size();
}

// A property of the list as a node fills it.
std::unique_ptr<CPropertyItem> Property(uint16_t type, uint32_t subtype, const void* raw, uint32_t size,
                                        uint32_t flags = 0x1F000C01, uint32_t key = 3, uint16_t caption = 738)
{
    auto property = std::make_unique<CPropertyItem>(key, size);
    PropertyDescriptor descriptor;
    // The descriptor is packed in bits: the caption id sits above bit 12 of the first word, and
    // the second holds the type below bit 12 with the subtype above it. Type 8 with subtype 0x233
    // becomes 0x233008.
    descriptor.word0 = static_cast<uint32_t>(caption) << 12;
    descriptor.word1 = type | (subtype << 12);
    descriptor.word2 = size;
    property->ApplyDescriptor(descriptor);
    // Null leaves the value as the property was constructed, which suits categories. Otherwise raw
    // must point to at least size readable bytes.
    if (raw != nullptr)
        std::memcpy(property->GetValue(), raw, size);
    property->SetResult(flags);
    return property;
}

// Shorthand for the kinds with a 32-bit value. The address of the parameter is good enough, since
// the bytes are copied before the call returns.
std::unique_ptr<CPropertyItem> Word(uint16_t type, uint32_t raw, uint32_t subtype = 0, uint32_t flags = 0x1F000C01)
{
    return Property(type, subtype, &raw, 4, flags);
}

class GridItemCreationTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    static GridItemContext ContextOf(std::vector<std::unique_ptr<CXTPPropertyGridItem>>& top)
    {
        // The context keeps a pointer to the vector and not a copy, so items added by the factory
        // appear in the vector of the fixture.
        GridItemContext made;
        made.topLevel = &top;
        return made;
    }

    CXTPPropertyGridItem* Create(CPropertyItem& property)
    {
        return PropertyGridItemFactory::CreateGridItem(&parent, property, context);
    }

    CXTPPropertyGridItemCategory parent{"Parent"};
    // Declared before the context, whose initializer takes its address.
    std::vector<std::unique_ptr<CXTPPropertyGridItem>> topLevel;
    GridItemContext context = ContextOf(topLevel);
};

TEST_F(GridItemCreationTest, EachKindMakesItsItemAndShowsTheRawValue)
{
    // Differs from the usual flags by the bit 0x4. A value out of range makes some kinds
    // read-only, and this bit lifts that: 150 in kind 15 can be edited with it and not without it.
    const uint32_t kDiffer = 0x1F000C05;
    struct Case {
        uint16_t type;
        uint32_t raw;
        uint32_t subtype;
        uint32_t flags;
        std::string value;
        bool readOnly;
        std::function<bool(const CXTPPropertyGridItem*)> isClass;
    };
    // The null pointer passed in serves only to name a type. Comparing typeid demands exactly that
    // class, where a dynamic_cast would also accept a derived one and could not single out the
    // plain base item.
    auto is = [](auto* typed) {
        return [](const CXTPPropertyGridItem* item) {
            return typeid(*item) == typeid(std::remove_pointer_t<decltype(typed)>);
        };
    };
    // Some rows scale or limit the raw number. A full level is 51200, so 25600 shows as 50%; 125
    // in kind 70 is counted in tenths and shows 12.50; an address is read from its highest byte,
    // so 0xC0000201 is 192.0.2.1. Angles are limited, 400 to 359 and -500 to -360, and kind 82
    // stops at 512. Kinds 4 and 61 count from one, so a raw 9 shows as 10.
    const Case cases[] = {
        {3, 42, 0, 0x1F000C01, "42", false, is((CXTPPropertyGridItemNumber*)nullptr)},
        {3, 0xFFFFFFFF, 0, 0x1F000C01, "-1", false, is((CXTPPropertyGridItemNumber*)nullptr)},
        {4, 0, 0, 0x1F000C01, "1", false, is((CXTPPropertyGridItemNumber*)nullptr)},
        {61, 9, 0, 0x1F000C01, "10", false, is((CXTPPropertyGridItemNumber*)nullptr)},
        {15, 50, 0, 0x1F000C01, "50%", false, is((CGridPropertyPercentage*)nullptr)},
        {15, 150, 0, 0x1F000C01, "150%", true, is((CGridPropertyPercentage*)nullptr)},
        {15, 150, 0, kDiffer, "150%", false, is((CGridPropertyPercentage*)nullptr)},
        {16, 0xFFFFFFFF, 0, 0x1F000C01, L(1267), true, is((CGridPropertyPercentageOrUnknown*)nullptr)},
        {17, 150, 0, 0x1F000C01, L(1101), true, is((CGridPropertyPercentage*)nullptr)},
        {18, static_cast<uint32_t>(-40), 0, 0x1F000C01, "-40%", false, is((CGridPropertyPercentage*)nullptr)},
        {19, 25600, 0, 0x1F000C01, "50.0%", false, is((CGridPropertyPercentageFromSysXLevel*)nullptr)},
        {19, 0xFFFF, 0, 0x1F000C01, L(1101), true, is((CGridPropertyPercentageFromSysXLevel*)nullptr)},
        {19, 0xFFFF, 0, kDiffer, L(1101), false, is((CGridPropertyPercentageFromSysXLevel*)nullptr)},
        {20, 25600, 0, 0x1F000C01, "50%", false, is((CGridPropertyPercentage*)nullptr)},
        {20, 51201, 0, 0x1F000C01, "51201%", false, is((CGridPropertyPercentage*)nullptr)},
        {23, 0xC0000201, 0, 0x1F000C01, "192.0.2.1", false, is((CGridPropertyIPv4*)nullptr)},
        {24, 0x05050002, 0, 0x1F000C01, "5.5.0.2", false, is((CXTPPropertyGridItem*)nullptr)},
        {13, 0, 0, 0x1F000C01, L(1267), false, is((CXTPPropertyGridItem*)nullptr)},
        {14, 0, 0, 0x1F000C01, L(411), false, is((CXTPPropertyGridItem*)nullptr)},
        {14, 86400, 0, 0x1F000C01, "00:00:00 02-Jan-1970", false, is((CXTPPropertyGridItem*)nullptr)},
        {43, 230, 0, 0x1F000C01, "200", false, is((CGridPropertyConstantLightLevel*)nullptr)},
        {43, 253, 0, 0x1F000C01, L(1259), false, is((CGridPropertyConstantLightLevel*)nullptr)},
        {44, 255, 0, 0x1F000C01, L(1267), false, is((CGridPropertyConstantLightLevel*)nullptr)},
        {46, 0, 0, 0x1F000C01, L(1251), false, is((CGridPropertyConstantLightLevel*)nullptr)},
        {46, 60000, 0, 0x1F000C01, "60000", false, is((CGridPropertyConstantLightLevel*)nullptr)},
        {50, 51202, 0, 0x1F000C01, L(1256), false, is((CGridPropertySceneLevelPercentage*)nullptr)},
        {50, 40, 0, 0x1F000C01, "40%", false, is((CGridPropertySceneLevelPercentage*)nullptr)},
        {51, 51201, 0, 0x1F000C01, L(1259), true, is((CGridPropertySceneLevelPercentage*)nullptr)},
        {52, 51201, 0, 0x1F000C01, L(1618), true, is((CGridPropertySceneLevelPercentage*)nullptr)},
        {53, 300, 0, 0x1F000C01, L(1101), false, is((CGridPropertySceneLevelPercentage*)nullptr)},
        {51, 300, 0, kDiffer, L(1101), false, is((CGridPropertySceneLevelPercentage*)nullptr)},
        {54, 25600, 0, 0x1F000C01, "50%", false, is((CGridPropertySceneLevelAndPowerOnVariations*)nullptr)},
        {59, 0, 100, 0x1F000C01, L(1101), false, is((CGridPropertyNumberWithStringReplace*)nullptr)},
        {60, 255, 131, 0x1F000C01, L(1263), false, is((CGridPropertyNumberWithStringReplace*)nullptr)},
        {60, 4, 131, 0x1F000C01, "5", false, is((CGridPropertyNumberWithStringReplace*)nullptr)},
        {64, 7, 0, 0x1F000C01, "7", false, is((CGridPropertyNumberWithStringReplace*)nullptr)},
        {70, 0, 0, 0x1F000C01, "0.10", false, is((CXTPPropertyGridItemDouble*)nullptr)},
        {70, 125, 0, 0x1F000C01, "12.50", false, is((CXTPPropertyGridItemDouble*)nullptr)},
        {77, 0xBEEF, 0, 0x1F000C01, "0xBEEF", false, is((CGridPropertyNumberHex*)nullptr)},
        {82, 0, 0, 0x1F000C01, L(2156), false, is((CGridValueOrAutomatic*)nullptr)},
        {82, 600, 0, 0x1F000C01, "512", false, is((CGridValueOrAutomatic*)nullptr)},
        {27, 400, 0, 0x1F000C01, "359\xC2\xB0", false, is((CGridPropertyAngle*)nullptr)},
        {27, static_cast<uint32_t>(-500), 0, 0x1F000C01, "-360\xC2\xB0", false, is((CGridPropertyAngle*)nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " raw " << c.raw);
        auto property = Word(c.type, c.raw, c.subtype, c.flags);
        CXTPPropertyGridItem* item = Create(*property);
        // Stops the test on a null item, as applying typeid to a dereferenced null pointer throws.
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(c.isClass(item)) << typeid(*item).name();
        EXPECT_EQ(item->GetValue(), c.value);
        // The default equals the first value, so a new item does not count as changed even where
        // the text was limited or replaced by a caption.
        EXPECT_EQ(item->GetDefaultValue(), c.value);
        EXPECT_FALSE(item->IsValueChanged());
        EXPECT_EQ(item->GetReadOnly(), c.readOnly);
        EXPECT_EQ(item->GetID(), 3u);
        // The upper half holds the type, so kind 15 gives 0x000F0004. The lower half is 4 in every
        // row, and all these values are four bytes long.
        EXPECT_EQ(item->GetItemData(), (static_cast<uint32_t>(c.type) << 16) | 4u);
        EXPECT_EQ(item->GetParentItem(), &parent);
    }
}

TEST_F(GridItemCreationTest, NarrowAndWideRawValues)
{
    const uint8_t on = 1;
    const uint16_t quarters = 10;
    const uint16_t hundredths = 1234;
    const double number = 2.5;
    // The size goes with the pointer because these kinds read one, two or eight bytes. Kind 62
    // counts in quarters, so 10 is 2.50, and kind 63 in hundredths, so 1234 is 12.34.
    struct Case {
        uint16_t type;
        const void* raw;
        uint32_t size;
        std::string value;
    } cases[] = {
        {6, &on, 1, "True"}, {7, &on, 1, "True"}, {58, &on, 1, "True"},
        {62, &quarters, 2, "2.50"}, {63, &hundredths, 2, "12.34"}, {5, &number, 8, "2.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto property = Property(c.type, 0, c.raw, c.size);
        CXTPPropertyGridItem* item = Create(*property);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetValue(), c.value);
    }
    auto check = Property(7, 0, &on, 1);
    // Kinds 6, 7 and 58 all show "True", so the style and the class have to be checked separately:
    // 7 is drawn as a check box, and 58 has a class of its own.
    EXPECT_TRUE(dynamic_cast<CXTPPropertyGridItemBool*>(Create(*check))->IsCheckBoxStyle());
    auto autoHide = Property(58, 0, &on, 1);
    EXPECT_NE(dynamic_cast<CGridPropertyAutoHideBool*>(Create(*autoHide)), nullptr);
}

TEST_F(GridItemCreationTest, RaisesTheRawValueOfTheOneBasedKindsInPlace)
{
    auto property = Word(4, 0);
    Create(*property);
    // Making the item changes the property itself: its stored 0 is now 1, in step with the text
    // shown. Kind 3 counts from zero and is left alone.
    EXPECT_EQ(property->GetNumber(), 1u);
    auto plain = Word(3, 0);
    Create(*plain);
    EXPECT_EQ(plain->GetNumber(), 0u);
}

TEST_F(GridItemCreationTest, ValueShorterThanItsKindReadsMakesNoItem)
{
    // A one-byte value of a 32-bit kind would be read, and raised, past its end.
    const uint8_t byte = 7;
    // One byte is too little for each of these, which read two (62), eight (5) or four bytes (the
    // others).
    for (uint16_t type : {3, 4, 5, 15, 23, 62}) {
        SCOPED_TRACE(type);
        auto property = Property(type, 0, &byte, 1);
        const size_t before = Asserts();
        EXPECT_EQ(Create(*property), nullptr);
        EXPECT_EQ(Asserts(), before + 1);
        // The stored byte must still be 7. Kind 4 in particular would otherwise have been raised
        // before the size was checked.
        EXPECT_EQ(property->GetFlag(), 7);
    }
    // A refused item must not have been attached to the parent on the way.
    EXPECT_TRUE(parent.GetChildren().empty());
}

TEST_F(GridItemCreationTest, KindsWithoutItemAndItemsWithoutParent)
{
    // These types yield no item although the parent and the four-byte value are in order.
    for (uint16_t type : {9, 21, 22, 55, 69, 73, 83, 400}) {
        SCOPED_TRACE(type);
        auto property = Word(type, 1);
        EXPECT_EQ(Create(*property), nullptr);
    }
    auto number = Word(3, 1);
    // Counted only now, after the loop, so that just the call without a parent is measured. An
    // ordinary item needs a parent and is not placed in the top-level list instead.
    const size_t before = Asserts();
    EXPECT_EQ(PropertyGridItemFactory::CreateGridItem(nullptr, *number, context), nullptr);
    EXPECT_EQ(Asserts(), before + 1);
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_TRUE(topLevel.empty());
}

TEST_F(GridItemCreationTest, CategoriesShowTheSelectionCount)
{
    const std::string general = L(1234);
    struct Case {
        uint32_t nodes;
        std::string caption;
    } cases[] = {{1, general}, {3, general + " (3)"}};
    // A single node shows the plain caption, while three add " (3)" so the user sees that the
    // values stand for several nodes.
    for (const Case& c : cases) {
        context.selectedNodeCount = c.nodes;
        auto property = Property(0, 1, nullptr, 4, 0x1F000C01, 1, 1234);
        CXTPPropertyGridItem* item = PropertyGridItemFactory::CreateGridItem(nullptr, *property, context);
        ASSERT_NE(item, nullptr);
        // A category made without a parent is owned by the top-level vector, and the returned
        // pointer merely refers to it.
        EXPECT_EQ(item, topLevel.back().get());
        EXPECT_EQ(item->GetCaption(), c.caption);
        EXPECT_TRUE(item->IsExpanded());
    }
    // The caption built here ends in a line break, which the caption of the finished item above
    // does not have.
    EXPECT_EQ(PropertyGridItemFactory::CategoryCaption(1234, 2), general + " (2)\n");
    // A sub-category goes under its parent with the plain caption.
    auto sub = Property(1, 1, nullptr, 4, 0x1F000C01, 1, 1234);
    // The selection count is still 3 from the loop, so the plain caption shows that a sub-category
    // leaves the count out.
    CXTPPropertyGridItem* item = Create(*sub);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetCaption(), general);
    EXPECT_EQ(item->GetDescription(), L(170));
}

TEST_F(GridItemCreationTest, TextItemsShowValidTextUpToTheValueAndCountTheirLines)
{
    char raw[16] = {};
    // The text has 11 bytes, and the rest of the zeroed array ends it. Its two line breaks make
    // three lines.
    std::memcpy(raw, "one\r\ntwo\r\n3", 11);
    auto multi = Property(2, 0x5B, raw, sizeof(raw));
    CXTPPropertyGridItem* item = Create(*multi);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetValue(), "one\r\ntwo\r\n3");
    EXPECT_EQ(item->GetMultiLineCount(), 3u);

    // A value filled to its end without a zero, ending in half a character.
    const char cut[6] = {'a', 'b', 'c', 'd', '\xC3', '\xA9'};
    // Just five of the six bytes are passed, so the last is the first half of a two-byte
    // character. The text has to end with the value although no zero follows, and the broken byte
    // must not be shown as it stands.
    auto full = Property(2, 0, cut, 5);
    item = Create(*full);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetValue().substr(0, 4), "abcd");
    EXPECT_NE(item->GetValue(), std::string("abcd\xC3", 5));
    EXPECT_EQ(item->GetMultiLineCount(), 1u);
}

TEST_F(GridItemCreationTest, EnumerationsGetTheirChoicesFromTheSubtypesList)
{
    std::vector<uint32_t> lists;
    // The callback stands in for the source of the choices and records which list was asked for.
    // It stays in the context, so the later items of this test get the same four choices.
    context.addChoices = [&lists](CXTPPropertyGridItemEnum& item, uint32_t list, uint32_t) {
        lists.push_back(list);
        item.AddChoice("Off", 0);
        item.AddChoice("On", 1);
        item.AddChoice("Half", 0xFFFF);
        item.AddChoice("45 deg", 45);
    };
    auto on = Word(8, 1, 0x233); // list 0x33
    auto* item = dynamic_cast<CXTPPropertyGridItemEnum*>(Create(*on));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetValue(), "On");
    EXPECT_EQ(item->GetEnum(), 1);
    // The subtype 0x233 must arrive as list 0x33, and exactly once, so its higher bits are not
    // part of the list number.
    EXPECT_EQ(lists, std::vector<uint32_t>{0x33});

    // The same value 0xFFFF makes the item read-only for subtypes 67 and 68 but not for 66, and
    // the flag bit 0x4 lifts this for 67.
    struct Case {
        uint32_t subtype;
        uint32_t flags;
        bool readOnly;
    } cases[] = {{67, 0x1F000C01, true}, {68, 0x1F000C01, true}, {67, 0x1F000C05, false}, {66, 0x1F000C01, false}};
    for (const Case& c : cases) {
        auto property = Word(8, 0xFFFF, c.subtype, c.flags);
        EXPECT_EQ(Create(*property)->GetReadOnly(), c.readOnly) << c.subtype;
    }

    // A choice with a matching value takes precedence over the number: 45 shows the caption and
    // not the degrees that the kind shows without choices.
    auto angle = Word(27, 45);
    EXPECT_EQ(Create(*angle)->GetValue(), "45 deg");
    // Levels above 51200 show their choice's caption.
    auto powerOn = Word(54, 0xFFFF);
    CXTPPropertyGridItem* variations = Create(*powerOn);
    EXPECT_EQ(variations->GetValue(), "Half");
    // Showing a caption instead of a percentage must not make the new item look edited.
    EXPECT_FALSE(variations->IsValueChanged());
}

} // namespace

// How a version was read is traced for the highest user level alone.
TEST_F(GridItemCreationTest, AVersionIsTracedOnlyForTheHighestUserLevel)
{
    CDiagnostics& diagnostics = GetDiagnostics();
    // The diagnostics entry and the user mode outlive this test, so both are saved here and
    // restored after the last case.
    const DiagnosticsFeatureEntry saved = diagnostics.GetFeatureEntry(DF_UI);
    DiagnosticsFeatureEntry entry = saved;
    // Tracing is opened fully for the UI feature, so a missing line can only be due to the user
    // level.
    entry.enabled = 1;
    entry.maxLevel = DL_DETAIL;
    entry.subFeatureMask = kDiagAllSubFeatures;
    diagnostics.SetFeatureEntry(DF_UI, entry);
    const uint32_t savedMode = GetApplicationState().GetUserMode();
    // All cases read the same version. Subtype 0 traces bLeadingZero as 1 and subtype 6 as 0,
    // while the levels below the highest expect an empty list.
    struct Case {
        uint32_t userMode;
        uint32_t subtype;
        std::vector<std::string> traced;
    } cases[] = {
        {kUserLevelHighest, 0, {"PUI_Version - bLeadingZero: 1, pPropInfo->itemGeneralType: 0, version: 0x05050002:5.5.0.2"}},
        {kUserLevelHighest, 6, {"PUI_Version - bLeadingZero: 0, pPropInfo->itemGeneralType: 6, version: 0x05050002:5.5.0.2"}},
        {kUserLevelHighest >> 1, 0, {}},
        {kUserLevelLowest, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userMode);
        GetApplicationState().SetUserMode(c.userMode);
        // Lines of the case before are dropped, or a level that traces nothing would seem to have
        // traced.
        TestReader().Clear();
        auto property = Word(24, 0x05050002, c.subtype);
        ASSERT_NE(Create(*property), nullptr);
        std::vector<std::string> traced = LinesContaining("PUI_Version");
        // The part of the line before the message is cut off, since the logger adds it. The search
        // cannot fail, as these lines were chosen for containing the word.
        for (std::string& line : traced)
            line = line.substr(line.find("PUI_Version"));
        // Comparing the whole list also catches a version that is traced twice.
        EXPECT_EQ(traced, c.traced);
    }
    GetApplicationState().SetUserMode(savedMode);
    diagnostics.SetFeatureEntry(DF_UI, saved);
}
