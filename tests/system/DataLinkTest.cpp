// The data link on loopback: the root (this computer) sends router-bound
// messages over UDP to router simulators and settles them by their
// acknowledgements. The tests drive the read passes and the buffer service
// themselves; the root's clock is a test clock, stepped by hand where the
// retry schedule is checked and run fast where messages meet loss and delay.
#include "system/EthDR.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/UDPSocket.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ProcessGlobals.h"
#include "model/SysXMsgCoding.h"
#include "model/SystemOptions.h"
#include "model/VarLenFields.h"
#include "model/records/ProductDataFolders.h"
#include "platform/NetSocket.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"
#include "system/NetWord.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TransportRoots.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

IPv4 Loopback(uint8_t last)
{
    return IPv4(NetU32::FromOctets(127, 0, 0, last));
}

std::string LoopbackText(uint8_t last)
{
    return "127.0.0." + std::to_string(last);
}

constexpr uint16_t kBrowseSet = 6; // goes over the data link
// Bit 18 of a message's header, 0x40000. The flags table of the targeted-message test shows its
// effect on the wire: the datagram's flags word goes from 0x0C00 to 0x2C00.
constexpr uint32_t kGuaranteeOrder = 1u << 18;
constexpr uint8_t kLocal = 40;
constexpr uint8_t kRouter = 41;

// The root with a clock of the test's: by hand (manual) or the tick count run faster.
class ClockedRoot : public CEthDR {
public:
    explicit ClockedRoot(const CWorkgroup& workgroup) : CEthDR(CProductId(SF_Root), 0, nullptr, workgroup, kLiveOptions)
    {
    }
    // Supplies the time against which retries fall due. With speed 0 the clock stands still until
    // a test writes manual, so a retry can be checked to the millisecond. Any other speed ignores
    // manual and multiplies the ticks passed since construction. Going from one mode to the other
    // makes the time jump, so tests that use speed set it before the first Send.
    uint32_t GetTime() const override
    {
        if (speed.load() == 0)
            return manual.load();
        // Unsigned arithmetic, so the difference stays right when the tick count wraps. At speed
        // 60, 50 real milliseconds give start + 3000, which is one retry interval.
        return start + (platform::TickCount32() - start) * speed.load();
    }
    // Messages given to this override are dropped. The tests hand theirs straight to MessageFromQ
    // through Send and look at the data link's state afterwards.
    void QueueMessage(const CXMsg& /*msg*/) override {}
    // Atomic because one test runs the root's own threads, and the clock may then be read on a
    // thread other than the one that sets it.
    std::atomic<uint32_t> manual{1000};
    std::atomic<uint32_t> speed{0};
    const uint32_t start = platform::TickCount32();
};

// A host-order message to router id routerId with a payload of payloadSize bytes.
SysXMsgBuffer RouterMessage(uint32_t routerId, uint32_t flags = 0, uint16_t payloadSize = 4, uint8_t fill = 0)
{
    // The header length counts the address words too: two words make 8 bytes. CXMsg works on the
    // storage of buffer, so the operation and the payload added through msg are in the buffer that
    // is returned.
    SysXMsgBuffer buffer = Buffer({Hdr(8, kChain | SYSX_HDR_SEND_ROUTERS | flags), routerId});
    CXMsg msg;
    msg.ChangeTree(buffer.data(), false);
    msg.AddOperation(SysXMakeOperation(kBrowseSet, 1));
    // Bytes that do not shorten when coded, so the wire form is the message itself.
    std::vector<uint8_t> payload(payloadSize);
    // The step of 37 is taken modulo 256. Fill 0x5A gives 5A, 7F, A4, C9 and so on; fill 0 with
    // the default size gives 0, 37, 74, 111. A different fill shifts each byte, which lets the
    // loss test tell one message from another.
    for (uint16_t i = 0; i < payloadSize; ++i)
        payload[i] = static_cast<uint8_t>(fill + i * 37);
    msg.SetPayload(payload.data(), payloadSize);
    return buffer;
}

// A network-order word of the datagram as stored.
uint32_t StoredAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Copied rather than read through a cast pointer, since an offset in a byte vector need not be
    // aligned for a word. The bytes are not swapped, so the result compares directly with
    // IPv4::Stored().
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

// The data link's own assertion reports (the first use of a process-wide
// service may report its own), and their lines for a failure's message.
std::vector<std::string> DataLinkAssertLines()
{
    // Matches on the module name, so reports from other parts of the process do not count. The
    // lines come from the current log capture: a test that calls CaptureLog again starts its count
    // again.
    std::vector<std::string> lines;
    for (const char* module : {"EthDR line", "Destination line", "EthMsgBuffs line"}) {
        const auto found = LinesContaining(std::string("Assert in file ") + module);
        lines.insert(lines.end(), found.begin(), found.end());
    }
    return lines;
}
size_t DataLinkAsserts()
{
    return DataLinkAssertLines().size();
}
std::string AssertLines()
{
    std::string text;
    for (const std::string& line : DataLinkAssertLines())
        text += line + "\n";
    return text;
}

uint16_t BoundPort(const CUDPSocket* socket)
{
    // The fixture asks for port 0 and the system picks a free one. The number actually in use can
    // be learnt only from the bound socket.
    platform::NetAddress bound;
    platform::NetLocalAddress(socket->GetHandle(), bound);
    return bound.port;
}

class DataLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        LetThrough(DF_TRANSPORT, DL_DETAIL);
        transportroots::LoadRouterProducts(products.path);
        root = std::make_unique<ClockedRoot>(CWorkgroup());
        root->SetFlag(CXNode::Live, true);
        local = transportroots::PlaceLocalClient(*root, Loopback(kLocal), 1);
        ASSERT_NE(local, nullptr);
        // The mask makes clusters of 16 addresses. The local client at .40 belongs to .32 (40 &
        // 240), and the cluster tests build their master table keys with the same mask.
        local->SetClusterMask(IPv4(NetU32::FromOctets(255, 255, 255, 240)));
        CEthDR::DataLinkPorts ports;
        // Zero lets the system choose free ports, so test processes running side by side do not
        // collide. The ports have to be set before CreateDataLinkSockets, and the chosen ones are
        // read back with BoundPort.
        ports.send = ports.data = ports.ack = 0;
        root->SetDataLinkPorts(ports);
        ASSERT_TRUE(root->CreateDataLinkSockets());
        ASSERT_NE(root->GetAckSocket(), nullptr);
    }
    void TearDown() override
    {
        // The root goes first, while the simulators it was talking to still exist. After that the
        // process-wide tables are emptied.
        root.reset();
        simulators.clear();
        {
            // The master tables belong to the process and not to the fixture. An entry left here
            // would give the next test a cluster master it never set up. The inner block ends the
            // lock before the cache queue takes its own.
            CDisco& disco = GetDisco();
            CCSLockGuard guard(disco.GetLock(), "test");
            disco.GetClusterMasters().clear();
            disco.GetPrimaryMasters().clear();
            disco.GetSecondaryMasters().clear();
        }
        {
            ProcessGlobals& globals = GetProcessGlobals();
            CCSLockGuard guard(&globals.m_csToBeCached, "test");
            globals.CacheRequestQueue.Clear();
        }
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
    }

    // A simulator at 127.0.0.<last> acknowledging to the root's ack socket, on
    // the port the root sends to (the first simulator's, chosen by the system).
    routersim::RouterSimulator& StartSimulator(uint8_t last)
    {
        routersim::Config config;
        config.address = LoopbackText(last);
        config.tcpPort = 0;
        config.discoPort = 0;
        // The root has one port number for all routers, so the first simulator takes a port chosen
        // by the system and later ones must use the same. They can, because each binds its own
        // loopback address.
        config.dataLinkPort = simulators.empty() ? 0 : simulators.front()->GetDataLinkPort();
        config.answerPcRecords = false;
        config.ackPort = BoundPort(root->GetAckSocket());
        // Held through unique_ptr, so the references given to the tests stay valid when a later
        // simulator makes the vector grow.
        simulators.push_back(std::make_unique<routersim::RouterSimulator>(config));
        routersim::RouterSimulator& simulator = *simulators.back();
        EXPECT_TRUE(simulator.Start()) << simulator.Why();
        CEthDR::DataLinkPorts ports = root->GetDataLinkPorts();
        // Both ports are aimed at the simulator: router is for messages addressed to a single
        // router, masters for those that go to cluster masters. The test can then use either path
        // without further set-up.
        ports.router = ports.masters = simulator.GetDataLinkPort();
        root->SetDataLinkPorts(ports);
        return simulator;
    }

    // A discovered router node at 127.0.0.<last> with router id last.
    CXDomain* AddRouter(uint8_t last)
    {
        // The same number serves as router id and as last octet, so a message to router id 41 is
        // expected at 127.0.0.41. The node must be under the root and marked Discovered before a
        // test sends to it. On failure the result is null, after a recorded test failure.
        auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Router), last, false));
        EXPECT_NE(router, nullptr);
        if (router == nullptr)
            return nullptr;
        router->SetIPv4(Loopback(last));
        router->SetFlag(CXNode::Discovered, true);
        EXPECT_TRUE(root->AddSubNode(router, 0, false));
        return router;
    }

    // Takes the buffer by value, so the caller keeps its own message to compare with the datagram
    // later. The message is handled on the calling thread: when Send returns, its sequence number
    // and the in-flight and held counts can be checked at once.
    void Send(SysXMsgBuffer buffer)
    {
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        root->MessageFromQ(msg, nullptr);
    }

    // Read passes and buffer services until the condition holds or the time is over.
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds within = 30s)
    {
        // The limit is measured in real time, not with the root's clock. With a manual clock no
        // time passes for the root during a Pump, so nothing falls due for retransmission unless
        // the test moved the clock beforehand.
        const auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            // Acknowledgements are read before the buffer service runs, so a place freed in this
            // round can be used by a held message in the same round.
            root->MessageCheck();
            root->CheckTxBuffer();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        // One more look after the deadline, for the case that the condition came true during the
        // last sleep.
        return done();
    }

    // In flight means sent and awaiting acknowledgement; held means waiting for a free place or
    // for the end of a suspension. A message that was refused or given up counts as settled too,
    // so tests look at the failure records or the log to tell these apart.
    bool Settled() const { return root->GetInFlightCount() == 0 && root->GetHeldCount() == 0; }

    // The datagrams a simulator has received, after waiting for count of them.
    std::vector<routersim::ReceivedDatagram> Received(routersim::RouterSimulator& simulator, size_t count)
    {
        // The result of the wait is ignored on purpose: after a time-out the list is shorter than
        // count and the caller's size check fails. More datagrams than count may be returned. A
        // count of 0 returns at once and so proves nothing about datagrams still under way.
        simulator.WaitFor([&] { return simulator.Datagrams().size() >= count; }, 30s);
        return simulator.Datagrams();
    }

    // Waits until a datagram is in the root's acknowledgement socket: loopback
    // hands a datagram over a moment after it was sent. Only for tests that
    // read the socket themselves, so that nothing takes it meanwhile.
    bool AckWaiting()
    {
        // poll leaves the datagram in the socket, so the MessageCheck that follows is the one that
        // reads it.
        pollfd entry{root->GetAckSocket()->GetHandle(), POLLIN, 0};
        return poll(&entry, 1, 30000) == 1;
    }

    void SetTxWindow(uint16_t count)
    {
        // Sets the limit on messages in flight. It is kept in the local node's discovery record,
        // so it is changed there and not on the root.
        local->ChangeDiscoMsg([count](CDiscoMsg& record) { return record.SetTxWindow(count); }, false);
    }

    TempFolder products{"tessary-datalink-products"};
    CNodeFactory& factory = GetNodeFactory();
    std::unique_ptr<ClockedRoot> root;
    CXDomain* local = nullptr;
    std::vector<std::unique_ptr<routersim::RouterSimulator>> simulators;
};

// ---- Datagram format ----------------------------------------------------------------------------

TEST(UdpPrefixTest, WordsZeroAndOneAreBigEndianAndTheAddressesStayAsStored)
{
    UdpPrefix prefix;
    prefix.SetSeqNum(0x1234);
    // Word 0 carries the sequence number in its upper half: 0x1234 becomes the bytes 12 34,
    // followed by a source sequence number of zero. The flags 0x00000C10 end up as 00 00 0C 10
    // whatever the byte order of the machine.
    prefix.SetFlags(0x00000C10);
    prefix.SetSourceStored(Loopback(2).Stored());
    prefix.SetDestinationStored(Loopback(3).Stored());
    uint8_t wire[UdpPrefix::kSize] = {};
    prefix.ToWire(wire);
    const uint8_t expected[UdpPrefix::kSize] = {0x12, 0x34, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x10,
                                                127,  0,    0,    2,    127,  0,    0,    3};
    EXPECT_EQ(std::memcmp(wire, expected, sizeof(wire)), 0);
    const UdpPrefix back = UdpPrefix::FromWire(wire);
    EXPECT_EQ(back.GetSeqNum(), 0x1234);
    EXPECT_EQ(back.GetSrcSeqNum(), 0);
    EXPECT_EQ(back.GetFlags(), 0x00000C10u);
    EXPECT_EQ(back.GetSourceStored(), Loopback(2).Stored());

    UdpPrefix kinds;
    kinds.SetFlags(UdpPrefix::kAlwaysSet | UdpPrefix::kForwarded);
    // The kind field starts at bit 1, so kind 4 contributes 0x8. The other 0x501 of the expected
    // 0x509 come from the two constants and from SetSTM(1), which shows that the setters leave
    // each other's bits alone.
    kinds.SetKind(UdpPrefix::kKindRetransmission);
    kinds.SetSTM(1);
    EXPECT_EQ(kinds.GetFlags(), 0x00000509u);
    EXPECT_EQ(kinds.GetKind(), 4u);
    EXPECT_TRUE(kinds.IsForwarded());
}

TEST(DestinationTest, GroupMembershipFillsTheSetsAndAMissingFieldIsReported)
{
    CaptureLog();
    CXNode group(CProductId(SF_Root), 12, nullptr);
    // The group gets one member list where a complete group has two. The first list is taken as
    // the clusters; the absent second one is the router list, whose absence must be reported and
    // leave the router set empty.
    auto* clusters = new Cu32xMemb();
    clusters->AddMember(Loopback(32).Stored(), false);
    clusters->AddMember(Loopback(48).Stored(), false);
    group.GetVarLenFields()->AddField(clusters); // the node owns it
    // The count is taken just before the call, so the check below measures what SetFromGroup adds
    // rather than an absolute number.
    const size_t asserts = DataLinkAsserts();

    CDestination destination;
    EXPECT_EQ(destination.m_G, 0u);
    destination.SetFromGroup(group, true);
    EXPECT_EQ(destination.m_G, 12u);
    EXPECT_EQ(destination.m_ClusterMembers.GetCount(), 2u);
    EXPECT_EQ(destination.m_RouterMembers.GetCount(), 0u) << "no router field";
    EXPECT_EQ(DataLinkAsserts(), asserts + 1) << "the missing field is reported";
    EXPECT_EQ(destination.GetMemberCount(), 2u);

    const CDestination copy(destination);
    EXPECT_EQ(copy.m_G, 12u);
    EXPECT_TRUE(copy.m_ClusterMembers.IsMember(Loopback(48).Stored()));
    destination.m_ClusterMembers.RemoveMember(Loopback(48).Stored(), false);
    EXPECT_EQ(copy.GetMemberCount(), 2u) << "the copy has sets of its own";
}

TEST(NetWordTest, ByteSettersBuildAnAddressWordFromItsNumbers)
{
    uint32_t stored = IPv4(NetU32::FromOctets(10, 0, 0, 0)).Stored();
    NetWord::SetByte2(stored, 254);
    NetWord::SetByte1(stored, 1);
    NetWord::SetByte0(stored, 34);
    EXPECT_EQ(stored, IPv4(NetU32::FromOctets(10, 254, 1, 34)).Stored());
    // Each setter replaces its own byte and keeps the others.
    NetWord::SetByte1(stored, 7);
    EXPECT_EQ(stored, IPv4(NetU32::FromOctets(10, 254, 7, 34)).Stored());
    NetWord::SetByte0(stored, 0);
    NetWord::SetByte2(stored, 0);
    EXPECT_EQ(stored, IPv4(NetU32::FromOctets(10, 0, 7, 0)).Stored());
}

// ---- Sending and acknowledgement -----------------------------------------------------------------------

