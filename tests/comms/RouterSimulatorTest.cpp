// The router simulator seen from plain sockets: what it sends and answers is
// checked against the wire formats, not against the program's transport.
#include "tests/support/RouterSimulator.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "foundation/Crc32.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMsg.h"
#include "model/SysXMsgCoding.h"

using namespace routersim;
using namespace std::chrono_literals;

namespace {

// Router and computer get different loopback addresses, so each can be recognised by its address
// although both run in one process.
constexpr const char* kRouter = "127.0.0.2";
constexpr const char* kPc = "127.0.0.3";
constexpr uint32_t kRouterId = 0x000002; // the low 24 bits of 127.0.0.2

// Owns one socket and closes it at the end of the scope, also when a failed assertion leaves the
// test early. Copying is disabled because two owners would close the same descriptor twice; a
// negative value means there is nothing to close.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Port and address are put in network byte order, as the socket calls expect. Port 0 in a bind
// asks the system for a free port.
sockaddr_in Address(const char* address, uint16_t port)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    inet_pton(AF_INET, address, &out.sin_addr);
    return out;
}

uint16_t PortOf(int fd)
{
    // Needed because sockets here are bound to port 0; the number the system picked is known only
    // after asking for it.
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Bound to the given address so that the simulator sees datagrams coming from it. Left unbound,
// the system would choose the source address, and checks on the sender would fail.
int Udp(const char* address)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = Address(address, 0);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    return fd;
}

bool Readable(int fd, std::chrono::milliseconds timeout)
{
    // A link that the peer has closed counts as readable too, since poll reports a hang-up without
    // being asked for it. The following recv then returns 0. A timeout of 0 ms looks once without
    // waiting, which the tests use to show that nothing is queued.
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(timeout.count())) == 1;
}

// One datagram, or an empty vector when none arrives in time.
std::vector<uint8_t> ReceiveDatagram(int fd, std::chrono::milliseconds timeout = 30s)
{
    if (!Readable(fd, timeout))
        return {};
    // Larger than the datagrams expected here, the longest being a record of 512 bytes. recv cuts
    // off what does not fit, so a smaller buffer could hide a datagram of the wrong size.
    std::vector<uint8_t> buffer(2048);
    const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
    buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return buffer;
}

void SendTo(int fd, const std::vector<uint8_t>& bytes, uint16_t port, const char* address = kRouter)
{
    const sockaddr_in to = Address(address, port);
    // Sends the whole datagram or fails. The assertion ends this helper and not the calling test.
    ASSERT_EQ(sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)),
              static_cast<ssize_t>(bytes.size()));
}

// Connects from the computer's address and returns a descriptor that the caller must close, or -1
// if the connection is refused.
int Connect(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local = Address(kPc, 0);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    const int on = 1;
    // Turns off the collecting of small writes, so that a few bytes sent alone leave at once. The
    // test that splits a frame into chunks depends on it.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    sockaddr_in to = Address(kRouter, port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Exactly n bytes; fewer when the link closes or the time runs out.
std::vector<uint8_t> ReceiveExactly(int fd, size_t n, std::chrono::milliseconds timeout = 30s)
{
    std::vector<uint8_t> out;
    // One deadline for the whole amount. Each wait gets just the time that is left, so many small
    // pieces cannot stretch the total beyond the timeout.
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (out.size() < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Readable(fd, left))
            break;
        uint8_t buffer[2048];
        // Asks for no more than is still missing. Bytes of the next frame stay in the socket and
        // are there for the next call.
        const ssize_t got = recv(fd, buffer, std::min(sizeof(buffer), n - out.size()), 0);
        if (got <= 0)
            break;
        out.insert(out.end(), buffer, buffer + got);
    }
    return out;
}

// Reads a big-endian word byte by byte, so the position needs no alignment. The caller must make
// sure that four bytes are there.
uint32_t BE32(const std::vector<uint8_t>& bytes, size_t at)
{
    // Each byte is widened before it is shifted; otherwise a first byte of 0x80 or more would be
    // shifted into the sign bit of an int.
    return (static_cast<uint32_t>(bytes[at]) << 24) | (static_cast<uint32_t>(bytes[at + 1]) << 16) |
           (static_cast<uint32_t>(bytes[at + 2]) << 8) | bytes[at + 3];
}

