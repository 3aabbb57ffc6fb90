/*
 * Checks how notifications are stored on disk: the dated file a run starts, the records written to
 * it, the backup made at a rewrite, and the loading of older files. Each test gets a fresh home
 * folder first and then a store, whose construction already creates the current file. Tests act
 * through the store and then read the file back as text or JSON, so memory and disk are compared
 * independently. Loaded records are held apart from the current ones, and a load leaves the
 * current file alone.
 */
#include "settings/UserNotification.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include <rapidjson/document.h>

#include "settings/UserProfile.h"
#include "tests/settings/ProfileTestHome.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"

namespace {

class UserNotificationFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // Building the store creates its file, so the path is known and the file exists before a
        // test body runs.
        store = std::make_unique<CUserNotification>();
        path = store->GetFilePath();
    }

    // The objects of the current file's array.
    rapidjson::Document Stored() const { return ReadJson(path); }

    // Being the first member, it is set up before the store and destroyed after it, so the store
    // works inside this home throughout.
    ProfileTestHome home; // before the first profile
    std::unique_ptr<CUserNotification> store;
    std::string path;
};

// The order matters: a stored object's members are compared with this list position by position.
const char* const kMembers[] = {"Sequence", "Timestamp", "Message", "Handled", "Handled Timestamp",
                                "Source", "Type", "Severity"};

TEST_F(UserNotificationFilesTest, ARunStartsADatedFileInTheNotificationsFolder)
{
    const std::string folder = store->GetNotificationsFolder();
    // "/Notifications/" has 15 characters; a shorter folder would make the subtraction below wrap
    // around.
    ASSERT_GE(folder.size(), 15u);
    EXPECT_EQ(folder.substr(folder.size() - 15), "/Notifications/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Searching backwards from position 0 can match only at the start, so this tests that the path
    // begins with the folder.
    ASSERT_EQ(path.rfind(folder, 0), 0u);
    const std::string name = path.substr(folder.size());
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d\d-\d\d-\d{4} \d\dh\d\dm\d\ds\.json)"))) << name;
    const rapidjson::Document document = Stored();
    // A file that does not parse is read as null, so this also proves that the new file is valid
    // JSON. It is an empty object; the array comes with the first record.
    ASSERT_TRUE(document.IsObject());
    EXPECT_EQ(document.MemberCount(), 0u);

    // A second run in the same second gets a file of its own.
    CUserNotification second;
    // Names go down to whole seconds only, so two stores built in quick succession would otherwise
    // ask for the same name.
    EXPECT_NE(second.GetFilePath(), path);
    EXPECT_TRUE(std::filesystem::exists(second.GetFilePath()));
}

TEST_F(UserNotificationFilesTest, TheFileHoldsTheRecordsInOrderAndHandlingRewritesOnlyThatOne)
{
    store->Notify(22, "first", 0);
    store->Notify(30, "second", 0);
    store->Notify(36, "third", 0);
    // Kept as exact text, because the backup is compared with it character by character.
    const std::string beforeText = ReadText(path);
    rapidjson::Document before = Stored();
    ASSERT_TRUE(before.IsObject() && before.HasMember("User Notifications"));
    const rapidjson::Value& list = before["User Notifications"];
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 3u);
    const char* const messages[] = {"first", "second", "third"};
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        const rapidjson::Value& object = list[i];
        // Must stop the test on a mismatch, since the loop below indexes the name list with the
        // member's position.
        ASSERT_EQ(object.MemberCount(), std::size(kMembers));
        rapidjson::SizeType m = 0;
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member, ++m) {
            EXPECT_STREQ(member->name.GetString(), kMembers[m]);
        }
        EXPECT_EQ(object["Sequence"].GetInt(), static_cast<int>(i));
        EXPECT_STREQ(object["Message"].GetString(), messages[i]);
        EXPECT_EQ(object["Handled"].GetInt(), 0);
        EXPECT_EQ(object["Handled Timestamp"].GetInt(), 0);
        EXPECT_STREQ(object["Source"].GetString(), "System");
    }
    EXPECT_EQ(list[1]["Type"].GetInt(), 30);
    EXPECT_EQ(list[1]["Severity"].GetInt(), 3);

    // Toggling changes a record already in the file, so the file is rewritten and its former
    // content goes to the .bak file beside it.
    ASSERT_TRUE(store->ToggleHandledFlag(1));
    EXPECT_EQ(ReadText(path + ".bak"), beforeText); // the backup holds the content before the write
    rapidjson::Document after = Stored();
    const rapidjson::Value& changed = after["User Notifications"];
    ASSERT_EQ(changed.Size(), 3u);
    // RapidJSON compares whole values here, so a change to any member of the neighbouring records
    // would be noticed.
    EXPECT_TRUE(changed[0] == list[0]);
    EXPECT_TRUE(changed[2] == list[2]);
    EXPECT_EQ(changed[1]["Handled"].GetInt(), 1);
    // The time in the file has to be the one held in memory, and the next check rules out that
    // both are simply 0.
    EXPECT_EQ(changed[1]["Handled Timestamp"].GetUint(), store->GetNotifications()[1].HandledTimestamp);
    EXPECT_NE(changed[1]["Handled Timestamp"].GetUint(), 0u);
    EXPECT_TRUE(changed[1]["Message"] == list[1]["Message"]);
    EXPECT_TRUE(changed[1]["Timestamp"] == list[1]["Timestamp"]);

    // Appends go on after the rewrite.
    store->Notify(37, "fourth", 0);
    EXPECT_EQ(Stored()["User Notifications"].Size(), 4u);
    EXPECT_EQ(Stored()["User Notifications"][3]["Sequence"].GetInt(), 3);
}

