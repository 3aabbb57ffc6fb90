// The room-partition wizard as the main window runs it on the sample design:
// Wizards > Room Partition Wizard, two rooms (the offices and the corridor),
// start number 10000; the summary shows what will be made and Finish makes
// it, names the partition condition and shows it in the conditions pane.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "tests/ui/shell/WizardSheetWalk.h"
#include "ui/kit/ColourLine.h"
#include "ui/shell/CmdHandler.h"
#include "ui/trees/XTreeConditions.h"
#include "ui/wizards/WizardAuxConfigPage.h"
#include "ui/wizards/WizardIntroPage.h"
#include "ui/wizards/WizardRoomPartition2Room.h"
#include "ui/wizards/WizardRoomPartition3Room.h"
#include "ui/wizards/WizardRoomPartitionSelection.h"
#include "ui/wizards/WizardSheet.h"
#include "ui/wizards/WizardStairwellGroupSelect.h"
#include "ui/wizards/WizardSummaryPage.h"

namespace {

using AreaWizardFrameTest = SampleFrameTest<>;

constexpr int32_t kRoomPartitionCommand = 51916;
constexpr uint32_t kPrefixText = 3256;
constexpr int32_t kStairwellCommand = 51917;
constexpr uint32_t kStairwellPrefixText = 3257;
constexpr uint32_t kGroupText = 941;

// What the test saw of the summary before it pressed Finish.
struct SeenSummary {
    bool finished = false;
    std::vector<ColourLine> groups;
    std::vector<ColourLine> entries;
    bool legend = true;
};

int RowOf(const QListWidget& list, const QString& text)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->text() == text)
            return row;
    return -1;
}

int IndexOf(const QComboBox& box, const QString& text)
{
    return box.findText(text);
}

// The steps both walks end with: start number 10000 on the naming page, then
// on the summary, once Finish can be pressed, its lines noted and Finish
// pressed; true then.
bool NameAndFinish(CWizardSheet& sheet, CWizardPage& page, SeenSummary& seen)
{
    if (auto* naming = qobject_cast<CWizardAuxConfigPage*>(&page)) {
        naming->StartNumber().setText(QStringLiteral("10000"));
        sheet.button(QWizard::NextButton)->click();
        return false;
    }
    auto* summary = qobject_cast<CWizardSummaryPage*>(&page);
    QAbstractButton* finish = sheet.button(QWizard::FinishButton);
    if (summary == nullptr || !finish->isVisible() || !finish->isEnabled())
        return false;
    for (int row = 0; row < summary->Groups().count(); ++row)
        seen.groups.push_back(summary->Groups().GetLine(row));
    for (int row = 0; row < summary->Entries().count(); ++row)
        seen.entries.push_back(summary->Entries().GetLine(row));
    seen.legend = !summary->Legend().isHidden();
    seen.finished = true;
    finish->click();
    return true;
}

// Walks the stairwell's sheet: the offices above, the corridor below, the
// floors named "Floor ..." between them, start number 10000; notes the
// summary's lines and presses Finish.
void WalkTheStairwell(QObject& owner, SeenSummary& seen)
{
    auto step = std::make_shared<int>(0);
    WalkWizardSheet(
        owner,
        [step, &seen](CWizardSheet& sheet, CWizardPage& page) {
            auto* floors = qobject_cast<CWizardStairwellGroupSelect*>(&page);
            if (floors == nullptr)
                return NameAndFinish(sheet, page, seen);
            using End = CWizardStairwellGroupSelect::End;
            const std::pair<End, QString> ends[] = {{End::Upper, QStringLiteral("Sample offices")},
                                                    {End::Lower, QStringLiteral("Sample corridor")}};
            if (*step < 2) {
                CComboBoxAutocomplete& box = floors->EndBox(ends[*step].first);
                const int index = IndexOf(box, ends[*step].second);
                if (index < 0)
                    return false;
                box.setCurrentIndex(index);
                Q_EMIT box.activated(index);
                ++*step;
                return false;
            }
            if (*step == 2) {
                for (int row = 0; row < floors->Available().count(); ++row) {
                    QListWidgetItem* item = floors->Available().item(row);
                    item->setSelected(item->text().startsWith(QStringLiteral("Floor ")));
                }
                floors->AddButton().click();
                ++*step;
                return false;
            }
            QAbstractButton* next = sheet.button(QWizard::NextButton);
            if (next->isEnabled())
                next->click();
            return false;
        },
        WizardWalkEnd::StepFinished);
}

