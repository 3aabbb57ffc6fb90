// The four report dialogs on screen: how they open, how their items drive the
// generate buttons, the select-all button, the refusals' message boxes, the
// reports they add to the Reports pane, help and the remembered place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "settings/MachineProfile.h"
#include "tests/settings/ProfileTestHome.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "tests/ui/kit/KitTestApp.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"
#include "ui/reports/DeviceReportDialog.h"
#include "ui/reports/DiagnosticsDialog.h"
#include "ui/reports/EmergencyReportDialog.h"
#include "ui/reports/GroupingReportDialog.h"
#include "ui/reports/GroupingReportViewModel.h"
#include "ui/reports/ReportViewBase.h"
#include "ui/reports/ReportsView.h"

namespace {

std::string Text(uint32_t id)
{
    return GetLang().GetText(id);
}

// The application is there before the fixture's windows.
struct AppFirst {
    AppFirst() { KitTestApp(); }
};

class ReportDialogsTest : public ::testing::Test {
protected:
    // Has to stay the first member: members are constructed in the order they are declared, and Qt
    // widgets, such as those of the tests, need an application to exist before them.
    AppFirst app;
    void SetUp() override
    {
        CaptureLog();
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
        // The profile reads its file in Start, so an empty JSON object is put in place first; each
        // test thus begins without stored presets.
        WriteText(home.MachineFile(CMachineProfile::kFileName), "{}");
        profile = std::make_unique<CMachineProfile>();
        ASSERT_EQ(profile->Start(), 0);
    }

    using Make = std::function<std::unique_ptr<CReportDialogBase>(CReportsView*)>;
    struct Kind {
        const char* name;
        Make make;
        const char* caption;
        uint32_t helpTopic;
        uint32_t reportName;
        bool checkedAtOpening; // the select-all ran as it opened
        // Checked boxes alone do not decide this: the emergency dialog opens with its boxes
        // checked but without a period, so it cannot generate yet.
        bool canGenerateAtOpening;
    };
    std::vector<Kind> Kinds()
    {
        // The lambdas hold their own copy of the path, but the first also captures this to reach
        // the profile, so it must not outlive the fixture. The four dialogs share one settings
        // file.
        const std::string store = settingsFile;
        return {
            {"diagnostic",
             [this, store](CReportsView* r) { return std::make_unique<CDiagnosticsDialog>(r, *profile, nullptr, store); },
             "System Diagnostics Report", 43, 1527, false, false},
            {"grouping", [store](CReportsView* r) { return std::make_unique<CGroupingReportDialog>(r, nullptr, store); },
             "Grouping Report", 44, 1529, true, true},
            {"device", [store](CReportsView* r) { return std::make_unique<CDeviceReportDialog>(r, nullptr, store); },
             "Devices Report", 45, 1526, true, true},
            {"emergency", [store](CReportsView* r) { return std::make_unique<CEmergencyReportDialog>(r, nullptr, store); },
             "Emergency Report", 46, 1528, true, false},
        };
    }

