// A DALI line on a real serial port: a pseudo-terminal with the simulated line
// behind it. The connect codes and texts, the interface's style, the line
// coming up through the port, a query answered through it, the receive
// side's framing of bytes that come with gaps, the interface list, and the
// round-robin simulation of the line's devices.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/Operation.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "platform/SerialPort.h"
#include "subnets/Win32DaliSubnet.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/PtyDaliInterface.h"
#include "tests/support/SimDaliLine.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "system/RootServices.h"

namespace {

using Bytes = std::vector<uint8_t>;
using simdali::PtyDaliInterface;
using simdali::SimDaliLine;

constexpr uint8_t kQuery = 0x54;
constexpr uint8_t kQueryActualLevel = 0xA0;

// Polls the condition until it holds or the time is up.
template <class Condition>
bool Eventually(Condition condition, uint32_t timeoutMs = 60000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool Logged(const std::string& text)
{
    return !LinesContaining(text).empty();
}

// The packets queued, each as its length byte and the bytes it counts.
std::vector<Bytes> Queued(const CWin32DaliSubnet& line)
{
    std::vector<Bytes> packets;
    CWin32DaliSubnet::Packet packet{};
    for (uint32_t i = 0; line.CopyQueuedPacket(i, packet); ++i)
        packets.emplace_back(packet.begin(), packet.begin() + packet[0] + 1);
    return packets;
}

// Runs the call on the line's queue thread and waits for it.
template <class Call>
void OnLine(CWin32DaliSubnet& line, Call call)
{
    std::promise<void> done;
    ASSERT_TRUE(line.PostCall([&] {
        call();
        done.set_value();
    }));
    done.get_future().wait();
}

// The line's own operation: one query, its reply noted.
class QueryOperation : public COperation {
public:
    QueryOperation(CDaliSubnet& line, uint8_t shortAddress, std::shared_ptr<std::vector<uint32_t>> replies)
        : COperation(nullptr, &line), m_Line(line), m_Address(shortAddress), m_Replies(std::move(replies))
    {
    }
    uint32_t CreateTransaction() override
    {
        if (m_Sent)
            return 2;
        m_Sent = true;
        m_Line.SendDaliFrame(kQuery, static_cast<uint8_t>(2 * m_Address + 1), kQueryActualLevel);
        return kResultRunning;
    }
    void HandleTransaction(uint32_t /*reply*/) override { m_Replies->push_back(m_Line.GetReply(0)); }

private:
    CDaliSubnet& m_Line;
    uint8_t m_Address;
    bool m_Sent = false;
    std::shared_ptr<std::vector<uint32_t>> m_Replies;
};

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LetThrough(DF_SUBNETS, DL_DETAIL);
        ASSERT_TRUE(pty.IsOpen());
    }

    // The line is up when the engine has sent its start command, taken the
    // interface's status and, the line powered, no longer counts it missing.
    bool ComeUp(CWin32DaliSubnet& line)
    {
        const Bytes start(CDaliSubnet::kStartCommand.begin(), CDaliSubnet::kStartCommand.end());
        if (!pty.WaitForPacket([&](const Bytes& packet) { return packet == start; }))
            return false;
        // The line marks itself starting just after the command is written.
        OnLine(line, [] {});
        const bool started = Eventually([&] {
            uint8_t state = 0xFF;
            OnLine(line, [&] { state = line.GetDriverState(); });
            return (state & DriverStarting) == 0;
        });
        if (!started)
            return false;
        // The line-power message resets the driver: sent while a packet is out,
        // that packet's late answer would be taken for the next one's.
        const bool idle = Eventually([&] {
            bool quiet = false;
            OnLine(line, [&] {
                quiet = line.IsDriverIdle() && !line.IsPacketPending() && line.GetPendingCount() == 0 &&
                        line.GetCurrentAddress() == CDaliSubnet::kNoAddress && line.GetCurrentOperation() == nullptr &&
                        line.GetUnsentPackets() == 0;
            });
            return quiet;
        });
        if (!idle)
            return false;
        pty.SetLinePower(true);
        return Eventually([&] {
            uint32_t status = 0;
            OnLine(line, [&] { status = line.CXNode::GetNodeStatus(); });
            return (status & CDaliSubnet::kStatusMissing) == 0;
        });
    }

    CaptureLogFirst capture;
    SimDaliLine bus;
    PtyDaliInterface pty{&bus};
};

