/*
 * Tests the access level passwords from the text helpers up to the full check with its dialog.
 * Texts pass between dialog and store as hexadecimal digits. The profile may hold a level's
 * password in an older reversible form or as an Argon2id hash, and a right check turns the former,
 * or a hash of lower costs, into a hash of the program's costs. A value that cannot be read resets
 * the profile to its defaults and grants nothing. The fixture gives each test a profile, an
 * application state, a scripted dialog and a store built on first use.
 */
#include "ui/shell/PasswordManager.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tables/sample/DefaultAccessLevelPasswords.inc"
#include "model/ApplicationState.h"
#include "settings/SecurityProfile.h"
#include "tests/support/LogCapture.h"

namespace {

// User modes. With the lowest the passwords decide; the highest opens a level in mode 0 without
// asking, but not in mode 1.
constexpr uint32_t kLowest = 0x1000000;
constexpr uint32_t kHighest = 0x10000000;
// The default password of levels 1 to 3. In mode 0 a level that holds it counts as open and is
// granted without a prompt, whichever level it is; mode 1 asks for it like any other.
const std::string kShared = "lumen";
const std::string kLevel4 = "Dimmer-204";
const std::string kLevel5 = "Scene-Run-05";

// Answers the password dialog from a script: each entry is typed in turn
// until the store finds one right; an empty script cancels.
class ScriptedPrompt : public IPasswordPrompt {
public:
    bool AskPassword(int32_t level, const PasswordCheck& check) override
    {
        // Noted before the script is looked at, so a dialog that is cancelled at once still counts
        // as a prompt.
        asked.push_back(level);
        while (!typed.empty()) {
            const std::string text = HexEncodeText(typed.front());
            // Each entry is used once. After a right answer the remaining entries stay in the
            // script for the next prompt.
            typed.pop_front();
            const PasswordAnswer answer = check(text);
            answers.push_back(answer);
            if (answer == PasswordAnswer::Right)
                return true;
            if (answer == PasswordAnswer::Unreadable)
                return false;
        }
        return false;
    }
    std::deque<std::string> typed;
    std::vector<int32_t> asked;
    std::vector<PasswordAnswer> answers;
};

// The older stored form of a password, as the default document holds it.
std::string Scrambled(const std::string& password, int32_t level)
{
    // The checksum covers the password's digits and the marker, and is added as two digits before
    // the whole text goes through the transform. As the transform undoes itself at the same level,
    // the store can read the value back with the same call and compare the checksum.
    const std::string body = HexEncodeText(password) + SAMPLE_STORED_PASSWORD_MARKER;
    std::string stored;
    PasswordRotorTransform(body + FormatHexByte(PasswordTextChecksum(body)), level, stored);
    return stored;
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    // A file that cannot be opened reads as empty text. Binary mode keeps the bytes as they are on
    // disk.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// A hash made with lower costs than the program's, as a hand-edited profile may hold.
std::string WeakHash(const std::string& password)
{
    // The hash is made over the hexadecimal digits, as the store does it. A hash of the plain
    // password would not match a typed one.
    const std::string text = HexEncodeText(password);
    char hash[crypto_pwhash_STRBYTES];
    // A result other than 0 means that the hash could not be made, for example for lack of memory.
    // The empty text returned then fails the caller's check of the costs.
    if (crypto_pwhash_str(hash, text.data(), text.size(), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        return {};
    return hash;
}

// The program's own costs, as its hashes name them.
bool HasTheProgramsCosts(const std::string& value)
{
    // rfind with position 0 compares just the beginning of the value. The costs named are 65536
    // KiB of memory, which is 64 MiB, and two passes; the salt and hash that follow differ each
    // time.
    return value.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0) == 0;
}

class PasswordManagerTest : public ::testing::Test {
protected:
    PasswordManagerTest()
    {
        CaptureLog();
        // A profile of this test's own, also when tests share a process.
        const std::string file =
            std::string(std::getenv("TESSARY_MACHINE_PROFILE_FOLDER")) + "/" + CSecurityProfile::kFileName;
        // Both files must go before Start reads the profile. A .corrupted copy left by another
        // test would make the checks for its presence meaningless.
        std::filesystem::remove(file);
        std::filesystem::remove(file + ".corrupted");
        EXPECT_EQ(security.Start(), 0);
        // The lowest mode, so that a grant comes from the password rules and not from the user
        // mode.
        state.SetUserMode(kLowest);
    }

    CPasswordManager& Store()
    {
        // Built on first use, so a test can set developmentShortcuts beforehand. That flag is
        // copied into the options here, and a later change needs store.reset() to take effect,
        // while developerMode is read through the callback. A store built anew also starts with no
        // accepted level.
        if (!store) {
            CPasswordManager::Options options;
            options.developmentShortcuts = developmentShortcuts;
            options.isDeveloperMode = [this] { return developerMode; };
            store.emplace(security, state, prompt, options);
        }
        return *store;
    }
    // The value as the profile holds it, hash or older form, without any decoding.
    std::string StoredValue(int32_t level) { return security.GetString(GetAccessLevelKey(level), ""); }

    CSecurityProfile security;
    CApplicationState state;
    ScriptedPrompt prompt;
    bool developmentShortcuts = false;
    bool developerMode = false;
    // Declared last and so destroyed first, before the profile, state and prompt it was built on.
    std::optional<CPasswordManager> store;
};

TEST(PasswordText, HexFormsAndTheChecksumReadPairsOfDigits)
{
    CaptureLog();
    EXPECT_EQ(HexEncodeText("abc"), "616263");
    // One accented letter is two bytes in UTF-8 and gives four digits: the encoding goes by bytes,
    // not by characters.
    EXPECT_EQ(HexEncodeText("\xc3\xa9"), "c3a9");
    EXPECT_EQ(FormatHexByte(0x0a), "0a");
    EXPECT_EQ(FormatHexByte(0xff), "ff");
    // Upper-case digits read as well; another character is an assertion and counts as 0.
    EXPECT_EQ(PasswordTextChecksum("0A0b"), 0x15);
    // The checksum adds the bytes and keeps the low eight bits. Above, 0x0a + 0x0b gives 0x15;
    // here "g" counts as 0, which leaves 0x01. Below, 0xff + 0x01 is 0x100 and wraps to 0.
    EXPECT_EQ(PasswordTextChecksum("g1"), 0x01);
    EXPECT_EQ(LinesContaining("Assert in file").size(), 1u);

    // A final single digit is a high half: "f" is the byte 0xf0.
    EXPECT_EQ(PasswordTextChecksum("ff01"), 0);
    EXPECT_EQ(PasswordTextChecksum("f"), 0xf0);
    // 42 bytes of 0x11 would add up to 714, which is 0xca in eight bits. The 0 expected here is
    // therefore a refusal of the length, not a sum. The transform in the next test still accepts
    // 84 digits.
    EXPECT_EQ(PasswordTextChecksum(std::string(84, '1')), 0);
    EXPECT_EQ(LinesContaining("Assert in file PasswordManager").size(), 1u);

    EXPECT_EQ(GetAccessLevelKey(5), "Level5");
    // A level outside 1 to 5 falls back to the key of level 1.
    EXPECT_EQ(GetAccessLevelKey(6), "Level1");
}

TEST(PasswordText, TheRotorTransformUndoesItselfOnlyWithTheSameLevel)
{
    CaptureLog();
    // A short text, a longer one and one of 84 digits, the greatest length the transform takes.
    for (const std::string& text : {std::string("616263"), HexEncodeText("a long password of thirty bytes"),
                                    std::string(84, 'e')}) {
        for (int32_t level = 1; level <= 5; ++level) {
            // Each result gets its own empty string, because the transform appends to what the
            // string already holds.
            std::string once;
            PasswordRotorTransform(text, level, once);
            ASSERT_EQ(once.size(), text.size());
            EXPECT_NE(once, text);
            std::string twice;
            PasswordRotorTransform(once, level, twice);
            EXPECT_EQ(twice, text) << level;
            std::string other;
            // Picks the next level, with 5 wrapping round to 1, so the level used to undo the
            // transform differs from the one that applied it.
            PasswordRotorTransform(once, level % 5 + 1, other);
            EXPECT_NE(other, text) << level;
        }
    }
    // 85 digits or more: an assertion, and nothing appended.
    std::string out = "kept";
    PasswordRotorTransform(std::string(85, '1'), 1, out);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(LinesContaining("Assert in file PasswordManager").size(), 1u);
}

TEST_F(PasswordManagerTest, TheSampleDefaultsDecodeFromTheDefaultDocument)
{
    const std::string stored[] = {SAMPLE_LEVEL1_STORED_PASSWORD, SAMPLE_LEVEL2_STORED_PASSWORD,
                                  SAMPLE_LEVEL3_STORED_PASSWORD, SAMPLE_LEVEL4_STORED_PASSWORD,
                                  SAMPLE_LEVEL5_STORED_PASSWORD};
    const std::string plain[] = {kShared, kShared, kShared, kLevel4, kLevel5};
    // Ties three things to the same sample data: the decoded default, the value a newly started
    // profile holds, and the output of Scrambled. The last lets later tests use Scrambled to build
    // values in the older form.
    for (int32_t level = 1; level <= 5; ++level) {
        const std::string& expected = plain[level - 1];
        EXPECT_EQ(GetDefaultAccessLevelPassword(level), HexEncodeText(expected)) << level;
        EXPECT_EQ(StoredValue(level), stored[level - 1]) << level;
        EXPECT_EQ(Scrambled(expected, level), stored[level - 1]) << level;
        std::string text;
        EXPECT_TRUE(Store().GetAccessLevelPassword(level, text)) << level;
        EXPECT_EQ(text, HexEncodeText(expected)) << level;
    }
    EXPECT_EQ(kShared.size(), 5u);
    EXPECT_EQ(kLevel4.size(), 10u);
    EXPECT_EQ(kLevel5.size(), 12u);
    std::string legacy;
    PasswordRotorTransform(SAMPLE_LEGACY_LEVEL4_STORED_PASSWORD, 4, legacy);
    // Five characters are ten digits, so the first ten digits of the decoded text are the password
    // itself; what follows them is not compared.
    EXPECT_EQ(legacy.substr(0, 10), HexEncodeText(kShared));
    // The store makes this copy when it finds a value it cannot read, so its absence shows that
    // the defaults were read without trouble.
    EXPECT_FALSE(std::filesystem::exists(security.GetFilePath() + ".corrupted"));
}

struct CheckCase {
    const char* name;
    int32_t level;
    // Mode 0 works with the current access level, mode 1 with the operation level. Another mode is
    // denied without a prompt.
    int32_t mode;
    // The level's password before the check; null: the default document's.
    const char* password;
    uint32_t userMode;
    int32_t currentBefore;
    std::vector<std::string> typed;
    bool granted;
    // Counts dialogs, not entries: three passwords typed into one dialog are one prompt.
    size_t prompts;
    int32_t currentAfter;
};

TEST_F(PasswordManagerTest, TheCheckGrantsAsTheStoredPasswordAndTheStateAllow)
{
    // An open level, a current level at least as high, or the highest user mode grants in mode 0
    // without a dialog; mode 1 skips the dialog just for an empty password. For example, with
    // level 3 current a check of level 2 passes unasked and lowers the current level to 2, while
    // with level 2 current a check of level 3 asks, and a cancel leaves it at 2.
    const std::vector<CheckCase> cases = {
        {"empty, mode 0", 2, 0, "", kLowest, 0, {}, true, 0, 2},
        {"empty, mode 1", 5, 1, "", kLowest, 0, {}, true, 0, 0},
        {"shared default, level 2", 2, 0, nullptr, kLowest, 0, {}, true, 0, 2},
        {"shared default stored for level 4", 4, 0, "lumen", kLowest, 0, {}, true, 0, 4},
        {"shared default is no open door in mode 1", 5, 1, "lumen", kLowest, 0, {}, false, 1, 0},
        {"level 4 default asks", 4, 0, nullptr, kLowest, 0, {kLevel4}, true, 1, 4},
        {"cancel denies", 4, 0, nullptr, kLowest, 0, {}, false, 1, 0},
        {"a wrong password is asked again", 3, 0, "s3cret", kLowest, 0, {"wrong", "S3cret", "s3cret"}, true, 1, 3},
        {"a lower level than the current passes", 2, 0, "s3cret", kLowest, 3, {}, true, 0, 2},
        {"a higher level than the current asks", 3, 0, "s3cret", kLowest, 2, {}, false, 1, 2},
        {"highest user mode passes mode 0", 4, 0, nullptr, kHighest, 0, {}, true, 0, 4},
        {"highest user mode still asks in mode 1", 5, 1, nullptr, kHighest, 0, {kLevel5}, true, 1, 0},
        {"another mode denies", 2, 2, nullptr, kLowest, 0, {}, false, 0, 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        // Assigned in place: the store refers to this object, so the prompt must be refilled, not
        // replaced by another one.
        prompt = ScriptedPrompt{};
        // The profile is shared by the cases, so a case without a password puts the default
        // document's value back over what an earlier case stored.
        if (c.password != nullptr)
            Store().SetAccessLevelPassword(HexEncodeText(c.password), c.level);
        else
            security.SetString(GetAccessLevelKey(c.level), CSecurityProfile::GetDefaultStoredPassword(
                                                                static_cast<unsigned>(c.level)));
        state.SetUserMode(c.userMode);
        Store().SetCurrentAccessLevel(c.currentBefore);
        prompt.typed.assign(c.typed.begin(), c.typed.end());
        EXPECT_EQ(Store().CheckAccessLevelPassword(c.level, true, c.mode), c.granted);
        EXPECT_EQ(prompt.asked.size(), c.prompts);
        EXPECT_EQ(Store().GetCurrentAccessLevel(), c.currentAfter);
        // A password accepted in mode 1 sets the operation level and leaves the current access
        // level alone, which is why these cases expect 0 there.
        if (c.mode == 1 && c.granted && c.prompts > 0) {
            EXPECT_EQ(Store().GetCurrentOperationLevel(), c.level);
        }
    }
}

TEST_F(PasswordManagerTest, AWrongPasswordIsToldAndTheRightOneThenGrants)
{
    Store().SetAccessLevelPassword(HexEncodeText("s3cret"), 3);
    prompt.typed = {"wrong", "s3cret"};
    EXPECT_TRUE(Store().CheckAccessLevelPassword(3, true, 0));
    // Both answers come from one dialog: a wrong entry does not end it or spoil the right one that
    // follows.
    EXPECT_EQ(prompt.answers, (std::vector<PasswordAnswer>{PasswordAnswer::Wrong, PasswordAnswer::Right}));
}

TEST_F(PasswordManagerTest, AnAcceptedLevelCoversLowerOnesAndIsLoweredByThem)
{
    Store().SetAccessLevelPassword(HexEncodeText("two"), 2);
    Store().SetAccessLevelPassword(HexEncodeText("three"), 3);
    prompt.typed = {"three"};
    ASSERT_TRUE(Store().CheckAccessLevelPassword(3, true, 0));
    EXPECT_TRUE(Store().CheckAccessLevelPassword(2, true, 0));
    EXPECT_EQ(Store().GetCurrentAccessLevel(), 2);
    EXPECT_EQ(prompt.asked.size(), 1u);
    // The check of level 2 has lowered the current level to 2, so level 3 is no longer covered and
    // asks again. The script is empty by now, which cancels the dialog and explains the second 3
    // in the list.
    EXPECT_FALSE(Store().CheckAccessLevelPassword(3, true, 0));
    EXPECT_EQ(prompt.asked, (std::vector<int32_t>{3, 3}));

    // Level 5 granted through the dialog in mode 0 covers every level after it.
    prompt.typed = {kLevel5};
    ASSERT_TRUE(Store().CheckAccessLevelPassword(5, true, 0));
    EXPECT_EQ(Store().GetCurrentAccessLevel(), 5);
    // Accepting level 5 in mode 0 also logs an assertion, but the level is granted and kept.
    EXPECT_FALSE(LinesContaining("Assert in file PasswordManager line 52").empty());
    // (each check lowers the current level to its own, so from the top down)
    for (int32_t level = 5; level >= 1; --level)
        EXPECT_TRUE(Store().CheckAccessLevelPassword(level, true, 0)) << level;
    // Two dialogs for level 3 and one for level 5; the loop from 5 down to 1 adds none.
    EXPECT_EQ(prompt.asked.size(), 3u);

    // Without remember, the accepted level is not kept.
    store.reset();
    prompt = ScriptedPrompt{};
    prompt.typed = {"three"};
    EXPECT_TRUE(Store().CheckAccessLevelPassword(3, false, 0));
    EXPECT_EQ(Store().GetCurrentAccessLevel(), 0);
}

TEST_F(PasswordManagerTest, DeveloperModeGrantsOnlyInADevelopmentBuild)
{
    developerMode = true;
    developmentShortcuts = false;
    // Developer mode is on, but without the build's shortcuts it has no effect: the check asks as
    // usual and the empty script cancels.
    EXPECT_FALSE(Store().CheckAccessLevelPassword(4, true, 0));
    EXPECT_FALSE(Store().IsAccessLevelOpen(4));
    EXPECT_EQ(prompt.asked.size(), 1u);
    // The shortcuts option was copied when the store was built, so a new store is needed to see
    // the change. The prompt is kept, and its count of 1 shows below that no second dialog came
    // up.
    store.reset();
    developmentShortcuts = true;
    EXPECT_TRUE(Store().IsAccessLevelOpen(4));
    EXPECT_TRUE(Store().CheckAccessLevelPassword(4, true, 0));
    EXPECT_EQ(Store().GetCurrentAccessLevel(), 4);
    EXPECT_EQ(prompt.asked.size(), 1u);
}

TEST_F(PasswordManagerTest, ANewPasswordIsStoredAsASaltedHashAndNeverLogged)
{
    const std::string text = HexEncodeText("n3w pass");
    Store().SetAccessLevelPassword(text, 2);
    const std::string first = StoredValue(2);
    EXPECT_EQ(first.rfind("$argon2id$", 0), 0u) << first;
    // The profile must not hold the digits the dialog hands over; they are the password in
    // readable form.
    EXPECT_EQ(ReadFile(security.GetFilePath()).find(text), std::string::npos);
    Store().SetAccessLevelPassword(text, 2);
    EXPECT_NE(StoredValue(2), first); // salted
    EXPECT_EQ(Store().VerifyAccessLevelPassword(2, text), PasswordAnswer::Right);
    EXPECT_EQ(Store().VerifyAccessLevelPassword(2, HexEncodeText("n3w pasS")), PasswordAnswer::Wrong);

    // A hash cannot be given back, and is no damage either.
    std::string given = "x";
    EXPECT_FALSE(Store().GetAccessLevelPassword(2, given));
    EXPECT_EQ(given, "");
    EXPECT_FALSE(std::filesystem::exists(security.GetFilePath() + ".corrupted"));
    // Looks for the password as digits, as typed and as its hash. The beginning of the typed form
    // is shared by the right and the wrong attempt, so one search covers both.
    for (const std::string& line : TestReader().Lines()) {
        EXPECT_EQ(line.find(text), std::string::npos) << line;
        EXPECT_EQ(line.find("n3w"), std::string::npos) << line;
        EXPECT_EQ(line.find("$argon2id$"), std::string::npos) << line;
    }
}

TEST_F(PasswordManagerTest, APasswordInTheOlderFormBecomesAHashOnceProved)
{
    const std::string older = Scrambled("abc", 2);
    ASSERT_TRUE(security.SetString("Level2", older));
    // A failed proof must not touch the stored value: converting it here would store a password
    // that nobody has proved.
    prompt.typed = {"abd"};
    EXPECT_FALSE(Store().CheckAccessLevelPassword(2, true, 0));
    EXPECT_EQ(StoredValue(2), older);

    prompt.typed = {"abc"};
    EXPECT_TRUE(Store().CheckAccessLevelPassword(2, true, 0));
    EXPECT_TRUE(HasTheProgramsCosts(StoredValue(2))) << StoredValue(2);
    // Nor does the profile's backup keep the older form.
    EXPECT_EQ(ReadFile(security.GetFilePath()).find(older), std::string::npos);
    EXPECT_EQ(ReadFile(security.GetFilePath() + ".bak").find(older), std::string::npos);
    // Level 2 is still accepted from the check before, and would pass without a dialog. Back at 0,
    // the typed entries are really checked, now against the hash.
    Store().SetCurrentAccessLevel(0);
    prompt.typed = {"abd", "abc"};
    EXPECT_TRUE(Store().CheckAccessLevelPassword(2, true, 0));
    EXPECT_EQ(prompt.answers.back(), PasswordAnswer::Right);
    // The list also holds the answers of the earlier dialogs, so the two of this one are read from
    // its end.
    EXPECT_EQ(prompt.answers[prompt.answers.size() - 2], PasswordAnswer::Wrong);

    // The default document's shared default is proved without a prompt, and stays as it is.
    EXPECT_TRUE(Store().CheckAccessLevelPassword(1, true, 0));
    EXPECT_EQ(StoredValue(1), CSecurityProfile::GetDefaultStoredPassword(1));

    // Any other older value granted without a prompt is converted all the same:
    // the shared default stored for level 4 by hand, an empty password of level 5.
    const std::string olderShared = Scrambled(kShared, 4);
    const std::string olderEmpty = Scrambled("", 5);
    ASSERT_TRUE(security.SetString("Level4", olderShared));
    ASSERT_TRUE(security.SetString("Level5", olderEmpty));
    prompt = ScriptedPrompt{};
    Store().SetCurrentAccessLevel(0);
    EXPECT_TRUE(Store().CheckAccessLevelPassword(4, true, 0));
    EXPECT_TRUE(Store().CheckAccessLevelPassword(5, true, 1));
    // Neither level came up in a dialog, so the conversion below must have happened on the path
    // that grants without asking.
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_TRUE(HasTheProgramsCosts(StoredValue(4))) << StoredValue(4);
    EXPECT_TRUE(HasTheProgramsCosts(StoredValue(5))) << StoredValue(5);
    // The new hash must still stand for the same password, or the conversion would lock the level.
    EXPECT_EQ(Store().VerifyAccessLevelPassword(4, HexEncodeText(kShared)), PasswordAnswer::Right);
    EXPECT_EQ(Store().VerifyAccessLevelPassword(5, ""), PasswordAnswer::Right);
    for (const std::string& gone : {olderShared, olderEmpty}) {
        EXPECT_EQ(ReadFile(security.GetFilePath()).find(gone), std::string::npos);
        EXPECT_EQ(ReadFile(security.GetFilePath() + ".bak").find(gone), std::string::npos);
    }
}

TEST_F(PasswordManagerTest, AnUnreadableValueResetsTheStoreWhichThenChecksAgainstTheDefaults)
{
    struct Damage {
        const char* name;
        std::string value;
    };
    std::string altered = CSecurityProfile::GetDefaultStoredPassword(4);
    // The digit always changes and stays hexadecimal, so the value cannot be refused for its
    // characters; the damage shows when it is decoded.
    altered[5] = altered[5] == '0' ? '1' : '0';
    // The right password's own hash with its costs raised: a string libsodium
    // would verify, at the cost it names.
    Store().SetAccessLevelPassword(HexEncodeText(kLevel4), 4);
    const std::string hash = StoredValue(4);
    const std::string costs = "m=65536,t=2,";
    ASSERT_NE(hash.find(costs), std::string::npos) << hash;
    // Changes just the costs named in the right password's hash and leaves its salt and digest.
    // The program must go by the costs, since the text is otherwise well formed.
    const auto withCosts = [&](const std::string& raised) {
        std::string value = hash;
        return value.replace(value.find(costs), costs.size(), raised);
    };
    const std::vector<Damage> damages = {
        {"one digit altered", altered},
        {"another level's stored form", Scrambled(kLevel4, 3)},
        {"too short", "7433"},
        {"a broken hash", "$argon2id$v=19$m=65536,t=2,p=1$broken"},
        {"not hexadecimal", "not a password"},
        // Refused before anything is hashed: computed, these would take
        // gigabytes of memory and hours.
        {"more memory than the program's", withCosts("m=131072,t=2,")},
        {"more passes than the program's", withCosts("m=65536,t=3,")},
        {"gigabytes and billions of passes", withCosts("m=4194304,t=4294967295,")},
        {"a cost too large for its field", withCosts("m=99999999999,t=2,")},
        {"a cost of no digits", withCosts("m=,t=2,")},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Removed in each round, so that the copy found after the check was made for this damage.
        std::filesystem::remove(security.GetFilePath() + ".corrupted");
        ASSERT_TRUE(security.SetString("Level4", d.value));
        prompt = ScriptedPrompt{};
        prompt.typed = {kLevel4};
        // The right password is waiting in the script, but the check fails before a dialog opens,
        // so it is never tried against the damaged value.
        EXPECT_FALSE(Store().CheckAccessLevelPassword(4, true, 0));
        EXPECT_TRUE(prompt.asked.empty());
        EXPECT_TRUE(std::filesystem::exists(security.GetFilePath() + ".corrupted"));
        // The reset has written the default back. The rest of the round therefore runs against a
        // readable value, which the right password opens.
        EXPECT_EQ(StoredValue(4), CSecurityProfile::GetDefaultStoredPassword(4));

        // Reset grants nothing: the defaults are asked for as any password is.
        prompt.typed = {"wrong"};
        EXPECT_FALSE(Store().CheckAccessLevelPassword(4, true, 0));
        EXPECT_FALSE(Store().CheckAccessLevelPassword(5, true, 1));
        EXPECT_FALSE(Store().IsAccessLevelOpen(4));
        prompt.typed = {kLevel4};
        EXPECT_TRUE(Store().CheckAccessLevelPassword(4, true, 0));
        // The grant above made level 4 current. Left so, it would cover level 4 in the next round
        // and the damaged value would not be what decides.
        Store().SetCurrentAccessLevel(0);
    }
    EXPECT_FALSE(LinesContaining("cannot be read: the security profile is reset").empty());
    // Five values have changed costs, and three of them bring this message. The other two, one too
    // large for its field and one without digits, are refused without it.
    EXPECT_EQ(LinesContaining("asks for more memory or time than this program allows").size(), 3u);
}

TEST_F(PasswordManagerTest, AWeakerHashIsStoredAgainWithTheProgramsCostsOnTheNextRightCheck)
{
    // WeakHash calls libsodium directly, and the library must be initialised first. sodium_init
    // returns 0, or 1 when that was already done, and -1 on failure.
    ASSERT_GE(sodium_init(), 0);
    struct Case {
        const char* name;
        int32_t level;
        int32_t mode;
        std::string password;
        std::vector<std::string> typed;
    };
    // One case for each way to a grant: typed in either mode, or open because of the shared
    // default or an empty password. A case with nothing typed must pass without a dialog, since
    // the empty script would cancel one.
    const std::vector<Case> cases = {
        {"typed, mode 0", 3, 0, "s3cret", {"wrong", "s3cret"}},
        {"typed, mode 1", 5, 1, "operate", {"operate"}},
        {"the shared default, granted without a prompt", 2, 0, kShared, {}},
        {"an empty password, mode 1", 5, 1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        prompt = ScriptedPrompt{};
        const std::string weak = WeakHash(c.password);
        // Makes sure that the starting value really has lower costs; with the program's own costs
        // the test would prove nothing. It also stops here when WeakHash returned an empty text.
        ASSERT_NE(weak.find("m=8,t=1,"), std::string::npos) << weak;
        ASSERT_TRUE(security.SetString(GetAccessLevelKey(c.level), weak));

        // A wrong answer stores nothing.
        if (!c.typed.empty()) {
            // One wrong entry and then an empty script, so the dialog answers Wrong and is
            // cancelled.
            prompt.typed = {"wrong"};
            EXPECT_FALSE(Store().CheckAccessLevelPassword(c.level, false, c.mode));
            EXPECT_EQ(StoredValue(c.level), weak);
        }
        prompt.typed.assign(c.typed.begin(), c.typed.end());
        EXPECT_TRUE(Store().CheckAccessLevelPassword(c.level, false, c.mode));
        const std::string upgraded = StoredValue(c.level);
        EXPECT_TRUE(HasTheProgramsCosts(upgraded)) << upgraded;
        EXPECT_EQ(Store().VerifyAccessLevelPassword(c.level, HexEncodeText(c.password)), PasswordAnswer::Right);
        // Compared as a whole: hashing again would bring a new salt and a different text, even for
        // the same password and costs.
        EXPECT_EQ(StoredValue(c.level), upgraded) << "a hash of the program's own costs stays";
        EXPECT_EQ(ReadFile(security.GetFilePath() + ".bak").find(weak), std::string::npos);
    }
    // Lower costs are not damage: the value is accepted and replaced, without a reset of the
    // profile.
    EXPECT_FALSE(std::filesystem::exists(security.GetFilePath() + ".corrupted"));
}

TEST_F(PasswordManagerTest, AnEmptyValueIsReadAsTheLevelsDefault)
{
    ASSERT_TRUE(security.SetString("Level5", ""));
    prompt.typed = {kLevel5};
    // The level's default password opens it. The missing value is logged and replaced by the
    // default for this read, and no .corrupted copy is made.
    EXPECT_TRUE(Store().CheckAccessLevelPassword(5, true, 1));
    EXPECT_FALSE(LinesContaining("GetValue failed for security profile, using defaul value instead").empty());
    EXPECT_FALSE(std::filesystem::exists(security.GetFilePath() + ".corrupted"));
}

TEST_F(PasswordManagerTest, OpenLevelsFollowTheirStoredValue)
{
    // Level 0 stands below the five levels that have a password, and is open.
    EXPECT_TRUE(Store().IsAccessLevelOpen(0));
    EXPECT_TRUE(Store().IsAccessLevelOpen(2));  // the shared default
    EXPECT_FALSE(Store().IsAccessLevelOpen(4)); // its own default
    // Storing an empty password is a choice and opens the level, unlike an empty value in the
    // profile, which is read as the default.
    Store().SetAccessLevelPassword("", 4);
    EXPECT_TRUE(Store().IsAccessLevelOpen(4));
    Store().SetAccessLevelPassword(HexEncodeText("shut"), 4);
    EXPECT_FALSE(Store().IsAccessLevelOpen(4));
    Store().SetAccessLevelPassword(HexEncodeText(kShared), 4);
    EXPECT_TRUE(Store().IsAccessLevelOpen(4));
    // The store exists already, so this also shows that the user mode is read at each question.
    // The highest mode opens level 4 although its password alone would keep it shut.
    state.SetUserMode(kHighest);
    Store().SetAccessLevelPassword(HexEncodeText("shut"), 4);
    EXPECT_TRUE(Store().IsAccessLevelOpen(4));
}

} // namespace
