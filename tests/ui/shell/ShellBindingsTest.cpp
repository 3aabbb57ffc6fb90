#include "ui/shell/ShellBindings.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "model/ApplicationState.h"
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
