// The line under watch: the poll period, foreground polls of the devices
// alternating with the background scan of the addresses, the end of a pass
// looking for unaddressed devices, and the watchdog of a busy driver.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "subnets/DaliSubnet.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using linetest::HistoryWords;
using linetest::TestLine;

// A device that notes the polls the line asks of it.
class PolledDevice : public dalitest::TestDaliDE {
public:
    PolledDevice(uint32_t id, std::vector<uint32_t>& foreground, std::vector<uint32_t>& background)
        : TestDaliDE(dalitest::kInputUnitKind, id), m_Foreground(foreground), m_Background(background)
    {
    }
    bool StartPollOperations() override
    {
        m_Foreground.push_back(GetID());
        return startsPoll;
    }
    bool StartPollControl() override
    {
        m_Background.push_back(GetID());
        return true;
    }
    bool startsPoll = true;

private:
    std::vector<uint32_t>& m_Foreground;
    std::vector<uint32_t>& m_Background;
};

class DaliPollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LetThrough(DF_SUBNETS, DL_DETAIL);
        dalitest::RegisterDaliProducts();
        line = tree.Add(tree.router, std::make_unique<TestLine>());
        line->Online(true);
        (void)line->FindHistoryLog();
        // A refused refresh leaves event 796 in the history: the pass's search shows there.
        line->SetDiscoveryPolicy(2);
        line->CloseRefreshGate();
    }
    PolledDevice* AddDevice(uint32_t id)
    {
        auto* device = tree.Add(line, std::make_unique<PolledDevice>(id, foreground, background));
        device->Online(true);
        return device;
    }
    uint32_t SearchesStarted() const
    {
        uint32_t count = 0;
        for (uint32_t word : HistoryWords(*line))
            count += DaliHistoryWord::Code(word) == DSE_WouldRefresh ? 1 : 0;
        return count;
    }

    CaptureLogFirst capture;
    standin::StandInTree tree;
    TestLine* line = nullptr;
    std::vector<uint32_t> foreground;
    std::vector<uint32_t> background;
};

TEST_F(DaliPollTest, ThePollPeriodFollowsThePollingRate)
{
    struct Case {
        uint32_t rate;
        uint32_t periodMs;
    };
    for (const Case& c : {Case{100, 1000}, Case{5, 100}, Case{10, 100}, Case{255, 2550}}) {
        line->SetPollingRate(c.rate, false);
        EXPECT_EQ(line->GetPollPeriodMs(), c.periodMs) << c.rate;
    }
}

TEST_F(DaliPollTest, TheBackgroundScanWalksTheSystemSizeAndThenLooksForUnaddressedDevices)
{
    ASSERT_TRUE(line->SetSystemSize(16, false));
    line->SetDisableForegroundPolling(true, false);
    for (uint32_t id = 0; id < 16; ++id)
        AddDevice(id);
    // The first step wraps to address 0 (where the fade groups would be given out).
    line->PollTick();
    EXPECT_TRUE(background.empty());
    for (uint32_t i = 0; i < 16; ++i)
        line->PollTick();
    std::vector<uint32_t> all;
    for (uint32_t id = 0; id < 16; ++id)
        all.push_back(id);
    EXPECT_EQ(background, all);
    EXPECT_EQ(SearchesStarted(), 0u);
    // Past address 15 the pass ends: the addresses above the line's devices are empty.
    line->PollTick();
    EXPECT_EQ(SearchesStarted(), 1u);
    EXPECT_EQ(background.size(), 16u);
    EXPECT_TRUE(foreground.empty());
}

TEST_F(DaliPollTest, ForegroundAndBackgroundStepsAlternate)
{
    line->SetDisableFadeAcceleration(true);
    AddDevice(0);
    AddDevice(1);
    for (int i = 0; i < 4; ++i)
        line->PollTick();
    // Foreground, background, foreground, background: the foreground polls
    // go round the devices from the address after the last one.
    EXPECT_EQ(foreground, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(background, (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(line->IsPollRoundFlagSet());
}

TEST_F(DaliPollTest, WithBothPollsOffOnlyThePingCountdownMoves)
{
    AddDevice(0);
    line->SetDiscoverType(0);
    const int16_t before = line->GetPingCountdown();
    for (int i = 0; i < 5; ++i)
        line->PollTick();
    EXPECT_TRUE(foreground.empty());
    EXPECT_TRUE(background.empty());
    EXPECT_EQ(SearchesStarted(), 0u);
    EXPECT_EQ(line->GetPingCountdown(), before - 5);
}

TEST_F(DaliPollTest, AnEmptyLineLooksForDevicesAtTheEndOfEveryPass)
{
    line->SetDisableForegroundPolling(true, false);
    line->SetDisableFadeAcceleration(true);
    ASSERT_TRUE(line->SetSystemSize(2, false));
    // Addresses 0 and 1, then the end of the pass, and so on: eight steps
    // look at six addresses and end two passes.
    for (int i = 0; i < 8; ++i)
        line->PollTick();
    EXPECT_EQ(SearchesStarted(), 2u);
    EXPECT_EQ(LinesContaining("looking for new device").size(), 6u);
}

TEST_F(DaliPollTest, ADriverBusyForTooLongIsRestarted)
{
    ManualClock clock;
    line->SetDriverStateBits(DriverTxPending);
    line->SetEventTimeOut(CXQueue::kNoTimeout);
    line->ServiceDriver();
    EXPECT_TRUE(LinesContaining("Force driver state").empty());
    // The thread wakes no later than the watchdog limit (its wait counts 10 ms units).
    EXPECT_LE(line->GetEventTimeOut(), CDaliSubnet::kWatchdogMs / 10);
    clock.Advance(CDaliSubnet::kWatchdogMs + 1);
    line->ServiceDriver();
    EXPECT_EQ(LinesContaining("Force driver state from 1").size(), 1u);
}

} // namespace