    // The check boxes of the dialog's grid, in order.
    static std::vector<QTreeWidgetItem*> CheckRows(const CReportDialogBase& dialog)
    {
        std::vector<QTreeWidgetItem*> rows;
        // Walks the whole tree from top to bottom and keeps the rows that can be checked, so
        // category rows and choices drop out and the positions used by the tests follow the
        // screen.
        for (QTreeWidgetItemIterator it(dialog.Grid()); *it != nullptr; ++it)
            if ((*it)->flags().testFlag(Qt::ItemIsUserCheckable))
                rows.push_back(*it);
        return rows;
    }
    static std::vector<bool> Checks(const CReportDialogBase& dialog)
    {
        std::vector<bool> checks;
        for (QTreeWidgetItem* row : CheckRows(dialog))
            checks.push_back(row->checkState(1) == Qt::Checked);
        return checks;
    }
    static bool GenerateEnabled(const CReportDialogBase& dialog)
    {
        const bool one = dialog.Button(CReportDialogBase::kGenerate)->isEnabled();
        // The two generate buttons must agree, so each use of this helper tests that as well and
        // one answer is enough for the caller.
        EXPECT_EQ(dialog.Button(CReportDialogBase::kGenerateAndClose)->isEnabled(), one);
        return one;
    }
    // Chooses the entry of the value in a choice's drop-down list, as the user would.
    static void Choose(const CReportDialogBase& dialog, const CXTPPropertyGridItem* item, int value)
    {
        auto* box = qobject_cast<QComboBox*>(dialog.Grid()->itemWidget(dialog.RowOf(item), 1));
        ASSERT_NE(box, nullptr);
        // Looks for the entry by its value and not by its text, so the tests do not depend on the
        // language. Choosing the entry that is already current changes nothing, and Qt then sends
        // no change signal.
        const int index = box->findData(value);
        ASSERT_GE(index, 0) << value;
        box->setCurrentIndex(index);
    }
    static void Type(const CReportDialogBase& dialog, const CXTPPropertyGridItem* item, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(dialog.Grid()->itemWidget(dialog.RowOf(item), 1));
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with its next line.
        ASSERT_NE(edit, nullptr);
        ASSERT_FALSE(edit->isReadOnly());
        edit->setText(text);
        // Setting the text from code does not make Qt report that editing is finished, as Enter or
        // loss of focus would, so the signal is sent by hand.
        Q_EMIT edit->editingFinished();
    }
    static void Press(const CReportDialogBase& dialog, int id, Qt::KeyboardModifiers modifiers = {})
    {
        // A real click, so a disabled button does not react to it. Tests that need the action
        // regardless call the dialog's method directly.
        QTest::mouseClick(dialog.Button(id), Qt::LeftButton, modifiers);
    }

    ProfileTestHome home;
    // The folder comes before the settings path that is built from it. It belongs to one test, so
    // a remembered window place does not reach the next one.
    TempFolder folder{"report-dialogs"};
    const std::string settingsFile = folder / "layouts.ini";
    std::unique_ptr<CMachineProfile> profile;
    MainWindowScope main;
};

} // namespace

TEST_F(ReportDialogsTest, EachDialogOpensWithItsCaptionButtonsAndCheckBoxes)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        auto dialog = kind.make(nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_EQ(dialog->windowTitle().toStdString(), kind.caption);
        EXPECT_EQ(dialog->Button(CReportDialogBase::kGenerate)->text().toStdString(), Text(472));
        EXPECT_EQ(dialog->Button(CReportDialogBase::kGenerateAndClose)->text().toStdString(), Text(473));
        EXPECT_EQ(dialog->Button(CReportDialogBase::kClose)->text().toStdString(), Text(1236));
        // The button names what its next press does: 1522 once the boxes are checked, 1523 while
        // they are clear.
        EXPECT_EQ(dialog->Button(CReportDialogBase::kSelectAll)->text().toStdString(),
                  Text(kind.checkedAtOpening ? 1522 : 1523));
        EXPECT_EQ(GenerateEnabled(*dialog), kind.canGenerateAtOpening);
        const std::vector<bool> checks = Checks(*dialog);
        ASSERT_FALSE(checks.empty());
        EXPECT_EQ(checks, std::vector<bool>(checks.size(), kind.checkedAtOpening));
        // Every category open, none captioned blank.
        for (int i = 0; i < dialog->Grid()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* category = dialog->Grid()->topLevelItem(i);
            EXPECT_TRUE(category->isExpanded()) << i;
            EXPECT_FALSE(category->text(0).trimmed().isEmpty()) << i;
        }
        for (QTreeWidgetItemIterator it(dialog->Grid()); *it != nullptr; ++it)
            EXPECT_FALSE((*it)->text(0).trimmed().isEmpty());
        // A share of zero means that the dialog leaves the divider alone, as the grouping dialog
        // does. For the others the first column takes 66 percent of the visible width, with one
        // pixel allowed for rounding.
        if (dialog->DividerShare() > 0) {
            EXPECT_NEAR(dialog->Grid()->columnWidth(0), dialog->Grid()->viewport()->width() * 0.66, 1.0);
        }
        // At its first size no caption is cut by the divider.
        const QTreeWidget& grid = *dialog->Grid();
        const QFontMetrics metrics(grid.font());
        for (QTreeWidgetItemIterator it(dialog->Grid()); *it != nullptr; ++it) {
            if ((*it)->parent() == nullptr)
                continue;
            // Rows below a category are indented once, and once more if the top level shows its
            // own expand marks. With a step of 20 pixels a caption starts at 40 or at 20, and that
            // offset counts towards the column's width.
            const int indent = grid.indentation() * (grid.rootIsDecorated() ? 2 : 1);
            // A caption may hold line breaks, so each line is measured alone; measuring the text
            // as one line would ask for too much room.
            for (const QString& line : (*it)->text(0).split(QLatin1Char('\n')))
                EXPECT_LE(indent + metrics.horizontalAdvance(line), grid.columnWidth(0)) << line.toStdString();
        }
    }
}

