// The automation side's way to the main window: calls from other threads run
// on the main thread, the questions are answered there within their time-out,
// and a window that has gone answers nothing and is sent nothing.
#include "ui/shell/OpcFrameLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "opc/OpcFrame.h"

namespace {

using namespace std::chrono_literals;

// The test's thread stands for the main thread: posted calls wait in a
// queue until the test runs them.
class MainQueue {
public:
    void Post(std::function<void()> call)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.push_back(std::move(call));
        m_Posted.notify_all();
    }
    // Runs the calls posted so far.
    void RunPosted()
    {
        std::deque<std::function<void()>> calls;
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            calls.swap(m_Calls);
        }
        for (auto& call : calls)
            call();
    }
    // Waits for a posted call (or for done), then runs what is there, until done.
    void RunUntil(const std::function<bool()>& done)
    {
        while (!done()) {
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Posted.wait_for(lock, 10ms, [this] { return !m_Calls.empty(); });
            }
            RunPosted();
        }
    }
    // Waits until a call has been posted, without running it.
    void WaitForPosted()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Posted.wait(lock, [this] { return !m_Calls.empty(); });
    }
    size_t Waiting()
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Calls.size();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Posted;
    std::deque<std::function<void()>> m_Calls;
};

class RecordingWindow final : public COpcFrameLink::IOperations {
public:
    bool RecallScene(uint32_t sceneWord, uint32_t, bool, bool) override
    {
        recalls.push_back(sceneWord);
        return recallResult;
    }
    bool SendDirectLevel(uint32_t, uint32_t, bool, uint16_t value) override
    {
        levels.push_back(value);
        return true;
    }
    void SetCurrentAccessLevel(int32_t level) override
    {
        connection.push_back("access level " + std::to_string(level));
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }
    void ConnectToLastSystem() override
    {
        ++connects;
        connection.push_back("connect");
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<uint32_t> recalls;
    std::vector<uint16_t> levels;
    int connects = 0;
    // The access levels set and the connections made, in their order, and
    // whether each ran on the main thread.
    std::vector<std::string> connection;
    bool onMainThread = true;
    bool recallResult = true;
};

class OpcFrameLinkTest : public ::testing::Test {
protected:
    void SetUp() override { link.Attach(window); }
    void TearDown() override { link.Detach(); }

