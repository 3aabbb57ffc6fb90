// The stand-alone mode as the application starts it: a plain root whose local
// node's first child is the DALI line, its serial port opened on an interface
// behind a pseudo-terminal, and the gear of the simulated line discovered
// into the line's children.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/CSLockGuard.h"

#include "comms/Workgroup.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "settings/UserProfile.h"
#include "subnets/Win32DaliSubnet.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PtyDaliInterface.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/SimDaliLine.h"
#include "tests/support/TempFolder.h"
#include "ui/shell/SystemRootModel.h"

namespace {

// Builds a stand-alone root on a simulated line for each test. Members are destroyed in reverse
// order, so bus is declared before pty, which keeps a pointer to it.
class StandAloneLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        // The mode is global and is switched on before the root is created; TearDown puts back the
        // value saved in standAlone.
        GetApplicationState().SetStandAlone(1);
        // The short addresses 2 and 5 are where the discovery test later looks for the line's
        // children.
        bus.AddGear(11).SetShortAddress(2);
        bus.AddGear(12).SetShortAddress(5);
        CWorkgroup record;
        root = ::CreateSysXRoot(record, nullptr, false);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(pty.IsOpen());
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, so the root may still be null.
        if (root != nullptr) {
            // The order the frame deletes a root in.
            model.KillThreadAndEvents(root);
            model.DestructorHelper(root, false);
            model.ClearAppRoot();
            model.DeleteRoot(root);
        }
        GetApplicationState().SetStandAlone(standAlone);
        sampledesign::UnloadProducts();
    }
    // Looks the line up anew on each call. The result is null if there is no local domain or its
    // first child is of another type, so tests assert on it before going through it.
    CWin32DaliSubnet* Line() const
    {
        CXDomain* local = root->GetLocalDomain();
        return local != nullptr ? dynamic_cast<CWin32DaliSubnet*>(local->GetChild(local->GetFirstChildAddress()))
                                : nullptr;
    }
    // Discovery adds children from another thread while the test waits, so the count is read under
    // the global lock. The lock is held for this one read only, which leaves discovery free to go
    // on between two polls.
    uint32_t ChildCount() const
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "StandAloneLineTest");
        return Line()->GetChildCount();
    }

    // Initialised when the fixture is constructed, before SetUp changes the mode.
    const uint32_t standAlone = GetApplicationState().IsStandAlone() ? 1u : 0u;
    TempFolder data{"tessary-standalone-data"};
    simdali::SimDaliLine bus;
    simdali::PtyDaliInterface pty{&bus};
    CSystemRootModel model{nullptr};
    CSysXRoot* root = nullptr;
};

TEST_F(StandAloneLineTest, AtStartUpTheLineTakesItsOwnNameAndTheRootIsNotConnected)
{
    // Text 1776 comes from this file. The check below that it is not empty keeps the name
    // comparison from passing with two empty strings.
    ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    // Set on purpose, so that the check further down proves that preparing the root clears the
    // flag.
    root->SetFlag(CXNode::Live, true);
    ASSERT_TRUE(model.PrepareStandAloneRoot(root));
    ASSERT_NE(Line(), nullptr);
    EXPECT_EQ(Line()->GetName(0), GetLang().GetText(1776));
    EXPECT_FALSE(GetLang().GetText(1776).empty());
    EXPECT_FALSE(root->HasFlag(CXNode::Live));
    EXPECT_FALSE(root->HasFlag(CXNode::Building));
    // Opening the port then names the line after it.
    EXPECT_EQ(model.ConnectStandAloneLine(root, pty.PortName(), 0), CWin32DaliSubnet::kConnected);
    EXPECT_EQ(Line()->GetName(0), pty.PortName());
}

TEST_F(StandAloneLineTest, TheLineOpensItsPortAndDiscoversTheGear)
{
    ASSERT_NE(Line(), nullptr) << "the local node's first child is the serial DALI line";
    EXPECT_EQ(model.ConnectStandAloneLine(root, pty.PortName(), 1), CWin32DaliSubnet::kConnected);
    EXPECT_TRUE(root->HasFlag(CXNode::Live));
    EXPECT_EQ(Line()->GetName(0), pty.PortName());
    // The loop ends with the second child or after 60 seconds. Running out of time is no failure
    // by itself; the lookups after it report which gear is missing. A steady clock keeps changes
    // of the system time out of the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ChildCount() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CCSLockGuard system(&CXNode::GetGlobalLock(), "StandAloneLineTest");
    // Children are found by short address, not by the order of discovery.
    EXPECT_NE(Line()->GetChild(2), nullptr);
    EXPECT_NE(Line()->GetChild(5), nullptr);
}

// The connect dialog's discovery choice reaches the line before its port
// opens: 0 switches its searches and polls off.
TEST_F(StandAloneLineTest, TheDiscoveryChoiceReachesTheLine)
{
    const uint32_t code = model.ConnectStandAloneLine(root, pty.PortName(), 0);
    ASSERT_EQ(code, CWin32DaliSubnet::kConnected);
    {
        // The inner scope releases the lock before TearDown stops the root's threads.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "StandAloneLineTest");
        EXPECT_EQ(Line()->GetDiscoverType(), 0u);
        EXPECT_TRUE(Line()->GetDisableBackgroundPolling());
        EXPECT_TRUE(Line()->GetDisableForegroundPolling());
    }
}

TEST_F(StandAloneLineTest, APortThatDoesNotOpenLeavesTheRootOffline)
{
    // The failure has its own result code, and the root must not be marked live by the attempt.
    EXPECT_EQ(model.ConnectStandAloneLine(root, "/dev/no-such-port", 1), CWin32DaliSubnet::kCouldNotOpen);
    EXPECT_FALSE(root->HasFlag(CXNode::Live));
}

} // namespace