std::vector<uint8_t> ReceiveFrame(int fd, std::chrono::milliseconds timeout = 30s)
{
    // The first word tells the length of the frame, counting its own four bytes, hence the 4
    // subtracted for the rest. A discovery record can be read in this way too, because its first
    // word gives 512. An empty result means that not even the header arrived; a frame that breaks
    // off later comes back short.
    std::vector<uint8_t> frame = ReceiveExactly(fd, 4, timeout);
    if (frame.size() < 4)
        return {};
    const std::vector<uint8_t> rest = ReceiveExactly(fd, (BE32(frame, 0) & SYSX_HDR_LENGTH) - 4, timeout);
    frame.insert(frame.end(), rest.begin(), rest.end());
    return frame;
}

// Whether the peer closed the link (a read gives 0) within the time.
bool ClosedByPeer(int fd, std::chrono::milliseconds timeout = 30s)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    // Waits in steps of 50 ms and throws away any data that is still on its way, so the close is
    // found behind unread bytes. An error such as a reset link counts as closed as well.
    while (std::chrono::steady_clock::now() < until) {
        if (!Readable(fd, 50ms))
            continue;
        uint8_t buffer[2048];
        const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return true;
    }
    return false;
}

// Builds a frame from host-order words. The list must not be empty, since its first word decides
// the size.
std::vector<uint8_t> Wire(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> out;
    for (const uint32_t word : words) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(word >> shift));
    }
    // The length field of the first word has the last say: missing bytes are filled with zeros and
    // surplus ones are cut off. A frame with a length of 1500 can thus be built from its header
    // alone.
    out.resize(words[0] & SYSX_HDR_LENGTH, 0);
    return out;
}

// Header, target and operation make 12 bytes. The parameter serves as a label: as a ping comes
// back unchanged, a test can tell by it which ping was answered.
std::vector<uint8_t> PingFrame(uint16_t parameter)
{
    return Wire({SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_HAS_OPERATION | SYSX_HDR_SEND_ROUTERS | 12, kRouterId,
                 SysXMakeOperation(128, parameter)});
}

std::vector<uint8_t> PcRecord()
{
    CDiscoMsg record;
    // This flag separates a computer's record from a router's. Without it the simulator would not
    // answer the record.
    record.GetDiscoFlags().SetBit(DiscoFlags::kClient);
    record.SetIPv4Address(IPv4::Parse(kPc));
    return std::vector<uint8_t>(record.Bytes(), record.Bytes() + CDiscoMsg::kSize);
}

Config LoopbackConfig()
{
    Config config;
    config.address = kRouter;
    // Port 0 lets the system choose, so the tests do not depend on fixed ports being free. The
    // real numbers are asked from the simulator after it has started.
    config.tcpPort = 0;
    config.discoPort = 0;
    config.dataLinkPort = 0;
    config.ackPort = 0;
    return config;
}

class RouterSimulatorTest : public ::testing::Test {
protected:
    // Replaces a simulator from an earlier call, which gives a test that calls this in a loop
    // fresh counters and ports for each round.
    void StartWith(Config config)
    {
        m_Sim = std::make_unique<RouterSimulator>(std::move(config));
        ASSERT_TRUE(m_Sim->Start()) << m_Sim->Why();
    }

    // A link that has passed the handshake.
    int Handshaken()
    {
        const int fd = Connect(m_Sim->GetTcpPort());
        EXPECT_GE(fd, 0);
        // The router speaks first. Its record is read here so that the next frame a test receives
        // is an answer to what the test sent.
        EXPECT_EQ(ReceiveFrame(fd).size(), CDiscoMsg::kSize);
        const std::vector<uint8_t> record = PcRecord();
        EXPECT_EQ(send(fd, record.data(), record.size(), 0), static_cast<ssize_t>(record.size()));
        // Sending does not mean that the simulator has read the record. Waiting here keeps later
        // frames from being counted as sent before the handshake. The record itself stays as the
        // first entry in the list of frames, so tests count from 1.
        EXPECT_TRUE(m_Sim->WaitFor([&] { return m_Sim->HandshakeDone(); }, 30s));
        return fd;
    }

    std::unique_ptr<RouterSimulator> m_Sim;
};

} // namespace

TEST_F(RouterSimulatorTest, RefusesAddressesOutsideTheTestLoopback)
{
    for (const char* address : {"127.0.0.1", "10.0.0.1", "0.0.0.0", "not an address"}) {
        Config config = LoopbackConfig();
        config.address = address;
        RouterSimulator sim(config);
        EXPECT_FALSE(sim.Start()) << address;
    }
    RouterSimulator sim(LoopbackConfig());
    ASSERT_TRUE(sim.Start()) << sim.Why();
    // The same limit applies to the target of a record and not just to the simulator's own
    // address.
    EXPECT_FALSE(sim.SendRecordNow("192.168.1.1", 60000));
    EXPECT_FALSE(sim.SendRecordNow("127.0.0.1", 60000));
}

