/*
 * Plays a router on real sockets: it announces its record by UDP, takes TCP links whose frames it
 * records and partly answers, acknowledges data datagrams, and can answer a text query port. One
 * thread, Main, does the reading; what it reads is kept for the test, and answers are queued in
 * m_Actions by due time, so a delay does not hold up the loop. Public calls take m_Mutex
 * themselves, and methods ending in Locked expect it held. A call that queues work from outside
 * must be followed by Wake, because Main may be asleep in poll.
 */
#include "tests/support/RouterSimulator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/Crc32.h"
#include "foundation/IPv4.h"
#include "model/SysXMsgCoding.h"

namespace routersim {

namespace {

constexpr size_t kMinFrame = 7;
constexpr size_t kMaxFrame = 1500;
// The low eleven bits of a header give the length in bytes, header included. They can hold up to
// 2047, so kMaxFrame has to be checked separately.
constexpr uint32_t kLengthMask = 0x7FF;
constexpr uint32_t kCompressedBit = 1u << 19;
constexpr uint32_t kSourceField = 0x7800;
// These three header bits tell which words follow the addresses, in the order operation, data,
// time stamp. The parser looks for the last two only when there is an operation.
constexpr uint32_t kHasData = 1u << 21;
constexpr uint32_t kHasOperation = 1u << 22;
constexpr uint32_t kHasTimeStamp = 1u << 30;
constexpr uint32_t kAddressFollows = 1u << 31;
// The same bit has two meanings: in the header it says that an address follows, in an address word
// that another one comes after it.
constexpr uint32_t kAddressMore = 1u << 31;
constexpr uint32_t kAddressRange = 1u << 30;
constexpr uint8_t kRunMarker = 0xAA;
constexpr uint16_t kPingCommand = 128;
constexpr uint32_t kBrowseSetCommand = 6;
constexpr uint32_t kSetVarLenCommand = 116;
constexpr uint32_t kWholeFields = 1u << 16;
// The data-link prefix is four words: sequence number, flags, source and destination address.
constexpr size_t kPrefixSize = 16;

uint32_t ReadBE32(const uint8_t* p)
{
    // Built byte by byte, so the pointer needs no alignment and the host's byte order does not
    // matter.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void WriteBE32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

void AppendBE32(std::vector<uint8_t>& out, uint32_t value)
{
    const size_t at = out.size();
    // The write position is taken from data() after the resize, which may have moved the buffer.
    out.resize(at + 4);
    WriteBE32(out.data() + at, value);
}

// Host-order value of an address text; false when it is no address.
bool ParseAddress(const std::string& text, uint32_t& host)
{
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    host = ntohl(address.s_addr);
    return true;
}

std::string AddressText(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

sockaddr_in SocketAddress(const std::string& address, uint16_t port)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &out.sin_addr);
    return out;
}

// The parts of a message that the router looks at.
struct Parsed {
    uint32_t header = 0;
    std::vector<uint32_t> address;
    bool hasOperation = false;
    uint32_t operation = 0;
    size_t payload = 0; // byte offset of the payload
    bool hasTimeStamp = false;
    uint32_t timeStamp = 0;
    // True when the address chain ended before the words ran out; it says nothing about an
    // operation being present.
    bool valid = false;
};

// Walks the structural words of a message in network order: the address
// chain runs while a word has its "more" bit, a range word adds its end word.
Parsed ParseMessage(const uint8_t* bytes, size_t size)
{
    Parsed out;
    if (size < 4)
        return out;
    out.header = ReadBE32(bytes);
    // A header that claims more than arrived is cut to the bytes present, and a trailing part of a
    // word is ignored, so the reads below stay inside the buffer.
    const size_t length = std::min<size_t>(out.header & kLengthMask, size);
    const size_t count = length / 4;
    size_t i = 1;
    // Counts the address words still expected. A range word 0x40000005 raises it from 1 to 2 and,
    // having no "more" bit, takes it back to 1; its end word 0x00000009 then brings it to 0.
    int more = (out.header & kAddressFollows) ? 1 : 0;
    while (more != 0 && i < count) {
        const uint32_t word = ReadBE32(bytes + 4 * i);
        out.address.push_back(word);
        if (word & kAddressRange)
            more = 2;
        if (!(word & kAddressMore))
            --more;
        ++i;
    }
    if ((out.header & kHasOperation) && i < count) {
        out.hasOperation = true;
        out.operation = ReadBE32(bytes + 4 * i);
        ++i;
        if ((out.header & kHasData) && i < count)
            ++i;
        if ((out.header & kHasTimeStamp) && i < count) {
            out.hasTimeStamp = true;
            out.timeStamp = ReadBE32(bytes + 4 * i);
            ++i;
        }
    }
    // The payload starts after the last structural word found: a header, one address, an operation
    // and a data word put it at byte 16.
    out.payload = i * 4;
    out.valid = more == 0;
    return out;
}

// Expands a coded frame: the body is bytes, a run being the marker, a count
// and the byte. False for a body cut short or one that passes the largest frame.
bool ExpandFrame(const std::vector<uint8_t>& wire, std::vector<uint8_t>& out)
{
    // The header is never coded, so it is copied as it is. The caller must pass at least four
    // bytes.
    out.assign(wire.begin(), wire.begin() + 4);
    for (size_t i = 4; i < wire.size();) {
        if (wire[i] != kRunMarker) {
            out.push_back(wire[i++]);
        } else {
            if (wire.size() - i < 3)
                return false;
            // AA 05 00 adds five zero bytes, and a count of zero adds nothing. As the marker is
            // always read as a run, a plain AA byte has to travel as AA 01 AA.
            out.insert(out.end(), static_cast<size_t>(wire[i + 1]), wire[i + 2]);
            i += 3;
        }
        // Checked after each step. A run adds at most 255 bytes, so the output cannot grow past
        // 1755 before the frame is refused.
        if (out.size() > kMaxFrame)
            return false;
    }
    // The coded bit is cleared and the length replaced by the expanded one, so the result parses
    // like a frame that was sent plain.
    const uint32_t header = (ReadBE32(wire.data()) & ~kCompressedBit & ~kLengthMask) |
                            static_cast<uint32_t>(out.size());
    WriteBE32(out.data(), header);
    return true;
}

// The frame coded when that makes it shorter, through the program's coder.
std::vector<uint8_t> CompressFrame(const std::vector<uint8_t>& frame)
{
    SysXMsgBuffer source{};
    SysXMsgBuffer destination{};
    std::memcpy(source.data(), frame.data(), std::min(frame.size(), sizeof(source)));
    const SysXMsg* coded = SysXMsgCompress(source.data(), destination.data(), true);
    // The length is read from the header of the coder's result, which is in network order. The
    // bytes are copied out because both buffers end with this call.
    const size_t length = ntohl(coded[0]) & kLengthMask;
    const auto* bytes = reinterpret_cast<const uint8_t*>(coded);
    return std::vector<uint8_t>(bytes, bytes + length);
}

void SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Hands every datagram waiting on the non-blocking socket to the handler,
// with its sender, until none is left.
template <class Handler>
void ForEachDatagram(int fd, Handler&& handler)
{
    for (;;) {
        uint8_t buffer[2048];
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        const ssize_t got = recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &size);
        // Any error ends the loop, the usual one being that nothing is waiting. A datagram of zero
        // bytes is still handed on, so handlers must check the size before they read.
        if (got < 0)
            return;
        handler(buffer, got, from);
    }
}

} // namespace

