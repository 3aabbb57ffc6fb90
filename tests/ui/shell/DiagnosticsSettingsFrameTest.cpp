// The diagnostics settings in the main window on the sample design: a click
// into the diagnostics console pane shows the diagnostics node in the
// properties pane, each setting through an item of its kind and with a
// caption of its own, and an edited setting reaches the node.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <optional>
#include <string>

#include "diagnostics/DiagnosticReader.h"
#include "foundation/CSLockGuard.h"
#include "model/PropertyDefinitions.h"
#include "settings/UserProfile.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/ui/shell/PropertiesFrameTest.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyNetIfaceDesc.h"
#include "ui/properties/GridPropertyText.h"
#include "ui/properties/PropertiesView.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemNumber.h"
#include "ui/diagnostics/ConsoleDockingFrame.h"
#include "ui/diagnostics/DiagnosticConsoleView.h"
#include "ui/shell/PaneManager.h"

namespace {

// The role under which the pane keeps a row's grid item.
constexpr int kItemRole = Qt::UserRole + 1;

class DiagnosticsSettingsFrameTest : public PropertiesFrameTest {
protected:
    // The console pane opened and clicked into, as a user turns to it; false
    // when the properties pane never showed the diagnostics node.
    bool ClickIntoConsole()
    {
        frame->OnCommand(CConsoleDockingFrame::kPaneId);
        QDockWidget* dock = frame->Panes().FindPane(CConsoleDockingFrame::kPaneId);
        auto* console = dock != nullptr ? dynamic_cast<CConsoleDockingFrame*>(dock->widget()) : nullptr;
        if (console == nullptr)
            return false;
        dock->raise();
        frame->activateWindow();
        QApplication::setActiveWindow(frame.get());
        if (console->ConsoleView() == nullptr)
            return false;
        QWidget* text = console->ConsoleView()->viewport();
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
        return WaitUntilShown(&GetDiagnosticReader());
    }
    CXTPPropertyGridItem* ItemOf(uint32_t key)
    {
        CCSLockGuard lock(&view->Model().GetLock(), "test");
        return view->Model().FindByKey(key);
    }
    QTreeWidgetItem* RowOf(uint32_t key)
    {
        CXTPPropertyGridItem* item = ItemOf(key);
        for (QTreeWidgetItemIterator it(view->Tree()); item != nullptr && *it != nullptr; ++it)
            if (reinterpret_cast<CXTPPropertyGridItem*>((*it)->data(0, kItemRole).value<quintptr>()) == item)
                return *it;
        return nullptr;
    }
    void Apply()
    {
        view->OnPanePropertiesApply();
        propertiespane::WaitFor([&] { return !view->Worker().IsApplyPending(); });
    }
};

TEST_F(DiagnosticsSettingsFrameTest, AClickIntoTheConsoleShowsEverySettingThroughAnItemOfItsKind)
{
    ASSERT_TRUE(ClickIntoConsole());
    const auto category = [](const CXTPPropertyGridItem* item) {
        return dynamic_cast<const CXTPPropertyGridItemCategory*>(item) != nullptr;
    };
    const auto onOff = [](const CXTPPropertyGridItem* item) {
        return dynamic_cast<const CXTPPropertyGridItemBool*>(item) != nullptr;
    };
    const auto number = [](const CXTPPropertyGridItem* item) {
        return dynamic_cast<const CXTPPropertyGridItemNumber*>(item) != nullptr;
    };
    const auto networkInterface = [](const CXTPPropertyGridItem* item) {
        return dynamic_cast<const CGridPropertyNetIfaceDesc*>(item) != nullptr;
    };
    const auto text = [](const CXTPPropertyGridItem* item) {
        return dynamic_cast<const CGridPropertyText*>(item) != nullptr;
    };
    struct Case {
        uint32_t key;
        const char* kind;
        std::function<bool(const CXTPPropertyGridItem*)> isItsKind;
        std::optional<bool> readOnly;
    };
    // What the node only reports is shown, not offered for editing.
    const Case cases[] = {
        {739, "heading", category, false},
        {740, "on/off", onOff, true},
        {741, "on/off", onOff, true},
        {743, "number", number, true},
        {744, "number", number, false},
        // Read-only only on a computer without network interfaces.
        {745, "network interface", networkInterface, std::nullopt},
        {747, "text", text, false},
        {748, "text", text, false},
    };
    EXPECT_EQ(view->Tree()->topLevelItemCount(), 1) << "its own settings alone, no name or address it has not";
    CXTPPropertyGridItem* heading = ItemOf(739);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CXTPPropertyGridItem* item = ItemOf(c.key);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(c.isItsKind(item)) << "a " << c.kind << " item";
        if (c.key != 739) {
            EXPECT_EQ(item->GetParentItem(), heading) << "under the diagnostics heading";
            if (c.readOnly.has_value()) {
                EXPECT_EQ(item->GetReadOnly(), *c.readOnly);
            }
        }
        QTreeWidgetItem* row = RowOf(c.key);
        ASSERT_NE(row, nullptr) << "shown";
        const std::string caption = row->text(0).toStdString();
        EXPECT_FALSE(caption.empty());
        EXPECT_EQ(caption.find(std::to_string(c.key)), std::string::npos) << caption;
    }
    ASSERT_NE(RowOf(739), nullptr);
    EXPECT_EQ(RowOf(739)->text(0).toStdString(), GridItemText::Lang(546)) << "the pane's own name";
    ASSERT_NE(RowOf(744), nullptr);
    EXPECT_EQ(RowOf(744)->text(1).toStdString(), std::to_string(GetDiagnosticReader().GetMaxMessages()));
}

TEST_F(DiagnosticsSettingsFrameTest, AnEditedSettingReachesTheDiagnosticsNodeAndTheUserProfile)
{
    ASSERT_TRUE(ClickIntoConsole());
    CDiagnosticReader& reader = GetDiagnosticReader();
    const uint32_t before = reader.GetMaxMessages();
    const uint32_t wanted = before == 2500 ? 2600 : 2500;
    QTreeWidgetItem* row = RowOf(744);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(propertiespane::TypeIntoRow(*view->Tree(), *row, std::to_string(wanted).c_str()));
    ASSERT_TRUE(view->CheckGridItemsForChanges());
    Apply();
    EXPECT_EQ(reader.GetMaxMessages(), wanted);
    EXPECT_EQ(GetUserProfile().GetUInt("Diagnostics max messages", 0), wanted);
    EXPECT_TRUE(dialogs.asked.empty());

    // A count above the limit is refused and told: the node keeps its count.
    ASSERT_TRUE(WaitUntilShown(&reader));
    row = RowOf(744);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(propertiespane::TypeIntoRow(*view->Tree(), *row, "2000000"));
    Apply();
    EXPECT_EQ(reader.GetMaxMessages(), wanted);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, GridItemText::Lang(1517));

    // The count is left as the other tests find it.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    reader.SetProperty(744, &before, GetPropertyDefinition(744));
}

} // namespace
