// The event wizard's page windows in a sheet, offscreen, over the sample
// design's local node: the strategy buttons and box reach the links and the
// dialog preferences, and a link page's lists, boxes and name reach its link.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "model/SystemOptions.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/wizards/WizardSheetWait.h"
#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardEntry.h"
#include "ui/wizards/WizardEntryState.h"
#include "ui/wizards/WizardEventConfig.h"
#include "ui/wizards/WizardEventConfigState.h"
#include "ui/wizards/WizardEventTypeSelectionState.h"
#include "ui/wizards/WizardSheet.h"

namespace {

using Config = CWizardEventConfigState;
using S = CWizardPageState;

// Runs the event wizard through real Qt widgets, with clicks on the sheet's own buttons. The
// fixture supplies page states over its own options, profile and local node, so what a click
// changes can be read back from these members and from the list of links. Control goes from the
// strategy page, which builds the links on Next, to one page for each link, which saves its link
// when it is left. After each move the test fetches the current page by its class and the buttons
// it should offer.
constexpr int32_t kGroupLink = 8;

class WizardEventPageWindowsTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made, so this comes before
        // everything else.
        TestQtApp();
        SampleDesignTest::SetUp();
        local = design->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        ASSERT_EQ(profile.Start(), 0);
        // Set before a test calls Configure, which has the pages made. The states work on the
        // fixture's options and profile, not on stored user settings.
        wizard.SetPageStateMaker([this](WizardPageKind kind, CWizard& owner) -> std::unique_ptr<CWizardPageState> {
            switch (kind) {
            case WizardPageKind::Entry:
                return std::make_unique<CWizardEntryState>(owner, options, profile);
            case WizardPageKind::EventTypeSelection:
                return std::make_unique<CWizardEventTypeSelectionState>(owner, options, profile);
            case WizardPageKind::EventConfig:
                return std::make_unique<Config>(owner, local);
            default:
                return nullptr;
            }
        });
    }

    template <typename Widget>
    static Widget* Named(QWidget& page, const char* name)
    {
        // Finds a widget by object name and class; the name is added to the failure text to tell
        // which one was missing.
        auto* widget = page.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    CXDomain* local = nullptr;
    SystemOptions options;
    CUserProfile profile;
    // The wizard fills this list through the pointer given to Configure. Members are destroyed in
    // reverse order, so the list must stay declared before the wizard.
    std::vector<WizardLink> links;
    CWizard wizard{"Group accelerators"};
};

