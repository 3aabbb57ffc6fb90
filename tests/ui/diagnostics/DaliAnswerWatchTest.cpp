// The answer to a sent frame is the next record of that frame that the line's
// history stores after the watch began, taken as it is stored and handed to
// the main thread by the pump.
#include "ui/diagnostics/DaliAnswerWatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "devices/HistoryDaliDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/ObserverNotification.h"
#include "model/XNode.h"
#include "subnets/XSubNet.h"
#include "tests/support/LogCapture.h"

namespace {

uint32_t Record(uint8_t address, uint8_t data, uint32_t code)
{
    return DaliHistoryWord::kOwnFrame | DaliHistoryWord::kFromSubnet | code << DaliHistoryWord::kCodeShift |
           uint32_t{data} << 8 | address;
}

class DaliAnswerWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        log = CHistoryDaliDE::MakeForSubnet("Line history", "Line");
    }
    void Store(uint32_t record) { ASSERT_TRUE(log->AddEntry(&record, sizeof record, 0, 0)); }
    bool Watch(CDaliAnswerWatch& watch, const DaliDirectCommand& command)
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "DaliAnswerWatchTest");
        return watch.Watch(*log, command);
    }

    std::unique_ptr<CHistoryDaliDE> log;
    const DaliDirectCommand query{0x54, 0x05, 0xA0};
    int answered = 0;
};

TEST_F(DaliAnswerWatchTest, TheFramesNextRecordIsTheAnswerAndThePumpTellsOfIt)
{
    CDaliAnswerWatch watch([this] { ++answered; });
    ASSERT_TRUE(Watch(watch, query));
    Store(Record(0x07, 0xA0, 10)); // another device's
    Store(Record(0xAD, 0x00, 258)); // the line's ping
    GetObserverNotification().DispatchPending();
    EXPECT_FALSE(watch.GetRecord().has_value());
    EXPECT_EQ(answered, 0);

    Store(Record(0x05, 0xA0, 200));
    Store(Record(0x05, 0xA0, 100)); // a later one is no longer the answer
    EXPECT_EQ(watch.GetRecord(), Record(0x05, 0xA0, 200)) << "taken when stored, before any pump";
    EXPECT_EQ(answered, 0);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(answered, 1);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(answered, 1) << "told once";
}

TEST_F(DaliAnswerWatchTest, ARecordStoredBeforeTheWatchIsNoAnswerButTheSameFrameAgainIs)
{
    Store(Record(0x05, 0xA0, 200));
    CDaliAnswerWatch watch([this] { ++answered; });
    ASSERT_TRUE(Watch(watch, query));
    log->PauseView(true); // tells the observers, the newest entry unchanged
    log->PauseView(false);
    EXPECT_FALSE(watch.GetRecord().has_value());
    // Equal to the newest within a second: the log only counts it again.
    Store(Record(0x05, 0xA0, 200));
    EXPECT_EQ(watch.GetRecord(), Record(0x05, 0xA0, 200));

    // A new watch forgets the old answer.
    ASSERT_TRUE(Watch(watch, query));
    EXPECT_FALSE(watch.GetRecord().has_value());
}

TEST_F(DaliAnswerWatchTest, ARecordStoredOnAnotherThreadIsTaken)
{
    CDaliAnswerWatch watch([this] { ++answered; });
    ASSERT_TRUE(Watch(watch, query));
    std::thread line([this] {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "DaliAnswerWatchTest");
        Store(Record(0x05, 0xA0, 256));
    });
    line.join();
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(watch.GetRecord(), Record(0x05, 0xA0, 256));
}

TEST_F(DaliAnswerWatchTest, ALogThatGoesAnswersNothing)
{
    CDaliAnswerWatch watch([this] { ++answered; });
    ASSERT_TRUE(Watch(watch, query));
    log.reset();
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(watch.GetRecord().has_value());
}

} // namespace
