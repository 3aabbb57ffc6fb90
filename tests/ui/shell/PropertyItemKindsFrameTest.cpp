// The properties pane of the main window on the sample design shows the
// properties of keys, blinds entries and groups through the
// items of their kind: a key's mode and actions and a blinds entry's
// commands as lists whose choice reaches the node, and a group's last scenes
// as their text.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "devices/KeyBase.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/XEvent.h"
#include "logic/XGroup.h"
#include "model/PropertyDefinitions.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/ui/shell/PropertiesFrameTest.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/grids/RoutingView.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyChildEnum.h"
#include "ui/properties/GridPropertyKeyFuncAction.h"
#include "ui/properties/GridPropertyKeyFuncTarget.h"
#include "ui/properties/GridPropertyKeyMode.h"
#include "ui/properties/GridPropertyQMotionCommand.h"
#include "ui/properties/GridPropertySomfyCommand.h"
#include "ui/properties/GridPropertySomfyDestinationType.h"
#include "ui/properties/GridPropertySomfyModifier.h"
#include "ui/properties/PropertiesView.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/XList.h"
#include "ui/trees/XTreeDevice.h"

namespace {

// Command id passed to OnCommand to open the groups pane before GroupsList is asked for.
constexpr int32_t kGroupsPane = 51451;
// The role under which the pane keeps a row's grid item.
constexpr int kItemRole = Qt::UserRole + 1;

// Property keys. ItemOf finds a pane item by such a key, and the node's GetProperty and
// SetProperty take the same number, so one constant serves both sides of a check.
constexpr uint32_t kKeyMode = 234;
constexpr uint32_t kFirstAction = 266; // function 0's action in the single-press group
constexpr uint32_t kSomfyDestinationType = 494;
constexpr uint32_t kSomfyFirstCommand = 498;
constexpr uint32_t kSomfyModifier = 562;
constexpr uint32_t kQMotionFirstCommand = 568;
constexpr uint32_t kLastScenes = 734;
constexpr uint32_t kLastScene = 735;

// Helpers that drive the pane as a user would and then read the node. ItemOf finds the model's
// item, RowOf its tree row, Choose works the row's editor, Apply hands the edit over, and
// NodeValue reads back what the node holds.
class PropertyItemKindsFrameTest : public PropertiesFrameTest {
protected:
    // The node chosen in the device tree, as a click chooses it; false when
    // the pane never showed it.
    bool ChooseInDeviceTree(CXNode* node)
    {
        // The order matters: a null node stops here before the tree sees it, and the wait runs
        // only if the tree accepted the selection.
        return node != nullptr && frame->DeviceTreeFrame()->Tree().OnSelectTreeItem(node) && WaitUntilShown(node);
    }
    // The grid item of the key, or null.
    CXTPPropertyGridItem* ItemOf(uint32_t key)
    {
        // The model has its own lock, separate from the global node lock. It covers the lookup and
        // is released on return.
        CCSLockGuard lock(&view->Model().GetLock(), "test");
        return view->Model().FindByKey(key);
    }
    // Finds the row by the item pointer stored in column 0, not by its text. The iterator also
    // walks nested rows, so child properties are found too.
    QTreeWidgetItem* RowOf(uint32_t key)
    {
        // Leaving on a null item matters, because a row without stored data reads as 0 and would
        // otherwise match it.
        CXTPPropertyGridItem* item = ItemOf(key);
        if (item == nullptr)
            return nullptr;
        for (QTreeWidgetItemIterator it(view->Tree()); *it != nullptr; ++it)
            if (reinterpret_cast<CXTPPropertyGridItem*>((*it)->data(0, kItemRole).value<quintptr>()) == item)
                return *it;
        return nullptr;
    }
    std::string ValueOf(uint32_t key)
    {
        // A missing row gives a readable placeholder instead of a null access, so a failed
        // comparison shows what went wrong.
        QTreeWidgetItem* row = RowOf(key);
        return row != nullptr ? row->text(1).toStdString() : "(no row)";
    }
    // The row's list opened with a double click on its value, as a user
    // opens it; null when no list opened.
    QComboBox* OpenList(QTreeWidgetItem& row)
    {
        DoubleClickValue(row);
        QComboBox* list = nullptr;
        // The editor may appear some time after the clicks, so it is polled for. The list variable
        // keeps the result of the last poll and stays null if none opened.
        propertiespane::WaitFor([&] {
            list = OpenEditor();
            return list != nullptr;
        });
        return list;
    }
    // Visibility is checked because a closed combo box can remain a child of the viewport until Qt
    // deletes it. Without the check it would count as still open.
    QComboBox* OpenEditor() const
    {
        for (QComboBox* child : view->Tree()->viewport()->findChildren<QComboBox*>())
            if (child->isVisible())
                return child;
        return nullptr;
    }
    // The choice with the data picked in the key's list and taken with Return.
    bool Choose(uint32_t key, int32_t data)
    {
        // False means no row, no list, a value that is not offered, or an editor that stayed open.
        // True means the pane took the choice; the tests call Apply before they look for it in the
        // node.
        QTreeWidgetItem* row = RowOf(key);
        QComboBox* list = row != nullptr ? OpenList(*row) : nullptr;
        if (list == nullptr)
            return false;
        // Looks up by the choice's data, since its position can differ: in a list with data 0 and
        // 4, data 4 sits at index 1.
        const int index = list->findData(data);
        if (index < 0)
            return false;
        // Setting the index changes just the combo box; the Return key is what ends the editing,
        // and the wait confirms that it closed.
        list->setCurrentIndex(index);
        QTest::keyClick(list, Qt::Key_Return);
        propertiespane::WaitFor([&] { return OpenEditor() == nullptr; });
        return OpenEditor() == nullptr;
    }
    void Apply()
    {
        // Applying goes through the pane's worker, so the wait lasts until no apply is pending;
        // callers read the node right after this.
        view->OnPanePropertiesApply();
        propertiespane::WaitFor([&] { return !view->Worker().IsApplyPending(); });
    }
    // The choices' data of an enumeration item.
    static std::vector<int32_t> ChoiceData(const CXTPPropertyGridItem* item)
    {
        // A null item or one that is no enumeration gives an empty vector, so comparing with the
        // expected choices fails instead of crashing. The order is that of the item's choices.
        std::vector<int32_t> data;
        if (const auto* choices = dynamic_cast<const CXTPPropertyGridItemEnum*>(item))
            for (const PropertyGridChoice& choice : choices->GetChoices())
                data.push_back(choice.data);
        return data;
    }
    // The node's 32-bit value of the property.
    static uint32_t NodeValue(CXNode& node, uint32_t key)
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // Starts at 0, which is also the result if GetProperty writes nothing.
        uint32_t value = 0;
        node.GetProperty(key, &value, GetPropertyDefinition(key), true);
        return value;
    }

};

