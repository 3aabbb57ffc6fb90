// The items of a real node of the sample design, built from the property list
// the node fills, against what the node answers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/PropertyDefinitions.h"
#include "model/PropertyList.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/support/TempFolder.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/PropertyGridItemFactory.h"
#include "ui/properties/PropertyValueConverter.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemNumber.h"

namespace {

// The router belongs to the design of the base fixture and is only borrowed here. Items made under
// top are kept as its children, which is where ItemOf looks for them.
class SampleNodeItemsTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        router = Router(0);
        // A fatal failure in SetUp keeps the test body from running, so the tests use router
        // without checking it again.
        ASSERT_NE(router, nullptr);
    }
    const CXTPPropertyGridItem* ItemOf(uint32_t key) const
    {
        // Only direct children are searched, not the items below them; an unknown key gives null.
        for (const auto& item : top.GetChildren()) {
            if (item->GetID() == key)
                return item.get();
        }
        return nullptr;
    }

    CXNode* router = nullptr;
    CXTPPropertyGridItemCategory top{"Selection"};
};

TEST_F(SampleNodeItemsTest, ItemsOfARouterShowWhatTheNodeAnswers)
{
    CPropertyList list;
    router->BuildProperties(list);
    // The general heading first; the router's own headings follow it.
    ASSERT_GE(list.GetCount(), 1u);
    // The count is asserted first, because front() on an empty list is undefined.
    const CPropertyItem& group = *list.GetItems().front();
    ASSERT_EQ(group.GetID(), 1u);
    GridItemContext context;
    for (const auto& property : group.GetChildren())
        PropertyGridItemFactory::CreateGridItem(&top, *property, context);

    // The expected texts are asked from the node itself, so the cases hold whatever the sample's
    // router is called. The path under key 2 is shown with an "@" before it.
    struct Case {
        uint32_t key;
        std::string value;
    } cases[] = {
        {2, "@" + router->GetAddressPath()},
        {5, router->GetTypeName()},
        {6, router->GetName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CXTPPropertyGridItem* item = ItemOf(c.key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetValue(), c.value);
        EXPECT_EQ(item->GetCaption(), GridItemText::Lang(list.Find(c.key)->GetCaption()));
        EXPECT_FALSE(item->IsValueChanged());
    }
    // Key 3 is compared as a number, not as text. The cast brings the item's number to the
    // unsigned type of the property.
    const auto* reference = dynamic_cast<const CXTPPropertyGridItemNumber*>(ItemOf(3));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(reference->GetNumber()), list.Find(3)->GetNumber());
}

TEST_F(SampleNodeItemsTest, AnEditedNameConvertsToWhatTheNodeTakes)
{
    CPropertyList list;
    router->BuildProperties(list);
    GridItemContext context;
    CXTPPropertyGridItem* name = PropertyGridItemFactory::CreateGridItem(&top, *list.Find(6), context);
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->CommitEdit("Lobby \xC3\xA9tage"));
    ASSERT_TRUE(name->IsValueChanged());
    std::vector<uint8_t> value;
    ASSERT_TRUE(PropertyValueConverter::ToRawValue(*name, value));
    // The raw bytes go to the node together with the definition of the same key, and the name read
    // back must equal what was typed, two-byte letter included.
    router->SetProperty(6, value.data(), GetPropertyDefinition(6));
    EXPECT_EQ(router->GetName(), "Lobby \xC3\xA9tage");

    // A name longer than the value is cut before the character that does not fit.
    std::string longName(62, 'x');
    // The name is now 62 + 2 = 64 bytes long, 65 with a closing zero. The expected result of 62
    // letters shows that the last character is dropped whole, with no half of it left in the name.
    longName += "\xC3\xA9";
    name->CommitEdit(longName);
    ASSERT_TRUE(PropertyValueConverter::ToRawValue(*name, value));
    router->SetProperty(6, value.data(), GetPropertyDefinition(6));
    EXPECT_EQ(router->GetName(), std::string(62, 'x'));
}

} // namespace
