/*
 * Exercises the profile classes against real files in a test home: reading typed values, writing
 * them, backups, recovery, conversion from XML, threads and file modes. The usual course is to put
 * a file in place, start a profile, change it through its setters and parse the file again, so
 * that both the answer from memory and the text on disk are checked. Start has to come before
 * entries are read or set, since it locates and loads the file. FileWriteCounter shows how many
 * writes a step cost, and captured log lines show reported assertions.
 */
#include "settings/Profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tables/DefaultProfileDocuments.h"
#include "settings/MachineProfile.h"
#include "settings/SecurityProfile.h"
#include "settings/UserProfile.h"
#include "settings/UserProfileDefaults.h"
#include "tests/settings/ProfileTestHome.h"
#include "tests/support/FileWriteCounter.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    // A machine profile (it adds no entries of its own) on a file holding the entries.
    std::unique_ptr<CMachineProfile> MachineWith(const ProfileEntries& entries)
    {
        // The file is written first because Start loads it. Entry values are raw JSON: "7" with
        // its quotes is stored as text, a bare 7 as a number, and the getters treat the two
        // differently.
        WriteText(home.MachineFile(CMachineProfile::kFileName), ProfileDocument(entries));
        auto profile = std::make_unique<CMachineProfile>();
        EXPECT_EQ(profile->Start(), 0);
        return profile;
    }

    std::unique_ptr<CMachineProfile> FreshMachine()
    {
        auto profile = std::make_unique<CMachineProfile>();
        EXPECT_EQ(profile->Start(), 0);
        return profile;
    }

    std::string MachineFile() const { return home.MachineFile(CMachineProfile::kFileName); }
    std::string UserFile() const { return home.UserFile(CUserProfile::kFileName); }
    std::string SecurityFile() const { return home.MachineFile(CSecurityProfile::kFileName); }

    // A running total for the test, not the count since the last call; a test that wants one
    // step's assertions has to take the total before it.
    static size_t Asserts() { return LinesContaining("Assert in file Profile line").size(); }

    ProfileTestHome home;
};

TEST_F(ProfileTest, FreshUserProfileStartsFromTheStubAndAddsTheDefaultEntries)
{
    CUserProfile user;
    ASSERT_EQ(user.Start(), 0);
    EXPECT_TRUE(user.IsLoaded());
    EXPECT_EQ(user.GetFilePath(), UserFile());

    const rapidjson::Document stored = ReadJson(UserFile());
    // The stub's single entry forms no array, so it stays under "entry".
    EXPECT_EQ(StoredMember(stored, "entry", "name"), "Language");
    EXPECT_EQ(StoredMember(stored, "entry", "value"), "EN");
    EXPECT_EQ(StoredMember(stored, "entry", "documentation"), "Tessary UI language");
    for (const UserProfileDefaultEntry& entry : kUserProfileDefaultEntries) {
        EXPECT_EQ(StoredMember(stored, entry.name, "value"), entry.value) << entry.name;
        EXPECT_EQ(StoredMember(stored, entry.name, "default"), entry.value) << entry.name;
        EXPECT_EQ(StoredMember(stored, entry.name, "documentation"), entry.documentation) << entry.name;
    }
    // The stub's entry is stored under "entry", so a lookup by "Language" finds nothing and gives
    // the caller's "en", not the stored "EN".
    EXPECT_EQ(user.GetString("Language", "en"), "en");
    EXPECT_EQ(user.GetUInt("Console font size", 0), 10u);
    EXPECT_FALSE(fs::exists(home.UserFile("CurrentUser.xml")));
}

TEST_F(ProfileTest, FreshMachineAndSecurityProfilesStartFromTheirDefaultDocuments)
{
    auto machine = FreshMachine();
    const rapidjson::Document stored = ReadJson(MachineFile());
    const struct {
        const char* name;
        const char* value;
    } machineEntries[] = {{"Company Name", "Brenik Ltd"}, {"Company Name Ex", "Brenik"}, {"Product Name", "Tessary"}};
    for (const auto& entry : machineEntries) {
        EXPECT_EQ(StoredMember(stored, entry.name, "name"), entry.name);
        EXPECT_EQ(StoredMember(stored, entry.name, "value"), entry.value);
        EXPECT_EQ(StoredMember(stored, entry.name, "default"), entry.value);
        EXPECT_EQ(StoredMember(stored, entry.name, "documentation"), "");
        EXPECT_EQ(machine->GetString(entry.name, "?"), entry.value);
    }

    CSecurityProfile security;
    ASSERT_EQ(security.Start(), 0);
    const std::string document(kDefaultSecurityProfileXml);
    for (unsigned level = 1; level <= CSecurityProfile::kLevelCount; ++level) {
        const std::string name = "Level" + std::to_string(level);
        const std::string value = security.GetString(name, "?");
        EXPECT_NE(document.find("<name>" + name + "</name>\r\n\t\t<value>" + value + "</value>"), std::string::npos)
            << name;
    }
    EXPECT_TRUE(LinesContaining("Passwords are corrupted").empty());
}