TEST_F(DataLinkTest, TargetedMessageCarriesItsFlagsAndItsAcknowledgementRetiresIt)
{
    struct Case {
        const char* name;
        bool master;      // the local record's DiscoFlags bit 0
        uint32_t header;  // extra header bits of the message
        uint32_t flags;   // the datagram's flags word
    };
    // Against the plain 0x0C00, a local node that is a cluster master adds 0x10 and the
    // guaranteed-order header bit adds 0x2000.
    const Case cases[] = {
        {"plain", false, 0, 0x00000C00},
        {"from a cluster master", true, 0, 0x00000C10},
        {"order guaranteed", false, kGuaranteeOrder, 0x00002C00},
    };
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    simulator.SetAckDelay(0);
    AddRouter(kRouter);
    const uint32_t plainFlags = local->GetDiscoFlags();
    size_t datagrams = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built from the saved flags each time, so the master bit of the second case does not
        // carry over into the third.
        local->SetDiscoFlags(c.master ? (plainFlags | 1u) : plainFlags);
        const uint16_t seq = root->GetNextSeqNum();
        SysXMsgBuffer message = RouterMessage(kRouter, c.header, 8, 0x5A);
        Send(message);
        EXPECT_EQ(root->GetNextSeqNum(), seq + 1);
        // The simulator keeps its datagrams for the whole test, so the expected total grows by one
        // per case and the newest is the one to examine.
        const auto received = Received(simulator, ++datagrams);
        ASSERT_EQ(received.size(), datagrams);
        const routersim::ReceivedDatagram& datagram = received.back();
        EXPECT_EQ(datagram.from, LoopbackText(kLocal));
        EXPECT_EQ(datagram.fromPort, BoundPort(root->GetSendSocket()));
        EXPECT_EQ(datagram.seqNum, seq);
        EXPECT_EQ(datagram.flags, c.flags);
        const std::vector<uint8_t> frame = Frame(message);
        // A datagram is the 16-byte prefix followed directly by the coded message. A difference in
        // size would mean the message was coded in another way or padded.
        ASSERT_EQ(datagram.bytes.size(), UdpPrefix::kSize + frame.size());
        EXPECT_EQ(StoredAt(datagram.bytes, 8), Loopback(kLocal).Stored()) << "source";
        EXPECT_EQ(StoredAt(datagram.bytes, 12), Loopback(kRouter).Stored()) << "destination";
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), datagram.bytes.begin() + UdpPrefix::kSize));
        // The message must settle before the next case begins. A guaranteed-order message suspends
        // sending until it is acknowledged, and the check after this line confirms that the
        // suspension has ended.
        EXPECT_TRUE(Pump([&] { return Settled(); }));
        EXPECT_FALSE(root->IsTxSuspended());
    }
    EXPECT_TRUE(root->GetTxFailRecords().empty());
    EXPECT_EQ(root->GetTxQueueCount(), 0u);
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();
}

TEST_F(DataLinkTest, UnansweredMessageIsRetriedOnScheduleAndRetiredWithAFailureRecord)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    simulator.SetSilent(true);
    AddRouter(kRouter);
    // The clock stands at 1000, so retransmissions fall due at 4000, 7000, 10000, 13000 and 16000,
    // and the message is given up at 19000.
    const uint32_t sent = root->manual.load();
    Send(RouterMessage(kRouter));
    ASSERT_EQ(Received(simulator, 1).size(), 1u);

    // Five retransmissions 3000 ms apart, the first still of kind 0.
    for (uint32_t retry = 1; retry <= CEthDR::kMaxRetransmissions; ++retry) {
        SCOPED_TRACE(retry);
        // One millisecond short of the due time the service must do nothing. The next pass, at the
        // exact time, must send. The total after both, retry + 1, covers the two conditions
        // together.
        root->manual = sent + retry * 3000 - 1;
        root->CheckTxBuffer();
        root->manual = sent + retry * 3000;
        root->CheckTxBuffer();
        const auto received = Received(simulator, retry + 1);
        ASSERT_EQ(received.size(), retry + 1) << "one datagram per time-out, none early";
        EXPECT_EQ(received.back().Kind(), retry == 1 ? 0u : 4u);
        EXPECT_EQ(received.back().seqNum, 0);
        EXPECT_EQ(root->GetInFlightCount(), 1u);
    }
    // The sixth time-out, at 19000, sends nothing: the five retransmissions are used up, so the
    // entry is removed and a failure recorded.
    root->manual = sent + 6 * 3000;
    root->CheckTxBuffer();
    EXPECT_TRUE(Settled());
    const auto failures = root->GetTxFailRecords();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].seqNum, 0);
    EXPECT_EQ(failures[0].outstanding, 1);
    EXPECT_EQ(LinesContaining("Resending Failure Retries SeqNum:0000").size(), 1u);
    const auto records = root->GetRetryRecords();
    // One record per time-out: five for retransmissions, carrying the router's address and failed
    // 0, and a last one for the retirement with address 0 and failed 1.
    ASSERT_EQ(records.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].address, Loopback(kRouter).Stored());
        EXPECT_EQ(records[i].failed, 0u);
    }
    EXPECT_EQ(records[5].address, 0u);
    EXPECT_EQ(records[5].failed, 1u);
    // A message after the retirement is the next datagram: nothing of the retired one came between.
    const uint16_t next = root->GetNextSeqNum();
    Send(RouterMessage(kRouter));
    const auto after = Received(simulator, 7);
    ASSERT_EQ(after.size(), 7u) << "nothing after retirement";
    EXPECT_EQ(after.back().seqNum, next) << "nothing after retirement";
}

TEST_F(DataLinkTest, RetryRecordsKeepTheNewest)
{
    const size_t extra = 10;
    // Writes ten records more than are kept, numbered from 0. The ten oldest, 0 to 9, must be
    // gone, so the list starts at 10 and ends with the last number written.
    for (size_t i = 0; i < CEthDR::kMaxRetryRecords + extra; ++i)
        root->AddRetryRecord(static_cast<uint32_t>(i), 0, 0);
    const auto records = root->GetRetryRecords();
    ASSERT_EQ(records.size(), CEthDR::kMaxRetryRecords);
    EXPECT_EQ(records.front().sequence, extra);
    EXPECT_EQ(records.back().sequence, CEthDR::kMaxRetryRecords + extra - 1);
}

TEST_F(DataLinkTest, TwentyFiveFailureRecordsAreLoggedOnceAndStartAgain)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    simulator.SetSilent(true);
    AddRouter(kRouter);
    for (int i = 0; i < 25; ++i)
        Send(RouterMessage(kRouter));
    // Six steps of 3000 ms take the messages through five retransmissions and, on the sixth, to
    // retirement. All 25 are given up in the same pass and fill the failure list.
    for (int pass = 0; pass < 6; ++pass) {
        root->manual = root->manual.load() + 3000;
        root->CheckTxBuffer();
    }
    EXPECT_TRUE(Settled());
    const auto lines = LinesContaining("Tx Fails:");
    ASSERT_EQ(lines.size(), 1u);
    // The 25 messages have the numbers 0 to 24, so the last entry shows 0024: the log writes the
    // number in decimal. The list is empty afterwards, ready to collect the next 25.
    EXPECT_NE(lines[0].find("G: 0, SeqNum:0024,F:1,"), std::string::npos) << lines[0];
    EXPECT_TRUE(root->GetTxFailRecords().empty());
}

TEST_F(DataLinkTest, ServiceWaitIsInTheQueueThreadsUnitsOfTenMilliseconds)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    simulator.SetSilent(true);
    AddRouter(kRouter);
    Send(RouterMessage(kRouter));
    // Starting from no time-out at all, the value read afterwards can come only from the waiting
    // message's due time. One figure is a wait, 3000 ms / 10 = 300 units; the other is a point on
    // the root's clock, 1000 + 3000 = 4000.
    root->SetEventTimeOut(CXQueue::kNoTimeout);
    root->CalculateTimeout();
    // Due in 3000 ms: 300 units, not 3000.
    EXPECT_EQ(root->GetEventTimeOut(), 300u);
    EXPECT_EQ(root->GetNextTxBufferTimeout(), root->manual.load() + 3000);
}

// ---- Limits and order ----------------------------------------------------------------------------

