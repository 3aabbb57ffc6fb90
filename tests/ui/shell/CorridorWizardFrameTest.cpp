// The corridor wizard as the main window runs it on the sample design: the
// corridor group is picked in the drop-down's open list, or by typing its
// name and Enter, and the link page then shows its heading and every other
// text whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

#include "tests/support/TextsFit.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "tests/ui/shell/WizardSheetWalk.h"
#include "ui/shell/CmdHandler.h"
#include "ui/wizards/WizardAreaLinkPage.h"
#include "ui/wizards/WizardIntroPage.h"
#include "ui/wizards/WizardSheet.h"

namespace {

using CorridorWizardFrameTest = SampleFrameTest<>;

constexpr int32_t kCorridorCommand = 51918;

// What the walk saw on the link page.
struct SeenLinkPage {
    bool reached = false;
    bool chosen = false;
    std::string heading;
    std::string cutBefore = "not looked at";
    std::string cutAfter = "not looked at";
};

// Walks the sheet one step per turn: Next on the intro, then on the link page
// the drop-down's list opened and its corridor chosen there, or the start of
// its name typed into the box, which completes it, and Enter; then Cancel.
void WalkToTheLinkPage(QObject& owner, DropDownPick pick, SeenLinkPage& seen)
{
    auto step = std::make_shared<int>(0);
    WalkWizardSheet(owner, [pick, step, &seen](CWizardSheet& sheet, CWizardPage& page) {
        auto* link = qobject_cast<CWizardAreaLinkPage*>(&page);
        if (link == nullptr)
            return false;
        seen.reached = true;
        CComboBoxAutocomplete& corridor = link->Corridor();
        QAbstractItemView* list = corridor.view();
        if (pick == DropDownPick::ByTypingAndEnter && *step == 0) {
            seen.cutBefore = LabelsCut(sheet);
            QApplication::setActiveWindow(&sheet);
            corridor.setFocus(Qt::TabFocusReason);
            QTest::keyClicks(corridor.lineEdit(), QStringLiteral("Sample c"));
            QTest::keyClick(corridor.lineEdit(), Qt::Key_Return);
            *step = 2;
            return false;
        }
        switch (*step) {
        case 0:
            seen.cutBefore = LabelsCut(sheet);
            QApplication::setActiveWindow(&sheet);
            PressOpen(corridor);
            ++*step;
            return false;
        case 1:
            if (!list->isVisible() || !ChooseInOpenList(corridor, QStringLiteral("Sample corridor")))
                return false;
            ++*step;
            return false;
        default:
            if (list->isVisible())
                return false;
            seen.chosen = link->Candidates().isVisible();
            seen.heading = link->Heading().text().toStdString();
            seen.cutAfter = LabelsCut(sheet);
            return true;
        }
    });
}

TEST_F(CorridorWizardFrameTest, TheCorridorIsPickedEitherWayAndTheLinkPageShowsItsTextsWhole)
{
    for (const DropDownPickCase& c : kDropDownPicks) {
        SCOPED_TRACE(c.name);
        auto frame = OpenSample();
        ASSERT_TRUE(frame);
        SeenLinkPage seen;
        WalkToTheLinkPage(*frame, c.pick, seen);
        frame->OnCommand(kCorridorCommand);
        EXPECT_TRUE(seen.reached);
        EXPECT_EQ(seen.cutBefore, "");
        EXPECT_TRUE(seen.chosen) << "the choice made stays made";
        EXPECT_FALSE(seen.heading.empty());
        EXPECT_EQ(seen.cutAfter, "") << "the heading over the lists: " << seen.heading;
        frame->CloseFrame();
    }
}

} // namespace