    // The answer of a question asked on another thread, with the main
    // thread serving its queue meanwhile.
    std::optional<uint32_t> AskServed(const std::function<std::optional<uint32_t>(IOpcFrame&)>& ask)
    {
        std::optional<uint32_t> answer;
        std::atomic<bool> done{false};
        std::thread asker([&] {
            answer = ask(*GetOpcFrame());
            done = true;
        });
        queue.RunUntil([&] { return done.load(); });
        asker.join();
        return answer;
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    MainQueue queue;
    RecordingWindow window;
    COpcFrameLink link{[this] { return std::this_thread::get_id() == mainThread; },
                       [this](std::function<void()> call) { queue.Post(std::move(call)); }};
};

TEST_F(OpcFrameLinkTest, AttachInstallsAndDetachRemoves)
{
    EXPECT_EQ(GetOpcFrame(), &link);
    link.Detach();
    EXPECT_EQ(GetOpcFrame(), nullptr);
    link.Attach(window);
    EXPECT_EQ(GetOpcFrame(), &link);
}

TEST_F(OpcFrameLinkTest, TheRunningMainThreadAnswersBothQuestions)
{
    EXPECT_EQ(AskServed([](IOpcFrame& frame) { return frame.Ping(60s); }), IOpcFrame::kAcknowledge);
    EXPECT_EQ(window.connects, 0);
    EXPECT_EQ(AskServed([](IOpcFrame& frame) { return frame.ConnectToLastSystem(60s); }), IOpcFrame::kAcknowledge);
    EXPECT_EQ(window.connects, 1) << "the connection is made before the answer";
}

TEST_F(OpcFrameLinkTest, TheConnectionsAccessLevelIsSetOnTheMainThreadBeforeItConnects)
{
    // From another thread, as an address-space client's start-up wait asks:
    // handed over, not run on the asking thread, then the connection.
    std::atomic<bool> levelSet{false};
    EXPECT_EQ(AskServed([&](IOpcFrame& frame) {
                  frame.SetCurrentAccessLevel(3);
                  levelSet = true;
                  return frame.ConnectToLastSystem(60s);
              }),
              IOpcFrame::kAcknowledge);
    EXPECT_TRUE(levelSet.load());
    EXPECT_EQ(window.connection, (std::vector<std::string>{"access level 3", "connect"}));
    EXPECT_TRUE(window.onMainThread);

    // On the main thread itself: at once.
    link.SetCurrentAccessLevel(2);
    EXPECT_EQ(window.connection.back(), "access level 2");
    EXPECT_EQ(queue.Waiting(), 0u);
}

TEST_F(OpcFrameLinkTest, ABlockedMainThreadLeavesTheQuestionUnanswered)
{
    // The main thread is held in join until the asker has given up.
    std::optional<uint32_t> answer = 0;
    std::thread asker([&] { answer = GetOpcFrame()->ConnectToLastSystem(20ms); });
    asker.join();
    EXPECT_EQ(answer, std::nullopt);
    // The main thread comes to the question late: the connection is still
    // made, and the answer nobody waits for any more does no harm.
    ASSERT_EQ(queue.Waiting(), 1u);
    queue.RunPosted();
    EXPECT_EQ(window.connects, 1);

    std::thread pinger([&] { answer = GetOpcFrame()->Ping(20ms); });
    pinger.join();
    EXPECT_EQ(answer, std::nullopt);
    queue.RunPosted();
}

TEST_F(OpcFrameLinkTest, DetachingAnswersTheWaitingQuestionsAtOnce)
{
    std::optional<uint32_t> answer = 0;
    std::atomic<bool> done{false};
    // Far longer than the test may take: only the detach can end the wait.
    std::thread asker([&] {
        answer = GetOpcFrame()->Ping(std::chrono::hours(1));
        done = true;
    });
    queue.WaitForPosted();
    link.Detach();
    asker.join();
    EXPECT_EQ(answer, std::nullopt);
    // The late call finds no window.
    queue.RunPosted();
    EXPECT_EQ(window.connects, 0);
}

TEST_F(OpcFrameLinkTest, SceneCallsRunOnTheMainThread)
{
    // On the main thread: at once, with the window's answer.
    window.recallResult = false;
    EXPECT_FALSE(link.RecallScene(0x0004120E, 100, true, false));
    EXPECT_EQ(window.recalls, (std::vector<uint32_t>{0x0004120E}));

    // From another thread: handed over, run when the main thread gets to it.
    bool recalled = false;
    bool levelSent = false;
    std::thread caller([&] {
        recalled = link.RecallScene(0x00050000, 100, true, false);
        levelSent = link.SendDirectLevel(0x00040024, 100, true, 25600);
    });
    caller.join();
    EXPECT_TRUE(recalled);
    EXPECT_TRUE(levelSent);
    EXPECT_EQ(window.recalls.size(), 1u) << "nothing runs on the calling thread";
    EXPECT_TRUE(window.levels.empty());
    queue.RunPosted();
    EXPECT_EQ(window.recalls, (std::vector<uint32_t>{0x0004120E, 0x00050000}));
    EXPECT_EQ(window.levels, (std::vector<uint16_t>{25600}));
}

TEST_F(OpcFrameLinkTest, AWindowThatHasGoneIsSentNothing)
{
    // Handed over while attached, run after the window went.
    std::thread caller([&] {
        link.RecallScene(0x00050000, 100, true, false);
        link.SetCurrentAccessLevel(3);
    });
    caller.join();
    link.Detach();
    queue.RunPosted();
    EXPECT_TRUE(window.recalls.empty());

    // Asked after the window went: refused on either thread.
    EXPECT_FALSE(link.RecallScene(0x00050000, 100, true, false));
    EXPECT_FALSE(link.SendDirectLevel(0x00040024, 100, true, 25600));
    link.SetCurrentAccessLevel(3);
    EXPECT_EQ(link.Ping(60s), std::nullopt);
    bool recalled = true;
    std::optional<uint32_t> answer = 0;
    std::thread late([&] {
        recalled = link.RecallScene(0x00050000, 100, true, false);
        link.SetCurrentAccessLevel(3);
        answer = link.ConnectToLastSystem(60s);
    });
    late.join();
    EXPECT_TRUE(window.connection.empty());
    EXPECT_FALSE(recalled);
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_EQ(window.connects, 0);
}

} // namespace