TEST_F(RouterSimulatorTest, RecordCarriesTheIdentityAndParses)
{
    Config config = LoopbackConfig();
    // Each field gets a value of its own, so a field that ended up in the place of another would
    // be noticed.
    config.identity.serialNumber = 0x00ABCDEF;
    config.identity.workgroupName = "Lab floor 2";
    config.identity.version = 0x05020304;
    config.identity.clusterMask = "255.255.0.0";
    config.identity.routerName = "R1";
    StartWith(config);
    // The socket is bound before the record is sent, so the datagram has a port to arrive at and
    // waits there until it is read.
    Fd pc(Udp(kPc));

    ASSERT_TRUE(m_Sim->SendRecordNow(kPc, PortOf(pc.get())));
    const std::vector<uint8_t> bytes = ReceiveDatagram(pc.get());
    ASSERT_EQ(bytes.size(), CDiscoMsg::kSize);
    const CDiscoMsg& record = CDiscoMsg::View(bytes.data());
    EXPECT_EQ(record.GetLength(), 512);
    EXPECT_EQ(record.GetCommand(), CDiscoMsg::kDiscoveryCommand);
    EXPECT_EQ(record.GetSerialNumber(), 0x00ABCDEFu);
    EXPECT_EQ(IPv4Text(record.GetIPv4Address()), kRouter);
    EXPECT_EQ(record.GetRouterId(), kRouterId);
    EXPECT_EQ(record.GetWorkgroupName(), "Lab floor 2");
    // The workgroup's number is the CRC of its name. 11 is the length of "Lab floor 2" without the
    // terminating zero.
    EXPECT_EQ(record.GetWorkgroupID(), Crc32("Lab floor 2", 11));
    EXPECT_EQ(record.GetAppVersion().Get(), 0x05020304u);
    EXPECT_EQ(IPv4Text(record.GetClusterMask()), "255.255.0.0");
    EXPECT_EQ(record.GetRouterName(), "R1");
    EXPECT_FALSE(record.GetDiscoFlags().IsClient());

    // The older generation's form goes out as 344 bytes with a checksum that verifies.
    ASSERT_TRUE(m_Sim->SendOlderRecordNow(kPc, PortOf(pc.get())));
    std::vector<uint8_t> older = ReceiveDatagram(pc.get());
    ASSERT_EQ(older.size(), CDiscoMsg42x::kSize);
    CDiscoMsg42x parsed;
    std::memcpy(parsed.Bytes(), older.data(), older.size());
    EXPECT_EQ(parsed.header.Get(), CDiscoMsg42x::kHeader);
    // The low 16 bits of the command word hold the checksum, which must equal the one computed
    // over the received bytes.
    EXPECT_EQ(parsed.command.Get() & 0xFFFF, parsed.ComputeChecksum());
}

TEST_F(RouterSimulatorTest, PeriodicRecordsStopWhileSilent)
{
    // Opened before the simulator is configured, because the configuration needs the port that the
    // system gave this socket.
    Fd pc(Udp(kPc));
    Config config = LoopbackConfig();
    config.discoIntervalMs = 40;
    config.discoTarget = kPc;
    config.discoTargetPort = PortOf(pc.get());
    StartWith(config);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReceiveDatagram(pc.get()).size(), CDiscoMsg::kSize) << i;
    // Silence stops the sending but not the rounds. Counting three further rounds proves that
    // records were due and held back, which a fixed pause could not show on a slow machine.
    m_Sim->SetSilent(true);
    const uint32_t sent = m_Sim->RecordsSent();
    const uint32_t rounds = m_Sim->DiscoRounds();
    ASSERT_TRUE(m_Sim->WaitFor([&] { return m_Sim->DiscoRounds() >= rounds + 3; }, 30s));
    EXPECT_EQ(m_Sim->RecordsSent(), sent) << "three rounds went by without a record";
    // Empties the socket of records sent before the silence. Otherwise one of them could be
    // mistaken for the record expected after it ends.
    while (!ReceiveDatagram(pc.get(), 0ms).empty()) {
    }
    m_Sim->SetSilent(false);
    ASSERT_TRUE(m_Sim->WaitFor([&] { return m_Sim->RecordsSent() > sent; }, 30s));
    EXPECT_EQ(ReceiveDatagram(pc.get()).size(), CDiscoMsg::kSize);
}

