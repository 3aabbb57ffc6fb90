// The windows of the stairwell's floor choice and the custom room choice in a
// shown sheet: their controls reach their states and show what they decide.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/QtApp.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/wizards/WizardPagesTest.h"
#include "tests/ui/wizards/WizardSheetWait.h"
#include "ui/wizards/WizardRoomPartitionGroupSelect.h"
#include "ui/wizards/WizardRoomPartitionSelection.h"
#include "ui/wizards/WizardSheet.h"
#include "ui/wizards/WizardStairwellGroupSelect.h"

namespace {

using P = CWizardPageState;
using S = CWizardStairwellGroupSelectState;

// Seeds five groups for the stairwell: two that serve as its ends and three floors between them.
// The room test adds its own rooms.
class WizardChoicePageWindowsTest : public WizardPagesTest {
protected:
    void SetUp() override
    {
        TestQtApp();
        WizardPagesTest::SetUp();
        // The order matters to the test of the list's sorting: Lobby is added last, so once it is
        // taken as an end, Floor C is the newest group left.
        NamedGroup(20, "Top landing");
        NamedGroup(21, "Floor A");
        NamedGroup(22, "Floor B");
        NamedGroup(23, "Floor C");
        NamedGroup(24, "Lobby");
    }

    // Reads the list from top to bottom, so comparisons cover the order too.
    static std::vector<std::string> Texts(const QListWidget& list)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.count(); ++row)
            texts.push_back(list.item(row)->text().toStdString());
        return texts;
    }
    // Picks an entry by its text as a user would. A failed assertion leaves just this helper, not
    // the calling test.
    static void Choose(QComboBox& box, const QString& text)
    {
        // The drop-down is filled as it opens.
        QTest::mouseClick(&box, Qt::LeftButton);
        // The popup is closed again so that it does not stay in front of the sheet for the clicks
        // that follow.
        box.hidePopup();
        const int index = box.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box.setCurrentIndex(index);
        // Setting the index alone does not count as a user's choice in Qt, so the signal is
        // emitted as well.
        emit box.activated(index);
    }
    static void Select(QListWidget& list, const std::vector<int>& rows, int caret)
    {
        list.clearSelection();
        // NoUpdate moves the caret without touching the selection, so the caret and the selected
        // rows can be set independently.
        list.setCurrentRow(caret, QItemSelectionModel::NoUpdate);
        for (int row : rows)
            list.item(row)->setSelected(true);
    }
};

// Walks the floor page from two unset ends to a filtered list: visibility first, then sorting,
// moving and filtering.
TEST_F(WizardChoicePageWindowsTest, TheFloorChoiceShowsItsFloorControlsOnceBothEndsAreChosen)
{
    auto wizard = Wizard(Stairwell);
    CWizardSheet sheet(*wizard);
    sheet.show();
    ASSERT_NE(CurrentPageWith<CWizardPage>(sheet, P::kNext), nullptr);
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    auto* page = CurrentPageWith<CWizardStairwellGroupSelect>(sheet, P::kBack);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Available().isVisible());
    EXPECT_FALSE(sheet.button(QWizard::NextButton)->isEnabled());

    Choose(page->EndBox(S::Upper), QStringLiteral("Top landing"));
    EXPECT_FALSE(page->Available().isVisible()) << "one end alone";
    Choose(page->EndBox(S::Lower), QStringLiteral("Lobby"));
    ASSERT_NE(CurrentPageWith<CWizardStairwellGroupSelect>(sheet, P::kBack | P::kNext), nullptr);
    EXPECT_TRUE(page->Available().isVisible());
    EXPECT_TRUE(page->Floors().isVisible());
    // A group taken as the upper end is no longer offered for the lower one.
    EXPECT_EQ(page->EndBox(S::Lower).findText(QStringLiteral("Top landing")), -1);
    // Newest first while the box is checked, as listed otherwise when not.
    EXPECT_EQ(Texts(page->Available()).front(), "Floor C");
    // The click unchecks the box, which puts the sample's first group at the top in place of the
    // newest.
    QTest::mouseClick(&page->Reversed(), Qt::LeftButton);
    EXPECT_EQ(Texts(page->Available()).front(), "Sample offices");

    // A, B and C in, then B and C up with the caret on C.
    for (const char* floor : {"Floor A", "Floor B", "Floor C"}) {
        // The floor is looked up by name each time, so the loop does not depend on where it stands
        // in the sorted list.
        const auto found = page->Available().findItems(QString::fromUtf8(floor), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        page->Available().clearSelection();
        found[0]->setSelected(true);
        QTest::mouseClick(&page->AddButton(), Qt::LeftButton);
    }
    EXPECT_EQ(Texts(page->Floors()), (std::vector<std::string>{"Floor A", "Floor B", "Floor C"}));
    // From A, B, C with rows 1 and 2 selected, Up gives B, C, A. The selection travels with the
    // floors to rows 0 and 1, and the caret from 2 to 1.
    Select(page->Floors(), {1, 2}, 2);
    QTest::mouseClick(&page->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Texts(page->Floors()), (std::vector<std::string>{"Floor B", "Floor C", "Floor A"}));
    EXPECT_TRUE(page->Floors().item(0)->isSelected());
    EXPECT_TRUE(page->Floors().item(1)->isSelected());
    EXPECT_FALSE(page->Floors().item(2)->isSelected());
    EXPECT_EQ(page->Floors().currentRow(), 1);

    // The filter ignores case, so LAND would match Top landing if that group were still available.
    page->Filter().setText(QStringLiteral("LAND"));
    EXPECT_TRUE(Texts(page->Available()).empty()) << "the upper end is no floor";
    page->Filter().setText(QStringLiteral("sAMPLE"));
    // Both sample groups contain the text, and they appear in the listed order because the box is
    // still unchecked.
    EXPECT_EQ(Texts(page->Available()), (std::vector<std::string>{"Sample offices", "Sample corridor"}));
}

