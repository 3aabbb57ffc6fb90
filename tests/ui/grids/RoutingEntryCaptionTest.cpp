// The pane captions of the routing and scheduler views.
#include "ui/grids/RoutingEntryCaption.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Lang.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "logic/Scheduler.h"
#include "logic/XEvents.h"
#include "system/XDomain.h"
#include "tests/support/DistributionTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

// Runs a table of view kinds and containers through CaptionText and compares each result with
// language text 1255 or 1665, followed by " - " and the router's full name where a live router
// owns the container. The same loop reads the assert count for the view's source name before and
// after the call, so a row checks both the caption and whether the lookup complained. The bed must
// be built and the router renamed before the expected strings are put together.
TEST(RoutingEntryCaptionTest, ALiveRoutersContainerNamesTheRouterAndEveryOtherContainerShowsTheTextAlone)
{
    distributiontest::DistributionBed bed;
    CXDomain* router = bed.groups.routerA;
    router->SetName("Sample router A", false);
    const std::string routing = GetLang().GetText(1255);
    const std::string scheduler = GetLang().GetText(1665);
    // An empty text would let the plain rows pass on an empty caption.
    ASSERT_FALSE(routing.empty());
    ASSERT_FALSE(scheduler.empty());
    const std::string name = router->GetFullName();
    ASSERT_NE(name.find("Sample router A"), std::string::npos);

    // A container standing on its own, not under a router.
    standin::StandInNode loose(standin::kDaliSubnetKind, 3);
    // With the flag cleared, the missing router is what sets this container apart, and its rows
    // expect one assert where the design rows expect none.
    loose.SetFlag(CXNode::Design, false);

    struct Case {
        RoutingEntryViewKind view;
        const CXNode* container;
        std::string caption;
        bool asserts;
    };
    const Case cases[] = {
        {RoutingEntryViewKind::Routing, router->GetRoutingsContainer(), routing + " - " + name, false},
        {RoutingEntryViewKind::Scheduler, router->GetSchedulerContainer(), scheduler + " - " + name, false},
        // The design's containers carry the design flag.
        {RoutingEntryViewKind::Routing, bed.designRoutings, routing, false},
        {RoutingEntryViewKind::Scheduler, bed.designScheduler, scheduler, false},
        {RoutingEntryViewKind::Routing, nullptr, routing, false},
        {RoutingEntryViewKind::Scheduler, nullptr, scheduler, false},
        {RoutingEntryViewKind::Routing, &loose, routing, true},
        {RoutingEntryViewKind::Scheduler, &loose, scheduler, true},
    };
    for (const Case& c : cases) {
        const char* source = c.view == RoutingEntryViewKind::Routing ? "RoutingView" : "SchedulerView";
        // Guards the table itself: a bed container carries the design flag exactly when its parent
        // is bed.local. Null is tested first because HasFlag is called through the pointer.
        ASSERT_TRUE(c.container == nullptr || c.container == &loose ||
                    c.container->HasFlag(CXNode::Design) == (c.container->GetParent() == bed.local));
        // Comparing with a fresh count keeps asserts from earlier rows out of this one.
        const size_t before = standin::AssertsIn(source);
        EXPECT_EQ(RoutingEntryCaption::CaptionText(c.view, c.container), c.caption) << c.caption;
        EXPECT_EQ(standin::AssertsIn(source), before + (c.asserts ? 1 : 0)) << c.caption;
    }
    EXPECT_EQ(RoutingEntryCaption::Pane(RoutingEntryViewKind::Routing), 51444);
    EXPECT_EQ(RoutingEntryCaption::Pane(RoutingEntryViewKind::Scheduler), 51443);
}

} // namespace
