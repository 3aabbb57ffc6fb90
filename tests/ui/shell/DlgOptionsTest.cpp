// Tools > Options on the main window with the sample design: the dialog
// shows the options of the user mode with the language's captions, changes
// a level's password through the password store, hands the time-out to the
// frame, applies on OK and keeps its size in the settings store.
#include "ui/shell/DlgOptions.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>

#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "settings/UserProfile.h"
#include "tests/support/ManualTimers.h"
#include "tests/ui/shell/OptionsFakes.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/OptionKeys.h"
#include "ui/kit/RegMgr.h"

namespace {

class DlgOptionsTest : public SampleFrameTest<> {
protected:
    // The options command on the frame; the dialog it opened, shown.
    CDlgOptions* OpenOptions(CCmdHandler& frame)
    {
        frame.OnCommand(51530);
        auto* dialog = frame.findChild<CDlgOptions*>();
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr && !QTest::qWaitForWindowExposed(dialog))
            ADD_FAILURE() << "the options dialog is not shown";
        return dialog;
    }
    static bool Closed(CCmdHandler& frame)
    {
        return QTest::qWaitFor([&frame] { return frame.findChild<CDlgOptions*>() == nullptr; }, 30000);
    }

    ManualTimers timers;
    FakeAccessLevelCheck access;
    FakeNewPasswordDialog passwordDialog;
};

TEST_F(DlgOptionsTest, ShowsTheOptionsOfTheLowestModeWithTheirCaptions)
{
    GetApplicationState().SetUserMode(kUserLevelLowest);
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CDlgOptions* dialog = OpenOptions(*frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle().toStdString(), GetLang().GetText(COptionKeys::kDialogTitle));
    EXPECT_EQ(dialog->OkButton()->text().toStdString(), GetLang().GetText(COptionKeys::kOkText));
    EXPECT_EQ(dialog->CancelButton()->text().toStdString(), GetLang().GetText(COptionKeys::kCancelText));

    // Every shown row has a caption of the language, and every value row a value.
    QTreeWidget* grid = dialog->Grid();
    int shown = 0;
    for (QTreeWidgetItemIterator it(grid); *it != nullptr; ++it) {
        if ((*it)->isHidden())
            continue;
        ++shown;
        const std::string caption = (*it)->text(0).toStdString();
        EXPECT_FALSE(caption.empty());
        EXPECT_EQ(caption.find(CLang::kUntranslatedText), std::string::npos) << caption;
    }
    EXPECT_GT(shown, 0);
    // The names leave the values room: the name column fits them, at most half the grid.
    EXPECT_GT(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(QStringLiteral("Level 2")));
    EXPECT_LE(grid->columnWidth(0), grid->viewport()->width() / 2 + 1);
    CDlgOptionsModel& model = dialog->Model();
    EXPECT_EQ(model.FindCategory(2933), nullptr);
    EXPECT_EQ(model.FindCategory(3110), nullptr);
    EXPECT_EQ(model.FindCategory(2954), nullptr);
    EXPECT_EQ(model.FindItem(1746), nullptr);
    EXPECT_EQ(model.FindPassword(3), nullptr);
    ASSERT_NE(model.FindPassword(2), nullptr);
    ASSERT_NE(model.FindItem(2923), nullptr);
    // The frame's own time-out.
    EXPECT_EQ(dialog->RowOf(model.FindItem(2923))->text(1).toStdString(),
              std::to_string(frame->UserModes().GetAccessLevelTimeout()));
    // A choice is edited in a list of its texts.
    QTreeWidgetItem* logMode = dialog->RowOf(model.FindItem(1343));
    ASSERT_NE(logMode, nullptr);
    grid->setCurrentItem(logMode, 1);
    grid->editItem(logMode, 1);
    auto* box = grid->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText().toStdString(), model.FindItem(1343)->GetValue());
    // Another choice, taken as the editor closes: the row shows it, as changed.
    box->setCurrentIndex((box->currentIndex() + 1) % box->count());
    const std::string chosen = box->currentText().toStdString();
    emit grid->itemDelegate()->commitData(box);
    emit grid->itemDelegate()->closeEditor(box);
    EXPECT_EQ(model.FindItem(1343)->GetValue(), chosen);
    EXPECT_TRUE(QTest::qWaitFor([logMode] { return logMode->font(1).bold(); }, 30000));
    EXPECT_EQ(logMode->text(1).toStdString(), chosen);

    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(Closed(*frame));
    frame->Shutdown();
}

