// A parent's versions and sync over its subtree: versions found, counted,
// shown, reported and dropped below it, conflicts resolved children first,
// CRCs validated child by child, and sync verification asked of the children.
#include "model/XParent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

using namespace standin;

namespace {

// A leaf that notes the calls a parent passes down and answers as told.
class Probe : public StandInNode {
public:
    Probe(uint32_t id, std::vector<std::string>& calls) : StandInNode(kWorkgroupKind, id), m_Calls(calls) {}

    bool ResolveConflict(uint32_t context) override
    {
        Note("resolve", context);
        return answer;
    }
    bool ValidateCRCs(uint32_t context) override
    {
        Note("validate", context);
        return answer;
    }
    bool RequestSyncVerify() override
    {
        Note("sync", 0);
        return answer;
    }

    bool answer = true;
    // Whether the parent still held its own versions when the call arrived.
    bool parentHadVersions = false;

private:
    void Note(const char* what, uint32_t context)
    {
        m_Calls.push_back(std::string(what) + " " + std::to_string(GetID()) + " " + std::to_string(context));
        parentHadVersions = GetParent() != nullptr && GetParent()->HasVersions();
    }
    std::vector<std::string>& m_Calls;
};

class XParentVersionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        LetThrough(DF_NODES, DL_DETAIL);
        parent = std::make_unique<Branch>(1);
        WriteName(*parent, "Top");
    }

    // A version of the node that differs from it (another name and a newer stamp).
    static void AddOtherVersion(CXNode& node, const std::string& name, uint32_t stamp)
    {
        StandInNode other(node.GetSubFamily(), node.GetID());
        WriteName(other, name);
        other.UpdateTimeStamp(stamp);
        node.AddToVersions(&other);
    }

    std::unique_ptr<Branch> parent;
    std::vector<std::string> calls;
};

