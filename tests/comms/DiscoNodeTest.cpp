// The discovery node's own side: which datagrams it accepts, the interval
// grid, the re-addressing script's lines, and its sockets and thread on the
// loopback interface with ports of the test's own.
#include "comms/Disco.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/UDPSocket.h"
#include "platform/NetSocket.h"
#include "comms/Workgroup.h"
#include "comms/NetworkSettings.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/WaitUntil.h"

#include <unistd.h>

namespace {

IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

CDiscoMsg Record(IPv4 address, uint32_t serial)
{
    CDiscoMsg record;
    record.SetIPv4Address(address);
    record.SetSerialNumber(serial);
    record.SetWorkgroupName("Plant");
    record.SetWorkgroupID(0xC0FFEE);
    return record;
}

// The discovery lines of every level, sub-features included, while it lives.
class DiscoLines {
public:
    DiscoLines() : m_Saved(GetDiagnostics().GetFeatureEntry(DF_DISCO))
    {
        CaptureLog();
        LetThrough(DF_DISCO, DL_DETAIL);
    }
    ~DiscoLines() { GetDiagnostics().SetFeatureEntry(DF_DISCO, m_Saved); }

private:
    DiagnosticsFeatureEntry m_Saved;
};

// The record discovery keeps of the workgroup member at the address.
bool MemberRecord(const CDisco& disco, IPv4 address, CDiscoMsg& out)
{
    const CWorkgroup* workgroup = disco.FindWorkgroupByName("Plant");
    if (workgroup == nullptr)
        return false;
    const auto it = workgroup->GetMembers().find(address);
    if (it == workgroup->GetMembers().end())
        return false;
    out = it->second;
    return true;
}

TEST(DiscoNode, ValidationTakesOnlyDiscoveryRecordsOfTheKnownLengths)
{
    DiscoLines lines;
    CDisco disco;
    struct Case {
        const char* name;
        int count;
        uint16_t command;
        bool accepted;
        const char* logged;
    };
    const Case cases[] = {
        {"full record", 512, 13, true, nullptr},
        {"short form", 72, 13, true, nullptr},
        {"special", 84, 13, true, "CDisco::ValidateIncomingDisco() Special from 10.9.0."},
        {"odd length", 100, 13, false, "CDisco::ValidateIncomingDisco() m_BytesRxd:100 from 10.9.0."},
        {"too short", 12, 13, false, "CDisco::ValidateIncomingDisco() Not enough bytes received from 10.9.0."},
        {"another command", 512, 14, false, nullptr},
    };
    uint8_t host = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IPv4 sender = Address(10, 9, 0, ++host);
        CDiscoMsg record = Record(sender, 3000 + host);
        record.SetCommand(c.command);
        record.SetLength(static_cast<uint16_t>(c.count));
        EXPECT_EQ(disco.ProcessDatagram(record.Bytes(), c.count, sender, false), c.accepted);
        if (c.logged != nullptr) {
            EXPECT_EQ(LinesContaining(c.logged).size(), 1u);
        }
    }
}

TEST(DiscoNode, ARecordFromThePCsOwnAddressIsRefusedFirst)
{
    CDisco disco;
    const IPv4 own = GetDiscoRouterHost()->GetLocalRecord().GetIPv4Address();
    CDiscoMsg record = Record(own, 3200);
    EXPECT_FALSE(disco.ProcessDatagram(record.Bytes(), 512, own, false));
    EXPECT_EQ(disco.GetChildCount(), 0u);
}

TEST(DiscoNode, ALateWakeUpKeepsTheIntervalGrid)
{
    uint32_t now = 1'000'000;
    CDisco disco;
    disco.SetTickSource([&now] { return now; });
    disco.CalculateMyDiscoTxTime(true);
    const uint32_t start = disco.GetDiscoIntervalStart();
    EXPECT_EQ(start, 1'000'000u);
    EXPECT_TRUE(disco.HasDiscoIntervalElapsed());

    now = start + 12000;
    disco.CalculateDiscoIntervalElapseTime();
    EXPECT_EQ(disco.GetDiscoIntervalStart(), start + 3 * CDisco::kDiscoInterval);
    EXPECT_FALSE(disco.HasDiscoIntervalElapsed());

    now = disco.GetDiscoIntervalStart() + 3; // on time
    disco.CalculateDiscoIntervalElapseTime();
    EXPECT_EQ(disco.GetDiscoIntervalStart(), start + 4 * CDisco::kDiscoInterval);
}

