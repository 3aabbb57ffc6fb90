/*
 * Decides which catalogue products the palette offers for a node and arranges them under their
 * categories. SetNode fills m_Entries through Collect; BuildRows turns those entries into nested
 * rows, and MakeDragElement packs one of them for a drag. Rows and drags name a product by its
 * index in m_Entries, so an index is good until the next SetNode. The entries are borrowed
 * pointers into the node factory's list, which must outlive them.
 */
#include "ui/trees/DevicePaletteModel.h"

#include <algorithm>
#include <functional>
#include <map>

#include "foundation/Diagnostics.h"
#include "foundation/NaturalCompare.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/Entity.h"
#include "model/records/ProductCategories.h"
#include "model/records/ProductLineItem.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "DevicePaletteModel";
// While the local node is live, SetNode lists nothing for nodes of these two sub-families.
constexpr uint32_t kSystemRootSubFamily = 1;
constexpr uint32_t kRouterSubFamily = 3;
// Top-level categories an online palette hides below kAllCategoriesUserMode.
constexpr int32_t kRestrictedTops[] = {34, 37, 38, 39};

// Writes the low byte first whatever the host's byte order: 0x01020304 at offset 40 gives 04 03 02
// 01 in bytes 40 to 43. The caller must leave room for four bytes.
void PutWord(std::array<uint8_t, DevicePaletteModel::kElementSize>& element, size_t offset, uint32_t word)
{
    for (size_t i = 0; i < 4; ++i)
        element[offset + i] = static_cast<uint8_t>(word >> (8 * i));
}
} // namespace

bool DevicePaletteModel::SetNode(const CXNode* node)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        m_Entries.clear();
        return false;
    }
    // Reported, but the node is still processed.
    if (node->GetFamily() == CXNode::kNoFamily)
        ReportAssert(kModule, __LINE__);
    m_Entries.clear();
    const uint32_t subFamily = node->GetSubFamily();
    if ((subFamily == kSystemRootSubFamily || subFamily == kRouterSubFamily) && GetLocalNode().IsLive())
        return false;
    Collect(node);
    // A node that accepts no product itself shows what its parent accepts, provided its Parent
    // flag is set and it has a parent.
    if (m_Entries.empty() && node->HasFlag(CXNode::Parent) && node->GetParent() != nullptr)
        Collect(node->GetParent());
    return !m_Entries.empty();
}

void DevicePaletteModel::Collect(const CXNode* node)
{
    m_Entries.clear();
    const CNodeFactory& factory = GetNodeFactory();
    for (const auto& entry : factory.GetProductLineItems()) {
        // With a null node the whole catalogue is taken, products without info included; otherwise
        // the product's family must be one the node can take as a child.
        if (node != nullptr) {
            const CEntity* info = factory.GetProductInfo(entry->GetProductId());
            if (info == nullptr || !node->CanAddChildType(static_cast<uint32_t>(info->GetFamily())))
                continue;
        }
        m_Entries.push_back(entry.get());
    }
}

int32_t DevicePaletteModel::TopLevelCategory(int32_t category)
{
    const ProductCategories& categories = GetProductCategories();
    // The table has no cycles; the bound only guards a broken one.
    for (int depth = 0; depth < 64 && category != kNoCategory; ++depth) {
        const int32_t parent = categories.GetParent(category);
        if (parent == kNoCategory)
            return category;
        category = parent;
    }
    return category;
}

