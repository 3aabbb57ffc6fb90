// The frame's services as a grid reaches them: with no frame each answers its
// plain fallback; a frame's hooks are used while it holds them, and only its
// own clearing removes them.
#include "ui/grids/GridShellHooks.h"

#include <gtest/gtest.h>

TEST(GridShellHooksTest, FallbacksWithoutAFrame)
{
    // The user dialogs without windows take the default answer: No for a
    // Yes/No question, OK for a warning.
    EXPECT_EQ(GridTaskMessage("t", "i", "c", 0x34), 7);
    EXPECT_EQ(GridTaskMessage("t", "", "c", 0x30), 1);
    EXPECT_FALSE(GridConfirmPropertiesChanges());
    std::string path = "unchanged";
    EXPECT_EQ(GridExportSaveDialog(FileDialogSettings{}, &path), 2u);
    EXPECT_EQ(path, "unchanged");
    // No frame to prompt: no answer, which the grid reports and refuses.
    EXPECT_FALSE(GridRequireAccessLevel(4, 1, 0).has_value());
    std::vector<MenuItem> items;
    GridGetNodeMenuItems(nullptr, true, items, 0);
    EXPECT_TRUE(items.empty());
    GridSetSelectionSource(nullptr, nullptr, true);
    EXPECT_FALSE(GridShowNetIfaceDialog());
    // No command processor; a task dialog answers its default link, unticked.
    EXPECT_FALSE(GridProcessCommand(51605));
    GridTaskDialog dialog;
    dialog.links = {{2, "Cancel"}, {11, "Continue"}};
    dialog.defaultId = 2;
    dialog.verification = "Do not show again";
    const GridTaskDialogAnswer answer = GridShowTaskDialog(dialog);
    EXPECT_EQ(answer.result, 2);
    EXPECT_FALSE(answer.verificationTicked);
}

TEST(GridShellHooksTest, OwnersHooksUntilItClearsThem)
{
    int frame = 0;
    int other = 0;
    std::vector<bool> preTranslation;
    GridShellHooks hooks;
    hooks.taskMessage = [](const std::string&, const std::string&, const std::string&, uint32_t) { return 6; };
    hooks.confirmPropertiesChanges = [] { return true; };
    hooks.setPreTranslation = [&](bool on) { preTranslation.push_back(on); };
    int dialogsShown = 0;
    hooks.showNetIfaceDialog = [&] { ++dialogsShown; };
    SetGridShellHooks(&frame, hooks);
    EXPECT_TRUE(GridShowNetIfaceDialog());
    EXPECT_EQ(dialogsShown, 1);
    std::vector<int32_t> commands;
    hooks.processCommand = [&](int32_t command) {
        commands.push_back(command);
        return true;
    };
    hooks.taskDialog = [](const GridTaskDialog& dialog) { return GridTaskDialogAnswer{dialog.links.back().id, true}; };
    SetGridShellHooks(&frame, hooks);
    EXPECT_TRUE(GridProcessCommand(51605));
    EXPECT_EQ(commands, std::vector<int32_t>{51605});
    GridTaskDialog dialog;
    dialog.links = {{2, "Cancel"}, {11, "Continue"}};
    const GridTaskDialogAnswer answer = GridShowTaskDialog(dialog);
    EXPECT_EQ(answer.result, 11);
    EXPECT_TRUE(answer.verificationTicked);

    EXPECT_EQ(GridTaskMessage("t", "i", "c", 0x34), 6);
    EXPECT_TRUE(GridConfirmPropertiesChanges());
    GridSetPreTranslation(false);
    ClearGridShellHooks(&other);
    GridSetPreTranslation(true);
    EXPECT_EQ(preTranslation, (std::vector<bool>{false, true}));

    ClearGridShellHooks(&frame);
    EXPECT_EQ(GridTaskMessage("t", "i", "c", 0x34), 7);
    EXPECT_FALSE(GridShowNetIfaceDialog());
    EXPECT_EQ(dialogsShown, 1);
    GridSetPreTranslation(false);
    EXPECT_EQ(preTranslation.size(), 2u);
}