TEST(DiscoNode, TheScriptsLinesGiveTheirSerialsAndAddresses)
{
    const std::string script = "# 1, 2, 3, 4, 5, six\n"
                               "\n"
                               "7, 10.0.0.1, 255.0.0.0, 60005, 0\n"
                               "10:12, 192.168.0.50, 255.255.255.0, 60005, 3, Plant\n"
                               "0:2, 192.168.0.60, 255.255.255.0, 60006, 0, Plant\r\n"
                               "42, 10.1.2.3, 255.255.0.0, 60011, 0, Yard\n";
    const auto entries = CDisco::ReadScript(script);
    struct Expected {
        uint64_t serial;
        IPv4 address;
    };
    const Expected expected[] = {
        {10, Address(192, 168, 0, 50)}, {11, Address(192, 168, 0, 51)}, {12, Address(192, 168, 0, 52)},
        {13, Address(192, 168, 0, 60)}, {14, Address(192, 168, 0, 61)}, {42, Address(10, 1, 2, 3)},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].serial, expected[i].serial);
        EXPECT_EQ(entries[i].address, expected[i].address);
    }
    EXPECT_EQ(entries[1].second, 3u);
    EXPECT_EQ(entries[3].port, 60006u);
    EXPECT_STREQ(entries[4].workgroupName, "Plant") << "the line end stays out of the name";
    EXPECT_STREQ(entries[5].workgroupName, "Yard");
}

TEST(DiscoNode, AScriptNamesNoMoreRoutersThanDiscoveryHolds)
{
    CaptureLog();
    const std::string tail = "7, 10.0.0.1, 255.0.0.0, 60005, 0, Yard\n";
    const std::string line = ", 192.168.0.50, 255.255.255.0, 60005, 0, Plant\n";
    constexpr uint64_t most = CDisco::kMostScriptEntries;
    struct Case {
        const char* name;
        std::string script;
        size_t entries;
        uint64_t lastSerial;
        size_t skipped;
    };
    const Case cases[] = {
        {"a range one short of the limit, and one more router", "1:65534" + line + tail, most, 7, 0},
        {"a range at the limit: the router after it is one too many", "1:65535" + line + tail, most, most, 1},
        {"a range just over the limit", "1:65536" + line + tail, 1, 7, 1},
        {"a range of every serial", "1:4294967295" + line + tail, 1, 7, 1},
        {"a continued range past the limit", "4294967295:4294967295" + line + "0:4294967295" + line + tail, 2, 7, 1},
        {"a continued range that would go past the limit in all", "10:12" + line + "0:65535" + line + "0:2" + line,
         5, 14, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = LinesContaining("more routers than discovery holds").size();
        const auto entries = CDisco::ReadScript(c.script);
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_EQ(entries.back().serial, c.lastSerial);
        EXPECT_EQ(LinesContaining("more routers than discovery holds").size(), before + c.skipped);
    }
}

TEST(DiscoNode, SubnetMasksFollowTheAddressClass)
{
    EXPECT_EQ(CDisco::SubnetMaskForClass(Address(10, 1, 2, 3)), Address(255, 0, 0, 0));
    EXPECT_EQ(CDisco::SubnetMaskForClass(Address(172, 16, 0, 1)), Address(255, 255, 0, 0));
    EXPECT_EQ(CDisco::SubnetMaskForClass(Address(192, 168, 0, 1)), Address(255, 255, 255, 0));
    EXPECT_EQ(CDisco::SubnetMaskForClass(Address(239, 0, 0, 1)), Address(255, 255, 255, 240));
    EXPECT_EQ(CDisco::SubnetMaskForClass(Address(250, 0, 0, 1)), Address(255, 255, 255, 240));
}

// Ports of this test's own, so that it runs beside others.
CDisco::Ports TestPorts(uint16_t base)
{
    CDisco::Ports ports;
    ports.discovery = base;
    ports.older = static_cast<uint16_t>(base + 1);
    ports.multicast = static_cast<uint16_t>(base + 2);
    ports.nicUdp = static_cast<uint16_t>(base + 3);
    ports.nicOlder = static_cast<uint16_t>(base + 4);
    return ports;
}

TEST(DiscoNode, TheThreadReadsRecordsFromItsSocket)
{
    const IPv4 loopback = Address(127, 0, 0, 1);
    CDisco disco;
    disco.SetPorts(TestPorts(47310));
    ASSERT_TRUE(disco.CreateSockets(loopback, IPv4()));
    disco.StartThreads(0);

    CUDPSocket sender;
    ASSERT_TRUE(sender.Create(loopback, 47320));
    CDiscoMsg record = Record(Address(127, 0, 0, 2), 3300);
    platform::NetAddress to;
    to.address = loopback.Stored();
    to.port = 47310;
    ASSERT_EQ(platform::NetSendTo(sender.GetHandle(), record.Bytes(), CDiscoMsg::kSize, 0, to), 512);

    CDiscoMsg kept;
    EXPECT_TRUE(WaitUntil([&] { return MemberRecord(disco, Address(127, 0, 0, 2), kept); }, std::chrono::seconds(30)));
    EXPECT_EQ(kept.GetSerialNumber(), 3300u);
    disco.KillThreadAndEvents();
}

// The names of this process's threads, as the system tools show them.
std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name))
            names.push_back(name);
    }
    return names;
}

TEST(DiscoNode, TheThreadStopsPromptlyWithoutSockets)
{
    DiscoLines lines;
    CDisco disco;
    disco.StartThreads(0);
    // The thread carries the node's name for a debugger.
    EXPECT_TRUE(WaitUntil(
        [] {
            const std::vector<std::string> names = ThreadNames();
            return std::find(names.begin(), names.end(), "Disco") != names.end();
        },
        std::chrono::seconds(30)));
    // Promptly: within the first step of the stop's wait, so no step overran.
    disco.KillThreadAndEvents();
    EXPECT_TRUE(LinesContaining("CDisco::KillThreadAndEvents failed obtain resource").empty());
    disco.KillThreadAndEvents(); // a second stop does nothing
}

