// The corridor wizard's windows in a sheet, offscreen, over the sample
// design's local node: the intro plays its drawn picture, the link page
// shows its lists once a corridor is chosen and hands checks and conditions
// to its state, the naming page shows and hides its error, and the summary
// lists what Finish then writes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <memory>
#include <string>

#include "tests/support/QtApp.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/wizards/WizardPagesTest.h"
#include "tests/ui/wizards/WizardSheetWait.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"
#include "ui/wizards/WizardCorridorAuxConfig.h"
#include "ui/wizards/WizardCorridorConfig.h"
#include "ui/wizards/WizardCorridorIntro.h"
#include "ui/wizards/WizardCorridorSummary.h"
#include "ui/wizards/WizardSheet.h"

namespace {

using S = CWizardPageState;

// Adds to the wizard fixture what real windows need: a running Qt application and a source for the
// drawn pictures.
class WizardAreaPageWindowsTest : public WizardPagesTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built, so this precedes
        // everything else.
        TestQtApp();
        WizardPagesTest::SetUp();
        SetPictureResources(&pictures);
    }
    void TearDown() override
    {
        // The global setting points at a member of this fixture, so it is cleared before the
        // fixture and the member are destroyed.
        SetPictureResources(nullptr);
        WizardPagesTest::TearDown();
    }

    // Lent out by pointer from SetUp to TearDown, which is why it is a member and not a local.
    ProgramPictureResources pictures{ProgramPictureResources::ProgramFolder()};
};

// One walk through all four pages. Clicks and keys go to the widgets, and the wizard's graph or
// the routing container is read to see what arrived.
TEST_F(WizardAreaPageWindowsTest, TheCorridorWizardGoesFromItsPictureToWhatFinishWrites)
{
    const int32_t partition = Condition(40, "Door open", 7);
    NamedGroup(11, "Room 11");
    auto wizard = Wizard(Corridor);
    CWizardSheet sheet(*wizard);
    sheet.show();

    auto* intro = CurrentPageWith<CWizardCorridorIntro>(sheet, S::kNext);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(sheet.windowTitle().toStdString(), GetLang().GetText(3231));
    EXPECT_GT(intro->Picture().FrameCount(), 1) << "the drawn picture animates";
    EXPECT_TRUE(intro->Picture().IsPlaying());
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    // The intro is no longer the current page here, but the sheet keeps the pages it has left, so
    // the pointer is still good.
    EXPECT_TRUE(intro->Picture().IsPlaying()) << "the corridor's intro keeps playing";

    auto* link = CurrentPageWith<CWizardCorridorConfig>(sheet, S::kBack);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(sheet.button(QWizard::NextButton)->isEnabled());
    // isVisibleTo asks whether the list would show if its page did, so the answer does not depend
    // on the state of the window.
    EXPECT_FALSE(link->Candidates().isVisibleTo(link));
    // The drop-down fills as it takes the focus; choosing the corridor shows the lists.
    QFocusEvent focus(QEvent::FocusIn);
    // The event is sent by hand, so the test does not rely on the window really getting the focus.
    // It must come before the search, which looks through the filled entries.
    QApplication::sendEvent(&link->Corridor(), &focus);
    const int corridor = link->Corridor().findData(2);
    ASSERT_GE(corridor, 0);
    link->Corridor().setCurrentIndex(corridor);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // test emits it itself.
    emit link->Corridor().activated(corridor);
    ASSERT_EQ(CurrentPageWith<CWizardCorridorConfig>(sheet, S::kBack | S::kNext), link);
    EXPECT_TRUE(sheet.button(QWizard::NextButton)->isEnabled());
    EXPECT_TRUE(link->Candidates().isVisibleTo(link));

    int offices = -1;
    int room = -1;
    for (int i = 0; i < link->Candidates().count(); ++i) {
        // The value of an item is its group number: 1 for the sample offices, 11 for the room made
        // above.
        if (link->Candidates().GetItemValue(i) == 1)
            offices = i;
        if (link->Candidates().GetItemValue(i) == 11)
            room = i;
    }
    ASSERT_GE(offices, 0);
    ASSERT_GE(room, 0);
    // The space key checks the current line as the user does, and unchecks it again.
    link->Candidates().SetCurSel(room);
    link->Candidates().setFocus();
    // Space toggles the current line, which is why the line is set first. One press adds the row,
    // the second removes both row and link.
    QTest::keyClick(&link->Candidates(), Qt::Key_Space);
    ASSERT_EQ(link->Links().topLevelItemCount(), 1);
    EXPECT_EQ(link->Links().topLevelItem(0)->text(1).toStdString(), "Room 11 <-> Sample corridor");
    QTest::keyClick(&link->Candidates(), Qt::Key_Space);
    EXPECT_EQ(link->Links().topLevelItemCount(), 0);
    EXPECT_TRUE(wizard->m_AreaModel.IsNotLinked(2, 11));
    // Checks another line through its item instead of the keyboard; the state must follow that
    // route as well.
    link->Candidates().item(offices)->setCheckState(Qt::Checked);
    ASSERT_EQ(link->Links().topLevelItemCount(), 1);
    EXPECT_EQ(link->Links().topLevelItem(0)->text(1).toStdString(), "Sample offices <-> Sample corridor");
    QComboBox* combo = link->RowCombo(0);
    ASSERT_NE(combo, nullptr);
    // Entries carry the condition's value as their data, so the search is by value. The choice
    // reaches the graph with the Next click below.
    combo->setCurrentIndex(combo->findData(partition));
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    EXPECT_EQ(wizard->m_AreaModel.GetLinkValue(2, 1), partition);

    auto* naming = CurrentPageWith<CWizardCorridorAuxConfig>(sheet, S::kBack | S::kNext);
    ASSERT_NE(naming, nullptr);
    // Text that is no number keeps the sheet on this page and brings up the error.
    naming->StartNumber().setText("abc");
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    EXPECT_EQ(sheet.currentPage(), naming);
    EXPECT_TRUE(naming->Error().isVisibleTo(naming));
    std::string refused;
    GetLang().GetTextMultiline(refused, 3258);
    EXPECT_EQ(naming->Error().text().toStdString(), refused);
    // Returning the focus to the field hides the error before anything new is typed.
    QApplication::sendEvent(&naming->StartNumber(), &focus);
    EXPECT_FALSE(naming->Error().isVisibleTo(naming));
    naming->StartNumber().setText("10000");
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);

    auto* summary = CurrentPageWith<CWizardCorridorSummary>(sheet, S::kBack | S::kNext | S::kFinish);
    ASSERT_NE(summary, nullptr);
    ASSERT_GT(summary->Entries().count(), 0);
    // No line is marked by a colour, and accordingly the legend and the mark checked below stay
    // hidden.
    for (int i = 0; i < summary->Entries().count(); ++i)
        EXPECT_EQ(summary->Entries().GetLine(i).textColour, 0u) << summary->Entries().GetLine(i).text;
    EXPECT_FALSE(summary->Legend().isVisibleTo(summary));
    EXPECT_FALSE(summary->EntriesMark().isVisibleTo(summary));

    // Taken with the summary already on screen, so a difference afterwards comes from Finish and
    // not from showing the page.
    const std::string before = Contents(routings);
    QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_NE(Contents(routings), before);
}

} // namespace
