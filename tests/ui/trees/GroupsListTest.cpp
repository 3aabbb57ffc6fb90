// The groups list on the sample design, offscreen: its columns and rows, the
// members of a group, in-place edits of names and numbers, New group, Delete,
// and the coupling of the selected row to the scene views.
#include "ui/trees/GroupsList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "settings/MachineProfile.h"
#include "system/XDomain.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/support/WaitUntil.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/kit/CustomIPv4Ctrl.h"
#include "ui/kit/DlgChangeCluster.h"
#include "ui/kit/DlgInsertNode.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/ClipboardRules.h"
#include "ui/trees/GroupsListFrame.h"
#include "ui/trees/XListFrame.h"
#include "ui/trees/XListModel.h"

namespace {

// Stands in for the frame around the list: it records the calls the tests ask about and answers
// the rest with false or nothing. The list pointer it keeps is only compared, never followed.
class RecordingListFrame : public IXListFrame {
public:
    void SetSelectionSourceWnd(CXList* list, bool /*force*/) override
    {
        source = list;
        ++sourceCalls;
    }
    void SetListPaneTitle(CXList* /*list*/, const std::string& text) override { title = text; }
    bool ConfirmPropertiesChanges() override { return false; }
    void StepProgress() override {}
    void RemoveProgressFromStatusBar() override {}
    void SetTranslateAccelerators(bool /*on*/) override {}
    // The items are fetched while the call runs, so the test sees the menu as it was built for
    // this click; the counter tells whether a menu was shown at all.
    void TrackContextMenu(CXList* /*list*/, int /*x*/, int /*y*/) override { menu = ContextMenuItems(); ++menus; }
    void GetNodeMenuItems(CXNode* /*node*/, bool /*single*/, std::vector<MenuItem>& /*items*/,
                          uint32_t /*flag*/) override
    {
    }
    bool GoToReference(const std::string& /*reference*/, bool /*clear*/) override { return false; }

    CXList* source = nullptr;
    int sourceCalls = 0;
    std::vector<MenuItem> menu;
    int menus = 0;
    std::string title;
};

// The scene views as the list drives them, and the rest of its frame.
class RecordingGroupsFrame : public IGroupsListFrame {
public:
    void ShowKeysButton(bool visible) override { keysButton = visible; }
    void SetPaneTitleFromNode(CXNode* node) override { titled = node; }
    bool OpenDevicePanel(CXNode* node) override
    {
        panels.push_back(node);
        return true;
    }
    // The answer comes from endsEdit, so a test can play an edit that the user leaves open by
    // setting it to false.
    bool EndViewEditing(bool /*ask*/) override
    {
        ++editEnds;
        return endsEdit;
    }
    void ShowHistoryOfActiveSelection() override { ++histories; }
    // Clearing and setting work on the same stored bits as a real filter would, so a test can look
    // at the resulting flags instead of at the calls.
    void ClearViewFilterFlags(uint32_t flags, bool /*force*/) override { filter &= ~flags; }
    void SetViewFilterFlags(uint32_t flags, bool /*force*/) override { filter |= flags; }
    uint32_t GetGroupToFilterBy() const override { return viewGroup; }
    // groupSets counts the calls even when the group stays the same, which tells a repeated
    // coupling from none.
    void SetGroupToFilterBy(uint32_t group, bool /*force*/) override
    {
        viewGroup = group;
        ++groupSets;
    }