TEST_F(DataLinkTest, InFlightLimitHoldsLaterMessagesUntilAPlaceIsFree)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    AddRouter(kRouter);
    // With two places, messages 0 and 1 leave and message 2 is held. The simulator may acknowledge
    // straight away, but nothing reads the acknowledgements before Pump, so the counts below do
    // not depend on timing.
    SetTxWindow(2);
    for (int i = 0; i < 3; ++i)
        Send(RouterMessage(kRouter));
    EXPECT_EQ(root->GetInFlightCount(), 2u);
    EXPECT_EQ(root->GetHeldCount(), 1u);
    // Numbers are given out when a message is accepted, not when it is sent. That is why the held
    // message later goes out as number 2 with kind 0: it is a first transmission.
    EXPECT_EQ(root->GetNextSeqNum(), 3) << "the held message has its number";
    ASSERT_EQ(Received(simulator, 2).size(), 2u);
    // Sent early, it would come a second time below, after the places are free.
    EXPECT_EQ(root->GetHeldCount(), 1u) << "the third waits";
    EXPECT_EQ(simulator.Datagrams().size(), 2u) << "the third waits";

    // The acknowledgements free the places; the next pass sends the third.
    EXPECT_TRUE(Pump([&] { return Settled(); }));
    const auto received = Received(simulator, 3);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].seqNum, 2);
    EXPECT_EQ(received[2].Kind(), 0u);
}

TEST_F(DataLinkTest, GuaranteedOrderMessageHoldsTheLaterOnesUntilItIsAcknowledged)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    AddRouter(kRouter);
    Send(RouterMessage(kRouter, kGuaranteeOrder));
    // The suspension begins within Send itself, before the next message can be passed in. Messages
    // 1 and 2 therefore find it in force and are held although places are free.
    EXPECT_TRUE(root->IsTxSuspended());
    Send(RouterMessage(kRouter));
    Send(RouterMessage(kRouter));
    EXPECT_EQ(root->GetHeldCount(), 2u);
    ASSERT_EQ(Received(simulator, 1).size(), 1u);
    // Sent early, they would come a second time below, after the acknowledgement.
    EXPECT_EQ(root->GetHeldCount(), 2u) << "nothing overtakes the guaranteed-order message";
    ASSERT_EQ(simulator.Datagrams().size(), 1u) << "nothing overtakes the guaranteed-order message";

    // The acknowledgement ends the suspension and the held messages leave in the same read pass.
    ASSERT_TRUE(simulator.WaitFor([&] { return simulator.Datagrams()[0].acknowledged; }, 30s));
    ASSERT_TRUE(AckWaiting());
    // One read pass and no CheckTxBuffer. If the held messages were sent only by the buffer
    // service, the wait for three datagrams below would fail.
    root->MessageCheck();
    EXPECT_FALSE(root->IsTxSuspended());
    const auto received = Received(simulator, 3);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].seqNum, 1);
    EXPECT_EQ(received[2].seqNum, 2);
    EXPECT_TRUE(Pump([&] { return Settled(); }));
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();
}

TEST_F(DataLinkTest, UnacknowledgedGuaranteedOrderMessageReleasesTheHeldOnesWhenRetired)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    simulator.SetSilent(true);
    AddRouter(kRouter);
    Send(RouterMessage(kRouter, kGuaranteeOrder));
    Send(RouterMessage(kRouter));
    // The clock runs from 4000 to 19000 in steps of 3000. The first message is sent once and
    // retransmitted five times, then retired on the sixth step. That makes six datagrams, and the
    // held message must be the seventh.
    for (uint32_t step = 1; step <= 6; ++step) {
        root->manual = 1000 + step * 3000;
        root->CheckTxBuffer();
    }
    EXPECT_FALSE(root->IsTxSuspended());
    EXPECT_EQ(root->GetTxFailRecords().size(), 1u);
    EXPECT_EQ(LinesContaining("GuarenteeDeliveryOrder message retirement, was not acknowledged").size(), 1u);
    // Runs the service once more without moving the clock: the held message needs an end of the
    // suspension, not a due time.
    root->CheckTxBuffer();
    const auto received = Received(simulator, 7);
    ASSERT_EQ(received.size(), 7u);
    EXPECT_EQ(received[6].seqNum, 1) << "the held message goes once the first is given up";
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();
}

// ---- Missing and unknown routers ------------------------------------------------------------------------

TEST_F(DataLinkTest, MissingRoutersGetNoMessages)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    simulator.SetSilent(true);
    CXDomain* router = AddRouter(kRouter);
    ASSERT_NE(router, nullptr);

    // Gone Missing after the first transmission: retired at the first due time, not retransmitted.
    Send(RouterMessage(kRouter));
    ASSERT_EQ(Received(simulator, 1).size(), 1u);
    // The status changes while the message is in flight, so the first time-out meets a router that
    // is already Missing. A single step of 3000 ms is then enough to retire it, where a silent but
    // present router would take six.
    router->SetNodeStatus(CXDomain::kStatusMissing, 1);
    ASSERT_TRUE(router->IsMissing());
    root->manual = root->manual.load() + 3000;
    root->CheckTxBuffer();
    EXPECT_TRUE(Settled());
    EXPECT_EQ(root->GetTxFailRecords().size(), 1u);

    // Missing already: refused before buffering, no number used.
    const uint16_t seq = root->GetNextSeqNum();
    Send(RouterMessage(kRouter));
    EXPECT_TRUE(Settled());
    EXPECT_EQ(root->GetNextSeqNum(), seq);
    EXPECT_EQ(LinesContaining("DetermineDestinationMemberships returned false").size(), 1u);
    // Back again, the router's next datagram is the next after the first: the refused message never went.
    router->ClearNodeStatus(CXDomain::kStatusMissing, 1);
    ASSERT_FALSE(router->IsMissing());
    Send(RouterMessage(kRouter));
    const auto received = Received(simulator, 2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].seqNum, seq);
}

TEST_F(DataLinkTest, MessageToAnUnknownRouterIsDiscarded)
{
    // No node with router id 77 is under the root, so the destination has no members. The message
    // is dropped before a number or a buffer entry is used: the next number is still 0.
    Send(RouterMessage(77));
    EXPECT_TRUE(Settled());
    EXPECT_EQ(root->GetNextSeqNum(), 0);
    EXPECT_EQ(LinesContaining("Message discarded, destination count zero!").size(), 1u);
}

TEST_F(DataLinkTest, MessagesAboveTheLargestSizeAreRefused)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    simulator.SetSilent(true);
    // One byte more than the limit, used for both lengths. SendUdpMessage gets the bytes directly
    // with a hand-made destination, so their length is exact and no message coding comes between.
    // 1501 is refused; 1500 leaves as 1500 + 16 = 1516 bytes with its prefix.
    std::vector<uint8_t> bytes(SYSXMSGSIZE_MAX + 1, 0x11);
    struct Case {
        uint32_t length;
        bool sent;
    };
    const Case cases[] = {{SYSXMSGSIZE_MAX + 1, false}, {SYSXMSGSIZE_MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        UdpPrefix prefix;
        prefix.SetFlags(UdpPrefix::kAlwaysSet | UdpPrefix::kByPassMastering);
        CDestination destination;
        destination.m_RouterMembers.AddMember(Loopback(kRouter).Stored(), false);
        EXPECT_EQ(root->SendUdpMessage(prefix, bytes.data(), c.length, destination), c.sent);
    }
    EXPECT_EQ(LinesContaining("WARNING - Tx MessageSize(1501) > SYSXMSGSIZE_MAX(1500) - Too Big!").size(), 1u);
    const auto received = Received(simulator, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes.size(), 1516u);
}

// ---- Clusters ------------------------------------------------------------------------------------------

class DataLinkClusterTest : public DataLinkTest {
protected:
    // Two clusters (mask 255.255.255.240): masters at .50 and .66.
    void SetUpClusters()
    {
        StartSimulator(kFirstMaster);
        StartSimulator(kSecondMaster);
        CDisco& disco = GetDisco();
        // Taken after the simulators have started and held for all insertions, so a reader that
        // takes the same lock sees both clusters or neither.
        CCSLockGuard guard(disco.GetLock(), "test");
        for (const uint8_t master : {kFirstMaster, kSecondMaster}) {
            const IPv4 key(NetU32(Loopback(master).Get() & 0xFFFFFFF0u));
            disco.GetClusterMasters()[key] = 5;
            disco.GetPrimaryMasters()[key] = Loopback(master);
            disco.GetSecondaryMasters()[key] = CDisco::kNoSecondaryMaster;
        }
    }
    // A message to every router.
    void SendToAllRouters() { Send(RouterMessage(SYSX_BROADCAST)); }

    static constexpr uint8_t kFirstMaster = 50;
    static constexpr uint8_t kSecondMaster = 66;
};