TEST_F(DlgOptionsTest, ALevelsPasswordChangesOnlyOnceItsLevelIsGranted)
{
    GetApplicationState().SetUserMode(kUserLevelLowest);
    access.passwords = {{2, "6F6C64"}};
    passwordDialog.answer = "6E6577";
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CDlgOptions* dialog = OpenOptions(*frame);
    ASSERT_NE(dialog, nullptr);
    QTreeWidgetItem* row = dialog->RowOf(dialog->Model().FindPassword(2));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1).toStdString(), "********");

    // Refused: no question, nothing changed, no editor.
    dialog->Grid()->editItem(row, 1);
    EXPECT_EQ(access.checked, std::vector<int32_t>{2});
    EXPECT_TRUE(passwordDialog.asked.empty());
    EXPECT_EQ(dialog->Grid()->findChild<QLineEdit*>(), nullptr);

    access.grants = {2};
    dialog->Grid()->editItem(row, 1);
    EXPECT_EQ(passwordDialog.asked, std::vector<int32_t>{2});
    EXPECT_EQ(access.current, 2);
    EXPECT_TRUE(QTest::qWaitFor([row] { return row->font(1).bold(); }, 30000));
    EXPECT_TRUE(access.stored.empty());

    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(Closed(*frame));
    EXPECT_EQ(access.stored, (std::vector<std::pair<int32_t, std::string>>{{2, "6E6577"}}));
    frame->Shutdown();
}

TEST_F(DlgOptionsTest, OkAppliesTheChangesAndHandsTheTimeOutToTheFrame)
{
    GetApplicationState().SetUserMode(kUserLevelLowest);
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CDlgOptions* dialog = OpenOptions(*frame);
    ASSERT_NE(dialog, nullptr);
    CDlgOptionsModel& model = dialog->Model();
    auto* minimise = dynamic_cast<CXTPPropertyGridItemBool*>(model.FindItem(1349));
    ASSERT_NE(minimise, nullptr);
    const bool was = minimise->GetBool();
    ASSERT_TRUE(minimise->CommitEdit(was ? minimise->GetFalseText() : minimise->GetTrueText()));
    ASSERT_TRUE(model.FindItem(2923)->CommitEdit("17"));
    dialog->RefreshRows();
    EXPECT_TRUE(dialog->RowOf(minimise)->font(1).bold());

    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(Closed(*frame));
    EXPECT_EQ(frame->UserModes().GetAccessLevelTimeout(), 17);
    EXPECT_EQ(GetUserProfile().GetUInt("User mode timeout", 0), 17u);
    EXPECT_EQ(GetSystemOptions().GetBits(COptionKeys::kPreferences, 11) != 0, !was);
    EXPECT_EQ(GetUserProfile().GetUInt("Preferences", 0), GetSystemOptions().GetPreferences());
    frame->Shutdown();
}

TEST_F(DlgOptionsTest, TheDialogKeepsItsSizeInTheSettingsStore)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CDlgOptions* dialog = OpenOptions(*frame);
    ASSERT_NE(dialog, nullptr);
    const QSize size = dialog->size() + QSize(90, 60);
    dialog->resize(size);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(Closed(*frame));
    const CRegMgr store(CDlgOptions::kPlacementSection, settings);
    EXPECT_FALSE(store.GetString(CDlgOptions::kPlacementEntry, "").empty());

    dialog = OpenOptions(*frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), size);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(Closed(*frame));
    frame->Shutdown();
}

} // namespace