    // Starts as visible, so that finding it false proves that the list hid the button at the root.
    bool keysButton = true;
    CXNode* titled = nullptr;
    std::vector<CXNode*> panels;
    int editEnds = 0;
    bool endsEdit = true;
    int histories = 0;
    // Bit 0x1 is set from the start, so its clearing by the Broadcast row can be seen: 0x3 becomes
    // 0x2.
    uint32_t filter = 0x3;
    // A value that is no group of the sample, so the first group selected always differs from what
    // the views show.
    uint32_t viewGroup = 0xFFFFFFFF;
    int groupSets = 0;
};

// Builds the sample design, a container with Ungrouped, Broadcast and two ordinary groups, and a
// visible list on top of it. The order matters both ways: the design must stand before the list is
// made and outlive it.
class GroupsListTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        // A QApplication must exist before the first widget is made.
        TestQtApp();
        SampleDesignTest::SetUp();
        SetUserDialogs(&dialogs);
        CXNode::SetAppRoot(design.get());
        groups = dynamic_cast<CXGroups*>(design->GetLocalDomain()->GetGroupsContainer());
        ASSERT_NE(groups, nullptr);
        {
            // The associations are built under the model's global lock. The scope ends before the
            // list is made, so the lock is not held while the widgets are set up.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
            design->BuildGroupAssociations();
        }
        // The sample's offices are group 1 and its corridor group 2; several tests below write
        // these numbers out.
        offices = groups->GetChild(sampledesign::kSampleGroups[0]);
        corridor = groups->GetChild(sampledesign::kSampleGroups[1]);
        ASSERT_NE(offices, nullptr);
        ASSERT_NE(corridor, nullptr);
        // The sample's container has Ungrouped; Broadcast joins it here.
        const CProductId broadcast(CXGroup::kBroadcastKind, 0);
        ASSERT_NE(sampledesign::Place(*groups, broadcast, CXGroup::kBroadcastGroup, "Broadcast"), nullptr);
        // User mode 0 is below 0x4000000, so every test starts with the two-column root.
        GetApplicationState().SetUserMode(0);
        // Every test starts from the widths of a first use.
        GetMachineProfile().SetString(CGroupsListColumns::kWidthsEntry, CGroupsListColumns::kDefaultWidths);
        // Comes last, because a new list takes its columns from the user mode and its group widths
        // from the profile entry, both set just above.
        MakeList();
    }
    void TearDown() override
    {
        // The list goes first: it saves its widths as it is destroyed, and it shows nodes of the
        // design that the base class takes down at the end. The application root and the dialogs
        // pointer are cleared before their objects go.
        list.reset();
        GetApplicationState().SetUserMode(0);
        GetApplicationState().SetApplicationMode(0);
        CXNode::SetAppRoot(nullptr);
        SetUserDialogs(nullptr);
        SampleDesignTest::TearDown();
    }
    // Tests that want a fresh list reset the old one first. Otherwise the new list would be built
    // while the old one still stood, as the assignment destroys the old one only afterwards.
    void MakeList()
    {
        list = std::make_unique<CGroupsList>();
        list->SetFrame(&frame);
        list->SetGroupsFrame(&groupsFrame);
        // The list gets a size and is shown, so that rows have rectangles for the mouse tests and
        // editors can be visible.
        list->resize(800, 400);
        list->show();
        list->SetSourceNode(groups);
        list->Populate(groups);
    }
    // The row is not checked here: callers first make sure that it is not -1.
    std::string Text(int row, int column) const
    {
        return list->Model().RowAt(row).texts[static_cast<size_t>(column)].toStdString();
    }
    std::string Caption(int column) const
    {
        return list->Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    }
    CGroupsListColumns::Widths SavedWidths() const
    {
        // Zeroed, so that a failed parse returns zeros. EXPECT is used because ASSERT cannot stand
        // in a function that returns a value.
        CGroupsListColumns::Widths widths{};
        const std::string text = GetMachineProfile().GetString(CGroupsListColumns::kWidthsEntry, "");
        EXPECT_TRUE(CGroupsListColumns::ParseWidths(text, widths)) << text;
        return widths;
    }
    int RowNamed(const std::string& name) const
    {
        // The names are compared exactly, with the first match winning; -1 means that no row has
        // the name.
        for (int row = 0; row < list->Model().rowCount(); ++row)
            if (Text(row, 0) == name)
                return row;
        return -1;
    }
    int RowOfNode(CXNode* node) const
    {
        // The node is turned into its reference under the lock, and the model is searched by that
        // reference. The node itself must still exist; for a deleted group use RowNamed.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        return list->Model().FindRef(ObjectRefs::RefFor(node));
    }
    void SelectRows(const std::vector<int>& rows)
    {
        QItemSelectionModel* selection = list->ReportView().selectionModel();
        // The old selection is dropped first, so the rows given are the whole selection
        // afterwards. An empty vector would just clear it. The current index is not moved by this.
        selection->clearSelection();
        for (int row : rows)
            selection->select(list->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Changes of the model reach the list as queued notices. Until they are dispatched here, the
    // rows still show the state before the change.
    void Pump() { GetObserverNotification().DispatchPending(); }
    bool PumpUntil(const std::function<bool()>& done)
    {
        // Dispatches the notices first and then lets Qt work, so what the list posts in answer to
        // a notice is handled in the same round before the condition is looked at.
        return WaitUntil([&] {
            Pump();
            QApplication::processEvents();
            return done();
        });
    }
    QLineEdit* Editor() const
    {
        // Only a visible editor counts: Qt deletes a closed one later, so a hidden one may still
        // be among the children.
        for (QLineEdit* editor : list->ReportView().findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    // Types the text into the row's column as a user edits it in place.
    void TypeInto(int row, int column, const std::string& text)
    {
        SelectRows({row});
        // Opened by call rather than by double click, so the row's rectangle and the click timing
        // play no part.
        list->ReportView().edit(list->Model().index(row, column));
        QLineEdit* editor = Editor();
        // A failed ASSERT leaves only this helper, not the test that called it; the message names
        // the row and column for that reason.
        ASSERT_NE(editor, nullptr) << "row " << row << " column " << column;
        editor->setText(QString::fromStdString(text));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits and closes the edit after the key.
        ASSERT_TRUE(WaitUntil([&] {
            QApplication::processEvents();
            return !list->IsEditing();
        }));
    }
    CXNode* Child(uint32_t number) const
    {
        // Gives null for a number no group has, which the tests use to see that a group is gone or
        // has moved.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        return groups->GetChildNode(number);
    }
    std::vector<CXNode*> MembersOf(CXNode* group) const
    {
        // Returns the list of members by value, so it can be walked after the lock is released and
        // does not change when a member leaves the group. The nodes themselves are not kept alive
        // by it.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        return group->GetAssociatedNodes();
    }

    RecordingDialogs dialogs;
    RecordingListFrame frame;
    RecordingGroupsFrame groupsFrame;
    CXGroups* groups = nullptr;
    CXNode* offices = nullptr;
    CXNode* corridor = nullptr;
    // Declared last, so that it is destroyed before the frames and the dialogs it works with,
    // should TearDown not have reset it.
    std::unique_ptr<CGroupsList> list;
};

} // namespace

TEST_F(GroupsListTest, TheRootShowsTwoGroupColumnsBelowTheUserModeAndSevenFromIt)
{
    EXPECT_EQ(list->Model().ColumnCount(), 2);
    EXPECT_EQ(Caption(0), GetLang().GetText(908));
    EXPECT_EQ(Caption(1), GetLang().GetText(909));
    EXPECT_EQ(list->ReportView().header()->sectionSize(0), 50) << "the default text's five numbers are never taken";
    // Column 7 lies beyond both layouts and gets the answer 100, not the 50 of the group columns.
    EXPECT_EQ(list->GetColumnWidth(7), 100u) << "beyond the count";

    GetApplicationState().SetUserMode(0x4000000);
    // The list is filled again after the mode changed, and the new column count is checked only
    // then.
    list->Populate(groups);
    ASSERT_EQ(list->Model().ColumnCount(), 7);
    // The text ids of the captions, in column order. That each text is not empty is checked too,
    // as two empty strings would also be equal.
    const uint32_t ids[] = {908, 909, 3078, 907, 910, 939, 938};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(Caption(column), GetLang().GetText(ids[column]));
        EXPECT_FALSE(GetLang().GetText(ids[column]).empty()) << ids[column];
        EXPECT_EQ(list->ReportView().header()->sectionSize(column), 50);
    }
    const int row = RowOfNode(offices);
    ASSERT_NE(row, -1);
    EXPECT_EQ(Text(row, 0), "Sample offices");
    EXPECT_EQ(Text(row, 1), std::to_string(sampledesign::kSampleGroups[0]));
    EXPECT_EQ(Text(row, 2), std::to_string(MembersOf(offices).size()));
    // Only the opening bracket is checked, as the clusters themselves come from the sample; the
    // full form "(2) a,b" is covered by the columns test.
    EXPECT_EQ(Text(row, 3).rfind("(", 0), 0u);
    const int ungrouped = RowOfNode(Child(0));
    ASSERT_NE(ungrouped, -1);
    EXPECT_EQ(Text(ungrouped, 1), "0");
    for (int column = 2; column < 7; ++column)
        EXPECT_EQ(Text(ungrouped, column), "") << column;
    // Broadcast is held under the number 0xFFFF and shown as 65535, in decimal.
    const int broadcast = RowOfNode(Child(0xFFFF));
    ASSERT_NE(broadcast, -1);
    EXPECT_EQ(Text(broadcast, 1), "65535");

    // Outside report view the member columns.
    list->OnCommandUI(52914);
    EXPECT_EQ(list->GetColumnCount(), 4);
}

TEST_F(GroupsListTest, SevenGroupWidthsAreSavedAsTheListGoes)
{
    GetApplicationState().SetUserMode(0x4000000);
    list->Populate(groups);
    SelectRows({RowOfNode(offices)});
    // One section is changed to a width that is not the default, so it can be told from the six
    // that stay at 50.
    list->ReportView().header()->resizeSection(3, 171);
    // The widths are saved when the list is destroyed, so the profile is read only after this.
    list.reset();
    CGroupsListColumns::Widths widths = SavedWidths();
    EXPECT_EQ(widths[3], 171u);
    EXPECT_EQ(widths[6], 50u);
    MakeList();
    EXPECT_EQ(list->GroupWidths()[3], 171u) << "taken back";

    // In list view the header holds the member widths: the group widths stay.
    list->OnCommandUI(52914);
    SelectRows({RowOfNode(offices)});
    list.reset();
    // A list view header would have overwritten entry 0 or 3 with a member width; both must still
    // hold what the first list saved.
    widths = SavedWidths();
    EXPECT_EQ(widths[3], 171u);
    EXPECT_EQ(widths[0], 50u);
}

// The copy rules tell this list's references by its source id while it
// stands, and forget it with the list, so that a later window is no
// Groups pane.
TEST_F(GroupsListTest, TheListIsKnownToTheCopyRulesWhileItStands)
{
    // 0 stands for no list, so a real source id must not be 0, or the check after the reset would
    // say nothing.
    const uint32_t source = CClipboardDataWrapper::SourceIdOf(list.get());
    ASSERT_NE(source, 0u);
    EXPECT_EQ(GetGroupsListSource(), source);
    list.reset();
    EXPECT_EQ(GetGroupsListSource(), 0u);
    MakeList();
    EXPECT_EQ(GetGroupsListSource(), CClipboardDataWrapper::SourceIdOf(list.get()));
    // The second list gets an id of its own, so references copied from the first are not taken for
    // its own.
    EXPECT_NE(GetGroupsListSource(), source);
}

TEST_F(GroupsListTest, AGroupShowsItsMembersInFourColumnsAndKeysOnlyWithShowKeys)
{
    const std::vector<CXNode*> members = MembersOf(offices);
    ASSERT_FALSE(members.empty()) << "the sample's offices have devices";
    EXPECT_FALSE(groupsFrame.keysButton) << "hidden at the root";
    ASSERT_TRUE(list->Populate(offices));
    EXPECT_TRUE(groupsFrame.keysButton);
    EXPECT_EQ(groupsFrame.titled, offices);
    EXPECT_EQ(list->Model().ColumnCount(), 4);
    // Counts the members expected as rows, so the row count afterwards also proves that nothing
    // else is listed.
    size_t listed = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        for (CXNode* member : members) {
            const bool shown = list->RowOf(member) >= 0;
            // Family 24 is the keys, hidden while Show keys is off; every other member of the
            // offices must have a row.
            EXPECT_EQ(shown, member->GetFamily() != 24) << member->GetName(0);
            listed += shown ? 1 : 0;
        }
    }
    EXPECT_EQ(list->Model().rowCount(), static_cast<int>(listed));
    EXPECT_EQ(list->GetCommandState(52921), (CXListRules::CommandState{true, false}));
    // One command both switches on and off: the first call lists the keys again at once, the
    // second below removes them.
    list->OnCommandUI(52921);
    EXPECT_TRUE(list->ShowsKeys());
    EXPECT_EQ(list->GetCommandState(52921), (CXListRules::CommandState{true, true}));
    // Every key of the group is listed now, and only while Show keys is on.
    const auto keysShown = [&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        size_t keys = 0;
        size_t shownKeys = 0;
        for (CXNode* member : members) {
            if (member->GetFamily() != 24)
                continue;
            ++keys;
            shownKeys += list->RowOf(member) >= 0 ? 1 : 0;
        }
        return std::make_pair(keys, shownKeys);
    };
    const auto [keys, shownKeys] = keysShown();
    ASSERT_GT(keys, 0u) << "the sample's offices have keys";
    EXPECT_EQ(shownKeys, keys);
    // Keys come on top of the other members and replace none of them: the row count is the sum of
    // the two.
    EXPECT_EQ(list->Model().rowCount(), static_cast<int>(listed + keys));
    list->OnCommandUI(52921);
    EXPECT_FALSE(list->ShowsKeys());
    EXPECT_EQ(keysShown().second, 0u);
    EXPECT_EQ(list->Model().rowCount(), static_cast<int>(listed));

    // Going back to the root hides the button again and disables its command, since no group is
    // shown any more.
    list->Back();
    EXPECT_FALSE(groupsFrame.keysButton);
    EXPECT_EQ(list->GetCommandState(52921).enabled, false);
}