// The first key of the sample keypad.
CKeyBase* SampleKey()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    // The cast turns a null lookup result into null as well, so one check covers both a missing
    // keypad and a node that cannot have children.
    auto* keypad = dynamic_cast<CXParent*>(sampleframe::FindNamed(CXNode::GetAppRoot(), "Sample Travl keypad"));
    if (keypad == nullptr)
        return nullptr;
    std::vector<CXNode*> keys;
    keypad->GetChildren(keys);
    // Children that are not keys are skipped; a keypad without keys ends in null, which the tests
    // assert against.
    for (CXNode* node : keys)
        if (auto* key = dynamic_cast<CKeyBase*>(node))
            return key;
    return nullptr;
}

TEST_F(PropertyItemKindsFrameTest, AKeysModeIsAListOfItsKeyTypesModesAndTheChosenModeReachesTheKey)
{
    CKeyBase* key = SampleKey();
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(ChooseInDeviceTree(key));
    uint32_t mode = 0;
    {
        // Read in its own scope so that the global lock is released before the pane is worked and
        // waited for.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        mode = key->GetKeyModeValue();
    }
    auto* item = dynamic_cast<CGridPropertyKeyMode*>(ItemOf(kKeyMode));
    ASSERT_NE(item, nullptr) << "the mode is a key mode list";
    const std::vector<int32_t> choices = ChoiceData(item);
    // Must be an ASSERT: the next line forms begin() + 7, which is out of range for a shorter
    // list.
    ASSERT_GE(choices.size(), 7u) << "the standard modes at least";
    // The order is the display order, not numeric: 3 comes before 2, and 6 before 4. Just the
    // first seven are fixed, so further modes may follow them.
    EXPECT_EQ(std::vector<int32_t>(choices.begin(), choices.begin() + 7), (std::vector<int32_t>{0, 1, 3, 2, 6, 4, 5}));
    EXPECT_EQ(ValueOf(kKeyMode), GridItemText::Lang(mode == 1 ? 1134 : 1133)) << "shown by its name, not its number";

    // Picks a mode that differs from the current one, so the final check cannot pass without a
    // write: mode 0 leads to 1, mode 1 to 0.
    const int32_t chosen = mode == 1 ? 0 : 1; // Timed Press, or Single Press for a timed key
    ASSERT_TRUE(Choose(kKeyMode, chosen));
    Apply();
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    EXPECT_EQ(key->GetKeyModeValue(), static_cast<uint32_t>(chosen));
}