TEST_F(ProfileTest, GetUIntReadsNumbersAndTheirTextForms)
{
    // Texts are read as far as their digits go. "0x1f" is 1*16+15 = 31, "017" is octal, 1*8+7 =
    // 15, and "12abc" stops after 12. "ab x10" counts as hexadecimal because of its x, which gives
    // 16, while "abc" gives 0 rather than the default 9. "-1" wraps to 0xFFFFFFFF, and a text too
    // large for 32 bits is held at that same maximum.
    const struct {
        const char* name;
        const char* stored;
        // JSON numbers keep their low 32 bits instead: 5000000000 - 4294967296 = 705032704, and -2
        // becomes 4294967296 - 2, or 0xFFFFFFFE.
        uint32_t expected;
    } cases[] = {
        {"hex", "\"0x1f\"", 31},           {"octal", "\"017\"", 15},
        {"trailing", "\"12abc\"", 12},     {"number", "7", 7},
        {"no digits", "\"abc\"", 0},       {"negative text", "\"-1\"", 0xFFFFFFFF},
        {"upper X", "\"0X1F\"", 31},       {"too large", "\"99999999999\"", 0xFFFFFFFF},
        {"blanks", "\" 42\"", 42},         {"negative number", "-2", 0xFFFFFFFE},
        {"wide number", "5000000000", 705032704}, {"x inside", "\"ab x10\"", 16},
    };
    ProfileEntries entries;
    for (const auto& c : cases)
        entries.emplace_back(c.name, c.stored);
    auto machine = MachineWith(entries);
    for (const auto& c : cases)
        EXPECT_EQ(machine->GetUInt(c.name, 9), c.expected) << c.name;
    EXPECT_EQ(Asserts(), 0u);

    EXPECT_EQ(machine->GetUInt("missing", 9), 9u);
    // A missing entry gives the default except when that is 0xFFFFFFFF, which comes back as 0, so
    // a caller cannot use it to recognise a missing entry.
    EXPECT_EQ(machine->GetUInt("missing", 0xFFFFFFFF), 0u);
}

TEST_F(ProfileTest, GetUIntOfAnotherKindReportsAnAssertionAndGivesTheDefault)
{
    auto machine = MachineWith({{"fraction", "7.5"}, {"flag", "true"}, {"null", "null"}, {"object", "{}"}});
    for (const char* name : {"fraction", "flag", "null", "object"}) {
        const size_t before = Asserts();
        EXPECT_EQ(machine->GetUInt(name, 9), 9u) << name;
        EXPECT_EQ(Asserts(), before + 1) << name;
    }
}