TEST_F(GroupsListTest, ANameAnotherGroupHasIsRefusedAlsoWithBlanksAround)
{
    // The row is found once: the refused names leave the group where it is, so the number stays
    // good for the loop.
    const int row = RowOfNode(offices);
    // The same name exactly, with blanks around it, and in other letter case. All three must be
    // refused, so the name is trimmed and compared without regard to case.
    for (const std::string& typed : {std::string("Sample corridor"), std::string("  Sample corridor\t"),
                                     std::string("sample CORRIDOR")}) {
        TypeInto(row, 0, typed);
        EXPECT_EQ(offices->GetName(0), "Sample offices") << '"' << typed << '"';
    }
    EXPECT_FALSE(LinesContaining("The name \"Sample corridor\" is being used by another group!").empty());
    // A free name goes through the same path and is taken, so the refusals above were not due to
    // an edit that never arrives.
    TypeInto(row, 0, "Sample hall");
    EXPECT_EQ(offices->GetName(0), "Sample hall");
}

TEST_F(GroupsListTest, ANumberIsRefusedWithItsReasonAndAGoodOneMovesTheGroup)
{
    ASSERT_FALSE(MembersOf(offices).empty());
    // No other group has 40, so the refusal can come only from the members the group has.
    TypeInto(RowOfNode(offices), 1, "40");
    EXPECT_FALSE(LinesContaining("Can't change the address of Group 1as it already has members!").empty());
    EXPECT_EQ(offices->GetID(), 1u);

    CXNode* empty = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        // A new group has no members, so its number may be changed; the refusals below are then
        // due to the typed text alone.
        empty = groups->AddNewGroup();
    }
    ASSERT_NE(empty, nullptr);
    const uint32_t number = empty->GetID();
    // The group exists at once, but its row comes with the model's notice, so the list is pumped
    // before the row is used.
    ASSERT_TRUE(PumpUntil([&] { return RowOfNode(empty) >= 0; }));
    // Each text with a part of the line it must leave in the log. "123456" has six characters and
    // is refused for its length, before its value matters; "2" is the corridor's number.
    const std::pair<const char*, const char*> refusals[] = {
        {"4x", "4x is not a valid address!"},
        {"", "No address specified!"},
        {"123456", "No address specified!"},
        {"65535", "Invalid Group 65535"},
        {"2", "The address 2 is already occupied, choose another!"},
    };
    for (const auto& [typed, line] : refusals) {
        TypeInto(RowOfNode(empty), 1, typed);
        EXPECT_FALSE(LinesContaining(line).empty()) << '"' << typed << '"';
        // Checked after every refusal, so that an attempt which changed the number in spite of its
        // line is caught at once.
        EXPECT_EQ(empty->GetID(), number);
    }
    TypeInto(RowOfNode(empty), 1, "4000");
    // The move is not finished when the edit closes, so it is waited for. The same node must be
    // found under 4000: the group is moved, not made anew.
    EXPECT_TRUE(PumpUntil([&] { return Child(4000) == empty; })) << "the container moves the group";
    EXPECT_TRUE(PumpUntil([&] { return RowOfNode(empty) >= 0 && Text(RowOfNode(empty), 1) == "4000"; }));
    // The old number is free again, so the group does not stand under both.
    EXPECT_EQ(Child(number), nullptr);
}

