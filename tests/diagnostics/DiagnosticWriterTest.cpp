// Each test starts in a fresh process, before any reader is attached, so the
// writer is still holding messages back.
#include "diagnostics/DiagnosticWriter.h"
#include "startup/ProcessServices.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/TimeState.h"
#include "model/BigSceneType.h"
#include "model/ContainerNodeData.h"
#include "model/NodeServices.h"
#include "model/NodeVector.h"
#include "model/SysXMsg.h"
#include "model/queue/XQueue.h"
#include "products/NodeFactory.h"
#include "model/XNode.h"
#include "platform/Thread.h"
#include "model/records/ProductId.h"
#include "settings/ProfileKeys.h"
#include "settings/UserProfile.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WaitUntil.h"

namespace {

// Reads the entry, changes two fields and writes it back, so the sub-feature mask and the ids stay
// as they were. Because `enabled` defaults to 1, raising the level of a feature that the profile
// switched off also switches it on.
void SetMaxLevel(uint32_t feature, uint16_t level, uint16_t enabled = 1)
{
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(feature);
    entry.maxLevel = level;
    entry.enabled = enabled;
    GetDiagnostics().SetFeatureEntry(feature, entry);
}

// The provider must be set before AttachReader, which obtains its reader through it. The ASSERT
// leaves this helper alone on failure: SendUnsent is then skipped, but the calling test runs on.
void AttachTestReader()
{
    SetDiagnosticReaderProvider([]() -> CDiagnosticReader* { return &TestReader(); });
    ASSERT_EQ(GetDiagnosticWriter().AttachReader(), 0);
    GetDiagnosticWriter().SendUnsent();
}

TEST(DiagnosticWriter, HoldsMessagesBackAndHandsThemOverInOrder)
{
    ASSERT_EQ(GetDiagnosticsMode(), DM_STORE_UNSENT);
    SetMaxLevel(DF_INFO, DL_DETAIL); // to see the hand-over's own lines
    // Log does not make the level test that DiagShouldLog makes. DF_NODES starts at DL_WARNING,
    // yet this DL_INFO line is held and later delivered. The result is 1 for a held line as well
    // as for one sent live.
    EXPECT_EQ(GetDiagnostics().Log(DF_NODES, DL_INFO, 0, "first"), 1);
    GetDiagnostics().Log(DF_TRANSPORT, DL_WARNING, 7, "second ends the line\n");
    GetDiagnostics().Log(DF_SYSTEM, DL_ERROR, 0, "third");
    EXPECT_EQ(GetDiagnosticWriter().GetUnsentCount(), 3u);

    AttachTestReader();
    EXPECT_EQ(GetDiagnosticsMode(), DM_ON);
    EXPECT_EQ(GetDiagnosticWriter().GetUnsentCount(), 0u);
    const auto entries = TestReader().Entries();
    // Three held messages plus the writer's own opening and closing lines. Those two are logged to
    // DF_INFO above DL_INFO, so a test that leaves DF_INFO at DL_INFO sees the held lines alone.
    ASSERT_EQ(entries.size(), 5u);
    // The literal is split after "\x1b" because a hex escape takes in every hex digit that
    // follows, and the 3 and 4 of "34m" would become part of it.
    EXPECT_EQ(entries[0].text, "\x1b" "34m>> 3 messages stored before Diagnostics initialization <<");
    EXPECT_EQ(entries[1].text, "first");
    // The newline that ended the text has become a space.
    EXPECT_EQ(entries[2].text, "second ends the line ");
    EXPECT_EQ(entries[2].notificationType, 0u) << "held messages lose their notification type";
    EXPECT_EQ(entries[2].featureWord, DF_TRANSPORT);
    EXPECT_EQ(entries[2].level, DL_WARNING);
    EXPECT_EQ(entries[3].text, "third");
    EXPECT_EQ(entries[4].text, "\x1b" "34m>> Finished sending all unsent messages <<");
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_GT(entries[i].sequence, entries[i - 1].sequence);

    // Later messages go straight to the reader.
    EXPECT_EQ(GetDiagnostics().Log(DF_NODES, DL_INFO, 5, "live"), 1);
    EXPECT_EQ(TestReader().Entries().back().text, "live");
    EXPECT_EQ(TestReader().Entries().back().notificationType, 5u);
    EXPECT_EQ(GetDiagnosticWriter().AttachReader(), 1) << "already attached";
}

TEST(DiagnosticWriter, KeepsAtMost500AndDropsFeaturesDisabledAtHandOver)
{
    SetMaxLevel(DF_INFO, DL_INFO);
    GetDiagnostics().Log(DF_NODES, DL_INFO, 0, "nodes, disabled before the hand-over");
    for (int i = 0; i < 498; ++i)
        GetDiagnostics().Log(DF_INFO, DL_INFO, 0, "held %d", i);
    EXPECT_TRUE(DiagShouldLog(DF_INFO, DL_INFO)) << "one more line still finds room";
    for (int i = 498; i < 600; ++i)
        GetDiagnostics().Log(DF_INFO, DL_INFO, 0, "held %d", i);
    // One DF_NODES line and "held 0" to "held 497" make 499, so "held 498" takes the last place
    // and "held 499" to "held 599" are dropped.
    EXPECT_EQ(GetDiagnosticWriter().GetUnsentCount(), 500u);
    // The full store would drop the line: the pre-test spares its formatting.
    EXPECT_FALSE(DiagShouldLog(DF_INFO, DL_INFO));
    SetMaxLevel(DF_NODES, DL_INFO, 0);

    AttachTestReader();
    const auto lines = TestReader().Lines();
    // Disabling DF_NODES removes its one line from the 500 at the hand-over. The place it took is
    // not given back, so the last line kept is still "held 498".
    ASSERT_EQ(lines.size(), 499u);
    EXPECT_EQ(lines.front(), "held 0");
    EXPECT_EQ(lines.back(), "held 498");
    // Once handed over, lines pass the pre-test again and reach the reader.
    EXPECT_TRUE(DiagShouldLog(DF_INFO, DL_INFO));
    DIAG_LOG(DF_INFO, DL_INFO, 0, "after the hand-over");
    EXPECT_EQ(TestReader().Lines().back(), "after the hand-over");
}

TEST(DiagnosticWriter, ReaderReceivesCopiesOfTheCaptureFilters)
{
    // The level is changed before the reader is attached, so the reader can have it only from the
    // copy it is given when attaching.
    SetMaxLevel(DF_DISCO, DL_DETAIL);
    AttachTestReader();
    EXPECT_TRUE(TestReader().captured);
    EXPECT_EQ(TestReader().captureFeatures[DF_DISCO].maxLevel, DL_DETAIL);
    // The writer starts with the default capture filter of the user profile.
    EXPECT_EQ(TestReader().captureFeatures[DF_NODES].maxLevel, DL_WARNING);
}

TEST(DiagnosticWriter, WithoutAReaderMessagesAreDropped)
{
    // The mode is forced on with no reader attached. The line is then neither held nor delivered,
    // which Log reports as 2.
    GetDiagnostics().SetMode(DM_ON);
    EXPECT_EQ(GetDiagnostics().Log(DF_NODES, DL_INFO, 0, "nobody listens"), 2);
}

TEST(DiagnosticWriter, AfterShutdownNothingIsLoggedOrReportedAgain)
{
    AttachTestReader();
    TestReader().Shutdown();
    // Cleared after the shutdown, so that anything logged up to that point does not count below.
    TestReader().Clear();
    // Mode on and error pass-through would together admit a DL_ERROR line. After the shutdown even
    // these do not open the log again.
    GetDiagnostics().SetMode(DM_ON);
    GetDiagnostics().SetErrorPassThrough(true);
    EXPECT_FALSE(DiagShouldLog(DF_SYSTEM, DL_ERROR));
    EXPECT_FALSE(GetDiagnostics().IsFeatureOn(DF_SYSTEM, false));
    DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "after close");
    ReportAssert("XNode", 1);
    EXPECT_TRUE(TestReader().Lines().empty());
}