TEST_F(ProfileTest, GetStringGivesTextsAndThirtyTwoBitIntegers)
{
    // Integers come back as decimal text when they fit 32 bits, signed or unsigned: 4000000000 is
    // above 2147483647 but below 4294967296, so it is given. 18446744073709551615 is beyond both,
    // and like the fraction and the flag it yields the default, here without the assertion GetUInt
    // reports for a wrong kind.
    auto machine = MachineWith({{"negative", "-3"},
                                {"large", "4000000000"},
                                {"flag", "true"},
                                {"text", "\"some text\""},
                                {"fraction", "1.5"},
                                {"wide", "18446744073709551615"}});
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"negative", "-3"}, {"large", "4000000000"}, {"flag", "default"}, {"text", "some text"},
        {"fraction", "default"}, {"wide", "default"}, {"missing", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(machine->GetString(c.name, "default"), c.expected) << c.name;
    EXPECT_EQ(machine->GetString("missing"), "");
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(ProfileTest, GetBoolReadsFlagsAndTheirTextForms)
{
    auto machine = MachineWith({{"TRUE", "\"TRUE\""},
                                {"zero", "\"0\""},
                                {"one", "\"1\""},
                                {"False", "\"False\""},
                                {"yes", "\"yes\""},
                                {"flag", "true"},
                                {"number", "1"}});
    // The default passed is the opposite of the expected value wherever the stored value decides,
    // so a getter that merely returned its default would fail. "yes" is no known flag text and is
    // asked twice: it follows the default both ways.
    const struct {
        const char* name;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"TRUE", false, true}, {"zero", true, false}, {"one", false, true},    {"False", true, false},
        {"yes", true, true},   {"yes", false, false}, {"flag", false, true},   {"missing", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(machine->GetBool(c.name, c.defaultValue), c.expected) << c.name << " default " << c.defaultValue;
    EXPECT_EQ(Asserts(), 0u);
    EXPECT_TRUE(machine->GetBool("number", true));
    EXPECT_EQ(Asserts(), 1u);
}

TEST_F(ProfileTest, GetNumberListSplitsAtEveryCommaAndFallsBackOnZeros)
{
    // "100,,7x, 8" splits into "100", "", "7x" and " 8"; the empty piece counts as 0 and the
    // others are read up to their last digit, giving 100, 0, 7, 8. An empty text is one empty
    // piece, so it yields a single 0.
    auto machine = MachineWith(
        {{"zeros", "\"0,0,0\""}, {"empty", "\"\""}, {"mixed", "\"100,,7x, 8\""}, {"number", "12"}, {"flag", "true"}});
    const std::vector<uint32_t> defaults{100, 50};
    const struct {
        const char* name;
        // With this set, a list of nothing but zeros is replaced by the default list; without it
        // the zeros are kept. A missing entry or a flag gives the defaults even when it is off.
        bool fallBack;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"zeros", true, defaults},         {"zeros", false, {0, 0, 0}}, {"empty", false, {0}},
        {"empty", true, defaults},         {"mixed", false, {100, 0, 7, 8}}, {"missing", false, defaults},
        {"number", false, {12}},           {"flag", false, defaults},
    };
    for (const auto& c : cases)
        EXPECT_EQ(machine->GetNumberList(c.name, "100,50", c.fallBack), c.expected) << c.name << " " << c.fallBack;
}

TEST_F(ProfileTest, SetUIntWritesDecimalOrHexadecimalText)
{
    auto machine = FreshMachine();
    ASSERT_TRUE(machine->SetUInt("hex", 20, true));
    ASSERT_TRUE(machine->SetUInt("decimal", 20, false));
    ASSERT_TRUE(machine->SetUInt("zero", 0, true));
    ASSERT_TRUE(machine->SetDefaultUInt("hex", 255, true));
    const rapidjson::Document stored = ReadJson(MachineFile());
    EXPECT_EQ(StoredMember(stored, "hex", "value"), "0x14");
    EXPECT_EQ(StoredMember(stored, "hex", "default"), "0xff");
    EXPECT_EQ(StoredMember(stored, "decimal", "value"), "20");
    // Zero is written without the 0x prefix even when hexadecimal is asked for.
    EXPECT_EQ(StoredMember(stored, "zero", "value"), "0");
    EXPECT_EQ(machine->GetUInt("hex", 0), 20u);
    EXPECT_EQ(machine->GetUInt("decimal", 0), 20u);
}

TEST_F(ProfileTest, SetStringAddsAMissingEntryAndThenReplacesOnlyItsValue)
{
    auto machine = FreshMachine();
    ASSERT_TRUE(machine->SetString("Repository Path", "/first"));
    rapidjson::Document stored = ReadJson(MachineFile());
    EXPECT_EQ(StoredMember(stored, "Repository Path", "value"), "/first");
    EXPECT_EQ(StoredMember(stored, "Repository Path", "default"), "");
    EXPECT_EQ(StoredMember(stored, "Repository Path", "documentation"), "");

    ASSERT_TRUE(machine->SetDefault("Repository Path", "/default"));
    ASSERT_TRUE(machine->SetDocumentation("Repository Path", "where designs go"));
    ASSERT_TRUE(machine->SetString("Repository Path", "/second"));
    stored = ReadJson(MachineFile());
    EXPECT_EQ(StoredMember(stored, "Repository Path", "value"), "/second");
    EXPECT_EQ(machine->GetDefault("Repository Path"), "/default");
    EXPECT_EQ(machine->GetDocumentation("Repository Path"), "where designs go");
    EXPECT_EQ(machine->GetDefault("missing"), "");

    // A default or documentation written first creates the entry with an empty value.
    ASSERT_TRUE(machine->SetDocumentation("Documented", "text"));
    EXPECT_TRUE(machine->HasEntry("Documented"));
    // The entry exists now, so its empty value is the answer and the caller's "x" is no longer
    // used.
    EXPECT_EQ(machine->GetString("Documented", "x"), "");
}

TEST_F(ProfileTest, AValueWrittenAgainUnchangedLeavesTheFileAlone)
{
    const std::string text = "120,80,100,100";
    {
        auto machine = FreshMachine();
        ASSERT_TRUE(machine->SetString("List columns width", text));
        ASSERT_TRUE(machine->SetUInt("Max events", 4000, false));
    }
    const std::string stored = ReadText(MachineFile());
    // Created after the first profile is gone, so it counts only what follows. Take gives the
    // count since the previous Take.
    FileWriteCounter writes(MachineFile());
    ASSERT_TRUE(writes.IsWatching());

    // The next start writes the same values: no write at all.
    auto machine = FreshMachine();
    EXPECT_TRUE(machine->SetString("List columns width", text));
    EXPECT_TRUE(machine->SetUInt("Max events", 4000, false));
    EXPECT_EQ(writes.Take(), 0);
    EXPECT_EQ(ReadText(MachineFile()), stored);

    // A changed value is written at once, each change once.
    EXPECT_TRUE(machine->SetString("List columns width", "90,80,100,100"));
    EXPECT_EQ(writes.Take(), 1);
    EXPECT_EQ(machine->GetString("List columns width"), "90,80,100,100");
    EXPECT_TRUE(machine->SetString("List columns width", "90,80,100,100"));
    EXPECT_EQ(writes.Take(), 0);
}

TEST_F(ProfileTest, NamesHoldingPointerCharactersStayOneEntry)
{
    auto machine = FreshMachine();
    // In a JSON Pointer a slash separates levels and a tilde starts an escape. Used unescaped,
    // this name would be taken apart into an object BRENWRKGRP_Site with a member inside it, which
    // the last check rules out.
    const std::string name = "BRENWRKGRP_Site/North~2";
    ASSERT_TRUE(machine->SetString(name, "v"));
    EXPECT_EQ(machine->GetString(name, "?"), "v");
    const rapidjson::Document stored = ReadJson(MachineFile());
    EXPECT_EQ(StoredMember(stored, name.c_str(), "value"), "v");
    EXPECT_FALSE(machine->HasEntry("BRENWRKGRP_Site"));
}

TEST_F(ProfileTest, AddEntryAndSetEntryNeverTouchWhatTheyDoNotOwn)
{
    auto machine = FreshMachine();
    // AddEntry refuses a name that exists and leaves its value alone; SetEntry is the reverse,
    // replacing all three texts of an existing entry and refusing a missing one. SetString does
    // either.
    EXPECT_FALSE(machine->AddEntry("Product Name", "Other", "Other", "doc"));
    EXPECT_EQ(machine->GetString("Product Name", "?"), "Tessary");

    EXPECT_TRUE(machine->SetEntry("Product Name", "A", "B", "C"));
    EXPECT_EQ(machine->GetString("Product Name", "?"), "A");
    EXPECT_EQ(machine->GetDefault("Product Name"), "B");
    EXPECT_EQ(machine->GetDocumentation("Product Name"), "C");

    EXPECT_FALSE(machine->SetEntry("missing", "A", "B", "C"));
    EXPECT_FALSE(machine->HasEntry("missing"));

    // Blocks only the creation of entries: the existing Product Name can still be changed below.
    machine->SetAllowAdd(false);
    EXPECT_FALSE(machine->SetString("new", "1"));
    EXPECT_FALSE(machine->HasEntry("new"));
    EXPECT_TRUE(machine->SetString("Product Name", "B"));
}

TEST_F(ProfileTest, AStartWritesTheUserFileOnlyWhenItAddedSomething)
{
    // What making the first file costs on its own, counted in a folder beside it.
    const std::string stubFile = std::string(home.folder / "stub") + "/" + CUserProfile::kFileName;
    fs::create_directories(home.folder / "stub");
    FileWriteCounter stubWrites(stubFile);
    ASSERT_TRUE(stubWrites.IsWatching());
    // Measured rather than written as a number, so the expectation below holds however many writes
    // it takes to make a file.
    ASSERT_TRUE(CUserProfile().CreateStubFile(stubFile));
    const int stubCost = stubWrites.Take();
    ASSERT_GE(stubCost, 1);

    // Made ahead of the profile so that the watch is in place before the first Start creates the
    // file.
    fs::create_directories(home.UserFolder());
    FileWriteCounter writes(UserFile());
    ASSERT_TRUE(writes.IsWatching());
    {
        CUserProfile fresh;
        ASSERT_EQ(fresh.Start(), 0);
        // The stub, then all the default entries in one write.
        EXPECT_EQ(writes.Take(), stubCost + 1);
    }
    const rapidjson::Document stored = ReadJson(UserFile());
    for (const UserProfileDefaultEntry& entry : kUserProfileDefaultEntries)
        EXPECT_EQ(StoredMember(stored, entry.name, "value"), entry.value) << entry.name;

    CUserProfile again;
    ASSERT_EQ(again.Start(), 0);
    EXPECT_EQ(writes.Take(), 0);
}

TEST_F(ProfileTest, WritesHeldTogetherGoToTheFileOnceAtTheLastRelease)
{
    CUserProfile user;
    ASSERT_EQ(user.Start(), 0);
    FileWriteCounter writes(UserFile());
    ASSERT_TRUE(writes.IsWatching());

    // Holds are counted: two need two releases. Until the last one, the setters and even Save
    // report success while the file stays as it was, and the three changes then go out in one
    // write.
    user.HoldWrites();
    user.HoldWrites();
    EXPECT_TRUE(user.SetString("Language", "de"));
    EXPECT_TRUE(user.SetUInt("Console font size", 12, false));
    EXPECT_TRUE(user.SetString("View Mode", "2"));
    EXPECT_TRUE(user.Save());
    EXPECT_TRUE(user.ReleaseWrites());
    EXPECT_EQ(writes.Take(), 0);
    EXPECT_TRUE(user.ReleaseWrites());
    EXPECT_EQ(writes.Take(), 1);
    const rapidjson::Document stored = ReadJson(UserFile());
    EXPECT_EQ(StoredMember(stored, "View Mode", "value"), "2");
    EXPECT_EQ(StoredMember(stored, "Console font size", "value"), "12");

    // Nothing changed: nothing written.
    user.HoldWrites();
    EXPECT_EQ(user.GetString("View Mode"), "2");
    EXPECT_TRUE(user.ReleaseWrites());
    EXPECT_EQ(writes.Take(), 0);

    // Without a hold every change is written as before.
    EXPECT_TRUE(user.SetString("View Mode", "3"));
    EXPECT_EQ(writes.Take(), 1);
}

TEST_F(ProfileTest, SaveKeepsThePreviousFileAsBackup)
{
    auto machine = FreshMachine();
    ASSERT_TRUE(machine->SetString("A", "1"));
    const std::string before = ReadText(MachineFile());
    ASSERT_TRUE(machine->SetString("A", "2"));
    const std::string changed = ReadText(MachineFile());
    // The write kept the file it replaced, so the backup is one step behind: it holds A = 1 while
    // the file holds A = 2.
    EXPECT_EQ(ReadText(MachineFile() + ".bak"), before);
    ASSERT_TRUE(machine->Save());
    // Save writes even though nothing has changed, so the backup catches up with the file.
    EXPECT_EQ(ReadText(MachineFile() + ".bak"), changed);
    const rapidjson::Document stored = ReadJson(MachineFile());
    EXPECT_EQ(StoredMember(stored, "A", "value"), "2");
    EXPECT_EQ(StoredMember(stored, "Product Name", "value"), "Tessary");
}

TEST_F(ProfileTest, AfterAFailedSaveTheBackupReplacesOnlyAFileThatIsBroken)
{
    auto machine = FreshMachine();
    ASSERT_TRUE(machine->SetString("A", "1"));
    ASSERT_TRUE(machine->BackupFile(MachineFile() + ".bak"));
    const std::string backup = ReadText(MachineFile() + ".bak");
    ASSERT_TRUE(machine->SetString("A", "2"));
    const std::string newer = ReadText(MachineFile());

    // A save that failed part-way left the file whole: it is newer than the backup and stays.
    machine->ExceptionHandler(MachineFile() + ".bak");
    EXPECT_EQ(ReadText(MachineFile()), newer);

    const struct {
        const char* label;
        bool remove;
        const char* text;
    } broken[] = {{"cut short", false, "{\"BrenikProfile\": {\"A\""}, {"missing", true, ""}};
    for (const auto& c : broken) {
        // Put back for each case, so both start from the same backup. One file is cut inside an
        // object and the other is missing; neither can be parsed, so the backup replaces it.
        WriteText(MachineFile() + ".bak", backup);
        if (c.remove)
            fs::remove(MachineFile());
        else
            WriteText(MachineFile(), c.text);
        machine->ExceptionHandler(MachineFile() + ".bak");
        EXPECT_EQ(ReadText(MachineFile()), backup) << c.label;
        EXPECT_EQ(ReadText(MachineFile() + ".bak"), backup) << c.label << ": the backup is kept";
    }
    EXPECT_TRUE(LinesContaining("A backup restore was attempted but failed").empty());
    fs::remove(MachineFile() + ".bak");
    // With no backup left there is nothing to restore from, so the broken file leads to exactly
    // one failure line.
    WriteText(MachineFile(), "broken");
    machine->ExceptionHandler(MachineFile() + ".bak");
    EXPECT_EQ(LinesContaining("A backup restore was attempted but failed").size(), 1u);
}

TEST_F(ProfileTest, AProfileWithoutAFolderAnswersDefaultsAndRefusesWrites)
{
    WriteText(home.folder / "blocker", "a file where a folder should be");
    setenv("XDG_DATA_HOME", (home.folder / "blocker/data").c_str(), 1);
    CUserProfile user;
    // Start returns 1 because no folder could be made, but the object stays usable: getters give
    // the caller's default and setters return false.
    EXPECT_EQ(user.Start(), 1);
    EXPECT_FALSE(user.IsLoaded());
    EXPECT_FALSE(LinesContaining("Failed when creating the product dir").empty());
    EXPECT_EQ(user.GetUInt("Console font size", 7), 7u);
    EXPECT_EQ(user.GetString("Console font name", "Mono"), "Mono");
    EXPECT_FALSE(user.HasEntry("Console font name"));
    EXPECT_FALSE(user.SetString("Console font name", "Other"));
    EXPECT_FALSE(user.AddEntry("New", "1", "1", ""));
    // Asked again after the refused SetString, to show that "Other" was not kept in memory either.
    EXPECT_EQ(user.GetString("Console font name", "Mono"), "Mono");
}

TEST_F(ProfileTest, AUserFileThatDoesNotParseStartsEmptyAndIsReplacedByItsDefaults)
{
    WriteText(UserFile(), "{ \"BrenikProfile\": { \"Language\": ");
    CUserProfile user;
    ASSERT_EQ(user.Start(), 0);
    EXPECT_EQ(user.GetString("Language", "en"), "en");
    EXPECT_EQ(user.GetUInt("Max Sequence Depth", 2), 2u);
    // Adding the defaults was the first write: it replaced the file.
    EXPECT_EQ(StoredMember(ReadJson(UserFile()), "Console font name", "value"), "Consolas");
    // An unreadable file is simply overwritten here, unlike in RecoverCorruptFile, which keeps it
    // under this name.
    EXPECT_FALSE(fs::exists(UserFile() + ".corrupted"));
}

TEST_F(ProfileTest, AMachineFileThatDoesNotParseIsLeftUntilTheNextWrite)
{
    WriteText(MachineFile(), "not json at all");
    CMachineProfile machine;
    ASSERT_EQ(machine.Start(), 0);
    EXPECT_EQ(machine.GetProductName(), "Tessary");
    EXPECT_EQ(machine.GetString("Company Name", "none"), "none");
    // The machine profile adds no entries at its start, so nothing has been written yet and the
    // broken text is still there. The product name is answered all the same, though no entry could
    // be loaded.
    EXPECT_EQ(ReadText(MachineFile()), "not json at all");

    ASSERT_TRUE(machine.SetString("Max events", "10"));
    const rapidjson::Document stored = ReadJson(MachineFile());
    EXPECT_EQ(StoredMember(stored, "Max events", "value"), "10");
    // The write stores only what was in memory: the new entry, without the default document's
    // company name. "<absent>" is what StoredMember gives for an entry that is not there.
    EXPECT_EQ(StoredMember(stored, "Company Name", "value"), "<absent>");
    EXPECT_FALSE(fs::exists(MachineFile() + ".corrupted"));
}

TEST_F(ProfileTest, ALegacyXmlProfileIsConvertedWhenThereIsNoJsonFile)
{
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
        "<BrenikProfile>\r\n"
        "\t<entry>\r\n\t\t<name>Language</name>\r\n\t\t<value>FR</value>\r\n\t\t<default>EN</default>\r\n"
        "\t\t<documentation>Tessary UI language</documentation>\r\n\t</entry>\r\n"
        "\t<entry>\r\n\t\t<name>Console font size</name>\r\n\t\t<value>12</value>\r\n\t\t<default>10</default>\r\n"
        "\t\t<documentation></documentation>\r\n\t</entry>\r\n"
        "</BrenikProfile>";
    // Two entry elements form an array, so each is stored under its own name and "Language" can be
    // found, unlike the single entry of the stub. The stored 12 also survives the default entry of
    // 10, as defaults are added only for missing names.
    WriteText(home.UserFile("CurrentUser.xml"), xml);
    CUserProfile user;
    ASSERT_EQ(user.Start(), 0);
    EXPECT_EQ(user.GetString("Language", "en"), "FR");
    EXPECT_EQ(user.GetUInt("Console font size", 0), 12u);
    const rapidjson::Document stored = ReadJson(UserFile());
    EXPECT_EQ(StoredMember(stored, "Language", "name"), "Language");
    EXPECT_EQ(StoredMember(stored, "Language", "default"), "EN");
    EXPECT_EQ(StoredMember(stored, "Console font size", "documentation"), "");
    // The defaults it lacked were added beside the converted entries.
    EXPECT_EQ(StoredMember(stored, "Diagnostics max messages", "value"), "5000");
    EXPECT_EQ(ReadText(home.UserFile("CurrentUser.xml")), xml);
}

TEST_F(ProfileTest, ManyThreadsWritingEntriesAtOnceAllSurviveAReload)
{
    constexpr int kThreads = 8;
    constexpr int kEntries = 20;
    {
        // Scoped so that the writing profile is gone before the reload, which then sees nothing
        // but the file.
        auto machine = FreshMachine();
        std::vector<std::thread> writers;
        // One slot for each thread, so counting needs no lock; t is captured by value because the
        // loop goes on changing it.
        std::vector<int> failures(kThreads, 0);
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&, t] {
                for (int e = 0; e < kEntries; ++e) {
                    const std::string name = "Thread " + std::to_string(t) + " entry " + std::to_string(e);
                    failures[t] += machine->SetString(name, "first") ? 0 : 1;
                    // The value t * 1000 + e is unique, as 3007 for thread 3 and entry 7, so an
                    // entry mixed up with another would show. Even entries are written in
                    // hexadecimal and odd ones in decimal; both read back alike.
                    failures[t] += machine->SetUInt(name, static_cast<uint32_t>(t * 1000 + e), e % 2 == 0) ? 0 : 1;
                    // Every thread also adds the same new entries, racing the others.
                    failures[t] += machine->SetString("Shared " + std::to_string(e), std::to_string(t)) ? 0 : 1;
                }
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
    CMachineProfile reloaded;
    ASSERT_EQ(reloaded.Start(), 0);
    for (int t = 0; t < kThreads; ++t) {
        for (int e = 0; e < kEntries; ++e) {
            const std::string name = "Thread " + std::to_string(t) + " entry " + std::to_string(e);
            // 0xDEAD is 57005, above the largest written value of 7019, so a lost entry cannot
            // pass.
            EXPECT_EQ(reloaded.GetUInt(name, 0xDEAD), static_cast<uint32_t>(t * 1000 + e)) << name;
        }
    }
    for (int e = 0; e < kEntries; ++e) {
        // Whichever thread wrote last wins, so any value from 0 to 7 is right; a lost entry gives
        // 99 and fails.
        const uint32_t shared = reloaded.GetUInt("Shared " + std::to_string(e), 99);
        EXPECT_LT(shared, static_cast<uint32_t>(kThreads)) << e;
    }
    EXPECT_EQ(reloaded.GetProductName(), "Tessary");
}

TEST_F(ProfileTest, MissingPasswordsRevertAllLevelsToTheirDefaultsAndAreServedAtOnce)
{
    // Levels 1 to 4 are there but the set is incomplete, and that resets every level: "aa" to "dd"
    // are replaced as well, both in memory and in the file.
    WriteText(SecurityFile(), ProfileDocument({{"Level1", "\"aa\""},
                                               {"Level2", "\"bb\""},
                                               {"Level3", "\"cc\""},
                                               {"Level4", "\"dd\""}}));
    CSecurityProfile security;
    ASSERT_EQ(security.Start(), 0);
    EXPECT_EQ(LinesContaining("Passwords are corrupted or can't be found... Missing passwords detected! All "
                              "passwords have reverted to the default values...")
                  .size(),
              1u);
    const rapidjson::Document stored = ReadJson(SecurityFile());
    for (unsigned level = 1; level <= CSecurityProfile::kLevelCount; ++level) {
        const std::string name = "Level" + std::to_string(level);
        const std::string expected = CSecurityProfile::GetDefaultStoredPassword(level);
        EXPECT_EQ(security.GetString(name, "?"), expected) << name;
        EXPECT_EQ(StoredMember(stored, name.c_str(), "value"), expected) << name;
        // The stored form of a password must not reach the log, not even when the reset itself is
        // logged.
        for (const std::string& line : TestReader().Lines())
            EXPECT_EQ(line.find(expected), std::string::npos) << line;
    }
}

TEST_F(ProfileTest, RecoverCorruptFileMovesTheFileAsideAndServesTheStub)
{
    CSecurityProfile security;
    ASSERT_EQ(security.Start(), 0);
    ASSERT_TRUE(security.SetString("Level1", ""));
    const std::string damaged = ReadText(SecurityFile());
    security.RecoverCorruptFile();
    EXPECT_EQ(ReadText(SecurityFile() + ".corrupted"), damaged);
    EXPECT_EQ(security.GetString("Level1", "?"), CSecurityProfile::GetDefaultStoredPassword(1));
    EXPECT_EQ(StoredMember(ReadJson(SecurityFile()), "Level1", "value"), CSecurityProfile::GetDefaultStoredPassword(1));

    // The user profile gets its stub and its default entries again.
    CUserProfile user;
    ASSERT_EQ(user.Start(), 0);
    ASSERT_TRUE(user.SetString("Console font name", "Mono"));
    user.RecoverCorruptFile();
    EXPECT_TRUE(fs::exists(UserFile() + ".corrupted"));
    // "Mono" is lost with the moved file: recovery starts again from the defaults and does not
    // carry entries over.
    EXPECT_EQ(user.GetString("Console font name"), "Consolas");
}

TEST_F(ProfileTest, DefaultPasswordsComeFromTheMachineProfileWhenItNamesThem)
{
    // Read before the machine profile is changed, since that profile is shared by the whole
    // process and has to get these values back at the end.
    const std::string builtIn2 = CSecurityProfile::GetDefaultStoredPassword(2);
    const std::string builtIn3 = CSecurityProfile::GetDefaultStoredPassword(3);
    ASSERT_FALSE(builtIn2.empty());
    // Set before the security profile starts, because a new security profile takes its passwords
    // from here. The first text is accepted; the second is refused as no stored password, the log
    // names its entry but not its text, and the built-in value is used.
    ASSERT_TRUE(GetMachineProfile().SetString("Default Level2", "0123456789abcdef"));
    ASSERT_TRUE(GetMachineProfile().SetString("Default Level3", "secret<text"));

    CSecurityProfile security;
    ASSERT_EQ(security.Start(), 0);
    EXPECT_EQ(security.GetString("Level2", "?"), "0123456789abcdef");
    EXPECT_EQ(security.GetString("Level3", "?"), builtIn3);
    EXPECT_EQ(security.GetString("Level1", "?"), CSecurityProfile::GetDefaultStoredPassword(1));
    EXPECT_FALSE(LinesContaining("Default Level3 of the machine profile is not a stored password").empty());
    for (const std::string& line : TestReader().Lines()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
    }
    EXPECT_EQ(CSecurityProfile::GetDefaultStoredPassword(6), "");

    // Other tests of this process may use the machine profile: put the defaults back.
    GetMachineProfile().SetString("Default Level2", builtIn2);
    GetMachineProfile().SetString("Default Level3", builtIn3);
}

} // namespace

namespace {

mode_t ModeOf(const std::string& path)
{
    // A file whose mode cannot be read gives 07777, which equals neither 0600 nor 0644, so a
    // missing file fails the check instead of passing.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 07777;
    return info.st_mode & 07777;
}

// Sets the umask for one test and puts the old one back.
struct UmaskFor {
    // umask returns the previous mask, so one call both sets the new one and saves the old; the
    // destructor runs even when an ASSERT leaves the test early.
    explicit UmaskFor(mode_t mask) : old(::umask(mask)) {}
    ~UmaskFor() { ::umask(old); }
    mode_t old;
};

} // namespace

TEST_F(ProfileTest, ProfilesHoldingSecretsAreReadableByTheirUserOnly)
{
    // With 022 a new file would normally get 0666 & ~022 = 0644, so a mode of 0600 can only come
    // from the profile itself.
    const UmaskFor umask(022);
    struct Case {
        const char* label;
        std::string file;
        std::function<std::unique_ptr<CProfile>()> make;
        // Start is reached through the concrete type, so the cast is valid only for a profile that
        // make of the same row returned.
        std::function<int(CProfile&)> start;
    };
    const Case cases[] = {
        {"user profile (router FTP passwords)", UserFile(), [] { return std::make_unique<CUserProfile>(); },
         [](CProfile& p) { return static_cast<CUserProfile&>(p).Start(); }},
        {"security profile (access-level hashes)", SecurityFile(),
         [] { return std::make_unique<CSecurityProfile>(); },
         [](CProfile& p) { return static_cast<CSecurityProfile&>(p).Start(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            // A fresh file, its first write and the backup that write keeps.
            auto profile = c.make();
            ASSERT_EQ(c.start(*profile), 0);
            EXPECT_EQ(ModeOf(c.file), 0600u);
            ASSERT_TRUE(profile->SetString("Some Secret", "1"));
            // The second value differs, as an unchanged one would write nothing and keep no backup
            // of the first.
            ASSERT_TRUE(profile->SetString("Some Secret", "2"));
            EXPECT_EQ(ModeOf(c.file), 0600u);
            EXPECT_EQ(ModeOf(c.file + ".bak"), 0600u);

            // A backup put back over a broken file, and a file moved aside as corrupted.
            WriteText(c.file, "broken");
            profile->ExceptionHandler(c.file + ".bak");
            EXPECT_EQ(ModeOf(c.file), 0600u);
            // Opened up on purpose: a plain move keeps the old mode, so the 0600 below shows that
            // recovery closes the file.
            fs::permissions(c.file, fs::perms(0644));
            profile->RecoverCorruptFile();
            EXPECT_EQ(ModeOf(c.file + ".corrupted"), 0600u);
            EXPECT_EQ(ModeOf(c.file), 0600u);
            // Recovery dropped the entry, so it is written again for the check after the next
            // start.
            ASSERT_TRUE(profile->SetString("Some Secret", "2"));
        }
        // Files left readable by others by an earlier version are closed at the start.
        for (const char* suffix : {"", ".bak", ".corrupted"})
            fs::permissions(c.file + suffix, fs::perms(0644));
        auto again = c.make();
        ASSERT_EQ(c.start(*again), 0);
        for (const char* suffix : {"", ".bak", ".corrupted"})
            EXPECT_EQ(ModeOf(c.file + suffix), 0600u) << suffix;
        EXPECT_EQ(again->GetString("Some Secret", "?"), "2");
        // No temporary copy is left beside the file.
        for (const auto& entry : fs::directory_iterator(fs::path(c.file).parent_path()))
            EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
    }

    // A profile without secrets keeps the modes the umask gives, so an
    // installation's shared machine profile stays readable.
    auto machine = FreshMachine();
    ASSERT_TRUE(machine->SetString("A", "1"));
    ASSERT_TRUE(machine->SetString("A", "2"));
    EXPECT_EQ(ModeOf(MachineFile()), 0644u);
    EXPECT_EQ(ModeOf(MachineFile() + ".bak"), 0644u);
}
