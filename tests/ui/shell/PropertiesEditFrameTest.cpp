// Editing in the properties pane of the main window on the sample design: an
// open editor keeps its row whatever rebuilds the grid meanwhile, and an
// edit does only what it says.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "devices/Device.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/ui/shell/PropertiesFrameTest.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/properties/PropertiesView.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/XTreeConditions.h"
#include "ui/trees/XTreeDevice.h"

namespace {

constexpr int32_t kConditionsPane = 51445;
// Insert > AND condition, with the conditions container chosen.
constexpr int32_t kInsertAndCondition = 40704;

class PropertiesEditFrameTest : public PropertiesFrameTest {
protected:
    // The node of the sample design chosen in the device tree, as a click
    // chooses it, and shown in the properties pane (null when it never was).
    CXNode* ChooseNamed(const std::string& name)
    {
        CXNode* node = nullptr;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            node = sampleframe::FindNamed(CXNode::GetAppRoot(), name);
        }
        if (node == nullptr || !frame->DeviceTreeFrame()->Tree().OnSelectTreeItem(node))
            return nullptr;
        return WaitUntilShown(node, 1) ? node : nullptr;
    }
    // The conditions container chosen in its tree and an AND condition
    // inserted under it, as the Insert menu does; the new condition shown.
    CXNode* InsertAndCondition()
    {
        frame->OnCommand(kConditionsPane);
        CXTreeConditions* tree = frame->ConditionsTree();
        if (tree == nullptr || tree->topLevelItemCount() == 0)
            return nullptr;
        tree->setCurrentItem(tree->topLevelItem(0));
        sampleframe::Activate(*frame, *tree);
        frame->OnCommand(kInsertAndCondition);
        CXNode* inserted = nullptr;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            if (tree->currentItem() != nullptr)
                inserted = tree->GetItemNode(tree->currentItem());
        }
        if (inserted == nullptr || inserted == CXNode::GetAppRoot())
            return nullptr;
        return WaitUntilShown(inserted, 1) ? inserted : nullptr;
    }
    QTreeWidgetItem* RowNamed(const std::string& name) const
    {
        for (QTreeWidgetItemIterator it(view->Tree()); *it != nullptr; ++it)
            if ((*it)->text(0).toStdString() == name)
                return *it;
        return nullptr;
    }
    std::string ValueOf(const std::string& name) const
    {
        QTreeWidgetItem* row = RowNamed(name);
        return row != nullptr ? row->text(1).toStdString() : "(no row)";
    }
    // Every row's name and value.
    std::map<std::string, std::string> Rows() const
    {
        std::map<std::string, std::string> rows;
        for (QTreeWidgetItemIterator it(view->Tree()); *it != nullptr; ++it)
            rows[(*it)->text(0).toStdString()] = (*it)->text(1).toStdString();
        return rows;
    }
    // The editor a double click on the row's value opens, or null.
    QWidget* OpenValueEditor(QTreeWidgetItem& row)
    {
        DoubleClickValue(row);
        QWidget* editor = nullptr;
        propertiespane::WaitFor([&] {
            editor = OpenEditor();
            return editor != nullptr;
        });
        return editor;
    }
    // The editor open in the grid's value column, or null.
    QWidget* OpenEditor() const
    {
        for (QWidget* child : view->Tree()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && (qobject_cast<QLineEdit*>(child) != nullptr ||
                                       qobject_cast<QComboBox*>(child) != nullptr))
                return child;
        return nullptr;
    }
    // The node tells of a change, as the model does when another window or
    // the network changes it, and the notification pump runs.
    void ChangeNodeName(CXNode& node, const std::string& name)
    {
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            node.SetName(name, true);
        }
        GetObserverNotification().DispatchPending();
        QCoreApplication::processEvents();
    }
    // The name typed into the Name row and taken with Enter, not applied yet.
    bool TypeName(const std::string& name)
    {
        QTreeWidgetItem* row = RowNamed("Name");
        if (row == nullptr)
            return false;
        auto* editor = qobject_cast<QLineEdit*>(OpenValueEditor(*row));
        if (editor == nullptr)
            return false;
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromStdString(name));
        QTest::keyClick(editor, Qt::Key_Return);
        propertiespane::WaitFor([&] { return OpenEditor() == nullptr && ValueOf("Name") == name; });
        return ValueOf("Name") == name && view->CheckGridItemsForChanges();
    }
    // The question that offers pending edits for applying, under its title.
    static void ExpectApplyQuestion(const DialogQuestion& question, uint32_t titleTextId)
    {
        EXPECT_EQ(question.title, GetLang().GetText(titleTextId));
        EXPECT_EQ(question.instruction, GetLang().GetText(1516));
        EXPECT_EQ(question.content, GetLang().GetText(1519));
        EXPECT_EQ(question.icon, DialogIcon::Warning);
        EXPECT_EQ(question.buttons, (std::vector<DialogButton>{{GetLang().GetText(1515), 1}, {GetLang().GetText(1513), 2}}));
        EXPECT_EQ(question.defaultAnswer, 2) << "a question nobody sees writes nothing";
    }

};