TEST(DiagnosticWriter, MessagesLoggedDuringTheHandOverAreNeitherLostNorRepeated)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 50; // below the limit of held messages
    // Built first, with the level the threads log at: lines logged while the
    // writer is being built are dropped.
    SetMaxLevel(DF_INFO, DL_INFO);
    // The threads log while the main thread attaches the reader, so a line may be held first or go
    // straight to the reader. Both ways must give exactly one copy. 8 threads with 50 lines each
    // make 400, under the 500 that can be held, so the limit drops none.
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t) {
        loggers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                DIAG_LOG(DF_INFO, DL_INFO, 0, "t%d m%d", t, i);
        });
    }
    AttachTestReader();
    // All threads must have ended before the lines are read, or a line still on its way would
    // count as lost.
    for (auto& logger : loggers)
        logger.join();

    // A multiset keeps repeats, so count() tells a line handed over twice (2) from a lost one (0).
    std::multiset<std::string> seen;
    for (const std::string& line : TestReader().Lines())
        seen.insert(line);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "t%d m%d", t, i);
            EXPECT_EQ(seen.count(line), 1u) << line;
        }
    }
    EXPECT_EQ(GetDiagnosticWriter().GetUnsentCount(), 0u);
}

// The result is in network byte order, the order in which the address filters and the reader's
// entries keep addresses.
uint32_t Addr(const char* dotted)
{
    return inet_addr(dotted);
}

