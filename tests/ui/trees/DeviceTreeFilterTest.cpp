/*
 * Sends toolbar commands to one CDeviceTreeFilter and checks which nodes it then hides, which
 * action it asks of the tree and how the toolbar buttons look. The fixture builds a sample design
 * and holds a fresh filter for each test, so filter state carries over only between the commands
 * of one test. Commands such as 51731 flip a bit in the filter word, and IsFilteredOut judges a
 * node by that word. Which families are hidden at the moment is tracked apart from it, through
 * notes that EndPass settles, and Reset clears both.
 */
#include "ui/trees/DeviceTreeFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/support/TempFolder.h"

namespace {

class DeviceTreeFilterTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        router = design->GetRouters().front();
        ASSERT_NE(router, nullptr);
    }
    // Throwing instead of returning null lets callers use the result as a reference inside an
    // expectation. Googletest reports the exception as a failure of the running test.
    CXNode& Container(uint32_t id) const
    {
        // The local domain holds the logic containers, every router its groups.
        CXNode* node = id == CXDomain::kGroupsId ? router->GetChild(id) : design->GetLocalDomain()->GetChild(id);
        if (node == nullptr)
            throw std::runtime_error("no container " + std::to_string(id));
        return *node;
    }

    CXDomain* router = nullptr;
    CDeviceTreeFilter filter;
};

} // namespace

TEST_F(DeviceTreeFilterTest, ContainerCommandsHideTheirFamilyAndNothingElse)
{
    struct Row {
        int32_t command;
        uint32_t container;
    };
    const Row rows[] = {{51731, CXDomain::kRoutingsId},
                        {51732, CXDomain::kSchedulerId},
                        {51733, CXDomain::kConditionsId},
                        {51741, CXDomain::kGroupsId}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(filter.OnFilterCommand(row.command), CDeviceTreeFilter::Action::Refresh);
        // Each filter is tried on all four containers, and one of the four answers is true: with
        // 51731 on, the routings container is hidden while scheduler, conditions and groups stay.
        for (const Row& other : rows)
            EXPECT_EQ(filter.IsFilteredOut(Container(other.container), false), other.container == row.container)
                << other.container;
        EXPECT_FALSE(filter.IsFilteredOut(*router, false));
        // The filter lives through all rows, so without this second toggle the next row would
        // still find this family hidden.
        filter.OnFilterCommand(row.command); // off again
        EXPECT_EQ(filter.FilterWord(), 0u);
    }
}

TEST_F(DeviceTreeFilterTest, TheVersionsFilterKeepsTheRootAndClearsTheContainerFilters)
{
    filter.OnFilterCommand(51731);
    filter.OnFilterCommand(51741);
    EXPECT_EQ(filter.OnFilterCommand(51738), CDeviceTreeFilter::Action::Refresh);
    // The word held 0x1 and 0x8 before the command; 0x1 is dropped, 0x8 is kept and 0x10 is added,
    // which makes 0x18.
    EXPECT_EQ(filter.FilterWord(), CDeviceTreeFilter::kHideGroups | CDeviceTreeFilter::kOnlyWithVersions)
        << "the groups filter stays";
    EXPECT_FALSE(filter.IsFilteredOut(*design, true)) << "the root stays";
    EXPECT_TRUE(filter.IsFilteredOut(*router, true)) << "no versions";
    router->SetFlag(CDeviceTreeFilter::kVersionsShownFlag, true);
    EXPECT_FALSE(filter.IsFilteredOut(*router, true));
    EXPECT_EQ(filter.HiddenFamilies() & CDeviceTreeFilter::kOnlyWithVersions, CDeviceTreeFilter::kOnlyWithVersions);
    EXPECT_EQ(filter.OnFilterCommand(51738), CDeviceTreeFilter::Action::Rebuild) << "off: the tree is built again";
    filter.Reset();
    EXPECT_EQ(filter.FilterWord(), 0u);
    EXPECT_EQ(filter.HiddenFamilies(), 0u);
}

TEST_F(DeviceTreeFilterTest, OtherCommandsAndTheHiddenFamilies)
{
    EXPECT_EQ(filter.OnFilterCommand(51740), CDeviceTreeFilter::Action::Rebuild);
    EXPECT_EQ(filter.OnFilterCommand(51745), CDeviceTreeFilter::Action::ExpandDeeper);
    EXPECT_EQ(filter.OnFilterCommand(51746), CDeviceTreeFilter::Action::ExpandShallower);
    EXPECT_EQ(filter.OnFilterCommand(51735), CDeviceTreeFilter::Action::SayNotImplemented);
    EXPECT_EQ(filter.OnFilterCommand(51742), CDeviceTreeFilter::Action::RefreshAndSayExperimental);
    EXPECT_EQ(filter.FilterGroup(), CDeviceTreeFilter::kCommandFilterGroup);
    EXPECT_FALSE(filter.IsFilteredOut(*design, false));

    filter.Reset();
    // The note made under the active filter outlives the second toggle, and that is what lets
    // ShowsAgain turn true. It is gone once the insertion is noted and the pass has ended.
    filter.OnFilterCommand(51733);
    filter.NoteHidden(8);
    EXPECT_FALSE(filter.ShowsAgain(CDeviceTreeFilter::kHideConditions)) << "still filtered";
    filter.OnFilterCommand(51733);
    EXPECT_TRUE(filter.ShowsAgain(CDeviceTreeFilter::kHideConditions));
    filter.NoteInserted(8);
    filter.EndPass();
    EXPECT_EQ(filter.HiddenFamilies(), 0u) << "the re-inserted family is no longer hidden";
}

TEST_F(DeviceTreeFilterTest, ToolbarChecksFollowTheFilterWordAndTheDepthLimit)
{
    const std::pair<int32_t, uint32_t> checks[] = {{51731, 0x1}, {51732, 0x2}, {51733, 0x4},
                                                   {51738, 0x10}, {51741, 0x8}, {51742, 0x80}};
    for (const auto& [command, bit] : checks) {
        SCOPED_TRACE(command);
        EXPECT_EQ(filter.StateOf(command, 0).checked, false);
        filter.OnFilterCommand(command);
        EXPECT_EQ(filter.StateOf(command, 0).checked, true);
        EXPECT_EQ(filter.FilterWord() & bit, bit);
        filter.Reset();
        EXPECT_EQ(filter.StateOf(command, 0).checked, false) << "a new root clears the marks";
    }
    // With no depth noted the limit is 3: Deeper is enabled at depth 2 and disabled at 3.
    EXPECT_EQ(filter.StateOf(51745, 2).enabled, true);
    EXPECT_EQ(filter.StateOf(51745, 3).enabled, false);
    EXPECT_FALSE(filter.StateOf(51746, 3).enabled.has_value()) << "shallower stays as it is";
    // A Shallower from a depth the user opened by hand: Deeper leads back there.
    filter.NoteShallower(5);
    filter.NoteShallower(4);
    // Noting 4 after 5 does not lower the limit, so Deeper stays enabled at 3 and 4 and stops at
    // 5.
    EXPECT_EQ(filter.StateOf(51745, 3).enabled, true);
    EXPECT_EQ(filter.StateOf(51745, 4).enabled, true);
    EXPECT_EQ(filter.StateOf(51745, 5).enabled, false);
    filter.Reset();
    EXPECT_EQ(filter.StateOf(51745, 3).enabled, false) << "a new root forgets it";
}