// What a user does in an open editor before the grid is rebuilt under it.
enum class EditorUse { OpenList, Type };

struct EditorCase {
    const char* what;
    // Empty: an AND condition inserted from the Insert menu.
    std::string node;
    std::string row;
    EditorUse use;
};

TEST_F(PropertiesEditFrameTest, AnOpenEditorKeepsItsRowWhileTheShownNodeChangesAndTheGridFollowsWhenItCloses)
{
    const std::string operatorRow = GetLang().GetText(178);
    const std::vector<EditorCase> cases = {
        {"the list of Add to groups opened", "Sample luminaire 1.3", "Add to groups", EditorUse::OpenList},
        {"a group name typed into Add to groups", "Sample luminaire 1.3", "Add to groups", EditorUse::Type},
        {"a name being typed", "Sample luminaire 1.3", "Name", EditorUse::Type},
        {"the Operator list of an AND condition opened", "", operatorRow, EditorUse::OpenList},
    };
    ASSERT_EQ(operatorRow, "Operator");
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.what);
        CXNode* node = c.node.empty() ? InsertAndCondition() : ChooseNamed(c.node);
        ASSERT_NE(node, nullptr);
        QTreeWidgetItem* row = RowNamed(c.row);
        ASSERT_NE(row, nullptr);
        QPointer<QWidget> editor = OpenValueEditor(*row);
        ASSERT_FALSE(editor.isNull()) << "an editor opened";
        auto* combo = qobject_cast<QComboBox*>(editor.data());
        if (c.use == EditorUse::OpenList) {
            ASSERT_NE(combo, nullptr);
            combo->showPopup();
        } else {
            QWidget* typing = combo != nullptr ? combo->lineEdit() : editor.data();
            ASSERT_NE(typing, nullptr);
            QTest::keyClicks(typing, "Sa");
        }

        const std::string oldName = node->GetName(1);
        const std::string newName = "Renamed while edited";
        ChangeNodeName(*node, newName);
        EXPECT_EQ(OpenEditor(), editor.data()) << "the editor is still open on its row";
        EXPECT_EQ(ValueOf("Name"), oldName) << "not rebuilt under the editor";

        // The edit ends without being taken: the grid then shows the change.
        if (combo != nullptr)
            combo->hidePopup();
        emit view->Tree()->itemDelegate()->closeEditor(editor.data(), QAbstractItemDelegate::RevertModelCache);
        propertiespane::WaitFor([&] { return ValueOf("Name") == newName; });
        EXPECT_EQ(ValueOf("Name"), newName);
        EXPECT_FALSE(view->CheckGridItemsForChanges());
        ChangeNodeName(*node, oldName);
        propertiespane::WaitFor([&] { return ValueOf("Name") == oldName; });
    }
}