TEST_F(SerialPortTest, ThePortOpensAndTheLineComesUpThroughIt)
{
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, pty.PortName());
    ASSERT_EQ(line.OpenPort(pty.PortName()), CWin32DaliSubnet::kConnected);
    EXPECT_TRUE(line.IsPortOpen());
    EXPECT_TRUE(line.HasFlag(CWin32DaliSubnet::kConnectedFlag));
    EXPECT_TRUE(line.IsThreadRunning());
    // A terminal has no modem lines: the interface is taken as old style.
    EXPECT_FALSE(line.IsNewStyleInterface());
    EXPECT_TRUE(Logged("Treating as Old Style Interface"));
    EXPECT_TRUE(Logged("CWin32DaliSubnet::Connect - About to create thread"));

    EXPECT_TRUE(ComeUp(line));
    EXPECT_TRUE(Logged("TX = [0x03, 0x82, 0x07, 0x00]"));
    EXPECT_TRUE(Logged("RX = [0x03, 0x82, 0x00, 0x00]"));

    line.KillThreadAndEvents();
    line.Disconnect();
    EXPECT_FALSE(line.IsPortOpen());
    EXPECT_FALSE(line.HasFlag(CWin32DaliSubnet::kConnectedFlag));
    EXPECT_TRUE(Logged("CWin32DaliSubnet::ThreadProcInstance - thread terminate received"));
}

TEST_F(SerialPortTest, AQueryReachesTheGearAndItsReplyComesBackThroughThePort)
{
    pty.WithLine([](SimDaliLine& l) { l.AddGear(1).SetShortAddress(3); });
    pty.WithLine([](SimDaliLine& l) { l.AddGear(2).SetShortAddress(4); });
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, pty.PortName());
    line.SetDisableBackgroundPolling(true, false);
    line.SetDisableForegroundPolling(true, false);
    ASSERT_EQ(line.OpenPort(pty.PortName()), CWin32DaliSubnet::kConnected);
    ASSERT_TRUE(ComeUp(line));
    uint32_t level = 0;
    pty.WithLine([&](SimDaliLine& l) {
        // A direct level to the gear.
        l.Send(2 * 3, 0x80);
        level = l.FindGear(3)->ActualLevel();
    });

    for (const uint8_t address : {uint8_t{3}, uint8_t{5}}) {
        auto replies = std::make_shared<std::vector<uint32_t>>();
        ASSERT_TRUE(Eventually([&] {
            bool done = false;
            OnLine(line, [&] {
                done = !replies->empty();
                // Started (again) whenever the line has no operation: its own
                // work may have taken the query's place.
                if (!done && line.GetCurrentOperation() == nullptr)
                    line.StartOperation(new QueryOperation(line, address, replies));
            });
            return done;
        }));
        OnLine(line, [&] {
            EXPECT_EQ((*replies)[0], address == 3 ? level : CDaliSubnet::kReplyNone) << unsigned{address};
        });
    }
    const Bytes query{3, kQuery, 2 * 3 + 1, kQueryActualLevel};
    EXPECT_TRUE(pty.WaitForPacket([&](const Bytes& packet) { return packet == query; }));
    line.KillThreadAndEvents();
}

TEST_F(SerialPortTest, BytesThatComeWithGapsAreCutIntoPacketsAsTheyArrive)
{
    struct Case {
        const char* name;
        std::vector<PtyDaliInterface::Chunk> chunks;
        std::vector<Bytes> packets;
        bool gapLogged;
    };
    const Case cases[] = {
        {"a fill byte before a packet", {{0, {0xFF, 0x02, 0x64, 0x01}}}, {{2, 0x64, 0x01}}, false},
        {"a three-byte message", {{0, {0x64, 0x01, 0x02}}}, {{3, 0x64, 0x01, 0x02}}, false},
        {"a packet in two parts close together", {{0, {0x03, 0x82}}, {50, {0x01, 0x02}}}, {{3, 0x82, 0x01, 0x02}},
         false},
        {"a long gap inside a packet drops it; the late byte starts the next",
         {{0, {0x02}}, {400, {0x64, 0x01, 0x02}}}, {{3, 0x64, 0x01, 0x02}}, true},
    };
    for (const Case& c : cases) {
        CaptureLog();
        // Without the queue thread the packets stay queued, to be looked at.
        CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, pty.PortName());
        ASSERT_EQ(line.Connect(pty.PortName()), CWin32DaliSubnet::kConnected) << c.name;
        pty.Send(c.chunks);
        EXPECT_TRUE(Eventually([&] { return line.GetQueuedPacketCount() >= c.packets.size(); })) << c.name;
        // Anything more would have come by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(Queued(line), c.packets) << c.name;
        EXPECT_EQ(Logged("Too big a gap between bytes in the same packet"), c.gapLogged) << c.name;
    }
}

