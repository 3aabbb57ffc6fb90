#include "ui/properties/GridPropertyChildEnum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/PropertyDefinitions.h"
#include "model/PropertyItem.h"
#include "tests/support/LogCapture.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyQMotionCommand.h"
#include "ui/properties/GridPropertySomfyCommand.h"
#include "ui/properties/GridPropertySomfyDestinationAddress.h"
#include "ui/properties/GridPropertySomfyDestinationGroup.h"
#include "ui/properties/GridPropertySomfyDestinationType.h"
#include "ui/properties/GridPropertySomfyModifier.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/PropertyGridItemFactory.h"
#include "ui/properties/PropertyValueConverter.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {

const std::string& L(uint32_t id)
{
    return GridItemText::Lang(id);
}

// A spare key whose definition the tests size; its row is restored after.
constexpr uint32_t kKey = 700;
constexpr uint32_t kValuesDiffer = PropertyGridItemFactory::kValuesDiffer;

class BlindCommandItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        saved = *GetPropertyDefinition(kKey);
    }
    void TearDown() override { *GetPropertyDefinition(kKey) = saved; }

    // The item of a raw word, made as the grid makes it.
    CXTPPropertyGridItem* Make(uint16_t type, uint32_t raw, bool differ = false)
    {
        PropertyDescriptor& definition = *GetPropertyDefinition(kKey);
        definition.word1 = type;
        definition.word2 = 4;
        properties.push_back(std::make_unique<CPropertyItem>(kKey, 4));
        CPropertyItem& property = *properties.back();
        property.ApplyDescriptor(definition);
        std::memcpy(property.GetValue(), &raw, sizeof(raw));
        property.SetResult(0x1F000C01 | (differ ? kValuesDiffer : 0));
        return PropertyGridItemFactory::CreateGridItem(&parent, property, context);
    }

    // The word the item writes back; 0xDEADBEEF when it writes nothing.
    static uint32_t Written(const CXTPPropertyGridItem& item)
    {
        std::vector<uint8_t> value;
        if (!PropertyValueConverter::ToRawValue(item, value) || value.size() < 4)
            return 0xDEADBEEF;
        uint32_t word = 0;
        std::memcpy(&word, value.data(), sizeof(word));
        return word;
    }

    PropertyDescriptor saved;
    CXTPPropertyGridItemCategory parent{"Parent"};
    GridItemContext context;
    std::vector<std::unique_ptr<CPropertyItem>> properties;
};

TEST_F(BlindCommandItemsTest, FixedChoicesShowTheRawValuesLabel)
{
    struct Case {
        uint16_t type;
        const std::type_info& cls;
        uint32_t raw;
        uint32_t labelText; // 0: no choice matches
        std::vector<int32_t> data;
    };
    const Case cases[] = {
        {PUI_SomfyDestinationType, typeid(CGridPropertySomfyDestinationType), 2, 63, {0, 1, 2}},
        {PUI_SomfyCommand, typeid(CGridPropertySomfyCommand), 5, 545, {0, 1, 2, 3, 5}},
        {PUI_SomfyCommand, typeid(CGridPropertySomfyCommand), 4, 0, {0, 1, 2, 3, 5}},
        {PUI_SomfyModifier, typeid(CGridPropertySomfyModifier), 4, 2142, {0, 4}},
        {PUI_SomfyModifier, typeid(CGridPropertySomfyModifier), 1, 0, {0, 4}},
        {PUI_QMotionCommand, typeid(CGridPropertyQMotionCommand), 0, 1263, {0, 1, 2, 3, 5}},
        {PUI_QMotionCommand, typeid(CGridPropertyQMotionCommand), 3, 1064, {0, 1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " raw " << c.raw);
        CXTPPropertyGridItem* made = Make(c.type, c.raw);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(typeid(*made), c.cls);
        auto& item = dynamic_cast<CXTPPropertyGridItemEnum&>(*made);
        std::vector<int32_t> data;
        for (const PropertyGridChoice& choice : item.GetChoices())
            data.push_back(choice.data);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(item.GetValue(), c.labelText != 0 ? L(c.labelText) : std::string());
        EXPECT_FALSE(item.IsValueChanged());
        // Left alone, the item writes what it was given.
        EXPECT_EQ(Written(item), c.raw);

        // Differing nodes: no choice is shown.
        CXTPPropertyGridItem* differing = Make(c.type, c.raw, true);
        EXPECT_EQ(differing->GetValue(), "");
        EXPECT_EQ(dynamic_cast<CXTPPropertyGridItemEnum&>(*differing).GetEnum(), -1);
    }
}

TEST_F(BlindCommandItemsTest, ANewChoiceIsAChangeTheGridIsNotToldOf)
{
    auto& command = dynamic_cast<CXTPPropertyGridItemEnum&>(*Make(PUI_SomfyCommand, 0));
    ASSERT_EQ(command.GetValue(), L(1263));
    // Chosen from the drop-down or typed in any case.
    ASSERT_TRUE(command.CommitEdit(L(2140)));
    EXPECT_EQ(command.GetEnum(), 2);
    EXPECT_TRUE(command.IsValueChanged());
    EXPECT_FALSE(command.NotifiesValueChange());
    EXPECT_EQ(Written(command), 2u);
    // A text that is no choice is refused and changes nothing.
    EXPECT_FALSE(command.CommitEdit("sideways"));
    EXPECT_EQ(command.GetEnum(), 2);
    // Back to the first choice: no change any more.
    ASSERT_TRUE(command.CommitEdit(L(1263)));
    EXPECT_FALSE(command.IsValueChanged());

    // An ordinary enumeration still tells the grid.
    CXTPPropertyGridItemEnum plain("Plain", 0);
    EXPECT_TRUE(plain.NotifiesValueChange());
}

TEST_F(BlindCommandItemsTest, DestinationNumbersAreHexadecimal)
{
    struct Case {
        const char* typed;
        uint32_t written;
    };
    const Case cases[] = {
        {"1A2B", 0x1A2B}, {"ff", 0xFF},      {"0x10", 0x10}, {" 7", 7},
        {"zz", 0},        {"", 0},           {"FFFFFFFF", 0xFFFFFFFF},
        // Beyond 32 bits the number names no destination rather than another one.
        {"1FFFFFFFF", 0},
    };
    for (const uint16_t type : {uint16_t{PUI_SomfyDestinationAddress}, uint16_t{PUI_SomfyDestinationGroup}}) {
        CXTPPropertyGridItem* item = Make(type, 0x3C);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetValue(), "3C");
        EXPECT_EQ(type == PUI_SomfyDestinationAddress,
                  dynamic_cast<CGridPropertySomfyDestinationAddress*>(item) != nullptr);
        EXPECT_EQ(Written(*item), 0x3Cu);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            ASSERT_TRUE(item->CommitEdit(c.typed));
            EXPECT_EQ(Written(*item), c.written);
        }
    }
}

TEST_F(BlindCommandItemsTest, DifferingDestinationsKeepWhatIsTyped)
{
    CXTPPropertyGridItem* item = Make(PUI_SomfyDestinationGroup, 9, true);
    ASSERT_EQ(item->GetValue(), L(GridItemText::kMultipleValuesTextId));
    EXPECT_FALSE(item->IsValueChanged());
    ASSERT_TRUE(item->CommitEdit("b"));
    EXPECT_EQ(item->GetValue(), "b");
    EXPECT_TRUE(item->IsValueChanged());
    EXPECT_EQ(Written(*item), 0xBu);
}

} // namespace
