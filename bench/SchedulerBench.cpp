// A router's scheduler and its timed engines over a simulated week, on one
// injected clock. The scheduler holds 1000 schedule entries (clock times and
// times around sunrise and sunset, London in June) in its timed list; beside
// it, in the same design router, the routing-entry container holds a modest
// set of timed engines: presence detection in 12 rooms, 4 Light over Time
// runs, 4 sun trackers (at the scheduler's location) and an open-loop
// constant light. A script of the building's day feeds them: sensor
// retriggers while a room is occupied, the morning scene calls that start the
// Light over Time runs and the constant light, the evening calls that stop
// the runs, and a daylight reading on the constant light's polled input
// every 10 minutes.
//
// The clock jumps from one wake-up to the next, whichever comes first: the
// scheduler's (its head entry's due time, or midnight, when every entry is
// armed again and the sun times are recomputed), the container's (its timed
// list's head) or the script's next input. The engines need no minute steps:
// their timers (30 s sun, 60 s curve steps, 5 s polls, the presence waits)
// are due at exact hundredths, and the container's thread itself wakes at its
// list's head; a minute grid would bunch them and change what they send.
// The container's and the scheduler's threads wait for their locks meanwhile,
// so that only the week moves the clock and serves the timers.
//
// Against it, in the same run, the plain way: every simulated day the same
// entries' times (the schedule entries' resolved times, the engine timer
// firings the week met and the script's inputs) put into a vector, sorted,
// and walked.
//
// Counters: ms_per_day (a simulated day through the scheduler and the
// engines), ms_per_day_vector (the same day through the sorted vector),
// ratio_vs_vector (the first over the second), firings_per_day (schedule
// entries), engine_timers_per_day (engine timer firings),
// engine_messages_per_day (what the engines sent) and inputs_per_day. Figures
// to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/TickClock.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/tables/NodeFamilies.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/LogicNodeClasses.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/WfmAction.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/MessageWords.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/SchedulerTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

constexpr uint32_t kEntries = 1000;
constexpr uint32_t kDays = 7;
constexpr uint32_t kDay = 86400;
constexpr uint64_t kDayMs = uint64_t{kDay} * 1000;
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

#ifdef NDEBUG
constexpr int kTimedWeeks = 3;
#else
// An unoptimised build (the sanitizers') shows that the week runs, not how fast: once is enough.
constexpr int kTimedWeeks = 1;
#endif

constexpr uint32_t kRooms = 12;
constexpr uint32_t kRuns = 4;
constexpr uint32_t kTrackers = 4;
constexpr uint32_t kConstantLights = 1; // its 5 s polls outnumber all the other timers

constexpr uint8_t kUnoccupied = 1;
constexpr uint16_t kFirstPolledInput = 77;

using routingtest::Word;

// The groups would answer an ordinary scene: presence is checked and absence confirmed.
uint16_t LastSceneStandIn(CXNode* /*groups*/, uint16_t /*group*/, uint8_t /*block*/)
{
    return 4;
}

// One input of the building's day.
struct Input {
    enum Kind : uint8_t { Trigger, Polled };
    uint64_t ms = 0;       // UTC milliseconds
    Kind kind = Trigger;
    CXEvent* entry = nullptr;
    uint32_t scene = 0;
    uint32_t fade = 0;     // a retrigger's "ago"
    uint16_t value = 0;    // a polled value
    uint16_t polled = 0;   // its input
};

struct Tally {
    uint64_t firings = 0;
    uint64_t engineTimers = 0;
    uint64_t messages = 0;
};