TEST_F(WizardEventPageWindowsTest, TheChainButtonAndTheBoxOfTheStrategyPageReachTheLinksAndThePreferences)
{
    wizard.Configure(EventGroups, kGroupLink, {1, 2, 3}, &links);
    CWizardSheet sheet(wizard);
    // Showing the sheet makes QWizard start on its first page; before that there is no current
    // page.
    sheet.show();
    auto* entry = CurrentPageWith<CWizardEntry>(sheet, S::kNext);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(sheet.windowTitle().toStdString(), GetLang().GetText(2952));
    auto* description = Named<QLabel>(*entry, "strategyDescription");
    // No strategy has been chosen yet, so this is the description of the default, the star.
    std::string star;
    GetLang().GetTextMultiline(star, CWizardEntryState::kStarText);
    EXPECT_EQ(description->text().toStdString(), star);

    QTest::mouseClick(Named<QAbstractButton>(*entry, "chainStrategy"), Qt::LeftButton);
    std::string chain;
    GetLang().GetTextMultiline(chain, CWizardEntryState::kChainText);
    EXPECT_EQ(description->text().toStdString(), chain);
    Named<QCheckBox>(*entry, "permanentStrategy")->setChecked(true);
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);

    // Groups 1, 2 and 3 give two links with either strategy, so the count does not tell them
    // apart. The trigger of the second does: a chain gives 2 to 3, a star 1 to 3.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].trigger.Group(), 2) << "a chain";
    EXPECT_EQ(links[1].action.Group(), 3);
    // The options started without preferences, so the strategy bit must be the only one set.
    EXPECT_EQ(options.GetDialogPreferences(), CWizardEntryState::kPermanentStrategyBit);
    EXPECT_EQ(profile.GetString("DefaultEventStrategy"), "2");

    // The first link page: its groups shown, a group link's block and scene not to choose.
    auto* first = CurrentPageWith<CWizardEventConfig>(sheet, S::kBack | S::kNext);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ListOf(Config::TriggerGroup)->currentText().toStdString(), "Sample offices");
    EXPECT_EQ(first->ListOf(Config::ActionGroup)->currentText().toStdString(), "Sample corridor");
    EXPECT_EQ(first->ListOf(Config::TriggerBlock)->currentText().toStdString(), "1");
    EXPECT_FALSE(first->ListOf(Config::TriggerBlock)->isEnabled());
    EXPECT_FALSE(first->ListOf(Config::ActionScene)->isEnabled());
    EXPECT_TRUE(first->ListOf(Config::Condition)->isEnabled());

    // Named, with the sample's condition, and finished at once.
    Named<QLineEdit>(*first, "linkName")->setText("Offices to corridor");
    first->ListOf(Config::Condition)->setCurrentIndex(1);
    Named<QCheckBox>(*first, "automaticConfiguration")->setChecked(true);
    // Ticking the box turns Next into Finish on the same page, hence the comparison with the first
    // page.
    ASSERT_EQ(CurrentPageWith<CWizardEventConfig>(sheet, S::kBack | S::kFinish), first);
    QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(links[0].name, "Offices to corridor");
    EXPECT_EQ(links[0].condition, sampledesign::kSampleConditionId);
    EXPECT_EQ(links[1].name, "") << "the page not shown keeps its link as built";
    EXPECT_EQ(links[1].condition, -1);
}

TEST_F(WizardEventPageWindowsTest, TheCarryBoxPreselectsTheConditionOnTheNextLinkPage)
{
    wizard.Configure(EventGroups, kGroupLink, {1, 2, 3}, &links);
    CWizardSheet sheet(wizard);
    sheet.show();
    ASSERT_NE(CurrentPageWith<CWizardEntry>(sheet, S::kNext), nullptr);
    // Next without a choice keeps the star, so the links are 1 to 2 and 1 to 3.
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    auto* first = CurrentPageWith<CWizardEventConfig>(sheet, S::kBack | S::kNext);
    ASSERT_NE(first, nullptr);
    first->ListOf(Config::Condition)->setCurrentIndex(1);
    Named<QCheckBox>(*first, "carryCondition")->setChecked(true);
    // The tick stores the condition in the wizard at once, before the page is left; the next link
    // page takes it from there.
    EXPECT_EQ(wizard.m_CurrentCondition, static_cast<int32_t>(sampledesign::kSampleConditionId));
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);

    auto* second = CurrentPageWith<CWizardEventConfig>(sheet, S::kBack | S::kFinish);
    ASSERT_NE(second, nullptr);
    // Both link pages have the same class, so the pointers are compared to show that the sheet has
    // moved on.
    ASSERT_NE(second, first);
    EXPECT_EQ(second->ListOf(Config::Condition)->currentIndex(), 1);
    EXPECT_TRUE(Named<QCheckBox>(*second, "carryCondition")->isChecked());
    EXPECT_EQ(second->ListOf(Config::TriggerGroup)->currentText().toStdString(), "Sample offices") << "a star";
    EXPECT_EQ(second->ListOf(Config::ActionGroup)->currentIndex(), -1) << "group 3 is not in the sample";
    QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].condition, sampledesign::kSampleConditionId);
    // Nothing was chosen on the second page: the preselected condition is saved like a chosen one.
    EXPECT_EQ(links[1].condition, sampledesign::kSampleConditionId);
}

} // namespace
