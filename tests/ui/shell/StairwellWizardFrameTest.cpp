// The stairwell wizard as the main window runs it on the sample design: both
// end groups are picked as the user picks them, in their drop-downs' open
// lists or by typing a name and Enter, and the choices stay made.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/shell/SampleFrameTest.h"
#include "tests/ui/shell/WizardSheetWalk.h"
#include "ui/shell/CmdHandler.h"
#include "ui/wizards/WizardIntroPage.h"
#include "ui/wizards/WizardSheet.h"
#include "ui/wizards/WizardStairwellGroupSelect.h"

namespace {

using StairwellWizardFrameTest = SampleFrameTest<>;

constexpr int32_t kStairwellCommand = 51917;

using End = CWizardStairwellGroupSelect::End;

// What the walk saw on the floor choice.
struct SeenFloorChoice {
    bool reached = false;
    std::string upper;
    std::string lower;
    std::vector<std::string> lowerOffered; // the lower list as it opened
    bool floorsShown = false;
    bool nextEnabled = false;
};

std::vector<std::string> EntriesOf(const QComboBox& box)
{
    std::vector<std::string> entries;
    for (int row = 0; row < box.count(); ++row)
        entries.push_back(box.itemText(row).toStdString());
    return entries;
}

// Walks the sheet one step per turn: Next on the intro, then for each end
// either its drop-down pressed open and a group chosen in the open list (Enter
// there, as a click does: the list closes and gives the focus back before the
// choice is reported), or the start of the group's name typed into the box,
// which completes it, and Enter; then Cancel.
void WalkTheEnds(QObject& owner, DropDownPick pick, SeenFloorChoice& seen)
{
    auto step = std::make_shared<int>(0);
    WalkWizardSheet(owner, [pick, step, &seen](CWizardSheet& sheet, CWizardPage& page) {
        auto* floors = qobject_cast<CWizardStairwellGroupSelect*>(&page);
        if (floors == nullptr)
            return false;
        seen.reached = true;
        const End end = *step < 2 ? End::Upper : End::Lower;
        const QString group = end == End::Upper ? QStringLiteral("Sample offices") : QStringLiteral("Sample corridor");
        CComboBoxAutocomplete& box = floors->EndBox(end);
        QAbstractItemView* list = box.view();
        if (pick == DropDownPick::ByTypingAndEnter && *step < 4) {
            QApplication::setActiveWindow(&sheet);
            box.setFocus(Qt::TabFocusReason);
            if (end == End::Lower)
                seen.lowerOffered = EntriesOf(box);
            QLineEdit* edit = box.lineEdit();
            edit->clear();
            QTest::keyClicks(edit, group.left(8));
            QTest::keyClick(edit, Qt::Key_Return);
            *step += 2;
            return false;
        }
        switch (*step) {
        case 0:
        case 2: {
            if (list->isVisible())
                return false;
            QApplication::setActiveWindow(&sheet);
            PressOpen(box);
            ++*step;
            return false;
        }
        case 1:
        case 3: {
            if (!list->isVisible())
                return false;
            if (end == End::Lower)
                seen.lowerOffered = EntriesOf(box);
            if (!ChooseInOpenList(box, group)) {
                box.hidePopup();
                *step = 4;
                return false;
            }
            ++*step;
            return false;
        }
        default:
            if (floors->EndBox(End::Upper).view()->isVisible() || floors->EndBox(End::Lower).view()->isVisible())
                return false;
            seen.upper = floors->EndBox(End::Upper).currentText().toStdString();
            seen.lower = floors->EndBox(End::Lower).currentText().toStdString();
            seen.floorsShown = floors->Available().isVisible();
            seen.nextEnabled = sheet.button(QWizard::NextButton)->isEnabled();
            return true;
        }
    });
}

TEST_F(StairwellWizardFrameTest, EndGroupsPickedEitherWayStayChosenAndShowTheFloors)
{
    for (const DropDownPickCase& c : kDropDownPicks) {
        SCOPED_TRACE(c.name);
        auto frame = OpenSample();
        ASSERT_TRUE(frame);
        SeenFloorChoice seen;
        WalkTheEnds(*frame, c.pick, seen);
        frame->OnCommand(kStairwellCommand);
        EXPECT_TRUE(seen.reached);
        EXPECT_EQ(seen.upper, "Sample offices") << "the choice made stays made";
        EXPECT_EQ(seen.lowerOffered, std::vector<std::string>{"Sample corridor"})
            << "the upper end is not offered again below";
        EXPECT_EQ(seen.lower, "Sample corridor");
        EXPECT_TRUE(seen.floorsShown);
        EXPECT_TRUE(seen.nextEnabled);
        frame->CloseFrame();
    }
}

} // namespace
