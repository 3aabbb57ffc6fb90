// The scheduler: its built-in entries, the midnight re-arm, a disabled
// scheduler, clock and location changes, the emergency-test commands, the
// type map, and its location as properties and JSON.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/TimeOfDayWord.h"
#include "foundation/TimeState.h"
#include "logic/LogicNodeClasses.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/SystemOptions.h"
#include "model/PropertyDescriptor.h"
#include "platform/TimeZone.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "comms/DiscoMsg.h"
#include "system/XDomain.h"
#include "tests/platform/TestZone.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SchedulerTestBed.h"

namespace {

using schedtest::RecordingSchedule;
using schedtest::SchedulerBed;
using schedtest::UtcSeconds;

// Gives seconds since midnight, the form of an entry's time word: Clock(10, 16, 10) is 36000 + 960
// + 10 = 36970. A sum of such a value and a day's midnight is a due time.
constexpr uint32_t Clock(uint32_t hours, uint32_t minutes, uint32_t seconds)
{
    return hours * 3600 + minutes * 60 + seconds;
}

// Switches the zone, then refreshes the platform's view of it, and last works out the daylight
// saving flag, which depends on both the zone and the current time. A test that moves its clock
// over a daylight saving change has to update the flag again. The ASSERT leaves this function but
// does not end the calling test.
void UseZone(const char* zone)
{
    ASSERT_TRUE(test_zone::ZoneInstalled(zone));
    test_zone::UseZone(zone);
    platform::RefreshZone();
    UpdateDaylightSavingFlag();
}

// Starts at 10:15:20 UTC on 21 June 2024. Both built-in entries are past by then, and the odd 20
// seconds make the rounding to the next whole minute visible in the emergency-test cases.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // These two areas have to pass detail messages as well, or trace lines would be missing
        // from the captured log.
        LetThrough(DF_SYSTEM, DL_DETAIL);
        LetThrough(DF_SCHEDULER, DL_DETAIL);
        UseZone(test_zone::kUtc);
        // Static state that outlives a test; it is reset so that an earlier test's override cannot
        // change the zone used here.
        TimeState::RouterZoneOverride = false;
    }
    // The New York tests leave the flag on. It is static, so it is cleared for whatever runs next,
    // also after a failed assertion.
    void TearDown() override { TimeState::DaylightSavingActive = false; }

    // Reads the due time under the bed's lock, since the scheduler's thread may be changing it; 0
    // means not armed.
    uint32_t Due(const CSchedule* entry)
    {
        uint32_t due = 0;
        bed.Locked([&] { due = entry->GetDueTime(); });
        return due;
    }
    // Takes the size under the lock because firings are recorded while the scheduler runs.
    size_t Firings(const RecordingSchedule* entry)
    {
        size_t count = 0;
        bed.Locked([&] { count = entry->firings.size(); });
        return count;
    }

    // Built before the bed and destroyed after it, by the order of declaration.
    CaptureLogFirst logFirst;
    SchedulerBed bed{UtcSeconds(2024, 6, 21, 10, 15, 20)};
};

TEST_F(SchedulerTest, NothingHappensAtMidnightBeforeTheFirstTimeChange)
{
    // The thread is not running yet, so these calls show that neither updating the clock nor
    // calculating the timeout sets a midnight by itself.
    bed.Locked([&] {
        EXPECT_EQ(bed.scheduler->GetNextMidnight(), CScheduler::kNoMidnight);
        bed.scheduler->UpdateClock();
        bed.scheduler->CalculateTimeout();
        EXPECT_EQ(bed.scheduler->GetNextMidnight(), CScheduler::kNoMidnight);
    });
    ASSERT_TRUE(bed.Start());
    // Starting brings the first time change, which sets the end of the current day: 00:00 on 22
    // June.
    bed.Locked([&] { EXPECT_EQ(bed.scheduler->GetNextMidnight(), UtcSeconds(2024, 6, 22)); });
}