TEST_F(GroupsListTest, UngroupedAndBroadcastAreNeitherEditedNorDeleted)
{
    // The two ends of the number range: 0 is Ungrouped and 0xFFFF is Broadcast.
    for (uint32_t number : {0u, 0xFFFFu}) {
        CXNode* special = Child(number);
        ASSERT_NE(special, nullptr);
        const int row = RowOfNode(special);
        SelectRows({row});
        std::string original;
        for (int column : {0, 1})
            EXPECT_FALSE(list->BeginLabelEdit(list->Model().index(row, column), original)) << number;
        // The answer is set to Yes, so a question asked here would be granted and the group
        // deleted. That it is still there shows the delete was stopped before that.
        dialogs.answer = DA_Yes;
        list->EditDelete();
        Pump();
        EXPECT_EQ(Child(number), special);
    }
}

TEST_F(GroupsListTest, NewGroupOpensTheNumberOfTheNewGroupForEditing)
{
    const int before = list->Model().rowCount();
    ASSERT_TRUE(list->GetCommandState(52911).enabled);
    list->OnCommandUI(52911);
    // The row and its editor come only after the notice about the new group has been dispatched,
    // so both are waited for together.
    ASSERT_TRUE(PumpUntil([&] { return list->Model().rowCount() == before + 1 && Editor() != nullptr; }));
    // The new group is the selected row, and its reference is kept because the next edit changes
    // its number.
    const uint32_t made = list->GetSelectedRefs().front();
    CXNode* group = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        group = ObjectRefs::Resolve(made);
    }
    ASSERT_NE(group, nullptr);
    // The sample uses 0, 1, 2 and, for Broadcast, 0xFFFF; the lowest free number is 3.
    EXPECT_EQ(group->GetID(), 3u) << "the next free number";
    EXPECT_EQ(Editor()->text().toStdString(), "3") << "the number's column is open";
    Editor()->setText("321");
    QTest::keyClick(Editor(), Qt::Key_Return);
    // The same node under 321 shows that the typed number moved the new group and did not make a
    // second one.
    EXPECT_TRUE(PumpUntil([&] { return Child(321) == group; }));

    // Inside a group there is nothing to make.
    list->Populate(offices);
    EXPECT_FALSE(list->GetCommandState(52911).enabled);
}

