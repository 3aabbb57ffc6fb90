/*
 * Builds a small node tree with a scheduler in it and drives that scheduler from a hand-moved
 * clock. Constructing the bed registers the node kinds and then hangs the scheduler under a design
 * domain; Start adds the scheduler's own thread. From then on the test's thread and the
 * scheduler's share the nodes, so access to the scheduler's state goes through Locked. A test
 * usually moves the clock with SetTime and then calls Wake or TimeChange to have the scheduler act
 * on it.
 */
#include "tests/support/SchedulerTestBed.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "foundation/CSLockGuard.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/WaitUntil.h"

namespace schedtest {

namespace {

// Every bed of every test begins from the stand-in products, which clear the
// factory: the scheduler kinds are registered again for each bed.
bool RegisterKinds()
{
    standin::RegisterStandInProducts();
    CNodeFactory& factory = GetNodeFactory();
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(CScheduler::kKind), 161, NF_SchedulerRoot,
                                                      "Stand-in scheduler", 0.0, 1, 0, 9));
    // The range includes kLastKind; RecordingSchedule looks up its product record by kind, so each
    // kind needs its own.
    for (uint32_t kind = CSchedule::kFirstKind; kind <= CSchedule::kLastKind; ++kind)
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, NF_SchedulerEntry,
                                                          "Stand-in schedule", 0.0, 1, 0, 9));
    RegisterNodeClassConstructor(factory, "CScheduler", &MakeNodeOfClass<CScheduler>);
    RegisterNodeClassConstructor(factory, "CSchedule", &MakeNodeOfClass<CSchedule>);
    return true;
}

} // namespace

RecordingSchedule::RecordingSchedule(uint32_t kind, uint32_t id)
    : CSchedule(CProductId(kind), id, GetNodeFactory().GetProductInfoBySubFamily(kind))
{
}

bool RecordingSchedule::TimeUp(uint32_t time)
{
    // Either thread can append here, so once Start has run, read the list under Locked.
    firings.push_back(time);
    return false;
}

int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    // The tm structure counts years from 1900 and months from 0, and timegm ignores the process's
    // time zone: 2 January 1970 becomes year 70, month 0, day 2 and gives 86400.
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<int64_t>(timegm(&fields));
}

SchedulerBed::SchedulerBed(int64_t utcSeconds) : clock(1'000'000, {utcSeconds, 0}), registered(RegisterKinds())
{
    design = new CXDomain(CProductId(standin::kRouterKind), 1, nullptr);
    design->SetFlag(CXNode::Design, true);
    tree.root->SetLocalDomain(design, true);
    design->SetParent(tree.root);
    scheduler = tree.Add(design, std::make_unique<CScheduler>(CProductId(CScheduler::kKind), CScheduler::kAddress,
                                                              GetNodeFactory().GetProductInfoBySubFamily(
                                                                  CScheduler::kKind)));
    scheduler->SetFlag(CXNode::Design, true);
}

SchedulerBed::~SchedulerBed()
{
    // The thread has to end here, before the members it works on, the tree and the clock, are
    // destroyed.
    scheduler->KillThreadAndEvents();
}

bool SchedulerBed::Start()
{
    scheduler->StartThreads(0);
    // The thread's first round is its own: wait until it has armed the day.
    return WaitUntil([&] {
        bool done = false;
        // Each poll takes and releases the locks, leaving the thread room to finish its round in
        // between.
        Locked([&] { done = scheduler->GetNextMidnight() != CScheduler::kNoMidnight; });
        return done;
    });
}

void SchedulerBed::SetTime(int64_t utcSeconds)
{
    // No scheduler call is made here; Wake, TimeChange, AddEntry and Now reread the clock
    // themselves.
    clock.SetWallClock({utcSeconds, 0});
}

void SchedulerBed::Locked(const std::function<void()>& call)
{
    // The global lock comes first, then the node's; they are released in reverse order.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "SchedulerBed");
    CCSLockGuard node(scheduler->GetLock(), "SchedulerBed");
    call();
}

void SchedulerBed::Wake()
{
    Locked([&] {
        scheduler->UpdateClock();
        scheduler->CustomEvents(CXQueue::kTimeoutPseudoEvent);
    });
}

void SchedulerBed::TimeChange()
{
    Locked([&] {
        scheduler->UpdateClock();
        scheduler->TimeChange();
    });
}

RecordingSchedule* SchedulerBed::AddEntry(uint32_t kind, uint32_t timeWord, uint32_t id, uint32_t condition,
                                          uint32_t* due)
{
    RecordingSchedule* entry = nullptr;
    Locked([&] {
        scheduler->UpdateClock();
        auto node = std::make_unique<RecordingSchedule>(kind, id);
        // Time and condition are set before AddSubNode, because adding is what arms the entry.
        node->SetTimeWord(timeWord, false);
        node->SetConditionRef(condition, false);
        // Ownership is given up only on success; a refused entry is deleted with the pointer and
        // the caller gets null.
        if (scheduler->AddSubNode(node.get()))
            entry = node.release();
        if (due != nullptr)
            *due = entry != nullptr ? entry->GetDueTime() : 0;
    });
    return entry;
}

uint32_t SchedulerBed::Now()
{
    uint32_t now = 0;
    Locked([&] {
        scheduler->UpdateClock();
        now = scheduler->GetClock();
    });
    return now;
}

} // namespace schedtest