TEST_F(SchedulerTest, TheThreadMakesTheTwoBuiltInEmergencyTests)
{
    ASSERT_TRUE(bed.Start());
    struct Case {
        uint32_t address;
        uint32_t kind;
        uint8_t code;
        uint32_t time;
    };
    // The two entries sit at the fixed addresses 0 and 1, with times of 01:00 and 02:00 in
    // seconds.
    const Case cases[] = {
        {0, SK_EmergencyFunctionTest, 71, 3600},
        {1, SK_EmergencyDurationTest, 72, 7200},
    };
    bed.Locked([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.address);
            auto* entry = dynamic_cast<CSchedule*>(bed.scheduler->GetChild(c.address));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->GetSubFamily(), c.kind);
            EXPECT_EQ(entry->GetAction(), BigSceneType(0, 1, 0, c.code).Word());
            EXPECT_EQ(entry->GetTrigger(), entry->GetAction());
            EXPECT_EQ(entry->GetTimeWord(), c.time);
            EXPECT_EQ(entry->GetConditionRef(), CXNode::kConditionAlways);
            // This flag is what marks an entry as built in.
            EXPECT_TRUE(entry->IsSearchFlag());
            EXPECT_EQ(entry->GetRefNumber(), c.address);
            // 10:15 is past both: they wait for midnight.
            EXPECT_FALSE(entry->IsArmed());
        }
        // The query counts built-in entries too. No scene schedule has been added, so the second
        // query has to fail.
        EXPECT_TRUE(bed.scheduler->HasScheduleOfKind(SK_EmergencyDurationTest));
        EXPECT_FALSE(bed.scheduler->HasScheduleOfKind(SK_Schedule));
    });
}

TEST_F(SchedulerTest, BuiltInEntriesMadeBeforeTheThreadAreKeptAndArmedByItsStart)
{
    // Half past midnight: both are still to come today.
    bed.SetTime(UtcSeconds(2024, 6, 21, 0, 30, 0));
    // Keeps the addresses of the entries made before the start, so that the same objects can be
    // recognised afterwards.
    std::vector<const CXNode*> made;
    bed.Locked([&] {
        bed.scheduler->CreateDefaultSchedules();
        made = {bed.scheduler->GetChild(0), bed.scheduler->GetChild(1)};
    });
    ASSERT_TRUE(bed.Start());
    bed.Locked([&] {
        // A count of two shows that the thread did not add a second pair beside the existing one.
        EXPECT_EQ(bed.scheduler->GetChildCount(), 2u);
        for (uint32_t address = 0; address < 2; ++address) {
            SCOPED_TRACE(address);
            auto* entry = dynamic_cast<CSchedule*>(bed.scheduler->GetChild(address));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry, made[address]) << "the thread keeps the entries it finds";
            EXPECT_TRUE(entry->IsArmed());
            // Address 0 is due at 01:00 and address 1 at 02:00, hence 1 + address as the hour.
            EXPECT_EQ(entry->GetDueTime(), static_cast<uint32_t>(UtcSeconds(2024, 6, 21, 1 + address)));
        }
    });
}

TEST_F(SchedulerTest, AtMidnightEveryEntryIsArmedForTheNewDay)
{
    ASSERT_TRUE(bed.Start());
    RecordingSchedule* early = bed.AddEntry(SK_Schedule, Clock(6, 0, 0), 10);   // past today
    RecordingSchedule* late = bed.AddEntry(SK_Schedule, Clock(11, 0, 0), 11);   // still to come
    RecordingSchedule* last = bed.AddEntry(SK_Schedule, Clock(23, 59, 59), 12); // the day's last second
    ASSERT_EQ(Due(early), 0u);
    // The clock jumps from 10:15:20 straight to the last second of the day. One wake has to fire
    // both the 11:00 entry, long overdue, and the one due this very second.
    bed.SetTime(UtcSeconds(2024, 6, 21, 23, 59, 59));
    bed.Wake();
    EXPECT_EQ(Firings(late), 1u);
    EXPECT_EQ(Firings(last), 1u);
    // 06:00 was already past when this entry was added, so it was never armed on the first day.
    EXPECT_EQ(Firings(early), 0u);

    bed.SetTime(UtcSeconds(2024, 6, 22, 0, 0, 0));
    bed.Wake();
    const uint32_t midnight = static_cast<uint32_t>(UtcSeconds(2024, 6, 22));
    // The same time words are now counted from the new midnight, whether or not the entry fired
    // the day before.
    EXPECT_EQ(Due(early), midnight + Clock(6, 0, 0));
    EXPECT_EQ(Due(late), midnight + Clock(11, 0, 0));
    EXPECT_EQ(Due(last), midnight + Clock(23, 59, 59));
    // The next re-arm is again one full day ahead, so the cycle carries on without a further time
    // change.
    bed.Locked([&] { EXPECT_EQ(bed.scheduler->GetNextMidnight(), midnight + 86400); });
    // The built-in entries are armed again too.
    bed.Locked([&] {
        EXPECT_EQ(dynamic_cast<CSchedule*>(bed.scheduler->GetChild(0))->GetDueTime(), midnight + 3600);
    });

    bed.SetTime(UtcSeconds(2024, 6, 22, 11, 0, 0));
    bed.Wake();
    EXPECT_EQ(Firings(early), 1u);
    // Once on each day. The 06:00 entry fires here for the first time, five hours after it fell
    // due.
    EXPECT_EQ(Firings(late), 2u);
}

