// The text-protocol server as the root factory makes it for "/breniknet":
// clients on the loopback network send text and raw requests over TCP and
// UDP and read the replies; the connection limit, the framing of the TCP
// stream, the datagram walk and the allowed clients are seen from outside.
// The process moves into a network namespace of its own first, so that the
// protocol's fixed ports are the test's alone.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/NetTypes.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "products/NodeFactory.h"
#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsFilter.h"
#include "model/ApplicationState.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/BrenikNetTables.h"
#include "settings/UserProfile.h"
#include "system/BrenikNet.h"
#include "system/RootFactory.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kServer = "127.0.0.1";
constexpr const char* kClient = "127.0.0.3";

sockaddr_in EndPoint(const char* address, uint16_t port)
{
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_port = htons(port);
    inet_pton(AF_INET, address, &end.sin_addr);
    return end;
}

// One socket of a client, closed with the object.
class ClientSocket {
public:
    ClientSocket(int type, const char* address, uint16_t port) : m_Fd(socket(AF_INET, type, 0))
    {
        const int on = 1;
        setsockopt(m_Fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in local = EndPoint(address, port);
        m_Bound = bind(m_Fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    }
    ~ClientSocket()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    bool Bound() const { return m_Bound; }
    int Fd() const { return m_Fd; }

    bool Connect(uint16_t port = CBrenikNet::kTCPPort)
    {
        const sockaddr_in server = EndPoint(kServer, port);
        return connect(m_Fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
    }
    bool Send(const std::string& bytes)
    {
        return send(m_Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    bool SendTo(const std::string& bytes, uint16_t port = CBrenikNet::kUDPMessagePort)
    {
        const sockaddr_in server = EndPoint(kServer, port);
        return sendto(m_Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server),
                      sizeof server) == static_cast<ssize_t>(bytes.size());
    }
    // What arrives within the wait: one read (a datagram, or what the stream has).
    // Empty on a time-out; closed tells that the peer ended the stream.
    std::string Read(std::chrono::milliseconds wait, bool* closed = nullptr)
    {
        pollfd entry{m_Fd, POLLIN, 0};
        if (closed != nullptr)
            *closed = false;
        if (poll(&entry, 1, static_cast<int>(wait.count())) <= 0)
            return {};
        char buffer[4096];
        const ssize_t got = recv(m_Fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            if (closed != nullptr)
                *closed = true;
            return {};
        }
        return std::string(buffer, static_cast<size_t>(got));
    }
    // Stream text up to and including the terminator of the last part ("#").
    std::string ReadText(std::chrono::milliseconds wait = 30s)
    {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + wait;
        while (text.empty() || text.back() != '#') {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            bool closed = false;
            const std::string more = Read(left, &closed);
            if (closed)
                break;
            text += more;
        }
        return text;
    }
    // Whether the server closed the stream within the wait.
    bool ClosedWithin(std::chrono::milliseconds wait)
    {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            bool closed = false;
            Read(50ms, &closed);
            if (closed)
                return true;
        }
        return false;
    }

private:
    int m_Fd;
    bool m_Bound = false;
};

// A raw record as a client sends it: the words in network order.
std::string Raw(const BrenikNetMsg& msg, const std::string& data = {})
{
    std::string bytes(BrenikNetMsg::kRawSize, '\0');
    msg.WriteRaw(reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes + data;
}

BrenikNetMsg RawQuery(uint16_t command, bool replyRequired)
{
    BrenikNetMsg msg;
    msg.SetCommand(command);
    msg.SetVersionField(2);
    msg.SetType(AVRawCommandOrQuery);
    msg.SetReplyRequired(replyRequired);
    return msg;
}

class TextProtocolServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(nettest::EnterOwnNetNamespace(why)) << why;
        CaptureLog();
        // The server's refusals are written at the warning level.
        saved = GetDiagnostics().GetFeatureEntry(DF_BRENIKNET);
        DiagnosticsFeatureEntry entry = saved;
        entry.enabled = 1;
        entry.maxLevel = DL_WARNING;
        entry.subFeatureMask = kDiagAllSubFeatures;
        GetDiagnostics().SetFeatureEntry(DF_BRENIKNET, entry);
        sampledesign::LoadBuiltInProducts(data.path);
        GetApplicationState().SetTextProtocolServer(true);
    }
    void TearDown() override
    {
        if (root != nullptr)
            Close();
        GetApplicationState().SetTextProtocolServer(false);
        GetUserProfile().SetString(CBrenikNet::kAllowedClientsKey, "");
        GetDiagnostics().SetFeatureEntry(DF_BRENIKNET, saved);
        sampledesign::UnloadProducts();
    }

    // The application root of an offline workgroup on the loopback interface.
    void Open()
    {
        CWorkgroup record;
        record.SetName("Server workgroup", false);
        record.SetInterface(IPv4Interface("lo", IPv4::Parse(kServer), IPv4::Parse("255.0.0.0"), IPv4(),
                                          IPv4::Parse("127.255.255.255")));
        root = ::CreateSysXRoot(record, nullptr, false);
        ASSERT_NE(root, nullptr);
        server = dynamic_cast<CBrenikNet*>(root);
        ASSERT_NE(server, nullptr) << "serving the text protocol, the application root is its server";
        ASSERT_NE(server->GetAVListener(), nullptr);
        ASSERT_NE(server->GetAVMessageSocket(), nullptr);
    }

    // The order the main frame closes the application root in.
    void Close()
    {
        root->KillThreadAndEvents();
        root->DestructorHelper(false);
        CXNode::SetAppRoot(nullptr);
        delete root;
        root = nullptr;
        server = nullptr;
    }

    DiagnosticsFeatureEntry saved;
    // A client that connects, asks ">V:2,C:191#" and gets its answer.
    void ExpectServedOverTCP()
    {
        ClientSocket client(SOCK_STREAM, kClient, 0);
        ASSERT_TRUE(client.Connect());
        ASSERT_TRUE(client.Send(">V:2,C:191#"));
        EXPECT_EQ(client.ReadText(), "?V:2,C:191=2#");
    }

    TempFolder data{"tessary-textserver-data"};
    CSysXRoot* root = nullptr;
    CBrenikNet* server = nullptr;
};

TEST_F(TextProtocolServerTest, OfflineServerAnswersTextRequestsOverTCP)
{
    // The server's reads are written at the info level.
    DiagnosticsFeatureEntry reads = GetDiagnostics().GetFeatureEntry(DF_BRENIKNET);
    reads.maxLevel = DL_INFO;
    GetDiagnostics().SetFeatureEntry(DF_BRENIKNET, reads);
    Open();
    ASSERT_FALSE(root->IsLive());
    ClientSocket client(SOCK_STREAM, kClient, 0);
    ASSERT_TRUE(client.Bound());
    ASSERT_TRUE(client.Connect());

    ASSERT_TRUE(client.Send(">V:2,C:191#"));
    EXPECT_EQ(client.ReadText(), "?V:2,C:191=2#");

    // A request that comes in three pieces is answered once, when its terminator is there.
    // Each piece is sent once the server has read the one before (it logs every read).
    const auto served = [] { return LinesContaining("AVCheckTCPConnection() from").size(); };
    size_t before = served();
    ASSERT_TRUE(client.Send(">V:2,"));
    ASSERT_TRUE(WaitUntil([&] { return served() > before; }, 30s));
    before = served();
    ASSERT_TRUE(client.Send("C:19"));
    ASSERT_TRUE(WaitUntil([&] { return served() > before; }, 30s));
    EXPECT_EQ(client.Read(0ms), "") << "nothing is answered before the terminator";
    ASSERT_TRUE(client.Send("2#"));
    // An answer to a piece would have come before the request's own.
    EXPECT_EQ(client.ReadText(), "?V:2,C:192=1064#") << "nothing is answered before the terminator";

    // Two requests in one segment: each is read up to its own terminator.
    ASSERT_TRUE(client.Send(">V:2,C:191#>V:2,C:192#"));
    std::string both = client.ReadText();
    if (both.size() < 29)
        both += client.ReadText();
    EXPECT_EQ(both, "?V:2,C:191=2#?V:2,C:192=1064#");

    // An unknown command is answered with its error number.
    ASSERT_TRUE(client.Send(">V:2,C:9999#"));
    EXPECT_EQ(client.ReadText(), "!V:2,C:9999=15#");
}

TEST_F(TextProtocolServerTest, RawQueriesAreServedOverTCP)
{
    Open();
    ClientSocket client(SOCK_STREAM, kClient, 0);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Send(Raw(RawQuery(191, true))));
    std::string reply;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (reply.size() < BrenikNetMsg::kRawSize + 4 && std::chrono::steady_clock::now() < end)
        reply += client.Read(500ms);
    ASSERT_EQ(reply.size(), BrenikNetMsg::kRawSize + 4);
    BrenikNetMsg answer;
    answer.ReadRaw(reinterpret_cast<const uint8_t*>(reply.data()), BrenikNetMsg::kRawSize);
    EXPECT_EQ(answer.GetType(), AVRawReply);
    EXPECT_EQ(answer.GetCommand(), 191);
    uint32_t value = 0;
    std::memcpy(&value, reply.data() + BrenikNetMsg::kRawSize, sizeof value);
    EXPECT_EQ(value, 2u);
}

TEST_F(TextProtocolServerTest, AThirdConnectionFromOneClientClosesItsOldest)
{
    Open();
    ClientSocket first(SOCK_STREAM, kClient, 0);
    ClientSocket second(SOCK_STREAM, kClient, 0);
    ClientSocket third(SOCK_STREAM, kClient, 0);
    ClientSocket other(SOCK_STREAM, "127.0.0.4", 0);
    ASSERT_TRUE(first.Connect());
    ASSERT_TRUE(WaitUntil([&] { return server->GetAVConnectionCount() == 1; }, 30s));
    ASSERT_TRUE(second.Connect());
    ASSERT_TRUE(other.Connect());
    ASSERT_TRUE(WaitUntil([&] { return server->GetAVConnectionCount() == 3; }, 30s));
    // Two connections from one address are allowed: the first is still served.
    ASSERT_TRUE(first.Send(">V:2,C:191#"));
    EXPECT_EQ(first.ReadText(), "?V:2,C:191=2#") << "two connections from one address are allowed";

    ASSERT_TRUE(third.Connect());
    EXPECT_TRUE(first.ClosedWithin(30s)) << "the oldest goes when a third comes";
    for (ClientSocket* kept : {&second, &third, &other}) {
        ASSERT_TRUE(kept->Send(">V:2,C:191#"));
        EXPECT_EQ(kept->ReadText(), "?V:2,C:191=2#");
    }
    EXPECT_EQ(server->GetAVConnectionCount(), 3u);

    // A client that closes its connection leaves the table.
    shutdown(other.Fd(), SHUT_RDWR);
    EXPECT_TRUE(WaitUntil([&] { return server->GetAVConnectionCount() == 2; }, 30s));
}

TEST_F(TextProtocolServerTest, MessagesThatCannotFitTheBufferCloseTheConnection)
{
    Open();
    {
        // A text that runs past any message's size without a terminator.
        ClientSocket client(SOCK_STREAM, kClient, 0);
        ASSERT_TRUE(client.Connect());
        ASSERT_TRUE(client.Send(">V:2,C:191," + std::string(1600, 'x')));
        EXPECT_TRUE(client.ClosedWithin(30s));
    }
    {
        // A raw reply whose declared data would not fit the connection's buffer.
        ClientSocket client(SOCK_STREAM, kClient, 0);
        ASSERT_TRUE(client.Connect());
        BrenikNetMsg reply;
        reply.SetCommand(SAV_QueryGroup); // a reply of variable size
        reply.SetVersionField(2);
        reply.SetType(AVRawReply);
        reply.SetDataLength(2000);
        ASSERT_TRUE(client.Send(Raw(reply, std::string(2000, ','))));
        EXPECT_TRUE(client.ClosedWithin(30s));
    }
    // The server goes on serving.
    ExpectServedOverTCP();
}

TEST_F(TextProtocolServerTest, DatagramsAreWalkedMessageByMessage)
{
    Open();
    // UDP replies go to the requester's address at the protocol's client port.
    ClientSocket client(SOCK_DGRAM, kClient, CBrenikNet::kUDPMessagePort);
    ASSERT_TRUE(client.Bound());

    ASSERT_TRUE(client.SendTo(">V:2,C:192#>V:2,C:191#"));
    EXPECT_EQ(client.Read(30s), "?V:2,C:192=1064#");
    EXPECT_EQ(client.Read(30s), "?V:2,C:191=2#") << "both, in order";

    // Stray bytes behind the last message are not a message.
    ASSERT_TRUE(client.SendTo(">V:2,C:191#xyz"));
    EXPECT_EQ(client.Read(30s), "?V:2,C:191=2#");

    // A raw query from a client is not served over UDP: it gets only the
    // acknowledgement it asks for, and the text request behind it is answered.
    ASSERT_TRUE(client.SendTo(Raw(RawQuery(191, false)) + ">V:2,C:192#"));
    EXPECT_EQ(client.Read(30s), "?V:2,C:192=1064#");
    // Anything more for that datagram would come before the acknowledgement asked for next.
    ASSERT_TRUE(client.SendTo(Raw(RawQuery(191, true))));
    const std::string ack = client.Read(30s);
    ASSERT_EQ(ack.size(), BrenikNetMsg::kRawSize + 4);
    EXPECT_EQ(static_cast<uint8_t>(ack[0]), AVRawError);
    EXPECT_FALSE(LinesContaining("Assert in file BrenikNet_server").empty());

    // A raw message that claims more bytes than the datagram holds.
    BrenikNetMsg reply;
    reply.SetCommand(SAV_QueryGroup);
    reply.SetType(AVRawReply);
    reply.SetReplyRequired(true);
    reply.SetDataLength(100);
    ASSERT_TRUE(client.SendTo(Raw(reply, std::string(10, ','))));
    const std::string error = client.Read(30s);
    ASSERT_EQ(error.size(), BrenikNetMsg::kRawSize + 4);
    uint32_t status = 0;
    std::memcpy(&status, error.data() + BrenikNetMsg::kRawSize, sizeof status);
    EXPECT_EQ(status, static_cast<uint32_t>(AVE_InvalidRawSize));

    // Datagrams that are neither text nor raw are dropped without a reply.
    // A request behind them is answered, and nothing came before its answer.
    ASSERT_TRUE(client.SendTo(std::string(39, '\1')));
    ASSERT_TRUE(client.SendTo(std::string(60, '\6')));
    ASSERT_TRUE(client.SendTo(">V:2,C:191#"));
    EXPECT_EQ(client.Read(30s), "?V:2,C:191=2#") << "the datagrams before it got no reply";
}

TEST_F(TextProtocolServerTest, OnlyAllowedClientsAreServed)
{
    GetUserProfile().SetString(CBrenikNet::kAllowedClientsKey, "127.0.0.3, 10.0.0.0/8, nonsense");
    Open();
    EXPECT_FALSE(LinesContaining("\"nonsense\" ignored").empty());

    ClientSocket allowed(SOCK_DGRAM, kClient, CBrenikNet::kUDPMessagePort);
    ClientSocket refused(SOCK_DGRAM, "127.0.0.4", CBrenikNet::kUDPMessagePort);
    ASSERT_TRUE(refused.SendTo(">V:2,C:191#"));
    ASSERT_TRUE(allowed.SendTo(">V:2,C:191#"));
    EXPECT_EQ(allowed.Read(30s), "?V:2,C:191=2#");
    // The datagrams are taken in order: a reply to the refused one would be there by now.
    EXPECT_EQ(refused.Read(0ms), "");

    // The internal ports take only the workgroup's routers besides the allowed clients.
    ClientSocket peer(SOCK_DGRAM, "127.0.0.4", 0);
    ASSERT_TRUE(peer.SendTo(">V:2,C:191,A:1#", CBrenikNet::kInternalQueryPort));
    EXPECT_TRUE(WaitUntil([] { return !LinesContaining("neither a workgroup router nor an allowed client").empty(); },
                          30s));

    ClientSocket stranger(SOCK_STREAM, "127.0.0.4", 0);
    ASSERT_TRUE(stranger.Connect());
    EXPECT_TRUE(stranger.ClosedWithin(30s));
    EXPECT_EQ(server->GetAVConnectionCount(), 0u);
    EXPECT_FALSE(LinesContaining("refused: not an allowed client").empty());
}

TEST_F(TextProtocolServerTest, ClosingTheServerFreesItsPortsForTheNext)
{
    Open();
    {
        ClientSocket client(SOCK_STREAM, kClient, 0);
        ASSERT_TRUE(client.Connect());
        ASSERT_TRUE(WaitUntil([&] { return server->GetAVConnectionCount() == 1; }, 30s));
        Close();
        EXPECT_TRUE(client.ClosedWithin(30s)) << "the connections close with the server";
    }
    Open();
    ExpectServedOverTCP();
}

TEST_F(TextProtocolServerTest, WithoutMulticastNoMulticastSocketIsOpened)
{
    Open();
    GetLocalNode().ChangeDiscoMsg(
        [](CDiscoMsg& record) { return record.GetDiscoFlags().SetBit(DiscoFlags::kMulticastDiscosDisabled); }, false);
    server->Create();
    EXPECT_FALSE(server->IsAVMulticast());
    EXPECT_EQ(server->GetAVMulticastMessageSocket(), nullptr);
    EXPECT_EQ(server->GetAVMulticastQuerySocket(), nullptr);
    EXPECT_NE(server->GetAVInternalQuerySocket(), nullptr);
    EXPECT_NE(server->GetAVInternalMessageSocket(), nullptr);
}

TEST_F(TextProtocolServerTest, AQueryForAnotherRouterIsRelayedAndItsAnswerReturned)
{
    Open();
    // The workgroup's router at 127.0.0.2 is a simulated one that answers the relayed query.
    routersim::Config config;
    config.address = "127.0.0.2";
    config.inNamespace = true;
    config.tcpPort = 0;
    config.discoPort = 0;
    config.dataLinkPort = 0;
    config.textQueryPort = CBrenikNet::kInternalQueryPort;
    routersim::RouterSimulator router(config);
    ASSERT_TRUE(router.Start()) << router.Why();
    const float power = 2.5f;
    routersim::TextAnswer answer;
    answer.data.resize(sizeof power);
    std::memcpy(answer.data.data(), &power, sizeof power);
    router.SetTextAnswer(160, answer);
    const IPv4 address = IPv4::Parse("127.0.0.2");
    auto* domain = dynamic_cast<CXDomain*>(
        GetNodeFactory().CreateNode(CProductId(SF_Router, 0), CSysXRoot::RouterIdOf(address), false));
    ASSERT_NE(domain, nullptr);
    domain->SetIPv4(address);
    ASSERT_TRUE(root->AddSubNode(domain, 0, false));

    ClientSocket client(SOCK_STREAM, kClient, 0);
    ASSERT_TRUE(client.Connect());
    const auto sent = std::chrono::steady_clock::now();
    // Version 2 addresses give the router's last two octets: 127.0.0.2 of the server's 127.0.0.1.
    ASSERT_TRUE(client.Send(">V:2,C:160,@0.2#"));
    // The router's answers are summed until the request's time-out, then the client gets them.
    EXPECT_EQ(client.ReadText(30s), "?V:2,C:160,@0.2=2.50#");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 900ms) << "answered at the end of the collection time";

