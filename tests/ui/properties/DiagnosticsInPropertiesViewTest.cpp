// A diagnostics feature in the properties pane: a right click on its row, or
// on one of its parts, sets its mode and level back to their defaults, which
// is then an edit to apply; a right click elsewhere changes nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstring>
#include <memory>
#include <vector>

#include "model/PropertyDefinitions.h"
#include "model/PropertyList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/support/StandInNodes.h"
#include "ui/properties/GridPropertyDiagnostics.h"
#include "ui/properties/PropertiesView.h"
#include "ui/properties/PropertiesViewModel.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {

// The category is this test's own key; the feature is the diagnostics key.
constexpr uint32_t kCategoryKey = 706;
// The node and the registered descriptors share these two keys; the view looks up the feature's
// item by this one.
constexpr uint32_t kDiagnosticsKey = 749;

// Feature 3, capturing (mode 1) up to level 1, with a text.
CGridPropertyDiagnostics::Record EnabledFeature()
{
    // The record starts as all zeros, so the bytes not set below are 0. The fields are copied to
    // fixed offsets: the feature at 0, the mode at 4, the level at 6 and the text at 13.
    CGridPropertyDiagnostics::Record record{};
    const int32_t feature = 3;
    const uint16_t mode = 1;
    const uint16_t level = 1;
    std::memcpy(record.data(), &feature, sizeof(feature));
    std::memcpy(record.data() + 4, &mode, sizeof(mode));
    std::memcpy(record.data() + 6, &level, sizeof(level));
    // Copies the five characters without a terminator; the zero bytes already there end the text.
    std::memcpy(record.data() + 13, "ids 5", 5);
    return record;
}

// A node with one category and one diagnostics feature in it. It gives the same record each time
// it is asked, so every new view starts from mode 1 and level 1.
class DiagnosticsNode : public standin::StandInNode {
public:
    DiagnosticsNode() : StandInNode(standin::kDeviceKind, 5) {}

    void BuildProperties(CPropertyList& list) override
    {
        CPropertyItem* group = AddPropertyByKey(list, kCategoryKey, 0);
        // What is added between BeginGroup and EndGroup lies below the category, which gives the
        // feature's row a parent in the tree.
        list.BeginGroup(group);
        AddPropertyByKey(list, kDiagnosticsKey, 0);
        list.EndGroup();
    }
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* /*descriptor*/, bool /*first*/) override
    {
        // A null value is allowed: the call then still answers whether the key is known, without
        // writing.
        if (id == kDiagnosticsKey && value != nullptr) {
            const CGridPropertyDiagnostics::Record record = EnabledFeature();
            std::memcpy(value, record.data(), record.size());
        }
        return id == kCategoryKey || id == kDiagnosticsKey ? 1 : 0;
    }
};

class DiagnosticsInPropertiesView : public ::testing::Test {
protected:
    void SetUp() override
    {
        propertiespane::App();
        CaptureLog();
        standin::RegisterStandInProducts();
        // Both keys are described before the node is made, with the kind of item to build and the
        // size of its value.
        descriptors.Describe(kCategoryKey, PUI_Category, 4);
        descriptors.Describe(kDiagnosticsKey, PUI_DiagnosticsCapture, CGridPropertyDiagnostics::kRecordSize);
        node = std::make_unique<DiagnosticsNode>();
        source.node = node.get();
    }
    void TearDown() override
    {
        // The views are local to the test body and so are gone before the node they show is
        // destroyed.
        node.reset();
    }
    // Matches by caption and skips rows without a parent, so a category row is not returned even
    // if its caption is the same.
    static QTreeWidgetItem* RowOf(QTreeWidget& tree, const CXTPPropertyGridItem& item)
    {
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
            if ((*it)->text(0) == QString::fromStdString(item.GetCaption()) && (*it)->parent() != nullptr)
                return *it;
        return nullptr;
    }
    static void RightClick(QTreeWidget& tree, QTreeWidgetItem* row)
    {
        // A row outside the visible area would give a point that the viewport does not show, so it
        // is scrolled into view first.
        tree.scrollToItem(row);
        const QPoint at = tree.visualItemRect(row).center();
        // Item views take their mouse events on the viewport, and the rectangle of the row is in
        // its coordinates.
        QTest::mouseClick(tree.viewport(), Qt::RightButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }

    propertiespane::OwnDescriptors descriptors;
    std::unique_ptr<DiagnosticsNode> node;
    propertiespane::OneNodeSource source;
};

TEST_F(DiagnosticsInPropertiesView, ARightClickOnTheFeatureOrAPartResetsModeAndLevel)
{
    // Each pass builds its own view and applies nothing, so the reset made in the first does not
    // reach the second.
    for (const bool onPart : {false, true}) {
        SCOPED_TRACE(onPart ? "on its mode" : "on the feature");
        CPropertiesView view;
        view.resize(400, 600);
        view.show();
        view.ScheduleRebuild(&source, true, false);
        auto* item = dynamic_cast<CGridPropertyDiagnostics*>(view.Model().FindByKey(kDiagnosticsKey));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->GetModeItem(), nullptr);
        ASSERT_NE(item->GetMaxLevelItem(), nullptr);
        // The mode's row lies below the feature and has a place to click only when its parents are
        // open.
        view.Tree()->expandAll();
        EXPECT_EQ(item->GetModeItem()->GetEnum(), 1);
        EXPECT_EQ(item->GetMaxLevelItem()->GetEnum(), 1);

        // The category row is no diagnostics row: nothing changes.
        QTreeWidgetItem* category = view.Tree()->topLevelItem(0);
        ASSERT_NE(category, nullptr);
        // This click goes first, while mode and level are still 1, so a reset made by mistake
        // would show.
        RightClick(*view.Tree(), category);
        EXPECT_EQ(item->GetModeItem()->GetEnum(), 1);
        EXPECT_FALSE(view.CheckGridItemsForChanges());

        // Both choices are cast to the common base, so that the conditional gives a reference to
        // the item and not to a copy.
        const CXTPPropertyGridItem& clicked = onPart ? static_cast<const CXTPPropertyGridItem&>(*item->GetModeItem())
                                                     : static_cast<const CXTPPropertyGridItem&>(*item);
        QTreeWidgetItem* row = RowOf(*view.Tree(), clicked);
        ASSERT_NE(row, nullptr);
        RightClick(*view.Tree(), row);
        // The mode goes from 1 to 0 and the level from 1 to 3 in either pass, so a click on the
        // mode alone resets its sibling too.
        EXPECT_EQ(item->GetModeItem()->GetEnum(), 0) << "disabled";
        EXPECT_EQ(item->GetMaxLevelItem()->GetEnum(), 3) << "every level";
        EXPECT_TRUE(view.CheckGridItemsForChanges()) << "an edit to apply";
        view.hide();
    }
}

} // namespace