TEST_F(SerialPortTest, TheConnectCodesAndTheirTexts)
{
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, "ttyS0");
    // A name without a folder is looked for in /dev.
    EXPECT_EQ(line.OpenPort("no-such-dali-port"), CWin32DaliSubnet::kCouldNotOpen);
    EXPECT_TRUE(Logged("CWin32DaliSubnet::Connect to port no-such-dali-port failed - Could not open port, gle: 2"));
    EXPECT_TRUE(Logged("CWin32DaliSubnet::Connect - Could not open port, gle: 2"));
    EXPECT_FALSE(line.IsPortOpen());
    EXPECT_FALSE(line.IsThreadRunning());
    EXPECT_FALSE(line.HasFlag(CWin32DaliSubnet::kConnectedFlag));

    // A port another holder has taken.
    {
        platform::SerialPort holder;
        ASSERT_EQ(holder.Open(pty.PortName()), 0);
        CaptureLog();
        EXPECT_EQ(line.Connect(pty.PortName()), CWin32DaliSubnet::kCouldNotOpen);
        EXPECT_TRUE(Logged("failed - Could not open port, gle: 16"));
        EXPECT_FALSE(line.IsPortOpen());
    }

    // Free again, it opens; a second connect starts again from a closed port.
    EXPECT_EQ(line.Connect(pty.PortName()), CWin32DaliSubnet::kConnected);
    EXPECT_EQ(line.Connect(pty.PortName()), CWin32DaliSubnet::kConnected);
    EXPECT_EQ(line.GetPortName(), pty.PortName());
    // The interface reset goes out as it is.
    line.SendInterfaceReset();
    EXPECT_TRUE(pty.WaitForPacket([](const Bytes& packet) { return packet == Bytes{0x01, 0x8C}; }));
    EXPECT_TRUE(Logged("TX = [0x01, 0x8C]"));
    line.Disconnect();
    const uint8_t packet[] = {3, 0x50, 0xFF, 0x05};
    EXPECT_FALSE(line.Write(packet, false));
}

// The engine's clock stands still here; the port's bytes still flow in real time.
TEST_F(SerialPortTest, AnInterfaceThatNeverAnswersIsStartedAgainByTheWatchdog)
{
    ManualClock clock;
    pty.SetSilent(true);
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, pty.PortName());
    line.SetDiscoverType(0);
    ASSERT_EQ(line.OpenPort(pty.PortName()), CWin32DaliSubnet::kConnected);
    const Bytes start(CDaliSubnet::kStartCommand.begin(), CDaliSubnet::kStartCommand.end());
    ASSERT_TRUE(pty.WaitForPacket([&](const Bytes& packet) { return packet == start; }));
    pty.ClearReceived();
    // The line marks itself starting just after the command is written: the watchdog's time counts from then.
    OnLine(line, [&] { ASSERT_NE(line.GetDriverState() & DriverStarting, 0); });

    // The start command gets no status: the driver stays starting until the watchdog's time is up.
    clock.Advance(CDaliSubnet::kWatchdogMs - 1000);
    OnLine(line, [&] { line.ServiceDriver(); });
    EXPECT_FALSE(Logged("Force driver state from"));
    clock.Advance(2000);
    pty.SetSilent(false);
    OnLine(line, [&] { line.ServiceDriver(); });
    EXPECT_TRUE(Logged("Force driver state from"));
    EXPECT_TRUE(pty.WaitForPacket([&](const Bytes& packet) { return packet == start; })) << "the interface is started again";
    EXPECT_TRUE(Eventually([&] {
        uint8_t state = 0xFF;
        OnLine(line, [&] { state = line.GetDriverState(); });
        return state == DriverIdle;
    })) << "and this time it answers";
    line.KillThreadAndEvents();
    line.Disconnect();
}

TEST_F(SerialPortTest, TheLineCountsAsMissingWhileItHasNoPower)
{
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, pty.PortName());
    // Nothing of the line's own goes out meanwhile: any answer of the interface counts as a sign of life.
    line.SetDiscoverType(0);
    ASSERT_EQ(line.OpenPort(pty.PortName()), CWin32DaliSubnet::kConnected);
    ASSERT_TRUE(ComeUp(line));
    const auto missing = [&] {
        uint32_t status = 0;
        OnLine(line, [&] { status = line.CXNode::GetNodeStatus(); });
        return (status & CDaliSubnet::kStatusMissing) != 0;
    };
    pty.SetLinePower(false);
    EXPECT_TRUE(Eventually(missing));
    OnLine(line, [&] { EXPECT_NE(line.GetDriverState() & DriverLineDown, 0); });
    pty.SetLinePower(true);
    EXPECT_TRUE(Eventually([&] { return !missing(); }));
    line.KillThreadAndEvents();
    line.Disconnect();
}