// A thread that does not end within a step of the stop is waited for again,
// with a line for each step it overran.
TEST(DiscoNode, AStopWaitsInStepsForAThreadThatIsHeldUp)
{
    DiscoLines lines;
    CDisco disco;
    disco.StartThreads(0);
    std::atomic<bool> holding{false};
    // The node lock holds the thread up at its next read of the sockets.
    std::thread holder([&] {
        disco.GetLock()->Lock("AStopWaitsInStepsForAThreadThatIsHeldUp", -1);
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(CDisco::kStopStepMs + 1500));
        disco.GetLock()->Unlock();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // past the thread's next select
    disco.KillThreadAndEvents();
    holder.join();
    EXPECT_EQ(LinesContaining("CDisco::KillThreadAndEvents failed obtain resource after 5 secs, ctr: 1,").size(), 1u);
    EXPECT_TRUE(LinesContaining("ctr: 2,").empty());
}

// Holds an enumeration inside its notification, with the settings' lock,
// until the test lets it go. Attached before discovery's observer, it is told first.
class HoldingObserver : public CObserver {
public:
    HoldingObserver()
    {
        GetObserverNotification().Register(this);
        NetworkSettings().GetSubject().AttachObserver(this);
    }
    ~HoldingObserver() override
    {
        NetworkSettings().GetSubject().DetachObserver(this);
        GetObserverNotification().Unregister(this);
    }
    void ObserverNotify(uint32_t low, uint32_t /*high*/, void* /*payload*/) override
    {
        if (low != ONT_NetworkAdaptersChanged)
            return;
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Inside = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Released; });
    }
    void OnLanguageChange() override {}
    bool Inside()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Inside;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Released = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Inside = false;
    bool m_Released = false;
};

// Whether the thread waits in the kernel (for a lock, say).
bool IsWaiting(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');
    return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'S';
}

// An enumeration tells discovery of changed adapters while it holds the
// settings' lock, and discovery then takes its multicast lock. Making the
// multicast sockets on every adapter (a restart on no interface, from the
// root's thread) while an enumeration runs (the frame's minute timer) must not
// take the two the other way round, or each thread waits for the other.
TEST(DiscoNode, MulticastOnEveryAdapterIsMadeWhileAnEnumerationTellsDiscovery)
{
    CaptureLog();
    std::string why;
    ASSERT_TRUE(nettest::EnterOwnNetNamespace(why)) << why;
    HoldingObserver holder;
    CDisco disco;
    ASSERT_TRUE(nettest::CommandHere({"ip", "link", "add", "va", "type", "veth", "peer", "name", "vb"}));
    ASSERT_TRUE(nettest::CommandHere({"ip", "address", "add", "10.6.0.1/24", "dev", "va"}));
    ASSERT_TRUE(nettest::CommandHere({"ip", "link", "set", "va", "up"}));
    ASSERT_TRUE(nettest::CommandHere({"ip", "link", "set", "vb", "up"}));

    std::atomic<bool> enumerated{false};
    std::thread enumeration([&] {
        NetworkSettings().ReEnumerateAdaptersAndInterfaces();
        enumerated = true;
    });
    const bool inside = WaitUntil([&] { return holder.Inside(); });
    std::atomic<pid_t> restartThread{0};
    std::atomic<bool> restarted{false};
    std::thread restart([&] {
        restartThread = gettid();
        disco.CreateMulticast(IPv4(), Address(239, 1, 2, 3));
        restarted = true;
    });
    // The restart waits for the settings' lock; then the enumeration goes on
    // to discovery's rebuild.
    const bool waiting = inside && WaitUntil([&] { return restartThread != 0 && IsWaiting(restartThread); });
    holder.Release();
    EXPECT_TRUE(inside);
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(WaitUntil([&] { return enumerated && restarted; }, std::chrono::seconds(20)))
        << "the enumeration and the restart wait for each other";
    enumeration.join();
    restart.join();
    EXPECT_EQ(disco.GetNICSocketCount(), 1u) << "the new adapter's socket";
}

TEST(DiscoNode, NewAdaptersGiveItSocketsOfTheirOwn)
{
    CaptureLog();
    nettest::NetNamespace ns;
    ASSERT_TRUE(ns.IsReady()) << ns.Why();
    ns.Run([] { NetworkSettings().ReEnumerateAdaptersAndInterfaces(); });
    CDisco disco;
    const size_t before = disco.GetNICSocketCount();
    ASSERT_TRUE(ns.AddVethPair("va", "10.4.0.1/24", "vb", "10.4.0.2/24")) << ns.Why();
    // The settings tell their observers of the changed adapters; discovery rebuilds its sockets.
    ns.Run([] { NetworkSettings().ReEnumerateAdaptersAndInterfaces(); });
    EXPECT_EQ(disco.GetNICSocketCount(), before + 2);
}

} // namespace