TEST_F(UserNotificationFilesTest, AnOlderFileIsLoadedAndADamagedEntryCostsOnlyItself)
{
    const std::string older = home.folder / "older.json";
    // Only the middle entry is damaged: its timestamp is a text. The entries on both sides of it
    // must survive.
    WriteText(older, R"({"User Notifications": [
        {"Sequence": 0, "Timestamp": 100, "Message": "kept", "Handled": 1, "Handled Timestamp": 150,
         "Source": "R1", "Type": 6, "Severity": 4},
        {"Sequence": 1, "Timestamp": "not a time", "Message": "bad", "Handled": 0, "Handled Timestamp": 0,
         "Source": "R1", "Type": 6, "Severity": 4},
        {"Sequence": 2, "Timestamp": 200, "Message": "also kept", "Handled": 0, "Handled Timestamp": 0,
         "Source": "R2", "Type": 23, "Severity": 2}]})");
    store->Notify(22, "current", 0);
    const std::string current = ReadText(path);

    EXPECT_TRUE(store->LoadFile(older));
    const std::vector<UserNotification> loaded = store->GetLoadedNotifications();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].Message, "kept");
    // A loaded record does not keep the file's sequence number (0 here); it gets the highest
    // 32-bit value, which sets it apart from the current records numbered from 0.
    EXPECT_EQ(loaded[0].Sequence, 0xFFFFFFFFu);
    EXPECT_EQ(loaded[0].Value, -1);
    EXPECT_FALSE(loaded[0].ClosesByItself);
    EXPECT_EQ(loaded[0].Handled, 1u);
    EXPECT_EQ(loaded[0].HandledTimestamp, 150u);
    EXPECT_EQ(loaded[0].Source, "R1");
    EXPECT_EQ(loaded[1].Message, "also kept");
    EXPECT_EQ(loaded[1].Type, 23);
    // The log counts entries from 0, so the damaged second entry is number 1.
    EXPECT_EQ(LinesContaining("entry 1 of").size(), 1u);

    EXPECT_EQ(ReadText(path), current); // the current file is not touched
    EXPECT_EQ(store->GetNotifications().size(), 1u);
    store->Notify(36, "after loading", 0);
    // One record before the load and one after it make two: new records still go to the current
    // file, not to the loaded one.
    EXPECT_EQ(Stored()["User Notifications"].Size(), 2u);

    store->ClearLoadedNotifications();
    EXPECT_TRUE(store->GetLoadedNotifications().empty());
}

