/*
 * Feeds argument lists to the command line parser and checks the resulting mode, user level,
 * options and file to open. An argument that matches no switch is taken as the file. The switches
 * that raise the user level go through a password interface, replaced here by a fake that gives
 * one fixed answer and records which levels were asked for. The last test carries a parsed result
 * over into the application state.
 */
#include "ui/shell/ParseAppCommandLine.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "ui/shell/ShellInterfaces.h"

namespace {

// Gives the same answer for whichever level is asked, so a test that cares about the level must
// look at asked.
class FakePasswords : public IAccessLevelPasswords {
public:
    bool VerifyLevel(uint32_t level) override
    {
        asked.push_back(level);
        return proved;
    }
    bool proved = false;
    std::vector<uint32_t> asked;
};

struct Case {
    const char* name;
    std::vector<std::string> args; // after the program's name
    CommandLineProfileFlags flags;
    bool passwordProved;
    // Stays 5 unless a switch changes it; /pantrel makes it 0. modeGiven tells a 5 that was chosen
    // with /vuroveder from a 5 that nobody set.
    int32_t modeWord;
    int32_t modeGiven;
    uint32_t userMode;
    bool noSplash;
    std::string file;
};

AppCommandLine Parse(const std::vector<std::string>& args, const CommandLineProfileFlags& flags,
                     IAccessLevelPasswords& passwords)
{
    // The parser expects the program's path as the first element and does not take it for a file:
    // the case with no arguments ends with no file to open.
    std::vector<std::string> all{"/opt/tessary/tessary"};
    all.insert(all.end(), args.begin(), args.end());
    return ParseAppCommandLine(all, flags, passwords);
}

} // namespace