TEST_F(SchedulerTest, TheTimedListTraceShowsEachScheduleWithItsExecutionTimeAndTimeWord)
{
    // The logic's registration installs what the trace reads of a schedule.
    RegisterLogicNodeClasses(GetNodeFactory());
    ASSERT_TRUE(bed.Start());
    bed.AddEntry(SK_Schedule, Clock(11, 0, 0), 10);
    // Drops what the start and the new entry logged, so the count below covers the trace alone.
    TestReader().Clear();
    bed.Locked([&] { bed.scheduler->TraceTheList(); });
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, "38" would become part of the escape.
    const std::vector<std::string> lines = LinesContaining("\x1b" "38m");
    // One line comes before the schedule and one after it. The built-in entries are past and so
    // not on the list, which leaves a single schedule line.
    ASSERT_EQ(lines.size(), 3u);
    // The execution time is shown as a date and time, the time word as its raw number: 11 * 3600 =
    // 39600.
    EXPECT_NE(lines[1].find("ExecuteTime_RealT: 11:00:00 21-Jun-2024 TimeOfDay.W: 39600"), std::string::npos);
    EXPECT_NE(lines[2].find("minutes to go"), std::string::npos);
}

TEST_F(SchedulerTest, ADisabledSchedulerDropsDueEntriesWithoutFiringThem)
{
    ASSERT_TRUE(bed.Start());
    RecordingSchedule* entry = bed.AddEntry(SK_Schedule, Clock(11, 0, 0), 10);
    // The status is set on the scheduler itself, after the entry was armed, so the entry still
    // becomes due.
    bed.Locked([&] { bed.scheduler->SetNodeStatus(1, 0); });
    bed.SetTime(UtcSeconds(2024, 6, 21, 11, 0, 0));
    bed.Wake();
    EXPECT_EQ(Firings(entry), 0u);
    // The entry has left the list and is not held back: enabling the scheduler later the same day
    // would not find it waiting.
    EXPECT_EQ(Due(entry), 0u);
}

TEST_F(SchedulerTest, ADaylightSavingChangeOnTheClockReArmsInTheNewLocalTime)
{
    UseZone(test_zone::kNewYork);
    // 2024-03-10: at 02:00 EST (07:00 UTC) the clocks go forward to 03:00 EDT.
    bed.SetTime(UtcSeconds(2024, 3, 10, 5, 30));
    // The flag set by UseZone was worked out for the bed's June date, when New York is on daylight
    // saving, so it has to be updated for the March clock.
    UpdateDaylightSavingFlag();
    ASSERT_FALSE(TimeState::DaylightSavingActive.load());
    ASSERT_TRUE(bed.Start());
    RecordingSchedule* entry = bed.AddEntry(SK_Schedule, Clock(8, 0, 0), 10);
    const uint32_t localMidnight = static_cast<uint32_t>(UtcSeconds(2024, 3, 10)); // MyTime of 00:00 local
    // Due times are counted on the local wall clock and not in UTC, so 08:00 is simply midnight
    // plus 28800.
    ASSERT_EQ(Due(entry), localMidnight + Clock(8, 0, 0));

    bed.SetTime(UtcSeconds(2024, 3, 10, 7, 30)); // 03:30 EDT
    UpdateDaylightSavingFlag();
    ASSERT_TRUE(TimeState::DaylightSavingActive.load());
    // The offset is now four hours: 07:30 UTC is 03:30 on the wall, though just two hours have
    // really passed since 00:30.
    EXPECT_EQ(bed.Now(), localMidnight + Clock(3, 30, 0));
    bed.TimeChange();
    // The due time keeps its number across the change, because the wall time is what counts. What
    // moves is the real moment at which the clock reaches it.
    EXPECT_EQ(Due(entry), localMidnight + Clock(8, 0, 0));

    // 08:00 on the wall is 12:00 UTC now, no longer 13:00.
    bed.SetTime(UtcSeconds(2024, 3, 10, 11, 59, 59));
    // 11:59:59 UTC is 07:59:59 local, one second early.
    bed.Wake();
    EXPECT_EQ(Firings(entry), 0u);
    bed.SetTime(UtcSeconds(2024, 3, 10, 12, 0, 0));
    bed.Wake();
    EXPECT_EQ(Firings(entry), 1u);
}

