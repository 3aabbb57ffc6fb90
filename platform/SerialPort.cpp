#include "platform/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

int Errno(int fallback = EIO)
{
    return errno != 0 ? errno : fallback;
}

int ModemBit(int fd, unsigned long request, int bit)
{
    if (fd < 0)
        return EBADF;
    return ioctl(fd, request, &bit) == 0 ? 0 : Errno();
}

speed_t SpeedOf(uint32_t baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// "ttyS10" after "ttyS9": the name's stem first, then its number.
bool PortNameBefore(const std::string& a, const std::string& b)
{
    auto split = [](const std::string& name) {
        size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
            --digits;
        const std::string number = name.substr(digits);
        return std::make_pair(name.substr(0, digits), number.empty() ? -1L : std::stol(number.substr(0, 9)));
    };
    const auto left = split(a);
    const auto right = split(b);
    return left != right ? left < right : a < b;
}

} // namespace

SerialPort::SerialPort() = default;

SerialPort::~SerialPort()
{
    Close();
    if (m_WakeFd >= 0)
        ::close(m_WakeFd);
}

int SerialPort::Open(const std::string& path)
{
    if (IsOpen())
        return EBUSY;
    if (m_WakeFd < 0) {
        m_WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_WakeFd < 0)
            return Errno();
    }
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Errno(ENOENT);
    // TIOCEXCL keeps other openers out but not a privileged one; the lock on
    // the open file keeps out every other holder that asks for it as this does.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno == EWOULDBLOCK ? EBUSY : Errno();
        ::close(fd);
        return error;
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        const int error = Errno();
        ::close(fd);
        return error;
    }
    m_Fd = fd;
    m_HaveSettings = false;
    return 0;
}

void SerialPort::Close()
{
    if (m_Fd >= 0) {
        // The exclusive mode stays with the terminal while others hold it open.
        (void)ioctl(m_Fd, TIOCNXCL);
        ::close(m_Fd);
        m_Fd = -1;
    }
    ClearWake();
}

int SerialPort::Purge()
{
    if (m_Fd < 0)
        return EBADF;
    return tcflush(m_Fd, TCIOFLUSH) == 0 ? 0 : Errno();
}

int SerialPort::SetTimeouts(uint32_t readIntervalMs, uint32_t writeTotalMs)
{
    if (m_Fd < 0)
        return EBADF;
    if (writeTotalMs == 0)
        return EINVAL;
    m_ReadIntervalMs = readIntervalMs;
    m_WriteTotalMs = writeTotalMs;
    return 0;
}

int SerialPort::GetLineSettings()
{
    if (m_Fd < 0)
        return EBADF;
    termios settings{};
    if (tcgetattr(m_Fd, &settings) != 0)
        return Errno();
    m_Settings.assign(reinterpret_cast<const unsigned char*>(&settings),
                      reinterpret_cast<const unsigned char*>(&settings) + sizeof(settings));
    m_HaveSettings = true;
    return 0;
}

int SerialPort::SetLineSettings(uint32_t baud)
{
    if (m_Fd < 0)
        return EBADF;
    const speed_t speed = SpeedOf(baud);
    if (!m_HaveSettings || speed == B0)
        return EINVAL;
    termios settings{};
    std::memcpy(&settings, m_Settings.data(), sizeof(settings));
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // The descriptor does not block: reads wait in poll.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0)
        return Errno(EINVAL);
    if (tcsetattr(m_Fd, TCSANOW, &settings) != 0)
        return Errno();
    return 0;
}

int SerialPort::SetDtr(bool on)
{
    return ModemBit(m_Fd, on ? TIOCMBIS : TIOCMBIC, TIOCM_DTR);
}

int SerialPort::SetRts(bool on)
{
    return ModemBit(m_Fd, on ? TIOCMBIS : TIOCMBIC, TIOCM_RTS);
}