struct Fixture {
    Fixture() : bed(schedtest::UtcSeconds(2024, 6, 21))
    {
        start = static_cast<uint32_t>(schedtest::UtcSeconds(2024, 6, 21));
        if (!bed.Start())
            return;
        bed.Locked([&] {
            bed.scheduler->UpdateClock();
            bed.scheduler->SetLocationAndTime(bed.scheduler->GetClock(), 0, 185400, false);
        });
        Lcg random(2150);
        for (uint32_t i = 0; i < kEntries; ++i) {
            uint32_t word = random.Next(kDay);
            if (random.Next(10) < 3)
                word = TimeOfDayWord(1 + random.Next(4), random.Next(7200)).Get();
            schedtest::RecordingSchedule* entry = bed.AddEntry(SK_Schedule, word, 10 + i);
            if (entry == nullptr)
                return;
            entries.push_back(entry);
        }
        if (!AddEngines())
            return;
        MakeScript(random);
        engineTimes.assign(kDays, {});
        ready = true;
    }
    ~Fixture()
    {
        if (events != nullptr)
            events->KillThreadAndEvents();
        SetGroupLastSceneQuery(nullptr);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    bool Ready() const { return ready && entries.size() == kEntries; }

    // The routing container beside the scheduler, its thread running so that
    // entry timers live in its timed list; the kinds join the scheduler's in
    // the factory (a fresh factory would drop the records the scheduler uses).
    bool AddEngines()
    {
        routingtest::AddRoutingKinds(GetNodeFactory());
        SetGroupLastSceneQuery(&LastSceneStandIn);
        bed.tree.Add(bed.design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
        events = bed.tree.Add(bed.design,
                              std::make_unique<CXEvents>(CProductId(CXEvents::kKind), CXEvents::kAddress, nullptr));
        events->SetFlag(CXNode::Design, true);
        events->StartThreads(0);
        // A posted call runs once the thread's start (the built-in entries) is done.
        // Shared: a call that comes after the wait gave up still has its flag.
        auto started = std::make_shared<std::atomic<bool>>(false);
        if (!events->PostCall([started] { *started = true; }))
            return false;
        for (int i = 0; i < 20000 && !*started; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!*started)
            return false;

        CCSLockGuard system(&CXNode::GetGlobalLock(), "SchedulerBench");
        CCSLockGuard node(events->GetLock(), "SchedulerBench");
        events->UpdateClock();
        bool ok = true;
        uint32_t id = 2;
        const auto add = [&](uint32_t kind, uint32_t trigger, uint32_t action) -> CXEvent* {
            std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(CProductId(kind), id++, false));
            auto* entry = dynamic_cast<CXEvent*>(made.get());
            if (entry == nullptr) {
                ok = false;
                return nullptr;
            }
            entry->SetDefaults(0);
            entry->SetRecordWord(CXEventBase::kWordTrigger, trigger, false);
            entry->SetRecordWord(CXEventBase::kWordAction, action, false);
            if (!events->AddSubNode(entry)) {
                ok = false;
                return nullptr;
            }
            made.release();
            return entry;
        };
        for (uint16_t r = 0; r < kRooms && ok; ++r) {
            const auto group = static_cast<uint16_t>(100 + r);
            if (CXEvent* entry = add(RE_PresenceRedirect, Word(group, 1, 0, 4), Word(group, 1, 2, 4)))
                presence.push_back(entry);
        }
        for (uint16_t k = 0; k < kRuns && ok; ++k) {
            CXEvent* entry = add(RE_ColourTempSequencer, Word(200 + k, 1, 0, 98), Word(210 + k, 1, 0, 98));
            CColourAndIntensityPointsField* points = entry != nullptr ? entry->GetLoTPoints() : nullptr;
            if (points == nullptr) {
                ok = false;
                break;
            }
            // A day-long curve from off to full, warm to cool: a step every minute.
            LoTPoint first;
            first.intensity = 0;
            first.colourKind = CColourAndIntensityPointsField::kColourTemperature;
            first.first = 370;
            LoTPoint last = first;
            last.minutes = 1440;
            last.intensity = 51200;
            last.first = 153;
            points->SetPoints({first, last});
            entry->SetLoTOption(1, 1, false); // the run counts from its start
            entry->SetLoTRepeatMinutes(1440, false);
            lightOverTime.push_back(entry);
        }
        for (uint16_t s = 0; s < kTrackers && ok; ++s) {
            const auto group = static_cast<uint16_t>(300 + s);
            if (CXEvent* entry = add(RE_SunTracking, Word(group, 1, 0, 82), Word(group, 1, 0, 82))) {
                entry->SetFadeTime(400, false);
                sunTracking.push_back(entry);
            }
        }
        for (uint16_t c = 0; c < kConstantLights && ok; ++c) {
            if (CXEvent* entry = add(RE_OLoopConstantLight, Word(400 + c, 1, 0, 84), Word(410 + c, 1, 0, 84))) {
                entry->SetRecordWord(CXEventBase::kWord14, kFirstPolledInput + c, false);
                constantLight.push_back(entry);
            }
        }
        return ok;
    }

    // The building's week, the same every run.
    void MakeScript(Lcg& random)
    {
        const uint64_t startMs = uint64_t{start} * 1000;
        constexpr uint64_t kHour = 3600'000;
        constexpr uint64_t kMinute = 60'000;
        for (uint32_t d = 0; d < kDays; ++d) {
            const uint64_t midnight = startMs + d * kDayMs;
            // Three visits a room a day; the sensor retriggers every minute while someone is in.
            for (CXEvent* room : presence) {
                const uint32_t retrigger = Word(BigSceneType(room->GetTrigger()).Group(), 1, 0, 39);
                for (int visit = 0; visit < 3; ++visit) {
                    const uint64_t arrive = midnight + 7 * kHour + random.Next(13 * 3600) * 1000ull;
                    const uint64_t stay = (10 + random.Next(80)) * kMinute;
                    for (uint64_t at = arrive; at < arrive + stay; at += kMinute)
                        inputs.push_back({at, Input::Trigger, room, retrigger, 0, 0, 0});
                }
            }
            // The runs start in the morning and are switched off in the evening.
            for (size_t k = 0; k < lightOverTime.size(); ++k) {
                const auto group = static_cast<uint16_t>(200 + k);
                inputs.push_back({midnight + 7 * kHour + k * kMinute, Input::Trigger, lightOverTime[k],
                                  Word(group, 1, 2, 14), 100, 0, 0});
                inputs.push_back({midnight + 22 * kHour + k * kMinute, Input::Trigger, lightOverTime[k],
                                  Word(group, 1, 14, 14), 100, 0, 0});
            }
            for (size_t c = 0; c < constantLight.size(); ++c)
                inputs.push_back({midnight + 7 * kHour, Input::Trigger, constantLight[c],
                                  Word(static_cast<uint16_t>(400 + c), 1, 0, 15), 0, 0, 0});
            // Daylight on the polled inputs: dark at night, brightest in the early afternoon.
            for (uint64_t at = 0; at < kDayMs; at += 10 * kMinute) {
                const double hour = static_cast<double>(at) / kHour;
                const double sun = std::max(0.0, std::sin(3.14159265358979 * (hour - 4.5) / 17.0));
                for (size_t c = 0; c < constantLight.size(); ++c)
                    inputs.push_back({midnight + at, Input::Polled, nullptr, 0, 0,
                                      static_cast<uint16_t>(20 + 200 * sun + random.Next(20)),
                                      static_cast<uint16_t>(kFirstPolledInput + c)});
            }
        }
        std::stable_sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.ms < b.ms; });
    }

    // Every engine back to its first state at the week's start: the clock
    // went back, and timers filed at the last week's end would not fall due
    // for a week.
    void ResetEngines()
    {
        for (CXEvent* entry : presence) {
            entry->DisarmTimer();
            entry->SetState(kUnoccupied, false);
        }
        for (CXEvent* entry : lightOverTime) {
            entry->DisarmTimer();
            entry->SetState(0, false);
        }
        // Staggered, as entries made at different times would be.
        uint32_t offset = 100;
        for (CXEvent* entry : sunTracking) {
            entry->SetTransientByte(CXEventBase::kTrLastScene, 0xFF, false);
            entry->ArmTimer(offset);
            offset += 700;
        }
        for (CXEvent* entry : constantLight) {
            entry->SetTransientByte(CXEventBase::kTrEngineState, 0, false);
            entry->ArmTimer(offset % 500 + 1);
            offset += 230;
        }
        bed.tree.Sent().clear();
    }

    void Deliver(const Input& input)
    {
        WfmAction record;
        record.SetTime(NowTicks());
        record.SetFadeTime(input.fade);
        record.SetRoutable(true);
        if (input.kind == Input::Trigger) {
            record.SetScene(input.scene);
            // As the container hands a matched record to its entry.
            input.entry->HandleTrigger(nullptr, record, 14, record.GetTime(), true);
            return;
        }
        // The container keeps the polled value from the routed record; what
        // the routing of that record itself sends is none of the engines'.
        record.SetScene(Word(999, 0, 0, 121));
        record.SetPolled(input.polled, input.value);
        std::vector<standin::CapturedMessage>& sent = bed.tree.Sent();
        const size_t before = sent.size();
        NodeMessage message(*events, SysXAction, 14, record.Bytes(), WfmAction::kSize);
        if (message.ok)
            events->MessageFromQ(message.msg, nullptr);
        sent.erase(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
    }

    // The week from its first midnight to the last. Every engine timer
    // firing's time is kept, by day, for the vector to walk: a push into
    // room kept from the last week, next to nothing beside the firing itself.
    Tally RunWeek()
    {
        Tally tally;
        const uint64_t startMs = uint64_t{start} * 1000;
        const uint64_t endMs = startMs + kDays * kDayMs;
        // Only this thread moves the clock and serves the timers: the
        // container's thread waits for its lock until the week is over.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "SchedulerBench");
        CCSLockGuard node(events->GetLock(), "SchedulerBench");
        bed.SetTime(start);
        bed.TimeChange();
        events->UpdateClock();
        ResetEngines();
        std::vector<standin::CapturedMessage>& sent = bed.tree.Sent();
        for (std::vector<uint64_t>& day : engineTimes)
            day.clear();

        // Only the scheduler's own wake-ups change its list while its thread is held off.
        const auto schedulerDue = [&] {
            uint32_t due = 0;
            bed.Locked([&] {
                const CXTNode* head = bed.scheduler->GetTimedListHead();
                due = head != nullptr ? head->GetNextTime() : bed.scheduler->GetNextMidnight();
            });
            return uint64_t{due} * 1000;
        };
        uint64_t now = startMs;
        uint64_t schedulerAt = schedulerDue();
        size_t next = 0;
        for (;;) {
            uint64_t engineAt = kNever;
            if (const CXTNode* head = events->GetTimedListHead()) {
                const int32_t ahead = static_cast<int32_t>(head->GetNextTime() - events->GetClock());
                engineAt = now + static_cast<uint64_t>(std::max(ahead, 0)) * 10;
            }
            const uint64_t inputAt = next < inputs.size() ? inputs[next].ms : kNever;
            const uint64_t at = std::max(std::min({schedulerAt, engineAt, inputAt}), now);
            if (at >= endMs)
                break;
            // The tick and the calendar clock move together, as time passes.
            bed.clock.Advance(at - now);
            now = at;
            if (schedulerAt <= at) {
                bed.Wake();
                // The scheduler's clock counts seconds: it wakes at most once in each.
                schedulerAt = std::max(schedulerDue(), at + 1000);
            }
            events->UpdateClock();
            if (engineAt <= at) {
                const uint32_t clock = events->GetClock();
                for (const CXTNode* item = events->GetTimedListHead();
                     item != nullptr && static_cast<int32_t>(clock - item->GetNextTime()) >= 0;
                     item = item->GetNextInTime()) {
                    ++tally.engineTimers;
                    engineTimes[(at - startMs) / kDayMs].push_back(at);
                }
                events->ServiceTimedList(clock, false);
            }
            while (next < inputs.size() && inputs[next].ms <= at)
                Deliver(inputs[next++]);
            // The captures only grow: counted and dropped as they come.
            if (sent.size() >= 4096) {
                tally.messages += sent.size();
                sent.clear();
            }
        }
        tally.messages += sent.size();
        sent.clear();
        bed.Locked([&] {
            for (schedtest::RecordingSchedule* entry : entries) {
                tally.firings += entry->firings.size();
                entry->firings.clear();
            }
        });
        return tally;
    }

    // The same week through a vector of the same times (the engines' as the
    // last week through them met them), resolved, sorted and walked every
    // midnight.
    uint64_t RunWeekVector() const
    {
        std::vector<std::pair<uint64_t, const void*>> day;
        uint64_t firings = 0;
        size_t next = 0;
        const uint64_t startMs = uint64_t{start} * 1000;
        for (uint32_t d = 0; d < kDays; ++d) {
            const uint32_t midnight = start + d * kDay;
            const uint64_t endOfDay = startMs + (d + 1) * kDayMs;
            day.clear();
            for (const CSchedule* entry : entries)
                day.emplace_back(
                    (uint64_t{midnight} + ResolveTimeOfDay(TimeOfDayWord(entry->GetTimeWord()))) * 1000, entry);
            for (const uint64_t at : engineTimes[d])
                day.emplace_back(at, nullptr);
            for (; next < inputs.size() && inputs[next].ms < endOfDay; ++next)
                day.emplace_back(inputs[next].ms, &inputs[next]);
            std::sort(day.begin(), day.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [due, item] : day) {
                benchmark::DoNotOptimize(item);
                firings += due >= uint64_t{midnight} * 1000 ? 1 : 0;
            }
        }
        return firings;
    }

    schedtest::SchedulerBed bed;
    std::vector<schedtest::RecordingSchedule*> entries;
    CXEvents* events = nullptr;
    std::vector<CXEvent*> presence;
    std::vector<CXEvent*> lightOverTime;
    std::vector<CXEvent*> sunTracking;
    std::vector<CXEvent*> constantLight;
    std::vector<Input> inputs;
    std::vector<std::vector<uint64_t>> engineTimes; // by day
    uint32_t start = 0;
    bool ready = false;
};

