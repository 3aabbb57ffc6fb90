// The event wizard as the main window runs it on the sample design: two
// groups selected in the groups list and an Insert menu's routing-entry
// command open it with one link page for the pair; Finish makes the entry.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

#include <set>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/CmdHandler.h"
#include "ui/trees/GroupsList.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListModel.h"
#include "ui/wizards/WizardEventConfig.h"
#include "ui/wizards/WizardSheet.h"

namespace {

using EventWizardFrameTest = SampleFrameTest<>;
using Config = CWizardEventConfigState;
using sampleframe::RowNamed;

// The pane ID is what each test passes to ShowPane before it asks for the groups list. The command
// ID is both sent to OnCommand and compared with the data of menu items in ItemOf.
constexpr int32_t kGroupsPane = 51451;
constexpr int32_t kGroupRedirectCommand = 51617;
// Compared with the action part of the finished entry's trigger, while the subfamily below is
// compared with the entry itself.
constexpr uint8_t kGroupRedirect = 2;
constexpr uint32_t kGroupRedirectSubFamily = 49;

// What the test saw of the sheet before it pressed Finish.
struct SeenSheet {
    // Set just before Finish is clicked, so false after the command returns means no link page
    // with a usable Finish button was ever seen.
    bool answered = false;
    int pages = 0;
    // One value per Config::List, in enum order from 0 to ListCount - 1, so an index here is the
    // list's enum value.
    std::vector<bool> enabled;
    std::string triggerGroup;
    std::string actionGroup;
};

// Waits for the event wizard's sheet, notes its link page and presses Finish
// once the page offers it. The timer goes with its owner, shown or not.
void FinishTheSheet(QObject& owner, SeenSheet& seen)
{
    // The sheet is modal and the command returns only after it closes, so the test cannot act on
    // it in sequence. This timer has to be started before the command is sent, and it then fires
    // from the sheet's own event loop. The lambda keeps a reference to seen, which must therefore
    // outlive the polling.
    auto* timer = new QTimer(&owner);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
        auto* sheet = qobject_cast<CWizardSheet*>(QApplication::activeModalWidget());
        // Every early return leaves the timer running, so the check is repeated 10 ms later until
        // the sheet, its page and the button are all there.
        if (sheet == nullptr)
            return;
        auto* page = qobject_cast<CWizardEventConfig*>(sheet->currentPage());
        QAbstractButton* finish = sheet->button(QWizard::FinishButton);
        if (page == nullptr || finish == nullptr || !finish->isVisible() || !finish->isEnabled())
            return;
        // pageIds counts all pages the sheet holds, not just those visited, so 1 means no further
        // page was added.
        seen.pages = static_cast<int>(sheet->pageIds().size());
        for (int list = 0; list < Config::ListCount; ++list)
            seen.enabled.push_back(page->ListOf(static_cast<Config::List>(list))->isEnabled());
        seen.triggerGroup = page->ListOf(Config::TriggerGroup)->currentText().toStdString();
        seen.actionGroup = page->ListOf(Config::ActionGroup)->currentText().toStdString();
        // Everything is recorded and the timer stopped before the click, because the click can
        // close the sheet and a further tick would append to enabled a second time. deleteLater is
        // used since the timer owns the lambda that is still running.
        seen.answered = true;
        timer->stop();
        timer->deleteLater();
        finish->click();
    });
    timer->start(10);
}

// The user's dialog preferences for the test's span: none at first, as they were afterwards.
struct NoDialogPreferences {
    NoDialogPreferences() { GetSystemOptions().SetDialogPreferences(0); }
    ~NoDialogPreferences() { GetSystemOptions().SetDialogPreferences(saved); }
    // Member initializers run before the constructor body, so this holds the old value even though
    // it is declared below the constructor that writes 0.
    const uint32_t saved = GetSystemOptions().GetDialogPreferences();
};

// Routing-entry insertion from the Insert menus for the test's span: the
// option as the user profile holds it (read when a system is built) and a
// user at level 3; as they were afterwards.
struct RoutingEntryInsertion {
    // Only the option is changed here. The user mode is merely saved, and the test raises it
    // itself once the new design exists; the destructor puts both back.
    RoutingEntryInsertion() { GetUserProfile().SetUInt("ExperiementalOptions", 1, false); }
    ~RoutingEntryInsertion()
    {
        GetUserProfile().SetUInt("ExperiementalOptions", savedOptions, false);
        GetApplicationState().SetUserMode(savedMode);
    }
    const uint32_t savedOptions = GetUserProfile().GetUInt("ExperiementalOptions", 0);
    const uint32_t savedMode = GetApplicationState().GetUserMode();
};

