#pragma once
// The fixture of the scheduler tests: root (a capturing root) -> a design
// local domain (the root's local domain) -> its scheduler (a CScheduler at
// 0xFFFE), with the scheduler and schedule classes registered with the node
// factory. The clock is a ManualClock the test moves; the zone is the one the
// test puts the process in (UTC unless told otherwise).
//
// Start runs the scheduler's thread, so that its timed list keeps what the
// entries file there; it waits for the thread's first time change, after
// which the built-in entries stand at addresses 0 and 1. Everything else runs
// on the test's thread under the global lock and the scheduler's node lock
// (Locked), where the thread may also fire what is due: both fire the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

class CXDomain;

namespace schedtest {

// A schedule entry that records its firings instead of running its action.
class RecordingSchedule : public CSchedule {
public:
    RecordingSchedule(uint32_t kind, uint32_t id);
    bool TimeUp(uint32_t time) override;
    std::vector<uint32_t> firings; // the due times TimeUp was given
};

// Seconds since 1970 of a UTC date and time.
int64_t UtcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

class SchedulerBed {
public:
    // The clock starts at the UTC time given (seconds since 1970).
    explicit SchedulerBed(int64_t utcSeconds);
    ~SchedulerBed();
    SchedulerBed(const SchedulerBed&) = delete;
    SchedulerBed& operator=(const SchedulerBed&) = delete;

    // Starts the thread and waits for its first time change; false when it
    // never came.
    bool Start();
    // Moves the clock to a UTC time (the calendar clock only).
    void SetTime(int64_t utcSeconds);
    // Runs the call under the global lock and the scheduler's node lock.
    void Locked(const std::function<void()>& call);
    // Under the locks: the clock read again, then what the thread does when it
    // wakes (due entries fire, the next wait; midnight processing).
    void Wake();
    // Under the locks: a full re-arm, as event 5 does.
    void TimeChange();

    // A recording entry of the kind and time word, added to the scheduler
    // (which arms it when its time is still to come). due, when given, gets
    // the due time it was armed for (0: not armed), read before the thread can
    // fire it.
    RecordingSchedule* AddEntry(uint32_t kind, uint32_t timeWord, uint32_t id, uint32_t condition = 0xFFFFFFFF,
                                uint32_t* due = nullptr);
    // The scheduler's clock at the current manual time.
    uint32_t Now();

    ManualClock clock;
    bool registered; // the kinds, before the tree is built of them
    standin::StandInTree tree;
    CXDomain* design = nullptr;
    CScheduler* scheduler = nullptr;
};

} // namespace schedtest