TEST_F(SchedulerTest, ANewLocationPublishesItsSunTimesAndReArmsTheSunRelativeEntries)
{
    ASSERT_TRUE(bed.Start());
    // At 0 N 0 E on 2024-06-21 the sun sets about 18:10; at 51.5 N at 20:21:03.
    RecordingSchedule* dusk = bed.AddEntry(SK_Schedule, TimeOfDayWord(TOD_AfterDusk, 600).Get(), 10);
    const uint32_t midnight = static_cast<uint32_t>(UtcSeconds(2024, 6, 21));
    // The due time for the bed's starting location. It has to be non-zero, or the entry would not
    // have been armed and the later comparison would say less.
    const uint32_t before = Due(dusk);
    ASSERT_NE(before, 0u);
    bed.Locked([&] {
        // The clock is brought up to date first, since its value goes into the next call and the
        // sun times depend on the date.
        bed.scheduler->UpdateClock();
        bed.scheduler->SetLocationAndTime(bed.scheduler->GetClock(), 0, 185400, false);
        EXPECT_EQ(bed.scheduler->GetLatitude(), 185400);
        EXPECT_EQ(bed.scheduler->GetZoneOffsetWord(), 0);
    });
    // The sun times are published at once by the location change, before any re-arm.
    EXPECT_EQ(TimeState::DawnDuskSeconds[1].load(), 73263);
    // The new times reach the entry at the re-arm that the change asks for.
    bed.TimeChange();
    // 73263 + 600 = 73863, which is 20:31:03.
    EXPECT_EQ(Due(dusk), midnight + 73263 + 600);
}

TEST_F(SchedulerTest, RunningTheEmergencyTestsNowRetimesTheTestEntriesInChildOrder)
{
    ASSERT_TRUE(bed.Start());
    // An ordinary schedule placed between the test entries in address order. It must keep its time
    // and must not use up one of the ten-second steps.
    RecordingSchedule* scene = bed.AddEntry(SK_Schedule, Clock(20, 0, 0), 5);
    // 03:00 is past, so without the command this entry would not run today.
    RecordingSchedule* group = bed.AddEntry(SK_EmergencyDurationTest, Clock(3, 0, 0), 9);
    bed.Locked([&] { bed.scheduler->RunEmergencyTestsNow(); });
    bed.Locked([&] {
        // 10:15:20 now: the next whole minute, then ten seconds apart.
        EXPECT_EQ(dynamic_cast<CSchedule*>(bed.scheduler->GetChild(0))->GetTimeWord(), Clock(10, 16, 0));
        EXPECT_EQ(dynamic_cast<CSchedule*>(bed.scheduler->GetChild(1))->GetTimeWord(), Clock(10, 16, 10));
        // The third test entry by address, 0, 1 and then 9, so it comes twenty seconds after the
        // first.
        EXPECT_EQ(group->GetTimeWord(), Clock(10, 16, 20));
        EXPECT_EQ(scene->GetTimeWord(), Clock(20, 0, 0));
    });
    // The re-arm the command asks for puts them on today's list.
    bed.TimeChange();
    // The command changes time words; the due time is checked after the re-arm, when the entry
    // counts as still to come.
    EXPECT_EQ(Due(group), static_cast<uint32_t>(UtcSeconds(2024, 6, 21)) + Clock(10, 16, 20));
}

// A node that stands for the emergency devices of three groups.
class EmergencyGroups : public standin::Branch {
public:
    explicit EmergencyGroups(uint32_t id) : Branch(id) {}
    // Group 4 is given twice, as when two devices share a group, and must still lead to one pair
    // of entries.
    void CollectGroupsForRemoval(std::vector<uint32_t>& list) override
    {
        for (uint32_t group : {4u, 9u, 4u, 12u})
            list.push_back(group);
    }
};