TEST_F(UserNotificationFilesTest, AFileThatCannotBeReadAddsNothingAndIsLeftAsItIs)
{
    struct Case {
        const char* label;
        const char* json; // null: no JSON file
        const char* xml;  // null: no XML file
    };
    // In the second row a readable XML file lies beside the damaged JSON. The load must still fail
    // and keep the JSON text, so XML does not stand in for a JSON file that exists.
    const Case cases[] = {
        {"damaged JSON", R"({"User Notifications": [{"Sequence": 0,)", nullptr},
        {"damaged JSON beside an XML file", R"({"User Notifications": [)", "<UserNotifications><a>1</a></UserNotifications>"},
        {"neither file", nullptr, nullptr},
        {"XML that does not parse", nullptr, "<UserNotifications><a>"},
    };
    store->LoadFile(home.folder / "none.json");
    int n = 0;
    for (const Case& c : cases) {
        // A base name for each case keeps one row's files from being found by the next.
        const std::string base = home.folder / ("case" + std::to_string(n++));
        if (c.json != nullptr) {
            WriteText(base + ".json", c.json);
        }
        if (c.xml != nullptr) {
            WriteText(base + ".xml", c.xml);
        }
        TestReader().Clear();
        EXPECT_FALSE(store->LoadFile(base + ".json")) << c.label;
        EXPECT_EQ(LinesContaining("Exception handled in file").size(), 1u) << c.label;
        EXPECT_TRUE(store->GetLoadedNotifications().empty()) << c.label;
        if (c.json != nullptr) {
            EXPECT_EQ(ReadText(base + ".json"), c.json) << c.label;
        }
    }
}

TEST_F(UserNotificationFilesTest, AnXmlFileIsConvertedToJsonBesideIt)
{
    const std::string base = home.folder / "legacy";
    WriteText(base + ".xml", "<Notifications><entry><name>x</name></entry></Notifications>");
    // The JSON path is asked for although only the XML file exists. The load converts that file,
    // writes the JSON and answers true, even though it yields no notifications.
    EXPECT_TRUE(store->LoadFile(base + ".json"));
    const rapidjson::Document converted = ReadJson(base + ".json");
    ASSERT_TRUE(converted.IsObject());
    EXPECT_TRUE(converted.HasMember("Notifications"));
    EXPECT_TRUE(store->GetLoadedNotifications().empty()); // no array of notifications in it
}

TEST_F(UserNotificationFilesTest, WithoutARepositoryTheRecordsStayInMemory)
{
    // Has to come before the new store is built, which then finds no repository; the fixture's own
    // store already has its file.
    ASSERT_TRUE(GetUserProfile().SetString("Repository Path", ""));
    TestReader().Clear();
    CUserNotification memoryOnly;
    EXPECT_EQ(memoryOnly.GetFilePath(), "");
    EXPECT_EQ(LinesContaining("kept in memory only").size(), 1u);
    // An empty repository path joined with the folder name would point at the root of the file
    // system.
    EXPECT_FALSE(std::filesystem::exists("/Notifications"));
    memoryOnly.Notify(22, "kept", 0);
    EXPECT_TRUE(memoryOnly.ToggleHandledFlag(0));
    EXPECT_EQ(memoryOnly.GetNotifications().size(), 1u);
}

TEST_F(UserNotificationFilesTest, TheBackupHalvesLogWhatFailsAndPutTheBackupBack)
{
    store->Notify(22, "first", 0);
    const std::string written = ReadText(path);

    // A backup path the rewrite cannot clear or take: both failures are
    // logged, and the current file is still written.
    std::filesystem::remove(path + ".bak");
    // A folder with something in it can be neither deleted by a plain remove nor replaced by
    // renaming a file onto it, so both backup steps fail.
    std::filesystem::create_directories(path + ".bak/inside");
    TestReader().Clear();
    ASSERT_TRUE(store->ToggleHandledFlag(0));
    EXPECT_EQ(LinesContaining("CUserNotification::BackupFile(): Can't remove temporary backup file. Reason:").size(), 1u);
    EXPECT_EQ(LinesContaining("CUserNotification::BackupFile(): Can't rename current file to temporary backup file.")
                  .size(),
              1u);
    EXPECT_EQ(Stored()["User Notifications"][0]["Handled"].GetInt(), 1);
    std::filesystem::remove_all(path + ".bak");

    // After a failed write the backup becomes the current file again.
    WriteText(path + ".bak", written);
    WriteText(path, "{ broken");
    // Given the backup's path, the handler moves it over the broken current file; afterwards the
    // old text is back and the .bak file is gone.
    EXPECT_TRUE(store->ExceptionHandler(path + ".bak"));
    EXPECT_EQ(ReadText(path), written);
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));

    // Without a backup the restore fails, and says so.
    TestReader().Clear();
    // The first restore used up the backup, so the same call now has nothing to put back and
    // answers false.
    EXPECT_FALSE(store->ExceptionHandler(path + ".bak"));
    EXPECT_EQ(LinesContaining("A backup restore was attempted but failed. When Tessary restarts default data will be "
                              "used.")
                  .size(),
              1u);
}

} // namespace