// Another node chosen while a name is still being typed: what was typed is
// taken first and offered for applying; applied, it reaches its own node.
TEST_F(PropertiesEditFrameTest, ChoosingAnotherNodeWhileANameIsTypedOffersTheTypedName)
{
    // The question's buttons: "Apply changes" answers 1, "Discard changes" 2.
    struct Case {
        int32_t answer;
        bool applied;
    } cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.applied ? "applied" : "discarded");
        CXNode* edited = ChooseNamed("Sample luminaire 1.3");
        ASSERT_NE(edited, nullptr);
        // The next choice comes after a quiet spell, as a user's does.
        propertiespane::WaitFor([&] { return !view->Throttle().IsArmed(); });
        QTreeWidgetItem* row = RowNamed("Name");
        ASSERT_NE(row, nullptr);
        auto* editor = qobject_cast<QLineEdit*>(OpenValueEditor(*row));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "Hall luminaire");

        dialogs.buttonAnswers = {c.answer};
        dialogs.questions.clear();
        dialogs.asked.clear();
        CXNode* other = ChooseNamed("Sample luminaire 1.1");
        ASSERT_NE(other, nullptr) << "the other node is shown";
        propertiespane::WaitFor([&] { return !view->Worker().IsApplyPending(); });
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_TRUE(dialogs.asked.empty());
        ExpectApplyQuestion(dialogs.questions.front(), 1508);
        EXPECT_EQ(ValueOf("Name"), "Sample luminaire 1.1");
        EXPECT_EQ(OpenEditor(), nullptr);
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            EXPECT_EQ(edited->GetName(1), c.applied ? "Hall luminaire" : "Sample luminaire 1.3");
            EXPECT_EQ(other->GetName(1), "Sample luminaire 1.1");
        }
        if (c.applied) {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            edited->SetName("Sample luminaire 1.3", true);
        }
        GetObserverNotification().DispatchPending();
    }
}

// Revert asks first: keeping the changes leaves the typed name in the pane,
// discarding them shows the node's own name again; the node keeps its name.
TEST_F(PropertiesEditFrameTest, RevertAsksAndOnlyDiscardingDropsTheEdits)
{
    // "Keep my changes" answers 2, "Discard changes" 1.
    struct Case {
        const char* what;
        int32_t answer;
        bool dropped;
    } cases[] = {{"kept", 2, false}, {"discarded", 1, true}, {"not answered", 0, false}};
    CXNode* node = ChooseNamed("Sample luminaire 1.3");
    ASSERT_NE(node, nullptr);
    QAction* revert = view->FindToolbarControl(CPropertiesView::kRevertCommand);
    ASSERT_NE(revert, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!view->CheckGridItemsForChanges()) {
            ASSERT_TRUE(TypeName("Hall luminaire"));
        }
        ASSERT_TRUE(revert->isEnabled());
        dialogs.questions.clear();
        dialogs.buttonAnswers.clear();
        if (c.answer != 0)
            dialogs.buttonAnswers = {c.answer};
        revert->trigger();
        ASSERT_EQ(dialogs.questions.size(), 1u);
        const DialogQuestion& question = dialogs.questions.front();
        EXPECT_EQ(question.title, GetLang().GetText(1509));
        EXPECT_EQ(question.instruction, GetLang().GetText(1510));
        EXPECT_EQ(question.content, GetLang().GetText(1511));
        EXPECT_EQ(question.icon, DialogIcon::Warning);
        EXPECT_EQ(question.buttons,
                  (std::vector<DialogButton>{{GetLang().GetText(1512), 2}, {GetLang().GetText(1513), 1}}));
        EXPECT_EQ(question.defaultAnswer, 2);
        const std::string shown = c.dropped ? "Sample luminaire 1.3" : "Hall luminaire";
        propertiespane::WaitFor([&] { return ValueOf("Name") == shown; });
        QCoreApplication::processEvents();
        EXPECT_EQ(ValueOf("Name"), shown);
        EXPECT_EQ(view->CheckGridItemsForChanges(), !c.dropped);
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        EXPECT_EQ(node->GetName(1), "Sample luminaire 1.3") << "nothing is written";
    }
    if (view->CheckGridItemsForChanges()) {
        dialogs.buttonAnswers = {1};
        revert->trigger();
        propertiespane::WaitFor([&] { return !view->CheckGridItemsForChanges(); });
    }
}

