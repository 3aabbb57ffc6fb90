#include "ui/wizards/ConfigurationWizards.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "foundation/Lang.h"
#include "model/BigSceneType.h"
#include "tests/support/QtApp.h"
#include "ui/wizards/DialogWizardSelection.h"

namespace {

uint32_t Word(uint16_t group, uint8_t kind)
{
    return BigSceneType(group, 0, 0, kind).Word();
}

// Presses the button of the modal window once it shows.
void PressWhenShown(const std::function<QPushButton*(QWidget&)>& pick)
{
    std::function<void()> step = [pick, &step] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CDialogWizardSelection*>(window);
            if (dialog != nullptr && dialog->isVisible()) {
                pick(*dialog)->click();
                return;
            }
        }
        QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
}

class ConfigurationWizardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    }
    CConfigurationWizards wizards;
};

TEST_F(ConfigurationWizardsTest, AnEventWizardWithNothingToAskGivesItsLinkAsTheEntry)
{
    std::vector<WizardResult> results;
    ASSERT_TRUE(wizards.RunWizard(EventGroups, 2, {9}, results, "Title"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].trigger, Word(9, 2));
    EXPECT_EQ(results[0].action, Word(9, 2));
    EXPECT_EQ(results[0].conditionRef, -1);
    EXPECT_EQ(results[0].name, "");
}

TEST_F(ConfigurationWizardsTest, TheAreaWizardsAreCancelledUntilTheirPagesExist)
{
    for (int type : {RoomPartition, Stairwell, Corridor}) {
        SCOPED_TRACE(type);
        std::vector<WizardResult> results;
        EXPECT_FALSE(wizards.RunWizard(type, 123, {1, 2}, results, "Title"));
        EXPECT_TRUE(results.empty());
    }
}

TEST_F(ConfigurationWizardsTest, ADropWizardProposesItsLinkWithTheDropsKind)
{
    struct Case {
        int type;
        std::vector<uint32_t> objects;
        uint32_t trigger, action;
    };
    const std::vector<Case> cases = {
        {EventSensor, {7}, Word(7, 4), Word(0, 4)},
        {EventGroupOnGroup, {3, 4}, Word(3, 2), Word(4, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<WizardResult> entries;
        wizards.ConfigureDropWizard(c.type, 0, c.objects, entries);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].trigger, c.trigger);
        EXPECT_EQ(entries[0].action, c.action);
        EXPECT_EQ(entries[0].conditionRef, -1);
    }
    // No other wizard is a drop wizard.
    std::vector<WizardResult> entries;
    wizards.ConfigureDropWizard(EventGroups, 0, {1, 2}, entries);
    EXPECT_TRUE(entries.empty());
}

TEST_F(ConfigurationWizardsTest, ADropWizardRunsOnlyAsConfigured)
{
    std::vector<WizardResult> entries;
    EXPECT_FALSE(wizards.RunDropWizard(EventSensor, "Title", entries));
    wizards.ConfigureDropWizard(EventSensor, 4, {7}, entries);
    // Configured for the sensor, run as group on group: nothing to show.
    EXPECT_FALSE(wizards.RunDropWizard(EventGroupOnGroup, "Title", entries));
    EXPECT_EQ(entries.size(), 1u);
}

TEST_F(ConfigurationWizardsTest, TheSelectionAnswersTheChoiceOrMinusOne)
{
    PressWhenShown([](QWidget& dialog) { return static_cast<CDialogWizardSelection&>(dialog).GetLaunchButton(); });
    EXPECT_EQ(wizards.SelectWizard(4), 4);
    PressWhenShown([](QWidget& dialog) { return static_cast<CDialogWizardSelection&>(dialog).GetCancelButton(); });
    EXPECT_EQ(wizards.SelectWizard(4), -1);
}

} // namespace
