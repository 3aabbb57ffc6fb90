// The multisensor's simulated occupant seen by the routing: the presence key
// sends its value as a group action, and the presence entry of the router
// that listens on that group takes the room to occupied.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/KeyBase.h"
#include "devices/MSensorDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/SysXMessageNames.h"
#include "model/records/ProductInfo.h"
#include "system/XDomain.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

constexpr uint16_t kRoomGroup = 5;
constexpr uint8_t kBlock = 1;
constexpr uint8_t kPirRetrigger = 39;
constexpr uint8_t kUnoccupied = 1;
constexpr uint8_t kOccupied = 5;

TEST(MSensorDERoutingTest, TheSimulatedOccupantOccupiesTheRoomOfThePresenceEntryOnTheKeysGroup)
{
    CaptureLog();
    std::optional<keytest::SentAction> retrigger;
    {
        const CProductInfo info(CProductId(131, 0), 161, NF_DaliControl, "Sample sensor", 15.0, 1, 0, 9);
        keytest::KeyTestBed keys(0);
        CMSensorDE* sensor = keys.tree.Add(keys.subnet, std::make_unique<CMSensorDE>(131, 7, &info));
        sensor->SetDefaults(0);
        sensor->CreateChildren();
        auto* presence = dynamic_cast<CKeyBase*>(sensor->GetChild(sensor->GetPresenceKeyIndex()));
        ASSERT_NE(presence, nullptr);
        // The presence key of a design that routes presence: "PIR Retrigger" to the room's group.
        presence->SetKeyData(CKeyBase::kModeWord, CKeyBase::KM_PIR, false);
        presence->SetFunctionWord(0, CKeyBase::kActionWordOf, routingtest::Word(kRoomGroup, kBlock, 0, kPirRetrigger),
                                  false);
        presence->SetFunctionWord(0, CKeyBase::kConditionOf, CXNode::kConditionAlways, false);
        keys.ClearSent();

        sensor->Simulate(1, 0);
        for (const keytest::SentAction& sent : keys.SentActions()) {
            if (sent.Action() == kPirRetrigger && sent.Group() == kRoomGroup)
                retrigger = sent;
        }
    }
    ASSERT_TRUE(retrigger.has_value());

    // The router's presence entry on the group, unoccupied, gets the action as
    // its container gets group traffic (a tree of its own: one root at a time).
    routingtest::RoutingBed routing;
    routing.tree.Add(routing.design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
    routing.events->StartThreads(0);
    ASSERT_TRUE(routing.events->IsThreadRunning());
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(routing.events->GetLock(), "test");
        CXEvent* entry = routing.NextEntry(SF_RE_PresenceRedirect, routingtest::Word(kRoomGroup, kBlock, 0, 4),
                                           routingtest::Word(kRoomGroup, kBlock, 2, 4));
        ASSERT_NE(entry, nullptr);
        entry->DisarmTimer();
        entry->SetState(kUnoccupied, false);
        routing.ClearSent();

        routing.Route(retrigger->action, kPirRetrigger);
        EXPECT_EQ(entry->GetState(), kOccupied);
        // The on time runs.
        EXPECT_TRUE(entry->HasTime());

    }
    routing.events->KillThreadAndEvents();
    for (const std::string& line : LinesContaining("Assert in file"))
        ADD_FAILURE() << line;
}

} // namespace