TEST(ParseAppCommandLineTest, SwitchesModesLevelsAndFiles)
{
    const CommandLineProfileFlags none{};
    // The second flag is the one /devmode needs: {true, false} refuses it even with a right
    // password, {true, true} lets it through.
    const CommandLineProfileFlags both{true, true};
    constexpr uint32_t L0 = 0x1000000;
    // A switch matches without regard to case, with "/" or "-", and may be cut short; the first
    // match in the parser's table wins. So "/vu" is enough for /vuroveder, while "/vurovederx" is
    // longer than the switch and becomes a file. An empty argument is a leading part of each
    // switch and so picks the first, /pantrel. The level switches need their password, and
    // /brenikmode and /devmode a machine flag as well.
    const Case cases[] = {
        {"nothing", {}, none, false, 5, 0, L0, false, ""},
        {"stand-alone", {"/pantrel"}, none, false, 0, 1, L0, false, ""},
        {"any case and a dash", {"-PANTREL"}, none, false, 0, 1, L0, false, ""},
        {"leading part /w is no switch", {"/w"}, none, false, 5, 0, L0, false, "/w"},
        {"leading part /vu", {"/vu"}, none, false, 5, 1, L0, false, ""},
        {"/vuroveder its own row", {"/VuroVedeR"}, none, false, 5, 1, L0, false, ""},
        {"longer than every switch is a file", {"/vurovederx"}, none, false, 5, 0, L0, false, "/vurovederx"},
        {"empty argument selects /pantrel", {""}, none, false, 0, 1, L0, false, ""},
        {"/nosplash", {"/nos"}, none, false, 5, 0, L0, true, ""},
        {"/regserver", {"-regserver"}, none, false, 5, 0, L0, true, ""},
        {"path kept as given", {"/home/Ann/Designs/Big Hall.tessary"}, none, false, 5, 0, L0, false,
         "/home/Ann/Designs/Big Hall.tessary"},
        {"the second file wins", {"a/One.tessary", "b/Two.TESSARY"}, none, false, 5, 0, L0, false, "b/Two.TESSARY"},
        {"/promode without its password", {"/promode"}, none, false, 5, 0, L0, false, ""},
        {"/promode with its password", {"/pr"}, none, true, 5, 0, 0x4000000, false, ""},
        {"/brenikmode without the machine flag", {"/b"}, none, true, 5, 0, L0, false, ""},
        {"/brenikmode with the flag, no password", {"/brenikmode"}, both, false, 5, 0, L0, false, ""},
        {"/brenikmode with the flag and password", {"/brenikmode"}, both, true, 5, 0, 0x8000000, false, ""},
        {"/devmode without the machine flag", {"/devmode"}, {true, false}, true, 5, 0, L0, false, ""},
        {"/devmode with the flag, no password", {"/DEVMODE"}, both, false, 5, 0, L0, false, ""},
        {"/devmode with the flag and password", {"/devmode"}, both, true, 5, 0, 0x10000000, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case, so neither the answer nor the recorded levels carry over.
        FakePasswords passwords;
        passwords.proved = c.passwordProved;
        const AppCommandLine line = Parse(c.args, c.flags, passwords);
        EXPECT_EQ(line.modeWord, c.modeWord);
        EXPECT_EQ(line.modeGiven, c.modeGiven);
        EXPECT_EQ(line.userMode, c.userMode);
        EXPECT_EQ(line.noSplash, c.noSplash);
        EXPECT_EQ(line.fileToOpen, c.file);
    }
}

TEST(ParseAppCommandLineTest, StartUpOptionSwitches)
{
    FakePasswords passwords;
    // Mixes full names, another case and short forms. "/bl" already differs from "/brenikmode" in
    // its third character and so reaches the blinds switch.
    const AppCommandLine line = Parse({"/breniknet", "-Touch", "/sun", "/bl", "/up"}, {}, passwords);
    EXPECT_TRUE(line.textProtocolServer);
    EXPECT_TRUE(line.touch);
    EXPECT_TRUE(line.sunTracking);
    EXPECT_TRUE(line.blinds);
    EXPECT_TRUE(line.update);
    EXPECT_TRUE(line.fileToOpen.empty());
    // "/b" is "/brenikmode" (table order), not "/breniknet" or "/blinds".
    const AppCommandLine shortB = Parse({"/b"}, {}, passwords);
    EXPECT_FALSE(shortB.textProtocolServer);
    EXPECT_FALSE(shortB.blinds);
}

TEST(ParseAppCommandLineTest, LevelSwitchAsksForThatLevelsPassword)
{
    struct Case {
        const char* arg;
        uint32_t level;
    };
    for (const Case& c : {Case{"/promode", 2}, Case{"/brenikmode", 3}, Case{"/devmode", 4}}) {
        SCOPED_TRACE(c.arg);
        FakePasswords passwords;
        // Both machine flags are set, so the password is the one thing left to stop the switch.
        // The fake refuses, but it records the level before it answers.
        Parse({c.arg}, {true, true}, passwords);
        EXPECT_EQ(passwords.asked, std::vector<uint32_t>{c.level});
    }
}

TEST(ParseAppCommandLineTest, ARefusedPasswordGrantsNoLevel)
{
    CaptureLog();
    FakePasswords store;
    // A refusal does not end the parsing: the next switch is still tried, which gives three log
    // lines, and the user mode stays at its lowest value.
    const AppCommandLine line = Parse({"/devmode", "/brenikmode", "/promode"}, {true, true}, store);
    EXPECT_EQ(line.userMode, 0x1000000u);
    EXPECT_EQ(LinesContaining("not granted without its password").size(), 3u);
}

TEST(ParseAppCommandLineTest, AppliedToTheApplicationState)
{
    FakePasswords passwords;
    CApplicationState state;
    // The mode word 0 from /pantrel becomes the start-up mode, and the state then reports itself
    // stand-alone. A switch that was not given, such as blinds, must leave its option off.
    ApplyToApplicationState(Parse({"/pantrel", "/touch", "/breniknet"}, {}, passwords), state);
    EXPECT_EQ(state.GetStartUpMode(), 0);
    EXPECT_TRUE(state.IsStandAlone());
    EXPECT_TRUE(state.IsTouch());
    EXPECT_TRUE(state.IsTextProtocolServer());
    EXPECT_FALSE(state.IsBlinds());
    EXPECT_EQ(state.GetUserMode(), 0x1000000u);
}