TEST_F(SerialPortTest, TheLineOnThePortTicksOncePerPollPeriod)
{
    ManualClock clock;
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, pty.PortName());
    line.SetDiscoverType(0);
    ASSERT_EQ(line.OpenPort(pty.PortName()), CWin32DaliSubnet::kConnected);
    ASSERT_TRUE(ComeUp(line));
    uint32_t period = 0;
    int16_t countdown = 0;
    OnLine(line, [&] {
        period = line.GetPollPeriodMs();
        line.SetPingCountdown(100);
        line.ServiceDriver(); // arms the poll timer from now
    });
    ASSERT_GT(period, 1u);
    const auto tick = [&](uint32_t ms) {
        clock.Advance(ms);
        OnLine(line, [&] {
            line.ServiceDriver();
            countdown = line.GetPingCountdown();
        });
    };
    tick(period);
    tick(period);
    const int16_t afterTwo = countdown;
    tick(period / 2);
    EXPECT_EQ(countdown, afterTwo) << "half a period is no period";
    tick(period - period / 2);
    EXPECT_EQ(countdown, afterTwo - 1) << "a whole period is one tick";
    line.KillThreadAndEvents();
    line.Disconnect();
}

TEST_F(SerialPortTest, AWriteThePortDoesNotTakeFailsAfterTheWriteTimeOut)
{
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, pty.PortName());
    ASSERT_EQ(line.Connect(pty.PortName()), CWin32DaliSubnet::kConnected);
    // The interface stops reading: the terminal's buffer fills up.
    pty.Pause(true);
    // The longest packet: ten frames.
    uint8_t packet[1 + CDaliSubnet::kPacketBytes] = {CDaliSubnet::kPacketBytes};
    for (uint32_t i = 1; i <= CDaliSubnet::kPacketBytes; i += 3) {
        packet[i] = CDaliSubnet::kFlagsForward;
        packet[i + 1] = 0xFF;
        packet[i + 2] = 0x05;
    }
    bool written = true;
    for (int i = 0; i < 100000 && written; ++i)
        written = line.Write(packet, false);
    EXPECT_FALSE(written);
    EXPECT_TRUE(Logged("CWin32DaliSubnet::Write - failed to write - gle: 110"));
    pty.Pause(false);
}

// A port whose carrier detect line is scripted.
class ModemPort : public platform::SerialPort {
public:
    explicit ModemPort(bool followsDtr) : m_FollowsDtr(followsDtr) {}
    int SetDtr(bool on) override
    {
        dtr = on;
        return 0;
    }
    int SetRts(bool on) override
    {
        rts = on;
        return 0;
    }
    int GetDcd(bool& on) override
    {
        on = m_FollowsDtr ? dtr : true;
        return 0;
    }
    bool dtr = false;
    bool rts = false;

private:
    bool m_FollowsDtr;
};

TEST(SerialInterfaceStyleTest, ACarrierThatFollowsDtrIsANewStyleInterfaceAndItsDtrStaysLow)
{
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, "ttyS0");
    ModemPort newStyle(true);
    EXPECT_TRUE(line.DetectInterfaceStyle(newStyle));
    EXPECT_FALSE(newStyle.dtr);
    EXPECT_TRUE(newStyle.rts);

    ModemPort oldStyle(false);
    EXPECT_FALSE(line.DetectInterfaceStyle(oldStyle));
    // An old-style interface is powered from DTR again.
    EXPECT_TRUE(oldStyle.dtr);
    EXPECT_TRUE(oldStyle.rts);
}