TEST_F(RouterSimulatorTest, AnswersAPcRecordButNotARouterRecord)
{
    StartWith(LoopbackConfig());
    Fd pc(Udp(kPc));

    // A plain record without the client flag, hence a router's. It carries the computer's address
    // and comes from the same socket, so the flag is what makes the difference.
    CDiscoMsg router;
    router.SetIPv4Address(IPv4::Parse(kPc));
    SendTo(pc.get(), std::vector<uint8_t>(router.Bytes(), router.Bytes() + CDiscoMsg::kSize), m_Sim->GetDiscoPort());

    // The records are taken in order: an answer to the router's would come first.
    SendTo(pc.get(), PcRecord(), m_Sim->GetDiscoPort());
    const std::vector<uint8_t> answer = ReceiveDatagram(pc.get());
    ASSERT_EQ(answer.size(), CDiscoMsg::kSize);
    EXPECT_EQ(IPv4Text(CDiscoMsg::View(answer.data()).GetIPv4Address()), kRouter);
    EXPECT_TRUE(ReceiveDatagram(pc.get(), 0ms).empty()) << "one answer, to the PC's record";

    // Both records are kept in order of arrival, whether answered or not.
    const std::vector<ReceivedRecord> records = m_Sim->ReceivedRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0].answered);
    EXPECT_TRUE(records[1].answered);
    EXPECT_EQ(records[1].from, kPc);
}

TEST_F(RouterSimulatorTest, LinkOpensWithTheRouterRecordThenPingsAndBrowsesAreAnswered)
{
    StartWith(LoopbackConfig());
    BrowseAnswer answer;
    // Five bytes, deliberately not a multiple of four, so the answer's length must count bytes and
    // not whole words.
    answer.data = {1, 2, 3, 4, 5};
    m_Sim->SetBrowseAnswer(answer);
    Fd link(Connect(m_Sim->GetTcpPort()));
    ASSERT_GE(link.get(), 0);

    const std::vector<uint8_t> first = ReceiveFrame(link.get());
    ASSERT_EQ(first.size(), CDiscoMsg::kSize);
    EXPECT_EQ(CDiscoMsg::View(first.data()).GetCommand(), CDiscoMsg::kDiscoveryCommand);

    // Before the PC's record nothing is answered, but the frame is kept: an
    // answer to it would come before the answer to the ping after the record.
    const std::vector<uint8_t> early = PingFrame(9);
    // Sent before the computer's record on purpose. The simulator must keep the frame, mark it as
    // early and leave it unanswered.
    ASSERT_EQ(send(link.get(), early.data(), early.size(), 0), 12);

    const std::vector<uint8_t> record = PcRecord();
    ASSERT_EQ(send(link.get(), record.data(), record.size(), 0), 512);
    ASSERT_TRUE(m_Sim->WaitFor([&] { return m_Sim->HandshakeDone(); }, 30s));
    EXPECT_EQ(IPv4Text(m_Sim->PcRecord()->GetIPv4Address()), kPc);

    const std::vector<uint8_t> ping = PingFrame(1);
    ASSERT_EQ(send(link.get(), ping.data(), ping.size(), 0), 12);
    // A ping is answered with the same bytes. This being the first frame after the router's record
    // also shows that the early ping, with parameter 9, got no answer.
    EXPECT_EQ(ReceiveFrame(link.get()), ping);

    // A request as the program builds it: the node's address and the asked
    // fields, then the prefix of its reply, addressed to the computer's router id.
    constexpr uint32_t kPcRouterId = 0x000003; // the low 24 bits of 127.0.0.3
    // Seven words make 28 bytes. The first three are the request itself; the last four are the
    // prefix of the reply, whose header 0x80600010 gives its length as 16.
    const std::vector<uint8_t> browse =
        Wire({SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_HAS_OPERATION | SYSX_HDR_SEND_ROUTERS | 28, kRouterId,
              SysXMakeOperation(SysXUIBrowseGet, 5), 0x80600010, kPcRouterId, SysXMakeOperation(SysXUIBrowseReply, 5),
              0});
    ASSERT_EQ(send(link.get(), browse.data(), browse.size(), 0), 28);
    const std::vector<uint8_t> reply = ReceiveFrame(link.get());
    // The 16 bytes of the prefix and a message of 25 bytes, which has 20 bytes before its 5 bytes
    // of data. The length in the prefix grows from 16 to 41 to cover both.
    ASSERT_EQ(reply.size(), 41u);
    EXPECT_EQ(BE32(reply, 0), 0x80600000u | 41u) << "the prefix's header, grown by the answer";
    EXPECT_EQ(BE32(reply, 4), kPcRouterId) << "the reply goes to the router id the request named";
    EXPECT_EQ(BE32(reply, 8), SysXMakeOperation(SysXUIBrowseReply, 0)) << "no children";
    EXPECT_EQ(BE32(reply, 12), 0u);
    EXPECT_EQ(BE32(reply, 16), SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_HAS_OPERATION | SYSX_HDR_HAS_DATA |
                                   SYSX_HDR_HAS_TIMESTAMP | SYSX_HDR_SOURCE_FIELD | SYSX_HDR_WHOLE_FIELDS | 25u);
    EXPECT_EQ(BE32(reply, 20), kRouterId) << "the answering node";
    EXPECT_EQ(BE32(reply, 24), SysXMakeOperation(SysXUIBrowseSet, 5)) << "the asked fields";
    // The data begins at byte 36: 16 bytes of prefix and 20 bytes of the inner message come before
    // it.
    EXPECT_EQ(std::vector<uint8_t>(reply.begin() + 36, reply.end()), answer.data);

    // A request without the prefix of its reply has nowhere to be answered.
    const std::vector<uint8_t> bare =
        Wire({SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_HAS_OPERATION | SYSX_HDR_SEND_ROUTERS | 12, kRouterId,
              SysXMakeOperation(SysXUIBrowseGet, 5)});
    ASSERT_EQ(send(link.get(), bare.data(), bare.size(), 0), 12);
    // Showing that nothing was sent would need a wait. A ping behind the request does it faster:
    // were the bare request answered, that answer would arrive before this ping's.
    const std::vector<uint8_t> after = PingFrame(2);
    ASSERT_EQ(send(link.get(), after.data(), after.size(), 0), 12);
    EXPECT_EQ(ReceiveFrame(link.get()), after) << "frames are answered in order: the bare request got nothing";

    const std::vector<ReceivedFrame> frames = m_Sim->Frames();
    // The early ping, the record, a ping, the browse request, the bare request and the last ping.
    // Unanswered frames are listed like the others.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_TRUE(frames[0].beforeHandshake);
    EXPECT_EQ(frames[0].command, 128);
    EXPECT_TRUE(frames[1].IsDiscoRecord());
    EXPECT_EQ(frames[2].command, 128);
    EXPECT_EQ(frames[2].parameter, 1);
    EXPECT_FALSE(frames[2].beforeHandshake);
    EXPECT_EQ(frames[3].command, SysXUIBrowseGet);
    EXPECT_EQ(frames[4].command, SysXUIBrowseGet);
}