// Top -> Middle -> Deep (two versions), Top -> Plain (none).
TEST_F(XParentVersionsTest, VersionsBelowTheParentAreFoundCountedShownReportedAndDropped)
{
    Branch* middle = Place<Branch>(parent.get(), 2);
    StandInNode* deep = Place<StandInNode>(middle, kWorkgroupKind, 3);
    Place<StandInNode>(parent.get(), kWorkgroupKind, 4);
    ASSERT_NE(deep, nullptr);
    WriteName(*deep, "Deep");
    deep->AddToVersions(deep);
    AddOtherVersion(*deep, "Other", 900);
    ASSERT_EQ(deep->GetVersionCount(), 2u);

    // Two levels down is still found, but only when asked recursively.
    EXPECT_TRUE(parent->HasVersions(0, true));
    EXPECT_FALSE(parent->HasVersions(0, false));
    EXPECT_FALSE(parent->HasVersions());
    EXPECT_EQ(middle->GetVersionCount(), 2u);
    EXPECT_EQ(parent->GetVersionCount(), 2u);

    parent->AddToVersions(parent.get());
    EXPECT_TRUE(parent->HasVersions(0, false));
    EXPECT_EQ(parent->GetVersionCount(), 3u);

    // The summary logs and counts the versions of every node that shows them.
    EXPECT_EQ(parent->GetVersionSummary(), 0u);
    deep->SetFlag(CXNode::VersionsShown, true);
    parent->SetFlag(CXNode::VersionsShown, true);
    EXPECT_EQ(parent->GetVersionSummary(), 3u);
    EXPECT_EQ(LinesContaining("V:0").size(), 2u);
    EXPECT_EQ(LinesContaining("V:1").size(), 1u);

    // The parent's own lines carry the prefix; those below it a tab.
    parent->ReportVersions("> ");
    EXPECT_EQ(LinesContaining("> Top originated from").size(), 1u);
    EXPECT_EQ(LinesContaining("\tDeep originated from").size(), 1u);
    EXPECT_EQ(LinesContaining("\tOther originated from").size(), 1u);
    EXPECT_EQ(LinesContaining("originated from").size(), 3u);

    parent->CleanUpVersions();
    EXPECT_EQ(deep->GetVersionCount(), 0u);
    EXPECT_EQ(parent->GetVersionCount(), 0u);
    EXPECT_FALSE(parent->HasVersions(0, true));
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XParentVersionsTest, AParentIsUnsynchronisedWhenItOrAnyDescendantIs)
{
    struct Case {
        const char* what;
        bool parentInSync;
        bool deepInSync;
        bool unsynchronised;
    };
    const Case cases[] = {
        {"all in sync", true, true, false},
        {"a grandchild out of sync", true, false, true},
        {"the parent out of sync", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Branch top(10);
        Place<StandInNode>(&top, kWorkgroupKind, 1);
        Branch* middle = Place<Branch>(&top, 2);
        StandInNode* deep = Place<StandInNode>(middle, kWorkgroupKind, 3);
        ASSERT_NE(deep, nullptr);
        ASSERT_TRUE(top.HasFlag(CXNode::InSync)); // set at construction
        top.SetFlag(CXNode::InSync, c.parentInSync);
        deep->SetFlag(CXNode::InSync, c.deepInSync);
        EXPECT_EQ(top.IsUnsynchronised(), c.unsynchronised);
    }
}

TEST_F(XParentVersionsTest, ConflictsAreResolvedChildrenFirstAndThenTheParentsOwn)
{
    Probe* first = Place<Probe>(parent.get(), 2, calls);
    Probe* second = Place<Probe>(parent.get(), 5, calls);
    ASSERT_NE(second, nullptr);
    // The parent's own versions carry its own stamp: they cannot be resolved and are dropped.
    parent->AddToVersions(parent.get());

    EXPECT_FALSE(parent->ResolveConflict(7));
    EXPECT_EQ(calls, (std::vector<std::string>{"resolve 2 7", "resolve 5 7"}));
    EXPECT_TRUE(first->parentHadVersions);
    EXPECT_TRUE(second->parentHadVersions);
    EXPECT_FALSE(parent->HasVersions());
}

TEST_F(XParentVersionsTest, EveryChildsCRCIsValidatedEvenAfterAFailure)
{
    Probe* first = Place<Probe>(parent.get(), 2, calls);
    Probe* second = Place<Probe>(parent.get(), 5, calls);
    ASSERT_NE(second, nullptr);
    parent->UpdateCRC(0);

    EXPECT_TRUE(parent->ValidateCRCs(3));
    EXPECT_EQ(calls, (std::vector<std::string>{"validate 2 3", "validate 5 3"}));

    calls.clear();
    first->answer = false;
    EXPECT_FALSE(parent->ValidateCRCs(3));
    EXPECT_EQ(calls, (std::vector<std::string>{"validate 2 3", "validate 5 3"}));
}

TEST_F(XParentVersionsTest, AParentsCRCIsValidatedAsItsSubtreesAndRepaired)
{
    Place<StandInNode>(parent.get(), kWorkgroupKind, 2);
    Branch* middle = Place<Branch>(parent.get(), 3);
    Place<StandInNode>(middle, kWorkgroupKind, 4);
    parent->UpdateCRC(0);
    const uint32_t subtreeCRC = parent->GetNodeData()->GetFieldU32(14, 0);
    ASSERT_NE(subtreeCRC, parent->ComputeCRC(true, 0)); // not the parent's own data alone

    // A CRC that UpdateCRC just wrote is valid and stays.
    EXPECT_TRUE(parent->ValidateCRCs(0));
    EXPECT_EQ(parent->GetNodeData()->GetFieldU32(14, 0), subtreeCRC);
    EXPECT_TRUE(LinesContaining("ValidateCRCs - crcForced").empty());

    // After a change the stored one is wrong: reported and replaced by the subtree's.
    WriteName(*parent, "Changed");
    EXPECT_FALSE(parent->ValidateCRCs(0));
    EXPECT_EQ(LinesContaining("ValidateCRCs - crcForced").size(), 1u);
    EXPECT_NE(parent->GetNodeData()->GetFieldU32(14, 0), subtreeCRC);
    EXPECT_TRUE(parent->ValidateCRCs(0));
}

TEST_F(XParentVersionsTest, SyncVerificationAsksTheChildrenOfARouterOrAFlaggedParent)
{
    Probe* first = Place<Probe>(parent.get(), 2, calls);
    Place<Probe>(parent.get(), 5, calls);
    ASSERT_NE(first, nullptr);
    first->answer = false;

    // Not allowed by the options: nothing is asked.
    parent->SetLevel(1);
    EXPECT_FALSE(parent->RequestSyncVerify());
    EXPECT_TRUE(calls.empty());

    GetSystemOptions().SetMorePreferences(SystemOptions::kInitialMorePreferences |
                                          SystemOptions::kMorePrefSyncVerifyForTopUser);
    GetApplicationState().SetUserMode(kUserLevelHighest);

    // At level 1 every child is asked; none still wants it, so the parent's own step answers.
    EXPECT_FALSE(parent->RequestSyncVerify());
    EXPECT_EQ(calls, (std::vector<std::string>{"sync 2 0", "sync 5 0"}));

    // Below level 1 and without the flag the children are left alone.
    calls.clear();
    parent->SetLevel(2);
    EXPECT_FALSE(parent->RequestSyncVerify());
    EXPECT_TRUE(calls.empty());

    // A flagged parent asks them; the first that answers true ends the walk,
    // and the parent's own request is not made (its flag stays).
    first->answer = true;
    parent->SetFlag(CXNode::RequestSyncVerifyFlag, true);
    EXPECT_FALSE(parent->RequestSyncVerify());
    EXPECT_EQ(calls, (std::vector<std::string>{"sync 2 0"}));
    EXPECT_TRUE(parent->HasFlag(CXNode::RequestSyncVerifyFlag));
}

} // namespace
