/*
 * Checks the table that ties key texts to command numbers, with no window involved. The tests
 * start from the four default assignments of Keys() and change them by single edits, by a whole
 * list or by reading kept text. Stored and Read are tested as a pair, with Canonical passed to
 * Read to judge and normalise each key text. Throughout, a key belongs to at most one command,
 * while a command may hold several keys.
 */
#include "ui/shell/KeyboardCustomisation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {
using Assignment = CKeyboardCustomisation::Assignment;

// New and Open have a key each, Paste two.
CKeyboardCustomisation Keys()
{
    return CKeyboardCustomisation({{51501, "Ctrl+N"}, {51502, "Ctrl+O"}, {57637, "Ctrl+V"}, {57637, "Shift+Ins"}});
}

// The toolkit's word on key texts, for these tests: "Bad" names no key;
// otherwise the text stands, upper-cased where the toolkit would write it so.
std::string Canonical(const std::string& keys)
{
    // An empty result is how a key text is refused; Read then skips that entry.
    if (keys.find("Bad") != std::string::npos)
        return {};
    return keys == "ctrl+k" ? "Ctrl+K" : keys;
}
} // namespace

TEST(KeyboardCustomisationTest, AKeyRunsOneCommandAndMovesWhenGivenToAnother)
{
    CKeyboardCustomisation keys = Keys();
    EXPECT_EQ(keys.KeysOf(57637), (std::vector<std::string>{"Ctrl+V", "Shift+Ins"}));
    EXPECT_EQ(keys.CommandOf("Ctrl+O"), 51502);
    EXPECT_EQ(keys.CommandOf("Ctrl+Q"), 0);

    int32_t previous = -1;
    ASSERT_TRUE(keys.Assign(51504, "Ctrl+O", &previous));
    EXPECT_EQ(previous, 51502) << "Open had it";
    EXPECT_EQ(keys.CommandOf("Ctrl+O"), 51504);
    EXPECT_TRUE(keys.KeysOf(51502).empty());
    ASSERT_TRUE(keys.Assign(51504, "Ctrl+S", &previous));
    // Ctrl+S was free, so Assign writes 0 over the 51502 left by the call before.
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(keys.KeysOf(51504), (std::vector<std::string>{"Ctrl+O", "Ctrl+S"}));

    // Refused, changing nothing: keys it has, no command, no keys, keys it lacks.
    const std::vector<Assignment> before = keys.Assignments();
    EXPECT_FALSE(keys.Assign(51504, "Ctrl+S"));
    EXPECT_FALSE(keys.Assign(0, "Ctrl+Q"));
    EXPECT_FALSE(keys.Assign(51504, ""));
    EXPECT_FALSE(keys.Remove(51501, "Ctrl+V"));
    // Comparing the whole lists also shows that a refused call leaves the order alone.
    EXPECT_EQ(keys.Assignments(), before);

    EXPECT_TRUE(keys.Remove(57637, "Ctrl+V"));
    EXPECT_EQ(keys.KeysOf(57637), (std::vector<std::string>{"Shift+Ins"}));
    EXPECT_EQ(keys.CommandOf("Ctrl+V"), 0);
    EXPECT_FALSE(keys.IsDefault());
    // Reset gives Ctrl+O back to 51502 and Ctrl+V back to 57637, and drops what 51504 had gained.
    keys.Reset();
    EXPECT_TRUE(keys.IsDefault());
    EXPECT_EQ(keys.CommandOf("Ctrl+O"), 51502);
}

TEST(KeyboardCustomisationTest, ChangedCommandsAreThoseWhoseKeysDiffer)
{
    CKeyboardCustomisation keys = Keys();
    const std::vector<Assignment> before = keys.Assignments();
    ASSERT_TRUE(keys.Assign(51504, "Ctrl+O")); // Open loses its key, Save gains one
    ASSERT_TRUE(keys.Remove(57637, "Shift+Ins"));
    ASSERT_TRUE(keys.Assign(57637, "Shift+Ins")); // the same keys again: unchanged
    // The result compares the keys now with the snapshot and does not count edits: 51502 went from
    // Ctrl+O to none, 51504 from none to Ctrl+O, and 57637 ends with its old two.
    EXPECT_EQ(keys.ChangedCommands(before), (std::vector<int32_t>{51502, 51504}));
    EXPECT_TRUE(keys.ChangedCommands(keys.Assignments()).empty());
}