TEST_F(ReportDialogsTest, TheGroupingDialogKeepsTheDividerAndHasTheTallerDescriptionArea)
{
    CGroupingReportDialog grouping(nullptr, nullptr, settingsFile);
    CDeviceReportDialog device(nullptr, nullptr, settingsFile);
    EXPECT_GT(grouping.DescriptionArea()->height(), device.DescriptionArea()->height());
    EXPECT_EQ(grouping.DividerShare(), 0.0);
}

TEST_F(ReportDialogsTest, SelectAllClearsAndChecksEveryBoxAndTheButtonsFollow)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        auto dialog = kind.make(nullptr);
        // Without a period the emergency dialog could not generate however its boxes stand, and
        // the check of the generate buttons below would fail.
        if (auto* emergency = dynamic_cast<CEmergencyReportDialog*>(dialog.get()))
            Choose(*dialog, emergency->FunctionPeriodItem(), 1);
        const size_t boxes = CheckRows(*dialog).size();
        // The diagnostic dialog opens with the flag set: its first press checks.
        bool checked = !kind.checkedAtOpening;
        // Three presses show both directions and the return to the first: clear, check, clear for
        // the dialogs that open checked, and check, clear, check for the diagnostic one.
        for (int press = 0; press < 3; ++press) {
            Press(*dialog, CReportDialogBase::kSelectAll);
            EXPECT_EQ(Checks(*dialog), std::vector<bool>(boxes, checked)) << press;
            EXPECT_EQ(dialog->Button(CReportDialogBase::kSelectAll)->text().toStdString(),
                      Text(checked ? 1522 : 1523))
                << press;
            EXPECT_EQ(GenerateEnabled(*dialog), checked) << press;
            checked = !checked;
        }
    }
}

