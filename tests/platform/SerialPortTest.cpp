// The serial port layer over a pseudo-terminal (exclusive opening, raw
// settings, modem lines a terminal lacks, reads that wait, wake or time out,
// writes) and the port list read from a tty class folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/SerialPort.h"
#include "platform/Thread.h"
#include "tests/support/PtyDaliInterface.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WaitUntil.h"

namespace {

using platform::SerialPort;
using Bytes = std::vector<uint8_t>;

// Reads until count bytes came or the time is up.
Bytes ReadBytes(SerialPort& port, size_t count, uint32_t timeoutMs = 30000)
{
    Bytes bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        uint8_t buffer[64];
        size_t got = 0;
        int error = 0;
        if (port.Read(buffer, sizeof(buffer), 100, got, error) == SerialPort::ReadResult::Failed)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

TEST(SerialPortTest, APortIsHeldExclusivelyUntilItIsClosed)
{
    simdali::PtyDaliInterface pty(nullptr);
    ASSERT_TRUE(pty.IsOpen());
    SerialPort first;
    SerialPort second;
    ASSERT_EQ(first.Open(pty.PortName()), 0);
    EXPECT_EQ(second.Open(pty.PortName()), EBUSY);
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    EXPECT_EQ(second.Open(pty.PortName()), 0);

    SerialPort missing;
    EXPECT_EQ(missing.Open("/dev/no-such-serial-port"), ENOENT);
    // A file is no terminal.
    TempFolder folder;
    std::ofstream(folder / "plain") << "x";
    EXPECT_NE(missing.Open(folder / "plain"), 0);
    EXPECT_FALSE(missing.IsOpen());
}

TEST(SerialPortTest, AClosedPortRefusesEveryStep)
{
    SerialPort port;
    bool dcd = false;
    uint8_t byte = 0;
    size_t got = 0;
    int error = 0;
    EXPECT_EQ(port.Purge(), EBADF);
    EXPECT_EQ(port.SetTimeouts(12, 500), EBADF);
    EXPECT_EQ(port.GetLineSettings(), EBADF);
    EXPECT_EQ(port.SetLineSettings(19200), EBADF);
    EXPECT_EQ(port.SetDtr(true), EBADF);
    EXPECT_EQ(port.GetDcd(dcd), EBADF);
    EXPECT_EQ(port.Write(&byte, 1), EBADF);
    EXPECT_EQ(port.Read(&byte, 1, 10, got, error), SerialPort::ReadResult::Failed);
    EXPECT_EQ(error, EBADF);
}

TEST(SerialPortTest, APseudoTerminalTakesTheSettingsButHasNoModemLines)
{
    simdali::PtyDaliInterface pty(nullptr);
    ASSERT_TRUE(pty.IsOpen());
    SerialPort port;
    ASSERT_EQ(port.Open(pty.PortName()), 0);
    EXPECT_EQ(port.Purge(), 0);
    EXPECT_EQ(port.SetTimeouts(12, 500), 0);
    EXPECT_EQ(port.SetTimeouts(12, 0), EINVAL);
    // The settings are written back only after they were read.
    EXPECT_EQ(port.SetLineSettings(19200), EINVAL);
    EXPECT_EQ(port.GetLineSettings(), 0);
    EXPECT_EQ(port.SetLineSettings(12345), EINVAL);
    EXPECT_EQ(port.SetLineSettings(19200), 0);
    bool dcd = false;
    EXPECT_NE(port.SetDtr(true), 0);
    EXPECT_NE(port.SetRts(true), 0);
    EXPECT_NE(port.GetDcd(dcd), 0);
}

TEST(SerialPortTest, ReadsTimeOutWakeAndReturnWhatCame)
{
    simdali::PtyDaliInterface echo(nullptr);
    ASSERT_TRUE(echo.IsOpen());
    SerialPort port;
    ASSERT_EQ(port.Open(echo.PortName()), 0);
    ASSERT_EQ(port.GetLineSettings(), 0);
    ASSERT_EQ(port.SetLineSettings(19200), 0);
    ASSERT_EQ(port.SetTimeouts(12, 500), 0);

    uint8_t buffer[8];
    size_t got = 0;
    int error = 0;
    EXPECT_EQ(port.Read(buffer, sizeof(buffer), 50, got, error), SerialPort::ReadResult::Timeout);
    EXPECT_EQ(got, 0u);

    // A wake-up from another thread ends a wait that would last long.
    const uint32_t reader = platform::CurrentThreadId();
    std::thread waker([&] {
        WaitUntil([&] { return ThreadIsAsleep(reader); });
        port.Wake();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buffer, sizeof(buffer), 60000, got, error), SerialPort::ReadResult::Woken);
    waker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // It stays until cleared.
    EXPECT_TRUE(port.WaitForWake(0));
    port.ClearWake();
    EXPECT_FALSE(port.WaitForWake(0));

    const Bytes sent{0x03, 0x50, 0xFF, 0x00, 0x1F};
    ASSERT_EQ(port.Write(sent.data(), sent.size()), 0);
    EXPECT_EQ(ReadBytes(port, sent.size()), sent);
    // A read takes no more than it was asked for; the rest waits.
    // A long read interval: bytes that trickle in on a loaded machine still
    // belong to the read, which ends as soon as it has what it asked for.
    ASSERT_EQ(port.SetTimeouts(30000, 500), 0);
    ASSERT_EQ(port.Write(sent.data(), sent.size()), 0);
    ASSERT_EQ(port.Read(buffer, 2, 30000, got, error), SerialPort::ReadResult::Data);
    EXPECT_EQ(Bytes(buffer, buffer + got), Bytes(sent.begin(), sent.begin() + 2));
    ASSERT_EQ(port.SetTimeouts(12, 500), 0);
    EXPECT_EQ(ReadBytes(port, 3), Bytes(sent.begin() + 2, sent.end()));
}

// A pseudo-terminal whose other side never reads.
struct UnreadTerminal {
    UnreadTerminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr)
            return;
        name = ptsname(master);
    }
    ~UnreadTerminal()
    {
        if (master >= 0)
            ::close(master);
    }
    int master = -1;
    std::string name;
};

