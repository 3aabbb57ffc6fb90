#pragma once
// A serial port held exclusively, in raw mode: the line a DALI interface sits
// on. Every step answers 0 or the system's error number, so that the caller
// can say which step failed. A read waits on the port and on a wake-up that
// another thread may give at any time (to make a reader leave).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class SerialPort {
public:
    // What a read came back with.
    enum class ReadResult { Data, Timeout, Woken, Failed };

    SerialPort();
    virtual ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the path for reading and writing, not as the controlling terminal,
    // and takes it exclusively: a port another holder has taken does not open
    // (EBUSY).
    int Open(const std::string& path);
    bool IsOpen() const { return m_Fd >= 0; }
    // Gives the port up (and its exclusive hold); a wake-up still pending is cleared.
    void Close();

    // Drops what waits in the driver in both directions.
    int Purge();
    // The gap after which a read in progress returns with what it has, and
    // the longest a write may take; EINVAL for a write time-out of 0.
    int SetTimeouts(uint32_t readIntervalMs, uint32_t writeTotalMs);
    // Reads the line settings the driver holds; SetLineSettings changes the
    // copy read to raw bytes at the baud rate, 8 data bits, no parity, 1 stop
    // bit, no flow control, and writes it back. EINVAL for a rate the system
    // does not know.
    int GetLineSettings();
    int SetLineSettings(uint32_t baud);

    // The modem control lines and the carrier detect line. A port without them
    // (a pseudo-terminal) answers the error (ENOTTY or EINVAL).
    virtual int SetDtr(bool on);
    virtual int SetRts(bool on);
    virtual int GetDcd(bool& on);

    // Waits up to timeoutMs for bytes and reads at most size of them; once one
    // came, more are taken while they follow within the read interval.
    // Failed leaves the error in error.
    ReadResult Read(uint8_t* buffer, size_t size, uint32_t timeoutMs, size_t& got, int& error);
    // Writes all the bytes within the write time-out: 0, ETIMEDOUT or the error.
    int Write(const uint8_t* bytes, size_t size);

    // Makes a read in progress (or the next one) return Woken; any thread.
    void Wake();
    void ClearWake();
    // Waits up to timeoutMs for the wake-up alone; true when it came.
    bool WaitForWake(uint32_t timeoutMs);

private:
    int m_Fd = -1;
    int m_WakeFd = -1;
    uint32_t m_ReadIntervalMs = 0;
    uint32_t m_WriteTotalMs = 500;
    bool m_HaveSettings = false;
    // The settings as read (termios, kept opaque here).
    std::vector<unsigned char> m_Settings;
};

// The serial ports of this machine as paths ("/dev/ttyUSB0"), sorted by
// name, at most limit of them: the entries of the tty class folder that have
// a driver behind them, without the serial hardware ports that the driver
// reports as absent (a "type" of 0).
std::vector<std::string> ListSerialPorts(const std::string& classFolder = "/sys/class/tty", size_t limit = 20);

} // namespace platform