TEST_F(ReportDialogsTest, ACheckBoxChangeRecomputesTheOptionsAndTheButtons)
{
    // Device: unchecking the kinds one by one; the last one disables generating.
    CDeviceReportDialog device(nullptr, nullptr, settingsFile);
    const std::vector<QTreeWidgetItem*> rows = CheckRows(device);
    ASSERT_EQ(rows.size(), 4u);
    // The order on screen is not the order of the bits. Starting from 0xF, routers take away 0x4
    // and leave 0xB, subnets take 0x8 and leave 0x3, load devices take 0x2 and leave 0x1, and
    // control devices take the last bit.
    const uint32_t left[] = {0xB, 0x3, 0x1, 0x0}; // routers, subnets, load devices, control devices go
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->setCheckState(1, Qt::Unchecked);
        // Only the low four bits are the kinds; the mask hides what the grouping and notation
        // choices add above them.
        EXPECT_EQ(device.Model().GetOptionWord() & 0xF, left[i]) << i;
        EXPECT_EQ(GenerateEnabled(device), left[i] != 0) << i;
    }
    rows[2]->setCheckState(1, Qt::Checked);
    EXPECT_TRUE(GenerateEnabled(device));
    Choose(device, device.GroupingItem(), 1);
    Choose(device, device.NotationItem(), 4);
    // The 0x2 comes from the load devices box checked again just above; 0x10 and 0x200 come from
    // the two choices.
    EXPECT_EQ(device.Model().GetOptionWord(), 0x2u | 0x10u | 0x200u);

    // Grouping: the kinds' bits; the scope opens the group list for typing only when listed.
    CGroupingReportDialog grouping(nullptr, nullptr, settingsFile);
    for (QTreeWidgetItem* row : CheckRows(grouping))
        row->setCheckState(1, Qt::Unchecked);
    EXPECT_FALSE(GenerateEnabled(grouping));
    CheckRows(grouping)[3]->setCheckState(1, Qt::Checked);
    // The fourth box is the kind 0x8, and 0x20 is the scope of all groups that the dialog opens
    // with. Choosing scope 2 below replaces 0x20 by 0x80 instead of adding to it.
    EXPECT_EQ(grouping.Model().GetOptionWord(), 0x8u | 0x20u);
    EXPECT_TRUE(GenerateEnabled(grouping));
    auto* list = qobject_cast<QLineEdit*>(grouping.Grid()->itemWidget(grouping.RowOf(grouping.GroupListItem()), 1));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isReadOnly());
    Choose(grouping, grouping.ScopeItem(), 2);
    EXPECT_FALSE(list->isReadOnly());
    EXPECT_EQ(grouping.Model().GetOptionWord(), 0x8u | 0x80u);
    Choose(grouping, grouping.ScopeItem(), 1);
    EXPECT_TRUE(list->isReadOnly());

    // Emergency: a period and a result are both needed.
    CEmergencyReportDialog emergency(nullptr, nullptr, settingsFile);
    EXPECT_FALSE(GenerateEnabled(emergency));
    Choose(emergency, emergency.DurationPeriodItem(), 6);
    // The boxes give 0x2007 as at opening, and duration period 6 adds 0x10 for the kind and 0x400
    // for the length. One period of either kind is enough to generate.
    EXPECT_EQ(emergency.Model().GetOptionWord(), 0x2007u | 0x410u);
    EXPECT_TRUE(GenerateEnabled(emergency));
    for (QTreeWidgetItem* row : CheckRows(emergency))
        row->setCheckState(1, Qt::Unchecked);
    EXPECT_FALSE(GenerateEnabled(emergency));
}

TEST_F(ReportDialogsTest, TheEntriesWhoseSharedTextReadsOtherwiseShowTextsOfTheirOwn)
{
    CEmergencyReportDialog emergency(nullptr, nullptr, settingsFile);
    CGroupingReportDialog grouping(nullptr, nullptr, settingsFile);
    // Each case refers to one of the dialogs above without owning it, so the dialogs have to
    // outlive the table.
    struct Case {
        const CReportDialogBase& dialog;
        const CXTPPropertyGridItemEnum* item;
        int value;
        const char* text;
    };
    const Case cases[] = {
        {emergency, emergency.DurationPeriodItem(), 6, "Last 168 days"},
        {emergency, emergency.DurationPeriodItem(), 8, "Any time"},
        {emergency, emergency.FunctionPeriodItem(), 3, "Any time"},
        {grouping, grouping.ScopeItem(), 0, "All groups"},
    };
    for (const Case& c : cases) {
        auto* box = qobject_cast<QComboBox*>(c.dialog.Grid()->itemWidget(c.dialog.RowOf(c.item), 1));
        ASSERT_NE(box, nullptr);
        // A value that the list lacks gives index -1 and therefore an empty text, so the
        // comparison also shows that the entry exists.
        EXPECT_EQ(box->itemText(box->findData(c.value)).toStdString(), c.text) << c.value;
    }
    // The texts keep their other uses.
    EXPECT_EQ(Text(634), "Go To Scene");
    EXPECT_EQ(Text(635), "Logic");
}