TEST_F(SchedulerTest, EmergencyTestEntriesAreMadeForEveryEmergencyGroup)
{
    ASSERT_TRUE(bed.Start());
    EmergencyGroups* devices = bed.tree.Add(bed.tree.router, std::make_unique<EmergencyGroups>(30));
    ASSERT_EQ(devices->GetParent(), bed.tree.router);
    bed.Locked([&] {
        std::vector<uint32_t> groups;
        bed.tree.root->CollectGroupsForRemoval(groups);
        // Collecting keeps the duplicate, so it is the making of the entries that has to drop it.
        EXPECT_EQ(groups.size(), 4u);
        bed.scheduler->CreateEmergencyTestSchedules();
    });
    // Copies of the values, so the checks further down can run without the lock.
    struct Made {
        uint32_t kind;
        uint32_t group;
        uint32_t time;
    };
    std::vector<Made> made;
    bed.Locked([&] {
        for (CSchedule* entry : bed.scheduler->GetSchedules()) {
            // Addresses 0 and 1 are the built-in entries, which were there before.
            if (entry->GetAddress() <= 1)
                continue;
            const BigSceneType action(entry->GetAction());
            made.push_back({entry->GetSubFamily(), action.Group(), entry->GetTimeWord()});
            EXPECT_EQ(entry->GetTrigger(), entry->GetAction());
            EXPECT_EQ(action.Action(), entry->GetSubFamily() == SK_EmergencyFunctionTest ? 71u : 72u);
        }
    });
    // Three different groups with a function test and a duration test each.
    ASSERT_EQ(made.size(), 6u);
    // Two entries a group, each group five seconds after the one before.
    for (uint32_t group : {4u, 9u, 12u}) {
        SCOPED_TRACE(group);
        // From 10:15:20 the next whole minute is 10:16:00. Group 4 gets that time, group 9 gets
        // 10:16:05 and group 12 gets 10:16:10.
        const uint32_t expected = Clock(10, 16, 0) + 5 * (group == 4 ? 0 : group == 9 ? 1 : 2);
        size_t count = 0;
        for (const Made& m : made) {
            if (m.group != group)
                continue;
            ++count;
            // Both tests of a group share one time.
            EXPECT_EQ(m.time, expected);
        }
        EXPECT_EQ(count, 2u);
    }
}

TEST_F(SchedulerTest, TheTypeMapFilesEntriesByGroupOrTransmissionRouter)
{
    ASSERT_TRUE(bed.Start());
    RecordingSchedule* scene = bed.AddEntry(SK_Schedule, Clock(20, 0, 0), 5);
    RecordingSchedule* output = bed.AddEntry(SK_EIO, Clock(20, 0, 0), 6);
    RecordingSchedule* daylight = bed.AddEntry(SK_DaylightSavingEnable, Clock(20, 0, 0), 7);
    bed.Locked([&] {
        scene->SetAction(BigSceneType(33, 0, 2, 9).Word(), false);
        // An EIO entry has no group, so the map files it under its transmission router.
        output->SetTransmissionRouter(0xC0A80105, false);
        // Uses group 33 as the scene entry does, but a daylight saving kind has no group, so it
        // must not turn up under 33.
        daylight->SetAction(BigSceneType(33, 0, 0, 12).Word(), false);
        // The map is rebuilt after the edits, so that the lookups see the new groups and router.
        bed.scheduler->RebuildScheduleMap();
        std::vector<CSchedule*> found;
        bed.scheduler->GetSchedulesOfType(33, found);
        EXPECT_EQ(found, std::vector<CSchedule*>{scene});
        // The vector still holds the previous result; the comparison holds because each lookup
        // replaces the contents.
        bed.scheduler->GetSchedulesOfType(0xC0A80105, found);
        EXPECT_EQ(found, std::vector<CSchedule*>{output});
        bed.scheduler->GetSchedulesOfType(0, found); // the built-in entries
        // Exactly two, so the daylight saving entry is not filed under 0 either.
        EXPECT_EQ(found.size(), 2u);
    });
}

