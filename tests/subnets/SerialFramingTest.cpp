// The bytes a serial DALI interface sends, cut into packets and queued for the
// line engine: length-prefixed packets, three-byte messages, the ignored fill
// byte, the gap that drops a partial packet, and the bounded queue.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <vector>

#include "subnets/Win32DaliSubnet.h"
#include "tests/support/LogCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct TimedByte {
    uint8_t byte;
    uint32_t ms;
};

// The packets queued, each as its length byte and the bytes it counts.
std::vector<Bytes> Queued(const CWin32DaliSubnet& line)
{
    std::vector<Bytes> packets;
    CWin32DaliSubnet::Packet packet{};
    for (uint32_t i = 0; line.CopyQueuedPacket(i, packet); ++i)
        packets.emplace_back(packet.begin(), packet.begin() + packet[0] + 1);
    return packets;
}

TEST(SerialFramingTest, BytesBecomePacketsByTheirFirstByte)
{
    struct Case {
        const char* name;
        std::vector<TimedByte> stream;
        std::vector<Bytes> packets;
    };
    const Case cases[] = {
        {"fill byte, then a length-prefixed packet", {{0xFF, 0}, {0x02, 1}, {0x64, 2}, {0x01, 3}}, {{2, 0x64, 0x01}}},
        {"a three-byte message", {{0x64, 0}, {0x01, 1}, {0x02, 2}}, {{3, 0x64, 0x01, 0x02}}},
        {"a length of 0", {{0x00, 0}, {0x00, 1}}, {{0}, {0}}},
        {"two packets back to back", {{0x82, 0}, {0x01, 1}, {0x02, 2}, {0x01, 3}, {0x64, 4}},
         {{3, 0x82, 0x01, 0x02}, {1, 0x64}}},
        {"a gap within a packet drops it; the late byte starts the next",
         {{0x02, 0}, {0x64, 300}, {0x01, 301}, {0x02, 302}}, {{3, 0x64, 0x01, 0x02}}},
        {"a gap between packets drops nothing", {{0x01, 0}, {0x64, 1}, {0x01, 900}, {0x64, 901}},
         {{1, 0x64}, {1, 0x64}}},
    };
    for (const Case& c : cases) {
        CaptureLog();
        CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, "ttyS0");
        for (const TimedByte& b : c.stream)
            line.ProcessRxByte(b.byte, b.ms);
        EXPECT_EQ(Queued(line), c.packets) << c.name;
    }
}

TEST(SerialFramingTest, TheLongestPacketFillsTheBuffer)
{
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, "ttyS0");
    Bytes expected{31};
    line.ProcessRxByte(31, 0);
    for (uint8_t i = 0; i < 31; ++i) {
        line.ProcessRxByte(static_cast<uint8_t>(0x40 + i), 1);
        expected.push_back(static_cast<uint8_t>(0x40 + i));
    }
    EXPECT_EQ(Queued(line), std::vector<Bytes>{expected});
}

TEST(SerialFramingTest, AFullQueueDropsTheNewPacketAndTheEngineTakesTheOldest)
{
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, "ttyS0");
    CWin32DaliSubnet::Packet status{3, 0x82, 0x01, 0x02};
    CWin32DaliSubnet::Packet other{3, 0x82, 0x05, 0x06};
    ASSERT_TRUE(line.Push(status));
    for (uint32_t i = 1; i < CWin32DaliSubnet::kQueueSlots; ++i)
        ASSERT_TRUE(line.Push(other));
    EXPECT_FALSE(line.Push(other));
    EXPECT_EQ(line.GetQueuedPacketCount(), CWin32DaliSubnet::kQueueSlots);

    // The oldest packet reaches the engine: the interface's status.
    ASSERT_TRUE(line.GetDaliMessage());
    EXPECT_EQ(line.GetInterfaceStatus()[0], 1u);
    EXPECT_EQ(line.GetInterfaceStatus()[1], 2u);
    EXPECT_EQ(line.GetQueuedPacketCount(), CWin32DaliSubnet::kQueueSlots - 1);
    while (line.GetDaliMessage()) {
    }
    EXPECT_EQ(line.GetQueuedPacketCount(), 0u);
    EXPECT_FALSE(line.GetDaliMessage());
}

// What the line's own thread sees of the engine, read on that thread.
struct EngineView {
    uint8_t driverState = 0xFF;
    std::array<uint8_t, 2> status{};
};

EngineView ViewOnLine(CWin32DaliSubnet& line)
{
    EngineView view;
    std::promise<void> done;
    if (!line.PostCall([&] {
            view.driverState = line.GetDriverState();
            view.status = line.GetInterfaceStatus();
            done.set_value();
        }))
        return view;
    done.get_future().wait();
    return view;
}

TEST(SerialFramingTest, AStartedLineHandsItsPacketsToTheEngineOnItsThread)
{
    CWin32DaliSubnet line(0, CWin32DaliSubnet::kCommPort, "ttyS0");
    // The interface's status would start a discovery, whose packet keeps the driver busy.
    line.SetDiscoverType(0);
    line.MyCreateThread(0);
    ASSERT_TRUE(line.IsThreadRunning());
    // The start command found no port to go out on: the driver waits for the interface.
    EXPECT_NE(ViewOnLine(line).driverState & DriverStarting, 0);
    // The interface's status, as the receive side queues it.
    ASSERT_TRUE(line.Push(CWin32DaliSubnet::Packet{3, 0x82, 0x01, 0x02}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    EngineView view = ViewOnLine(line);
    while (view.driverState != DriverIdle && std::chrono::steady_clock::now() < deadline)
        view = ViewOnLine(line);
    EXPECT_EQ(view.driverState, DriverIdle);
    EXPECT_EQ(view.status, (std::array<uint8_t, 2>{1, 2}));
    EXPECT_EQ(line.GetQueuedPacketCount(), 0u);
    line.KillThreadAndEvents();
}

} // namespace
