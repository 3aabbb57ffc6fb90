// A router's TCP stream as the transport root reads it: the input's bytes
// arrive on a connected router's link (a local stream socket pair), after the
// router's own record when the first byte asks for it, and the root's read
// passes run until the stream ends or the root closes the link. Every message
// the root queues for the tree has a length its frame allowed.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <cstring>
#include <memory>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/TCPSocket.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ProcessGlobals.h"
#include "model/records/ProductDataFolders.h"
#include "model/SysXMsg.h"
#include "model/SysXMessageWrapper.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "system/EthDR.h"
#include "startup/ProcessServices.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/TransportRoots.h"

namespace {

constexpr uint32_t kLocalAddress = 0x0A000014;  // 10.0.0.20
constexpr uint32_t kRouterAddress = 0x0A000002; // 10.0.0.2
constexpr size_t kMostBytes = 64 * 1024;
constexpr int kMostPasses = 4096;
constexpr uint8_t kRecordFirst = 0x01;

// The root as the program builds it, keeping the lengths of what it queues.
class CountingRoot : public CEthDR {
public:
    explicit CountingRoot(const CWorkgroup& workgroup)
        : CEthDR(CProductId(SF_Root), 0, nullptr, workgroup, CEth::kLiveOptions)
    {
    }
    void QueueMessage(const CXMsg& msg) override { lengths.push_back(msg.GetLength()); }
    std::vector<uint16_t> lengths;
};

void SetUpOnce()
{
    static const bool done = [] {
        fuzz::LoadRouterProductsOnce();
        // The link is made here, not connected to an address.
        SetTCPDomainConnector([](CEthDR& /*root*/, CXDomain& /*router*/) {});
        return true;
    }();
    (void)done;
}

std::vector<uint8_t> RouterRecord()
{
    CDiscoMsg record;
    record.SetIPv4Address(IPv4(NetU32(kRouterAddress)));
    return {record.Bytes(), record.Bytes() + CDiscoMsg::kSize};
}

void ReadStream(const std::vector<uint8_t>& stream)
{
    static CWorkgroup workgroup;
    auto root = std::make_unique<CountingRoot>(workgroup);
    root->SetFlag(CXNode::Live, true);
    fuzz::Check(transportroots::PlaceLocalClient(*root, IPv4(NetU32(kLocalAddress)), kLocalAddress & 0xFFFFFF) != nullptr,
                "the local node is made");

    // The router as discovery's record of it makes it, its link not yet connected.
    CXDomain* router = nullptr;
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "fuzz");
        CCSLockGuard node(root->GetLock(), "fuzz");
        CDiscoMsg record;
        record.SetIPv4Address(IPv4(NetU32(kRouterAddress)));
        record.SetSerialNumber(kRouterAddress);
        root->CreateDomainFromDisco(record);
        router = root->GetDomain(IPv4(NetU32(kRouterAddress)));
    }
    fuzz::Check(router != nullptr, "the router is placed");

    CTCPSocket* link = CEth::LinkOf(router);
    int ends[2] = {-1, -1};
    fuzz::Check(link != nullptr && socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) == 0,
                "the router's link is made");
    link->Attach(ends[0]);
    link->SetPeerAddress(router->GetIPv4());
    link->SetTCPConnState(CTCPSocket::kStateConnecting, true);
    // The whole stream is in the socket before the first read; then it ends.
    size_t written = 0;
    while (written < stream.size()) {
        const ssize_t sent = send(ends[1], stream.data() + written, stream.size() - written, MSG_NOSIGNAL);
        if (sent <= 0)
            break;
        written += static_cast<size_t>(sent);
    }
    shutdown(ends[1], SHUT_WR);

    for (int pass = 0; pass < kMostPasses && CEth::LinkOf(router) != nullptr && CEth::LinkOf(router)->IsValid();
         ++pass)
        root->MessageCheck();
    close(ends[1]);

    for (uint16_t length : root->lengths)
        fuzz::Check(length >= 4 && length <= CSocketBase::kRxBufferSize, "a queued message has a frame's length");
    root.reset();
    ProcessGlobals& globals = GetProcessGlobals();
    CCSLockGuard guard(&globals.m_csToBeCached, "fuzz");
    globals.CacheRequestQueue.Clear();
    GetProgressInfo().Reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpOnce();
    if (size == 0)
        return 0;
    std::vector<uint8_t> stream;
    if ((data[0] & kRecordFirst) != 0)
        stream = RouterRecord();
    stream.insert(stream.end(), data + 1, data + std::min(size, kMostBytes));
    ReadStream(stream);
    return 0;
}