TEST_F(ReportDialogsTest, ARefusalShowsItsMessageAndMakesNoReport)
{
    // One pane serves the whole test, so a report added by any refusal would still be counted in
    // the later passes.
    CReportsView reports(nullptr);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CReportDialogBase>()> make;
        uint32_t title;
        uint32_t instruction;
        uint32_t content;
    };
    const std::string store = settingsFile;
    auto emergency = [&](bool results, bool period) {
        auto dialog = std::make_unique<CEmergencyReportDialog>(&reports, nullptr, store);
        // The dialog opens with its results checked, so one select-all clears them; calling it
        // twice would bring them back.
        if (!results)
            dialog->OnSelectAll();
        if (period)
            Choose(*dialog, dialog->FunctionPeriodItem(), 2);
        return dialog;
    };
    const Case cases[] = {
        {"emergency, no result", [&] { return emergency(false, true); }, 1528, 0, 649},
        {"emergency, no period", [&] { return emergency(true, false); }, 1528, 0, 650},
        {"grouping, no kind",
         [&] {
             auto dialog = std::make_unique<CGroupingReportDialog>(&reports, nullptr, store);
             dialog->OnSelectAll();
             return dialog;
         },
         1529, 902, 904},
        {"grouping, no groups listed",
         [&] {
             auto dialog = std::make_unique<CGroupingReportDialog>(&reports, nullptr, store);
             Choose(*dialog, dialog->ScopeItem(), 2);
             return dialog;
         },
         1529, 903, 899},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int button : {CReportDialogBase::kGenerate, CReportDialogBase::kGenerateAndClose}) {
            // Cleared for each button, so the single box expected below belongs to this press. The
            // dialog is also made anew, because generate-and-close has closed the one before.
            main.window.boxes.clear();
            auto dialog = c.make();
            dialog->show();
            // The refusals are reached even where the buttons would be disabled.
            if (button == CReportDialogBase::kGenerate)
                dialog->OnGenerate();
            else
                dialog->OnGenerateAndClose();
            ASSERT_EQ(main.window.boxes.size(), 1u);
            std::string instruction;
            std::string content;
            EXPECT_EQ(main.window.boxes[0].title, Text(c.title));
            // The emergency refusals have no instruction, marked by 0 in the table, and must pass
            // an empty one on to the message box.
            EXPECT_EQ(main.window.boxes[0].instruction,
                      c.instruction != 0 ? GetLang().GetTextMultiline(instruction, c.instruction) : "");
            EXPECT_EQ(main.window.boxes[0].text, GetLang().GetTextMultiline(content, c.content));
            EXPECT_EQ(main.window.boxes[0].style, CReportDialogBase::kInformationIcon);
            EXPECT_EQ(reports.count(), 0);
            // Generate keeps the dialog open; generate-and-close closes it all the same.
            EXPECT_EQ(dialog->isVisible(), button == CReportDialogBase::kGenerate);
            if (button == CReportDialogBase::kGenerateAndClose) {
                EXPECT_EQ(dialog->result(), QDialog::Accepted);
            }
        }
    }
}

