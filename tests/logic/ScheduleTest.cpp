// Schedule entries: their kinds, arming for today's time (clock and sun-
// relative), what holds an entry back, re-arming after an edit, and leaving
// the timed list.
#include <gtest/gtest.h>

#include <cstdint>

#include <rapidjson/document.h>
#include <string>
#include <vector>

#include "foundation/TimeOfDayWord.h"
#include "foundation/TimeState.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "model/BigSceneType.h"
#include "model/GroupingRecord.h"
#include "model/PropertyDescriptor.h"
#include "platform/TimeZone.h"
#include "tests/platform/TestZone.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SchedulerTestBed.h"

namespace {

using schedtest::RecordingSchedule;
using schedtest::SchedulerBed;
using schedtest::UtcSeconds;

// Gives seconds since midnight, the form in which an entry holds a clock time: Clock(7, 5, 0) is
// 25200 + 300 = 25500. The arguments are not range-checked.
constexpr uint32_t Clock(uint32_t hours, uint32_t minutes, uint32_t seconds)
{
    return hours * 3600 + minutes * 60 + seconds;
}

TEST(ScheduleKinds, EachKindStartsWithItsActionCodeAndItsGroups)
{
    CaptureLog();
    SchedulerBed bed(UtcSeconds(2024, 6, 21, 12)); // registers the kinds
    struct Case {
        uint32_t kind;
        uint8_t code;
        bool hasGroup;
    };
    // The EIO kind and the two daylight saving kinds are the ones without a group. The others list
    // one group even though the group in their action is still 0, so the count follows the kind
    // and not the value.
    const Case cases[] = {
        {SK_Schedule, 9, true},
        {SK_EIO, 81, false},
        {SK_DaylightSavingEnable, 12, false},
        {SK_DaylightSavingDisable, 13, false},
        {SK_Enable, 10, true},
        {SK_Disable, 11, true},
        {SK_EmergencyFunctionTest, 71, true},
        {SK_EmergencyDurationTest, 72, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The entry lives on the stack and never joins the scheduler, so what is checked below is
        // the constructor's work alone.
        CSchedule entry(CProductId(c.kind), 3, GetNodeFactory().GetProductInfoBySubFamily(c.kind));
        // Trigger and action start as the same word: the kind's action code with every other part
        // 0.
        EXPECT_EQ(entry.GetTrigger(), BigSceneType(0, 0, 0, c.code).Word());
        EXPECT_EQ(entry.GetAction(), BigSceneType(0, 0, 0, c.code).Word());
        std::vector<uint32_t> groups;
        entry.GetGroups(groups);
        EXPECT_EQ(groups.size(), c.hasGroup ? 1u : 0u);
        EXPECT_EQ(entry.GetLogicKind(), 2u);
    }
    // The count is taken just before the step, so assertions logged earlier in the test do not
    // matter. The same pattern is used wherever a test expects a report.
    const size_t before = LinesContaining("Assert in file Schedule line").size();
    // The constructor still returns for this kind; the refusal shows as one logged assertion.
    CSchedule update(CProductId(41), 3, nullptr); // Schedule_Update cannot be built
    EXPECT_EQ(LinesContaining("Assert in file Schedule line").size(), before + 1);
}

// Runs at 06:00 UTC on 21 June 2024. The built-in entries at 01:00 and 02:00 are past by then,
// while the 07:00 to 12:00 entries of the tests are still to come.
class ScheduleTest : public ::testing::Test {
protected:
    // Runs after the members are built but before a test calls bed.Start(), so the scheduler's
    // thread begins with this zone already in force.
    void SetUp() override
    {
        CaptureLog();
        // A fatal failure in SetUp keeps the test body from running, so a machine without the zone
        // fails here and not with misleading times later.
        ASSERT_TRUE(test_zone::ZoneInstalled(test_zone::kUtc));
        test_zone::UseZone(test_zone::kUtc);
        platform::RefreshZone();
        // The flag is static and outlives a test, so a value left by an earlier one would
        // otherwise carry over into this one.
        TimeState::DaylightSavingActive = false;
    }
    // The day's midnight of the scheduler's clock.
    uint32_t Midnight() { return bed.Now() - bed.Now() % 86400; }
    // Reads the due time under the bed's lock, because the scheduler's thread can change it. The
    // result is in seconds on the scheduler's clock, and 0 means that the entry is not armed.
    uint32_t Due(const CSchedule* entry)
    {
        uint32_t due = 0;
        bed.Locked([&] { due = entry->GetDueTime(); });
        return due;
    }

    // Declared ahead of the bed because members are built in order of declaration and destroyed in
    // reverse: this object is in place before the bed's constructor runs and goes after the bed.
    CaptureLogFirst logFirst;
    SchedulerBed bed{UtcSeconds(2024, 6, 21, 6, 0, 0)};
};

TEST_F(ScheduleTest, AClockTimeIsArmedUntilItsSecondAndNotAfter)
{
    ASSERT_TRUE(bed.Start());
    struct Case {
        const char* name;
        uint32_t armedAt;
        bool armed;
    };
    const Case cases[] = {
        {"one second before", Clock(6, 59, 59), true},
        {"at the time itself", Clock(7, 0, 0), true},
        {"one second after", Clock(7, 0, 1), false},
    };
    // Entries of earlier passes stay in the scheduler, so each pass needs an address of its own.
    // Addresses 0 and 1 belong to the built-in entries.
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bed.SetTime(UtcSeconds(2024, 6, 21) + c.armedAt);
        uint32_t due = 0;
        // The due time comes through the out parameter and not from a later Due() call: an entry
        // armed at its own second is already due, and once fired it is no longer armed.
        RecordingSchedule* entry = bed.AddEntry(SK_Schedule, Clock(7, 0, 0), id++, CXNode::kConditionAlways, &due);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(due, c.armed ? Midnight() + 25200 : 0u);
        bed.Wake();
        // Just the middle case fires. The first is still one second early and the last was not
        // armed at all.
        bed.Locked([&] { EXPECT_EQ(entry->firings.size(), c.armedAt == Clock(7, 0, 0) ? 1u : 0u); });
    }
}

TEST_F(ScheduleTest, AnEntryArmedBeforeItsTimeFiresAtThatTimeOnce)
{
    ASSERT_TRUE(bed.Start());
    bed.SetTime(UtcSeconds(2024, 6, 21, 6, 59, 59));
    // Added one second early, so the entry is armed but not yet due, and the first wake must leave
    // it alone.
    RecordingSchedule* entry = bed.AddEntry(SK_Schedule, Clock(7, 0, 0), 10);
    bed.Wake();
    bed.Locked([&] { EXPECT_TRUE(entry->firings.empty()); });
    bed.SetTime(UtcSeconds(2024, 6, 21, 7, 0, 0));
    bed.Wake();
    // A second wake half an hour later would show a repeated firing.
    bed.SetTime(UtcSeconds(2024, 6, 21, 7, 30, 0));
    bed.Wake();
    bed.Locked([&] {
        ASSERT_EQ(entry->firings.size(), 1u);
        // Midnight() is worked out from the 07:30 clock but gives the same start of day, so the
        // expected value is that day's 07:00:00.
        EXPECT_EQ(entry->firings[0], Midnight() + 25200);
        EXPECT_FALSE(entry->IsArmed()); // not again the same day
    });
}

TEST_F(ScheduleTest, ADisabledEntryOrOneWhoseConditionFailsWaitsForTheNextReArm)
{
    ASSERT_TRUE(bed.Start());
    // 09:00 is three hours ahead, so a due time of 0 can come from the failing condition and not
    // from the time being past.
    RecordingSchedule* never = bed.AddEntry(SK_Schedule, Clock(9, 0, 0), 10, CXNode::kConditionNever);
    RecordingSchedule* disabled = nullptr;
    bed.Locked([&] {
        // Built by hand so that the disabled status is set before the entry joins the scheduler.
        auto node = std::make_unique<RecordingSchedule>(SK_Schedule, 11);
        node->SetTimeWord(Clock(9, 0, 0), false);
        node->SetNodeStatus(CXEventBase::kStatusDisabled, 0);
        // The unique_ptr still owns the node during the call. If the add fails, the ASSERT leaves
        // the lambda and the node is freed; after a success, release() keeps it from being
        // destroyed while it is in the tree.
        ASSERT_TRUE(bed.scheduler->AddSubNode(node.get()));
        disabled = node.release();
    });
    EXPECT_EQ(Due(never), 0u);
    EXPECT_EQ(Due(disabled), 0u);

    // Lifts both holds in one locked block, so the scheduler's thread cannot run between the two
    // changes.
    bed.Locked([&] {
        never->SetConditionRef(CXNode::kConditionAlways, false);
        disabled->ClearNodeStatus(CXEventBase::kStatusDisabled, 0);
    });
    // The time change makes the scheduler arm its entries again. Neither is held back now, so both
    // become due 32400 seconds after midnight.
    bed.TimeChange();
    EXPECT_EQ(Due(never), Midnight() + Clock(9, 0, 0));
    EXPECT_EQ(Due(disabled), Midnight() + Clock(9, 0, 0));
}

TEST_F(ScheduleTest, SunRelativeTimesAreArmedAroundTodaysSunriseAndSunset)
{
    ASSERT_TRUE(bed.Start());
    // Longitude comes before latitude here. Both are in seconds of arc: 185400 / 3600 is 51.5
    // degrees north. The call has to precede the new entries, since they are armed from the sun
    // times it publishes.
    bed.Locked([&] { bed.scheduler->SetLocationAndTime(bed.scheduler->GetClock(), 0, 185400, false); });
    // London on 2024-06-21: sunrise 03:42:47, sunset 20:21:03. The clock is at 06:00.
    ASSERT_EQ(TimeState::DawnDuskSeconds[0].load(), 13367);
    // Index 0 holds sunrise and index 1 sunset, in seconds of the day: 20:21:03 is 72000 + 1260 +
    // 3 = 73263.
    ASSERT_EQ(TimeState::DawnDuskSeconds[1].load(), 73263);
    struct Case {
        const char* name;
        uint32_t word;
        uint32_t timeOfDay; // 0: not armed today
    };
    // A result outside the day is clamped to it. Five hours after sunset is 73263 + 18000 = 91263,
    // cut to 86399; five hours before sunrise is 13367 - 18000, raised to 0. Thirty minutes after
    // sunrise is 04:12:47, already past at 06:00.
    const Case cases[] = {
        {"30 minutes before sunset", TimeOfDayWord(TOD_BeforeDusk, 1800).Get(), 73263 - 1800},
        {"30 minutes after sunset", TimeOfDayWord(TOD_AfterDusk, 1800).Get(), 73263 + 1800},
        {"4 hours after sunrise", TimeOfDayWord(TOD_AfterDawn, 4 * 3600).Get(), 13367 + 4 * 3600},
        {"after sunset past midnight: the last second", TimeOfDayWord(TOD_AfterDusk, 5 * 3600).Get(), 86399},
        {"30 minutes after sunrise: past", TimeOfDayWord(TOD_AfterDawn, 1800).Get(), 0},
        {"before sunrise by more than sunrise: midnight, past", TimeOfDayWord(TOD_BeforeDawn, 5 * 3600).Get(), 0},
        {"an unknown reference: midnight, past", 0x05000000u, 0},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSchedule* entry = bed.AddEntry(SK_Schedule, c.word, id++);
        // An expected time of 0 stands for "not armed", which also fits the cases clamped to
        // midnight, as midnight is past at 06:00.
        EXPECT_EQ(Due(entry), c.timeOfDay != 0 ? Midnight() + c.timeOfDay : 0u);
    }
}

TEST_F(ScheduleTest, EditingAnArmedEntrysTimeReArmsItAtTheNewTime)
{
    ASSERT_TRUE(bed.Start());
    RecordingSchedule* entry = bed.AddEntry(SK_Schedule, Clock(8, 0, 0), 10);
    ASSERT_EQ(Due(entry), Midnight() + Clock(8, 0, 0));
    // The new time and UpdateHardware go under one lock, so the thread cannot act between them. No
    // TimeChange follows: the edit itself has to re-arm the entry.
    bed.Locked([&] {
        entry->SetTimeWord(Clock(9, 30, 0), true);
        entry->UpdateHardware(true, true);
    });
    EXPECT_EQ(Due(entry), Midnight() + Clock(9, 30, 0));
    bed.Locked([&] {
        entry->SetTimeWord(Clock(5, 0, 0), true); // already past today
        entry->UpdateHardware(true, true);
    });
    // 05:00 is an hour before the bed's clock. The entry is taken out of today's schedule and does
    // not become due at once.
    EXPECT_EQ(Due(entry), 0u);
}

TEST_F(ScheduleTest, ADeletedEntryLeavesTheTimedList)
{
    ASSERT_TRUE(bed.Start());
    RecordingSchedule* entry = bed.AddEntry(SK_Schedule, Clock(8, 0, 0), 10);
    bed.Locked([&] {
        // The new entry heads the list because it is the one armed entry.
        ASSERT_EQ(bed.scheduler->GetTimedListHead(), entry);
        EXPECT_TRUE(bed.scheduler->DeleteChildByID(10, 1));
        EXPECT_EQ(bed.scheduler->GetChild(10), nullptr);
        // The built-in entries (01:00 and 02:00) are past: nothing is left.
        EXPECT_EQ(bed.scheduler->GetTimedListHead(), nullptr);
    });
}

TEST_F(ScheduleTest, ThePropertiesReadAndWriteTheRecord)
{
    ASSERT_TRUE(bed.Start());
    RecordingSchedule* entry = bed.AddEntry(SK_Schedule, Clock(8, 0, 0), 10);
    // The third member is the size of the value in bytes, and it has to match what the property
    // expects.
    const PropertyDescriptor four{0, 0, 4};
    const PropertyDescriptor one{0, 0, 1};
    bed.Locked([&] {
        const uint32_t time = Clock(9, 15, 0);
        // SetProperty gives 1 for a value it took and 2 for one it refused.
        EXPECT_EQ(entry->SetProperty(662, &time, &four), 1u);
        const uint32_t group = 21;
        EXPECT_EQ(entry->SetProperty(666, &group, &four), 1u);
        const uint32_t scene = 3;
        EXPECT_EQ(entry->SetProperty(670, &scene, &four), 1u);
        const uint8_t further = 1;
        EXPECT_EQ(entry->SetProperty(663, &further, &one), 1u);

        EXPECT_EQ(entry->GetTimeWord(), time);
        // Group and scene are written one at a time into the same action word. Each write must
        // leave the other parts alone, which is why the code 9 is checked as well.
        EXPECT_EQ(BigSceneType(entry->GetAction()).Group(), 21u);
        EXPECT_EQ(BigSceneType(entry->GetAction()).GetScene(), 3u);
        EXPECT_EQ(BigSceneType(entry->GetAction()).Action(), 9u);
        EXPECT_TRUE(entry->IsAllowFurtherRouting());

        uint32_t value = 0;
        // Bit 0x200 of GetProperty's result marks a value as read-only; the value is delivered all
        // the same.
        EXPECT_EQ(entry->GetProperty(661, &value, &four, true) & 0x200u, 0x200u); // the action code is read-only
        EXPECT_EQ(value, 9u);
        EXPECT_EQ(entry->GetProperty(662, &value, &four, true) & 0x200u, 0u);
        EXPECT_EQ(value, time);

        // A value of the wrong size is refused and changes nothing.
        const size_t before = LinesContaining("Assert in file Schedule_w line").size();
        // Differs from the stored time, so a write that slipped through would show in the next
        // check.
        const uint16_t small = 5;
        const PropertyDescriptor two{0, 0, 2};
        EXPECT_EQ(entry->SetProperty(662, &small, &two), 2u);
        EXPECT_EQ(entry->GetTimeWord(), time);
        EXPECT_EQ(LinesContaining("Assert in file Schedule_w line").size(), before + 1);

        // The built-in entries show every value read-only.
        auto* builtIn = dynamic_cast<CSchedule*>(bed.scheduler->GetChild(0));
        ASSERT_NE(builtIn, nullptr);
        EXPECT_EQ(builtIn->GetProperty(662, &value, &four, true) & 0x200u, 0x200u);
        // The built-in entry at address 0 is set for 01:00, which is 3600.
        EXPECT_EQ(value, 3600u);
    });
}

TEST_F(ScheduleTest, TheJsonFormWritesTheTypeTheTargetAndTheTriggerTime)
{
    ASSERT_TRUE(bed.Start());
    struct Case {
        const char* name;
        uint32_t word;
        const char* style;
        double offset; // minutes; -1 for a clock time
    };
    // In a sun-relative word the reference sits from bit 24 up and the offset in seconds below it:
    // 0x04000708 is reference 4, after sunset, with 0x708 = 1800 seconds. An offset of 1830
    // seconds is 30.5 minutes and is written as 30.
    const Case cases[] = {
        {"30 minutes after sunset", 0x04000708, "After Sunset", 30},
        {"1830 s after sunset: whole minutes", TimeOfDayWord(TOD_AfterDusk, 1830).Get(), "After Sunset", 30},
        {"10 minutes before sunrise", TimeOfDayWord(TOD_BeforeDawn, 600).Get(), "Before Sunrise", 10},
        {"a clock time", Clock(7, 5, 0), "Clock", -1},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSchedule* entry = bed.AddEntry(SK_Schedule, c.word, id++);
        rapidjson::Document document(rapidjson::kObjectType);
        bed.Locked([&] { entry->Serialize(document, document.GetAllocator(), {}); });
        ASSERT_TRUE(document.HasMember("triggerTime"));
        const rapidjson::Value& trigger = document["triggerTime"];
        EXPECT_STREQ(trigger["timeStyle"].GetString(), c.style);
        // A negative offset can serve as the marker for a clock time because real offsets are
        // written without a sign: "Before" or "After" in the style gives the direction.
        if (c.offset < 0) {
            EXPECT_STREQ(trigger["time"].GetString(), "07:05:00");
        } else {
            EXPECT_EQ(trigger["offset"].GetDouble(), c.offset);
            EXPECT_STREQ(trigger["offsetUnits"].GetString(), "minutes");
        }
        EXPECT_STREQ(document["type"].GetString(), "Scheduled Scene Recall");
        EXPECT_STREQ(document["conditionRef"].GetString(), "Always");
    }

    // Enable and Disable entries have no type text.
    RecordingSchedule* enable = bed.AddEntry(SK_Enable, Clock(20, 0, 0), 20);
    rapidjson::Document document(rapidjson::kObjectType);
    bed.Locked([&] { enable->Serialize(document, document.GetAllocator(), {}); });
    EXPECT_STREQ(document["type"].GetString(), "");
}

TEST_F(ScheduleTest, AScheduledRecallReadsBackWhatItWrote)
{
    ASSERT_TRUE(bed.Start());
    RecordingSchedule* source = bed.AddEntry(SK_Schedule, TimeOfDayWord(TOD_AfterDusk, 1800).Get(), 10);
    // Starts with a different time from the source, so equal times after reading prove that the
    // time was taken from the document.
    RecordingSchedule* copy = bed.AddEntry(SK_Schedule, Clock(12, 0, 0), 11);
    rapidjson::Document document(rapidjson::kObjectType);
    bed.Locked([&] {
        source->SetAction(BigSceneType(5, 2, 3, 9).Word(), false);
        source->SetOptionBit(CXEventBase::kOptAllowFurtherRouting, true, false);
        source->SetFadeTime(250, false);
        source->Serialize(document, document.GetAllocator(), {});
        ASSERT_TRUE(document.HasMember("action"));
        EXPECT_EQ(document["action"]["G"].GetUint(), 5u);
        // The JSON counts these two parts from one while the action word counts from zero: 2 is
        // written as 3, and 3 as 4.
        EXPECT_EQ(document["action"]["B"].GetUint(), 3u);
        EXPECT_EQ(document["action"]["S"].GetUint(), 4u);
        copy->Deserialize(document, false);
        EXPECT_EQ(copy->GetAction(), source->GetAction());
        EXPECT_EQ(copy->GetTimeWord(), source->GetTimeWord());
        EXPECT_EQ(copy->GetFadeTime(), 250u);
        EXPECT_TRUE(copy->IsAllowFurtherRouting());
        EXPECT_EQ(copy->GetConditionRef(), CXNode::kConditionAlways);
    });

    // A trigger time of the wrong type is reported and keeps the entry's time.
    rapidjson::Document bad;
    // The document has no action either, so the trigger time is the one value that could go wrong
    // here.
    bad.Parse(R"({"type": "Scheduled Scene Recall", "triggerTime": "07:00"})");
    bed.Locked([&] {
        copy->Deserialize(bad, false);
        // The source's time still stands in the copy from the first read, so equality means that
        // nothing was overwritten.
        EXPECT_EQ(copy->GetTimeWord(), source->GetTimeWord());
    });
    EXPECT_EQ(LinesContaining("\"triggerTime\" is not an object").size(), 1u);

    // A type that names no schedule kind keeps the entry's own action: taken
    // as code 0 the recall would become a scene redirect.
    for (const char* type : {R"("type": "Scene Toggle", )", R"("type": "Scene Link", )", R"("type": 9, )", ""}) {
        SCOPED_TRACE(type);
        rapidjson::Document other;
        other.Parse((std::string("{") + type + R"("action": {"G": 7, "B": 1, "S": 2}})").c_str());
        ASSERT_TRUE(other.IsObject());
        bed.Locked([&] {
            copy->Deserialize(other, false);
            // "B" 1 and "S" 2 become 0 and 1 in the word. The group is taken from the document
            // too, while the code 9 is the entry's own.
            EXPECT_EQ(copy->GetAction(), BigSceneType(7, 0, 1, 9).Word());
        });
    }
    // One report each for "Scene Toggle", for "Scene Link" and for the number 9, which is not a
    // text at all.
    EXPECT_EQ(LinesContaining("names no entry kind; its action kept").size(), 3u);
}

TEST_F(ScheduleTest, TheSummaryGivesTheTimeOfDay)
{
    // The summary needs neither product info nor a running scheduler, so plain stack objects will
    // do.
    CSchedule clock(CProductId(SK_Schedule), 3, nullptr);
    clock.SetTimeWord(Clock(7, 5, 9), false);
    EXPECT_NE(clock.GetSummaryText().find("07:05:09"), std::string::npos);
    CSchedule sun(CProductId(SK_Schedule), 4, nullptr);
    const TimeOfDayWord word(TOD_AfterDusk, 1800);
    sun.SetTimeWord(word.Get(), false);
    // Compared with FormatTimeOfDay and not with a fixed text, so the summary and that function
    // have to agree on the wording.
    EXPECT_NE(sun.GetSummaryText().find(FormatTimeOfDay(word)), std::string::npos);
}

// The grouping report lists a schedule under its action group, with its time
// and what it does for the all-groups scope; built-in entries stay out.
TEST_F(ScheduleTest, TheGroupingRecordsNameTheActionGroup)
{
    CSchedule entry(CProductId(SK_Schedule), 3, nullptr);
    entry.SetTimeWord(Clock(7, 5, 9), false);
    entry.SetAction(BigSceneType(5, 1, 2, 9).Word(), false);
    CSchedule broadcast(CProductId(SK_Schedule), 4, nullptr);
    // Group 0xFFFF addresses all groups.
    broadcast.SetAction(BigSceneType(0xFFFF, 0, 0, 9).Word(), false);
    CSchedule builtIn(CProductId(SK_EmergencyFunctionTest), 5, nullptr);
    // Names group 5 just as the first entry does, so its absence from the records comes from its
    // being built in and not from its group.
    builtIn.SetAction(BigSceneType(5, 1, 0, 71).Word(), false);
    builtIn.SetOptionBit(CXEventBase::kOptSearchFlag, true, false);
    struct Case {
        uint32_t flags;
        std::vector<uint32_t> groups;
        std::vector<uint32_t> recordGroups; // of the records, in order
        uint32_t code;
    };
    // Bit 0x08 asks for schedules. With it, 0x20 takes every group, 0x40 the entries for all
    // groups at once, and 0x80 the groups in the list. A record's kind repeats the flags: 0x28 is
    // 40, 0x48 is 72 and 0x88 is 136.
    const Case cases[] = {
        {0x28, {}, {5, 0xFFFF}, 40},
        {0x48, {}, {0xFFFF}, 72},
        {0x88, {5}, {5}, 136},
        {0x88, {6}, {}, 0},
        {0x20, {}, {}, 0}, // schedules not asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        std::vector<GroupingRecord> list;
        for (CSchedule* schedule : {&entry, &broadcast, &builtIn})
            schedule->CollectDiagnostics(list, c.flags, c.groups);
        // Has to be fatal, because the loop below indexes recordGroups by the position in the
        // list.
        ASSERT_EQ(list.size(), c.recordGroups.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].kind, c.code);
            EXPECT_EQ(list[i].group, c.recordGroups[i]);
            EXPECT_TRUE(list[i].values.empty());
            const CSchedule* schedule = list[i].node == &entry ? &entry : &broadcast;
            // Just the 0x28 report carries text: the summary, a space and the description of the
            // action. The other two leave it empty.
            EXPECT_EQ(list[i].text,
                      c.code == 40 ? schedule->GetSummaryText() + " " + schedule->GetActionDescription() : "");
        }
    }
    // An empty description would still match in the comparison above, so it is ruled out here.
    EXPECT_NE(entry.GetActionDescription(), "");
}

} // namespace
