// The questions the model puts to the user: the installed dialogs get them,
// and a debug build reports one asked by a thread that holds the global lock.
#include "foundation/UserDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "model/XNode.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDialogs.h"

namespace {

constexpr const char* kReport = "Assert in file UserDialogs.cpp line";

class UserDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        SetUserDialogs(&dialogs);
    }
    // The installed dialogs are a member of the fixture, so they are taken out again before the
    // fixture is destroyed.
    void TearDown() override { SetUserDialogs(nullptr); }

    RecordingDialogs dialogs;
};

TEST_F(UserDialogsTest, AQuestionAskedUnderTheGlobalLockIsReportedAndStillAsked)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is made by debug builds only";
#endif
    // The answer differs from the default DA_Yes passed below, so getting DA_No back proves that
    // the installed dialogs were asked.
    dialogs.answer = DA_No;
    EXPECT_EQ(GetUserDialogs().Ask("Free", "", DialogIcon::Question, DB_YesNo, DA_Yes), DA_No);
    ShowWarning("Free warning", "Caption");
    EXPECT_TRUE(LinesContaining(kReport).empty());

    {
        // The same thread takes the lock twice. The report must come once and carry the name given
        // by the outer guard, not the nested one.
        CCSLockGuard outer(&CXNode::GetGlobalLock(), "UserDialogsTest::Holder");
        CCSLockGuard inner(&CXNode::GetGlobalLock(), "UserDialogsTest::Nested");
        EXPECT_EQ(GetUserDialogs().Ask("Held", "", DialogIcon::Question, DB_YesNo, DA_Yes), DA_No);
    }
    EXPECT_EQ(LinesContaining(kReport).size(), 1u);
    // The line names what the holder was doing.
    EXPECT_EQ(LinesContaining("asked under the global lock (UserDialogsTest::Holder)").size(), 1u);
    // The free question, the warning and the held question are recorded in one list, in that
    // order, so the held one has index 2.
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.asked[2].text, "Held");

    // Let go again: nothing more to report.
    ShowWarning("Free again", "Caption");
    EXPECT_EQ(LinesContaining(kReport).size(), 1u);
}

TEST_F(UserDialogsTest, TheMainThreadMayAskUnderTheGlobalLock)
{
    // The main thread's id is process-wide, so it is put back afterwards; otherwise later tests on
    // this thread would be exempt from the report.
    const uint32_t before = GetMainThreadID();
    SetMainThreadID(platform::CurrentThreadId());
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UserDialogsTest::Main");
        EXPECT_EQ(GetUserDialogs().AskButtons("Held", {{"One", 128}, {"Two", 256}}, 256), 256);
    }
    SetMainThreadID(before);
    EXPECT_TRUE(LinesContaining(kReport).empty());
    ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
    EXPECT_EQ(dialogs.buttonQuestions[0].buttons.size(), 2u);
}

TEST_F(UserDialogsTest, AnotherThreadHoldingTheGlobalLockIsNoFaultOfTheAsker)
{
    platform::Event held(true);
    platform::Event release(true);
    // The holder keeps the lock until it is released, but for 30 seconds at most, so a failure
    // here cannot block the run forever.
    std::thread holder([&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UserDialogsTest::OtherThread");
        held.Set();
        release.Wait(30000);
    });
    // The result is only asserted after the join. An ASSERT that returned from here would destroy
    // a thread that is still joinable, which ends the whole process.
    const bool isHeld = held.Wait(30000);
    if (isHeld)
        ShowWarning("Asked while another thread holds it", "Caption");
    release.Set();
    holder.join();
    ASSERT_TRUE(isHeld);
    EXPECT_TRUE(LinesContaining(kReport).empty());
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

} // namespace

// Without windows a titled question takes its default answer at once and
// leaves its instruction and text in the log.
TEST(UserDialogsDefault, ATitledQuestionWithoutWindowsTakesItsDefaultAnswer)
{
    CaptureLog();
    // With no dialogs installed, GetUserDialogs still returns an object that can be asked.
    SetUserDialogs(nullptr);
    DialogQuestion question;
    question.title = "Unsaved";
    question.instruction = "Changed.";
    question.content = "Apply or discard?";
    question.buttons = {{"Apply", 1}, {"Discard", 2}};
    question.defaultAnswer = 2;
    EXPECT_EQ(GetUserDialogs().AskQuestion(question), 2);
    // Instruction and content are joined by a line break but count as a single log entry.
    EXPECT_EQ(LinesContaining("Changed.\nApply or discard? (answered 2 without asking)").size(), 1u);
}
