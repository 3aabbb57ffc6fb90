// What a client sends to the text-protocol server, as the server reads it:
// with the first byte even, the rest is one datagram walked message by
// message; odd, the rest arrives on a client's TCP connection (a socket pair)
// in pieces whose sizes the input's bytes choose, and the connection's reads
// and framing take it in. The server processes, answers (into its transmit
// queue) and displays what it finds; the framing never claims more than its
// buffer and the walk always ends.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/EIOSocket.h"
#include "comms/Workgroup.h"
#include "foundation/tables/SubFamilyNames.h"
#include "platform/NetSocket.h"
#include "products/NodeFactory.h"
#include "system/BrenikNet.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr uint32_t kLocalAddress = 0xC0000201;  // 192.0.2.1, the server
constexpr uint32_t kClientAddress = 0xC000024D; // 192.0.2.77
constexpr size_t kDatagram = 1500;
constexpr size_t kMostReads = 512;

// The server lives across inputs; no socket of its own is opened.
struct Server {
    Server()
    {
        fuzz::LoadBuiltInProductsOnce();
        root = std::make_unique<CBrenikNet>(CProductId(SF_Root, 0), 0,
                                            GetNodeFactory().GetProductInfoBySubFamily(SF_Root), CWorkgroup(), 0);
        root->RecreateDesignRoot(IPv4(NetU32(kLocalAddress)), SF_Domain_Tessary);
    }
    std::unique_ptr<CBrenikNet> root;
};

Server& TheServer()
{
    static Server* server = new Server();
    return *server;
}

void Datagram(CBrenikNet& root, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> buffer(data, data + std::min(size, kDatagram));
    root.AVWalkDatagram(buffer.data(), buffer.size(), CBrenikNet::kUDPMessagePort);
}

void Stream(CBrenikNet& root, const uint8_t* data, size_t size)
{
    int pair[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair) != 0)
        return;
    CEIOSocket connection;
    connection.Attach(pair[0]);
    connection.ResetReceiveState();
    connection.SetPeerAddress(IPv4(NetU32(kClientAddress)));
    connection.SetEndPort(CBrenikNet::kTCPPort);
    connection.SetTCPConnState(CTCPSocket::kStateConnecting, true);
    // Each piece: one byte of its size (1-64), then the bytes.
    size_t at = 0;
    size_t reads = 0;
    while (at < size && reads < kMostReads && connection.IsValid()) {
        const size_t piece = std::min<size_t>(1 + data[at] % 64, size - at - 1);
        ++at;
        if (piece > 0 && send(pair[1], data + at, piece, MSG_NOSIGNAL) < 0)
            break;
        at += piece;
        for (int pass = 0; pass < 4 && connection.IsValid(); ++pass, ++reads) {
            root.AVCheckTCPConnection(connection);
            fuzz::Check(connection.GetRxBufSize() <= CBrenikNet::kRxSize, "the framing stays inside its buffer");
            fuzz::Check(connection.GetRxMsgSize() <= CBrenikNet::kRxSize + 1, "a message never claims more room");
        }
    }
    close(pair[1]);
    // The peer's end: the next read finds the stream closed.
    if (connection.IsValid())
        root.AVCheckTCPConnection(connection);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CBrenikNet& root = *TheServer().root;
    if ((data[0] & 1) == 0)
        Datagram(root, data + 1, size - 1);
    else
        Stream(root, data + 1, size - 1);
    // The replies wait in the queue for a thread that does not run here.
    root.ServiceAVTxMsgs();
    return 0;
}
