/*
 * Opens a pseudo-terminal and runs one thread that polls its master end, cuts the bytes it reads
 * into packets and hands them to the simulated line, whose answers go back out through the master.
 * m_Lock guards the line, the pending bytes, the received packets and the two flags, while
 * m_WriteLock keeps the thread's answers and a test's own bytes from mixing within one buffer. The
 * descriptors are set before the thread starts and closed after it is joined, so Run reads them
 * without a lock.
 */
#include "tests/support/PtyDaliInterface.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace simdali {

namespace {
constexpr uint8_t kLengthLimit = 32;
} // namespace

PtyDaliInterface::PtyDaliInterface(SimDaliLine* line) : m_pLine(line)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return;
    const char* name = nullptr;
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
        ::close(master);
        return;
    }
    m_SlaveName = name;
    // Raw from the start: bytes sent before the port sets the terminal up
    // must not be echoed or turned into line endings.
    termios settings{};
    if (tcgetattr(master, &settings) == 0) {
        cfmakeraw(&settings);
        (void)tcsetattr(master, TCSANOW, &settings);
    }
    m_SlaveHold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    m_WakeFd = eventfd(0, EFD_CLOEXEC);
    // m_Master is still -1 here, so IsOpen reports false; the destructor closes whichever of the
    // other two was opened.
    if (m_SlaveHold < 0 || m_WakeFd < 0) {
        ::close(master);
        return;
    }
    m_Master = master;
    m_Thread = std::thread([this] { Run(); });
}

PtyDaliInterface::~PtyDaliInterface()
{
    if (m_Thread.joinable()) {
        // An eventfd takes an eight-byte count. Run leaves it unread, so the descriptor stays
        // readable until the thread has seen it.
        const uint64_t one = 1;
        (void)!::write(m_WakeFd, &one, sizeof(one));
        m_Thread.join();
    }
    for (int fd : {m_Master, m_SlaveHold, m_WakeFd})
        if (fd >= 0)
            ::close(fd);
}

void PtyDaliInterface::Run()
{
    uint8_t buffer[256];
    for (;;) {
        bool paused = false;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            paused = m_Paused;
        }
        // With no events asked for, written bytes stay in the terminal, yet the wake descriptor
        // still ends a paused thread. A poll already waiting when Pause is called may still read
        // once.
        pollfd fds[2] = {{m_Master, static_cast<short>(paused ? 0 : POLLIN), 0}, {m_WakeFd, POLLIN, 0}};
        // A pause is looked at again now and then.
        if (poll(fds, 2, paused ? 10 : 100) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents & POLLIN)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const ssize_t n = ::read(m_Master, buffer, sizeof(buffer));
        if (n <= 0)
            continue;
        // An echo skips the packet path, so Received stays empty and WaitForPacket times out.
        if (m_pLine == nullptr) {
            WriteMaster(Bytes(buffer, buffer + n));
            continue;
        }
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Pending.insert(m_Pending.end(), buffer, buffer + n);
        }
        TakePackets();
    }
}

void PtyDaliInterface::TakePackets()
{
    for (;;) {
        Bytes answer;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            if (m_Pending.empty())
                return;
            Bytes packet;
            size_t consumed = 0;
            // A first byte of 4 takes five bytes in all. An incomplete packet stays in m_Pending
            // for the next read.
            if (m_Pending[0] < kLengthLimit) {
                consumed = m_Pending[0] + 1u;
                if (m_Pending.size() < consumed)
                    return;
                packet.assign(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(consumed));
            } else {
                consumed = 3;
                if (m_Pending.size() < consumed)
                    return;
                // The short form gets a 3 in front, so both forms are kept with a length byte: 40
                // 1 2 becomes 3 40 1 2.
                packet = {3, m_Pending[0], m_Pending[1], m_Pending[2]};
            }
            m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(consumed));
            m_Received.push_back(packet);
            if (!m_Silent)
                answer = m_pLine->Transact(packet);
            m_Changed.notify_all();
        }
        // Written after m_Lock is released, so a full terminal cannot block the calls that need
        // that lock.
        if (!answer.empty())
            WriteMaster(answer);
    }
}

void PtyDaliInterface::WriteMaster(const Bytes& bytes)
{
    std::lock_guard<std::mutex> guard(m_WriteLock);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_Master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void PtyDaliInterface::Send(const std::vector<Chunk>& chunks)
{
    for (const Chunk& chunk : chunks) {
        // The pause is slept in the caller's thread with no lock held, so answers can go out
        // between two chunks.
        if (chunk.pauseMs != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(chunk.pauseMs));
        WriteMaster(chunk.bytes);
    }
}

void PtyDaliInterface::SetLinePower(bool powered)
{
    Bytes message;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_pLine != nullptr)
            message = m_pLine->SetLinePower(powered);
    }
    if (!message.empty())
        WriteMaster(message);
}

std::vector<PtyDaliInterface::Bytes> PtyDaliInterface::Received() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Received;
}

void PtyDaliInterface::ClearReceived()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Received.clear();
}

bool PtyDaliInterface::WaitForPacket(const std::function<bool(const Bytes&)>& test, uint32_t timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    // The test runs under m_Lock and must not call back into methods that take it. Packets
    // received earlier count too, unless ClearReceived was called.
    return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const Bytes& packet : m_Received)
            if (test(packet))
                return true;
        return false;
    });
}

void PtyDaliInterface::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Silent = silent;
}

void PtyDaliInterface::Pause(bool paused)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Paused = paused;
}

void PtyDaliInterface::WithLine(const std::function<void(SimDaliLine&)>& call)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_pLine != nullptr)
        call(*m_pLine);
}

} // namespace simdali