TEST_F(GroupsListTest, DeleteAsksOnceAndRemovesTheGroupsOrTheMembers)
{
    SelectRows({RowOfNode(offices), RowOfNode(corridor)});
    dialogs.answer = DA_No;
    list->EditDelete();
    // One question for two selected groups. After No nothing may be gone, which the check of group
    // 1 below confirms.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].caption, GetLang().GetText(921));
    EXPECT_EQ(dialogs.asked[0].text, GetLang().GetText(918));
    EXPECT_NE(Child(1), nullptr);

    // Inside a group the selected members leave it.
    ASSERT_TRUE(list->Populate(corridor));
    // Ensures the group has a member to select in row 0.
    const std::vector<CXNode*> members = MembersOf(corridor);
    ASSERT_FALSE(members.empty());
    SelectRows({0});
    CXNode* leaving = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        leaving = ObjectRefs::Resolve(list->GetSelectedRefs().front());
    }
    ASSERT_NE(leaving, nullptr);
    dialogs.answer = DA_Yes;
    list->EditDelete();
    // The dialogs keep every question of the test, so this second delete makes two in all.
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].caption, GetLang().GetText(922));
    EXPECT_EQ(dialogs.asked[1].text, GetLang().GetText(919));
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        // The membership ends within EditDelete itself; only the row waits for the notice.
        EXPECT_FALSE(leaving->IsInGroup(sampledesign::kSampleGroups[1], 0));
    }
    EXPECT_TRUE(PumpUntil([&] { return list->RowOf(leaving) < 0; })) << "its row goes with the model's notice";

    // At the root the groups go.
    list->Back();
    // Both groups are selected again, since showing another node has replaced the rows. The answer
    // is still Yes from above.
    SelectRows({RowOfNode(offices), RowOfNode(corridor)});
    list->EditDelete();
    EXPECT_EQ(dialogs.asked.size(), 3u);
    // Both groups must go after the single question. Ungrouped, checked last, stays.
    EXPECT_TRUE(PumpUntil([&] { return Child(1) == nullptr && Child(2) == nullptr; }));
    EXPECT_TRUE(PumpUntil([&] { return RowNamed("Sample offices") == -1; }));
    EXPECT_NE(Child(0), nullptr);
}