// Returns the index of the first line that contains the text, or lines.size() when none does.
// Tests therefore write "found" as less than size() and "absent" as equal to size().
size_t IndexOf(const std::vector<std::string>& lines, const std::string& text)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos)
            return i;
    }
    return lines.size();
}

TEST(DiagnosticWriter, StartsWithTheCaptureFiltersOfTheUserProfile)
{
    const char* text = ProfileKeyDefaultText(ProfileId::kUser, "Diagnostics Capture Filter");
    EXPECT_EQ(GetDiagnosticWriter().GetAppliedCaptureFilter(), text);
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Capture Filter", ""), text);
    // The default text names the features 0 to 6 and enables the first four. Entry 7, checked
    // after the loop, is not named and keeps its reset values: level DL_INFO and an empty
    // sub-feature mask.
    for (uint32_t f = 0; f < 7; ++f) {
        const DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(f);
        EXPECT_EQ(entry.enabled, f < 4 ? 1u : 0u) << f;
        EXPECT_EQ(entry.maxLevel, DL_WARNING) << f;
        EXPECT_EQ(entry.subFeatureMask, kDiagAllSubFeatures) << f;
    }
    EXPECT_EQ(GetDiagnostics().GetFeatureEntry(7).maxLevel, DL_INFO);
    EXPECT_EQ(GetDiagnostics().GetFeatureEntry(7).subFeatureMask, 0u);
    EXPECT_TRUE(GetDiagnostics().GetAddressFilter().empty());
}

TEST(DiagnosticWriter, LocalMessagesCarryTheLocalNodeAddress)
{
    SetLocalNodeAddressQuery([]() -> uint32_t { return inet_addr("192.168.1.5"); });
    AttachTestReader();
    TestReader().Clear();
    GetDiagnostics().Log(DF_NODES, DL_ERROR, 0, "stamped");
    // Taken back before the ASSERT below, which would leave the test on failure with the query
    // still installed.
    SetLocalNodeAddressQuery(nullptr);
    ASSERT_EQ(TestReader().Entries().size(), 1u);
    EXPECT_EQ(TestReader().Entries()[0].routerAddress, Addr("192.168.1.5"));
}

// ---- Console command records --------------------------------------------------------------