std::vector<uint32_t> ReceivedFrame::Words() const
{
    std::vector<uint32_t> words;
    // One to three bytes at the end are left out: ten bytes give two words.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        words.push_back(ReadBE32(bytes.data() + i));
    return words;
}

struct RouterSimulator::Connection {
    // Counted from 1, because 0 stands for every link when bytes are queued.
    unsigned id = 0;
    // -1 marks a closed link, which stays in the list until the end of Main's turn.
    int fd = -1;
    std::string peer;
    // Bytes received that do not yet make a whole frame.
    std::vector<uint8_t> in;
    // Bytes due to leave that the socket has not yet accepted.
    std::vector<uint8_t> out;
    // Set by the PC's record. Until then frames are recorded but not answered.
    bool handshake = false;
};

RouterSimulator::RouterSimulator(Config config) : m_Config(std::move(config))
{
    m_Record = MakeRecord(m_Config.identity, m_Config.address);
    // Interval and target are copied out of the configuration because their setters change them
    // while the simulator runs.
    m_DiscoIntervalMs = m_Config.discoIntervalMs;
    m_DiscoTarget = m_Config.discoTarget;
}

RouterSimulator::~RouterSimulator()
{
    Stop();
}

bool RouterSimulator::AllowedAddress(const std::string& address) const
{
    uint32_t host = 0;
    if (!ParseAddress(address, host))
        return false;
    if (m_Config.inNamespace)
        return true;
    // Loopback only, and never 127.0.0.1, which the machine's own services use.
    return (host >> 24) == 127 && host >= 0x7F000002u && host != 0x7FFFFFFFu;
}

bool RouterSimulator::Start()
{
    std::lock_guard lock(m_Mutex);
    // A second Start leaves the running simulator as it is and still reports success.
    if (m_Running)
        return true;
    if (!AllowedAddress(m_Config.address)) {
        m_Why = "address refused: " + m_Config.address;
        return false;
    }
    if (!m_Config.discoTarget.empty() && !AllowedAddress(m_Config.discoTarget)) {
        m_Why = "discovery target refused: " + m_Config.discoTarget;
        return false;
    }
    // The error text is made before the descriptors are closed, as close may change errno. Setting
    // each to -1 lets Start be tried again after a failure.
    auto fail = [this](const char* what) {
        m_Why = std::string(what) + ": " + std::strerror(errno);
        for (int* fd : {&m_Listener, &m_Disco, &m_DataLink, &m_TextQuery, &m_WakeRead, &m_WakeWrite}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
        return false;
    };
    // Port 0 lets the system choose, so the port really bound is read back into actual. The socket
    // must be non-blocking because the accept and receive loops run until nothing is left.
    auto bound = [this](int fd, uint16_t port, uint16_t& actual) {
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address = SocketAddress(m_Config.address, port);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            return false;
        socklen_t size = sizeof(address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        actual = ntohs(address.sin_port);
        SetNonBlocking(fd);
        return true;
    };

    // The pipe gives poll something to wake on when another thread has changed the state or queued
    // an action.
    int wake[2] = {-1, -1};
    if (pipe(wake) != 0)
        return fail("pipe");
    m_WakeRead = wake[0];
    m_WakeWrite = wake[1];
    SetNonBlocking(m_WakeRead);
    SetNonBlocking(m_WakeWrite);

    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    if (m_Listener < 0 || !bound(m_Listener, m_Config.tcpPort, m_TcpPort) || listen(m_Listener, 8) != 0)
        return fail("TCP listener");
    m_Disco = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_Disco < 0 || !bound(m_Disco, m_Config.discoPort, m_DiscoPort))
        return fail("discovery socket");
    m_DataLink = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_DataLink < 0 || !bound(m_DataLink, m_Config.dataLinkPort, m_DataLinkPort))
        return fail("data-link socket");
    // Without a text port the descriptor stays -1.
    if (m_Config.textQueryPort != 0) {
        m_TextQuery = socket(AF_INET, SOCK_DGRAM, 0);
        if (m_TextQuery < 0 || !bound(m_TextQuery, m_Config.textQueryPort, m_TextQueryPort))
            return fail("text-protocol query socket");
    }

    m_Stop = false;
    m_Running = true;
    m_NextDisco = Clock::now();
    // The new thread waits for m_Mutex, so it sees the state above complete once Start returns.
    m_Thread = std::thread([this] { Main(); });
    return true;
}