// Walks the sheet as the user would: the two-room layout, the offices and the
// corridor as its rooms, start number 10000; notes the summary and presses Finish.
void WalkTheSheet(QObject& owner, SeenSummary& seen)
{
    WalkWizardSheet(
        owner,
        [&seen](CWizardSheet& sheet, CWizardPage& page) {
            if (auto* layout = qobject_cast<CWizardRoomPartitionSelection*>(&page)) {
                layout->LayoutButton(0).click();
                return false;
            }
            auto* rooms = qobject_cast<CWizardRoomPartition2Room*>(&page);
            if (rooms == nullptr)
                return NameAndFinish(sheet, page, seen);
            const int offices = RowOf(rooms->List(0), QStringLiteral("Sample offices (1)"));
            const int corridor = RowOf(rooms->List(1), QStringLiteral("Sample corridor (2)"));
            if (offices < 0 || corridor < 0)
                return false;
            if (rooms->List(0).currentRow() != offices || rooms->List(1).currentRow() != corridor) {
                rooms->List(0).setCurrentRow(offices);
                rooms->List(1).setCurrentRow(corridor);
                return false;
            }
            QAbstractButton* next = sheet.button(QWizard::NextButton);
            if (next->isVisible() && next->isEnabled())
                next->click();
            return false;
        },
        WizardWalkEnd::StepFinished);
}

// The entries of a page's room lists and the texts of its condition
// drop-downs that the page shows cut, one line each; empty when all fit.
std::string ChoicesCut(CWizardRoomPartitionRoomsPage& page, size_t rooms, size_t partitions)
{
    std::string cut;
    for (size_t room = 0; room < rooms; ++room) {
        QListWidget& list = page.List(room);
        for (int row = 0; row < list.count(); ++row) {
            QListWidgetItem* item = list.item(row);
            const int needed = list.fontMetrics().horizontalAdvance(item->text());
            if (list.visualItemRect(item).left() + needed > list.viewport()->width())
                cut += "room " + std::to_string(room + 1) + ": \"" + item->text().toStdString() + "\"\n";
        }
    }
    for (size_t partition = 0; partition < partitions; ++partition) {
        QComboBox& box = page.Partition(partition);
        const QLineEdit* edit = box.lineEdit();
        const int room = edit != nullptr ? edit->width() : box.width();
        if (box.fontMetrics().horizontalAdvance(box.currentText()) > room)
            cut += "partition " + std::to_string(partition + 1) + ": \"" + box.currentText().toStdString() + "\"\n";
    }
    return cut;
}

// Walks to the three-room page and waits, bounded, for it to show its
// choices whole; notes what it still shows cut, and cancels.
void WalkToTheThreeRooms(QObject& owner, bool& reached, std::string& cut, QSize* sheetSize = nullptr,
                         QSize* screenSize = nullptr)
{
    auto onPage = std::make_shared<int>(0);
    WalkWizardSheet(owner, [onPage, &reached, &cut, sheetSize, screenSize](CWizardSheet& sheet, CWizardPage& page) {
        if (auto* layout = qobject_cast<CWizardRoomPartitionSelection*>(&page)) {
            layout->LayoutButton(1).click();
            return false;
        }
        auto* rooms = qobject_cast<CWizardRoomPartition3Room*>(&page);
        if (rooms == nullptr || rooms->List(0).count() == 0)
            return false;
        reached = true;
        cut = ChoicesCut(*rooms, 3, 2);
        // The sheet gives the page the room it needs, so that nothing overlaps.
        const QSize needed = rooms->minimumSizeHint();
        if (rooms->width() < needed.width() || rooms->height() < needed.height())
            cut += "the page has " + std::to_string(rooms->width()) + "x" + std::to_string(rooms->height()) +
                   ", needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + "\n";
        if (!cut.empty() && ++*onPage < 300) // a while for the sheet to grow
            return false;
        if (sheetSize != nullptr)
            *sheetSize = sheet.size();
        if (screenSize != nullptr && sheet.screen() != nullptr)
            *screenSize = sheet.screen()->availableGeometry().size();
        return true;
    });
}

// The local router's groups of the open design.
void FindLocalGroups(CXGroups*& groups)
{
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    groups = dynamic_cast<CXGroups*>(app->GetLocalDomain()->GetGroupsContainer());
    ASSERT_NE(groups, nullptr);
}

// A group of the user's own, named, made before the wizard runs.
void AddNamedGroup(CXGroups& groups, uint32_t number, const std::string& name)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "AreaWizardFrameTest");
    CXGroup* group = groups.AddGroup(number, true);
    ASSERT_NE(group, nullptr) << number;
    group->SetNameW(name, true);
}

std::vector<CXNode*> ChildrenOf(const CXNode* parent)
{
    std::vector<CXNode*> children;
    if (auto* container = dynamic_cast<const CXParent*>(parent))
        container->GetChildren(children);
    std::erase(children, nullptr);
    return children;
}