TEST(DiagnosticWriter, AStartRecordAppliesItsFiltersAndHandsOverWhatWasHeld)
{
    AttachTestReader();
    CDiagnosticWriter& writer = GetDiagnosticWriter();
    // Goes back to holding messages although a reader is attached, so that the start record has
    // something to hand over.
    writer.SetMode(DM_STORE_UNSENT);
    writer.Log(DF_NODES, DL_ERROR, 0, "held before the start");
    TestReader().Clear();

    // The sender writes its 32-bit time into the 16-bit time field.
    writer.HandleConsoleRecord("0,1000,0,0,1700000000,0,1,{0,1,3,0};{3,1,3,0}|10.0.*", Addr("10.0.0.9"));
    EXPECT_EQ(GetDiagnosticsMode(), DM_ON);
    // The seventh field sets the error pass-through: 1 here, and 0 in the next record, which
    // clears it. What follows the seventh comma is the filter text, with "|" between the feature
    // part and the address part.
    EXPECT_TRUE(writer.GetErrorPassThrough());
    EXPECT_EQ(writer.GetFeatureEntry(DF_DISCO).maxLevel, DL_DETAIL);
    EXPECT_EQ(writer.GetAppliedCaptureFilter(), "{0,1,3,0};{3,1,3,0}");
    EXPECT_EQ(writer.GetAddressFilter().size(), 3u);
    const auto lines = TestReader().Lines();
    EXPECT_LT(IndexOf(lines, "held before the start"), lines.size());
    // The address filter now refuses local messages above level 0; the ready line is one.
    EXPECT_EQ(IndexOf(lines, "ready to send messages"), lines.size());

    // With nothing after the "|" the address filter becomes empty, so the ready line, a local
    // message, now gets through.
    writer.HandleConsoleRecord("0,1000,0,0,5,0,0,{0,1,3,0}|", Addr("10.0.0.9"));
    EXPECT_FALSE(writer.GetErrorPassThrough());
    EXPECT_TRUE(writer.GetAddressFilter().empty());
    EXPECT_EQ(LinesContaining("Router (virtual) @ 0.0.0.0 ready to send messages! (get serial number and/or name) "
                              "[Client@10.0.0.9]")
                  .size(),
              1u);

    // Command 1001 switches the diagnostics off, where 1000 started them.
    writer.HandleConsoleRecord("0,1001,0,0,5,0,0,", Addr("10.0.0.9"));
    EXPECT_EQ(GetDiagnosticsMode(), DM_OFF);
}

TEST(DiagnosticWriter, ControlRecordsLogTheFiltersAndTheTestMessages)
{
    AttachTestReader();
    CDiagnosticWriter& writer = GetDiagnosticWriter();
    // "0" admits the local messages, 0.0.0.0.
    writer.ApplyFilters("{0,1,3,0}", "{0,1,3,0}|!10.0.0.5,0");
    TestReader().Clear();

    // For command 1003 the last field chooses what is logged: 0 the filters, 3 the test messages,
    // 4 the times of the day.
    writer.HandleConsoleRecord("0,1003,0,0,5,0,0,0", 0);
    ASSERT_EQ(TestReader().Lines().size(), 1u);
    EXPECT_EQ(TestReader().Lines()[0], "\tfeature filter: {0,1,3,0}^\taddress filters:"
                                       "^\t\tEnabled: false^\t\tFrom: 10.0.0.5 to 0.0.0.0"
                                       "^\t\tEnabled: true^\t\tFrom: 0.0.0.0 to 0.0.0.0"
                                       "^\t\tEnabled: false^\t\tFrom: 0.0.0.0 to 255.255.255.255"
                                       "^\t\tEnabled: true^\t\tFrom: 0.0.0.0 to 255.255.255.255");

    writer.ApplyFilters("{0,1,3,0}", "");
    TestReader().Clear();
    writer.HandleConsoleRecord("0,1003,0,0,5,0,0,3", 0);
    // Each goes through the pre-test: DF_INFO admits no sub-feature and any id,
    // the subnets feature is off.
    EXPECT_EQ(TestReader().Lines(), (std::vector<std::string>{"DF_INFO (no sufeature)", "ID: 2", "ID: 3", "ID: 4"}));

    TestReader().Clear();
    // Sets the number that the Dawn line prints. 21600 seconds are six hours after midnight.
    TimeState::DawnDuskSeconds[0] = 21600;
    writer.HandleConsoleRecord("0,1003,0,0,5,0,0,4", 0);
    ASSERT_EQ(TestReader().Lines().size(), 3u);
    EXPECT_NE(TestReader().Lines()[0].find("(in sec: "), std::string::npos);
    EXPECT_EQ(TestReader().Lines()[1], "\x1b" "38mDawn: 21600");

    TestReader().Clear();
    // Selectors without an action, an unreadable selector, command 1002 and texts that are no
    // record must all log nothing and leave the mode as it is.
    for (const char* record : {"0,1003,0,0,5,0,0,1", "0,1003,0,0,5,0,0,9", "0,1003,0,0,5,0,0,x", "0,1002,0,0,5,0,0,0",
                               "garbage", ""}) {
        writer.HandleConsoleRecord(record, 0);
    }
    EXPECT_TRUE(TestReader().Lines().empty());
    EXPECT_EQ(GetDiagnosticsMode(), DM_ON);
}

