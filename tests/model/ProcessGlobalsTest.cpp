/*
 * Checks process-wide objects: the numbering of the global locks, the diagnostics writer's entry
 * in the node registry, the cache request queue and the application state's starting values. The
 * queue test builds its own queue; the others read shared instances, so the starting values hold
 * only if nothing earlier in the process has changed them.
 */
#include "model/ProcessGlobals.h"

#include <gtest/gtest.h>

#include <string>

#include "diagnostics/DiagnosticWriter.h"
#include "model/ApplicationState.h"

TEST(ProcessGlobals, GlobalLocksAreBuiltInTheirFixedOrder)
{
    ProcessGlobals& globals = GetProcessGlobals();
    // The first number is read, not assumed: if it were 5, the next two locks must have 6 and 7.
    const uint32_t first = globals.m_csObjectRefs.GetInstanceNumber();
    EXPECT_EQ(globals.m_csAppRoot.GetInstanceNumber(), first + 1);
    EXPECT_EQ(globals.m_csToBeCached.GetInstanceNumber(), first + 2);
    EXPECT_EQ(std::string(globals.m_csObjectRefs.GetLabel()), "HM m_csObjectRefs " + std::to_string(first));
    EXPECT_EQ(std::string(globals.m_csToBeCached.GetLabel()), "HM m_csToBeCached " + std::to_string(first + 2));
    // The diagnostics writer is a node, built before main (the nodes other tests
    // of this process made may stand beside it).
    EXPECT_TRUE(globals.NodeRegistry.Contains(static_cast<const CXNode*>(&GetDiagnosticWriter())));
    EXPECT_TRUE(globals.m_strFilePathNameExtToOpenOnStartup.empty());
}

TEST(ProcessGlobals, CacheRequestQueueHandsOutInArrivalOrderAndOwnsItsRequests)
{
    CCacheRequestQueue queue;
    SysXMsgBuffer words{};
    for (uint32_t i = 1; i <= 3; ++i) {
        words[0] = 8 | SYSX_HDR_ADDRESS_FOLLOWS;
        // The counter serves as the router address, which tells the popped requests apart.
        words[1] = i;
        auto request = std::make_unique<CXMsg>();
        request->ChangeTree(words.data(), true);
        queue.Push(std::move(request));
    }
    EXPECT_EQ(queue.Count(), 3u);
    EXPECT_EQ(queue.PopFront()->GetFirstRouterAddress(), 1u);
    EXPECT_EQ(queue.PopFront()->GetFirstRouterAddress(), 2u);
    EXPECT_EQ(queue.Count(), 1u);
    queue.Push(std::make_unique<CXMsg>());
    // The third request and the empty one are still queued here, so Clear has two to drop.
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.PopFront(), nullptr);
}

TEST(ApplicationState, StartsWithNoModeSetAndNotStandAlone)
{
    EXPECT_EQ(GetApplicationState().GetStartUpMode(), 6);
    EXPECT_FALSE(GetApplicationState().IsStandAlone());
    EXPECT_EQ(GetApplicationState().GetOptionBits(), 0x1000000u);
}