TEST_F(SchedulerTest, TheLocationAsProperties)
{
    // The longitude is the second argument and the latitude the third. Property 35 reads the
    // latitude and 36 the longitude.
    bed.Locked([&] { bed.scheduler->SetLocationAndTime(bed.Now(), -7200, 185400, false); });
    PropertyDescriptor four{0, 0, 4};
    int32_t value = 0;
    EXPECT_NE(bed.scheduler->GetProperty(35, &value, &four, true), 2u);
    EXPECT_EQ(value, 185400);
    EXPECT_NE(bed.scheduler->GetProperty(36, &value, &four, true), 2u);
    EXPECT_EQ(value, -7200);

    const int32_t longitude = 3600;
    bed.Locked([&] { EXPECT_EQ(bed.scheduler->SetProperty(36, &longitude, &four), 1u); });
    EXPECT_EQ(bed.scheduler->GetLongitude(), 3600);
    // Writing one half of the location must leave the other as it was.
    EXPECT_EQ(bed.scheduler->GetLatitude(), 185400);

    PropertyDescriptor two{0, 0, 2};
    const size_t before = LinesContaining("Assert in file Scheduler_w line").size();
    // The descriptor's size of two bytes does not match the four-byte value, so the write is
    // refused with 2 and reported.
    EXPECT_EQ(bed.scheduler->SetProperty(35, &longitude, &two), 2u);
    EXPECT_EQ(bed.scheduler->GetLatitude(), 185400);
    EXPECT_EQ(LinesContaining("Assert in file Scheduler_w line").size(), before + 1);

    char zone[64] = {};
    // The size equals the buffer's length, which bounds the text written into it.
    PropertyDescriptor text{0, 0, 64};
    EXPECT_NE(bed.scheduler->GetProperty(37, zone, &text, true) & 0x200u, 0u); // read-only
    EXPECT_STREQ(zone, "GMT");
}

// The location a scheduler loads is the one stored for the workgroup of this
// program's own local node, also in a root whose local domain is another one
// (as an upload root's is); a change is stored for the root's local router.
TEST_F(SchedulerTest, TheLoadedLocationIsTheOneOfTheProgramsWorkgroup)
{
    // Changes the workgroup name in a domain's own record, which is where the key of the stored
    // location comes from.
    auto name = [](CXDomain& domain, const std::string& text) {
        domain.ChangeDiscoMsg([&](CDiscoMsg& record) { return record.SetWorkgroupName(text); }, false);
    };
    CXDomain& program = GetLocalNode();
    // Two separate domains are needed; with a single one the test could not tell whose name was
    // used.
    ASSERT_NE(&program, bed.design);
    // The local node is shared by the whole program, so its name is put back at the end.
    const std::string savedName = program.CopyDiscoMsg().GetWorkgroupName();
    name(program, "Program site");
    name(*bed.design, "Design site");
    // Latitude first, then longitude, in seconds of arc.
    ASSERT_TRUE(GetUserProfile().SetLocation("BRENWRKGRP_Program site", 185400, -3600));
    // A second location under the design root's name. Reading this one by mistake would give 1000
    // and 2000.
    ASSERT_TRUE(GetUserProfile().SetLocation("BRENWRKGRP_Design site", 1000, 2000));

    bed.Locked([&] { bed.scheduler->LoadLocation(); });
    EXPECT_EQ(bed.scheduler->GetLatitude(), 185400);
    EXPECT_EQ(bed.scheduler->GetLongitude(), -3600);

    // A program outside any named workgroup reads no location.
    name(program, "");
    bed.Locked([&] {
        // A marker value: a load that finds nothing to read has to leave it standing.
        bed.scheduler->SetLocationWord(CScheduler::kLatitude, 7);
        bed.scheduler->LoadLocation();
    });
    EXPECT_EQ(bed.scheduler->GetLatitude(), 7);

    bed.Locked([&] { bed.scheduler->SetLocationAndTime(bed.Now(), 7200, 90000, false); });
    int32_t latitude = 0;
    int32_t longitude = 0;
    // Storing goes by the design root's name, although loading goes by the program's. The getter
    // takes latitude first, the reverse of SetLocationAndTime.
    ASSERT_TRUE(GetUserProfile().GetLocation("BRENWRKGRP_Design site", latitude, longitude));
    EXPECT_EQ(latitude, 90000);
    EXPECT_EQ(longitude, 7200);
    name(program, savedName);
}