// A scheduler queue with no thread: its timed list is empty.
class SchedulerQueue : public CXQueue {
public:
    // Looks up its product record while it is constructed, so the products must be registered
    // before a queue is made. The node data takes `this` and is therefore set in the body, once
    // the base is complete.
    SchedulerQueue()
        : CXQueue(CProductId(standin::kContainerKind), SysXPseudoSubnetScheduler,
                  GetNodeFactory().GetProductInfoBySubFamily(standin::kContainerKind), 64)
    {
        InitNodeData(std::make_unique<ContainerNodeData>(this));
        SetChildList(std::make_unique<CNodeVector>());
    }
    void MessageFromQ(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) override {}
};

// The node that the query lambda returns, since the lambda captures nothing. It is valid only
// while the test's branch exists.
CXNode* g_testLocalNode = nullptr;

TEST(DiagnosticWriter, TheDayControlRecordTracesTheLocalSchedulerQueue)
{
    AttachTestReader();
    standin::RegisterStandInProducts();
    CDiagnosticWriter& writer = GetDiagnosticWriter();
    writer.ApplyFilters("{0,1,3,0}", "");
    LetThrough(DF_SCHEDULER, DL_DETAIL);
    const LocalNodeQuery saved = GetLocalNodeQuery();

    // Without a local node the record logs the day's three lines alone.
    SetLocalNodeQuery([]() -> CXNode* { return nullptr; });
    TestReader().Clear();
    writer.HandleConsoleRecord("0,1003,0,0,5,0,0,4", 0);
    EXPECT_TRUE(LinesContaining("TraceTheList").empty());

    standin::Branch local(1);
    // The queue is placed under the local node, because the record starts from that node to reach
    // the scheduler queue it traces.
    Place<SchedulerQueue>(&local);
    g_testLocalNode = &local;
    SetLocalNodeQuery([] { return g_testLocalNode; });
    TestReader().Clear();
    writer.HandleConsoleRecord("0,1003,0,0,5,0,0,4", 0);
    EXPECT_EQ(LinesContaining("38mDusk: ").size(), 1u);
    EXPECT_EQ(LinesContaining("TraceTheList() time is now ").size(), 1u);
    EXPECT_EQ(LinesContaining("CXQueue::TraceTheList() list is empty").size(), 1u);
    // Put back while `local` still exists. Afterwards g_testLocalNode points to a destroyed branch
    // that no query may return.
    SetLocalNodeQuery(saved);
}

