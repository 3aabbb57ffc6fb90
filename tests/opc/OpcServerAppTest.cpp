/*
 * Drives the global OPC server application through its life: requests entered on the test's thread
 * and served on an I/O thread, heartbeats, stops, the start-up wait, registration and trace
 * settings. Completions and callbacks may run on other threads, so their results come back through
 * atomics or under a mutex, and the tests poll for them with a bound. Because the application
 * object outlives each test, the fixtures put back the callbacks, waits and options they replace.
 * Real exits and long pauses are swapped for functions that record them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "opc/OpcCodes.h"
#include "opc/OpcItem.h"
#include "opc/OpcRequest.h"
#include "opc/Tag.h"
#include "opc/TraceHandler.h"
#include "settings/MachineProfile.h"
#include "tests/opc/OpcDesignTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

// The threads of this process that carry the name.
int ThreadsNamed(const std::string& name)
{
    // Linux lists each thread as a folder whose comm file holds its name, cut to 15 characters;
    // "Brenik OPC" fits. A thread that ends between the listing and the open just fails to read
    // and is not counted.
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    return count;
}

// A file that cannot be opened gives an empty text, so a comparison with real content fails rather
// than throws.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class OpcServerAppTest : public OpcDesignTest {};

TEST_F(OpcServerAppTest, RequestsWaitForALoadedSystem)
{
    COpcServerApp& app = GetOpcServerApp();
    // With this flag cleared the I/O thread keeps running but leaves requests in the list.
    app.ClearAddressSpaceChanged();
    std::atomic<bool> served{false};
    uint32_t value = 0;
    ASSERT_EQ(server.Read("Software Version",
                          [&](const COpcRequest& request) {
                              // The plain value is written before the atomic flag. The test reads
                              // it after seeing the flag, which makes the access ordered between
                              // the two threads.
                              value = std::get<uint32_t>(request.GetValue().Get());
                              served = true;
                          }),
              kOpcOk);
    // The I/O thread has looked at the list and left the request open.
    ASSERT_TRUE(WaitUntil([&] { return !app.IsIoEventPending(); }));
    // Without the wait above, this would also pass when the I/O thread had simply not run yet.
    EXPECT_FALSE(served);
    EXPECT_EQ(app.GetOpenRequestCount(), 1u);

    app.SetAddressSpaceChanged();
    ASSERT_TRUE(WaitUntil([&] { return served.load(); }));
    EXPECT_EQ(value, 5050702u);
    // The completion can run before the request has left the list, so the count is polled as well.
    ASSERT_TRUE(WaitUntil([&] { return app.GetOpenRequestCount() == 0; }));
}

// While no system is loaded nothing serves a read: a caller's reads beyond the
// bound are answered at once instead of held, and the ones held are still served.
TEST_F(OpcServerAppTest, ReadsBeyondTheBoundAreRefusedWhileNothingServesThem)
{
    COpcServerApp& app = GetOpcServerApp();
    app.ClearAddressSpaceChanged();
    std::atomic<size_t> served{0};
    std::atomic<size_t> refused{0};
    // The conditional yields one of the two counters itself, not a copy, and the increment acts on
    // that. Any result other than kOpcOk counts as refused.
    const auto count = [&](const COpcRequest& request) {
        (request.GetResult() == kOpcOk ? served : refused)++;
    };
    const size_t sent = COpcServerApp::kMaxOpenRequests + 50;
    // A read over the bound is still accepted on entry; its refusal comes through the completion.
    for (size_t i = 0; i < sent; ++i)
        ASSERT_EQ(server.Read("Software Version", count), kOpcOk);
    // No wait is needed: the 50 refusals were delivered before their Read calls returned.
    EXPECT_EQ(refused.load(), 50u);
    EXPECT_EQ(app.GetOpenRequestCount(), COpcServerApp::kMaxOpenRequests);

    app.SetAddressSpaceChanged();
    ASSERT_TRUE(WaitUntil([&] { return served.load() == COpcServerApp::kMaxOpenRequests; }));
    ASSERT_TRUE(WaitUntil([&] { return app.GetOpenRequestCount() == 0; }));
    EXPECT_EQ(server.Read("Software Version", count), kOpcOk) << "room again";
    // The lambda refers to counters on this stack frame, so the last completion has to have run
    // before the test returns.
    ASSERT_TRUE(WaitUntil([&] { return served.load() == COpcServerApp::kMaxOpenRequests + 1; }));
}

TEST_F(OpcServerAppTest, StopEndsTheThreadAndAnswersOpenRequests)
{
    COpcServerApp& app = GetOpcServerApp();
    // The new thread may not carry its name yet, so the count is polled before the test relies on
    // it.
    ASSERT_TRUE(WaitUntil([] { return ThreadsNamed("Brenik OPC") == 1; }));
    app.ClearAddressSpaceChanged();
    // A bound of zero returns at once and leaves the request open. Its completion shares ownership
    // of the outcome, so it can still be answered after Serve has returned.
    const RequestOutcome none = Serve("Software Version", std::nullopt, std::chrono::milliseconds(0));
    ASSERT_EQ(none.queued, kOpcOk);
    std::atomic<uint32_t> result{0};
    ASSERT_EQ(server.Read("Online", [&](const COpcRequest& request) { result = request.GetResult(); }), kOpcOk);
    app.Stop();
    EXPECT_EQ(ThreadsNamed("Brenik OPC"), 0);
    EXPECT_FALSE(app.IsRunning());
    // Read straight after Stop, without polling: open requests have to be answered before Stop
    // returns.
    EXPECT_EQ(result.load(), kOpcAborted);
    EXPECT_EQ(app.GetOpenRequestCount(), 0u);
    // A later start runs a thread again.
    ASSERT_TRUE(app.Start());
    // The flag was cleared above; set again, it lets the new thread serve.
    app.SetAddressSpaceChanged();
    EXPECT_TRUE(Serve("Online").completed);
}

// One heartbeat read pings the main thread once and returns a number one higher than the last. A
// ping without an answer leads to the exit function with 0xFFFF, which the fixture replaced by a
// recorder, so the read still completes and the test goes on.
TEST_F(OpcServerAppTest, HeartbeatCountsAndAStuckMainThreadEndsTheProcess)
{
    const RequestOutcome first = Serve("Heartbeat");
    const RequestOutcome second = Serve("Heartbeat");
    ASSERT_TRUE(first.completed && second.completed);
    const uint32_t n = std::get<uint32_t>(first.value.Get());
    EXPECT_EQ(second.value, OpcValue(n + 1));
    {
        // The guard has its own block because Ping locks the same mutex on the I/O thread; held
        // across the next Serve, it would block that read.
        std::lock_guard<std::mutex> guard(frame.mutex);
        EXPECT_EQ(frame.pings, 2);
        frame.pingAnswer.reset();
    }
    {
        std::lock_guard<std::mutex> guard(exitMutex);
        EXPECT_TRUE(exitCodes.empty());
    }
    EXPECT_TRUE(Serve("Heartbeat").completed);
    std::lock_guard<std::mutex> guard(exitMutex);
    EXPECT_EQ(exitCodes, std::vector<int>{0xFFFF});
}

TEST_F(OpcServerAppTest, AHeartbeatUnansweredWhileStoppingEndsNothing)
{
    {
        std::lock_guard<std::mutex> guard(frame.mutex);
        // Ping now stays inside its call until the server is stopping and then gives no answer,
        // the same result that ends the process in the test above.
        frame.pingWaitsForStop = true;
    }
    std::atomic<bool> served{false};
    ASSERT_EQ(server.Read("Heartbeat", [&](const COpcRequest&) { served = true; }), kOpcOk);
    // Stop has to come while the ping is under way. Called sooner, it could find the request still
    // unserved and the case would not be reached.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> guard(frame.mutex);
        return frame.pings == 1;
    }));
    GetOpcServerApp().Stop();
    EXPECT_TRUE(served);
    std::lock_guard<std::mutex> guard(exitMutex);
    EXPECT_TRUE(exitCodes.empty());
}

// An item whose read holds the I/O thread until the test lets it go.
class HoldingItem final : public COpcItem {
public:
    HoldingItem() : COpcItem("holding", kOpcVtUI4, kOpcAccessRead) {}
    void Release()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_bReleased = true;
        m_Changed.notify_all();
    }
    bool IsHolding() const
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_bHolding;
    }

protected:
    // Waiting gives up the mutex, so IsHolding and Release can take it meanwhile. The condition
    // covers a release that comes before the wait and wake-ups without cause. The released state
    // is not reset, so later reads pass straight through.
    bool Read(OpcValue& value, uint16_t& quality) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_bHolding = true;
        m_Changed.wait(lock, [this] { return m_bReleased; });
        value = uint32_t{1};
        quality = kOpcQualityGood;
        return true;
    }
    bool Write(const OpcValue&, uint16_t&) override { return false; }

private:
    // Mutable so that the const query IsHolding can lock it.
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_bHolding = false;
    bool m_bReleased = false;
};

class OpcServerStopTest : public OpcDesignTest {
protected:
    // The callbacks capture this fixture, so they go before it does. Clients still counted are
    // released before the base class stops the server, which would otherwise wait for them with
    // the full bound just restored.
    void TearDown() override
    {
        COpcServerApp& app = GetOpcServerApp();
        app.SetShutdownNotice(nullptr);
        app.SetMessageCallback(nullptr);
        app.SetStopWaits(COpcServerApp::kClientsWait, COpcServerApp::kIoThreadWait);
        while (app.GetClientCount() != 0)
            app.ReleaseClient();
        OpcDesignTest::TearDown();
    }
    // Guards both lists, since notices and messages may be recorded on another thread than the one
    // that checks them.
    std::mutex mutex;
    std::vector<std::string> notices;
    std::vector<std::string> messages;
};

TEST_F(OpcServerStopTest, ClientsAreToldAndWaitedForUntilTheyLetGo)
{
    struct Case {
        const char* name;
        int clients;
        bool letGo;
        std::vector<std::string> notices;
        size_t clientsLeft;
    };
    const Case cases[] = {
        {"no client: no notice, no wait", 0, false, {}, 0},
        {"clients that let go when told", 2, true, {"Server shutdown"}, 0},
        // The bound shortened: a client that holds on delays the stop no longer.
        {"a client that holds on", 1, false, {"Server shutdown"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COpcServerApp& app = GetOpcServerApp();
        // The round before stopped the server, so each round starts it; in the first round it is
        // already running and Start still has to answer true.
        ASSERT_TRUE(app.Start());
        {
            std::lock_guard<std::mutex> guard(mutex);
            notices.clear();
        }
        for (int i = 0; i < c.clients; ++i)
            app.AddClient();
        // Just the client that holds on gets a zero wait. The others keep the full bound, so
        // clients that leave from another thread have time to do so.
        app.SetStopWaits(c.letGo || c.clients == 0 ? COpcServerApp::kClientsWait : std::chrono::milliseconds(0),
                         COpcServerApp::kIoThreadWait);
        // Declared outside the notice so that the test can join it after Stop has returned.
        std::thread lettingGo;
        app.SetShutdownNotice([&](const std::string& reason) {
            {
                std::lock_guard<std::mutex> guard(mutex);
                notices.push_back(reason);
            }
            // The clients leave on their own threads, after the notice.
            if (c.letGo)
                lettingGo = std::thread([&app, n = c.clients] {
                    for (int i = 0; i < n; ++i)
                        app.ReleaseClient();
                });
        });
        app.Stop();
        // Without clients that let go no thread was started, and joining it would throw. One that
        // was started has to be joined, since destroying a joinable thread ends the program.
        if (lettingGo.joinable())
            lettingGo.join();
        EXPECT_FALSE(app.IsRunning());
        EXPECT_EQ(ThreadsNamed("Brenik OPC"), 0);
        EXPECT_EQ(app.GetClientCount(), c.clientsLeft);
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_EQ(notices, c.notices);
        // A client left over would be counted in a following round.
        while (app.GetClientCount() != 0)
            app.ReleaseClient();
    }
}

// The item keeps the I/O thread inside a read while Stop's wait for it is zero. Stop then has to
// report the thread, answer the open request as aborted and return, although the thread is still
// alive.
TEST_F(OpcServerStopTest, AStuckIoThreadIsReportedAndLeftToEndOnItsOwn)
{
    COpcServerApp& app = GetOpcServerApp();
    app.SetMessageCallback([this](const std::string& text) {
        std::lock_guard<std::mutex> guard(mutex);
        messages.push_back(text);
    });
    auto item = std::make_shared<HoldingItem>();
    std::atomic<uint32_t> result{0};
    app.AddRequest(std::make_shared<COpcRequest>(COpcRequest::Operation::Read, "holding", item, OpcValue(),
                                                 [&](const COpcRequest& request) { result = request.GetResult(); }));
    // The thread has to be inside the read before Stop is called; otherwise it could end normally
    // and nothing would be reported.
    ASSERT_TRUE(WaitUntil([&] { return item->IsHolding(); }));
    // The bound shortened: the thread is stuck for as long as the test holds it.
    app.SetStopWaits(COpcServerApp::kClientsWait, std::chrono::milliseconds(0));
    app.Stop();
    EXPECT_FALSE(app.IsRunning());
    EXPECT_EQ(result.load(), kOpcAborted);
    {
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_EQ(messages, std::vector<std::string>{
                                "The OPC server I/O thread failed to exit gracefully.\n\nThe wait timed out"});
    }
    // A request entered after the stop is answered at once.
    std::atomic<uint32_t> late{0};
    app.AddRequest(std::make_shared<COpcRequest>(COpcRequest::Operation::Read, "holding", item, OpcValue(),
                                                 [&](const COpcRequest& request) { late = request.GetResult(); }));
    // Checked without a wait, because AddRequest itself has to run the completion once the server
    // is stopped.
    EXPECT_EQ(late.load(), kOpcAborted);

    // Let go, the thread ends by itself; a new start serves again.
    item->Release();
    // The old thread has to be gone before the start, or the final count of one could not be put
    // down to the new thread.
    ASSERT_TRUE(WaitUntil([] { return ThreadsNamed("Brenik OPC") == 0; }));
    ASSERT_TRUE(app.Start());
    app.SetAddressSpaceChanged();
    EXPECT_TRUE(Serve("Online").completed);
    EXPECT_EQ(ThreadsNamed("Brenik OPC"), 1);
}

class NameSpaceStartupTest : public OpcDesignTest {
protected:
    void SetUp() override
    {
        OpcDesignTest::SetUp();
        savedPreferences = GetSystemOptions().GetPreferences();
        savedUserMode = GetApplicationState().GetUserMode();
        // Pauses are recorded instead of slept. The pause whose number is cachedAfterSleeps also
        // sets the caching bit, as if the system had finished loading then; 0 means that it never
        // does.
        GetOpcServerApp().SetSleepFunction([this](std::chrono::milliseconds pause) {
            sleeps.push_back(pause);
            if (cachedAfterSleeps != 0 && static_cast<int>(sleeps.size()) >= cachedAfterSleeps)
                GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, true);
        });
    }
    void TearDown() override
    {
        GetOpcServerApp().SetSleepFunction(nullptr);
        GetSystemOptions().SetPreferences(savedPreferences);
        GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, false);
        GetApplicationState().SetUserMode(savedUserMode);
        // A test may leave the root empty, so it is put back before the base class tears down.
        if (CXNode::GetAppRoot() == nullptr)
            CXNode::SetAppRoot(design.get());
        OpcDesignTest::TearDown();
    }
    std::vector<std::chrono::milliseconds> sleeps;
    int cachedAfterSleeps = 0;
    uint32_t savedPreferences = 0;
    uint32_t savedUserMode = 0;
};

// Thirty pauses of 2000 ms would be a minute in real time; with the recorder the test takes none
// of it.
TEST_F(NameSpaceStartupTest, NoSystemFailsAfterThirtyTries)
{
    CXNode::SetAppRoot(nullptr);
    EXPECT_EQ(server.WaitForNameSpaceStartup(), kOpcFail);
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(30, std::chrono::milliseconds(2000)));
}

TEST_F(NameSpaceStartupTest, ACancelledWaitGivesUpBeforeItsNextPause)
{
    CXNode::SetAppRoot(nullptr);
    EXPECT_FALSE(CServer::IsNameSpaceReady());
    // The flag is already set on entry, so a wait that looked at it just after a pause would
    // record one sleep here.
    std::atomic<bool> cancelled{true};
    EXPECT_EQ(server.WaitForNameSpaceStartup(&cancelled), kOpcFail);
    EXPECT_TRUE(sleeps.empty());
    // Cancelled during the third pause: no fourth.
    cancelled = false;
    // Replaces the fixture's recorder with one that sets the flag in the third pause, so exactly
    // three are recorded.
    GetOpcServerApp().SetSleepFunction([&](std::chrono::milliseconds pause) {
        sleeps.push_back(pause);
        if (sleeps.size() == 3)
            cancelled = true;
    });
    EXPECT_EQ(server.WaitForNameSpaceStartup(&cancelled), kOpcFail);
    EXPECT_EQ(sleeps.size(), 3u);
    CXNode::SetAppRoot(design.get());
    // The two values differ in bit 0 alone. With it clear a loaded system is enough; with it set
    // the name space is not ready until the system is live.
    GetSystemOptions().SetPreferences(0x8000A090);
    EXPECT_TRUE(CServer::IsNameSpaceReady());
    GetSystemOptions().SetPreferences(0x8000A091);
    EXPECT_FALSE(CServer::IsNameSpaceReady()) << "not live, and asked to connect";
}

TEST_F(NameSpaceStartupTest, ConnectionPreferenceConnectsAtLevelThree)
{
    GetSystemOptions().SetPreferences(0x8000A090);
    EXPECT_EQ(server.WaitForNameSpaceStartup(), kOpcOk) << "bit 0 clear: no connection";
    EXPECT_TRUE(sleeps.empty());

    // The password store's level 3 is asked for before the connection; the
    // user mode is left as the user set it.
    GetSystemOptions().SetPreferences(0x8000A091);
    GetApplicationState().SetUserMode(kUserLevelLowest);
    // One pause comes before connecting and the tries follow, so a bit set in the third pause
    // gives three sleeps: 1 + 2.
    cachedAfterSleeps = 3;
    EXPECT_EQ(server.WaitForNameSpaceStartup(), kOpcOk);
    EXPECT_EQ(sleeps.size(), 3u);
    EXPECT_EQ(GetApplicationState().GetUserMode(), kUserLevelLowest);
    {
        std::lock_guard<std::mutex> guard(frame.mutex);
        EXPECT_EQ(frame.connectTimeouts, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(20000)});
        EXPECT_EQ(frame.connection, (std::vector<std::string>{"access level 3", "connect"}));
    }
    // Never cached: the tries run out.
    GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, false);
    cachedAfterSleeps = 0;
    sleeps.clear();
    EXPECT_EQ(server.WaitForNameSpaceStartup(), kOpcFail);
    EXPECT_EQ(sleeps.size(), 31u) << "the pause before connecting, then thirty tries";

    // No answer from the main thread ends the process.
    {
        std::lock_guard<std::mutex> guard(frame.mutex);
        frame.connectAnswer.reset();
    }
    // The answer is not checked: the recorder stands in for an exit that would not return.
    server.WaitForNameSpaceStartup();
    std::lock_guard<std::mutex> guard(exitMutex);
    // A single code shows that the two connections answered earlier did not ask for an exit.
    EXPECT_EQ(exitCodes, std::vector<int>{0xFFFF});
}

// Four threads create and drop tags for the same four item IDs, 2000 rounds each. Two lookups held
// together have to give one object, and once the holders are gone the count has to be back at 0.
TEST_F(OpcServerAppTest, TagsHeldOnManyThreadsAreSharedAndLeaveWithTheirLastHolder)
{
    COpcServerApp& app = GetOpcServerApp();
    const std::vector<std::string> itemIds = {"Software Version", "Online", "Live",
                                              "Last Scene In Block For Group 1 Block 2"};
    std::atomic<int> unshared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // The thread number shifts the start, so at equal steps the threads are on
                // different IDs: at step 3, thread 0 takes index 3 and thread 1 takes index 0.
                const std::string& itemId = itemIds[static_cast<size_t>(i + t) % itemIds.size()];
                const std::shared_ptr<CTag> tag = app.GetOrCreateTag(itemId);
                const std::shared_ptr<CTag> again = app.GetOrCreateTag(itemId);
                // The first pointer is still held during the second lookup, so the tag cannot
                // expire between them. Mismatches are counted and checked once after the joins.
                if (tag != again || tag->GetItemId() != itemId)
                    ++unshared;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(unshared.load(), 0);
    EXPECT_EQ(app.GetTagCount(), 0u);
}

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        // The optional tells a variable that was not set from one set to an empty text, so
        // TearDown can restore either state.
        saved = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        // Points the data folder at a temporary one, so the user's own service files are neither
        // written nor removed.
        setenv("XDG_DATA_HOME", data.path.c_str(), 1);
        GetOpcServerApp().SetExecutablePath("/opt/Tessary 5/bin/tessary");
        GetOpcServerApp().SetMessageCallback([this](const std::string& text) { messages.push_back(text); });
    }
    void TearDown() override
    {
        GetOpcServerApp().SetMessageCallback(nullptr);
        GetOpcServerApp().SetExecutablePath("");
        if (saved)
            setenv("XDG_DATA_HOME", saved->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    std::filesystem::path ServiceFile(const char* name) const
    {
        return data.Path() / "dbus-1" / "services" / (std::string(name) + ".service");
    }
    TempFolder data{"tessary-opc-registration"};
    std::optional<std::string> saved;
    std::vector<std::string> messages;
};

TEST_F(RegistrationTest, SwitchesInAnyLetterCase)
{
    COpcServerApp& app = GetOpcServerApp();
    struct Case {
        const char* argument;
        int result;
        bool filesAfter;
    };
    // The rows run in order on one folder, and filesAfter is the state they have built up:
    // "/Embedding" follows a registration and finds the files, "-EMBEDDING" follows a removal and
    // finds none. The last row shows that a switch has to match as a whole.
    const Case cases[] = {
        {"-RegServer", 1, true},  {"-unregserver", 1, false}, {"/REGSERVER", 1, true},
        {"/Embedding", 0, true},  {"-embedded", 0, true},     {"/UnRegServer", 1, false},
        {"-EMBEDDING", 0, false}, {"", 0, false},             {"-regserverx", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app.ProcessCommandLine(c.argument), c.result) << c.argument;
        for (const char* name : {"com.brenik.Tessary", "com.brenik.OPC.Pantrel.DA"})
            EXPECT_EQ(std::filesystem::exists(ServiceFile(name)), c.filesAfter) << c.argument << " " << name;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(RegistrationTest, ActivationFilesStartTheProgramEmbedded)
{
    ASSERT_EQ(GetOpcServerApp().ProcessCommandLine("-regserver"), 1);
    // The path contains a blank and therefore has to be quoted in the Exec line. The switch is one
    // that the test above sees answered with 0, unlike registering, which answers 1.
    for (const char* name : {"com.brenik.Tessary", "com.brenik.OPC.Pantrel.DA"})
        EXPECT_EQ(FileText(ServiceFile(name)), std::string("[D-BUS Service]\nName=") + name +
                                                   "\nExec=\"/opt/Tessary 5/bin/tessary\" -embedding\n");
}

TEST_F(RegistrationTest, AnUnwritableFolderIsReported)
{
    // A file where the folder should be: no user can write below it.
    std::ofstream(data / "dbus-1") << "in the way";
    EXPECT_EQ(GetOpcServerApp().ProcessCommandLine("-regserver"), 1) << "start-up still ends";
    // Two activation files are due, but the failure is reported once.
    EXPECT_EQ(messages, std::vector<std::string>{"OPC server registration failed"});
}

TEST(OpcTraceSettingsTest, DefaultsAndStoredSettings)
{
    CMachineProfile& profile = GetMachineProfile();
    profile.Start();
    CTraceHandler trace(&profile);
    trace.LoadTraceSettings();
    const OpcTraceSettings defaults;
    EXPECT_EQ(trace.GetSettings(), defaults);
    EXPECT_EQ(defaults.errorMask, 0xFF00000Fu);
    EXPECT_EQ(defaults.warningMask, 0xFF00000Fu);
    EXPECT_TRUE(defaults.file.empty());
    EXPECT_FALSE(defaults.traceToFile);
    // A non-zero answer is the failure: nothing is stored under the key yet. The SetString call
    // below creates it, which is why the later save answers 0.
    EXPECT_NE(trace.SaveTraceSettings(), 0u) << "the key is not made by a save";

    const std::string key = std::string(CTraceHandler::kKey) + "\\";
    ASSERT_TRUE(profile.SetString(key + "TraceFile", "/tmp/opc.trace"));
    trace.LoadTraceSettings();
    EXPECT_TRUE(trace.GetSettings().traceToFile) << "a trace file switches tracing to files on";
    EXPECT_EQ(trace.GetSettings().file, "/tmp/opc.trace");
    // An explicit 0 wins over the switch that the file name alone turned on.
    ASSERT_TRUE(profile.SetUInt(key + "TraceFileEnable", 0, false));
    ASSERT_TRUE(profile.SetUInt(key + "TraceError", 0x1, true));
    trace.LoadTraceSettings();
    EXPECT_FALSE(trace.GetSettings().traceToFile);
    EXPECT_EQ(trace.GetSettings().errorMask, 0x1u);
    // The warning mask has no stored value and keeps its default, although the error mask beside
    // it was read.
    EXPECT_EQ(trace.GetSettings().warningMask, 0xFF00000Fu);

    OpcTraceSettings changed = trace.GetSettings();
    changed.debugMask = 0x10000000;
    changed.secondFile = "/tmp/opc2.trace";
    trace.SetSettings(changed);
    EXPECT_EQ(trace.SaveTraceSettings(), 0u);
    // A second handler reads the settings back, so they have to come from the profile and not from
    // the first handler's memory.
    CTraceHandler reread(&profile);
    reread.LoadTraceSettings();
    EXPECT_EQ(reread.GetSettings(), changed);

    std::string text = "untouched";
    // A mask without a user bit answers false and leaves the text as it was; 0x40000000 gives "U3
    // " with its trailing blank.
    EXPECT_FALSE(CTraceHandler::GetUserMaskText(0x1, text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(CTraceHandler::GetUserMaskText(0x40000000, text));
    EXPECT_EQ(text, "U3 ");
}

} // namespace