void RouterSimulator::Stop()
{
    {
        // The lock must be gone before Wake, which takes it, and before the join, since Main needs
        // it to come back from poll and see m_Stop.
        std::lock_guard lock(m_Mutex);
        if (!m_Running)
            return;
        m_Stop = true;
    }
    Wake();
    if (m_Thread.joinable())
        m_Thread.join();
    std::lock_guard lock(m_Mutex);
    for (auto& connection : m_Connections)
        CloseLocked(*connection);
    m_Connections.clear();
    // Actions not yet due are dropped unsent. The recorded frames and datagrams stay readable
    // after the stop.
    m_Actions.clear();
    for (int* fd : {&m_Listener, &m_Disco, &m_DataLink, &m_TextQuery, &m_WakeRead, &m_WakeWrite}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    m_Running = false;
    // Lets a WaitForSends in progress see that the simulator no longer runs.
    m_Changed.notify_all();
}

std::string RouterSimulator::Why() const
{
    std::lock_guard lock(m_Mutex);
    return m_Why;
}

void RouterSimulator::Wake()
{
    std::lock_guard lock(m_Mutex);
    if (m_WakeWrite >= 0) {
        const char byte = 1;
        // The result can be ignored: when the pipe is full, it already holds bytes that will wake
        // poll.
        [[maybe_unused]] const ssize_t written = write(m_WakeWrite, &byte, 1);
    }
}

void RouterSimulator::Schedule(Clock::time_point when, std::function<void()> action)
{
    // The caller holds m_Mutex. The action later runs on Main's thread with the same lock held, so
    // it must use only the Locked methods.
    m_Actions.emplace(when, std::move(action));
}

void RouterSimulator::RunDueActions()
{
    // An action may schedule another; each one is taken out before it runs.
    for (;;) {
        auto first = m_Actions.begin();
        // Actions are ordered by time, so the first one that is not yet due ends the search.
        if (first == m_Actions.end() || first->first > Clock::now())
            return;
        auto action = std::move(first->second);
        m_Actions.erase(first);
        action();
    }
}

void RouterSimulator::Main()
{
    std::unique_lock lock(m_Mutex);
    while (!m_Stop) {
        RunDueActions();
        const auto now = Clock::now();
        if (m_DiscoIntervalMs != 0 && !m_DiscoTarget.empty() && now >= m_NextDisco) {
            if (!m_Silent)
                SendRecordLocked(m_DiscoTarget, m_Config.discoTargetPort);
            // A round is counted even when silence or a failed send kept the record back, so a
            // test can tell that its moment has passed.
            ++m_DiscoRounds;
            // The next round counts from when this one was due, so small delays do not add up: due
            // at 1000 ms, handled at 1030, interval 100, next at 1100. Handled at 1500 the next is
            // due at once, and the missed rounds are not all made up.
            m_NextDisco = std::max(m_NextDisco + std::chrono::milliseconds(m_DiscoIntervalMs), now);
        }

        std::vector<pollfd> fds;
        fds.push_back({m_WakeRead, POLLIN, 0});
        fds.push_back({m_Listener, POLLIN, 0});
        fds.push_back({m_Disco, POLLIN, 0});
        fds.push_back({m_DataLink, POLLIN, 0});
        // The entry is added even with descriptor -1, which poll skips, so links always start at
        // index 5.
        fds.push_back({m_TextQuery, POLLIN, 0});
        // Links are found again by id after the wait, because their list may have changed by then.
        std::vector<unsigned> ids;
        for (const auto& connection : m_Connections) {
            // Room to write is asked for only while bytes wait; an idle socket is nearly always
            // writable and would end every poll at once.
            const short events = static_cast<short>(POLLIN | (connection->out.empty() ? 0 : POLLOUT));
            fds.push_back({connection->fd, events, 0});
            ids.push_back(connection->id);
        }
        auto wakeAt = now + std::chrono::milliseconds(200);
        if (!m_Actions.empty())
            wakeAt = std::min(wakeAt, m_Actions.begin()->first);
        if (m_DiscoIntervalMs != 0 && !m_DiscoTarget.empty())
            wakeAt = std::min(wakeAt, m_NextDisco);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count();
        // The cast drops fractions, so one millisecond is added while the wake time lies ahead:
        // 0.4 ms becomes 1 rather than 0, which would keep the loop spinning. A time already past
        // gives 0.
        const int timeout = static_cast<int>(std::max<long long>(0, wait) + (wakeAt > now ? 1 : 0));

        // The sockets are only closed on this thread, so they stay valid
        // while the lock is released for the wait.
        lock.unlock();
        poll(fds.data(), fds.size(), timeout);
        lock.lock();
        if (m_Stop)
            break;

        if (fds[0].revents & POLLIN) {
            char drain[64];
            // Read until empty, so several wake-ups cost one turn.
            while (read(m_WakeRead, drain, sizeof(drain)) > 0) {
            }
        }
        if (fds[1].revents & POLLIN)
            AcceptLocked();
        if (fds[2].revents & POLLIN)
            ReadDiscoLocked();
        if (fds[3].revents & POLLIN)
            ReadDataLinkLocked();
        if (m_TextQuery >= 0 && (fds[4].revents & POLLIN))
            ReadTextQueryLocked();
        for (size_t k = 0; k < ids.size(); ++k) {
            const auto found = std::find_if(m_Connections.begin(), m_Connections.end(),
                                            [&](const auto& c) { return c->id == ids[k]; });
            if (found == m_Connections.end())
                continue;
            Connection& connection = **found;
            if (fds[5 + k].revents & POLLOUT)
                FlushLocked(connection);
            // FlushLocked may just have closed the link, hence the check of fd. Hang-ups and
            // errors go to the read as well, where recv reports them.
            if (connection.fd >= 0 && (fds[5 + k].revents & (POLLIN | POLLHUP | POLLERR)))
                ReadConnectionLocked(connection);
        }
        // While the thread runs, closed links are removed only here, so references held by the
        // handlers above stay valid through the turn.
        m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                           [](const auto& c) { return c->fd < 0; }),
                            m_Connections.end());
        m_Changed.notify_all();
    }
}

// ---- Record ---------------------------------------------------------------------