TEST_F(PropertyItemKindsFrameTest, AKeysActionShowsItsFunctionAndTargetAndAChosenTargetReachesTheKey)
{
    CKeyBase* key = SampleKey();
    ASSERT_NE(key, nullptr);
    {
        // Single press, function 0 at Maximum of its group.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // Set before the key is chosen, so the pane is expected to show a known action whatever
        // the sample design holds.
        key->SetKeyMode(0, false);
        uint32_t maximum = 16;
        // Success is judged by the lowest bit of the result; other bits are ignored.
        ASSERT_EQ(key->SetProperty(kFirstAction, &maximum, GetPropertyDefinition(kFirstAction)) & 1u, 1u);
    }
    ASSERT_TRUE(ChooseInDeviceTree(key));
    auto* action = dynamic_cast<CGridPropertyKeyFuncAction*>(ItemOf(kFirstAction));
    ASSERT_NE(action, nullptr) << "the action is a key function item";
    // The stored number 16 carries both parts: the action item shows it as action 4, and the
    // target item below as target 1.
    EXPECT_EQ(action->GetEnum(), 4) << "Maximum";
    CGridPropertyKeyFuncTarget* target = action->GetTarget();
    ASSERT_NE(target, nullptr) << "Maximum has a target";
    EXPECT_EQ(target->GetEnum(), 1) << "the group";

    // The block chosen as the target, in the row below the action: Maximum Block.
    QTreeWidgetItem* actionRow = RowOf(kFirstAction);
    ASSERT_NE(actionRow, nullptr);
    // The target has no key constant here, so its row is reached as the action row's one child and
    // edited through OpenList instead of Choose. The count must hold before child(0) is
    // dereferenced.
    ASSERT_EQ(actionRow->childCount(), 1);
    QComboBox* list = OpenList(*actionRow->child(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3) << "group, block and scene";
    ASSERT_GE(list->findData(2), 0);
    list->setCurrentIndex(list->findData(2));
    QTest::keyClick(list, Qt::Key_Return);
    propertiespane::WaitFor([&] { return OpenEditor() == nullptr; });
    Apply();
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    // Action and target are stored as one number in the low byte: the same action moves from 16
    // for the group to 58 for the block. The mask leaves the higher bits out of the check.
    EXPECT_EQ(key->GetFunctionWord(0, 0) & 0xFF, 58u) << "Maximum Block";
}

TEST_F(PropertyItemKindsFrameTest, ABlindsEntrysCommandsAreTheirListsAndAChoiceReachesTheEntry)
{
    // One row per property: kind creates the entry, key finds the property, isItsItem checks the
    // item's class, choices lists the expected data in order, and chosen is the value to pick.
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t key;
        std::function<bool(const CXTPPropertyGridItem*)> isItsItem;
        std::vector<int32_t> choices;
        int32_t chosen;
    };
    // Where the data has gaps, a list position cannot pass for the value: with 0, 1, 2, 3, 5,
    // choosing 5 means index 4, and the node must end up with 5.
    const std::vector<Case> cases = {
        {"a Somfy scene's command", SF_RE_BlindsControlSomfy, kSomfyFirstCommand,
         [](const CXTPPropertyGridItem* i) { return dynamic_cast<const CGridPropertySomfyCommand*>(i) != nullptr; },
         {0, 1, 2, 3, 5}, 5},
        {"the Somfy modifier", SF_RE_BlindsControlSomfy, kSomfyModifier,
         [](const CXTPPropertyGridItem* i) { return dynamic_cast<const CGridPropertySomfyModifier*>(i) != nullptr; },
         {0, 4}, 4},
        {"the Somfy destination type", SF_RE_BlindsControlSomfy, kSomfyDestinationType,
         [](const CXTPPropertyGridItem* i) {
             return dynamic_cast<const CGridPropertySomfyDestinationType*>(i) != nullptr;
         },
         {0, 1, 2}, 1},
        {"a QMotion scene's command", SF_RE_BlindsControlQMotion, kQMotionFirstCommand,
         [](const CXTPPropertyGridItem* i) { return dynamic_cast<const CGridPropertyQMotionCommand*>(i) != nullptr; },
         {0, 1, 2, 3, 5}, 3},
    };
    frame->OnCommand(CRoutingView::kPaneId);
    CRoutingView* routing = frame->RoutingView();
    ASSERT_NE(routing, nullptr);
    // Counts up with each entry placed, so the four cases use ids 40 to 43 and do not clash with
    // one another.
    uint32_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXNode* entry = nullptr;
        {
            // Held while the entry is placed, finished and announced, then released before the
            // routing pane is polled.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
            ASSERT_NE(root, nullptr);
            CXParent* routings = root->GetLocalDomain()->GetRoutingsContainer();
            ASSERT_NE(routings, nullptr);
            entry = sampledesign::Place(*routings, CProductId(c.kind, 0), id++, "Sample blinds");
            ASSERT_NE(entry, nullptr);
            entry->LoadFinished();
            routings->NotifyObservers(ONT_UpdateNode, 0);
        }
        // The routing pane may not list the new entry at once, so the selection is retried until
        // it succeeds.
        propertiespane::WaitFor([&] { return routing->SelectNode(entry); });
        ASSERT_EQ(routing->GetSelectedNode(), entry);
        sampleframe::Activate(*frame, *routing);
        ASSERT_TRUE(WaitUntilShown(entry));
        const CXTPPropertyGridItem* item = ItemOf(c.key);
        // The predicates use dynamic_cast, so a null item fails here too.
        ASSERT_TRUE(c.isItsItem(item)) << "an item of its kind";
        EXPECT_EQ(ChoiceData(item), c.choices);
        // The entry must not already hold the value, or the check after Apply would pass without a
        // write.
        ASSERT_NE(NodeValue(*entry, c.key), static_cast<uint32_t>(c.chosen));
        ASSERT_TRUE(Choose(c.key, c.chosen));
        Apply();
        EXPECT_EQ(NodeValue(*entry, c.key), static_cast<uint32_t>(c.chosen));
    }
}