TEST(KeyboardCustomisationTest, SetAssignmentsKeepsAKeyWithItsFirstCommand)
{
    CKeyboardCustomisation keys = Keys();
    // Five entries shrink to two: the second Ctrl+N is already taken by 51501, command 0 is no
    // command and an empty text is no key. The list replaces the defaults, so Ctrl+O and the keys
    // of 57637 go as well.
    keys.SetAssignments({{51501, "Ctrl+N"}, {51502, "Ctrl+N"}, {0, "Ctrl+Q"}, {51504, ""}, {51504, "Ctrl+S"}});
    EXPECT_EQ(keys.Assignments(), (std::vector<Assignment>{{51501, "Ctrl+N"}, {51504, "Ctrl+S"}}));
}

TEST(KeyboardCustomisationTest, TheKeptFormReadsBackToTheSameKeys)
{
    EXPECT_TRUE(Keys().Stored().empty()) << "the program's own keys are not kept";

    CKeyboardCustomisation edited = Keys();
    // Keys holding the kept form's own marks.
    ASSERT_TRUE(edited.Assign(51504, "Ctrl+,"));
    // In the kept form a semicolon follows the version, commas part the entries, an equals sign
    // parts command from keys and a percent sign starts an escape, so each must survive as a key.
    ASSERT_TRUE(edited.Assign(51505, "Ctrl+="));
    ASSERT_TRUE(edited.Assign(51558, "Ctrl+;"));
    ASSERT_TRUE(edited.Assign(51815, "Ctrl+%"));
    ASSERT_TRUE(edited.Remove(51501, "Ctrl+N"));
    CKeyboardCustomisation read = Keys();
    // Starts from the defaults and still ends without Ctrl+N, so the kept form stands for the
    // whole table and is not added to it.
    ASSERT_TRUE(read.Read(edited.Stored(), Canonical));
    EXPECT_EQ(read.Assignments(), edited.Assignments());
    EXPECT_EQ(read.CommandOf("Ctrl+;"), 51558);

    // Every key taken away stays so.
    CKeyboardCustomisation none = Keys();
    while (!none.Assignments().empty())
        ASSERT_TRUE(none.Remove(none.Assignments().front().commandId, none.Assignments().front().keys));
    // A table without keys must keep some text, because empty text is not read and leaves the keys
    // as they were. The object still holds the edited keys here, so reading has to clear them.
    ASSERT_TRUE(read.Read(none.Stored(), Canonical));
    EXPECT_TRUE(read.Assignments().empty());
}

TEST(KeyboardCustomisationTest, BadKeptTextIsLoggedAndLosesNothingGood)
{
    // Whether the text was read and whether something was logged are separate: a text with a good
    // version is read even if entries in it are skipped and logged.
    struct Case {
        const char* name;
        std::string text;
        bool read;
        std::vector<Assignment> keys; // after reading into the default keys
        bool logged;
    };
    const std::vector<Assignment> defaults = Keys().Defaults();
    // In the long case 51504 loses Ctrl+N to 51501, which came first; 0, 70000 and -1 are refused
    // as commands; %4 and %G1 are broken escapes; and the text for 51507 is one character too
    // long. Of the rest, ctrl+k is normalised and %2C becomes a comma. With only bad entries the
    // table ends empty, not at the defaults.
    const Case cases[] = {
        {"nothing kept", "", false, defaults, false},
        {"no version", "51501=Ctrl+N", false, defaults, true},
        {"another version", "2;51501=Ctrl+N", false, defaults, true},
        {"far too long", "1;" + std::string(CKeyboardCustomisation::kMaxStoredLength, '5'), false, defaults, true},
        {"bad entries skipped",
         "1;51501=Ctrl+N,abc,=Ctrl+A,51502=,51503=Bad,0=Ctrl+B,70000=Ctrl+C,-1=Ctrl+D,51504=Ctrl+N,"
         "51505=Ctrl+%4,51506=Ctrl+%G1,51507=" +
             std::string(CKeyboardCustomisation::kMaxKeysLength + 1, 'x') + ",51508=ctrl+k,51509=Ctrl+%2C",
         true,
         {{51501, "Ctrl+N"}, {51508, "Ctrl+K"}, {51509, "Ctrl+,"}},
         true},
        {"all bad", "1;x,y", true, {}, true},
    };
    for (const Case& c : cases) {
        CaptureLog();
        // Each case begins with fresh defaults, so a refused text can be seen to leave them
        // untouched.
        CKeyboardCustomisation keys = Keys();
        EXPECT_EQ(keys.Read(c.text, Canonical), c.read) << c.name;
        EXPECT_EQ(keys.Assignments(), c.keys) << c.name;
        EXPECT_EQ(!LinesContaining("CKeyboardCustomisation::Read").empty(), c.logged) << c.name;
    }
}
