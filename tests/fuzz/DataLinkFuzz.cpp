// Datagrams as a router sends them to the computer's data link: the root has
// messages in flight to a router (and a stand-in peer that takes them), then
// the input's datagrams (each a 16-bit length and its bytes) arrive from the
// router's address on the root's acknowledgement and data sockets, and the
// root's read passes and buffer services take them in. Messages in flight
// never pass the limit, and the buffer never holds more than was sent; the
// router then acknowledges the rest, which empties the buffer.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comms/UDPSocket.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ProcessGlobals.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/records/ProductDataFolders.h"
#include "platform/NetSocket.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "system/EthDR.h"
#include "system/UdpPrefix.h"
#include "startup/ProcessServices.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/TransportRoots.h"

namespace {

constexpr uint32_t kLocalAddress = 0x7F00004D;  // 127.0.0.77
constexpr uint32_t kRouterAddress = 0x7F00004E; // 127.0.0.78
constexpr uint16_t kBrowseSet = 6;              // goes over the data link
constexpr size_t kMostDatagrams = 32;
constexpr size_t kMessagesInFlight = 4;

class QuietRoot : public CEthDR {
public:
    explicit QuietRoot(const CWorkgroup& workgroup)
        : CEthDR(CProductId(SF_Root), 0, nullptr, workgroup, CEth::kLiveOptions)
    {
    }
    void QueueMessage(const CXMsg& /*msg*/) override {}
};

IPv4 Address(uint32_t host)
{
    return IPv4(NetU32(host));
}

void SendToRouter(CEthDR& root, uint32_t routerId, uint8_t fill)
{
    SysXMsgBuffer buffer{};
    buffer[0] = 8 | SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_SEND_ROUTERS;
    buffer[1] = routerId;
    CXMsg msg;
    fuzz::Check(msg.ChangeTree(buffer.data(), false), "the message is made");
    msg.AddOperation(SysXMakeOperation(kBrowseSet, 1));
    const uint8_t payload[4] = {fill, static_cast<uint8_t>(fill + 37), static_cast<uint8_t>(fill + 74), 1};
    msg.SetPayload(payload, sizeof payload);
    root.MessageFromQ(msg, nullptr);
}

uint16_t BoundPort(const CUDPSocket* socket)
{
    platform::NetAddress bound;
    platform::NetLocalAddress(socket->GetHandle(), bound);
    return bound.port;
}

// The root and the router's stand-in live across inputs: making the data
// link's sockets takes the better part of a second.
struct Bench {
    std::unique_ptr<QuietRoot> root;
    CUDPSocket peer;
    uint16_t targets[2] = {};
};

std::unique_ptr<Bench> MakeBench()
{
    static CWorkgroup workgroup;
    auto bench = std::make_unique<Bench>();
    bench->root = std::make_unique<QuietRoot>(workgroup);
    CEthDR& root = *bench->root;
    root.SetFlag(CXNode::Live, true);
    fuzz::Check(transportroots::PlaceLocalClient(root, IPv4(NetU32(kLocalAddress)), kLocalAddress & 0xFFFFFF) != nullptr,
                "the local node is made");

    // The router's stand-in: its port takes what the root sends, and the input's datagrams leave from it.
    fuzz::Check(bench->peer.Create(Address(kRouterAddress), 0), "the router's socket is made");
    CEthDR::DataLinkPorts ports;
    ports.send = ports.data = ports.ack = 0;
    ports.router = ports.masters = BoundPort(&bench->peer);
    root.SetDataLinkPorts(ports);
    fuzz::Check(root.CreateDataLinkSockets(), "the data link's sockets are made");

    auto* router = dynamic_cast<CXDomain*>(
        GetNodeFactory().CreateNode(CProductId(SF_Router), kRouterAddress & 0xFFFFFF, false));
    fuzz::Check(router != nullptr, "the router node is made");
    router->SetIPv4(Address(kRouterAddress));
    router->SetFlag(CXNode::Discovered, true);
    fuzz::Check(root.AddSubNode(router, 0, false), "the router is placed");
    bench->targets[0] = BoundPort(root.GetAckSocket());
    bench->targets[1] = BoundPort(root.GetDataSocket());
    return bench;
}

void SendDatagram(Bench& bench, const uint8_t* bytes, size_t length, uint16_t port)
{
    platform::NetAddress to;
    to.address = Address(kLocalAddress).Stored();
    to.port = port;
    platform::NetSendTo(bench.peer.GetHandle(), bytes, static_cast<int>(length), 0, to);
    bench.root->MessageCheck();
    bench.root->CheckTxBuffer();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadRouterProductsOnce();
    static std::unique_ptr<Bench> bench = MakeBench();
    CEthDR& root = *bench->root;
    const uint16_t first = root.GetNextSeqNum();
    for (size_t i = 0; i < kMessagesInFlight; ++i)
        SendToRouter(root, kRouterAddress & 0xFFFFFF, static_cast<uint8_t>(i));

    size_t at = 0;
    for (size_t n = 0; at + 2 <= size && n < kMostDatagrams; ++n) {
        const size_t length = std::min<size_t>((data[at] | data[at + 1] << 8) % 1600, size - at - 2);
        at += 2;
        SendDatagram(*bench, data + at, length, bench->targets[n % 2]);
        at += length;
        fuzz::Check(root.GetInFlightCount() <= root.GetOutstandingAcksChoke(), "the in-flight limit holds");
        fuzz::Check(root.GetInFlightCount() + root.GetHeldCount() <= kMessagesInFlight,
                    "the buffer holds no more than was sent");
    }
    // The router acknowledges what is left, so that the next input starts from an empty buffer.
    for (size_t i = 0; i < kMessagesInFlight; ++i) {
        UdpPrefix ack;
        ack.SetSeqNum(static_cast<uint16_t>(first + i));
        ack.SetFlags(UdpPrefix::kAlwaysSet);
        ack.SetKind(UdpPrefix::kKindAck);
        ack.SetSourceStored(Address(kRouterAddress).Stored());
        ack.SetDestinationStored(Address(kLocalAddress).Stored());
        uint8_t bytes[UdpPrefix::kSize];
        ack.ToWire(bytes);
        SendDatagram(*bench, bytes, sizeof bytes, bench->targets[0]);
    }
    if (root.GetInFlightCount() + root.GetHeldCount() != 0)
        bench = MakeBench(); // an input left the buffer in a state no acknowledgement clears
    ProcessGlobals& globals = GetProcessGlobals();
    CCSLockGuard guard(&globals.m_csToBeCached, "fuzz");
    globals.CacheRequestQueue.Clear();
    GetProgressInfo().Reset();
    return 0;
}