int DevicePaletteModel::CompareCategories(int32_t first, int32_t second)
{
    if (first == second)
        return 0;
    // Equal ids were settled above, so the pinned first and last categories cannot contradict each
    // other here, and the sort gets a consistent order.
    if (first == kFirstCategory || second == kLastCategory)
        return -1;
    if (second == kFirstCategory || first == kLastCategory)
        return 1;
    const ProductCategories& categories = GetProductCategories();
    const int order = NaturalCompareStrings(categories.GetName(first), categories.GetName(second));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool DevicePaletteModel::IsRestrictedNow()
{
    return GetLocalNode().IsLive() && GetApplicationState().GetUserMode() < kAllCategoriesUserMode;
}

std::vector<DevicePaletteModel::Row> DevicePaletteModel::BuildRows(bool restricted) const
{
    const ProductCategories& categories = GetProductCategories();
    // The listed entries' categories with all their ancestors, in first-seen order.
    std::vector<int32_t> collected;
    auto isCollected = [&collected](int32_t c) {
        return std::find(collected.begin(), collected.end(), c) != collected.end();
    };
    for (const ProductLineItem* entry : m_Entries) {
        // Stopping at a collected category is enough, since its ancestors were added together with
        // it. If two products lie in sibling categories, the second adds its own category and
        // stops at the shared parent.
        for (int32_t c = entry->GetCategory(); c != kNoCategory && !isCollected(c); c = categories.GetParent(c))
            collected.push_back(c);
    }
    if (restricted) {
        // The test looks at the top of the chain, so a category anywhere below 34 goes together
        // with 34 itself and no orphan is left behind.
        std::erase_if(collected, [](int32_t c) {
            const int32_t top = TopLevelCategory(c);
            return std::find(std::begin(kRestrictedTops), std::end(kRestrictedTops), top) != std::end(kRestrictedTops);
        });
    }

    // A category stands under its parent when the parent is kept (41: the top).
    std::map<int32_t, std::vector<int32_t>> childrenOf;
    for (int32_t c : collected) {
        const int32_t parent = categories.GetParent(c);
        if (parent == kNoCategory || isCollected(parent))
            childrenOf[parent].push_back(c);
    }
    // Being stable, the sort keeps categories with equal names in first-seen order.
    for (auto& [parent, children] : childrenOf)
        std::stable_sort(children.begin(), children.end(),
                         [](int32_t a, int32_t b) { return CompareCategories(a, b) < 0; });

    std::map<int32_t, std::vector<int>> productsOf;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const int32_t c = m_Entries[i]->GetCategory();
        // Drops the products of categories removed by the restriction; products without a category
        // stay and are listed at the top level.
        if (c != kNoCategory && !isCollected(c))
            continue;
        productsOf[c].push_back(static_cast<int>(i));
    }

    std::function<std::vector<Row>(int32_t)> build = [&](int32_t parent) {
        std::vector<Row> rows;
        // The recursive call may add empty keys to both maps through operator[]. References to
        // std::map elements survive insertion, so the vector being walked here stays valid; a
        // container that moves its elements would break this loop.
        for (int32_t c : childrenOf[parent]) {
            Row row;
            row.category = c;
            row.text = categories.GetName(c);
            row.children = build(c);
            rows.push_back(std::move(row));
        }
        // Products follow the subcategories and keep the order of m_Entries; they are not sorted
        // by text.
        for (int i : productsOf[parent]) {
            Row row;
            row.category = parent;
            row.entry = i;
            row.text = m_Entries[static_cast<size_t>(i)]->GetDisplayText();
            rows.push_back(std::move(row));
        }
        return rows;
    };
    return build(kNoCategory);
}

bool DevicePaletteModel::MakeDragElement(int index, std::array<uint8_t, kElementSize>& element) const
{
    // Rejects the negative numbers that category items carry as well as indexes past the end,
    // leaving the element untouched.
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return false;
    const ProductLineItem& entry = *m_Entries[static_cast<size_t>(index)];
    // The head is only meaningful inside a writing process: zeros, never our memory.
    element.fill(0);
    const CProductId id = entry.GetProductId();
    // Four words fill bytes 28 to 43, so kElementSize must be at least 44; the bytes before them
    // stay zero.
    PutWord(element, 28, id.GetSubFamily());
    PutWord(element, 32, id.GetGtinLow());
    PutWord(element, 36, id.GetGtinHigh());
    PutWord(element, 40, static_cast<uint32_t>(entry.GetCategory()));
    return true;
}
