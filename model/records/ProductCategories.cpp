#include "model/records/ProductCategories.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"

namespace {
constexpr const char* kModule = "ProductCategories";
constexpr size_t kCategoryCount = 40;
constexpr int32_t kNone = ProductCategories::kNone;

struct CategoryRow {
    int32_t id;
    int32_t parent;
    const char* englishName;
    uint32_t langId;
};

// Table order is also the order of a parent's children in the palette. The
// scene-panel sub-categories 11 to 19 share the English name of their parent
// 10, so a lookup by name finds 10; each has its own language text.
constexpr CategoryRow kCategoryRows[] = {
    {1, 34, "Dimmers", 1217},
    {2, 34, "Converters", 303},
    {3, 34, "Switching Units", 1233},
    {4, 34, "LED Drivers", 1225},
    {5, 35, "Keypad Series A", 1210},
    {6, 35, "Keypad Series B", 1211},
    {7, 35, "Keypad Series C", 1212},
    {8, 35, "Keypad Series D", 3302},
    {9, 35, "Keypad Series E", 1213},
    {10, 35, "Corvantis", 3188},
    {11, 10, "Corvantis", 3192},
    {12, 10, "Corvantis", 3193},
    {13, 10, "Corvantis", 3194},
    {14, 10, "Corvantis", 3195},
    {15, 10, "Corvantis", 3196},
    {16, 10, "Corvantis", 3197},
    {17, 10, "Corvantis", 3198},
    {18, 10, "Corvantis", 3199},
    {19, 10, "Corvantis", 3301},
    {20, 35, "EnOcean Controls", 1218},
    {21, 35, "Sliders", 1232},
    {22, 35, "Rotary Controls", 1226},
    {23, 35, "Input Units", 1223},
    {24, 35, "Sensors", 1230},
    {25, 35, "IR Receivers", 1224},
    {26, 36, "nebo Ballasts", 1231},
    {27, 36, "Tarq Ballasts", 1221},
    {28, 36, "Tarq Compact Ballasts", 1222},
    {29, 36, "DALI Ballasts", 1216},
    {30, 34, "Emergency", 936},
    {31, 34, "HID", 1220},
    {32, 34, "Halogen", 1219},
    {33, 34, "Colour", 100},
    {34, kNone, "Control Gear", 1193},
    {35, kNone, "Control Devices", 301},
    {36, 34, "Ballasts", 1209},
    {37, kNone, "R-VOX Dimmers", 1228},
    {38, kNone, "R-VOX Relay Units", 1229},
    {39, kNone, "R-VOX Converters", 1227},
    {40, kNone, "Hidden", 3145},
};
static_assert(std::size(kCategoryRows) == kCategoryCount);
} // namespace

ProductCategories::ProductCategories()
{
    m_rows.reserve(kCategoryCount + 1);
    for (const CategoryRow& row : kCategoryRows)
        m_rows.push_back({row.id, row.parent, row.englishName, row.langId});
    if (m_rows.size() != kCategoryCount)
        ReportAssert(kModule, __LINE__);
}

const ProductCategories::Row* ProductCategories::Find(int32_t id) const
{
    for (const Row& row : m_rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

const ProductCategories::Row* ProductCategories::FindByName(const std::string& name) const
{
    for (const Row& row : m_rows) {
        if (row.englishName == name)
            return &row;
    }
    return nullptr;
}

bool ProductCategories::FindIdByName(const std::string& name, int32_t& id) const
{
    const Row* row = FindByName(name);
    if (row == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    id = row->id;
    return true;
}

int32_t ProductCategories::GetIdByName(const std::string& name) const
{
    const Row* row = FindByName(name);
    return row != nullptr ? row->id : kNone;
}

bool ProductCategories::Contains(int32_t id, int32_t& out) const
{
    if (Find(id) == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    out = id;
    return true;
}

std::string ProductCategories::GetName(int32_t id) const
{
    const Row* row = Find(id);
    if (row == nullptr) {
        ReportAssert(kModule, __LINE__);
        return std::string();
    }
    std::string title;
    return GetLang().GetTextTitle(title, row->langId);
}

int32_t ProductCategories::GetParent(int32_t id) const
{
    const Row* row = Find(id);
    if (row == nullptr) {
        ReportAssert(kModule, __LINE__);
        return kNone;
    }
    return row->parent;
}

int32_t ProductCategories::GetNextChild(int32_t current, int32_t parent) const
{
    bool take = current == kNone;
    for (const Row& row : m_rows) {
        if (row.parent != parent)
            continue;
        if (take)
            return row.id;
        if (row.id == current)
            take = true;
    }
    return kNone;
}

const ProductCategories& GetProductCategories()
{
    static const ProductCategories categories;
    return categories;
}