int SerialPort::GetDcd(bool& on)
{
    if (m_Fd < 0)
        return EBADF;
    int bits = 0;
    if (ioctl(m_Fd, TIOCMGET, &bits) != 0)
        return Errno();
    on = (bits & TIOCM_CD) != 0;
    return 0;
}

SerialPort::ReadResult SerialPort::Read(uint8_t* buffer, size_t size, uint32_t timeoutMs, size_t& got, int& error)
{
    got = 0;
    error = 0;
    if (m_Fd < 0 || buffer == nullptr || size == 0) {
        error = m_Fd < 0 ? EBADF : EINVAL;
        return ReadResult::Failed;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd fds[2] = {{m_Fd, POLLIN, 0}, {m_WakeFd, POLLIN, 0}};
        const int ready = poll(fds, 2, MsLeft(deadline));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            error = Errno();
            return ReadResult::Failed;
        }
        if (fds[1].revents & POLLIN)
            return ReadResult::Woken;
        if (ready == 0)
            return ReadResult::Timeout;
        if (fds[0].revents != 0)
            break;
    }
    for (;;) {
        const ssize_t n = ::read(m_Fd, buffer + got, size - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error = Errno();
            break;
        } else if (n == 0 && got == 0) {
            // Readable but nothing there: the other side has gone.
            error = EIO;
            break;
        }
        if (got >= size || m_ReadIntervalMs == 0)
            break;
        // Bytes that follow within the interval belong with those read.
        pollfd more{m_Fd, POLLIN, 0};
        if (poll(&more, 1, static_cast<int>(m_ReadIntervalMs)) <= 0 || (more.revents & POLLIN) == 0)
            break;
    }
    if (got > 0)
        return ReadResult::Data;
    if (error == 0)
        return ReadResult::Timeout;
    return ReadResult::Failed;
}

int SerialPort::Write(const uint8_t* bytes, size_t size)
{
    if (m_Fd < 0)
        return EBADF;
    if (bytes == nullptr && size != 0)
        return EINVAL;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_WriteTotalMs);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_Fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Errno();
        const int left = MsLeft(deadline);
        if (left == 0)
            return ETIMEDOUT;
        pollfd out{m_Fd, POLLOUT, 0};
        const int ready = poll(&out, 1, left);
        if (ready < 0 && errno != EINTR)
            return Errno();
        if (ready > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (out.revents & POLLOUT) == 0)
            return EIO;
    }
    return 0;
}

void SerialPort::Wake()
{
    if (m_WakeFd < 0)
        return;
    const uint64_t one = 1;
    (void)!::write(m_WakeFd, &one, sizeof(one));
}

void SerialPort::ClearWake()
{
    if (m_WakeFd < 0)
        return;
    uint64_t value = 0;
    (void)!::read(m_WakeFd, &value, sizeof(value));
}

bool SerialPort::WaitForWake(uint32_t timeoutMs)
{
    if (m_WakeFd < 0)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd wake{m_WakeFd, POLLIN, 0};
        const int ready = poll(&wake, 1, MsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (wake.revents & POLLIN) != 0;
    }
}

std::vector<std::string> ListSerialPorts(const std::string& classFolder, size_t limit)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(classFolder, error), end; !error && it != end; it.increment(error)) {
        const fs::path entry = it->path();
        std::error_code ignored;
        // Consoles and pseudo-terminals have no driver behind them.
        if (!fs::exists(entry / "device" / "driver", ignored))
            continue;
        // A serial hardware port the driver keeps without the hardware says type 0.
        std::ifstream type(entry / "type");
        long kind = -1;
        if (type && (type >> kind) && kind == 0)
            continue;
        names.push_back(entry.filename().string());
    }
    std::sort(names.begin(), names.end(), PortNameBefore);
    if (names.size() > limit)
        names.resize(limit);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names)
        paths.push_back("/dev/" + name);
    return paths;
}

} // namespace platform