CDiscoMsg RouterSimulator::MakeRecord(const RouterIdentity& identity, const std::string& address)
{
    CDiscoMsg record;
    const IPv4 own = IPv4::Parse(address);
    record.SetIPv4Address(own);
    record.SetSerialNumber(identity.serialNumber);
    // An id of 0 in the identity means that it is derived from the address.
    record.SetRouterId(identity.routerId != 0 ? identity.routerId : own.GetRouterId());
    record.SetWorkgroupName(identity.workgroupName);
    // Without an id of its own the workgroup gets the CRC of its name, so simulators given the
    // same name agree on the id.
    record.SetWorkgroupID(identity.workgroupId != 0
                              ? identity.workgroupId
                              : Crc32(identity.workgroupName.data(), identity.workgroupName.size()));
    record.SetAppVersion(AppVersion(identity.version));
    record.SetClusterMask(IPv4::Parse(identity.clusterMask));
    record.SetSubnetMask(IPv4::Parse(identity.subnetMask));
    record.SetRouterName(identity.routerName);
    record.GetBSPFlags().Set(identity.bspFlags);
    record.GetDiscoFlags().Set(identity.discoFlags);
    return record;
}

CDiscoMsg RouterSimulator::GetRecord() const
{
    std::lock_guard lock(m_Mutex);
    return m_Record;
}

void RouterSimulator::SetRecord(const CDiscoMsg& record)
{
    std::lock_guard lock(m_Mutex);
    // The bytes are taken over as they are, and nothing is sent. The next announcement or link
    // greeting carries them.
    std::memcpy(m_Record.Bytes(), record.Bytes(), CDiscoMsg::kSize);
}

void RouterSimulator::ChangeRecord(const std::function<void(CDiscoMsg&)>& change)
{
    std::lock_guard lock(m_Mutex);
    // The callback runs under m_Mutex and must not call the simulator's public methods.
    change(m_Record);
}

// ---- Discovery --------------------------------------------------------------------