CXNode* DeviceNamed(CXNode* parent, const std::string& name)
{
    for (CXNode* child : ChildrenOf(parent)) {
        if (child->GetName() == name)
            return child;
        if (CXNode* found = DeviceNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

TEST_F(AreaWizardFrameTest, TwoRoomsMakeTheirGroupsAndPartitionConditionAndMoveTheOfficesPanel)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    CXDomain* local = app->GetLocalDomain();
    ASSERT_NE(local, nullptr);
    const std::vector<CXNode*> conditionsBefore = ChildrenOf(local->GetConditionsContainer());

    dialogs.buttonAnswers = {1};
    SeenSummary seen;
    WalkTheSheet(*frame, seen);
    frame->OnCommand(kRoomPartitionCommand);
    ASSERT_TRUE(seen.finished) << "the summary was reached";

    // Nothing of it existed: every line black, no legend.
    ASSERT_EQ(seen.groups.size(), 2u);
    EXPECT_NE(seen.groups[0].text.find("10001"), std::string::npos) << seen.groups[0].text;
    EXPECT_NE(seen.groups[1].text.find("10002"), std::string::npos) << seen.groups[1].text;
    EXPECT_EQ(seen.entries.size(), 5u);
    for (const ColourLine& line : seen.groups)
        EXPECT_EQ(line.textColour, 0u) << line.text;
    for (const ColourLine& line : seen.entries)
        EXPECT_EQ(line.textColour, 0u) << line.text;
    EXPECT_FALSE(seen.legend);

    // Finish made one partition condition and named it to the user.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "AreaWizardFrameTest");
    std::vector<std::string> made;
    for (CXNode* condition : ChildrenOf(local->GetConditionsContainer()))
        if (std::find(conditionsBefore.begin(), conditionsBefore.end(), condition) == conditionsBefore.end())
            made.push_back(condition->GetName());
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
    EXPECT_NE(dialogs.buttonQuestions[0].text.find("\n*   " + made[0]), std::string::npos)
        << dialogs.buttonQuestions[0].text;

    // Its button showed the conditions pane, which lists the condition.
    CXTreeConditions* tree = frame->ConditionsTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    const QString name = QString::fromStdString(made[0]);
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        tree->expandAll();
        return !tree->findItems(name, Qt::MatchRecursive | Qt::MatchContains).isEmpty();
    })) << made[0];

    // The offices' scene-button panel now works the offices' new group, named with the prefix.
    CXNode* target = local->GetGroupsContainer()->GetChild(10001);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetName().rfind(GetLang().GetText(kPrefixText), 0), 0u) << target->GetName();
    CXNode* panel = DeviceNamed(app, "Sample scene buttons");
    ASSERT_NE(panel, nullptr);
    bool panelInTarget = false;
    for (const CXNode* member : target->GetAssociatedNodes())
        panelInTarget = panelInTarget || member == panel || member->GetParent() == panel;
    EXPECT_TRUE(panelInTarget);
}

TEST_F(AreaWizardFrameTest, AStairwellNamesEveryGroupItMakesAndKeepsTheNameOfOneThatWasThere)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CXGroups* groups = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindLocalGroups(groups));
    // Two floors between the offices (1) and the corridor (2); group 10004,
    // floor 4's target, is the user's own already. Only the offices hold a
    // control device, so no device moves into the other targets.
    for (const auto& [number, name] :
         {std::pair{3u, "Floor 3"}, std::pair{4u, "Floor 4"}, std::pair{10004u, "Plant room"}})
        ASSERT_NO_FATAL_FAILURE(AddNamedGroup(*groups, number, name));

    SeenSummary seen;
    WalkTheStairwell(*frame, seen);
    frame->OnCommand(kStairwellCommand);
    ASSERT_TRUE(seen.finished) << "the summary was reached";
    const std::string prefix = GetLang().GetText(kStairwellPrefixText);
    std::vector<std::string> listed;
    for (const ColourLine& line : seen.groups)
        listed.push_back(line.text);
    std::vector<std::string> expected;
    for (uint32_t target : {10001u, 10002u, 10003u, 10004u})
        expected.push_back(prefix + " " + GetLang().GetText(kGroupText) + " " + std::to_string(target));
    ASSERT_EQ(listed, expected);

    // Each group the wizard brought in carries the name the summary showed;
    // the one that was there keeps the user's.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "AreaWizardFrameTest");
    for (size_t i = 0; i < 3; ++i) {
        const CXNode* target = groups->GetChild(10001 + static_cast<uint32_t>(i));
        ASSERT_NE(target, nullptr) << expected[i];
        EXPECT_EQ(target->GetName(), expected[i]);
    }
    const CXNode* kept = groups->GetChild(10004);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetName(), "Plant room");
}

TEST_F(AreaWizardFrameTest, TheThreeRoomPageShowsEveryRoomsLabelAndTheNoConditionEntryWhole)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    bool reached = false;
    std::string cut = "not looked at";
    WalkToTheThreeRooms(*frame, reached, cut);
    frame->OnCommand(kRoomPartitionCommand);
    ASSERT_TRUE(reached);
    // A label ends in the group's number, which tells groups of one name apart.
    EXPECT_EQ(cut, "");
}

TEST_F(AreaWizardFrameTest, AGroupsLongNameIsCutRatherThanPushingTheWizardOffTheScreen)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CXGroups* groups = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindLocalGroups(groups));
    ASSERT_NO_FATAL_FAILURE(AddNamedGroup(*groups, 3, std::string(200, 'W')));
    bool reached = false;
    std::string cut;
    QSize sheet;
    QSize screen;
    WalkToTheThreeRooms(*frame, reached, cut, &sheet, &screen);
    frame->OnCommand(kRoomPartitionCommand);
    ASSERT_TRUE(reached);
    ASSERT_TRUE(screen.isValid());
    EXPECT_LE(sheet.width(), screen.width()) << cut;
    EXPECT_LE(sheet.height(), screen.height()) << cut;
}