TEST(SerialInterfaceListTest, TheListHasALineForEachPortNamedAfterIt)
{
    TempFolder folder;
    namespace fs = std::filesystem;
    fs::create_directories(folder.Path() / "drivers" / "ftdi_sio");
    for (const char* name : {"ttyUSB1", "ttyUSB0", "tty1"}) {
        fs::create_directories(folder.Path() / "class" / name / "device");
        if (std::string(name) != "tty1")
            fs::create_directory_symlink(folder.Path() / "drivers" / "ftdi_sio",
                                         folder.Path() / "class" / name / "device" / "driver");
    }
    CWin32DaliSubnet::PortList list;
    list.push_back(std::make_unique<CWin32DaliSubnet>(0, CWin32DaliSubnet::kCommPort, "stale"));
    CWin32DaliSubnet::EnumerateCommPorts(list, (folder.Path() / "class").string());
    ASSERT_EQ(list.size(), 2u);
    const char* expected[] = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->GetPortName(), expected[i]);
        EXPECT_EQ(list[i]->GetName(), expected[i]);
        EXPECT_EQ(list[i]->GetID(), 0u);
        EXPECT_EQ(list[i]->GetInterfaceType(), CWin32DaliSubnet::kCommPort);
        EXPECT_TRUE(list[i]->HasFlag(CWin32DaliSubnet::kSerialLineFlag));
    }
    // The process-wide list is the same list on every call.
    EXPECT_EQ(&CWin32DaliSubnet::CommPortList(), &CWin32DaliSubnet::CommPortList());
    EXPECT_LE(CWin32DaliSubnet::CommPortList().size(), CWin32DaliSubnet::kMaxListedPorts);
}

// A device that notes its simulation steps.
class SimulatedDevice : public dalitest::TestDaliDE {
public:
    SimulatedDevice(uint32_t id, std::vector<uint32_t>& steps)
        : TestDaliDE(dalitest::kInputUnitKind, id), m_Steps(steps)
    {
    }
    void Simulate(uint32_t /*kind*/, uint32_t /*value*/) override { m_Steps.push_back(GetID()); }

private:
    std::vector<uint32_t>& m_Steps;
};

TEST(SerialSimulationTest, EachCallSimulatesTheNextDeviceRoundTheAddresses)
{
    dalitest::RegisterDaliProducts();
    standin::StandInTree tree;
    auto* line = tree.Add(tree.router, std::make_unique<CWin32DaliSubnet>(0, CWin32DaliSubnet::kCommPort, "ttyS0"));
    std::vector<uint32_t> steps;
    line->Simulate(1, 0);
    EXPECT_TRUE(steps.empty());
    for (const uint32_t id : {10u, 3u, 63u})
        tree.Add(line, std::make_unique<SimulatedDevice>(id, steps));
    for (int i = 0; i < 5; ++i)
        line->Simulate(1, 0);
    EXPECT_EQ(steps, (std::vector<uint32_t>{3, 10, 63, 3, 10}));
    EXPECT_EQ(line->GetSimulationCursor(), 10);
}

// The emergency-test log of the root: the commands of what it is given.
std::vector<uint16_t>& EmergencyLogged()
{
    static std::vector<uint16_t> commands;
    return commands;
}

class RecordingEmergencyLog : public IRootLog {
public:
    void LogMessage(const CXMsg& msg, uint32_t /*source*/, uint32_t /*arg*/) override
    {
        EmergencyLogged().push_back(msg.GetCommand());
    }
};

std::unique_ptr<IRootLog> MakeEmergencyLog(RootLogKind kind, const std::string& /*name*/, CSysXRoot* /*owner*/)
{
    if (kind != RootLogKind::Emergency)
        return nullptr;
    return std::make_unique<RecordingEmergencyLog>();
}

TEST(SerialEmergencyTest, AnEmergencyTestStartedOnAMissingLineIsLoggedAsASubnetFault)
{
    CaptureLog();
    standin::RegisterStandInProducts();
    SetRootLogMaker(&MakeEmergencyLog);
    standin::StandInTree tree;
    SetRootLogMaker(nullptr);
    auto* line = tree.Add(tree.router, std::make_unique<CWin32DaliSubnet>(0, CWin32DaliSubnet::kCommPort, "ttyS0"));
    struct Case {
        const char* name;
        uint16_t command;
        bool missing;
        std::vector<uint16_t> logged;
    };
    const Case cases[] = {
        {"function test, line missing", SysXStartEmergencyFT, true, {SysXEmergencySubnetFault}},
        {"duration test, line missing", SysXStartEmergencyDT, true, {SysXEmergencySubnetFault}},
        {"function test, line present", SysXStartEmergencyFT, false, {}},
        {"another command, line missing", SysXStopEmergencyTest, true, {}},
    };
    for (const Case& c : cases) {
        EmergencyLogged().clear();
        if (c.missing)
            line->SetNodeStatus(CDaliSubnet::kStatusMissing, 0);
        else
            line->ClearNodeStatus(CDaliSubnet::kStatusMissing, 0);
        SysXMsgBuffer buffer{};
        line->BuildAddressEx(buffer.data(), nullptr, false);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false)) << c.name;
        msg.AddOperation(SysXMakeOperation(c.command, 0));
        line->MessageIn(msg, nullptr);
        EXPECT_EQ(EmergencyLogged(), c.logged) << c.name;
    }
}

} // namespace
