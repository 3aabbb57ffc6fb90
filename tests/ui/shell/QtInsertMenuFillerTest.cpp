/*
 * Builds the insert menu for a DALI line of a sample design and fills a real QMenu from it. The
 * line's facts are read under the global node lock, CControlInsert turns them into entries and
 * records the product commands in a map, and the filler makes actions of the entries. The test
 * then walks the two category popups and compares the product actions it meets with that map, so a
 * dropped or doubled product shows up in the count.
 */
#include "ui/shell/QtInsertMenuFiller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPixmap>

#include <memory>
#include <set>

#include "foundation/CSLockGuard.h"
#include "model/XParent.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/shell/ProductCommandMap.h"
#include "tests/support/NodeSearch.h"

namespace {

using nodesearch::FindFamily;

// Looks only at the menu's direct actions and matches the id carried in the action's data, so a
// popup nested deeper is not found and gives null.
QMenu* SubMenu(QMenu& menu, int id)
{
    for (QAction* action : menu.actions())
        if (action->menu() != nullptr && action->data().toInt() == id)
            return action->menu();
    return nullptr;
}

class QtInsertMenuFillerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
    }
    void TearDown() override
    {
        // The design is dropped before the products it was built from are unloaded; left to the
        // member's destructor, it would go after them.
        design.reset();
        sampledesign::UnloadProducts();
    }

    TempFolder data;
    std::unique_ptr<CSysXRoot> design;
};

TEST_F(QtInsertMenuFillerTest, ADaliLinesMenuHoldsTheCategoryPopupsWithTheirProductsAndIcons)
{
    InsertMenuFacts facts;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        CXNode* line = FindFamily(design.get(), 0);
        ASSERT_NE(line, nullptr);
        facts.hasNode = true;
        facts.flags = line->GetFlags();
        facts.canAddChild = line->CanAddChild();
        facts.family = 0;
        std::set<int32_t> accepted;
        // The answers for families 0 to 26 are gathered into a set now, so the predicate stored in
        // the facts needs neither the node nor the lock later.
        for (int32_t family = 0; family < 27; ++family)
            if (line->CanAddChildType(static_cast<uint32_t>(family)))
                accepted.insert(family);
        facts.acceptsFamily = [accepted](int32_t family) { return accepted.count(family) != 0; };
    }
    CProductCommandMap map;
    const std::vector<InsertMenuEntry> entries = CControlInsert::Build(facts, 0, CControlInsert::FromFactory(), &map);
    ASSERT_FALSE(map.Size() == 0) << "the sample catalogue lists products for a DALI line";

    std::set<int32_t> pictured;
    QMenu menu;
    CQtInsertMenuFiller::Fill(menu, entries, [&pictured](int32_t index) {
        pictured.insert(index);
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::blue);
        return QIcon(pixmap);
    });
    QMenu* gear = SubMenu(menu, 34);
    QMenu* devices = SubMenu(menu, 35);
    ASSERT_NE(gear, nullptr);
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(gear->title().toStdString(), entries[0].caption);

    // Every product of the map is an action somewhere under the two popups,
    // captioned, with its product's icon, and the nested menus were filled at once.
    const CNodeFactory& factory = GetNodeFactory();
    size_t products = 0;
    // A std::function, because the walk calls itself by name, which an auto lambda cannot do in
    // its own initializer.
    std::function<void(QMenu&)> walk = [&](QMenu& m) {
        for (QAction* action : m.actions()) {
            if (action->menu() != nullptr) {
                walk(*action->menu());
                continue;
            }
            const int id = action->data().toInt();
            if (!CProductCommandMap::IsProductCommand(id))
                continue;
            ++products;
            SCOPED_TRACE(id);
            EXPECT_FALSE(action->text().isEmpty());
            const CEntity* info = factory.GetProductInfo(map.Find(id)->product);
            ASSERT_NE(info, nullptr);
            if (info->GetIconIndex() >= 0) {
                EXPECT_FALSE(action->icon().isNull());
                EXPECT_TRUE(pictured.count(info->GetIconIndex()) != 0);
            }
        }
    };
    walk(*gear);
    walk(*devices);
    EXPECT_EQ(products, map.Size());
}

} // namespace