TEST(SerialPortTest, AWriteThePortDoesNotTakeEndsAtTheWriteTimeOut)
{
    UnreadTerminal terminal;
    ASSERT_FALSE(terminal.name.empty());
    SerialPort port;
    ASSERT_EQ(port.Open(terminal.name), 0);
    ASSERT_EQ(port.GetLineSettings(), 0);
    ASSERT_EQ(port.SetLineSettings(19200), 0);
    ASSERT_EQ(port.SetTimeouts(12, 100), 0);
    // More than any terminal buffers.
    const Bytes block(1 << 20, 0x55);
    EXPECT_EQ(port.Write(block.data(), block.size()), ETIMEDOUT);
}

TEST(SerialPortTest, ThePortListHoldsThePortsWithADriverBehindThem)
{
    TempFolder folder;
    namespace fs = std::filesystem;
    const fs::path root = folder.Path();
    fs::create_directories(root / "drivers" / "serial8250");
    fs::create_directories(root / "drivers" / "ftdi_sio");
    struct Entry {
        const char* name;
        const char* driver; // null: no device behind it
        const char* type;   // null: no type attribute
    };
    const Entry entries[] = {
        {"tty0", nullptr, nullptr},           // a console
        {"ttyS0", "serial8250", "4"},         // a 16550A that is there
        {"ttyS1", "serial8250", "0"},         // a port the driver keeps without hardware
        {"ttyS10", "serial8250", "4"},
        {"ttyS2", "serial8250", "4"},
        {"ttyUSB0", "ftdi_sio", nullptr},
        {"ttyACM0", nullptr, nullptr},        // a device with no driver bound
        {"ptmx", nullptr, nullptr},
    };
    for (const Entry& entry : entries) {
        const fs::path dir = root / "class" / entry.name;
        fs::create_directories(dir / "device");
        if (entry.driver != nullptr)
            fs::create_directory_symlink(root / "drivers" / entry.driver, dir / "device" / "driver");
        if (entry.type != nullptr)
            std::ofstream(dir / "type") << entry.type << "\n";
    }
    const std::string classFolder = (root / "class").string();
    EXPECT_EQ(platform::ListSerialPorts(classFolder),
              (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
    EXPECT_EQ(platform::ListSerialPorts(classFolder, 2), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS2"}));
    EXPECT_TRUE(platform::ListSerialPorts((root / "none").string()).empty());
}

} // namespace
