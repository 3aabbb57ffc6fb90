/*
 * Pins what a client sees when it browses the server: child names, element lists, item lookup, the
 * browse position and name filters. The ServerBrowseTest cases ask the fixture's server about the
 * sample design and compare whole lists, so order counts as much as the names. Item IDs are paths
 * joined by backslashes that start at the root's name, "Sample"; the tests get them from ItemIdOf
 * and then extend or cut them. The filter tests at the end need no design and call the matcher
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tables/SubFamilyNames.h"
#include "model/BigSceneType.h"
#include "model/ProcessGlobals.h"
#include "opc/NameFilter.h"
#include "opc/OpcCodes.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "system/XDomain.h"
#include "tests/opc/OpcDesignTest.h"

namespace {

using Names = std::vector<std::string>;

// The order is part of the expectation, since the lists are compared as vectors. These ten names
// and the two branches make up the 12 elements of the root's element browse.
const Names kRootLeaves = {"Scene Recall CL", "Scene Recall",   "GBS Recall CL", "GBS Recall",
                           "Software Version", "Online",        "Live",          "Heartbeat",
                           "Emergency Function Test", "Emergency Duration Test"};

// Adds a way to fix the group numbers, for the test whose expected names depend on them.
class ServerBrowseTest : public OpcDesignTest {
protected:
    // The groups of the local node become exactly those numbers.
    void SetLocalGroups(const std::vector<uint32_t>& numbers)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        auto* domain = dynamic_cast<CXDomain*>(GetLocalNodeOrNull());
        ASSERT_NE(domain, nullptr);
        CXParent* groups = domain->GetGroupsContainer();
        ASSERT_NE(groups, nullptr);
        // The children are gathered in a separate list first, so deleting them does not change
        // what the loop walks over.
        std::vector<CXNode*> existing;
        groups->GetChildren(existing);
        for (CXNode* group : existing)
            groups->DeleteChildByID(group->GetID(), 0);
        for (uint32_t number : numbers)
            ASSERT_NE(GetGroupCreator()(groups, number, false), nullptr) << number;
    }
};

TEST_F(ServerBrowseTest, TheRootListsTheStatusItemsAndTwoBranches)
{
    struct Case {
        uint32_t type;
        Names expected;
    };
    // The browse type picks one half of the root. "Sample" comes first here, while BrowseChildren
    // on the root gives "Last Scene In Block" before it.
    const Case cases[] = {
        {kOpcBrowseLeaves, kRootLeaves},
        {kOpcBrowseBranches, {"Sample", "Last Scene In Block"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server.GetChildNamesOfNode("", c.type, ""), c.expected) << c.type;
}

TEST_F(ServerBrowseTest, LastSceneItemsNameEveryGroupButZeroWithEightBlocks)
{
    // Group 0 stands between the other two, so the test shows that it is skipped and does not end
    // the list.
    SetLocalGroups({1, 0, 5});
    Names expected;
    // Blocks run inside groups: all eight of group 1, then all eight of group 5, 16 names in
    // total.
    for (int group : {1, 5})
        for (int block = 1; block <= 8; ++block)
            expected.push_back("Last Scene In Block For Group " + std::to_string(group) + " Block " +
                               std::to_string(block));
    EXPECT_EQ(server.GetChildNamesOfNode("Last Scene In Block", kOpcBrowseLeaves, ""), expected);
    EXPECT_TRUE(server.GetChildNamesOfNode("Last Scene In Block", kOpcBrowseBranches, "").empty());
}

TEST_F(ServerBrowseTest, DeviceLeavesAreTheirProperties)
{
    struct Case {
        uint32_t subFamily;
        Names expected;
    };
    // The properties depend on the sub-family, but both lists end with the same two.
    const Case cases[] = {
        {SF_Dimmer, // sub-family 86
         {"<output level>", "<load power>", "<lamp failure>", "<sorvane ballast>", "<default description>",
          "<is missing>"}},
        {SF_Emergency,
         {"<emergency ft state>", "<emergency ft time>", "<emergency dt state>", "<emergency dt time>",
          "<emergency battery state>", "<sorvane ft>", "<sorvane dt>", "<sorvane emergency>",
          "<default description>", "<is missing>"}},
    };
    for (const Case& c : cases) {
        const CXNode* device = DaliDevice(c.subFamily);
        // ItemIdOf needs a real node to work on, so a missing device has to end the test here.
        ASSERT_NE(device, nullptr) << c.subFamily;
        EXPECT_EQ(server.GetChildNamesOfNode(ItemIdOf(*device), kOpcBrowseLeaves, ""), c.expected) << c.subFamily;
    }
}

TEST_F(ServerBrowseTest, BranchesLeaveTheContainersOut)
{
    // The router's branches are its three subnets; its groups, conditions,
    // routing entries and schedules never show.
    const std::string router = ItemIdOf(*Router(0));
    Names subnets;
    // The names are taken from the nodes and then checked against literals, so a wrong GetItemName
    // cannot agree with an equally wrong browse.
    for (uint32_t id : {0u, 1u, 2u})
        subnets.push_back(CServer::GetItemName(*Router(0)->GetChildNode(id)));
    EXPECT_EQ(subnets, (Names{"DALI Subnet @ 2.10.1", "DMX Input @ 2.10.2", "RVox Subnet @ 2.10.3"}));
    EXPECT_EQ(server.GetChildNamesOfNode(router, kOpcBrowseBranches, ""), subnets);
    // Starts as true so that the EXPECT_FALSE below proves the browse wrote it.
    bool more = true;
    const auto elements =
        server.BrowseChildren(router, kOpcBrowseFlagBranches | kOpcBrowseFlagItems, "", 100, more);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_FALSE(more);
    // An element is the name, the full item ID and the flags. Items were asked for too, but a
    // subnet only has children and carries no item flag.
    EXPECT_EQ(elements[0], (OpcBrowseElement{subnets[0], router + "\\" + subnets[0], kOpcElementHasChildren}));
    // A subnet's leaves are its devices, items of the element browse.
    const std::string rvoxId = ItemIdOf(*Router(0)->GetChildNode(2));
    const Names rvox = server.GetChildNamesOfNode(rvoxId, kOpcBrowseLeaves, "");
    EXPECT_EQ(rvox, (Names{"Sample RVox dimmer @ 2.10.3.1", "Sample RVox relay @ 2.10.3.2",
                           "Sample RVox sine-wave dimmer @ 2.10.3.3"}));
    // The subnet has three devices and the maximum is 2, so the third is cut off and "more" turns
    // from false to true.
    const auto devices = server.BrowseChildren(rvoxId, kOpcBrowseFlagItems, "", 2, more);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_TRUE(more) << "the maximum was reached";
    // The flags are compared whole: a device in this browse is an item and nothing else, with no
    // has-children flag.
    EXPECT_EQ(devices[1].flags, kOpcElementIsItem);
}

TEST_F(ServerBrowseTest, TheElementBrowseOfTheRootStopsAtTheMaximum)
{
    bool more = false;
    // Ten leaves and two branches are 12 elements, well under the maximum of 100. Leaves come
    // first, so the branches sit at indexes 10 and 11.
    auto all = server.BrowseChildren("", kOpcBrowseFlagBranches | kOpcBrowseFlagItems, "", 100, more);
    ASSERT_EQ(all.size(), 12u);
    EXPECT_FALSE(more);
    EXPECT_EQ(all[0], (OpcBrowseElement{"Scene Recall CL", "Scene Recall CL", kOpcElementIsItem}));
    EXPECT_EQ(all[10], (OpcBrowseElement{"Last Scene In Block", "Last Scene In Block", kOpcElementHasChildren}));
    EXPECT_EQ(all[11], (OpcBrowseElement{"Sample", "Sample", kOpcElementHasChildren}));
    // A maximum of 0 is a real limit, not "no limit": nothing is returned and more is reported.
    EXPECT_TRUE(server.BrowseChildren("", kOpcBrowseFlagItems, "", 0, more).empty());
    EXPECT_TRUE(more);
}

TEST_F(ServerBrowseTest, ItemIdsResolveOnlyFromTheRootsName)
{
    const CXNode* led = DaliDevice(SF_Dimmer);
    ASSERT_NE(led, nullptr);
    const std::string id = ItemIdOf(*led);
    struct Case {
        std::string itemId;
        const CXNode* node;
    };
    // A property path resolves to the device that owns the property. The root's name has to match
    // in full: neither "Sampl" nor "SampleX" will do.
    const Case cases[] = {
        {id, led},
        {id + "\\<output level>", led},
        {"Sample", design.get()},
        {id.substr(std::string("Sample\\").size()), nullptr}, // without the root's name
        {"Sampl", nullptr},
        {"SampleX\\Router 2 DALI, RVox and DMX @ 2.10", nullptr},
        {id + "\\<emergency ft state>", nullptr}, // not a property of this device
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // The tree is searched under the global node lock. The guard lasts for one case, so it is
        // free again before the server is called below.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        EXPECT_EQ(CServer::FindNodeByItemPath(c.itemId, design.get()), c.node) << c.itemId;
    }
    // Cutting 7 bytes takes off "Sample\", six letters and the delimiter; the server's browse
    // refuses such an ID as the lookup does.
    EXPECT_TRUE(server.GetChildNamesOfNode(id.substr(7), kOpcBrowseLeaves, "").empty());
}

TEST_F(ServerBrowseTest, TagAndBranchNames)
{
    const std::string led = ItemIdOf(*DaliDevice(SF_Dimmer));
    struct Case {
        std::string itemId;
        bool tag;
        bool branch;
    };
    // Tag and branch do not exclude each other: a device is both. A property path is no tag but
    // counts as a branch, and FindNodeByItemPath likewise takes it to its device.
    const Case cases[] = {
        {"Software Version", true, false},
        {"Last Scene In Block", false, true},
        {"Last Scene In Block\\Last Scene In Block For Group 1 Block 2", true, false},
        {led, true, true},
        {led + "\\<output level>", false, true},
        {"Sample", false, true},
        {"Nothing", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server.IsTagName(c.itemId), c.tag) << c.itemId;
        EXPECT_EQ(server.IsNodeName(c.itemId), c.branch) << c.itemId;
    }
}

// The position is state kept in the server, so each step here starts where the one before it
// ended.
TEST_F(ServerBrowseTest, TheBrowsePositionMovesAlongBranches)
{
    const std::string routerName = CServer::GetItemName(*Router(0));
    EXPECT_EQ(server.ChangeBrowsePosition(kOpcBrowseDown, "Sample"), kOpcOk);
    EXPECT_EQ(server.ChangeBrowsePosition(kOpcBrowseDown, routerName), kOpcOk);
    // A step down to an unknown name leaves the position alone, as the next line shows.
    EXPECT_EQ(server.ChangeBrowsePosition(kOpcBrowseDown, "No such router"), kOpcInvalidPropertyId);
    EXPECT_EQ(server.GetBrowsePosition(), "Sample\\" + routerName);
    std::string id;
    // The name is qualified with the current position: position, delimiter, name.
    EXPECT_TRUE(server.GetQualifiedItemId("DALI Subnet @ 2.10.1", id));
    EXPECT_EQ(id, "Sample\\" + routerName + "\\DALI Subnet @ 2.10.1");
    EXPECT_FALSE(server.GetQualifiedItemId("Nothing here", id));
    EXPECT_EQ(server.ChangeBrowsePosition(kOpcBrowseUp, ""), kOpcOk);
    EXPECT_EQ(server.GetBrowsePosition(), "Sample");
    // The step from "Sample" up to the root answers kOpcFail, yet the position is empty
    // afterwards. The result alone does not tell whether it moved.
    EXPECT_EQ(server.ChangeBrowsePosition(kOpcBrowseUp, ""), kOpcFail);
    EXPECT_EQ(server.GetBrowsePosition(), "");
    EXPECT_EQ(server.ChangeBrowsePosition(kOpcBrowseTo, "Nothing"), kOpcInvalidPropertyId);
    // A move "to" takes a path from the root, whatever the position was.
    EXPECT_EQ(server.ChangeBrowsePosition(kOpcBrowseTo, "Last Scene In Block"), kOpcOk);
    EXPECT_EQ(server.GetBrowsePosition(), "Last Scene In Block");
}

TEST(OpcFilterTest, Wildcards)
{
    struct Case {
        const char* name;
        const char* filter;
        bool matches;
    };
    // An empty filter matches everything, even an empty name; otherwise the whole name must match,
    // case included. After a "*" a failed try has to resume further on: with "*abd" on "abcabd"
    // the first "ab" fails at "c" and the second one matches.
    const Case cases[] = {
        {"Scene Recall", "", true},
        {"", "", true},
        {"Scene Recall", "Scene*", true},
        {"Scene Recall", "*Recall", true},
        {"Recall", "*Recall", true},
        {"Recall", "Recall*", true},
        {"Scene Recall CL", "*Recall", false},
        {"Heartbeat", "Heart", false},
        {"Heart", "Heartbeat", false},
        {"live", "Live", false},
        {"", "*", true},
        {"", "***", true},
        {"abc", "a**c", true},
        {"abc", "*b*", true},
        {"aXbYc", "a*b*c", true},
        {"acb", "a*b*c", false},
        {"abcabd", "*abd", true},
        {"abcabc", "*abd", false},
        // "?" is one byte, "#" one digit.
        {"GBS Recall", "?BS*", true},
        {"", "?", false},
        {"abcd", "*?", true},
        {"", "*?", false},
        {"abc", "abc?", false},
        {"\xc3\xa9", "?", false},
        {"\xc3\xa9", "??", true},
        {"Group 5", "Group #", true},
        {"Group X", "Group #", false},
        {"Group", "Group#", false},
        {"Group 12", "Group *#", true},
        {"Group 1x", "Group *#", false},
        // A set is one byte of it; "!" first takes the others; "a-z" is a range.
        {"Live", "[LM]ive", true},
        {"Mive", "[LM]ive", true},
        {"Live", "[!L]ive", false},
        {"Kive", "[!L]ive", true},
        {"Online", "[a-z]nline", false},
        {"online", "[a-z]nline", true},
        {"7", "[0-36-9]", true},
        {"5", "[0-36-9]", false},
        {"-", "[!a-z]", true},
        {"!", "[a!]", true},
        // A "-" without a last byte is itself.
        {"a", "[a-]", true},
        {"-", "[a-]", true},
        {"b", "[a-]", false},
        // An empty set takes no byte; "[!]" takes any one.
        {"]", "[]", false},
        {"x", "[]x", false},
        {"x", "[!]", true},
        {"", "[!]", false},
        // A "[" never closed is a plain "[".
        {"[ab", "[ab", true},
        {"a", "[a", false},
        {"x[", "*[", true},
        // The delimiter is a plain byte.
        {"A\\B", "A\\*", true},
        {"A\\B", "A*B", true},
        {"Last Scene In Block For Group 1 Block 8", "Last Scene*Group # Block [1-8]", true},
        {"Last Scene In Block For Group 1 Block 9", "Last Scene*Group # Block [1-8]", false},
        // Filters that a matcher trying every split of the name at each "*"
        // would not finish in a lifetime.
        {"Last Scene In Block For Group 1 Block 8", "*?*?*?*?*?*?*?*?*?*?*?*?*?*?!", false},
        {"Last Scene In Block For Group 1 Block 8", "*?*?*?*?*?*?*?*?*?*?*?*?*?*?8", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CServer::MatchesFilter(c.name, c.filter), c.matches) << c.name << " / " << c.filter;
}

TEST(OpcFilterTest, AFilterOfAMegabyteIsReadOnceForEveryName)
{
    // 512 * 1024 pairs of "*?" and the "x" need a name of at least 524289 bytes, so the 4096 bytes
    // below can never match.
    std::string stars;
    for (int i = 0; i < 512 * 1024; ++i)
        stars += "*?";
    const CNameFilter longer(stars + "x");
    // No "]" closes them: each is a plain "[".
    const CNameFilter sets(std::string(1024 * 1024, '['));
    std::string name(4096, 'x');
    // No time is measured: a matcher that is too slow shows only in how long the test runs. Both
    // filters are built once, outside the loop.
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(longer.Matches(name));
        EXPECT_FALSE(sets.Matches(name));
    }
    // As many bytes as "?"s, then the "x".
    EXPECT_TRUE(longer.Matches(std::string(512 * 1024 + 1, 'x')));
    EXPECT_TRUE(sets.Matches(std::string(1024 * 1024, '[')));
    // The first "[" opens one set of every byte up to the "]".
    const CNameFilter oneSet(std::string(1024 * 1024, '[') + "x]");
    EXPECT_TRUE(oneSet.Matches("x"));
    EXPECT_FALSE(oneSet.Matches("[x"));
}

} // namespace