TEST_F(GroupsListTest, DeleteInsideUngroupedOnlyLogs)
{
    // The line is written at the detail level.
    const DiagnosticsFeatureEntry saved = GetDiagnostics().GetFeatureEntry(DF_INFO);
    DiagnosticsFeatureEntry entry = saved;
    entry.enabled = 1;
    entry.maxLevel = DL_DETAIL;
    GetDiagnostics().SetFeatureEntry(DF_INFO, entry);
    ASSERT_TRUE(list->Populate(Child(0)));
    // Whether a row is selected makes no difference: Ungrouped is refused before the selection is
    // counted. The row only makes sure that the refusal is not due to an empty selection.
    if (list->Model().rowCount() > 0)
        SelectRows({0});
    dialogs.answer = DA_Yes;
    list->EditDelete();
    GetDiagnostics().SetFeatureEntry(DF_INFO, saved);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_FALSE(LinesContaining("Cannot delete from Ungrouped!").empty());
}

TEST_F(GroupsListTest, TheSelectedRowCouplesTheSceneViews)
{
    // Broadcast clears the filter's group bit.
    SelectRows({RowOfNode(Child(0xFFFF))});
    // Called directly, as the list would on a change of the current row, so the coupling does not
    // depend on the timing of Qt's events.
    list->ItemChanged(RowOfNode(Child(0xFFFF)));
    EXPECT_EQ(groupsFrame.filter & 0x1, 0u);
    // Broadcast only changes the filter: the views are given no group to filter by.
    EXPECT_EQ(groupsFrame.groupSets, 0);
    EXPECT_EQ(frame.source, list.get());

    // Another group ends the views' edit and becomes their group, once.
    list->ItemChanged(RowOfNode(offices));
    // The open edit has to end before the group changes, so one call to EndViewEditing belongs to
    // one change of group.
    EXPECT_EQ(groupsFrame.editEnds, 1);
    EXPECT_EQ(groupsFrame.viewGroup, sampledesign::kSampleGroups[0]);
    list->ItemChanged(RowOfNode(offices));
    // The list compares the row's group with the one the views show and leaves them alone when it
    // is the same, without ending an edit.
    EXPECT_EQ(groupsFrame.editEnds, 1) << "the group the views show already";
    groupsFrame.endsEdit = false;
    list->ItemChanged(RowOfNode(corridor));
    EXPECT_EQ(groupsFrame.viewGroup, sampledesign::kSampleGroups[0]) << "an edit that stays open keeps the group";

    // A device sets the bit.
    ASSERT_TRUE(list->Populate(offices));
    int device = -1;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        // Looks for the first row whose node has one of the families 20, 21 or 25; the loop stops
        // as soon as one is found.
        for (int row = 0; row < list->Model().rowCount() && device < 0; ++row) {
            const CXNode* node = ObjectRefs::Resolve(list->Model().RefAt(row));
            const uint32_t family = node != nullptr ? node->GetFamily() : 0;
            if (family == 20 || family == 21 || family == 25)
                device = row;
        }
    }
    ASSERT_NE(device, -1);
    list->ItemChanged(device);
    EXPECT_EQ(groupsFrame.filter & 0x1, 0x1u);
}

TEST_F(GroupsListTest, TheAcceleratorsGetGroupNumbersOnlyFromGroupRows)
{
    SelectRows({RowOfNode(offices), RowOfNode(corridor)});
    // The numbers are those of the selected groups, 1 for the offices and 2 for the corridor.
    EXPECT_EQ(list->SelectedGroupNumbers(), (std::vector<uint32_t>{1, 2}));
    ASSERT_TRUE(list->Populate(offices));
    SelectRows({0});
    ASSERT_EQ(list->GetSelectedRefs().size(), 1u);
    // A row is selected, so the empty result is a decision by kind of row and not an empty
    // selection.
    EXPECT_TRUE(list->SelectedGroupNumbers().empty()) << "a member's id is no group number";
}

