// Templates of the routing and scheduler views: the document written for the
// selected entries, the failures told to the user, and the entries made
// from a template.
#include "ui/grids/RoutingEntryTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "settings/UserNotification.h"
#include "tests/support/DistributionTestBed.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

namespace {

// Used in two places of a link made below: as the first value of its record and in the low bits of
// its action word.
constexpr uint8_t kSceneLink = 6;
constexpr uint8_t kScheduledRecall = 9;

// The notification list is shared by the whole program, so earlier tests may have left entries in
// it. The fixture notes its length and the tests look only at what was added after that mark.
class RoutingEntryTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // Tests move this mark forward again when an earlier step, such as writing a template, has
        // given a notice they do not want to count.
        noticesBefore = GetUserNotifications().GetNotifications().size();
    }
    // The notifications given since the test began.
    std::vector<UserNotification> Notices() const
    {
        // Works on a copy of the list. The mark must not exceed the present length, so nothing may
        // clear the notifications between setting it and this call.
        std::vector<UserNotification> all = GetUserNotifications().GetNotifications();
        return std::vector<UserNotification>(all.begin() + static_cast<std::ptrdiff_t>(noticesBefore), all.end());
    }
    // Expected messages are looked up by id and not spelled out, so the tests do not depend on the
    // wording.
    static std::string Text(uint32_t id) { return GetLang().GetText(id); }
    // Parse copies the strings it reads, so the temporary text may go away. If parsing fails the
    // document is null, and callers check IsObject before they reach for members.
    static rapidjson::Document Parsed(const std::string& path)
    {
        rapidjson::Document document;
        document.Parse(ReadText(path).c_str());
        return document;
    }
    // The user entries of a container (the built-in ones at 0 and 1 apart).
    static std::vector<CXEventBase*> UserEntries(CXParent* container)
    {
        std::vector<CXEventBase*> entries;
        // A child of another type would enter the list as a null pointer, since the cast result is
        // not filtered.
        for (uint32_t id : distributiontest::DistributionBed::Ids(container))
            entries.push_back(dynamic_cast<CXEventBase*>(container->GetChild(id)));
        return entries;
    }
    // A scene link from the trigger group to the action group.
    CXEvent* AddLink(uint32_t address, uint16_t triggerGroup, uint16_t actionGroup, const std::string& name)
    {
        CXEvent* entry = bed.AddEntry(address, {kSceneLink, 1u << 8, triggerGroup}, 45);
        // A null entry goes back to the caller, which asserts on it. This helper returns a value,
        // and the ASSERT macros work only in functions that return nothing.
        if (entry != nullptr) {
            // The action group goes into the upper 16 bits: group 6 gives 0x00060106.
            entry->SetRecordWord(CXEventBase::kWordAction,
                                 static_cast<uint32_t>(actionGroup) << 16 | 0x0100 | kSceneLink, false);
            entry->SetName(name, false);
            // Using the address as the reference gives each link its own number.
            entry->SetRefNumber(address, false);
        }
        return entry;
    }

    distributiontest::DistributionBed bed;
    TempFolder folder{"tessary-routing-templates"};
    size_t noticesBefore = 0;
};