// Grows the choice from none to six rooms, passing the point where Next becomes available and the
// point where the note appears.
TEST_F(WizardChoicePageWindowsTest, TheCustomRoomChoiceMovesRoomsAndShowsTheNote)
{
    for (uint32_t room = 11; room <= 16; ++room)
        NamedGroup(room, "Room " + std::to_string(room));
    auto wizard = Wizard(RoomPartition);
    CWizardSheet sheet(*wizard);
    sheet.show();
    ASSERT_NE(CurrentPageWith<CWizardPage>(sheet, P::kNext), nullptr);
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    auto* layout = CurrentPageWith<CWizardRoomPartitionSelection>(sheet, P::kBack);
    ASSERT_NE(layout, nullptr);
    // This layout leads to the custom room choice asserted next.
    QTest::mouseClick(&layout->LayoutButton(2), Qt::LeftButton);
    auto* page = CurrentPageWith<CWizardRoomPartitionGroupSelect>(sheet, P::kBack | P::kDisabledFinish);
    ASSERT_NE(page, nullptr);

    // Narrows the list to the six rooms, so that rows 0 to 5 stand for Room 11 to Room 16.
    page->Filter().setText(QStringLiteral("room"));
    ASSERT_EQ(page->Available().count(), 6);
    Select(page->Available(), {0}, 0);
    QTest::mouseClick(&page->AddButton(), Qt::LeftButton);
    EXPECT_EQ(Texts(page->Areas()), (std::vector<std::string>{"Room 11"}));
    // Added rooms stay in the available list, so rows 1 to 4 are still Room 12 to Room 15 after
    // row 0 was added. That makes five areas.
    Select(page->Available(), {1, 2, 3, 4}, 4);
    QTest::mouseClick(&page->AddButton(), Qt::LeftButton);
    ASSERT_NE(CurrentPageWith<CWizardRoomPartitionGroupSelect>(sheet, P::kBack | P::kNext), nullptr);
    EXPECT_FALSE(page->Note().isVisible()) << "five rooms";
    // Row 5 is Room 16, the sixth area and the first to bring up the note.
    Select(page->Available(), {5}, 5);
    QTest::mouseClick(&page->AddButton(), Qt::LeftButton);
    EXPECT_TRUE(page->Note().isVisible()) << "six rooms";

    // Next: a link page per room, then the naming page.
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    ASSERT_NE(CurrentPageWith<CWizardPage>(sheet, P::kBack | P::kNext), nullptr);
    // The link pages are made from the chosen rooms, one for each of the six.
    EXPECT_EQ(wizard->m_RoomPartitionConfigs.size(), 6u);
    // Six of the eleven are link pages; the other five include the intro, the layout choice and
    // the room choice passed above.
    EXPECT_EQ(sheet.pageIds().size(), 11u);
}

} // namespace