TEST_F(DataLinkClusterTest, MessageToAllRoutersGoesToEachClusterMasterAndWaitsForBoth)
{
    SetUpClusters();
    routersim::RouterSimulator& first = *simulators[0];
    routersim::RouterSimulator& second = *simulators[1];
    second.SetSilent(true);
    SendToAllRouters();
    const auto atFirst = Received(first, 1);
    const auto atSecond = Received(second, 1);
    ASSERT_EQ(atFirst.size(), 1u);
    ASSERT_EQ(atSecond.size(), 1u);
    EXPECT_EQ(atFirst[0].flags, 0x00000500u) << "STM 1, not targeted";
    EXPECT_EQ(atSecond[0].flags, 0x00000500u);
    ASSERT_TRUE(first.WaitFor([&] { return first.Datagrams()[0].acknowledged; }, 30s));
    ASSERT_TRUE(AckWaiting());
    root->MessageCheck();
    // A single entry stands for the message to both clusters. The first acknowledgement strikes
    // off its own cluster and the entry stays until the second one is struck off as well.
    EXPECT_EQ(root->GetInFlightCount(), 1u) << "the second cluster has not acknowledged";
    second.SetSilent(false);
    // The second simulator kept silent about the first datagram. Moving the clock by one retry
    // interval makes a retransmission due, which gives it something to acknowledge. No failure may
    // be recorded on the way.
    root->manual = root->manual.load() + 3000;
    EXPECT_TRUE(Pump([&] { return Settled(); }));
    EXPECT_TRUE(root->GetTxFailRecords().empty());
}

TEST_F(DataLinkClusterTest, NotForMeAcknowledgementsSettleTheClusterOnlyWhenTheyMayDoSo)
{
    SetUpClusters();
    struct Case {
        unsigned kind;
        bool settles;
    };
    // Two kinds of answer from a master that did not take the message for itself: kind 2 still
    // settles its cluster, while kind 3 must leave the entry as it was.
    const Case cases[] = {{2, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (auto& simulator : simulators)
            simulator->SetAckKind(c.kind);
        // The simulators keep the datagrams of the earlier case, so this case's datagram is found
        // at index before. One index serves both, since the first case sent one datagram to each
        // master.
        const size_t before = simulators[0]->Datagrams().size();
        SendToAllRouters();
        Received(*simulators[0], before + 1);
        Received(*simulators[1], before + 1);
        for (auto& simulator : simulators)
            ASSERT_TRUE(simulator->WaitFor([&] { return simulator->Datagrams()[before].acknowledged; }, 30s));
        // Both acknowledgements are on their way: one that settles does so at
        // once; one that does not is given a while to prove it (a slow machine
        // only gives it longer).
        const bool settled = Pump([&] { return Settled(); }, c.settles ? 30000ms : 300ms);
        EXPECT_EQ(settled, c.settles);
        // Kind 3 changed nothing: retire what is left before the next case.
        for (int pass = 0; pass < 6; ++pass) {
            root->manual = root->manual.load() + 3000;
            root->CheckTxBuffer();
        }
        EXPECT_TRUE(Settled());
    }
}

TEST_F(DataLinkClusterTest, GroupMessagesGoToTheMastersOrNowhere)
{
    SetUpClusters();
    const auto groupMessage = [](uint32_t group) {
        // With kGroup in the header, the address word is read as a group number instead of a
        // router id.
        SysXMsgBuffer buffer = Buffer({Hdr(8, kChain | kGroup | SYSX_HDR_SEND_ROUTERS), group});
        CXMsg msg;
        msg.ChangeTree(buffer.data(), false);
        msg.AddOperation(SysXMakeOperation(kBrowseSet, 1));
        return buffer;
    };
    // With DiscoFlags bit 13 the local node addresses every cluster with a known master.
    local->SetDiscoFlags(local->GetDiscoFlags() | (1u << 13));
    struct Case {
        uint32_t group;
        size_t datagramsEach;
    };
    // The local node holds neither group. Group 0 is refused before a number is used; group 5 goes
    // to both masters, because bit 13 makes the node address every cluster with a known master.
    const Case cases[] = {{0, 0}, {5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        CaptureLog();
        const uint16_t seq = root->GetNextSeqNum();
        Send(groupMessage(c.group));
        EXPECT_EQ(root->GetNextSeqNum(), seq + (c.datagramsEach != 0 ? 1 : 0));
        // The counts run over the cases: a datagram sent for the group that
        // goes nowhere would have come before the next group's.
        for (auto& simulator : simulators)
            EXPECT_EQ(Received(*simulator, c.datagramsEach).size(), c.datagramsEach);
        if (c.datagramsEach == 0) {
            EXPECT_EQ(LinesContaining("DetermineDestinationMemberships returned false").size(), 1u);
        }
        EXPECT_TRUE(Pump([&] { return Settled(); }));
    }
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();
}

// A plain UDP socket of the test's: a listener or a router's acknowledging end.
class PeerSocket {
public:
    // Bound to stored:port (0.0.0.0 for a listener that also hears broadcasts).
    PeerSocket(uint32_t stored, uint16_t port)
    {
        // A failed socket or bind is remembered in m_Bound rather than thrown. The users of the
        // class check IsBound before relying on it.
        m_Fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = stored;
        at.sin_port = htons(port);
        m_Bound = m_Fd >= 0 && bind(m_Fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) == 0;
        // 200 ms without a datagram make recv return an error. ReadAll depends on this to come to
        // an end; without the time-out it would block on a quiet socket.
        timeval wait{0, 200 * 1000};
        if (m_Bound)
            setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    }
    ~PeerSocket()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    // Not copyable: two objects with the same descriptor would both close it.
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    bool IsBound() const { return m_Bound; }
    uint16_t Port() const
    {
        // Asks the system for the port, since the sockets here are bound with port 0 and the real
        // number is known only after the bind.
        sockaddr_in at{};
        socklen_t size = sizeof(at);
        getsockname(m_Fd, reinterpret_cast<sockaddr*>(&at), &size);
        return ntohs(at.sin_port);
    }
    bool SendTo(const std::vector<uint8_t>& bytes, uint32_t stored, uint16_t port) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = stored;
        to.sin_port = htons(port);
        return sendto(m_Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) ==
               static_cast<ssize_t>(bytes.size());
    }
    // The datagrams that arrive until the socket stays quiet for 200 ms.
    std::vector<std::vector<uint8_t>> ReadAll() const
    {
        // Even an empty result takes the full 200 ms of silence, which is what lets a test say
        // that nothing was sent. The buffer of 2048 bytes is larger than the largest datagram of
        // the data link, 1516 bytes, so none is cut short.
        std::vector<std::vector<uint8_t>> all;
        for (;;) {
            std::vector<uint8_t> bytes(2048);
            const ssize_t got = recv(m_Fd, bytes.data(), bytes.size(), 0);
            if (got < 0)
                return all;
            bytes.resize(static_cast<size_t>(got));
            all.push_back(std::move(bytes));
        }
    }

private:
    int m_Fd = -1;
    bool m_Bound = false;
};

// Clusters of mask 255.255.255.240 whose masters sit at 127.0.0.50, .66, .82 ...
class DataLinkMastersTest : public DataLinkTest {
protected:
    void SetUp() override
    {
        DataLinkTest::SetUp();
        // The group commands look for the local node's groups container.
        local->CreateChildren();
        ASSERT_NE(local->GetGroupsContainer(), nullptr);
    }
    static uint8_t MasterOf(size_t cluster) { return static_cast<uint8_t>(50 + 16 * cluster); }
    static IPv4 KeyOf(size_t cluster) { return IPv4(NetU32(Loopback(MasterOf(cluster)).Get() & 0xFFFFFFF0u)); }

    void SetMasters(size_t cluster, IPv4 primary, IPv4 secondary)
    {
        CDisco& disco = GetDisco();
        CCSLockGuard guard(disco.GetLock(), "test");
        // Assignment through the index operator replaces an existing entry, so a test can give the
        // same cluster other masters from case to case.
        disco.GetClusterMasters()[KeyOf(cluster)] = 5;
        disco.GetPrimaryMasters()[KeyOf(cluster)] = primary;
        disco.GetSecondaryMasters()[KeyOf(cluster)] = secondary;
    }

    // The root's master and router ports aimed at port.
    void AimAt(uint16_t port)
    {
        CEthDR::DataLinkPorts ports = root->GetDataLinkPorts();
        ports.router = ports.masters = port;
        root->SetDataLinkPorts(ports);
    }

    // Group number of the local node whose cluster list holds the first clusters.
    void AddGroup(uint32_t number, size_t clusters)
    {
        CXParent* groups = local->GetGroupsContainer();
        ASSERT_NE(groups, nullptr);
        auto* group = new CXNode(CProductId(SF_Group), number, nullptr);
        // Both lists of a group have the same type, so the order in which they are added tells
        // them apart: clusters first, routers second. The empty router list is added too, because
        // a missing one is reported as an assertion and would upset the counts.
        auto* clusterList = new Cu32xMemb();
        for (size_t cluster = 0; cluster < clusters; ++cluster)
            clusterList->AddMember(KeyOf(cluster).Stored(), false);
        group->GetVarLenFields()->AddField(clusterList);
        group->GetVarLenFields()->AddField(new Cu32xMemb()); // no routers of its own
        ASSERT_TRUE(groups->AddSubNode(group, 0, false));
    }

    // An acknowledgement of seq from the master of cluster to the root's ack socket.
    void AckFrom(size_t cluster, uint16_t seq, unsigned kind = 1)
    {
        // The source address tells the root which cluster is answering, so the socket is bound to
        // that master's address; the source port is left to the system. The socket may close on
        // return, since the datagram has been handed to the kernel by then.
        PeerSocket router(Loopback(MasterOf(cluster)).Stored(), 0);
        ASSERT_TRUE(router.IsBound());
        // An acknowledgement is a bare 16-byte prefix. Its kind sits one bit up in the flags, so
        // the default kind 1 appears as 0x2.
        const auto ack = routersim::RouterSimulator::MakePrefix(seq, UdpPrefix::kAlwaysSet | (kind << 1), 0, 0);
        ASSERT_TRUE(router.SendTo(ack, Loopback(kLocal).Stored(), BoundPort(root->GetAckSocket())));
    }

    static SysXMsgBuffer GroupMessage(uint32_t group)
    {
        SysXMsgBuffer buffer = Buffer({Hdr(8, kChain | kGroup | SYSX_HDR_SEND_ROUTERS), group});
        CXMsg msg;
        msg.ChangeTree(buffer.data(), false);
        msg.AddOperation(SysXMakeOperation(kBrowseSet, 1));
        return buffer;
    }
};

// The broadcast leaves the machine's networks alone: the whole test process
// moves into a network namespace of its own before the root makes its sockets.
class DataLinkBroadcastTest : public DataLinkMastersTest {
protected:
    void SetUp() override
    {
        std::string why;
        // A socket stays in the network namespace in which it was made, so entering one later
        // would leave the root's sockets outside. If this fails, the base set-up is not run, nor
        // is the test body.
        ASSERT_TRUE(nettest::EnterOwnNetNamespace(why)) << why;
        DataLinkMastersTest::SetUp();
    }
    void TearDown() override
    {
        // The options belong to the process. Without this, the broadcast setting of the last case
        // would be seen by the tests that follow.
        GetSystemOptions().SetPreferences(m_Preferences);
        DataLinkMastersTest::TearDown();
    }
    // Read when the fixture is constructed, before SetUp, so TearDown has the right value to
    // restore even if SetUp stops early.
    const uint32_t m_Preferences = GetSystemOptions().GetPreferences();
};

TEST_F(DataLinkBroadcastTest, MoreThanFourClustersAreReachedByOneBroadcastWhenTheOptionAllowsIt)
{
    constexpr uint32_t kBroadcastOption = 1u << 16;
    PeerSocket listener(0, 0); // hears the broadcast and the masters' datagrams alike
    ASSERT_TRUE(listener.IsBound());
    AimAt(listener.Port());
    for (size_t cluster = 0; cluster < 5; ++cluster)
        SetMasters(cluster, Loopback(MasterOf(cluster)), CDisco::kNoSecondaryMaster);
    struct Case {
        const char* name;
        size_t clusters;
        bool option;
        size_t datagrams;
    };
    // The limit is tested from both sides: four clusters still get a datagram each although
    // broadcast is allowed, and the fifth turns them into one. Without the option five clusters
    // mean five datagrams.
    const Case cases[] = {
        {"five clusters, broadcast allowed", 5, true, 1},
        {"four clusters, broadcast allowed", 4, true, 4},
        {"five clusters, broadcast not allowed", 5, false, 5},
    };
    uint32_t group = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetSystemOptions().SetPreferences(c.option ? (m_Preferences | kBroadcastOption)
                                                   : (m_Preferences & ~kBroadcastOption));
        // A new group for each case, 11, 12 and 13, holding as many clusters as the case needs.
        // All five masters stay in the tables, so it is the group's list that limits the number
        // reached.
        AddGroup(++group, c.clusters);
        const uint16_t seq = root->GetNextSeqNum();
        Send(GroupMessage(group));
        const auto datagrams = listener.ReadAll();
        ASSERT_EQ(datagrams.size(), c.datagrams);
        // The listener hears every datagram on one socket, so the receiver is taken from the
        // destination word at offset 12 of the prefix. As a set it also shows duplicates: the size
        // would then fall short of the datagram count.
        std::set<uint32_t> destinations;
        for (const std::vector<uint8_t>& datagram : datagrams) {
            ASSERT_GE(datagram.size(), UdpPrefix::kSize);
            const UdpPrefix prefix = UdpPrefix::FromWire(datagram.data());
            EXPECT_EQ(prefix.GetSeqNum(), seq);
            // The broadcast adds 0x80 to the 0x500 of a message to masters.
            EXPECT_EQ(prefix.GetFlags(), c.datagrams == 1 ? 0x00000580u : 0x00000500u) << "Broadcast only when alone";
            EXPECT_EQ(StoredAt(datagram, 8), Loopback(kLocal).Stored()) << "source";
            destinations.insert(StoredAt(datagram, 12));
        }
        std::set<uint32_t> expected;
        for (size_t cluster = 0; cluster < c.clusters; ++cluster)
            expected.insert(c.datagrams == 1 ? 0xFFFFFFFFu : Loopback(MasterOf(cluster)).Stored());
        EXPECT_EQ(destinations, expected);

        // Each cluster still acknowledges for itself: the last one settles the message.
        for (size_t cluster = 0; cluster < c.clusters; ++cluster) {
            EXPECT_EQ(root->GetInFlightCount(), 1u) << cluster << " clusters have acknowledged";
            // Acknowledgements go in one at a time, each followed by its own read pass. The check
            // at the top of the loop can therefore show that the message stays in flight until the
            // last cluster has answered, even after a single broadcast.
            AckFrom(cluster, seq);
            ASSERT_TRUE(AckWaiting());
            root->MessageCheck();
        }
        EXPECT_TRUE(Pump([&] { return Settled(); }));
    }
    EXPECT_TRUE(root->GetTxFailRecords().empty());
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();
}