TEST_F(GroupsListTest, RefreshShowsTheGroupAgainAndAGoneGroupLeavesItToTheModelsNotice)
{
    ASSERT_TRUE(list->Populate(corridor));
    const int members = list->Model().rowCount();
    ASSERT_GT(members, 0);
    list->OnCommandUI(52920);
    // The path holds the container and the shown group. Refresh fills the same level again and
    // must not add another one.
    EXPECT_EQ(list->SourcePath().Size(), 2u);
    EXPECT_EQ(list->Model().rowCount(), members);

    // The group goes before the list hears of it: the command finds nothing
    // shown and does nothing; the model's notice then takes the list back.
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        corridor->SyncToRouter();
        // The group is deleted under the lock and the notice stays queued, which leaves the list
        // with a path to a node that is gone.
        groups->DeleteChildNode(corridor, 6);
    }
    list->OnCommandUI(52920);
    // The rows and the path must be as before: the command neither empties the list nor goes back
    // by itself.
    EXPECT_EQ(list->SourcePath().Size(), 2u);
    EXPECT_EQ(list->Model().rowCount(), members);
    Pump();
    // The dispatched notice takes the list back to the container alone, and the offices have their
    // row again.
    EXPECT_EQ(list->SourcePath().Size(), 1u);
    EXPECT_NE(RowOfNode(offices), -1);
    // Asked by name, which needs no pointer to the deleted group.
    EXPECT_EQ(RowNamed("Sample corridor"), -1);
}

// A double click on a member: the list stays, the member's panel opens when
// it is a control device, or a load device from the highest user modes.
TEST_F(GroupsListTest, AMemberOpensItsDevicePanelInsteadOfBeingShown)
{
    CXNode* load = nullptr;
    CXNode* control = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        // Takes the first load device and the first control device of the sample's lines; they
        // need not be members of the shown group.
        for (CXNode* device : sampledesign::LineDevices(design.get())) {
            if (load == nullptr && device->IsLoadDevice())
                load = device;
            if (control == nullptr && device->IsControlDevice())
                control = device;
        }
    }
    ASSERT_NE(load, nullptr);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(list->Populate(offices));
    const size_t rows = static_cast<size_t>(list->Model().rowCount());
    // Populate gives false for a device: the request is handled as opening a panel, or dropped,
    // and the shown node is not changed.
    EXPECT_FALSE(list->Populate(load));
    EXPECT_TRUE(groupsFrame.panels.empty()) << "a load device below the user mode";
    EXPECT_FALSE(list->Populate(control));
    ASSERT_EQ(groupsFrame.panels.size(), 1u);
    EXPECT_EQ(groupsFrame.panels[0], control);
    // The same load device that was dropped at user mode 0 opens its panel at 0x10000000.
    GetApplicationState().SetUserMode(0x10000000);
    EXPECT_FALSE(list->Populate(load));
    ASSERT_EQ(groupsFrame.panels.size(), 2u);
    EXPECT_EQ(groupsFrame.panels[1], load);
    // The path still has the container and the group, and the number of rows is unchanged after
    // all three attempts.
    EXPECT_EQ(list->SourcePath().Size(), 2u) << "the group stays shown";
    EXPECT_EQ(static_cast<size_t>(list->Model().rowCount()), rows);
}