// Writes a template from three pointers, the middle one already deleted, and then checks the raw
// text, the parsed document and the notice given to the user.
TEST_F(RoutingEntryTemplatesTest, TwoEntriesWriteTheDocumentPrettyWithOneLineEndAndTellTheUser)
{
    CXEvent* first = AddLink(20, 5, 6, "Sample first");
    CXEvent* second = AddLink(21, 7, 8, "Sample second");
    CXEvent* gone = AddLink(22, 9, 9, "Sample gone");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(bed.designRoutings->DeleteChildByID(22, 6));
    // Leaving out the gone entry is reported as an assert under this name. The count before is
    // kept because other tests may have raised it.
    const size_t assertsBefore = standin::AssertsIn("RoutingEntryView");

    const std::string path = folder / "entries.json";
    ASSERT_TRUE(RoutingEntryTemplates::WriteTemplate({first, gone, second}, path));

    const std::string text = ReadText(path);
    // The first 20 characters are the brace, a line end, four spaces of indent and the first key.
    // They pin the indent width, which the parsed document no longer shows.
    EXPECT_EQ(text.substr(0, 20), "{\n    \"namePrefix\": ");
    // The closing brace directly before the final line end rules out a second one.
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    const rapidjson::Document document = Parsed(path);
    ASSERT_TRUE(document.IsObject());
    // RapidJSON keeps members in the order of the text, so this list checks the order of the keys
    // as well as their presence.
    std::vector<std::string> names;
    for (const auto& member : document.GetObject())
        names.emplace_back(member.name.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"namePrefix", "offset", "groupMap", "exclusions", "operations"}));
    EXPECT_STREQ(document["namePrefix"].GetString(), "");
    // A template starts with this offset, and entries made from an unedited one have their groups
    // moved by 100.
    EXPECT_EQ(document["offset"].GetUint(), 100u);
    EXPECT_TRUE(document["groupMap"].IsArray() && document["groupMap"].Empty());
    EXPECT_TRUE(document["exclusions"].IsArray() && document["exclusions"].Empty());
    // The entry that went is reported and left out; the others in order.
    ASSERT_EQ(document["operations"].Size(), 2u);
    EXPECT_STREQ(document["operations"][0]["name"].GetString(), "Sample first");
    EXPECT_STREQ(document["operations"][1]["name"].GetString(), "Sample second");
    EXPECT_EQ(standin::AssertsIn("RoutingEntryView"), assertsBefore + 1);

    const std::vector<UserNotification> notices = Notices();
    // The entry that was left out causes no notice of its own; the write still counts as a
    // success, which has type 36 where a failure has 37.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Type, 36);
    EXPECT_EQ(notices[0].Message, Text(3076));
}

// A write can fail at the start, when no file can be opened, or at the end, when the finished text
// cannot take its name. Both must return false and give exactly one notice.
TEST_F(RoutingEntryTemplatesTest, AWriteThatFailsIsToldAsAFailureWhereverItFailed)
{
    CXEvent* entry = AddLink(20, 5, 6, "Sample only");
    ASSERT_NE(entry, nullptr);
    // The target path is an existing directory, which a file cannot replace.
    const std::string folderAsTarget = folder / "a folder";
    std::filesystem::create_directory(folderAsTarget);
    struct Case {
        std::string path;
        const char* what;
    };
    const Case cases[] = {
        // Nothing can be opened.
        {folder / "missing/entries.json", "no folder"},
        // The text is complete on disk before it fails to take the name.
        {folderAsTarget, "a folder in the way"},
    };
    for (const Case& c : cases) {
        // Moved for each case, so the notice of the first failure is not counted with the second.
        noticesBefore = GetUserNotifications().GetNotifications().size();
        EXPECT_FALSE(RoutingEntryTemplates::WriteTemplate({entry}, c.path)) << c.what;
        const std::vector<UserNotification> notices = Notices();
        ASSERT_EQ(notices.size(), 1u) << c.what;
        EXPECT_EQ(notices[0].Type, 37) << c.what;
        // Filling the format with an empty reason gives the fixed start of the message, and
        // finding it at position 0 means the notice begins with it. The size check after it
        // requires some reason to follow, without fixing the system's wording.
        EXPECT_EQ(notices[0].Message.rfind(FillTextFormat(Text(3075), ""), 0), 0u)
            << c.what << ": " << notices[0].Message;
        EXPECT_GT(notices[0].Message.size(), FillTextFormat(Text(3075), "").size()) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folderAsTarget));
    // The one thing left is the directory made above. The missing folder was not created along the
    // way either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no temporary file is left";
}