TEST_F(SchedulerTest, ALocationChangeReachesTheSchedulerOfAnotherRouter)
{
    auto other = std::make_unique<CXDomain>(CProductId(standin::kRouterKind), 2, nullptr);
    // The twin has the same kind and address as the bed's scheduler but hangs under another
    // router. AddSubNode puts it into that router's tree.
    auto* twin = new CScheduler(CProductId(CScheduler::kKind), CScheduler::kAddress,
                                GetNodeFactory().GetProductInfoBySubFamily(CScheduler::kKind));
    ASSERT_TRUE(other->AddSubNode(twin));
    // Declared before the message so that it outlives it, as the message works on this buffer's
    // data.
    SysXMsgBuffer buffer = Buffer({Hdr(4)});
    CXMsg msg;
    bed.Locked([&] {
        bed.scheduler->SetLocationWord(CScheduler::kLatitude, 185400);
        bed.scheduler->SetLocationWord(CScheduler::kLongitude, -3600);
        // The location field has to be marked as changed, as AddChangedFieldsToMessage writes the
        // marked fields.
        bed.scheduler->MarkFieldsChanged(1u << CScheduler::kLocationField);
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        ASSERT_TRUE(bed.scheduler->AddChangedFieldsToMessage(msg));
        msg.SetTimeStamp(0x12345);
        bed.scheduler->SendToVersionInRouter(other.get(), msg, false);
    });
    EXPECT_EQ(twin->GetLatitude(), 185400);
    EXPECT_EQ(twin->GetLongitude(), -3600);
    // The twin takes over the message's time stamp along with the values.
    EXPECT_GE(twin->GetTimeStamp(), 0x12345u);

    // A router without a scheduler is reported and changes nothing.
    CXDomain bare(CProductId(standin::kRouterKind), 3, nullptr);
    const size_t before = LinesContaining("Assert in file Scheduler_w line").size();
    // Reuses the filled message, so the missing scheduler is the one difference from the call
    // above.
    bed.Locked([&] { bed.scheduler->SendToVersionInRouter(&bare, msg, false); });
    EXPECT_EQ(LinesContaining("Assert in file Scheduler_w line").size(), before + 1);
}

// Only this computer as the time source (bit 2 of the run-time options) or a
// scheduler that is not live writes the computer's zone into the router's
// record; bit 2 of the application state (caching complete) has no say.
TEST_F(SchedulerTest, ARouterTakesTheComputersZoneOnlyWhenTheComputerIsTheTimeSource)
{
    UseZone(test_zone::kNewYork);
    UpdateDaylightSavingFlag(); // June: daylight saving, four hours west of UTC
    // A marker that differs from the zone offset expected below, so an unwritten record is easy to
    // tell.
    constexpr int32_t kUntouched = 12345;
    // Offsets count positive to the west: four hours are 14400 seconds.
    constexpr int32_t kNewYorkSummer = 4 * 3600;
    struct Case {
        bool live;
        bool timeSource;     // run-time option bit 2
        bool cachingComplete; // application-state option bit 2
        int32_t expected;
    };
    // Each pair of live cases differs in caching alone and expects the same result. The last case
    // has no time source either, so being not live is enough by itself.
    const Case cases[] = {
        {true, false, true, kUntouched},
        {true, false, false, kUntouched},
        {true, true, false, kNewYorkSummer},
        {true, true, true, kNewYorkSummer},
        {false, false, false, kNewYorkSummer},
    };
    // Both option sets are shared by the whole program, so they are saved here and put back after
    // the loop.
    const uint32_t preferences = GetSystemOptions().GetPreferences();
    const uint32_t options = GetApplicationState().GetOptionBits();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "live " << c.live << " time source " << c.timeSource << " caching complete "
                                        << c.cachingComplete);
        // 0x4 is bit 2. The other preferences keep their values in either case.
        GetSystemOptions().SetPreferences(c.timeSource ? (preferences | 0x4) : (preferences & ~0x4u));
        GetApplicationState().SetOptionBitsTo(0x4, c.cachingComplete);
        bed.Locked([&] {
            // The marker is written afresh in each pass, so an offset left by the case before
            // cannot pass for a new one.
            bed.design->ChangeDiscoMsg([](CDiscoMsg& record) { return record.SetTimeZoneOffset(kUntouched); }, false);
            bed.scheduler->SetFlag(CXNode::Live, c.live);
            bed.scheduler->UpdateClock();
            bed.scheduler->SyncRouterTimeZone();
            EXPECT_EQ(bed.design->CopyDiscoMsg().GetTimeZoneOffset(), c.expected);
            // The bed's scheduler is live just for the length of the check.
            bed.scheduler->SetFlag(CXNode::Live, false);
        });
    }
    GetSystemOptions().SetPreferences(preferences);
    GetApplicationState().SetOptionBits(options);
}

