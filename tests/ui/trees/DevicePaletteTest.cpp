/*
 * Drives the DevicePalette widget over a sample design and checks what it shows, what it keeps
 * expanded and what it offers for dragging. Select hands a node to the widget under the global
 * node lock, and the tree is then read through one integer per item: a product's index into the
 * model's entries, or a category's id negated. Live flag and user mode affect what a Select shows,
 * so tests set them first and TearDown resets them. Expanded categories outlast a change of node,
 * which makes the order of selections part of that test.
 */
#include "ui/trees/DevicePalette.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTreeWidgetItem>

#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/ClipboardFormats.h"
#include "model/XNode.h"
#include "model/records/ProductLineItem.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/trees/XTreeFakes.h"
#include "ui/trees/ClipboardDataWrapper.h"

namespace {

constexpr uint32_t kDaliLine = 7;
constexpr uint32_t kRVoxBus = 5;

class DevicePaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt widgets need an application object before they are constructed.
        TestQtApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        line = FindNode(design.get(), [](const CXNode& n) { return n.GetSubFamily() == kDaliLine; });
        bus = FindNode(design.get(), [](const CXNode& n) { return n.GetSubFamily() == kRVoxBus; });
        ASSERT_NE(line, nullptr);
        ASSERT_NE(bus, nullptr);
        palette = std::make_unique<DevicePalette>();
        palette->resize(300, 500);
        palette->show();
    }
    void TearDown() override
    {
        // Reset here and not in the test, so a failed assertion can't leave the local node live
        // for the next one.
        GetLocalNode().SetFlag(CXNode::Live, false);
        GetApplicationState().SetUserMode(kUserLevelLowest);
        // The widget goes before the design whose nodes it was given, and the products are
        // unloaded last.
        palette.reset();
        design.reset();
        sampledesign::UnloadProducts();
    }
    void Select(CXNode* node)
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        palette->SetSelectedNode(node);
    }
    // Every item, depth first.
    std::vector<QTreeWidgetItem*> Items() const
    {
        std::vector<QTreeWidgetItem*> items;
        // A std::function, because a lambda held in an auto variable can't call itself by name.
        // Adding the item before its children gives display order.
        std::function<void(QTreeWidgetItem*)> add = [&](QTreeWidgetItem* item) {
            items.push_back(item);
            for (int i = 0; i < item->childCount(); ++i)
                add(item->child(i));
        };
        for (int i = 0; i < palette->topLevelItemCount(); ++i)
            add(palette->topLevelItem(i));
        return items;
    }
    // Zero or more is an index into the entries, a negative value a category: -34 means category
    // 34, 0 the first product. An item without data would also read as 0.
    static int Data(const QTreeWidgetItem* item) { return item->data(0, DevicePalette::kDataRole).toInt(); }

    TempFolder data{"tessary-palette-view"};
    std::unique_ptr<CSysXRoot> design;
    CXNode* line = nullptr;
    CXNode* bus = nullptr;
    std::unique_ptr<DevicePalette> palette;
};

} // namespace

TEST_F(DevicePaletteTest, TheTreeShowsTheModelsRowsWithTheirData)
{
    Select(line);
    const auto& entries = palette->Model().GetEntries();
    ASSERT_FALSE(entries.empty());
    // The two top categories first, then the products without a category.
    ASSERT_GE(palette->topLevelItemCount(), 2);
    EXPECT_EQ(Data(palette->topLevelItem(0)), -34);
    EXPECT_EQ(Data(palette->topLevelItem(1)), -35);
    for (int i = 2; i < palette->topLevelItemCount(); ++i)
        EXPECT_EQ(palette->Model().GetEntries().at(static_cast<size_t>(Data(palette->topLevelItem(i))))->GetCategory(),
                  DevicePaletteModel::kNoCategory);
    size_t products = 0;
    for (QTreeWidgetItem* item : Items()) {
        const int data = Data(item);
        if (data < 0) {
            // The lookup takes the positive id, so the stored number is negated back.
            EXPECT_EQ(palette->FindCategoryItem(-data), item);
            continue;
        }
        ++products;
        ASSERT_LT(static_cast<size_t>(data), entries.size());
        const ProductLineItem& entry = *entries[static_cast<size_t>(data)];
        EXPECT_EQ(item->text(0).toStdString(), entry.GetDisplayText());
        if (entry.GetCategory() != DevicePaletteModel::kNoCategory) {
            ASSERT_NE(item->parent(), nullptr);
            EXPECT_EQ(Data(item->parent()), -entry.GetCategory());
        }
    }
    // Together with the index check above, this catches products that are left out or added.
    EXPECT_EQ(products, entries.size());
    EXPECT_EQ(palette->FindCategoryItem(38), nullptr) << "no R-VOX category for a DALI line";
    // Takes a child category and answers with its parent's item: asking for 29 must give the same
    // result as looking up 36.
    EXPECT_EQ(palette->FindParentCategoryItem(29), palette->FindCategoryItem(36));

    // Starts out non-null, so the null seen afterwards must have been written by GetViewType.
    const void* shown = &entries;
    EXPECT_EQ(static_cast<IPaneCommandTarget&>(*palette).GetViewType(shown), 55u);
    EXPECT_EQ(shown, nullptr);

    // A node that takes nothing and has no parent to fall back on empties the tree.
    Select(design->GetRouters().front()->GetGroupsContainer());
    EXPECT_EQ(palette->topLevelItemCount(), 0);
}

