// Matching a design with a system: two roots in their design form, each with
// the sample, are paired as roots, and the pairs below them outlive neither.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/IPv4.h"
#include "foundation/UserDialogs.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesignTest.h"

namespace {

class RootMatchTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        other = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*other, sampledesign::kSampleShape));
        other->SetFlag(CXNode::DesignOnly | CXNode::Design, true);
        SetUserDialogs(&dialogs);
    }
    void TearDown() override
    {
        SetUserDialogs(nullptr);
        other.reset();
        SampleDesignTest::TearDown();
    }
    CXNode* OtherRouter() const
    {
        return other->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress)));
    }

    std::unique_ptr<CSysXRoot> other;
    RecordingDialogs dialogs;
};

TEST_F(RootMatchTest, DesignRootsOfOneNameArePairedWithTheirLocalDomains)
{
    ASSERT_TRUE(other->MatchWith(design.get(), true, nullptr));
    EXPECT_TRUE(other->IsMatchedWith(design.get()));
    EXPECT_EQ(other->GetMatchState(), 7u);
    EXPECT_EQ(design->GetMatchState(), 7u);
    EXPECT_EQ(other->GetLocalDomain()->GetMatchedNode(), design->GetLocalDomain());
    EXPECT_TRUE(dialogs.asked.empty());
    // Asked again, the pair stands.
    EXPECT_TRUE(other->MatchWith(design.get(), true, nullptr));

    // Another name is matched only when the user says yes.
    other->ClearMatch();
    design->ClearMatch();
    other->SetName("Another", false);
    EXPECT_FALSE(other->MatchWith(design.get(), true, nullptr));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(other->GetMatchedNode(), nullptr);
    dialogs.answer = DA_Yes;
    EXPECT_TRUE(other->MatchWith(design.get(), true, nullptr));
}

TEST_F(RootMatchTest, ASystemThatGoesLeavesItsDesignUnmatched)
{
    ASSERT_TRUE(other->MatchWith(design.get(), true, nullptr));
    CXNode* router = OtherRouter();
    ASSERT_TRUE(router->MatchWith(Router(0), false, nullptr));
    ASSERT_EQ(router->GetMatchedNode(), Router(0));
    // The routers go with their root, by their destructors.
    design.reset();
    EXPECT_EQ(router->GetMatchedNode(), nullptr);
    EXPECT_EQ(router->GetMatchState(), 1u);
    EXPECT_EQ(other->GetMatchedNode(), nullptr);
}

// A pair known one way only: the design still names a router that has gone,
// and going itself it must not reach into it.
TEST_F(RootMatchTest, ADesignNamingARouterThatWentGoesWithoutTouchingIt)
{
    CXNode* router = OtherRouter();
    ASSERT_TRUE(router->SetMatchedNode(Router(0)));
    router->SetMatchState(8);
    design.reset();
    other.reset();
}

// The whole-design upload walks router, line and device: a line takes part in
// it, so a device renamed in the design reaches the system through its line.
TEST_F(RootMatchTest, ADeviceRenamedInTheDesignIsUploadedThroughItsLine)
{
    ASSERT_TRUE(other->MatchWith(design.get(), true, nullptr));
    CXNode* designRouter = OtherRouter();
    CXNode* liveRouter = Router(0);
    ASSERT_NE(designRouter, nullptr);
    CXNode* designLine = designRouter->GetChildNode(0);
    CXNode* liveLine = liveRouter->GetChildNode(0);
    ASSERT_NE(designLine, nullptr);
    CXNode* designDevice = designLine->GetChildNode(0);
    CXNode* liveDevice = liveLine->GetChildNode(0);
    ASSERT_NE(designDevice, nullptr);
    ASSERT_NE(liveDevice, nullptr);
    ASSERT_TRUE(liveRouter->MatchWith(designRouter, true, nullptr));
    ASSERT_TRUE(liveLine->MatchWith(designLine, true, nullptr));
    ASSERT_TRUE(liveDevice->MatchWith(designDevice, true, nullptr));
    ASSERT_TRUE(designDevice->SetName("Renamed in the design", false));

    CaptureLog();
    ASSERT_TRUE(design->Upload(false));
    EXPECT_EQ(liveDevice->GetName(0), "Renamed in the design");
    // Every node class on the way answers whether it takes part (the node base would assert).
    for (const std::string& line : LinesContaining("Assert in file XNode_w"))
        ADD_FAILURE() << line;
}

} // namespace