TEST_F(ReportDialogsTest, GenerateAddsTheReportAsTheLastTabOfTheReportsPane)
{
    CReportsView reports(nullptr);
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // The dialogs are now given a real pane. Before generating, the emergency one needs a
        // period and the diagnostic one a preset, since neither can generate as it opens.
        auto dialog = kind.make(&reports);
        if (auto* emergency = dynamic_cast<CEmergencyReportDialog*>(dialog.get()))
            Choose(*dialog, emergency->FunctionPeriodItem(), 1);
        if (auto* diagnostic = dynamic_cast<CDiagnosticsDialog*>(dialog.get()))
            Choose(*dialog, diagnostic->PresetItem(), 4);
        ASSERT_TRUE(GenerateEnabled(*dialog));
        dialog->show();
        // The count before the press is also the index of the tab that the press adds. Each kind
        // leaves two reports behind, so the last kind starts at 6.
        const int before = reports.count();
        Press(*dialog, CReportDialogBase::kGenerate);
        ASSERT_EQ(reports.count(), before + 1);
        // Only the end of the tab's text is compared: the report's name after a blank.
        EXPECT_TRUE(reports.tabText(before).endsWith(QString::fromStdString(" " + Text(kind.reportName))))
            << reports.tabText(before).toStdString();
        ASSERT_NE(reports.ReportAt(before), nullptr);
        EXPECT_NE(reports.ReportAt(before)->Document(), nullptr);
        EXPECT_TRUE(dialog->isVisible());
        Press(*dialog, CReportDialogBase::kGenerateAndClose);
        EXPECT_EQ(reports.count(), before + 2);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(ReportDialogsTest, WithoutAReportsPaneGenerateReportsAnAssertionAndAddsNothing)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // The log is captured anew for each kind, as exactly one assertion line is expected per
        // pass.
        CaptureLog();
        auto dialog = kind.make(nullptr);
        if (auto* emergency = dynamic_cast<CEmergencyReportDialog*>(dialog.get()))
            Choose(*dialog, emergency->FunctionPeriodItem(), 1);
        if (auto* diagnostic = dynamic_cast<CDiagnosticsDialog*>(dialog.get()))
            Choose(*dialog, diagnostic->PresetItem(), 1);
        // The choices made above are complete, so no refusal comes first and the call gets as far
        // as the pane it does not have. The empty list of message boxes below confirms this.
        EXPECT_FALSE(dialog->GenerateReport());
        const std::vector<std::string> asserts = LinesContaining("Assert in file");
        ASSERT_EQ(asserts.size(), 1u);
        EXPECT_NE(asserts[0].find("Dialog"), std::string::npos) << asserts[0];
        EXPECT_TRUE(main.window.boxes.empty());
    }
}

TEST_F(ReportDialogsTest, CtrlHeldAtGenerateGroupsTheGroupingRowsByNumber)
{
    CReportsView reports(nullptr);
    CGroupingReportDialog dialog(&reports, nullptr, settingsFile);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool byNumber;
    };
    // Shift stands for a modifier that must not count: only Ctrl switches the grouping to numbers.
    // The plain case comes first as the normal result.
    const Case cases[] = {{Qt::NoModifier, false}, {Qt::ControlModifier, true}, {Qt::ShiftModifier, false}};
    for (const Case& c : cases) {
        const int index = reports.count();
        // Ctrl is held down while the button is pressed.
        if (c.modifiers != Qt::NoModifier)
            QTest::keyPress(&dialog, c.modifiers == Qt::ControlModifier ? Qt::Key_Control : Qt::Key_Shift, c.modifiers);
        // The key is pressed on the dialog before the click and released after it, so that it is
        // not still held when the next case starts.
        Press(dialog, CReportDialogBase::kGenerate, c.modifiers);
        if (c.modifiers != Qt::NoModifier)
            QTest::keyRelease(&dialog, c.modifiers == Qt::ControlModifier ? Qt::Key_Control : Qt::Key_Shift);
        ASSERT_EQ(reports.count(), index + 1);
        auto* model = dynamic_cast<CGroupingReportViewModel*>(&reports.ReportAt(index)->Model());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GroupsByNumber(), c.byNumber) << index;
    }
}

