// What the routers view records of a notification and what its pump does:
// rebuilds for routers added to discovery, removed routers taken out of the
// rows, relayouts only for painted routers and at most one a second.
#include "ui/grids/RoutersViewThrottle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Throttle = RoutersViewThrottle;

// Distinct node pointers that are compared, never read.
class Nodes {
public:
    CXNode* operator[](size_t i) { return reinterpret_cast<CXNode*>(&m_cells[i]); }

private:
    std::array<uint64_t, 8> m_cells{};
};

TEST(RoutersViewThrottleTest, ARouterAddedToDiscoveryAsksForARebuild)
{
    Nodes n;
    CXNode* disco = n[0];
    std::vector<CXNode*> rows;
    struct Case {
        std::vector<CXNode*> payload;
        uint32_t pending;
    };
    const Case cases[] = {
        {{disco, n[1]}, Throttle::kRebuildCode},
        // Added below another node, or without the added node.
        {{n[2], n[1]}, 0},
        {{disco}, 0},
        {{disco, n[1], n[2]}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        const Throttle::Noted noted = Throttle::OnPayload(Throttle::kAddNodeCode, c.payload, disco, {}, rows);
        EXPECT_EQ(noted.pending, c.pending) << c.payload.size();
        EXPECT_EQ(noted.removed, nullptr);
    }
}

TEST(RoutersViewThrottleTest, ARemovedRouterLeavesEveryRowItHadWithoutARebuild)
{
    Nodes n;
    CXNode* disco = n[0];
    struct Case {
        std::vector<CXNode*> payload;
        std::vector<CXNode*> rows;
        const CXNode* removed;
        std::vector<CXNode*> left;
        uint32_t pending;
    };
    const Case cases[] = {
        // The node itself told its own observers.
        {{n[2]}, {n[1], n[2], n[3], n[2]}, n[2], {n[1], n[3]}, Throttle::kRelayoutCode},
        // Discovery names the parent first.
        {{disco, n[3]}, {n[1], n[2], n[3]}, n[3], {n[1], n[2]}, Throttle::kRelayoutCode},
        // The first of two is the parent, not the removed node.
        {{n[1], n[4]}, {n[1], n[2]}, n[4], {n[1], n[2]}, 0},
        {{n[5]}, {}, n[5], {}, 0},
        {{n[1], n[2], n[3]}, {n[1], n[2]}, nullptr, {n[1], n[2]}, 0},
    };
    for (const Case& c : cases) {
        std::vector<CXNode*> rows = c.rows;
        const Throttle::Noted noted = Throttle::OnPayload(Throttle::kRemoveNodeCode, c.payload, disco, {}, rows);
        EXPECT_EQ(noted.removed, c.removed) << c.payload.size();
        EXPECT_EQ(rows, c.left) << c.payload.size();
        EXPECT_EQ(noted.pending, c.pending) << c.payload.size();
        EXPECT_EQ(noted.pending & Throttle::kRebuildCode, 0u);
    }
}

TEST(RoutersViewThrottleTest, OnlyAnUpdateOfAPaintedRouterAsksForARelayout)
{
    Nodes n;
    CXNode* disco = n[0];
    std::vector<CXNode*> rows = {n[1], n[2], n[3]};
    const std::vector<CXNode*> painted = {n[1], n[2]};
    struct Case {
        uint32_t low;
        std::vector<CXNode*> payload;
        uint32_t pending;
    };
    const Case cases[] = {
        {Throttle::kUpdateTransientCode, {n[2]}, Throttle::kRelayoutCode},
        {Throttle::kUpdateCode, {n[1], n[3]}, Throttle::kRelayoutCode},
        // A listed router scrolled out of view, and discovery's own update.
        {Throttle::kUpdateTransientCode, {n[3]}, 0},
        {Throttle::kUpdateCode, {disco}, 0},
        // Only the first node counts.
        {Throttle::kUpdateCode, {n[3], n[1]}, 0},
        // Codes the view does not follow.
        {0x4, {n[1]}, 0},
        {0x800, {n[1]}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Throttle::OnPayload(c.low, c.payload, disco, painted, rows).pending, c.pending)
            << std::hex << c.low << " " << c.payload.size();
    EXPECT_EQ(rows.size(), 3u);
}

TEST(RoutersViewThrottleTest, ThePumpRebuildsOnARebuildOrALanguageChangeAndLaysOutAtOnce)
{
    struct Case {
        uint32_t low;
        bool language;
        bool rebuild;
        bool relayout;
        uint32_t handled;
    };
    // 10 ms after the last relayout: a rebuild is never held back.
    const Case cases[] = {
        {Throttle::kRebuildCode, false, true, false, 0x6},
        {Throttle::kRebuildCode | Throttle::kRelayoutCode, false, true, false, 0x6},
        {Throttle::kLanguageCode, true, true, false, 0x26},
        {Throttle::kRelayoutCode, false, false, false, 0},
        {0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const Throttle::Plan plan = Throttle::OnPump(c.low, 5010, 5000);
        EXPECT_EQ(plan.applyLanguage, c.language) << std::hex << c.low;
        EXPECT_EQ(plan.rebuild, c.rebuild) << std::hex << c.low;
        EXPECT_EQ(plan.relayout, c.relayout) << std::hex << c.low;
        EXPECT_EQ(plan.handled, c.handled) << std::hex << c.low;
    }
}

TEST(RoutersViewThrottleTest, ARelayoutFollowsTheLastOneOnlyAfterMoreThanASecondAcrossTheWrap)
{
    struct Case {
        uint32_t last;
        uint32_t now;
        bool relayout;
    };
    const Case cases[] = {
        {5000, 6000, false}, {5000, 6001, true}, {5000, 5000, false},
        {0xFFFFFF00u, 0x000002E7u, false}, {0xFFFFFF00u, 0x000002E9u, true},
    };
    for (const Case& c : cases) {
        const Throttle::Plan plan = Throttle::OnPump(Throttle::kRelayoutCode, c.now, c.last);
        EXPECT_EQ(plan.relayout, c.relayout) << std::hex << c.last << " " << c.now;
        EXPECT_FALSE(plan.rebuild);
        // A held-back relayout stays pending.
        EXPECT_EQ(plan.handled, c.relayout ? Throttle::kRelayoutCode : 0u);
    }
}

TEST(RoutersViewThrottleTest, ManyUpdatesWithinASecondLayOutOnceAndTheLastUpdateIsNotLost)
{
    Nodes n;
    std::vector<CXNode*> rows = {n[1]};
    const std::vector<CXNode*> painted = {n[1]};
    uint32_t pending = 0;
    uint32_t last = 0;
    std::vector<uint32_t> relayouts;
    const auto pump = [&](uint32_t now) {
        const Throttle::Plan plan = Throttle::OnPump(pending, now, last);
        if (plan.relayout) {
            relayouts.push_back(now);
            last = now;
        }
        pending &= ~plan.handled;
    };
    // An update every 50 ms for 2.5 s, the pump running after each.
    for (uint32_t now = 50; now <= 2500; now += 50) {
        pending |= Throttle::OnPayload(Throttle::kUpdateTransientCode, {n[1]}, n[0], painted, rows).pending;
        pump(now);
    }
    EXPECT_EQ(relayouts, (std::vector<uint32_t>{1050, 2100}));
    // The updates stop; the pump keeps running and shows the last one once.
    for (uint32_t now = 2550; now <= 5000; now += 50)
        pump(now);
    EXPECT_EQ(relayouts, (std::vector<uint32_t>{1050, 2100, 3150}));
    EXPECT_EQ(pending, 0u);
}

TEST(RoutersViewThrottleTest, AnUnpaintedRoutersUpdatesNeverLayOut)
{
    Nodes n;
    std::vector<CXNode*> rows = {n[1], n[2]};
    const std::vector<CXNode*> painted = {n[1]};
    uint32_t pending = 0;
    for (int i = 0; i < 20; ++i)
        pending |= Throttle::OnPayload(Throttle::kUpdateCode | Throttle::kUpdateTransientCode, {n[2]}, n[0], painted,
                                       rows)
                       .pending;
    EXPECT_EQ(pending, 0u);
    const Throttle::Plan plan = Throttle::OnPump(pending, 100000, 0);
    EXPECT_FALSE(plan.relayout || plan.rebuild);
}

} // namespace