// A full round: write a template, edit it as text, delete the originals and create from the file.
// It ties the format WriteTemplate produces to the one CreateRoutingEntries reads.
TEST_F(RoutingEntryTemplatesTest, AWrittenRoutingTemplateMakesTwoEntriesWithTheirGroupsMovedButTheExcluded)
{
    CXEvent* first = AddLink(20, 5, 6, "Sample first");
    CXEvent* second = AddLink(21, 7, 8, "Sample second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string path = folder / "entries.json";
    ASSERT_TRUE(RoutingEntryTemplates::WriteTemplate({first, second}, path));
    // The user edits the template: group 8 keeps its number and the names get a prefix.
    std::string text = ReadText(path);
    // Both searched texts are 16 characters long and depend on the exact spacing of the written
    // file. If the layout changes, find returns npos and replace throws.
    text.replace(text.find("\"exclusions\": []"), 16, "\"exclusions\": [8]");
    text.replace(text.find("\"namePrefix\": \"\""), 16, "\"namePrefix\": \"Copy\"");
    WriteText(path, text);
    // The originals go first, so whatever UserEntries finds afterwards was made from the template.
    ASSERT_TRUE(bed.designRoutings->DeleteChildByID(20, 6));
    ASSERT_TRUE(bed.designRoutings->DeleteChildByID(21, 6));
    ASSERT_TRUE(UserEntries(bed.designRoutings).empty());
    // The successful write above gave a notice, so the mark is moved past it.
    noticesBefore = GetUserNotifications().GetNotifications().size();

    EXPECT_EQ(RoutingEntryTemplates::CreateRoutingEntries(path, *bed.designRoutings), 2u);
    const std::vector<CXEventBase*> made = UserEntries(bed.designRoutings);
    ASSERT_EQ(made.size(), 2u);
    std::vector<std::vector<uint32_t>> seen;
    for (CXEventBase* entry : made)
        seen.push_back({static_cast<uint32_t>(entry->GetTrigger() >> 16), static_cast<uint32_t>(entry->GetAction() >> 16)});
    std::sort(seen.begin(), seen.end());
    // With the offset of 100, groups 5, 6 and 7 become 105, 106 and 107, in triggers and actions
    // alike. Group 8 is excluded and keeps its number. The pairs are sorted because the addresses
    // the new entries get are not the point here.
    EXPECT_EQ(seen, (std::vector<std::vector<uint32_t>>{{105, 106}, {107, 8}}));
    // The prefix is joined to the old name with a space.
    for (CXEventBase* entry : made)
        EXPECT_EQ(entry->GetName().rfind("Copy Sample ", 0), 0u) << entry->GetName();
    // Creating entries successfully is silent, unlike writing a template.
    EXPECT_TRUE(Notices().empty());
}

// The array and the bare number are valid JSON, yet they fail like broken text because a template
// has to be an object at the top.
TEST_F(RoutingEntryTemplatesTest, ATemplateThatCannotBeReadMakesNothingAndTellsTheUser)
{
    struct Case {
        const char* name;
        const char* text; // null: no file
        const char* reason;
    };
    const Case cases[] = {
        {"array.json", "[{\"operations\": []}]", "Parsing failed"},
        {"broken.json", "{\"operations\": [", "Parsing failed"},
        {"empty.json", "", "Parsing failed"},
        {"number.json", "5", "Parsing failed"},
        {"missing.json", nullptr, "Failed to create file"},
    };
    for (const Case& c : cases) {
        const std::string path = folder / c.name;
        if (c.text != nullptr)
            WriteText(path, c.text);
        // Both creators read the same file and must fail in the same way, so each case runs once
        // for each of them.
        for (bool schedules : {false, true}) {
            noticesBefore = GetUserNotifications().GetNotifications().size();
            // Both containers are counted whichever creator runs, so an entry landing in the wrong
            // one would be noticed too.
            const size_t routingBefore = UserEntries(bed.designRoutings).size();
            const size_t schedulesBefore = UserEntries(bed.designScheduler).size();
            const uint32_t made = schedules
                                      ? RoutingEntryTemplates::CreateSchedules(path, *bed.designScheduler)
                                      : RoutingEntryTemplates::CreateRoutingEntries(path, *bed.designRoutings);
            EXPECT_EQ(made, 0u) << c.name << " " << schedules;
            EXPECT_EQ(UserEntries(bed.designRoutings).size(), routingBefore) << c.name;
            EXPECT_EQ(UserEntries(bed.designScheduler).size(), schedulesBefore) << c.name;
            const std::vector<UserNotification> notices = Notices();
            ASSERT_EQ(notices.size(), 1u) << c.name << " " << schedules;
            EXPECT_EQ(notices[0].Type, 37) << c.name;
            EXPECT_EQ(notices[0].Message, FillTextFormat(Text(3074), c.reason)) << c.name;
        }
    }
}

// One schedule names its type as text and the other as a number, and neither gives an id.
TEST_F(RoutingEntryTemplatesTest, SchedulesWithoutAnIdGoToFreeAddressesWithThePrefixAndTheOffset)
{
    // Takes address 2 beforehand, so the new schedules have to find other places and leave this
    // one alone.
    ASSERT_NE(bed.AddSchedule(2, SK_Schedule, {kScheduledRecall, 0, 40}), nullptr);
    const std::string path = folder / "schedules.json";
    WriteText(path, R"({"namePrefix": "New", "offset": 100, "exclusions": [7], "operations": [
        {"type": "Scheduled Scene Recall", "name": "Sample morning", "action": {"G": 5, "B": 1, "S": 2}},
        {"type": 33, "name": "Sample evening", "action": {"G": 7, "B": 1, "S": 3}}
    ]})");

    EXPECT_EQ(RoutingEntryTemplates::CreateSchedules(path, *bed.designScheduler), 2u);
    const std::vector<CXEventBase*> schedules = UserEntries(bed.designScheduler);
    // The schedule placed beforehand and the two new ones.
    ASSERT_EQ(schedules.size(), 3u);
    std::vector<std::string> seen;
    for (CXEventBase* schedule : schedules) {
        ASSERT_NE(dynamic_cast<CSchedule*>(schedule), nullptr);
        // The schedule that was there before has no part in the template, so its name and group
        // are left out of the comparison.
        if (schedule->GetAddress() == 2)
            continue;
        seen.push_back(schedule->GetName() + " " + std::to_string(schedule->GetAction() >> 16));
    }
    std::sort(seen.begin(), seen.end());
    // Group 5 moves by the offset to 105, while group 7 is excluded and stays.
    EXPECT_EQ(seen, (std::vector<std::string>{"New Sample evening 7", "New Sample morning 105"}));
    EXPECT_TRUE(Notices().empty());
}