// The pane shown from the View menu takes the focus into its grid, where
// the arrow keys go from row to row.
TEST_F(PropertiesEditFrameTest, ThePaneGivenTheFocusHandsItToItsGrid)
{
    ASSERT_NE(ChooseNamed("Sample luminaire 1.3"), nullptr);
    sampleframe::Activate(*frame, frame->DeviceTreeFrame()->Tree());
    frame->OnCommand(CPropertiesView::kPaneId);
    QTreeWidget* grid = view->Tree();
    propertiespane::WaitFor([&] { return QApplication::focusWidget() == grid; });
    ASSERT_EQ(QApplication::focusWidget(), grid);
    grid->setCurrentItem(grid->topLevelItem(0));
    QTreeWidgetItem* before = grid->currentItem();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_NE(grid->currentItem(), before) << "the key reached the grid";
}

// The rows that change by themselves when anything is applied.
std::map<std::string, std::string> WithoutStamps(std::map<std::string, std::string> rows)
{
    rows.erase("Version");
    rows.erase("CRC");
    return rows;
}

// A minimum level that is refused, when typed or by the luminaire itself,
// changes nothing else: no other row, no group membership, no new group,
// also when the luminaire tells of a change while the text is typed.
TEST_F(PropertiesEditFrameTest, ARefusedMinimumLevelChangesNothingElse)
{
    const std::string atEntry = " is not taken: enter a number from 0% to 100%.";
    const std::string byTheNode = GetLang().GetText(1517);
    struct Case {
        std::string typed;
        std::string told;
    } cases[] = {
        {"abc", "abc" + atEntry},
        {"-5", "-5" + atEntry},
        {"150", "150" + atEntry},
        // Below the luminaire's physical minimum: the luminaire refuses it.
        {"0.05", byTheNode},
    };
    CXNode* node = ChooseNamed("Sample luminaire 1.1");
    ASSERT_NE(node, nullptr);
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(root, nullptr);
    const auto groupsOfNode = [&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        std::vector<uint32_t> groups;
        node->GetGroups(groups);
        return groups;
    };
    const auto groupCount = [&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        return root->GetLocalDomain()->GetGroupsContainer()->GetChildCount();
    };
    const std::map<std::string, std::string> before = WithoutStamps(Rows());
    const std::vector<uint32_t> groupsBefore = groupsOfNode();
    const auto groupsInDesign = groupCount();
    ASSERT_FALSE(groupsBefore.empty());
    ASSERT_EQ(before.count("Minimum level"), 1u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.asked.clear();
        QTreeWidgetItem* row = RowNamed("Minimum level");
        ASSERT_NE(row, nullptr);
        auto* editor = qobject_cast<QLineEdit*>(OpenValueEditor(*row));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromStdString(c.typed));
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            node->NotifyObservers(ONT_UpdateNode, 0);
        }
        GetObserverNotification().DispatchPending();
        QTest::keyClick(editor, Qt::Key_Return);
        propertiespane::WaitFor([&] { return OpenEditor() == nullptr; });
        for (int apply = 0; apply < 2; ++apply) {
            view->OnPanePropertiesApply();
            propertiespane::WaitFor([&] { return !view->Worker().IsApplyPending(); });
        }
        propertiespane::WaitFor([&] { return !dialogs.asked.empty() && OpenEditor() == nullptr; });
        ASSERT_EQ(dialogs.asked.size(), 1u) << "one message";
        EXPECT_EQ(dialogs.asked.front().text, c.told);
        propertiespane::WaitFor([&] { return WithoutStamps(Rows()) == before; });
        EXPECT_EQ(WithoutStamps(Rows()), before) << "every row as it was";
        EXPECT_EQ(groupsOfNode(), groupsBefore);
        EXPECT_EQ(groupCount(), groupsInDesign) << "no group was made";
        EXPECT_FALSE(view->CheckGridItemsForChanges());
    }
}

