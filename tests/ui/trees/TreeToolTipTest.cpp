/*
 * Checks the text that CTreeToolTip builds for a tree item from two plain inputs, the facts about
 * the node and a look context with the user mode bits and the wide indent flag. Each test starts
 * from a small facts object, changes a fact or two at a time and compares the complete string, so
 * the order of the parts and the line breaks count too. Some expected words are looked up by text
 * id and others are written out, so the tests need the language in which text 1757 reads
 * "Missing".
 */
#include "ui/trees/TreeToolTip.h"

#include <gtest/gtest.h>

#include "foundation/Lang.h"

namespace {

std::string Text(uint32_t id)
{
    return GetLang().GetText(id);
}

TreeLookContext Context(uint32_t mode, bool wide = false)
{
    TreeLookContext context;
    context.userMode = mode;
    context.wideIndent = wide;
    return context;
}

TreeItemFacts Device()
{
    TreeItemFacts node;
    node.typeName = "LED driver";
    node.isLoadOrControlDevice = true;
    return node;
}

} // namespace

// 0x5 holds bits 0x4 and 0x1. Bit 0x1 alone gives 1251, yet 0x5 gives 1757 like 0x6, so the higher
// bit wins. A status without a text yields id 0.
TEST(TreeToolTipTest, TheHighestStatusBitWithATextNamesTheStatus)
{
    struct Case {
        uint32_t status;
        uint32_t text;
    };
    const Case cases[] = {
        {0x1, 1251},       {0x5, 1757},      {0x6, 1757},      {0x80000040, 1761},
        {0x12000000, 485}, {0x8000010, 3208}, {0x4000000, 1499}, {0x100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(CTreeToolTip::StatusTextId(c.status), c.text);
    }
    EXPECT_EQ(Text(1757), "Missing");

    TreeItemFacts node = Device();
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(node, Context(0x1000000)), "LED driver");
    node.status = 0x5;
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(node, Context(0x1000000)), "LED driver\nMissing");
    node.status = 0x100;
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(node, Context(0x1000000)), "LED driver") << "a bit without text";
}

TEST(TreeToolTipTest, TheUploadComparisonShowsWhileTheTreesShowIt)
{
    TreeItemFacts node = Device();
    node.matchState = 7;
    node.hasMatchedNode = true;
    node.matchedNodeName = "Lamp@3";
    node.matchedConfigurationEqual = false; // class 5
    const std::string line = "LED driver\n" + Text(1766) + ", " + Text(1771) + " Lamp@3";
    // With an empty text 1766 the expected and the built line could still agree, so its presence
    // is checked separately.
    EXPECT_FALSE(Text(1766).empty());
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(node, Context(0x1000000, true)), line);
    // The facts are unchanged here; the narrow indent alone takes the comparison line away.
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(node, Context(0x1000000, false)), "LED driver");

    // A pending state without a partner (class 11) adds nothing; an unknown state (class 13) neither.
    node.hasMatchedNode = false;
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(node, Context(0x1000000, true)), "LED driver");
    node.matchState = 40;
    node.hasMatchedNode = true;
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(node, Context(0x1000000, true)), "LED driver");
}

TEST(TreeToolTipTest, SerialClashOriginClustersAndPrefix)
{
    TreeItemFacts node = Device();
    node.sharedSerialAddresses = "2,5";
    // Read from the lowest byte up, 0xC0, 0x00, 0x02 and 0x0A give 192, 0, 2 and 10.
    node.originAddress = 0x0A0200C0; // 192.0.2.10 as stored, first octet first in memory
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(node, Context(0x8000000)),
              "LED driver - addresses 2,5 have the same serial number");
    // The serial clash shows in both modes, but the origin needs this one: with 0x8000000 the same
    // facts gave no second line.
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(node, Context(0x10000000)),
              "LED driver - addresses 2,5 have the same serial number\nOrigin: 192.0.2.10");

    TreeItemFacts group;
    group.typeName = "Group";
    group.family = 12;
    group.clusterEntries = {{"1,2", "192.0.2.10"}, {"3", "192.0.2.11,192.0.2.12"}};
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(group, Context(0x10000000)),
              "Group\ncluster(s): 1,2 in router(s): 192.0.2.10\ncluster(s): 3 in router(s): 192.0.2.11,192.0.2.12");
    // A single cluster entry adds no line; the cluster lines appear once there are two entries.
    group.clusterEntries.resize(1);
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(group, Context(0x10000000)), "Group");

    group.displayStatus = 0x8000;
    EXPECT_EQ(CTreeToolTip::BuildToolTipText(group, Context(0x1000000)), Text(2588) + ": Group");
}
