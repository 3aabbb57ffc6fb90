#pragma once
// The fixture of the timed-engine tests: a routing bed, an injected clock that
// moves the tick clock and the container's clock together, and the action
// messages the entries queue, read back.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/TickClock.h"
#include "logic/XEvent.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/WfmAction.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace enginetest {

using routingtest::LastScenes;
using routingtest::LastSceneStandIn;
using routingtest::Sent;
using routingtest::Word;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_SavedEvents = GetDiagnostics().GetFeatureEntry(DF_EVENTS);
        LetThrough(DF_EVENTS, DL_DETAIL);
        LastScenes().clear();
        SetGroupLastSceneQuery(&LastSceneStandIn);
        bed.tree.Add(bed.design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
        // Entry timers live in the timed list of a running container; the
        // test holds its locks, so that only the test moves the clock.
        bed.events->StartThreads(0);
        ASSERT_TRUE(bed.events->IsThreadRunning());
        m_SystemLock.emplace(&CXNode::GetGlobalLock(), "test");
        m_NodeLock.emplace(bed.events->GetLock(), "test");
        bed.events->SetClock(100000);
        bed.ClearSent();
    }
    void TearDown() override
    {
        m_NodeLock.reset();
        m_SystemLock.reset();
        bed.events->KillThreadAndEvents();
        for (const std::string& line : LinesContaining("Assert in file"))
            ADD_FAILURE() << line;
        GetDiagnostics().SetFeatureEntry(DF_EVENTS, m_SavedEvents);
        SetGroupLastSceneQuery(nullptr);
    }

    CXEvent* Entry(uint32_t kind, uint32_t trigger, uint32_t action,
                   uint32_t options = routingtest::RoutingBed::kDefaultOptions)
    {
        CXEvent* entry = bed.NextEntry(kind, trigger, action, options);
        EXPECT_NE(entry, nullptr);
        return entry;
    }

    // A routable record stamped now.
    static WfmAction Record(uint32_t scene, uint32_t fade = WfmAction::kNone, uint16_t value = 0, uint32_t source = 0)
    {
        WfmAction record;
        record.SetTime(NowTicks());
        record.SetFadeTime(fade);
        record.SetScene(scene);
        record.SetRoutable(true);
        record.SetValue(value);
        record.SetSource(source);
        return record;
    }

    // The trigger handler as the container calls it, with force-queue so that
    // what the entry sends lands in the root's queue as it left the entry.
    static bool Trigger(CXEventBase* entry, const WfmAction& record)
    {
        return entry->HandleTrigger(nullptr, record, 14, record.GetTime(), true);
    }

    // Time passes (hundredths): the tick clock and the container's clock move
    // together, and the timers that fell due run.
    void Advance(uint32_t hundredths)
    {
        clock.Advance(uint64_t{hundredths} * 10);
        const uint32_t now = bed.events->GetClock() + hundredths;
        bed.events->SetClock(now);
        bed.events->ServiceTimedList(now, false);
    }
    // Time moves to the entry's due time, and its timer runs.
    void RunTimer(const CXEventBase* entry)
    {
        ASSERT_TRUE(entry->HasTime());
        Advance(entry->GetDueTime() - bed.events->GetClock());
    }
    uint32_t Remaining(const CXEventBase* entry) const
    {
        return entry->HasTime() ? entry->GetDueTime() - bed.events->GetClock() : 0;
    }

    std::vector<Sent> QueuedWithCommand(uint16_t command) const { return bed.QueuedWithCommand(command); }
    std::vector<Sent> QueuedActions() const { return bed.QueuedActions(); }

    // The test reader is attached before the bed logs anything: a writer
    // already in use keeps its first reader.
    struct LogFirst {
        LogFirst() { CaptureLog(); }
    } logFirst;
    ManualClock clock;
    routingtest::RoutingBed bed;

private:
    std::optional<CCSLockGuard> m_SystemLock;
    std::optional<CCSLockGuard> m_NodeLock;
    DiagnosticsFeatureEntry m_SavedEvents;
};

} // namespace enginetest