TEST_F(DataLinkMastersTest, AClusterIsReachedThroughWhicheverOfItsMastersIsKnown)
{
    PeerSocket listener(0, 0);
    ASSERT_TRUE(listener.IsBound());
    AimAt(listener.Port());
    const IPv4 primary = Loopback(MasterOf(0));
    const IPv4 secondary = Loopback(static_cast<uint8_t>(MasterOf(0) + 1));
    const IPv4 unknown = CDisco::kNoSecondaryMaster;
    const IPv4 broadcast = IPv4::FromStored(0xFFFFFFFFu);
    struct Case {
        const char* name;
        IPv4 primary;
        IPv4 secondary;
        const char* reached; // null: nothing leaves
        const char* logged;
    };
    const Case cases[] = {
        {"primary known", primary, secondary, "127.0.0.50", nullptr},
        {"primary unknown", unknown, secondary, "127.0.0.51", "Swapping to Master: 127.0.0.51"},
        {"primary the broadcast address", broadcast, secondary, "127.0.0.51", "Swapping to Master: 127.0.0.51"},
        {"neither known", unknown, unknown, nullptr, "SendUdpMessageToMembers - Got bad master 127.0.0.48:0.0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases log the same line about swapping, and each expects to find it once, so the
        // capture starts afresh for each case.
        CaptureLog();
        LetThrough(DF_TRANSPORT, DL_DETAIL);
        SetMasters(0, c.primary, c.secondary);
        const uint16_t seq = root->GetNextSeqNum();
        Send(RouterMessage(SYSX_BROADCAST));
        const auto datagrams = listener.ReadAll();
        if (c.logged != nullptr)
            EXPECT_EQ(LinesContaining(c.logged).size(), 1u);
        else
            EXPECT_TRUE(LinesContaining("Swapping to Master").empty());
        if (c.reached == nullptr) {
            EXPECT_TRUE(datagrams.empty());
            // Nothing left, so the message waits for a master to become known and is retired in the end.
            for (int pass = 0; pass <= 6; ++pass) {
                root->manual = root->manual.load() + 3000;
                root->CheckTxBuffer();
            }
            EXPECT_TRUE(Settled());
            continue;
        }
        ASSERT_EQ(datagrams.size(), 1u);
        EXPECT_EQ(IPv4Text(IPv4::FromStored(StoredAt(datagrams[0], 12))), c.reached);
        EXPECT_EQ(UdpPrefix::FromWire(datagrams[0].data()).GetSTM(), 1u) << "the primary is still the one asked for";
        // The master that was reached acknowledges for its cluster.
        PeerSocket master(IPv4::FromStored(StoredAt(datagrams[0], 12)).Stored(), 0);
        ASSERT_TRUE(master.IsBound());
        ASSERT_TRUE(master.SendTo(routersim::RouterSimulator::MakePrefix(seq, UdpPrefix::kAlwaysSet | 0x2, 0, 0),
                                  Loopback(kLocal).Stored(), BoundPort(root->GetAckSocket())));
        EXPECT_TRUE(Pump([&] { return Settled(); }));
    }
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();
}

TEST_F(DataLinkMastersTest, LocalGroupMembersGoToTheMasterOfTheAddressedRoutersCluster)
{
    constexpr uint16_t kSetLocalGroupMembers = 121;
    PeerSocket listener(0, 0);
    ASSERT_TRUE(listener.IsBound());
    AimAt(listener.Port());
    SetMasters(1, Loopback(MasterOf(1)), CDisco::kNoSecondaryMaster); // cluster 127.0.0.64
    const auto message = [](uint32_t router) {
        SysXMsgBuffer buffer = Buffer({Hdr(8, kChain | SYSX_HDR_SEND_ROUTERS), router});
        CXMsg msg;
        msg.ChangeTree(buffer.data(), false);
        msg.AddOperation(SysXMakeOperation(kSetLocalGroupMembers, 1));
        return buffer;
    };
    struct Case {
        const char* name;
        uint32_t router;     // the message's 24-bit router address
        const char* reached; // null: nothing leaves
    };
    // The cluster follows from the router address: 70 & 240 and 66 & 240 are both 64, whose master
    // is .66, while 90 & 240 = 80 has none. No router node is added for any of them, so the choice
    // rests on the address and the master table.
    const Case cases[] = {
        {"a router of a cluster with a master", 70, "127.0.0.66"},
        {"the master itself", 66, "127.0.0.66"},
        {"a router of a cluster without a master", 90, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t seq = root->GetNextSeqNum();
        Send(message(c.router));
        const auto datagrams = listener.ReadAll();
        if (c.reached == nullptr) {
            EXPECT_TRUE(datagrams.empty());
            EXPECT_TRUE(Settled()) << "a destination left empty keeps no entry";
            EXPECT_EQ(root->GetNextSeqNum(), seq) << "and uses no number";
            continue;
        }
        ASSERT_EQ(datagrams.size(), 1u);
        EXPECT_EQ(IPv4Text(IPv4::FromStored(StoredAt(datagrams[0], 12))), c.reached);
        EXPECT_EQ(UdpPrefix::FromWire(datagrams[0].data()).GetFlags(), 0x00000500u) << "to the master, not targeted";
        // Cluster 1 acknowledges, whichever router the message named: the datagram went to its
        // master.
        AckFrom(1, seq);
        EXPECT_TRUE(Pump([&] { return Settled(); }));
    }
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();
}

TEST_F(DataLinkMastersTest, GroupRecordsAndClusterListsGoToTheGroupsOwnClusters)
{
    constexpr uint16_t kSetGlobalGroup = 120;
    constexpr uint16_t kSetGlobalGroupMembers = 122;
    PeerSocket listener(0, 0);
    ASSERT_TRUE(listener.IsBound());
    AimAt(listener.Port());
    for (size_t cluster = 0; cluster < 3; ++cluster)
        SetMasters(cluster, Loopback(MasterOf(cluster)), CDisco::kNoSecondaryMaster);
    constexpr uint32_t kGroupNumber = 7;
    // Three clusters have masters but the group lists the first two. A datagram to .82 would show
    // that the message's broadcast router address was followed instead of the group's own list.
    AddGroup(kGroupNumber, 2);
    // As a group of the local node sends them: to every router, the group at the device level.
    const auto message = [](uint16_t command, uint32_t group) {
        // Four words, so the header length is 16: the header word, the router level set to
        // broadcast, the groups container and the group's number.
        SysXMsgBuffer buffer = Buffer(
            {Hdr(16, kChain | SYSX_HDR_SEND_ROUTERS), More(SYSX_BROADCAST), More(CXDomain::kGroupsId), group});
        CXMsg msg;
        msg.ChangeTree(buffer.data(), false);
        msg.AddOperation(SysXMakeOperation(command, 0));
        return buffer;
    };
    for (const uint16_t command : {kSetGlobalGroup, kSetGlobalGroupMembers}) {
        SCOPED_TRACE(command);
        const uint16_t seq = root->GetNextSeqNum();
        Send(message(command, kGroupNumber));
        std::set<uint32_t> destinations;
        for (const std::vector<uint8_t>& datagram : listener.ReadAll())
            destinations.insert(StoredAt(datagram, 12));
        EXPECT_EQ(destinations, (std::set<uint32_t>{Loopback(MasterOf(0)).Stored(), Loopback(MasterOf(1)).Stored()}))
            << "the group's two clusters, not the third";
        // Both clusters must answer, since the entry holds the two as members. Settling here also
        // leaves the link idle for the next command.
        AckFrom(0, seq);
        AckFrom(1, seq);
        EXPECT_TRUE(Pump([&] { return Settled(); }));
    }
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();

    // A group the local node does not hold is reported and nothing leaves.
    Send(message(kSetGlobalGroupMembers, 99));
    EXPECT_TRUE(listener.ReadAll().empty());
    EXPECT_TRUE(Settled());
    // The log has been captured without a restart since set-up and the count was 0 just above, so
    // this one report belongs to the unknown group.
    EXPECT_EQ(DataLinkAsserts(), 1u);
}

// ---- Received datagrams ----------------------------------------------------------------------------------

TEST_F(DataLinkTest, CreateGoesOnWithoutTheListenerAndSaysSo)
{
    // Another listener holds the port on the computer's address.
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = Loopback(kLocal).Stored();
    // The port in the address is zero, so the system picks a free one. It is read back below and
    // given to the root as its transport port, which makes the clash certain without relying on a
    // particular number.
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // The holder has to listen and not just be bound: Linux refuses a second listener on the same
    // address and port even when address reuse is requested.
    ASSERT_EQ(listen(holder, 1), 0);
    socklen_t size = sizeof at;
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&at), &size), 0);
    root->SetTransportPort(ntohs(at.sin_port));

    root->Create();
    EXPECT_EQ(LinesContaining("CEthDR::Create - CreateTCPListenerSocket failed").size(), 1u);
    EXPECT_NE(root->GetAckSocket(), nullptr) << "the data link's sockets are made all the same";
    EXPECT_NE(root->GetSendSocket(), nullptr);
    close(holder);
}