    const std::vector<routersim::ReceivedTextRequest> requests = router.TextRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, AVRawInternalCommandOrQuery) << "relayed as the internal record";
    EXPECT_EQ(requests[0].command, 160);
    EXPECT_EQ(requests[0].fromPort, CBrenikNet::kInternalQueryPort);
    EXPECT_EQ(server->GetAVRxBufferCount(), 0u) << "the answered request left the reply buffer";

    // A device query for a router the workgroup does not know is answered
    // with an error reply at once, and only so: nothing waits for its
    // time-out. No node set an error word, so the reply carries 0.
    ASSERT_TRUE(client.Send(">V:2,C:104,@0.9.1.3#"));
    EXPECT_EQ(client.ReadText(), "!V:2,C:104,@0.9.1.3=0#");
    EXPECT_EQ(server->GetAVRxBufferCount(), 0u);
    // A relayed request sent after it is answered at the end of its collection
    // time, after the first one's would have ended: nothing comes before it.
    ASSERT_TRUE(client.Send(">V:2,C:160,@0.2#"));
    EXPECT_EQ(client.ReadText(30s), "?V:2,C:160,@0.2=2.50#") << "the unknown router's query had no second answer";
}

TEST_F(TextProtocolServerTest, RoutingEntryOutputsLeaveFromTheServersSocketAndConnections)
{
    Open();
    ClientSocket listener(SOCK_STREAM, kClient, 0);
    ASSERT_EQ(listen(listener.Fd(), 1), 0);
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    getsockname(listener.Fd(), reinterpret_cast<sockaddr*>(&bound), &size);
    ClientSocket datagrams(SOCK_DGRAM, kClient, 0);
    sockaddr_in udp{};
    size = sizeof udp;
    getsockname(datagrams.Fd(), reinterpret_cast<sockaddr*>(&udp), &size);

    const std::string packet = "LIGHTS ON";
    const uint32_t client = IPv4::Parse(kClient).Stored();
    server->AVSendExternal(reinterpret_cast<const uint8_t*>(packet.data()), packet.size(), client,
                           ntohs(udp.sin_port), false);
    sockaddr_in from{};
    size = sizeof from;
    char buffer[64] = {};
    pollfd entry{datagrams.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&entry, 1, 30000), 1);
    const ssize_t got = recvfrom(datagrams.Fd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0), packet);
    EXPECT_EQ(ntohs(from.sin_port), CBrenikNet::kUDPMessagePort) << "from the server's own datagram socket";

    // Over TCP the server opens a connection of its own and sends once it is up.
    server->AVSendExternal(reinterpret_cast<const uint8_t*>(packet.data()), packet.size(), client,
                           ntohs(bound.sin_port), true);
    pollfd waiting{listener.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 30000), 1);
    const int accepted = accept(listener.Fd(), nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    pollfd data{accepted, POLLIN, 0};
    ASSERT_EQ(poll(&data, 1, 30000), 1);
    const ssize_t read = recv(accepted, buffer, sizeof buffer, 0);
    EXPECT_EQ(std::string(buffer, read > 0 ? static_cast<size_t>(read) : 0), packet);
    close(accepted);
    EXPECT_TRUE(WaitUntil([&] { return server->GetAVConnectionCount() == 0; }, 30s))
        << "the connection closed by its peer leaves the table";
}

} // namespace