// A name longer than a node keeps is cut where it is entered, never inside
// a character, and the user is told so; what the grid shows is what the node
// then holds.
TEST_F(PropertiesEditFrameTest, ANameTooLongIsCutWhenEnteredAndTheNodeGetsWhatIsShown)
{
    CXNode* node = ChooseNamed("Sample luminaire 1.2");
    ASSERT_NE(node, nullptr);
    std::string typed = "Lobby ";
    for (int i = 0; i < 5000; ++i)
        typed += "\xC3\xBC"; // ü
    // 63 bytes are kept: "Lobby " and 28 letters ü, the 29th would be cut in half.
    std::string kept = "Lobby ";
    for (int i = 0; i < 28; ++i)
        kept += "\xC3\xBC";

    dialogs.asked.clear();
    QTreeWidgetItem* row = RowNamed("Name");
    ASSERT_NE(row, nullptr);
    auto* editor = qobject_cast<QLineEdit*>(OpenValueEditor(*row));
    ASSERT_NE(editor, nullptr);
    editor->setMaxLength(32767);
    editor->setText(QString::fromStdString(typed)); // pasted
    editor->setModified(true);
    QTest::keyClick(editor, Qt::Key_Return);
    propertiespane::WaitFor([&] { return !dialogs.asked.empty(); });
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked.front().text,
              "This value holds at most 63 bytes, and letters outside plain ASCII take two bytes or more: the text is "
              "cut to " + kept);
    EXPECT_EQ(ValueOf("Name"), kept);

    view->OnPanePropertiesApply();
    propertiespane::WaitFor([&] { return !view->Worker().IsApplyPending(); });
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        EXPECT_EQ(node->GetName(1), kept);
    }
    EXPECT_EQ(ValueOf("Name"), kept) << "shown as the node holds it";
    EXPECT_EQ(dialogs.asked.size(), 1u) << "nothing more to tell";
}

// A luminaire at full given a maximum level of 80 %: its output level shows
// the maximum at once.
TEST_F(PropertiesEditFrameTest, ALuminaireAtFullShowsItsNewMaximumAsItsOutputLevel)
{
    CXNode* node = ChooseNamed("Sample luminaire 1.1");
    ASSERT_NE(node, nullptr);
    auto* device = dynamic_cast<CDevice*>(node);
    ASSERT_NE(device, nullptr);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        device->SetCurrentLevel(CDevice::kLevelFull);
    }
    GetObserverNotification().DispatchPending();
    propertiespane::WaitFor([&] { return ValueOf("Output level") == "100.0%"; });
    ASSERT_EQ(ValueOf("Output level"), "100.0%");

    QTreeWidgetItem* row = RowNamed("Maximum level");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(propertiespane::TypeIntoRow(*view->Tree(), *row, "80"));
    propertiespane::WaitFor([&] { return OpenEditor() == nullptr; });
    view->OnPanePropertiesApply();
    propertiespane::WaitFor([&] { return !view->Worker().IsApplyPending(); });
    uint16_t maximum = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        maximum = device->GetMaxLevel();
        EXPECT_EQ(device->GetCurrentLevel(), maximum);
    }
    EXPECT_NEAR(maximum, 40960, 512) << "80 % as the gear holds it";
    propertiespane::WaitFor([&] { return ValueOf("Output level") == ValueOf("Maximum level"); });
    EXPECT_EQ(ValueOf("Output level"), ValueOf("Maximum level"));
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().text;
}

} // namespace