TEST_F(DataLinkTest, BadDatagramsAreDroppedWithALogLine)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    simulator.SetSilent(true);
    AddRouter(kRouter);
    Send(RouterMessage(kRouter)); // sequence number 0 in flight

    const int peer = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(peer, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    // The peer takes the router's own address, on a port of its own beside the silent simulator.
    // Its datagrams thus come from the address the root is waiting for, and it is their form that
    // must keep them from settling the message.
    from.sin_addr.s_addr = Loopback(kRouter).Stored();
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&from), sizeof(from)), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = Loopback(kLocal).Stored();
    to.sin_port = htons(BoundPort(root->GetAckSocket()));
    const auto ack = [](uint32_t kind) {
        // Carries sequence number 0, the one in flight. Apart from the short datagram, each bad
        // case would therefore match the entry if its length or kind were not checked.
        return routersim::RouterSimulator::MakePrefix(0, UdpPrefix::kAlwaysSet | (kind << 1), 0, 0);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged; // null: dropped without a line
    };
    // A proper acknowledgement is the 16-byte prefix alone. At 40 bytes it has 24 bytes too many
    // but still fits the receive buffer; at 1600 it exceeds even the largest data link datagram of
    // 1516 bytes. The two meet different checks and different log lines.
    std::vector<uint8_t> longAck = ack(1);
    longAck.resize(40, 0);
    std::vector<uint8_t> overlong = ack(1);
    overlong.resize(1600, 0);
    const Case cases[] = {
        {"short", std::vector<uint8_t>(8, 0x01), "datagram too short"},
        {"acknowledgement with a body", longAck, "acknowledgement of 40 bytes"},
        {"longer than the receive buffer", overlong, "datagram too long"},
        {"unknown kind", ack(5), "ValidateUDPMessage() == false"},
        {"data", ack(0), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLog();
        ASSERT_EQ(sendto(peer, c.bytes.data(), c.bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                  static_cast<ssize_t>(c.bytes.size()));
        // One datagram and one read pass per case, so the log line found afterwards belongs to
        // this case and nothing is left in the socket for the next.
        ASSERT_TRUE(AckWaiting());
        root->MessageCheck();
        if (c.logged != nullptr)
            EXPECT_EQ(LinesContaining(c.logged).size(), 1u);
        else
            EXPECT_TRUE(LinesContaining("ValidateUDPMessage").empty());
        EXPECT_EQ(root->GetInFlightCount(), 1u) << "nothing settled";
    }

    // A good acknowledgement from the router still settles the message.
    const std::vector<uint8_t> good = ack(1);
    ASSERT_EQ(sendto(peer, good.data(), good.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 16);
    EXPECT_TRUE(Pump([&] { return Settled(); }));
    close(peer);
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();
}

TEST_F(DataLinkTest, AcknowledgementFromAnotherRouterLeavesATargetedMessageAlone)
{
    routersim::RouterSimulator& target = StartSimulator(kRouter);
    target.SetSilent(true);
    routersim::RouterSimulator& other = StartSimulator(kRouter + 1);
    // A node is added for .41 and none for .42. The acknowledgement below has the right sequence
    // number and kind 1; its source address is the one thing wrong with it.
    AddRouter(kRouter);
    Send(RouterMessage(kRouter));
    ASSERT_EQ(Received(target, 1).size(), 1u);
    // The other router answers for sequence number 0 as if it had been asked.
    const std::vector<uint8_t> ack = routersim::RouterSimulator::MakePrefix(0, UdpPrefix::kAlwaysSet | 0x2, 0, 0);
    const int peer = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = Loopback(kRouter + 1).Stored();
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&from), sizeof(from)), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = Loopback(kLocal).Stored();
    to.sin_port = htons(BoundPort(root->GetAckSocket()));
    ASSERT_EQ(sendto(peer, ack.data(), ack.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 16);
    ASSERT_TRUE(AckWaiting());
    root->MessageCheck();
    close(peer);
    // The message waits for .41 alone, so an answer from .42 removes nothing. The mismatch is
    // reported as one assertion.
    EXPECT_EQ(root->GetInFlightCount(), 1u);
    EXPECT_EQ(DataLinkAsserts(), 1u);
    (void)other;
}

TEST_F(DataLinkTest, WithTheThreadsRunningHeldMessagesLeaveAsAcknowledgementsFreeTheirPlaces)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    AddRouter(kRouter);
    // With 20 messages and four places, most have to be held unless acknowledgements come in while
    // the loop is still sending.
    SetTxWindow(4);
    // Set before the threads start and before the first message, so all due times are taken from
    // the same clock. Speed 1 is real time: a retransmission would need an acknowledgement to take
    // 3000 ms.
    root->speed = 1;
    // The receive thread reads the acknowledgements and wakes the queue
    // thread, whose buffer service sends the held messages.
    root->MyCreateThread(0);
    ASSERT_TRUE(root->IsReceiveThreadRunning());
    constexpr int kMessages = 20;
    for (int i = 0; i < kMessages; ++i)
        Send(RouterMessage(kRouter));
    // WaitUntil only watches. Pump is not used here because it would read the socket and run the
    // buffer service alongside the root's own threads, and the test could no longer show that
    // those do the work.
    EXPECT_TRUE(WaitUntil([&] { return Settled(); }));
    EXPECT_TRUE(LinesContaining("entry not found").empty()) << "no acknowledgement came before its entry";
    // The threads are stopped before the results are examined, so nothing is sent or recorded
    // between one check and the next.
    root->KillThreadAndEvents();
    const auto received = simulator.Datagrams();
    ASSERT_EQ(received.size(), static_cast<size_t>(kMessages)) << "each sent once, none retried";
    for (int i = 0; i < kMessages; ++i)
        EXPECT_EQ(received[static_cast<size_t>(i)].seqNum, i);
    EXPECT_TRUE(root->GetTxFailRecords().empty());
}