TEST_F(SchedulerTest, AnUploadedEntryIsADesignCopyOfTheLiveOne)
{
    const CEntity* info = GetNodeFactory().GetProductInfoBySubFamily(SK_Schedule);
    CSchedule live(CProductId(SK_Schedule), 40, info);
    live.SetTimeWord(TimeOfDayWord(TOD_BeforeDusk, 900).Get(), false);
    live.SetAction(BigSceneType(7, 1, 2, 9).Word(), false);
    live.SetConditionRef(CXNode::kConditionAlways, false);
    CSchedule conditional(CProductId(SK_Schedule), 41, info);
    // A condition other than the built-in ones, which has to be mapped to a condition in the new
    // tree.
    conditional.SetConditionRef(6, false);
    const size_t before = LinesContaining("Assert in file Scheduler_w line").size();
    bed.Locked([&] {
        // The first argument is the address in the new tree, so the copy sits at 50 although its
        // source has 40.
        auto* copy = dynamic_cast<CSchedule*>(bed.scheduler->CreateChildFrom(50, &live));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(bed.scheduler->GetChild(50), copy);
        EXPECT_EQ(copy->GetSubFamily(), static_cast<uint32_t>(SK_Schedule));
        EXPECT_EQ(copy->GetTimeWord(), live.GetTimeWord());
        EXPECT_EQ(copy->GetAction(), live.GetAction());
        // The "always" condition is carried over as it is and needs no conditions container.
        EXPECT_EQ(copy->GetConditionRef(), CXNode::kConditionAlways);

        // Without a conditions container a condition cannot be mapped: reported, the copy stays.
        EXPECT_NE(bed.scheduler->CreateChildFrom(51, &conditional), nullptr);
        // Without a source nothing is made and the address stays free.
        EXPECT_EQ(bed.scheduler->CreateChildFrom(52, nullptr), nullptr);
        EXPECT_EQ(bed.scheduler->GetChild(52), nullptr);
    });
    // The total covers all three calls, the report of the unmapped condition among them.
    EXPECT_EQ(LinesContaining("Assert in file Scheduler_w line").size(), before + 2);
}

TEST_F(SchedulerTest, TheLocationInJson)
{
    bed.Locked([&] { bed.scheduler->SetLocationAndTime(bed.Now(), -7200, 185400, false); });
    rapidjson::Document document(rapidjson::kObjectType);
    // The scheduler is written as an element of an array, even when there is just one.
    bed.scheduler->SerializeOperation(document, {});
    ASSERT_TRUE(document.HasMember("scheduler") && document["scheduler"].IsArray());
    ASSERT_EQ(document["scheduler"].Size(), 1u);
    const rapidjson::Value& written = document["scheduler"][0];
    ASSERT_TRUE(written.HasMember("timeAndLocation"));
    EXPECT_EQ(written["timeAndLocation"]["latitude"].GetInt64(), 185400);
    // Seconds of arc again: -7200 is two degrees, and the sign is kept.
    EXPECT_EQ(written["timeAndLocation"]["longitude"].GetInt64(), -7200);
    EXPECT_EQ(written["timeAndLocation"]["timeZone"].GetInt64(), 0);
    EXPECT_EQ(written["timeAndLocation"]["daylightSaving"].GetUint64(), 0u);

    // A zone of the file changes nothing: the zone is the computer's.
    rapidjson::Document read;
    // The sub-family text is taken from the written form, so the document names the same kind of
    // node when it is read back.
    const std::string subFamily = written["subFamily"].GetString();
    const std::string text = "{\"subFamily\": \"" + subFamily +
                             "\", \"timeAndLocation\": {\"latitude\": -120000, \"longitude\": 5000, "
                             "\"timeZone\": 19800, \"daylightSaving\": 1}}";
    read.Parse(text.c_str());
    bed.Locked([&] { bed.scheduler->Deserialize(read, false); });
    EXPECT_EQ(bed.scheduler->GetLatitude(), -120000);
    EXPECT_EQ(bed.scheduler->GetLongitude(), 5000);
    // The daylight word is taken from the file, unlike the zone next to it.
    EXPECT_EQ(bed.scheduler->GetDaylightWord(), 1);
    EXPECT_EQ(bed.scheduler->GetZoneOffsetWord(), 0);

    // A member of the wrong type is reported and keeps what was there.
    read.Parse(("{\"subFamily\": \"" + subFamily +
                "\", \"timeAndLocation\": {\"latitude\": \"north\", \"longitude\": 6000}}")
                   .c_str());
    bed.Locked([&] { bed.scheduler->Deserialize(read, false); });
    EXPECT_EQ(bed.scheduler->GetLatitude(), -120000);
    // The members are read one by one, so the bad latitude does not keep the longitude from being
    // taken.
    EXPECT_EQ(bed.scheduler->GetLongitude(), 6000);
    EXPECT_EQ(LinesContaining("\"latitude\" is not a 32-bit integer").size(), 1u);
}

} // namespace
