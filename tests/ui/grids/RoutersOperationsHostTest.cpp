// The program's host of the router operations passes each request to the
// frame's hooks or the main window, and with neither it refuses: no access,
// no command processor, no file, no transfer.
#include "ui/grids/RoutersOperationsHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/kit/FileTransfer.h"

namespace {

TEST(RoutersOperationsHostTest, WithoutAFrameOrMainWindowEveryRequestIsRefused)
{
    TestQtApp();
    CaptureLog();
    CRoutersOperationsHost host(nullptr, {});
    EXPECT_FALSE(host.RequireAccessLevel(5, true, 1));
    EXPECT_FALSE(host.IdentifyThroughMainFrame());
    EXPECT_TRUE(host.RowsSortedBySerial().empty());
    EXPECT_FALSE(host.ChooseScriptFile(FileDialogSettings{}).has_value());
    EXPECT_FALSE(host.FileTransfer().UpgradeFirmware({}));
    EXPECT_FALSE(host.FileTransfer().RunScript(0x0A010002, "/tmp/secret script.txt", "/tmp/", "Extract Profile Data"));
    EXPECT_EQ(LinesContaining("UpgradeFirmware - none of the 0 node(s) is a router").size(), 1u)
        << "no dialog without a router";
    // A script that is not there starts no client.
    const std::vector<std::string> lines = LinesContaining("Extract Profile Data for 10.1.0.2");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the script cannot be read"), std::string::npos) << lines[0];
    EXPECT_TRUE(LinesContaining("secret script").empty()) << "the script file is not named";
}

TEST(RoutersOperationsHostTest, RequestsReachTheFramesHooksAndTheMainWindow)
{
    TestQtApp();
    int owner = 0;
    std::vector<int32_t> commands;
    std::vector<std::vector<int32_t>> access;
    GridShellHooks hooks;
    hooks.processCommand = [&](int32_t command) {
        commands.push_back(command);
        return true;
    };
    hooks.requireAccessLevel = [&](int32_t level, int32_t flag, int32_t mode) {
        access.push_back({level, flag, mode});
        return true;
    };
    hooks.taskMessage = [](const std::string&, const std::string&, const std::string&, uint32_t style) {
        return style == 0x34 ? 6 : 1;
    };
    SetGridShellHooks(&owner, hooks);
    FakeMainWindow window;
    window.dialogAnswer = 0;
    window.dialogPath = "/scripts/readdress.txt";
    SetAppMainWindow(&window);
    int sorts = 0;
    CRoutersOperationsHost host(nullptr, [&sorts] {
        ++sorts;
        return std::vector<CXNode*>{nullptr};
    });

    EXPECT_TRUE(host.IdentifyThroughMainFrame());
    EXPECT_EQ(commands, std::vector<int32_t>{51605});
    EXPECT_TRUE(host.RequireAccessLevel(2, true, 0));
    EXPECT_EQ(access, (std::vector<std::vector<int32_t>>{{2, 1, 0}}));
    EXPECT_EQ(host.Message("t", "i", "c", 0x34), 6);
    EXPECT_EQ(host.RowsSortedBySerial().size(), 1u);
    EXPECT_EQ(sorts, 1);
    FileDialogSettings settings;
    settings.openTitle = "Browse for script to run ...";
    settings.extensions = {"txt"};
    settings.openFilter = "any txt file (*.txt)|*.txt|";
    EXPECT_EQ(host.ChooseScriptFile(settings), std::optional<std::string>("/scripts/readdress.txt"));
    ASSERT_EQ(window.dialogs.size(), 1u);
    EXPECT_EQ(window.dialogs[0].title, settings.openTitle);
    EXPECT_EQ(window.dialogs[0].extension, "txt");
    EXPECT_EQ(window.dialogs[0].filter, settings.openFilter);
    window.dialogAnswer = 2;
    EXPECT_FALSE(host.ChooseScriptFile(settings).has_value()) << "cancelled";

    ClearAppMainWindow(&window);
    ClearGridShellHooks(&owner);
}

} // namespace