// ---- Loss and delay --------------------------------------------------------------------------------------

TEST_F(DataLinkTest, UnderLossAndDelayEveryMessageIsSettledOnceOrReportedFailed)
{
    routersim::RouterSimulator& simulator = StartSimulator(kRouter);
    // Acknowledgements come later than the first retransmission, and a third
    // of the datagrams is lost.
    simulator.SetDropShare(0.3, 4711);
    // At 60 times the speed, 60 real milliseconds are 3600 on the root's clock, more than the
    // retry interval of 3000. Even a message that gets through at once is retransmitted before its
    // acknowledgement arrives, so late and repeated acknowledgements are part of the run.
    simulator.SetAckDelay(60);
    AddRouter(kRouter);
    root->speed = 60; // 3000 ms of the root's clock pass in 50 ms
    constexpr int kMessages = 60;
    for (int i = 0; i < kMessages; ++i) {
        // The loop index is the payload's fill. Numbers start at 0 in a new root, so message i has
        // sequence number i, and the content can be checked against the number at the end.
        Send(RouterMessage(kRouter, 0, 8, static_cast<uint8_t>(i)));
        root->MessageCheck();
    }
    ASSERT_TRUE(Pump([&] { return Settled(); }, 60s));
    // The last message may settle while delayed acknowledgements of its copies are still to come.
    // They are waited for and read, so any assertion they cause is in the log before it is counted
    // at the end.
    simulator.WaitForSends(30s);
    root->MessageCheck();

    std::map<uint16_t, std::vector<routersim::ReceivedDatagram>> bySeq;
    for (const routersim::ReceivedDatagram& datagram : simulator.Datagrams())
        bySeq[datagram.seqNum].push_back(datagram);
    std::set<uint16_t> failed;
    // insert reports false in second when the number is already present, so a message recorded as
    // failed twice is caught here.
    for (const CEthDR::TxFailRecord& record : root->GetTxFailRecords())
        EXPECT_TRUE(failed.insert(record.seqNum).second) << "reported failed twice: " << record.seqNum;
    ASSERT_EQ(bySeq.size(), static_cast<size_t>(kMessages));
    size_t retransmitted = 0;
    for (auto& [seq, datagrams] : bySeq) {
        SCOPED_TRACE(seq);
        ASSERT_LT(seq, kMessages);
        // One transmission and at most five retransmissions.
        EXPECT_LE(datagrams.size(), 6u);
        retransmitted += datagrams.size() - 1;
        // Every copy of a number carries the same message, so a router that
        // applies a number once applies each message once.
        for (const routersim::ReceivedDatagram& copy : datagrams) {
            // The kind differs between a first transmission (0) and later copies (4), so it is
            // masked out; the other flags must agree. The message is compared from offset 16,
            // behind the prefix.
            EXPECT_EQ(copy.flags & ~UdpPrefix::kKindMask, datagrams[0].flags & ~UdpPrefix::kKindMask);
            EXPECT_TRUE(std::equal(copy.bytes.begin() + 16, copy.bytes.end(), datagrams[0].bytes.begin() + 16,
                                   datagrams[0].bytes.end()));
        }
        // The last of the 8 payload bytes is fill + 7 * 37 = fill + 259, which is fill + 3 modulo
        // 256. Number 0 must end in 3 and number 59 in 62.
        EXPECT_EQ(datagrams[0].bytes.back(), static_cast<uint8_t>(seq + 7 * 37)) << "the message sent with the number";
        const bool delivered =
            std::any_of(datagrams.begin(), datagrams.end(), [](const auto& d) { return d.acknowledged; });
        // Both may be true at once: a router can have acknowledged a message whose acknowledgement
        // came after the root gave it up. What may not happen is neither.
        EXPECT_TRUE(delivered || failed.count(seq) == 1) << "lost silently";
    }
    // Makes sure the run tested what it is meant to. Without a single retransmission the checks
    // above would pass without having met loss or delay.
    EXPECT_GT(retransmitted, 0u) << "the run met loss";
    EXPECT_EQ(root->GetTxQueueCount(), 0u);
    EXPECT_EQ(DataLinkAsserts(), 0u) << AssertLines();
}

} // namespace