TEST_F(DevicePaletteTest, OnlineBelowTheThirdLevelTheGearCategoryIsNotShown)
{
    GetLocalNode().SetFlag(CXNode::Live, true);
    GetApplicationState().SetUserMode(kUserLevelLowest);
    Select(line);
    EXPECT_EQ(palette->FindCategoryItem(34), nullptr);
    // Category 4 lies below 34 and has to go with it instead of moving up a level.
    EXPECT_EQ(palette->FindCategoryItem(4), nullptr) << "nor those under it";
    EXPECT_NE(palette->FindCategoryItem(35), nullptr);
    GetApplicationState().SetUserMode(0x4000000);
    // The same node is selected again so that the tree is filled under the new user mode.
    Select(line);
    EXPECT_NE(palette->FindCategoryItem(34), nullptr);
}

TEST_F(DevicePaletteTest, ExpandedCategoriesStayExpandedAcrossNodes)
{
    Select(line);
    QTreeWidgetItem* devices = palette->FindCategoryItem(35);
    ASSERT_NE(devices, nullptr);
    devices->setExpanded(true);
    ASSERT_NE(palette->FindCategoryItem(5), nullptr);
    palette->FindCategoryItem(5)->setExpanded(true);
    // The vector comparison depends on order: 35 was expanded before 5 and has to be listed first.
    EXPECT_EQ(palette->ExpandedCategories(), (std::vector<int32_t>{35, 5}));

    // The RVox bus has neither; the categories come back expanded on the line's device.
    Select(bus);
    // With the item gone from the tree, its expanded state can't be kept in the item itself.
    EXPECT_EQ(palette->FindCategoryItem(35), nullptr);
    // The device takes nothing of its own and lists what the line takes, so the same categories
    // return under a different node.
    Select(ChildrenOf(line).front());
    ASSERT_NE(palette->FindCategoryItem(35), nullptr);
    EXPECT_TRUE(palette->FindCategoryItem(35)->isExpanded());
    EXPECT_TRUE(palette->FindCategoryItem(5)->isExpanded());
    EXPECT_FALSE(palette->FindCategoryItem(34)->isExpanded());
    EXPECT_EQ(palette->ExpandedCategories(), (std::vector<int32_t>{35, 5})) << "a refill is not the user's";

    // Collapsing 35 must drop that one id from the remembered set; 5 stays expanded although its
    // state was not touched.
    palette->FindCategoryItem(35)->setExpanded(false);
    Select(line);
    EXPECT_FALSE(palette->FindCategoryItem(35)->isExpanded());
    EXPECT_TRUE(palette->FindCategoryItem(5)->isExpanded());
}

TEST_F(DevicePaletteTest, AProductDragsItsIdentityACategoryNothing)
{
    Select(line);
    // Emptied first, so that the zero size checked after the loop shows that no category put
    // product data there.
    QApplication::clipboard()->clear();
    for (QTreeWidgetItem* item : Items()) {
        if (Data(item) < 0) {
            EXPECT_EQ(palette->MakeDragData(item), nullptr) << item->text(0).toStdString();
            EXPECT_FALSE(item->flags() & Qt::ItemIsDragEnabled);
        }
    }
    EXPECT_EQ(CClipboardDataWrapper::Get().GetArraySize(QApplication::clipboard()->mimeData(), ProductIdFormat), 0u);

    // Taken from category 4, whose first child has to be a product: its number serves as an index,
    // and at() would throw on a negated category.
    QTreeWidgetItem* product = palette->FindCategoryItem(4)->child(0);
    ASSERT_NE(product, nullptr);
    const ProductLineItem& entry = *palette->Model().GetEntries().at(static_cast<size_t>(Data(product)));
    const std::unique_ptr<QMimeData> data = palette->MakeDragData(product);
    ASSERT_NE(data, nullptr);
    // MakeDragData also fills the clipboard. The caller owns the returned object and the clipboard
    // owns its own, so both are read and must hold the same bytes.
    for (const QMimeData* carried : {static_cast<const QMimeData*>(data.get()), QApplication::clipboard()->mimeData()}) {
        std::vector<uint8_t> blob;
        ASSERT_TRUE(CClipboardDataWrapper::Get().CopyArray(carried, ProductIdFormat, blob));
        // 8 bytes of header, 44 of element and 8 of trailer make 60.
        ASSERT_EQ(blob.size(), 60u);
        auto word = [&blob](size_t at) {
            return blob[at] | blob[at + 1] << 8 | blob[at + 2] << 16 | static_cast<uint32_t>(blob[at + 3]) << 24;
        };
        // Count 1 of 44 bytes, the element, the trailer {8, 0}.
        EXPECT_EQ(word(0), 1u);
        EXPECT_EQ(word(4), 44u);
        // The element starts after the 8-byte header, so its offset 28 is byte 36 of the blob.
        EXPECT_EQ(word(8 + 28), entry.GetProductId().GetSubFamily());
        EXPECT_EQ(word(8 + 32), entry.GetProductId().GetGtinLow());
        EXPECT_EQ(word(8 + 36), entry.GetProductId().GetGtinHigh());
        // The trailer follows the element at 8 + 44 = 52.
        EXPECT_EQ(word(52), 8u);
        EXPECT_EQ(word(56), 0u);
    }
}
