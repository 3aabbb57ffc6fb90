#include "ui/shell/ShellBindings.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <algorithm>
#include <string>
#include <vector>

#include "model/ApplicationState.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/shell/UserModes.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(ShellBindings, TheRecentFileListKeepsItsFourNewestEntriesInTheSettingsStore)
{
    TempFolder folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.path));
    CShellBindings bindings;
    const ShellServices services = bindings.Bind(ShellServices{});

    services.recentFiles->SaveRecentFiles({"/designs/a.tessary", "/designs/b.tessary"});
    EXPECT_EQ(services.recentFiles->LoadRecentFiles(),
              (std::vector<std::string>{"/designs/a.tessary", "/designs/b.tessary"}));

    services.recentFiles->SaveRecentFiles({"1", "2", "3", "4", "5"});
    EXPECT_EQ(services.recentFiles->LoadRecentFiles(), (std::vector<std::string>{"1", "2", "3", "4"}));

    // A shorter list leaves no older entry behind.
    services.recentFiles->SaveRecentFiles({"only"});
    EXPECT_EQ(services.recentFiles->LoadRecentFiles(), std::vector<std::string>{"only"});
}

TEST(ShellBindings, WithoutAPasswordStoreNoLevelIsGrantedAndTheUserModeStaysLow)
{
    CShellBindings bindings;
    const ShellServices services = bindings.Bind(ShellServices{});
    const uint32_t before = GetApplicationState().GetUserMode();
    for (uint32_t level = 1; level <= 4; ++level)
        EXPECT_FALSE(services.passwords->VerifyLevel(level)) << level;
    // Falling back is always allowed: it never raises the mode.
    services.userModes->SetUserModeByLevel(0);
    EXPECT_LE(GetApplicationState().GetUserMode(), before);
}

} // namespace

namespace {

// The frame's side of a user-mode switch, as far as the test needs it.
class RecordingModeFrame : public IUserModeFrame {
public:
    bool IsLocalNodeLive() override { return false; }
    void StopIdentify() override {}
    void UpdateModeIndicators() override { calls.push_back("indicators"); }
    void RefreshChannelGraphViewMode() override {}
    void RefreshPickers() override {}
    void ScheduleRebuildProperties() override { calls.push_back("properties"); }
    void UpdateDevMenuVisibility() override { calls.push_back("dev menu"); }
    bool StartFrameTimer(uint32_t, uint32_t) override { return true; }
    void StopFrameTimer(uint32_t) override {}
    std::vector<std::string> calls;
};

class OpenAccess : public IAccessLevelCheck {
public:
    bool CheckAccessLevelPassword(int32_t, bool, int32_t) override { return true; }
    bool IsAccessLevelOpen(int32_t) override { return true; }
    void SetCurrentAccessLevel(int32_t) override {}
    int32_t GetCurrentAccessLevel() override { return 0; }
    bool GetAccessLevelPassword(int32_t, std::string&) override { return false; }
    void SetAccessLevelPassword(const std::string&, int32_t) override {}
};

// The access-level time-out lowers the level through the bound user modes:
// once the main frame has handed over its own, the frame's mode indicators,
// properties view and developer menu follow the lower level.
TEST(ShellBindings, TheTimeOutsFallBackRefreshesTheFrameThatHandedOverItsUserModes)
{
    const uint32_t before = GetApplicationState().GetUserMode();
    const int32_t beforeMode = GetApplicationState().GetApplicationMode();
    CShellBindings bindings;
    const ShellServices services = bindings.Bind(ShellServices{});
    RecordingModeFrame frame;
    OpenAccess access;
    CUserModes frameModes(GetApplicationState(), frame, access);

    services.userModes->SetFrameUserModes(&frameModes);
    GetApplicationState().SetUserMode(0x4000000);
    services.userModes->SetUserModeByLevel(0);
    EXPECT_EQ(GetApplicationState().GetUserMode(), 0x1000000u);
    for (const char* call : {"indicators", "properties", "dev menu"})
        EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), call), frame.calls.end()) << call;

    // Handed back (the frame going): nothing reaches the frame any more.
    services.userModes->SetFrameUserModes(nullptr);
    frame.calls.clear();
    GetApplicationState().SetUserMode(0x4000000);
    services.userModes->SetUserModeByLevel(0);
    EXPECT_TRUE(frame.calls.empty());

    GetApplicationState().SetUserMode(before);
    GetApplicationState().SetApplicationMode(beforeMode);
}

} // namespace