TEST_F(PropertyItemKindsFrameTest, AGroupShowsTheScenesItsBlocksLastRecalled)
{
    frame->OnCommand(kGroupsPane);
    CXList* list = frame->GroupsList();
    ASSERT_NE(list, nullptr);
    // The list may fill after the pane opens. The row is looked up again after the wait, since -1
    // means not found.
    propertiespane::WaitFor([&] { return sampleframe::RowNamed(*list, "Sample offices") != -1; });
    const int row = sampleframe::RowNamed(*list, "Sample offices");
    ASSERT_NE(row, -1);
    QItemSelectionModel* selection = list->ReportView().selectionModel();
    selection->clearSelection();
    selection->select(list->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sampleframe::Activate(*frame, *list);
    // Gives the group when it is the one node shown; several nodes, none, or a node of another
    // type give null.
    const auto shownGroup = [&]() -> CXGroup* {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        const std::vector<CXNode*> shown = view->Model().GetSelection().LiveNodes();
        return shown.size() == 1 ? dynamic_cast<CXGroup*>(shown[0]) : nullptr;
    };
    // Waits for both the selection and the row, as the selection alone does not show that the rows
    // have been built.
    propertiespane::WaitFor([&] { return shownGroup() != nullptr && RowOf(kLastScenes) != nullptr; });
    CXGroup* group = shownGroup();
    ASSERT_NE(group, nullptr);
    // Eight fields joined by colons, one per block in order; NSR stands for a block with no recall
    // logged.
    EXPECT_EQ(ValueOf(kLastScenes), "NSR:NSR:NSR:NSR:NSR:NSR:NSR:NSR");
    EXPECT_EQ(ValueOf(kLastScene), GridItemText::Lang(892));

    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // Both halves count from zero: the high digit 2 is block 3 and the low digit 3 is scene 4.
        // So the third field of the text turns into 4 and the others keep NSR.
        group->LogSceneRecall(0x23); // scene 4 of block 3
        group->NotifyObservers(ONT_UpdateNode, 0);
    }
    // Delivers the pending notification once the global lock is released; the pane's text is then
    // polled for the change.
    GetObserverNotification().DispatchPending();
    propertiespane::WaitFor([&] { return ValueOf(kLastScenes) != "NSR:NSR:NSR:NSR:NSR:NSR:NSR:NSR"; });
    EXPECT_EQ(ValueOf(kLastScenes), "NSR:NSR:4:NSR:NSR:NSR:NSR:NSR");
    EXPECT_EQ(ValueOf(kLastScene), "4 (" + GridItemText::Lang(2948) + " 3)");
}

} // namespace