// Ids and kinds are checked at full width before they are narrowed. Cut to 16 bits, 65536 would
// become 0 and 65537 would become 1; cut to 8 bits, 289 would become 33, a valid schedule kind.
TEST_F(RoutingEntryTemplatesTest, AScheduleWhoseTypeOrIdIsOutOfRangeIsSkippedNotWrapped)
{
    struct Case {
        const char* element;
        const char* what;
    };
    const Case cases[] = {
        {R"({"type": "Scheduled Scene Recall", "id": 65536})", "an id that would wrap onto address 0"},
        {R"({"type": "Scheduled Scene Recall", "id": 65537})", "an id that would wrap onto address 1"},
        {R"({"type": "Scheduled Scene Recall", "id": 4294967296})", "an id past 32 bits"},
        {R"({"type": "Scheduled Scene Recall", "id": -1})", "a negative id"},
        {R"({"type": "Scheduled Scene Recall", "id": 3.5})", "a fractional id"},
        {R"({"type": "Scheduled Scene Recall", "id": "3"})", "an id as text"},
        {R"({"type": 289, "id": 3})", "a kind that would wrap onto kind 33"},
        {R"({"type": 4294967329, "id": 3})", "a kind past 32 bits"},
        {R"({"type": 45, "id": 3})", "a routing-entry kind"},
        {R"({"type": "Scene Link", "id": 3})", "a routing-entry type"},
        {R"({"type": "Nothing at all", "id": 3})", "an unknown type"},
        {R"({"id": 3})", "no type"},
        {R"(7)", "no object"},
    };
    for (const Case& c : cases) {
        const std::string path = folder / "bad.json";
        // The document holds nothing but operations, so the refusal comes from the element and not
        // from a missing prefix or offset.
        WriteText(path, std::string(R"({"operations": [)") + c.element + "]}");
        EXPECT_EQ(RoutingEntryTemplates::CreateSchedules(path, *bed.designScheduler), 0u) << c.what;
        EXPECT_TRUE(UserEntries(bed.designScheduler).empty()) << c.what;
        // UserEntries leaves out addresses 0 and 1, which is just where a wrapped id would land,
        // so both are looked at directly.
        EXPECT_EQ(bed.designScheduler->GetChild(0), nullptr) << c.what;
        EXPECT_EQ(bed.designScheduler->GetChild(1), nullptr) << c.what;
    }
    // A good element beside them is still made.
    const std::string path = folder / "mixed.json";
    // The bad element comes first, which shows that skipping it does not stop the rest.
    WriteText(path, R"({"operations": [{"type": 33, "id": 65536}, {"type": 33, "id": 3}]})");
    EXPECT_EQ(RoutingEntryTemplates::CreateSchedules(path, *bed.designScheduler), 1u);
    const std::vector<CXEventBase*> made = UserEntries(bed.designScheduler);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(dynamic_cast<CSchedule*>(made[0]), nullptr);
    // Only an address above the built-in ones is required; the test does not insist on the 3 from
    // the file.
    EXPECT_GT(made[0]->GetAddress(), 1u);
}

} // namespace