TEST_F(RouterSimulatorTest, FramesInChunksAndCodedFramesAreAssembled)
{
    StartWith(LoopbackConfig());
    Fd link(Handshaken());

    // A message with a long run of one byte, so coding shortens it.
    std::vector<uint32_t> words = {SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_HAS_OPERATION | 200, kRouterId,
                                   SysXMakeOperation(6, 0)};
    // Fills up to 50 words, the 200 bytes named in the header. The zeros are the long run that
    // makes the coded form shorter.
    words.resize(50, 0);
    const std::vector<uint8_t> plain = Wire(words);

    // Three chunks: 2 bytes, 2 bytes, the rest.
    for (const auto& [from, to] : {std::pair<size_t, size_t>{0, 2}, {2, 4}, {4, plain.size()}}) {
        // Read before sending, so the wait below measures this chunk alone. The first two chunks
        // split the header word, which means the simulator knows the length only after the second
        // one.
        const size_t read = m_Sim->LinkBytesRead();
        ASSERT_EQ(send(link.get(), plain.data() + from, to - from, 0), static_cast<ssize_t>(to - from));
        // The simulator has read the chunk before the next one comes.
        ASSERT_TRUE(m_Sim->WaitFor([&] { return m_Sim->LinkBytesRead() >= read + (to - from); }, 30s));
    }
    SysXMsgBuffer source{};
    SysXMsgBuffer coded{};
    std::memcpy(source.data(), plain.data(), plain.size());
    const SysXMsg* result = SysXMsgCompress(source.data(), coded.data(), true);
    // The returned pointer tells which buffer holds the result. It must be the coded one, or the
    // frame sent below would not be compressed.
    ASSERT_EQ(result, coded.data());
    // The header of the coded message holds its length in coded form and is in network byte order,
    // so it is converted before the length is taken out.
    const size_t codedLength = ntohl(coded[0]) & SYSX_HDR_LENGTH;
    ASSERT_LT(codedLength, plain.size());
    const auto* codedBytes = reinterpret_cast<const uint8_t*>(coded.data());
    ASSERT_EQ(send(link.get(), codedBytes, codedLength, 0), static_cast<ssize_t>(codedLength));
    // A coded body whose last run is cut short.
    std::vector<uint8_t> broken(codedBytes, codedBytes + 4);
    broken.insert(broken.end(), {0x01, 0x02, 0xAA, 0x10});
    // Sets the length to 8: the 4 header bytes and the 4 bytes of the body. Writing the last byte
    // is enough, because the coded frame is shorter than 200 bytes and so the higher bits of its
    // length are zero.
    broken[3] = static_cast<uint8_t>(broken.size());
    ASSERT_EQ(send(link.get(), broken.data(), broken.size(), 0), 8);

    // The computer's record, the plain frame, the coded one and the broken one.
    ASSERT_TRUE(m_Sim->WaitFor([&] { return m_Sim->Frames().size() == 4; }, 30s));
    const std::vector<ReceivedFrame> frames = m_Sim->Frames();
    EXPECT_FALSE(frames[1].compressed);
    EXPECT_EQ(frames[1].bytes, plain);
    EXPECT_EQ(frames[1].command, 6);
    EXPECT_TRUE(frames[2].compressed);
    EXPECT_EQ(frames[2].wire.size(), codedLength);
    EXPECT_EQ(frames[2].bytes, plain);
    EXPECT_EQ(frames[2].command, 6);
    // A body that cannot be expanded still gives an entry, with empty bytes, and the link stays
    // open. A header with a bad length, in contrast, makes the simulator drop the link.
    EXPECT_TRUE(frames[3].expandFailed);
    EXPECT_TRUE(frames[3].bytes.empty());
    EXPECT_EQ(m_Sim->OpenConnections(), 1u);

    // The other way: the simulator codes the frame and sends it in chunks.
    m_Sim->SendMessage(words, true, {{2, 0}, {2, 30}, {0, 30}});
    const std::vector<uint8_t> got = ReceiveFrame(link.get());
    // The simulator's coding of the same words must be as long as the result of SysXMsgCompress
    // above, and the length in the header must hold however the frame was split.
    ASSERT_EQ(got.size(), codedLength);
    EXPECT_TRUE(BE32(got, 0) & SYSX_HDR_COMPRESSED);
    SysXMsgBuffer in{};
    SysXMsgBuffer expanded{};
    std::memcpy(in.data(), got.data(), got.size());
    const SysXMsg* back = SysXMsgExpand(in.data(), expanded.data(), true);
    ASSERT_NE(back, nullptr);
    // Coding and expanding must lead back to the same bytes as the frame built by hand, header
    // included.
    EXPECT_EQ(std::memcmp(back, plain.data(), plain.size()), 0);
    EXPECT_TRUE(m_Sim->WaitForSends(30s));
}