// With Shift held New group asks the insert dialog how many groups to make.
TEST_F(GroupsListTest, NewGroupWithShiftMakesWhatTheInsertDialogSays)
{
    size_t before = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        // Counts all children, Ungrouped and Broadcast included, so only the difference of 3
        // matters below.
        before = groups->GetChildCount();
    }
    bool answered = false;
    QTimer answer;
    // The dialog is modal and holds up OnCommandUI until it closes. The timer fires inside the
    // dialog's own event loop, which is the only place from which the test can answer it.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CDlgInsertNode*>(QApplication::activeModalWidget());
        // At a tick before the dialog is up there is nothing to fill in; the next one, 10 ms
        // later, tries again.
        if (dialog == nullptr)
            return;
        dialog->CountEdit()->setText("3");
        dialog->DescriptionEdit()->setText("Sample floor");
        // Closes the dialog and lets the command go on. The timer is stopped so that it does not
        // look for another dialog.
        dialog->accept();
        answered = true;
        answer.stop();
    });
    answer.start(10);
    // Shift goes down before the command and up after it, so it counts as held for the whole run
    // of the command.
    QTest::keyPress(list->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    list->OnCommandUI(52911);
    QTest::keyRelease(list->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    // Without this check, a command that never opened the dialog would show up only as a wrong
    // count of groups.
    ASSERT_TRUE(answered);
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
    EXPECT_EQ(groups->GetChildCount(), before + 3);
    std::vector<CXNode*> children;
    groups->GetChildren(children);
    size_t named = 0;
    for (CXNode* child : children)
        named += child->GetName(1).rfind("Sample floor", 0) == 0 ? 1 : 0;
    EXPECT_EQ(named, 3u);
}

// A right click selects the row under the pointer alone and shows its menu,
// with Find for a single row.
TEST_F(GroupsListTest, ARightClickSelectsTheRowAndShowsItsMenu)
{
    // Another row is selected first, so the right click has to replace the selection and not
    // merely add to it.
    SelectRows({RowOfNode(offices)});
    const int row = RowOfNode(corridor);
    // visualRect is in the coordinates of the viewport, which is why the mouse events go to the
    // viewport and not to the view.
    const QPoint at = list->ReportView().visualRect(list->Model().index(row, 0)).center();
    QTest::mousePress(list->ReportView().viewport(), Qt::RightButton, {}, at);
    uint32_t corridorRef = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        corridorRef = ObjectRefs::RefFor(corridor);
    }
    // The selection is checked between press and release: the press alone selects the row, so the
    // menu is built for the right one.
    EXPECT_EQ(list->GetSelectedRefs(), std::vector<uint32_t>{corridorRef});
    QTest::mouseRelease(list->ReportView().viewport(), Qt::RightButton, {}, at);
    ASSERT_EQ(frame.menus, 1);
    ASSERT_FALSE(frame.menu.empty());
    // Find, 51841, is the last item as long as the Insert popup does not follow it.
    EXPECT_EQ(frame.menu.back().commandId, 51841);

    // The Insert popup joins while the group drop wizard is on: its option bit and the user mode.
    const uint32_t options = GetSystemOptions().GetExperimentalOptions();
    GetSystemOptions().SetExperimentalOptions(options | 0x1);
    struct Case {
        uint32_t userMode;
        bool insert;
    };
    // The option bit is on in both rounds, so the user mode alone decides: one below 0x4000000
    // leaves Find last, the limit itself puts 51517 behind it.
    for (const Case& c : {Case{0x3FFFFFF, false}, Case{0x4000000, true}}) {
        GetApplicationState().SetUserMode(c.userMode);
        QTest::mousePress(list->ReportView().viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(list->ReportView().viewport(), Qt::RightButton, {}, at);
        ASSERT_FALSE(frame.menu.empty());
        EXPECT_EQ(frame.menu.back().commandId, c.insert ? 51517 : 51841) << std::hex << c.userMode;
    }
    // The user mode is still 0x4000000 from the last round, so the popup can be gone only because
    // of the option bit.
    GetSystemOptions().SetExperimentalOptions(options & ~0x1u);
    QTest::mousePress(list->ReportView().viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(list->ReportView().viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(frame.menu.back().commandId, 51841) << "the option off";
    GetSystemOptions().SetExperimentalOptions(options);
}

// Change cluster moves every group of the old cluster to the new one.
TEST_F(GroupsListTest, ChangeClusterReplacesTheClusterInEveryGroup)
{
    const IPv4 from(0xC0000200); // 192.0.2.0
    const IPv4 to(0xC6336400);   // 198.51.100.0
    auto* group = dynamic_cast<CXGroup*>(offices);
    ASSERT_NE(group, nullptr);
    {
        // Puts the old cluster into the group first, so there is something to replace. Clusters
        // are given to the group in the stored form of the address, and the checks at the end use
        // that form too.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
        group->AddClusterMember(from.Stored(), false);
    }
    bool answered = false;
    QTimer answer;
    // Answers the modal dialog from within its own event loop, since OnCommandUI returns only
    // after the dialog has closed.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CDlgChangeCluster*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        // Both addresses must be in place before accept, as the dialog closes with it.
        dialog->FromCtrl()->SetAddress(from);
        dialog->ToCtrl()->SetAddress(to);
        dialog->accept();
        answered = true;
        answer.stop();
    });
    answer.start(10);
    list->OnCommandUI(52922);
    ASSERT_TRUE(answered);
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListTest");
    // Both halves are checked: the old cluster has left the group and the new one is in it.
    EXPECT_FALSE(group->IsClusterMember(from.Stored()));
    EXPECT_TRUE(group->IsClusterMember(to.Stored()));
}

// A click on the group already selected couples the scene views again, as
// they may show another group meanwhile.
TEST_F(GroupsListTest, AClickOnTheSelectedGroupCouplesTheViewsAgain)
{
    const int row = RowOfNode(offices);
    const QPoint at = list->ReportView().visualRect(list->Model().index(row, 0)).center();
    QTest::mouseClick(list->ReportView().viewport(), Qt::LeftButton, {}, at);
    // The first click selects the row and couples the views, which is the state the second click
    // starts from.
    ASSERT_EQ(groupsFrame.viewGroup, sampledesign::kSampleGroups[0]);
    const int sets = groupsFrame.groupSets;
    // Plays views that were switched to another group by other means, while the list keeps its
    // selected row.
    groupsFrame.viewGroup = 77;
    // This click changes neither the selection nor the current row, so a coupling that hung only
    // on such changes would leave the views at 77.
    QTest::mouseClick(list->ReportView().viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(groupsFrame.viewGroup, sampledesign::kSampleGroups[0]);
    // Exactly one more call: the click couples the views once, not once for the press and again
    // for the release.
    EXPECT_EQ(groupsFrame.groupSets, sets + 1);
}