TEST_F(ReportDialogsTest, ADiagnosticPresetIsSavedToTheProfileAndDeletedFromIt)
{
    std::vector<ReportPreset> stored;
    {
        // The inner block destroys this dialog before the second one is made, so what the second
        // shows can come only from the profile.
        CDiagnosticsDialog dialog(nullptr, *profile, nullptr, settingsFile);
        EXPECT_FALSE(dialog.SaveButton()->isEnabled());
        EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
        // Saving is possible only after the new-preset entry is chosen; before that both buttons
        // are disabled.
        Choose(dialog, dialog.PresetItem(), static_cast<int>(CDiagnosticsDialogModel::kNewPresetId));
        EXPECT_TRUE(dialog.SaveButton()->isEnabled());
        Type(dialog, dialog.NameItem(), QStringLiteral("Night checks"));
        const std::vector<QTreeWidgetItem*> boxes = CheckRows(dialog);
        ASSERT_EQ(boxes.size(), CDiagnosticsDialogModel::kCategoryCount);
        boxes[2]->setCheckState(1, Qt::Checked);
        boxes[5]->setCheckState(1, Qt::Checked);
        EXPECT_TRUE(GenerateEnabled(dialog));
        QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.SaveButton()->isEnabled());
        profile->GetReportPresets(CDiagnosticsDialogModel::kPresetsEntry, stored);
        ASSERT_EQ(stored.size(), 1u);
        // The profile started without presets, and the first one saved gets number 5. Presets 1
        // and 4 can be chosen without saving, as other tests here do.
        EXPECT_EQ(stored[0].presetId, 5u);
        EXPECT_EQ(stored[0].name, "Night checks");
        // Box n sets bit n: boxes 2 and 5 give 0x04 + 0x20 = 0x24.
        EXPECT_EQ(stored[0].flags, 0x24u);
        // The choice now lists the new preset before the new-preset entry, chosen.
        auto* box = qobject_cast<QComboBox*>(dialog.Grid()->itemWidget(dialog.RowOf(dialog.PresetItem()), 1));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText().toStdString(), "Night checks");
        EXPECT_EQ(box->itemData(box->count() - 1).toUInt(), CDiagnosticsDialogModel::kNewPresetId);
    }
    {
        // A new dialog reads it back; choosing it checks its categories, Delete removes it.
        CDiagnosticsDialog dialog(nullptr, *profile, nullptr, settingsFile);
        Choose(dialog, dialog.PresetItem(), 5);
        std::vector<bool> expected(CDiagnosticsDialogModel::kCategoryCount, false);
        expected[2] = expected[5] = true;
        EXPECT_EQ(Checks(dialog), expected);
        ASSERT_TRUE(dialog.DeleteButton()->isEnabled());
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        // Emptied first, so the preset read earlier cannot be mistaken for one that is still
        // stored.
        stored.clear();
        profile->GetReportPresets(CDiagnosticsDialogModel::kPresetsEntry, stored);
        EXPECT_TRUE(stored.empty());
        EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
        // The grid is built again: nothing chosen, every box clear, the preset gone from the list.
        EXPECT_EQ(Checks(dialog), std::vector<bool>(CDiagnosticsDialogModel::kCategoryCount, false));
        // The box is fetched again after the deletion, because building the grid anew replaces its
        // widgets and an older pointer would no longer be valid.
        auto* box = qobject_cast<QComboBox*>(dialog.Grid()->itemWidget(dialog.RowOf(dialog.PresetItem()), 1));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_EQ(box->findData(5), -1);
    }
}

TEST_F(ReportDialogsTest, HelpOpensTheDialogsTopic)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        main.window.helpTopics.clear();
        auto dialog = kind.make(nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        // Qt sends this event when the question mark of a title bar is used. It must open the same
        // topic as F1, which is why the topic is expected twice.
        QEvent whatsThis(QEvent::EnterWhatsThisMode);
        QApplication::sendEvent(dialog.get(), &whatsThis);
        EXPECT_EQ(main.window.helpTopics, (std::vector<uint32_t>{kind.helpTopic, kind.helpTopic}));
    }
}

TEST_F(ReportDialogsTest, EachDialogComesBackWhereItWasLeft)
{
    std::vector<QRect> left;
    const std::vector<Kind> kinds = Kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto dialog = kinds[i].make(nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Each at a place and size of its own, so the sections cannot be mixed up.
        dialog->setGeometry(40 + static_cast<int>(i) * 10, 50, 600 + static_cast<int>(i) * 20, 450);
        // Read back from the dialog and not taken from the numbers above, since a window may not
        // get the exact geometry it asks for.
        left.push_back(dialog->geometry());
        Press(*dialog, CReportDialogBase::kClose);
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto dialog = kinds[i].make(nullptr);
        // The dialog is not shown here, so the remembered place has to be applied while it is
        // being constructed.
        EXPECT_EQ(dialog->geometry().size(), left[i].size()) << kinds[i].name;
        EXPECT_EQ(dialog->geometry().topLeft(), left[i].topLeft()) << kinds[i].name;
    }
}