TEST(DiagnosticWriter, AStartRecordTextIsReadUpTo1023Characters)
{
    AttachTestReader();
    CDiagnosticWriter& writer = GetDiagnosticWriter();
    const std::string record = "0,1000,0,0,5,0,0," + std::string(3000, 'z');
    writer.HandleConsoleRecord(record.c_str(), 0);
    // The limit counts the filter text alone, not the 17 characters of fields before it. The text
    // is kept as the applied filter although no entry can be read from it.
    EXPECT_EQ(writer.GetAppliedCaptureFilter(), std::string(1023, 'z'));
}

TEST(DiagnosticWriter, ConsoleRecordsArriveOnTheLoopbackSocket)
{
    AttachTestReader();
    CDiagnosticWriter& writer = GetDiagnosticWriter();
    // Port 0 lets the system choose a free port, which GetConsolePort then returns in host order.
    // The socket is open before the receiver starts, so a datagram that comes early waits in it.
    ASSERT_TRUE(writer.OpenConsoleSocket(0));
    ASSERT_NE(writer.GetConsolePort(), 0u);
    std::thread receiver([&writer] { writer.ConsoleThreadProc(); });

    const int client = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(client, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(writer.GetConsolePort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string record = "0,1000,0,0,5,0,0,{2,1,3,0}|";
    ASSERT_EQ(::sendto(client, record.data(), record.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(record.size()));
    // The record is handled on the other thread, so its effect is polled for. After 30 seconds the
    // loop gives up and the check below fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (writer.GetFeatureEntry(DF_TRANSPORT).maxLevel != DL_DETAIL && std::chrono::steady_clock::now() < deadline)
        platform::SleepMs(10);
    // Stop, join, then close: the receiver uses the console socket until it returns, so the socket
    // must outlive it.
    writer.RequestConsoleStop();
    receiver.join();
    ::close(client);
    writer.CloseConsoleSocket();
    EXPECT_EQ(writer.GetFeatureEntry(DF_TRANSPORT).maxLevel, DL_DETAIL);
    EXPECT_EQ(GetDiagnosticsMode(), DM_ON);
}

TEST(DiagnosticWriter, RestrictingExcludingAndSavingWriteTheProfile)
{
    AttachTestReader();
    CDiagnosticWriter& writer = GetDiagnosticWriter();
    writer.RestrictToAddress(Addr("10.0.0.7"));
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Address Capture Filter", ""), "10.0.0.7,!*");
    ASSERT_EQ(writer.GetAddressFilter().size(), 3u);
    EXPECT_EQ(writer.GetAddressFilter()[0].start, Addr("10.0.0.7"));

    EXPECT_EQ(writer.ExcludeAddress(Addr("10.0.0.7")), 1) << "covered already";
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Address Capture Filter", ""), "10.0.0.7,!*");
    EXPECT_EQ(writer.ExcludeAddress(Addr("10.0.0.8")), 0);
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Address Capture Filter", ""), "!10.0.0.8,*");
    EXPECT_EQ(writer.GetAddressFilter()[0].include, 0u);

    SetMaxLevel(DF_FLASH, DL_DETAIL);
    EXPECT_TRUE(writer.SaveCaptureFilter());
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Capture Filter", ""), writer.FormatCaptureFilter());
}

// ---- Building the writer -------------------------------------------------------------------
// The programs build the writer first thing in main. The probe builds it before
// main, in a child process of its own, the hard way: once the floors are
// connected, the first log call is an assertion report
// from inside a node's construction, while another thread holds the global
// lock and logs; the user profile cannot be made, so reading it logs too.

constexpr const char* kProbeVariable = "TESSARY_DIAG_BUILD_PROBE";

class ProbeNode : public CXNode {
public:
    // A kind the empty node factory has no record of: its construction reports.
    ProbeNode() : CXNode(CProductId(89), 1, nullptr) {}
};

// Priority 102 makes this run before main and before static objects without a priority. Without
// the variable it returns at once, so ordinary runs are not touched.
__attribute__((constructor(102))) void BuildTheWriterTheHardWay()
{
    const char* folder = std::getenv(kProbeVariable);
    if (folder == nullptr)
        return;
    // "blocker" is a regular file, so no folder can be made below it. The variable must be set
    // before the user profile is first read.
    setenv("XDG_DATA_HOME", (std::string(folder) + "/blocker/data").c_str(), 1);
    InstallProcessServices();
    CExLock& global = CXNode::GetGlobalLock();
    global.SetWaitTimes(20, 10000); // the builder's waits log while it waits
    std::atomic<int> stage{0};
    const uint32_t builder = platform::CurrentThreadId();
    // The lambda captures by reference, so the thread must be joined before this function returns.
    std::thread holder([&] {
        CCSLockGuard guard(&global, "BuildTheWriterTheHardWay");
        // Set once the lock is taken. The main thread waits for it before it makes the node, so
        // the construction is sure to find the lock held.
        stage = 1;
        // The main thread is building the writer by now, waiting for the lock.
        WaitUntil([&] { return ThreadWaitsOnALock(builder); });
        ReportAssert("ProbeHolder", 7);
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "probe holder line");
        // Keeps the lock for about five of the builder's 20 ms wait steps.
        platform::SleepMs(100);
    });
    while (stage.load() == 0)
        platform::SleepMs(1);
    {
        ProbeNode node;
    }
    holder.join();
    global.SetWaitTimes(CExLock::kDefaultStepMs, CExLock::kDefaultLimitMs);
}

TEST(DiagnosticWriterBuild, ChildSide)
{
    const char* folder = std::getenv(kProbeVariable);
    if (folder == nullptr)
        GTEST_SKIP() << "runs in the child process of the probe";
    EXPECT_EQ(GetDiagnosticsMode(), DM_STORE_UNSENT);
    AttachTestReader();
    const auto lines = TestReader().Lines();
    const size_t holder = IndexOf(lines, "Assert in file ProbeHolder line 7");
    const size_t node = IndexOf(lines, "Assert in file XNode.cpp line");
    EXPECT_LT(holder, lines.size()) << "a report made while the writer was built is held back";
    EXPECT_LT(node, lines.size()) << "the report that built the writer is kept";
    // The holder's report was made during the build and stands before the report that set the
    // build off.
    EXPECT_LT(holder, node);
    EXPECT_EQ(IndexOf(lines, "probe holder line"), lines.size()) << "a log line made meanwhile is dropped";
    EXPECT_EQ(IndexOf(lines, "Failed when creating the product dir"), lines.size());
    EXPECT_EQ(IndexOf(lines, "WAIT_TIMEOUT"), lines.size());
    // Without a profile the writer has the default capture filter.
    EXPECT_EQ(GetDiagnostics().GetFeatureEntry(DF_SUBNETS).enabled, 0u);
    // The parent looks for this file because the exit code alone is not enough: a skipped test
    // also ends the program with 0.
    if (!HasFailure())
        WriteText(std::string(folder) + "/passed", "yes");
}

TEST(DiagnosticWriterBuild, ALogCallWhileTheWriterIsBeingBuiltNeitherRecursesNorWaits)
{
    if (std::getenv(kProbeVariable) != nullptr)
        GTEST_SKIP();
    TempFolder folder("diag-probe");
    WriteText(folder / "blocker", "a file where the profile folder should be");
    const std::string variable = std::string(kProbeVariable) + "=" + folder.path;
    std::vector<char*> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.push_back(*e);
    // The list holds bare pointers, so `variable` must live until the spawn is done, and the null
    // pointer added next must end the list.
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=DiagnosticWriterBuild.ChildSide";
    char* arguments[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environment.data()), 0);

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t done = 0;
    // WNOHANG returns 0 while the child is still running, which keeps the parent free to stop a
    // deadlocked child at the deadline. The second waitpid below collects the killed child.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        platform::SleepMs(20);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child did not finish: the writer's construction deadlocked";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "passed"));
}

} // namespace