// The menu's item of the command, in its popups too; null when it has none.
QAction* ItemOf(const QMenu& menu, int32_t command)
{
    // Searches depth first. An item that opens a popup is never matched itself, only what its
    // popup holds.
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            if (QAction* found = ItemOf(*action->menu(), command))
                return found;
        } else if (action->data().toInt() == command) {
            // An item without data reads as 0, so a command of 0 would match the first such item,
            // a separator included.
            return action;
        }
    }
    return nullptr;
}

// The event container's children whose IDs are not in before; an empty set returns them all. A
// child that is not a CXEvent still counts, as a null pointer, so callers check the element as
// well as the size. Call it with the global lock held.
std::vector<CXEvent*> EntriesAfter(CXEvents& events, const std::set<uint32_t>& before)
{
    std::vector<CXNode*> children;
    events.GetChildren(children);
    std::vector<CXEvent*> made;
    for (CXNode* child : children)
        if (child != nullptr && before.count(child->GetID()) == 0)
            made.push_back(dynamic_cast<CXEvent*>(child));
    return made;
}

} // namespace

TEST_F(EventWizardFrameTest, OnANewDesignTwoSelectedGroupsGetTheEntriesBetweenGroupsFromTheInsertMenu)
{
    // Both guards are declared before the frame, so they are destroyed after it and the old
    // settings return only once the frame is gone. The option also has to be set before File > New
    // builds a system.
    NoDialogPreferences preferences;
    RoutingEntryInsertion insertion;
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->ShowPane(kGroupsPane));
    // Kept only to compare addresses with the root that File > New puts in place.
    CXNode* sample = CXNode::GetAppRoot();
    frame->OnCommand(51501); // File > New
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app, sample) << "a new design";
    // Two places up from the lowest level's bit gives the third level.
    GetApplicationState().SetUserMode(kUserLevelLowest << 2);
    auto* events = dynamic_cast<CXEvents*>(app->GetLocalDomain()->GetRoutingsContainer());
    ASSERT_NE(events, nullptr);
    CXParent* groups = app->GetLocalDomain()->GetGroupsContainer();
    ASSERT_NE(groups, nullptr);
    std::set<uint32_t> before;
    uint32_t hall = 0;
    uint32_t stairs = 0;
    {
        // The block ends the lock before the wait below starts to process events.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "EventWizardFrameTest");
        // Each pair carries the address of the variable that receives the new group's ID, for
        // comparison with the finished entry at the end.
        for (auto [number, name] : {std::pair{&hall, "Hall"}, std::pair{&stairs, "Stairs"}}) {
            CXNode* group = groups->InsertNodeAtAvailableAddress(CProductId(12), std::string());
            ASSERT_NE(group, nullptr) << name;
            group->SetName(name, true);
            *number = group->GetID();
        }
        // With an empty set this yields the entries the new design already has, so that only later
        // ones count as made.
        for (const CXEvent* entry : EntriesAfter(*events, {}))
            before.insert(entry->GetID());
    }
    auto* list = dynamic_cast<CGroupsList*>(frame->GroupsList());
    ASSERT_NE(list, nullptr);
    // RowNamed gives -1 until the list has caught up with the new groups, which needs events
    // processed on each try.
    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return RowNamed(*list, "Hall") != -1 && RowNamed(*list, "Stairs") != -1;
    })) << "the groups pane lists the new groups";

    QItemSelectionModel* selection = list->ReportView().selectionModel();
    selection->clearSelection();
    // Select adds to the selection instead of replacing it, hence the clearing first; Rows extends
    // it over all columns.
    for (const char* name : {"Hall", "Stairs"})
        selection->select(list->Model().index(RowNamed(*list, name), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Commands go to the pane that has the focus, so the next check confirms that the focus widget
    // leads back to this list.
    sampleframe::Activate(*frame, *list);
    ASSERT_EQ(CCmdHandler::PaneTargetOf(QApplication::focusWidget()), list);

    // The Insert menu offers the entries between groups, Group Redirect among them.
    QMenu menu;
    frame->FillInsertMenu(menu);
    QAction* redirect = ItemOf(menu, kGroupRedirectCommand);
    ASSERT_NE(redirect, nullptr) << "Group Redirect is offered for two groups";
    EXPECT_TRUE(redirect->isEnabled());

    SeenSheet seen;
    FinishTheSheet(*frame, seen);
    // Sends the ID taken from the menu item, as choosing it would, and returns after the timer has
    // finished the sheet.
    frame->OnCommand(redirect->data().toInt());
    ASSERT_TRUE(seen.answered) << "the event wizard was shown";
    EXPECT_EQ(seen.pages, 1);
    EXPECT_EQ(seen.triggerGroup, "Hall");
    EXPECT_EQ(seen.actionGroup, "Stairs");

    CCSLockGuard guard(&CXNode::GetGlobalLock(), "EventWizardFrameTest");
    const std::vector<CXEvent*> made = EntriesAfter(*events, before);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_NE(made[0], nullptr);
    EXPECT_EQ(made[0]->GetSubFamily(), kGroupRedirectSubFamily);
    // BigSceneType unpacks the stored value; its group must be the ID noted at creation, Hall for
    // the trigger and Stairs for the action.
    EXPECT_EQ(BigSceneType(made[0]->GetTrigger()).Group(), hall);
    EXPECT_EQ(BigSceneType(made[0]->GetAction()).Group(), stairs);
}

// Unlike the test above, this one stays on the sample design and sends the command directly, so
// neither the insertion option nor the user mode is touched.
TEST_F(EventWizardFrameTest, AGroupRedirectBetweenTwoSelectedGroupsIsMadeThroughOneLinkPage)
{
    NoDialogPreferences preferences;
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->ShowPane(kGroupsPane));
    auto* list = dynamic_cast<CGroupsList*>(frame->GroupsList());
    ASSERT_NE(list, nullptr);
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    auto* events = dynamic_cast<CXEvents*>(app->GetLocalDomain()->GetRoutingsContainer());
    ASSERT_NE(events, nullptr);
    // IDs present before the command, so that the entry made by Finish can be told from the
    // sample's own.
    std::set<uint32_t> before;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "EventWizardFrameTest");
        std::vector<CXNode*> children;
        events->GetChildren(children);
        for (CXNode* child : children)
            before.insert(child->GetID());
    }

    // The two groups selected in the list, the list the active pane.
    QItemSelectionModel* selection = list->ReportView().selectionModel();
    selection->clearSelection();
    for (const char* name : {"Sample offices", "Sample corridor"}) {
        const int row = RowNamed(*list, name);
        ASSERT_NE(row, -1) << name;
        selection->select(list->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    sampleframe::Activate(*frame, *list);
    ASSERT_EQ(CCmdHandler::PaneTargetOf(QApplication::focusWidget()), list);

    SeenSheet seen;
    FinishTheSheet(*frame, seen);
    frame->OnCommand(kGroupRedirectCommand);
    ASSERT_TRUE(seen.answered) << "the event wizard was shown";
    EXPECT_EQ(seen.pages, 1) << "one link page for two groups";
    EXPECT_EQ(seen.triggerGroup, "Sample offices");
    EXPECT_EQ(seen.actionGroup, "Sample corridor");
    // Positions 0, 3 and 6 are open and 1, 2, 4 and 5 are disabled. The comparison covers the
    // length too, so it also fails if Config::ListCount is not 7.
    const std::vector<bool> enabled = {true, false, false, true, false, false, true};
    EXPECT_EQ(seen.enabled, enabled) << "a group redirect has no block or scene to choose";

    // Finish made one Group Redirect from the offices (group 1) to the corridor (group 2).
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "EventWizardFrameTest");
    std::vector<CXNode*> children;
    events->GetChildren(children);
    std::vector<CXEvent*> made;
    for (CXNode* child : children)
        if (before.count(child->GetID()) == 0)
            made.push_back(dynamic_cast<CXEvent*>(child));
    ASSERT_EQ(made.size(), 1u);
    ASSERT_NE(made[0], nullptr);
    EXPECT_EQ(made[0]->GetSubFamily(), kGroupRedirectSubFamily);
    const BigSceneType trigger(made[0]->GetTrigger());
    const BigSceneType action(made[0]->GetAction());
    EXPECT_EQ(trigger.Group(), sampledesign::kSampleGroups[0]);
    EXPECT_EQ(action.Group(), sampledesign::kSampleGroups[1]);
    EXPECT_EQ(trigger.Action(), kGroupRedirect);
    EXPECT_EQ(made[0]->GetConditionRef(), CXNode::kConditionAlways) << "no condition";
}