TEST_F(RouterSimulatorTest, HeaderLengthsOutsideTheFrameRangeDropTheLink)
{
    struct Case {
        uint32_t length;
        bool accepted;
    };
    // The accepted lengths run from 7 to 1500, and each limit is tried from both sides.
    for (const Case c : {Case{6, false}, Case{1501, false}, Case{7, true}, Case{1500, true}}) {
        // Every case starts a new simulator, since a bad header costs the link and the counts
        // below are expected to start from zero.
        StartWith(LoopbackConfig());
        Fd link(Handshaken());
        std::vector<uint8_t> frame = Wire({SYSX_HDR_HAS_OPERATION | c.length});
        // An accepted frame goes out at its exact length. The refused length of 6 is padded to 8
        // bytes, so the simulator has the complete header and more to read.
        frame.resize(c.accepted ? c.length : std::max<size_t>(c.length, 8), 0);
        ASSERT_EQ(send(link.get(), frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
        if (c.accepted) {
            // Two frames: the record from the handshake and this one.
            EXPECT_TRUE(m_Sim->WaitFor([&] { return m_Sim->Frames().size() == 2; }, 30s)) << c.length;
            EXPECT_EQ(m_Sim->BadHeaders(), 0u);
            EXPECT_EQ(m_Sim->Frames().back().wire.size(), c.length);
        } else {
            EXPECT_TRUE(ClosedByPeer(link.get())) << c.length;
            EXPECT_EQ(m_Sim->BadHeaders(), 1u) << c.length;
            // The refused frame is not listed, which leaves the record alone.
            EXPECT_EQ(m_Sim->Frames().size(), 1u);
        }
    }
}

TEST_F(RouterSimulatorTest, MisbehaviourSwitchesDoWhatTheySay)
{
    StartWith(LoopbackConfig());
    {
        Fd link(Handshaken());
        for (const uint32_t length : {6u, 1501u}) {
            m_Sim->SendBadHeader(length);
            // Reads 6 bytes for the first length and 16 for the second. Nothing more may follow
            // them, because the garbage check below would then read those bytes instead of its
            // own.
            const std::vector<uint8_t> got = ReceiveExactly(link.get(), std::min<size_t>(length, 16));
            ASSERT_GE(got.size(), 4u);
            EXPECT_EQ(BE32(got, 0) & SYSX_HDR_LENGTH, length);
        }
        m_Sim->SendGarbage({0xDE, 0xAD});
        EXPECT_EQ(ReceiveExactly(link.get(), 2), (std::vector<uint8_t>{0xDE, 0xAD}));

        // A late answer comes after its delay.
        m_Sim->SetReplyDelay(300);
        const std::vector<uint8_t> ping = PingFrame(1);
        // Taken before the send, so the measured time covers the whole delay. Only a lower limit
        // is checked, 10 ms below the delay; a slow machine makes the answer later and cannot fail
        // the test.
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(send(link.get(), ping.data(), ping.size(), 0), 12);
        EXPECT_EQ(ReceiveFrame(link.get()), ping);
        EXPECT_GE(std::chrono::steady_clock::now() - sent, 290ms);
        m_Sim->SetReplyDelay(0);

        m_Sim->CloseConnections();
        EXPECT_TRUE(ClosedByPeer(link.get()));
        // The peer sees the close separately from the simulator's own count, so the count is
        // waited for and not read at once.
        EXPECT_TRUE(m_Sim->WaitFor([&] { return m_Sim->OpenConnections() == 0; }, 30s));
    }

    // Silent: the link is accepted but the router says nothing, not even its record.
    m_Sim->SetSilent(true);
    Fd quiet(Connect(m_Sim->GetTcpPort()));
    ASSERT_GE(quiet.get(), 0);
    const std::vector<uint8_t> record = PcRecord();
    // The silent router has not sent its record, so this link cannot go through the handshake
    // helper, which waits for one.
    ASSERT_EQ(send(quiet.get(), record.data(), record.size(), 0), 512);
    const std::vector<uint8_t> ping = PingFrame(1);
    ASSERT_EQ(send(quiet.get(), ping.data(), ping.size(), 0), 12);
    // Frames are kept across links: one ping came over the first link and one over this. Waiting
    // for the second makes sure that it was handled during the silence; otherwise it might be
    // answered after the silence ends.
    ASSERT_TRUE(m_Sim->WaitFor([&] { return m_Sim->FramesWithCommand(128).size() == 2; }, 30s));
    EXPECT_EQ(m_Sim->ConnectionsAccepted(), 2u);
    // Speaking again, it answers the next ping: the first thing on the link,
    // so neither the record nor the first ping's answer went out while silent.
    m_Sim->SetSilent(false);
    const std::vector<uint8_t> after = PingFrame(2);
    ASSERT_EQ(send(quiet.get(), after.data(), after.size(), 0), 12);
    EXPECT_EQ(ReceiveFrame(quiet.get()), after);
}

TEST_F(RouterSimulatorTest, DataDatagramIsAcknowledged)
{
    StartWith(LoopbackConfig());
    Fd pc(Udp(kPc));
    // Addresses are used here as stored, in network byte order, because they are copied into the
    // prefix as bytes.
    const uint32_t pcStored = Address(kPc, 0).sin_addr.s_addr;
    const uint32_t routerStored = Address(kRouter, 0).sin_addr.s_addr;

    // The sequence number fills the upper half of the first word, so 0x1234 appears as the bytes
    // 12 34 00 00. In the second word bit 0 is the Forwarded bit and the three bits above it are
    // the kind: 0x00000C01 has the bit set and kind 0.
    std::vector<uint8_t> datagram = RouterSimulator::MakePrefix(0x1234, 0x00000C01, pcStored, routerStored);
    EXPECT_EQ(std::vector<uint8_t>(datagram.begin(), datagram.begin() + 4), (std::vector<uint8_t>{0x12, 0x34, 0, 0}));
    const std::vector<uint8_t> message = Wire({SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_HAS_OPERATION | 12, kRouterId,
                                               SysXMakeOperation(6, 0)});
    datagram.insert(datagram.end(), message.begin(), message.end());
    SendTo(pc.get(), datagram, m_Sim->GetDataLinkPort());

    const std::vector<uint8_t> ack = ReceiveDatagram(pc.get());
    // An acknowledgement is a prefix without a message: four words, 16 bytes. It is matched to its
    // datagram by the sequence number.
    ASSERT_EQ(ack.size(), 16u);
    EXPECT_EQ(BE32(ack, 0) >> 16, 0x1234u);
    EXPECT_EQ((BE32(ack, 4) >> 1) & 7, 1u); // kind: acknowledgement
    EXPECT_EQ(BE32(ack, 4) & 1, 1u);        // the Forwarded bit comes back
    uint32_t source = 0;
    std::memcpy(&source, ack.data() + 8, 4);
    // The source is now the router, while in the datagram sent above the computer's address stood
    // first.
    EXPECT_EQ(source, routerStored);

    // An acknowledgement that arrives is kept but not answered.
    SendTo(pc.get(), RouterSimulator::MakePrefix(7, 1u << 1, pcStored, routerStored), m_Sim->GetDataLinkPort());
    ASSERT_TRUE(m_Sim->WaitFor([&] { return m_Sim->Datagrams().size() == 2; }, 30s));
    const std::vector<ReceivedDatagram> got = m_Sim->Datagrams();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].acknowledged);
    EXPECT_EQ(got[0].seqNum, 0x1234);
    EXPECT_EQ(got[0].bytes, datagram);
    EXPECT_EQ(got[1].Kind(), 1u);
    EXPECT_FALSE(got[1].acknowledged);

    // A delayed acknowledgement, of a not-for-me kind.
    m_Sim->SetAckDelay(250);
    m_Sim->SetAckKind(3);
    // The same datagram is sent again with the same sequence number, and it is acknowledged again.
    // The limit of 240 ms leaves 10 ms below the delay that was set.
    const auto sent = std::chrono::steady_clock::now();
    SendTo(pc.get(), datagram, m_Sim->GetDataLinkPort());
    // The next datagram: an answer to the acknowledgement above would have come first.
    const std::vector<uint8_t> late = ReceiveDatagram(pc.get());
    ASSERT_EQ(late.size(), 16u);
    EXPECT_EQ(BE32(late, 0) >> 16, 0x1234u) << "the acknowledgement that arrived was not answered";
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 240ms);
    EXPECT_EQ((BE32(late, 4) >> 1) & 7, 3u);
}

