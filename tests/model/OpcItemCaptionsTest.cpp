#include "model/OpcItemCaptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Row index of a found row, -1 for none.
int RowOf(const OpcItemRow* row)
{
    return row == nullptr ? -1 : static_cast<int>(row - kOpcItemCaptions);
}

TEST(OpcItemCaptions, FindById)
{
    struct Case {
        uint32_t id;
        int row;
        const char* caption;
    };
    const Case cases[] = {
        {5000, 0, "Output Level"}, {5009, 6, "Lamp Failure"}, {5006, 7, "Light Level"},
        {5018, 16, "Sorvane Emergency"}, {5008, 18, "Is Missing"},
        {0, -1, nullptr}, // the end row's id, never returned
        {4999, -1, nullptr}, {5019, -1, nullptr},
    };
    for (const Case& c : cases) {
        const OpcItemRow* row = FindOpcItemById(c.id);
        EXPECT_EQ(RowOf(row), c.row) << c.id;
        if (row != nullptr) {
            EXPECT_STREQ(row->caption, c.caption);
        }
    }
}

TEST(OpcItemCaptions, FindByPlaceholderIsExact)
{
    struct Case {
        std::string text;
        uint32_t id;
    };
    const Case cases[] = {
        {"<light level>", 5006},
        {"<is missing>", 5008},
        {"<emergency ft time>", 5011},
        {"<LIGHT LEVEL>", 0},
        {"Light Level", 0}, // the caption is no placeholder
        {"<light level> ", 0},
        {"\\<light level>", 0},
        {"", 0}, // the end row's empty placeholder is never matched
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindOpcItemByPlaceholder(c.text), c.id) << c.text;
}

// The first row in table order whose placeholder occurs in the item ID.
TEST(OpcItemCaptions, FindInItemId)
{
    struct Case {
        std::string itemId;
        int row;
    };
    const Case cases[] = {
        {"Site\\10.0.0.1\\DALI 1\\Lamp 3\\<output level>", 0},
        {"Site\\10.0.0.1\\DALI 1\\Lamp 3<emergency dt state>", 10},
        {"<sorvane dt>", 15},
        {"Site\\Lamp<is missing><output level>", 0}, // table order, not text order
        {"Site\\Lamp\\<Output Level>", -1},
        {"Site\\10.0.0.1\\DALI 1\\Lamp 3", -1},
        {"", -1}, // the end row's empty placeholder occurs in every text, yet is never returned
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowOf(FindOpcItemInItemId(c.itemId)), c.row) << c.itemId;
}

} // namespace
