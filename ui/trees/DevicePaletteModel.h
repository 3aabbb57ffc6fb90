#pragma once
// DevicePaletteModel: what the device palette shows, apart from the window.
// The list holds the catalogue's product entries that the node selected
// elsewhere may take as children, in the order of the node factory's list;
// the rows are that list laid out under its product categories, in the
// palette's category order. The node factory owns the entries for the whole
// process, so the pointers stay valid.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CXNode;
class ProductLineItem;

class DevicePaletteModel {
public:
    static constexpr int32_t kNoCategory = 41;
    // Shown first and last among their siblings, whatever their names.
    static constexpr int32_t kFirstCategory = 34;
    static constexpr int32_t kLastCategory = 35;
    // The user mode from which an online palette shows every category.
    static constexpr uint32_t kAllCategoriesUserMode = 0x4000000;
    // The dragged element: a zeroed head, the sub-family at 28, the GTIN
    // (low word at 32, high at 36) and the category at 40, little-endian.
    static constexpr size_t kElementSize = 44;

    // Rebuilds the list for the node; true when it is not empty. A live
    // system root or router takes nothing from the palette; a container that
    // takes no product shows what its parent takes. The caller holds the
    // global system lock.
    bool SetNode(const CXNode* node);
    // The list: every entry whose product family the node may take as a
    // child; every entry without a node.
    void Collect(const CXNode* node);

    const std::vector<const ProductLineItem*>& GetEntries() const { return m_Entries; }

    // One row of the palette: a category with the rows under it, or a product
    // (entry: its index in the list).
    struct Row {
        int32_t category = kNoCategory;
        int entry = -1;
        std::string text;
        std::vector<Row> children;

        bool IsCategory() const { return entry < 0; }
    };
    // The list under its categories: each category under its parent (41: at
    // the top), siblings in category order, a category's products after its
    // sub-categories in list order, products without a category at the top
    // after the categories. restricted (the local node is live and the user
    // mode below kAllCategoriesUserMode) drops the categories under 34, 37,
    // 38 and 39 with their products.
    std::vector<Row> BuildRows(bool restricted) const;
    // Whether the palette is restricted now, from the local node and the user mode.
    static bool IsRestrictedNow();

    // -1, 0 or 1: 34 before every other category, 35 after every other, the
    // rest in natural order of their names.
    static int CompareCategories(int32_t first, int32_t second);
    // The category itself when its parent is 41, else its ancestor whose parent is 41.
    static int32_t TopLevelCategory(int32_t category);

    // The drag element of entry index; false for an index outside the list.
    bool MakeDragElement(int index, std::array<uint8_t, kElementSize>& element) const;

private:
    std::vector<const ProductLineItem*> m_Entries;
};