TEST_F(RouterSimulatorTest, DropsAreReproducibleForASeed)
{
    constexpr int kCount = 40;
    // One complete run with its own simulator, so the random sequence starts afresh from the seed.
    // It returns which datagrams were dropped, in order of arrival.
    auto run = [](uint32_t seed) {
        RouterSimulator sim(LoopbackConfig());
        EXPECT_TRUE(sim.Start()) << sim.Why();
        sim.SetDropShare(0.5, seed);
        Fd pc(Udp(kPc));
        for (int i = 0; i < kCount; ++i) {
            // The loop counter is the sequence number and kind 0 asks for an acknowledgement. The
            // 16 bytes of prefix and a message of 12 bytes make the 28 below, and byte 19 is the
            // lowest byte of the message's header word, where its length stands.
            std::vector<uint8_t> datagram = RouterSimulator::MakePrefix(static_cast<uint16_t>(i), 0x00000C00, 0, 0);
            datagram.resize(28, 0);
            datagram[16] = 0x00;
            datagram[19] = 12; // a header word of length 12
            SendTo(pc.get(), datagram, sim.GetDataLinkPort());
        }
        // Dropped datagrams are listed as well, so the list reaches 40 whatever the seed does.
        EXPECT_TRUE(sim.WaitFor([&] { return sim.Datagrams().size() == kCount; }, 30s));
        std::vector<bool> dropped;
        for (const ReceivedDatagram& d : sim.Datagrams())
            dropped.push_back(d.dropped);
        // Every datagram not dropped is acknowledged, once.
        const auto kept = std::count(dropped.begin(), dropped.end(), false);
        // Acknowledging may come after the listing, so each entry is waited for until it is either
        // dropped or acknowledged and not both.
        EXPECT_TRUE(sim.WaitFor(
            [&] {
                const std::vector<ReceivedDatagram> all = sim.Datagrams();
                return std::all_of(all.begin(), all.end(), [](const auto& d) { return d.acknowledged != d.dropped; });
            },
            30s));
        int acks = 0;
        // Stops at the expected number instead of reading until nothing comes, since the last read
        // would then wait its full 30 seconds. The look without waiting afterwards finds a surplus
        // acknowledgement.
        while (acks < kept && !ReceiveDatagram(pc.get()).empty())
            ++acks;
        EXPECT_EQ(acks, kept);
        EXPECT_TRUE(ReceiveDatagram(pc.get(), 0ms).empty());
        return dropped;
    };
    const std::vector<bool> first = run(42);
    // The same seed must give the same pattern of 40 results, and a different seed another one.
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
    const auto drops = std::count(first.begin(), first.end(), true);
    // With a share of one half, some datagrams must be dropped and some kept. A switch without
    // effect would give equal patterns for both seeds, and the comparisons alone would not say
    // which way it failed.
    EXPECT_GT(drops, 0);
    EXPECT_LT(drops, kCount);
}