void BM_SchedulerWeek(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.Ready()) {
        state.SkipWithError("the scheduler or the engines could not be set up");
        return;
    }
    Tally tally;
    const PairedTimes times = TimePairs(
        state, [&] { tally = fixture.RunWeek(); }, [&] { benchmark::DoNotOptimize(fixture.RunWeekVector()); });
    const double days = static_cast<double>(state.iterations()) * kDays;
    state.counters["entries"] = kEntries;
    state.counters["engine_entries"] = static_cast<double>(fixture.presence.size() + fixture.lightOverTime.size() +
                                                           fixture.sunTracking.size() + fixture.constantLight.size());
    state.counters["firings_per_day"] = static_cast<double>(tally.firings) / kDays;
    state.counters["engine_timers_per_day"] = static_cast<double>(tally.engineTimers) / kDays;
    state.counters["engine_messages_per_day"] = static_cast<double>(tally.messages) / kDays;
    state.counters["inputs_per_day"] = static_cast<double>(fixture.inputs.size()) / kDays;
    state.counters["ms_per_day"] = days > 0 ? times.work / days / 1e6 : 0;
    state.counters["ms_per_day_vector"] = days > 0 ? times.baseline / days / 1e6 : 0;
    state.counters["ratio_vs_vector"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_SchedulerWeek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kTimedWeeks);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
