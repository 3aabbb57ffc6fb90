// The FTP scripts byte for byte, the owner-only writing of files that hold a
// password, and the path rule for router names from the network.
#include "ui/grids/RouterScripts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/ProfileKeys.h"
#include "settings/UserProfile.h"
#include "tests/support/TempFolder.h"
#include "transfer/FtpScriptRun.h"

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned ModeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

TEST(RouterScriptsTest, TheLanguageUploadEndsEveryLineWithALineFeed)
{
    EXPECT_EQ(RouterScripts::LanguageUpload("10.1.0.2", "Quorin627193"),
              "open 10.1.0.2\nBrenik\nQuorin627193\ncd LANG\nput En.lng\n");
}

TEST(RouterScriptsTest, TheProfilingExtractionIsIndentedAndHasNoLastLineFeed)
{
    const std::string indent = " \t\t\t\t\t\t\t\t\t\t\t\t\t";    // a blank and 13 tabs
    const std::string userIndent = " \t\t\t\t\t\t\t\t\t\t\t\t   "; // a blank, 12 tabs and 3 blanks
    const std::string expected = "open 192.168.1.40\n" + userIndent + "Brenik\n" + indent + "Quorin849625\n" + indent +
                                 "binary\n" + indent + "put memory.bin\n" + indent +
                                 "get \"memory.bin 00300000,001E8480\" \"profiler_192.168.1.40.bin\"\n" + indent +
                                 "quit";
    EXPECT_EQ(RouterScripts::ProfilingExtraction("192.168.1.40", "Quorin849625"), expected);
    EXPECT_EQ(RouterScripts::ProfilingScriptName("192.168.1.40"), "Profiling Data 192.168.1.40.txt");
}

TEST(RouterScriptsTest, ThePasswordsAreUserSettingsWithTheFirmwareDefaults)
{
    CUserProfile& profile = GetUserProfile();
    const bool hadLanguage = profile.HasEntry(RouterScripts::kLanguagePasswordKey);
    const bool hadProfiling = profile.HasEntry(RouterScripts::kProfilingPasswordKey);
    if (!hadLanguage) {
        EXPECT_EQ(RouterScripts::LanguagePassword(), "Quorin627193");
    }
    if (!hadProfiling) {
        EXPECT_EQ(RouterScripts::ProfilingPassword(), "Quorin849625");
    }
    EXPECT_STREQ(ProfileKeyDefaultText(ProfileId::kUser, RouterScripts::kLanguagePasswordKey), "Quorin627193");
    EXPECT_STREQ(ProfileKeyDefaultText(ProfileId::kUser, RouterScripts::kProfilingPasswordKey), "Quorin849625");
    const std::string language = RouterScripts::LanguagePassword();
    const std::string profiling = RouterScripts::ProfilingPassword();
    profile.SetString(RouterScripts::kLanguagePasswordKey, "site one");
    profile.SetString(RouterScripts::kProfilingPasswordKey, "site two");
    EXPECT_EQ(RouterScripts::LanguagePassword(), "site one");
    EXPECT_EQ(RouterScripts::ProfilingPassword(), "site two");
    profile.SetString(RouterScripts::kLanguagePasswordKey, language);
    profile.SetString(RouterScripts::kProfilingPasswordKey, profiling);
}

TEST(RouterScriptsTest, AScriptIsOwnerOnlyEvenWhereAnOpenFileWasBefore)
{
    TempFolder folder;
    const std::string fresh = folder / "fresh.txt";
    const std::string existing = folder / "existing.txt";
    {
        std::ofstream(existing, std::ios::binary) << "an older and much longer text than the new one";
    }
    ASSERT_EQ(::chmod(existing.c_str(), 0644), 0);
    for (const std::string& path : {fresh, existing}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(RouterScripts::WriteOwnerOnly(path, "open 10.1.0.2\nsecret\n"));
        EXPECT_EQ(ModeOf(path), 0600u);
        EXPECT_EQ(ReadWhole(path), "open 10.1.0.2\nsecret\n");
    }
    EXPECT_FALSE(RouterScripts::WriteOwnerOnly(folder / "no folder/x.txt", "x"));
}

TEST(RouterScriptsTest, ARouterNameIsOnePathComponentOrNone)
{
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"Plant room", true},
        {"Floor 2 - east", true},
        {"..name..", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../up", false},
        {"a/b", false},
        {"/", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> component = RouterScripts::PathComponent(c.name);
        EXPECT_EQ(component.has_value(), c.accepted);
        if (component) {
            EXPECT_EQ(*component, c.name);
        }
    }
}

// The batch file the language upgrade leaves beside its script runs the FTP
// client as the program does: the same options and the same input.
TEST(RouterScriptsTest, TheLanguageBatchRunsTheClientAsTheProgramDoes)
{
    TempFolder folder("lang-batch");
    TempFolder bin("lang-batch-bin");
    // A stand-in client on the PATH that keeps its arguments and its input.
    const std::string client = bin.path + "/" + CFtpScriptRun::kClient;
    ASSERT_TRUE(RouterScripts::WriteOwnerOnly(
        client, "#!/bin/sh\necho \"$@\" > \"$0.args\"\ncat > \"$0.input\"\necho '226 Transfer complete.'\n"));
    ::chmod(client.c_str(), 0700);
    const std::string script = RouterScripts::LanguageUpload("10.1.0.2", "pass word\\x");
    const std::string scriptPath = folder.path + "/" + RouterScripts::kLanguageScriptName;
    ASSERT_TRUE(RouterScripts::WriteOwnerOnly(scriptPath, script));
    ASSERT_TRUE(RouterScripts::WriteOwnerOnly(folder.path + "/" + RouterScripts::kLanguageBatchName,
                                              RouterScripts::LanguageBatch()));
    EXPECT_EQ(RouterScripts::LanguageBatch().find("pass word"), std::string::npos) << "no password in the batch";

    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    setenv("PATH", (bin.path + ":" + savedPath).c_str(), 1);
    EXPECT_EQ(CFtpScriptRun::Run(script, folder.path, 60000), CFtpScriptRun::Outcome::Done);
    const std::string programArgs = ReadWhole(client + ".args");
    const std::string programInput = ReadWhole(client + ".input");
    std::remove((client + ".args").c_str());
    // Started from another folder, as a file manager would.
    const std::string command = "cd / && sh '" + folder.path + "/" + RouterScripts::kLanguageBatchName + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(programArgs, "-i -n -v\n");
    EXPECT_EQ(ReadWhole(client + ".args"), programArgs);
    EXPECT_EQ(ReadWhole(client + ".input"), programInput);
    EXPECT_EQ(programInput, CFtpScriptRun::ClientScript(script));
}

} // namespace