// The action row names the key's function, its list offers the functions by
// their actions' names, and the one chosen reaches the key with its target.
TEST_F(PropertyItemKindsFrameTest, AKeysActionIsShownByNameAndAChosenFunctionReachesTheKey)
{
    CKeyBase* key = SampleKey();
    ASSERT_NE(key, nullptr);
    {
        // Single press, function 0 at Maximum of its group.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        key->SetKeyMode(0, false);
        uint32_t maximum = 16;
        ASSERT_EQ(key->SetProperty(kFirstAction, &maximum, GetPropertyDefinition(kFirstAction)) & 1u, 1u);
    }
    ASSERT_TRUE(ChooseInDeviceTree(key));
    EXPECT_EQ(ValueOf(kFirstAction), GridItemText::Lang(1096)) << "Maximum, by name";

    QTreeWidgetItem* row = RowOf(kFirstAction);
    ASSERT_NE(row, nullptr);
    QComboBox* list = OpenList(*row);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText().toStdString(), GridItemText::Lang(1096));
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i)
        names.push_back(list->itemText(i).toStdString());
    // Counts whole-text matches, so an entry with anything added to the name, or a duplicate,
    // fails.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Start Function Test"), 1) << "a command's name alone";
    const int minimum = list->findText(QString::fromStdString(GridItemText::Lang(1097)));
    ASSERT_GE(minimum, 0);
    list->setCurrentIndex(minimum);
    QTest::keyClick(list, Qt::Key_Return);
    // Waits for the row's text as well as the closed editor, because the two need not change
    // together.
    propertiespane::WaitFor([&] { return OpenEditor() == nullptr && ValueOf(kFirstAction) == GridItemText::Lang(1097); });
    EXPECT_EQ(ValueOf(kFirstAction), GridItemText::Lang(1097));
    EXPECT_TRUE(view->CheckGridItemsForChanges()) << "the function changed, its target not";
    // Uses the toolbar action instead of the Apply helper, to check that the edit enabled it;
    // triggering a disabled action does nothing.
    QAction* apply = view->FindToolbarControl(CPropertiesView::kApplyCommand);
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(apply->isEnabled());
    apply->trigger();
    // Waits until an apply is neither queued nor running before the key is read.
    propertiespane::WaitFor([&] { return !view->Worker().IsApplyPending() && !view->Worker().IsApplying(); });
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    // From 16 to 17: the action changed to Minimum while the target row was never touched.
    EXPECT_EQ(key->GetFunctionWord(0, 0) & 0xFF, 17u) << "Minimum of the group kept as the target";
}