bool RouterSimulator::SendRecordLocked(const std::string& address, uint16_t port)
{
    if (!AllowedAddress(address) || m_Disco < 0)
        return false;
    const sockaddr_in to = SocketAddress(address, port);
    const ssize_t sent = sendto(m_Disco, m_Record.Bytes(), CDiscoMsg::kSize, 0,
                                reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    if (sent != static_cast<ssize_t>(CDiscoMsg::kSize))
        return false;
    // Counts records sent whole by UDP; the greeting on a TCP link is not among them.
    ++m_RecordsSent;
    return true;
}

bool RouterSimulator::SendRecordNow(const std::string& address, uint16_t port)
{
    std::lock_guard lock(m_Mutex);
    return SendRecordLocked(address, port);
}

bool RouterSimulator::SendOlderRecordNow(const std::string& address, uint16_t port)
{
    std::lock_guard lock(m_Mutex);
    if (!AllowedAddress(address) || m_Disco < 0)
        return false;
    CDiscoMsg42x older;
    m_Record.ConvertTo42x(older);
    // The checksum is stored after the conversion has filled in the older record. This send does
    // not count in RecordsSent.
    older.StoreChecksum();
    const sockaddr_in to = SocketAddress(address, port);
    return sendto(m_Disco, older.Bytes(), CDiscoMsg42x::kSize, 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof(to)) == static_cast<ssize_t>(CDiscoMsg42x::kSize);
}

bool RouterSimulator::SetDiscoTarget(const std::string& address)
{
    if (!AllowedAddress(address))
        return false;
    {
        std::lock_guard lock(m_Mutex);
        m_DiscoTarget = address;
        // Makes a round due at once, and Wake below ends a poll still timed for the old schedule.
        // An empty address is refused above; announcing is stopped with an interval of 0.
        m_NextDisco = Clock::now();
    }
    Wake();
    return true;
}

void RouterSimulator::SetDiscoInterval(uint32_t milliseconds)
{
    {
        std::lock_guard lock(m_Mutex);
        m_DiscoIntervalMs = milliseconds;
        m_NextDisco = Clock::now();
    }
    Wake();
}

std::vector<ReceivedRecord> RouterSimulator::ReceivedRecords() const
{
    // Like the other getters it returns a copy made under the lock, so the caller can go through
    // it while Main keeps adding.
    std::lock_guard lock(m_Mutex);
    return m_Records;
}

uint32_t RouterSimulator::RecordsSent() const
{
    std::lock_guard lock(m_Mutex);
    return m_RecordsSent;
}

uint32_t RouterSimulator::DiscoRounds() const
{
    std::lock_guard lock(m_Mutex);
    return m_DiscoRounds;
}

size_t RouterSimulator::LinkBytesRead() const
{
    std::lock_guard lock(m_Mutex);
    return m_LinkBytesRead;
}

void RouterSimulator::ReadDiscoLocked()
{
    ForEachDatagram(m_Disco, [this](const uint8_t* buffer, ssize_t got, const sockaddr_in& from) {
        ReceivedRecord record;
        record.from = AddressText(from.sin_addr);
        record.fromPort = ntohs(from.sin_port);
        record.bytes.assign(buffer, buffer + got);
        // A PC's record (command 13 with the client flag) is answered with the
        // router's own, so the PC learns of it without waiting for an interval.
        const bool isRecord = got >= 16 && (ReadBE32(buffer + 12) >> 16) == CDiscoMsg::kDiscoveryCommand;
        const bool fromPc = isRecord && (ReadBE32(buffer + 8) & (1u << DiscoFlags::kClient)) != 0;
        if (fromPc && m_Config.answerPcRecords && !m_Silent && AllowedAddress(record.from)) {
            const std::string to = record.from;
            // With no answer port configured, the reply goes back to the port the PC sent from.
            const uint16_t port = m_Config.pcAnswerPort != 0 ? m_Config.pcAnswerPort : record.fromPort;
            // Says that an answer was scheduled, not that it has left.
            record.answered = true;
            Schedule(Clock::now() + std::chrono::milliseconds(m_ReplyDelayMs),
                     [this, to, port] { SendRecordLocked(to, port); });
        }
        m_Records.push_back(std::move(record));
    });
}

// ---- TCP transport --------------------------------------------------------------------

void RouterSimulator::AcceptLocked()
{
    for (;;) {
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        const int fd = accept(m_Listener, reinterpret_cast<sockaddr*>(&from), &size);
        if (fd < 0)
            return;
        SetNonBlocking(fd);
        const int on = 1;
        // Chunks the test sends apart must leave apart.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        auto connection = std::make_unique<Connection>();
        // Counted up before use, so the first link gets id 1.
        connection->id = ++m_Accepted;
        connection->fd = fd;
        connection->peer = AddressText(from.sin_addr);
        // Kept in a local because the move on the next line empties the pointer.
        const unsigned id = connection->id;
        m_Connections.push_back(std::move(connection));
        // The router speaks first: its record opens the link.
        if (!m_Silent) {
            // The greeting goes the way of any reply, so the reply delay and HoldReplies apply to
            // it too.
            std::vector<uint8_t> record(m_Record.Bytes(), m_Record.Bytes() + CDiscoMsg::kSize);
            ReplyOnLinkLocked(id, record);
        }
    }
}

void RouterSimulator::CloseLocked(Connection& connection)
{
    if (connection.fd >= 0)
        close(connection.fd);
    connection.fd = -1;
    // Bytes that can no longer leave are dropped; otherwise WaitForSends would keep waiting for
    // them. Closing the same link again changes nothing.
    connection.out.clear();
}

void RouterSimulator::FlushLocked(Connection& connection)
{
    while (connection.fd >= 0 && !connection.out.empty()) {
        // MSG_NOSIGNAL turns a write to a link the peer has closed into an error instead of a
        // SIGPIPE, which would end the test process.
        const ssize_t sent = send(connection.fd, connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                CloseLocked(connection);
            // What the socket did not accept stays in out, and Main asks for POLLOUT until it is
            // gone.
            return;
        }
        connection.out.erase(connection.out.begin(), connection.out.begin() + sent);
    }
}

void RouterSimulator::ReadConnectionLocked(Connection& connection)
{
    for (;;) {
        uint8_t buffer[4096];
        const ssize_t got = recv(connection.fd, buffer, sizeof(buffer), 0);
        if (got == 0) {
            // Leaves the read loop but not the method: whole frames that arrived before the close
            // are still recorded below.
            CloseLocked(connection);
            break;
        }
        if (got < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                CloseLocked(connection);
            break;
        }
        connection.in.insert(connection.in.end(), buffer, buffer + got);
        m_LinkBytesRead += static_cast<size_t>(got);
    }
    // Frames follow each other on the stream; a header outside 7..1500 leaves
    // no way to find the next one, so the link is dropped.
    while (connection.in.size() >= 4) {
        const size_t length = ReadBE32(connection.in.data()) & kLengthMask;
        if (length < kMinFrame || length > kMaxFrame) {
            ++m_BadHeaders;
            CloseLocked(connection);
            connection.in.clear();
            return;
        }
        // The rest of the frame comes with a later read, so the bytes stay where they are.
        if (connection.in.size() < length)
            return;
        std::vector<uint8_t> wire(connection.in.begin(), connection.in.begin() + length);
        // Removed before the frame is handled, so the buffer starts with the next header: of 40
        // bytes with a first length of 16, 24 remain.
        connection.in.erase(connection.in.begin(), connection.in.begin() + length);
        HandleFrameLocked(connection, wire);
    }
}

void RouterSimulator::HandleFrameLocked(Connection& connection, const std::vector<uint8_t>& wire)
{
    ReceivedFrame frame;
    frame.connection = connection.id;
    frame.wire = wire;
    frame.compressed = (ReadBE32(wire.data()) & kCompressedBit) != 0;
    // Read before the record below sets the flag, so the PC's first record itself counts as sent
    // before the handshake.
    frame.beforeHandshake = !connection.handshake;
    if (frame.compressed) {
        if (!ExpandFrame(wire, frame.bytes)) {
            frame.bytes.clear();
            // The frame is still recorded, with its wire bytes but no expanded ones, and gets no
            // answer.
            frame.expandFailed = true;
        }
    } else {
        frame.bytes = wire;
    }

    bool record = false;
    Parsed parsed;
    // A record is recognised by its exact size and its command word, before the general parser is
    // tried. The size test also comes first so that byte 12 is there to read.
    if (frame.bytes.size() == CDiscoMsg::kSize &&
        (ReadBE32(frame.bytes.data() + 12) >> 16) == CDiscoMsg::kDiscoveryCommand) {
        record = true;
        frame.command = CDiscoMsg::kDiscoveryCommand;
        frame.parameter = static_cast<uint16_t>(ReadBE32(frame.bytes.data() + 12));
    } else if (!frame.bytes.empty()) {
        parsed = ParseMessage(frame.bytes.data(), frame.bytes.size());
        if (parsed.hasOperation) {
            frame.command = static_cast<uint16_t>(parsed.operation >> 16);
            frame.parameter = static_cast<uint16_t>(parsed.operation);
        }
    }

    // Decided before the record sets the handshake. The record itself needs no reply, because the
    // router's own was queued when the link was accepted.
    const bool answer = connection.handshake && !m_Silent && !record;
    if (record) {
        CDiscoMsg pc;
        std::memcpy(pc.Bytes(), frame.bytes.data(), CDiscoMsg::kSize);
        m_PcRecord = pc;
        connection.handshake = true;
    }
    // Copied because the frame is moved into m_Frames before the answer is built.
    const std::vector<uint8_t> bytes = frame.bytes;
    const uint16_t command = frame.command;
    m_Frames.push_back(std::move(frame));
    if (!answer || bytes.empty())
        return;

    const unsigned id = connection.id;
    if (command == kPingCommand) {
        // The ping comes back as it went, which is what its sender counts.
        ReplyOnLinkLocked(id, bytes);
        return;
    }
    const bool browseGet = command == 7 || command == 8 || command == 118;
    if (!browseGet || !m_BrowseAnswer.answer)
        return;

    // The request's payload is the prefix of its reply, as the requester
    // prepared it: a header, the router-level word of the router id the reply
    // goes to, the reply's operation and a data word. A request without one
    // has nowhere to be answered.
    const size_t prefixSize = parsed.payload < bytes.size() ? bytes.size() - parsed.payload : 0;
    Parsed prefix;
    // Only whole words can form a reply prefix, and it needs at least a header.
    if (prefixSize >= 4 && prefixSize % 4 == 0)
        prefix = ParseMessage(bytes.data() + parsed.payload, prefixSize);
    if (!prefix.valid || !prefix.hasOperation)
        return;
    std::vector<uint8_t> reply(bytes.begin() + static_cast<long>(parsed.payload), bytes.end());
    // The reply's parameter counts the answering node's children, its data
    // word bounds their addresses: the simulator's nodes have none.
    const size_t operationAt = 4 * (1 + prefix.address.size());
    // The upper half, the command, is kept and the child count in the lower half becomes 0.
    WriteBE32(reply.data() + operationAt, prefix.operation & 0xFFFF0000u);
    if ((prefix.header & kHasData) && operationAt + 8 <= reply.size())
        WriteBE32(reply.data() + operationAt + 4, 0);

    // Then the answering node's message: the request's address (or the
    // test's), the asked fields as whole fields or the variable-length field
    // (or the test's operation), its child count and time stamp, the data.
    const std::vector<uint32_t> innerAddress = m_BrowseAnswer.addressWords.value_or(parsed.address);
    // Requests 7 and 8 are answered with command 6, request 118 with 116. The request's parameter
    // is kept, so 0x00070003 gets the operation 0x00060003.
    const uint32_t setCommand = command == 118 ? kSetVarLenCommand : kBrowseSetCommand;
    const uint32_t innerOperation =
        m_BrowseAnswer.operation.value_or((setCommand << 16) | (parsed.operation & 0xFFFF));
    std::vector<uint8_t> inner;
    // Holds the place of the header, which is written once the size is known.
    AppendBE32(inner, 0);
    for (const uint32_t word : innerAddress)
        AppendBE32(inner, word);
    AppendBE32(inner, innerOperation);
    AppendBE32(inner, 0); // no children, no child addresses
    AppendBE32(inner, 0); // the time stamp
    inner.insert(inner.end(), m_BrowseAnswer.data.begin(), m_BrowseAnswer.data.end());
    // A prefix of 16 bytes leaves 1484. The request is at most 1500 bytes and its payload starts
    // at byte 8 or later, so there is always room for the inner header.
    const size_t room = kMaxFrame - std::min(kMaxFrame, reply.size());
    if (inner.size() > room)
        inner.resize(room); // a reply never passes the largest frame
    WriteBE32(inner.data(), (innerAddress.empty() ? 0 : kAddressFollows) | kHasOperation | kHasData |
                                kHasTimeStamp | kSourceField |
                                ((innerOperation >> 16) == kBrowseSetCommand ? kWholeFields : 0) |
                                static_cast<uint32_t>(inner.size()));
    reply.insert(reply.end(), inner.begin(), inner.end());
    // The outer length is set to cover both messages. This has to come before the coding, which
    // works from the finished frame.
    WriteBE32(reply.data(), (prefix.header & ~kLengthMask) | static_cast<uint32_t>(reply.size()));
    if (m_BrowseAnswer.compress)
        reply = CompressFrame(reply);
    ReplyOnLinkLocked(id, reply);
}

void RouterSimulator::QueueOnLinkLocked(unsigned connection, const std::vector<uint8_t>& bytes,
                                        const std::vector<Chunk>& chunks)
{
    // No chunks means one chunk with a count of 0, which stands for all the remaining bytes.
    std::vector<Chunk> cuts = chunks.empty() ? std::vector<Chunk>{{0, 0}} : chunks;
    auto when = Clock::now();
    size_t at = 0;
    for (size_t k = 0; k < cuts.size() && at < bytes.size(); ++k) {
        // The last chunk takes whatever is left, whatever its count, so no bytes are lost.
        const bool last = k + 1 == cuts.size() || cuts[k].bytes == 0;
        const size_t count = last ? bytes.size() - at : std::min(cuts[k].bytes, bytes.size() - at);
        // Pauses add up. Twenty bytes cut as 3 at once, 5 after 50 ms and 0 after another 50 leave
        // as 3 bytes, 5 bytes at 50 ms and 12 at 100 ms.
        when += std::chrono::milliseconds(cuts[k].pauseBeforeMs);
        std::vector<uint8_t> chunk(bytes.begin() + static_cast<long>(at),
                                   bytes.begin() + static_cast<long>(at + count));
        at += count;
        // The link is looked up by id when the action runs, since it may have closed in the
        // meantime; its bytes are then dropped.
        Schedule(when, [this, connection, chunk] {
            for (auto& c : m_Connections) {
                if (c->fd >= 0 && (connection == 0 || c->id == connection)) {
                    // Added behind bytes still waiting, so the order on the link holds even when
                    // the socket was full.
                    c->out.insert(c->out.end(), chunk.begin(), chunk.end());
                    FlushLocked(*c);
                }
            }
        });
        if (last)
            break;
    }
}

void RouterSimulator::ReplyOnLinkLocked(unsigned connection, const std::vector<uint8_t>& bytes)
{
    // Held replies keep the id of their link and wait until HoldReplies is turned off.
    if (m_HoldReplies)
        m_HeldReplies.emplace_back(connection, bytes);
    else
        QueueOnLinkLocked(connection, bytes, {{0, m_ReplyDelayMs}});
}

unsigned RouterSimulator::ConnectionsAccepted() const
{
    std::lock_guard lock(m_Mutex);
    return m_Accepted;
}

unsigned RouterSimulator::OpenConnections() const
{
    std::lock_guard lock(m_Mutex);
    // A closed link can still be in the list until Main's turn ends, so the descriptor is checked
    // instead of taking the list's size.
    return static_cast<unsigned>(
        std::count_if(m_Connections.begin(), m_Connections.end(), [](const auto& c) { return c->fd >= 0; }));
}

bool RouterSimulator::HandshakeDone() const
{
    std::lock_guard lock(m_Mutex);
    // Stays true after the link has closed, because the record is kept.
    return m_PcRecord.has_value();
}

std::optional<CDiscoMsg> RouterSimulator::PcRecord() const
{
    std::lock_guard lock(m_Mutex);
    return m_PcRecord;
}

std::vector<ReceivedFrame> RouterSimulator::Frames() const
{
    std::lock_guard lock(m_Mutex);
    return m_Frames;
}

std::vector<ReceivedFrame> RouterSimulator::FramesWithCommand(uint16_t command) const
{
    std::lock_guard lock(m_Mutex);
    std::vector<ReceivedFrame> out;
    for (const auto& frame : m_Frames) {
        // 0xFFFF stands for any command and returns all frames.
        if (command == 0xFFFF || frame.command == command)
            out.push_back(frame);
    }
    return out;
}

unsigned RouterSimulator::BadHeaders() const
{
    std::lock_guard lock(m_Mutex);
    return m_BadHeaders;
}

void RouterSimulator::SetBrowseAnswer(BrowseAnswer answer)
{
    std::lock_guard lock(m_Mutex);
    m_BrowseAnswer = std::move(answer);
}

void RouterSimulator::SendFrame(const std::vector<uint8_t>& wire, const std::vector<Chunk>& chunks)
{
    {
        std::lock_guard lock(m_Mutex);
        // Goes to every link open when a chunk falls due. Neither silence, the reply delay nor
        // held replies affect it, and the bytes are not checked, so a test can send broken frames.
        QueueOnLinkLocked(0, wire, chunks);
    }
    Wake();
}

void RouterSimulator::SendMessage(const std::vector<uint32_t>& hostWords, bool compress,
                                  const std::vector<Chunk>& chunks)
{
    if (hostWords.empty())
        return;
    const size_t length = std::min<size_t>(hostWords[0] & kLengthMask, kMaxFrame);
    std::vector<uint8_t> frame;
    for (const uint32_t word : hostWords)
        AppendBE32(frame, word);
    // The header's length decides the size: three words with a length of 10 are cut to ten bytes,
    // and a length beyond the words given is filled with zeros.
    frame.resize(length, 0);
    SendFrame(compress ? CompressFrame(frame) : frame, chunks);
}

void RouterSimulator::SendBadHeader(uint32_t claimedLength)
{
    // Sends between 4 and 16 bytes, however much the header claims: a claim of 5 sends five, one
    // of 2000 sends sixteen. The claim is cut to eleven bits, so 2048 would read as 0.
    std::vector<uint8_t> frame(std::min<size_t>(16, std::max<size_t>(4, claimedLength)), 0x55);
    WriteBE32(frame.data(), kHasOperation | (claimedLength & kLengthMask));
    SendFrame(frame);
}

void RouterSimulator::CloseConnections()
{
    {
        std::lock_guard lock(m_Mutex);
        // Queued rather than done here, because Main may be polling these descriptors without the
        // lock.
        Schedule(Clock::now(), [this] {
            for (auto& c : m_Connections)
                CloseLocked(*c);
        });
    }
    Wake();
}

// ---- Data link ------------------------------------------------------------------------

std::vector<uint8_t> RouterSimulator::MakePrefix(uint16_t seqNum, uint32_t flags, uint32_t sourceStored,
                                                 uint32_t destinationStored)
{
    std::vector<uint8_t> prefix(kPrefixSize, 0);
    WriteBE32(prefix.data(), static_cast<uint32_t>(seqNum) << 16);
    WriteBE32(prefix.data() + 4, flags);
    // The addresses are copied without swapping, which suits s_addr, already in network order.
    std::memcpy(prefix.data() + 8, &sourceStored, 4);
    std::memcpy(prefix.data() + 12, &destinationStored, 4);
    return prefix;
}

void RouterSimulator::ReadDataLinkLocked()
{
    ForEachDatagram(m_DataLink, [this](const uint8_t* buffer, ssize_t got, const sockaddr_in& from) {
        ReceivedDatagram datagram;
        datagram.from = AddressText(from.sin_addr);
        datagram.fromPort = ntohs(from.sin_port);
        datagram.bytes.assign(buffer, buffer + got);
        // A datagram too short for the prefix is still recorded, without a sequence number or
        // flags taken from it.
        if (static_cast<size_t>(got) >= kPrefixSize) {
            datagram.seqNum = static_cast<uint16_t>(ReadBE32(buffer) >> 16);
            datagram.flags = ReadBE32(buffer + 4);
        }
        const unsigned kind = datagram.Kind();
        // Only data is acknowledged; an acknowledgement needs no answer.
        const bool data = static_cast<size_t>(got) > kPrefixSize && (kind == 0 || kind == 4);
        if (data) {
            const std::vector<uint8_t> body(buffer + kPrefixSize, buffer + got);
            const bool coded = body.size() >= 4 && (ReadBE32(body.data()) & kCompressedBit) != 0;
            // A plain body is taken as it is. One that does not expand leaves an empty message,
            // but the datagram is still acknowledged, as that depends only on the prefix.
            if (!coded)
                datagram.message = body;
            else if (!ExpandFrame(body, datagram.message))
                datagram.message.clear();
            const Parsed parsed = ParseMessage(datagram.message.data(), datagram.message.size());
            if (parsed.hasOperation)
                datagram.command = static_cast<uint16_t>(parsed.operation >> 16);
            datagram.hasTimeStamp = parsed.hasTimeStamp;
            datagram.timeStamp = parsed.timeStamp;
        }
        if (data && m_DropShare > 0.0) {
            // Numbers are drawn for data datagrams only, so the same seed and the same order of
            // data drop the same ones. The draw stays below 1, so a share of 1 drops them all.
            std::uniform_real_distribution<double> draw(0.0, 1.0);
            datagram.dropped = draw(m_Random) < m_DropShare;
        }
        // The place this datagram is about to get. The delayed action uses the index because a
        // reference would not survive the vector growing.
        const size_t index = m_Datagrams.size();
        if (data && !datagram.dropped && !m_Silent && AllowedAddress(datagram.from)) {
            // The acknowledgement repeats the sequence number and the Forwarded
            // bit; the sender matches it by the address it comes from.
            const std::vector<uint8_t> ack =
                MakePrefix(datagram.seqNum, (m_AckKind & 0x7) << 1 | (datagram.flags & 1),
                           m_Record.GetIPv4Address().Stored(), from.sin_addr.s_addr);
            sockaddr_in to = from;
            // The acknowledgement goes back to the sender's address, but a configured port
            // replaces the one it sent from.
            if (m_Config.ackPort != 0)
                to.sin_port = htons(m_Config.ackPort);
            Schedule(Clock::now() + std::chrono::milliseconds(m_AckDelayMs), [this, ack, to, index] {
                // Marked only once the whole acknowledgement was sent, so a test can tell it from
                // one still delayed.
                if (sendto(m_DataLink, ack.data(), ack.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                           sizeof(to)) == static_cast<ssize_t>(ack.size()))
                    m_Datagrams[index].acknowledged = true;
            });
        }
        m_Datagrams.push_back(std::move(datagram));
    });
}

void RouterSimulator::ReadTextQueryLocked()
{
    ForEachDatagram(m_TextQuery, [this](const uint8_t* buffer, ssize_t got, const sockaddr_in& from) {
        ReceivedTextRequest request;
        request.from = AddressText(from.sin_addr);
        request.fromPort = ntohs(from.sin_port);
        request.bytes.assign(buffer, buffer + got);
        constexpr size_t kRecord = 40;
        if (static_cast<size_t>(got) >= kRecord) {
            const uint32_t word0 = ReadBE32(buffer);
            request.type = static_cast<uint8_t>(word0 >> 24);
            request.command = static_cast<uint16_t>(word0 & 0xFFFF);
            // The sequence number is the lower half of the word at byte 32.
            request.sequence = static_cast<uint16_t>(ReadBE32(buffer + 32) & 0xFFFF);
        }
        const auto answer = m_TextAnswers.find(request.command);
        // Raw internal requests (type 3) are answered; anything else is only kept.
        if (request.type == 3 && answer != m_TextAnswers.end() && !m_Silent && AllowedAddress(request.from)) {
            // The reply starts as a copy of the request's 40 bytes, so the command and sequence
            // number go back unchanged for the requester to match.
            std::vector<uint8_t> reply(buffer, buffer + kRecord);
            reply[0] = answer->second.error ? 5 : 4;
            reply[1] |= 0x80; // the reply asks for the server's collection
            // The data length goes into bytes 38 and 39, high byte first: 300 becomes 01 2C.
            const uint16_t length = static_cast<uint16_t>(answer->second.data.size());
            reply[38] = static_cast<uint8_t>(length >> 8);
            reply[39] = static_cast<uint8_t>(length);
            reply.insert(reply.end(), answer->second.data.begin(), answer->second.data.end());
            const sockaddr_in to = from;
            Schedule(Clock::now() + std::chrono::milliseconds(answer->second.delayMs), [this, reply, to] {
                sendto(m_TextQuery, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
            });
        }
        m_TextRequests.push_back(std::move(request));
    });
}

void RouterSimulator::SetTextAnswer(uint16_t command, TextAnswer answer)
{
    std::lock_guard lock(m_Mutex);
    m_TextAnswers[command] = std::move(answer);
}

std::vector<ReceivedTextRequest> RouterSimulator::TextRequests() const
{
    std::lock_guard lock(m_Mutex);
    return m_TextRequests;
}

std::vector<ReceivedDatagram> RouterSimulator::Datagrams() const
{
    std::lock_guard lock(m_Mutex);
    return m_Datagrams;
}

void RouterSimulator::SetDropShare(double share, uint32_t seed)
{
    std::lock_guard lock(m_Mutex);
    m_DropShare = std::clamp(share, 0.0, 1.0);
    // Seeding again restarts the pattern of drops, even when the share is unchanged.
    m_Random.seed(seed);
}

void RouterSimulator::SetAckDelay(uint32_t milliseconds)
{
    std::lock_guard lock(m_Mutex);
    // Applies to datagrams read from now on; an acknowledgement already scheduled keeps its time.
    m_AckDelayMs = milliseconds;
}

void RouterSimulator::SetAckKind(unsigned kind)
{
    std::lock_guard lock(m_Mutex);
    m_AckKind = kind;
}

// ---- Misbehaviour and waiting ---------------------------------------------------------

void RouterSimulator::SetSilent(bool silent)
{
    std::lock_guard lock(m_Mutex);
    // A silent router still reads and records what arrives. Replies already scheduled still go
    // out, and so do frames the test sends itself.
    m_Silent = silent;
}

void RouterSimulator::SetReplyDelay(uint32_t milliseconds)
{
    std::lock_guard lock(m_Mutex);
    m_ReplyDelayMs = milliseconds;
}

void RouterSimulator::HoldReplies(bool held)
{
    {
        std::lock_guard lock(m_Mutex);
        m_HoldReplies = held;
        if (!held) {
            // Released in the order they were held, with the delay in force now rather than the
            // one when the request came.
            for (const auto& [connection, bytes] : m_HeldReplies)
                QueueOnLinkLocked(connection, bytes, {{0, m_ReplyDelayMs}});
            m_HeldReplies.clear();
        }
    }
    Wake();
}

bool RouterSimulator::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // The condition reads the simulator through its own locked calls, so it is
    // checked with the lock released, in short steps.
    const auto until = Clock::now() + timeout;
    for (;;) {
        // Checked before the time, so a condition that already holds succeeds even with a timeout
        // of zero.
        if (condition())
            return true;
        std::unique_lock lock(m_Mutex);
        if (Clock::now() >= until)
            return false;
        // The short step also covers a change that came between the check and this wait, whose
        // notification would be missed.
        m_Changed.wait_until(lock, std::min(until, Clock::now() + std::chrono::milliseconds(20)));
    }
}

bool RouterSimulator::WaitForSends(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_Mutex);
    return m_Changed.wait_for(lock, timeout, [this] {
        const bool linksEmpty =
            std::all_of(m_Connections.begin(), m_Connections.end(), [](const auto& c) { return c->out.empty(); });
        // Waits for scheduled actions and unsent link bytes. Held replies do not count, and true
        // does not mean that the peer has read anything. A stopped simulator has nothing left to
        // send and passes at once.
        return !m_Running || (m_Actions.empty() && linksEmpty);
    });
}

Config AnnouncingRouter(const std::string& address, const std::string& target, uint16_t targetPort,
                        uint32_t serial, const std::string& workgroup)
{
    Config config;
    config.address = address;
    // Port 0 for all three sockets lets the system pick free ones, so several such routers can run
    // side by side.
    config.tcpPort = 0;
    config.discoPort = 0;
    config.dataLinkPort = 0;
    config.discoIntervalMs = 100;
    config.discoTarget = target;
    config.discoTargetPort = targetPort;
    config.identity.serialNumber = serial;
    config.identity.workgroupName = workgroup;
    // Discovery accepts only routers of its own version range.
    config.identity.version = CDiscoMsg().GetAppVersion().Get();
    return config;
}

} // namespace routersim
