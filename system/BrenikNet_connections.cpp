// The text-protocol server's table of TCP connections, the clients it
// serves, and its two send operations.
#include "system/BrenikNet.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "comms/DiscoMsg.h"
#include "comms/EIOSocket.h"
#include "comms/UDPSocket.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "BrenikNet_connections.cpp";

constexpr uint32_t kConnectionsFeature = 0x4000 | DF_BRENIKNET;
constexpr uint32_t kTcpTxFeature = 0x10000 | DF_BRENIKNET;
constexpr uint32_t kMessageFeature = 0x40000 | DF_BRENIKNET;

// The largest message a send takes.
constexpr uint32_t kMaxSend = 65535;

// Gives the address in host order, the order in which ParseAllowedEntry builds its masks, and
// serves as the key of m_AVConnections. Entries are added and looked up through it, so an address
// as stored must not be used as a key.
uint32_t KeyOf(uint32_t address)
{
    return IPv4::FromStored(address).Get();
}

std::string AddressText(uint32_t address)
{
    return IPv4Text(IPv4::FromStored(address));
}

// "a.b.c.d" or "a.b.c.d/bits", strictly: the network (host order) and its mask.
bool ParseAllowedEntry(std::string_view entry, uint32_t& network, uint32_t& mask)
{
    uint32_t bits = 32;
    const size_t slash = entry.find('/');
    if (slash != std::string_view::npos) {
        const std::string count(entry.substr(slash + 1));
        char* end = nullptr;
        const unsigned long value = std::strtoul(count.c_str(), &end, 10);
        if (count.empty() || *end != '\0' || value > 32)
            return false;
        bits = static_cast<uint32_t>(value);
        entry = entry.substr(0, slash);
    }
    in_addr parsed{};
    if (inet_pton(AF_INET, std::string(entry).c_str(), &parsed) != 1)
        return false;
    // Shifting a 32-bit value by 32 is undefined, so /0 is set apart. For /24 the shift is by 8
    // and gives 0xFFFFFF00.
    mask = bits == 0 ? 0u : ~0u << (32 - bits);
    network = ntohl(parsed.s_addr) & mask;
    return true;
}

} // namespace

// ---- Who is served ------------------------------------------------------------------------------------------

void CBrenikNet::LoadAllowedClients()
{
    // The setting is read before the lock is taken; the list and the default flag are then rebuilt
    // under one lock, so IsAllowedClient sees the old rules or the new ones and no mixture.
    const std::string text = GetUserProfile().GetString(kAllowedClientsKey, "");
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::LoadAllowedClients");
    m_AVAllowedClients.clear();
    size_t start = 0;
    // With <= the loop also sees the piece behind a trailing comma and, for an empty text, one
    // empty piece; both are skipped. start = end + 1 then passes the end and stops it.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view entry(text.data() + start, end - start);
        while (!entry.empty() && entry.front() == ' ')
            entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ')
            entry.remove_suffix(1);
        if (!entry.empty()) {
            uint32_t network = 0;
            uint32_t mask = 0;
            if (ParseAllowedEntry(entry, network, mask))
                m_AVAllowedClients.emplace_back(network, mask);
            else
                DIAG_LOG(DF_BRENIKNET, DL_ERROR, 0, "CBrenikNet - \"%s\" ignored: not an address or address/bits",
                         std::string(entry).c_str());
        }
        start = end + 1;
    }
    if (!text.empty() && m_AVAllowedClients.empty())
        DIAG_LOG(DF_BRENIKNET, DL_ERROR, 0, "CBrenikNet - no client is allowed by \"%s\"", text.c_str());
    // Only an empty setting or one of spaces switches to the default rule. If there are entries
    // but none can be parsed, the flag is false with an empty list, and IsAllowedClient turns
    // everyone away.
    m_bAVAllowedDefault = text.find_first_not_of(' ') == std::string::npos;
}

bool CBrenikNet::IsAllowedClient(uint32_t address)
{
    const uint32_t host = KeyOf(address);
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::IsAllowedClient");
    if (!m_bAVAllowedDefault) {
        for (const auto& [network, mask] : m_AVAllowedClients) {
            if ((host & mask) == network)
                return true;
        }
        return false;
    }
    // The computers of the interface's own subnet, and this one.
    if ((host >> 24) == 127)
        return true;
    const CXDomain* local = GetLocalDomain();
    if (local == nullptr)
        return false;
    const CDiscoMsg own = local->CopyDiscoMsg();
    const uint32_t mask = own.GetSubnetMask().Get();
    return (host & mask) == (own.GetIPv4Address().Get() & mask);
}

// ---- The table --------------------------------------------------------------------------------------------------

size_t CBrenikNet::GetAVConnectionCount()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::GetAVConnectionCount");
    return m_AVConnections.size();
}

// The loop walks the table itself, so AVCheckTCPConnection must not erase entries; a dead
// connection is marked kStateNone and leaves the table in AVTCPDeleteDomains or
// ReduceRouterIntegrities.
void CBrenikNet::AVCheckConnections()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVCheckConnections");
    for (auto& [key, connection] : m_AVConnections) {
        // One closed by a send since the last pass goes with this pass's deletion.
        if (connection && connection->IsValid())
            AVCheckTCPConnection(*connection);
    }
}

// Takes in waiting connections until Accept has none left to give. The lock is taken anew for each
// one, so other threads can get in between two clients, but not between a client's check and its
// insert.
void CBrenikNet::AVProcessConnectionRequests()
{
    for (;;) {
        CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVProcessConnectionRequests");
        if (!BrenikNetTCPListenerSocket || !BrenikNetTCPListenerSocket->IsValid())
            return;
        platform::NetHandle handle = platform::kInvalidNetHandle;
        platform::NetAddress peer;
        if (!BrenikNetTCPListenerSocket->Accept(handle, peer) || handle == platform::kInvalidNetHandle) {
            HandleAcceptFailure();
            return;
        }
        const std::string from = AddressText(peer.address);
        DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVProcessConnectionRequests - hSocket: %u @ %s",
                 static_cast<unsigned>(handle), from.c_str());
        // Tested before the per-address limit, so a refused peer can't push out a connection that
        // is already being served.
        if (!IsAllowedClient(peer.address)) {
            DIAG_LOG(kConnectionsFeature, DL_WARNING, 0,
                     "AVProcessConnectionRequests - connection @ %s refused: not an allowed client", from.c_str());
            // No CEIOSocket owns the handle yet, so it has to be closed here by hand.
            platform::NetClose(handle);
            continue;
        }
        // Counts before the new one is added. At kMaxConnectionsPerAddress one old connection is
        // dropped to make room. If none could be removed, that is logged and the new one is taken
        // all the same.
        const uint32_t count = AVGetConnectionsPerAddressAndPort(peer.address, handle);
        if (count >= kMaxConnectionsPerAddress) {
            DIAG_LOG(kConnectionsFeature, DL_WARNING, 0,
                     "AVProcessConnectionRequests - %u connections already exist for the end point @ %s, attempting "
                     "to remove the first.",
                     count, from.c_str());
            if (!CloseFirstConnection(peer.address))
                DIAG_LOG(kConnectionsFeature, DL_WARNING, 0,
                         "AVProcessConnectionRequests - More than one connection exist for @%s:%u, but failed to "
                         "removed the first",
                         from.c_str(), static_cast<unsigned>(kTCPPort));
        }
        auto connection = std::make_unique<CEIOSocket>();
        connection->Attach(handle);
        connection->ResetReceiveState();
        connection->SetPeerAddress(IPv4::FromStored(peer.address));
        connection->SetEndPort(kTCPPort);
        DIAG_LOG(kConnectionsFeature, DL_INFO, 0, "AVProcessConnectionRequests - new connection @ %s, connections:%u",
                 from.c_str(), count);
        DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVProcessConnectionRequests - m_AVConnections.AddElement: 0x%08x",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(connection.get())));
        // Starts in the set-up range; a would-block read in HandleTCPReadFailure then moves it to
        // kStateAlive and calls ConnectionEstablished.
        connection->SetTCPConnState(CTCPSocket::kStateConnecting, true);
        // Entering the set that the socket remembers, so that deleting it takes it out again.
        connection->SetSelectSet(&m_SktReadSet);
        DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "FdSet - socket: %04x", static_cast<unsigned>(handle));
        m_AVConnections.emplace(KeyOf(peer.address), std::move(connection));
    }
}

// Only entries with kTCPPort as end port count, so connections that AVMakeConnection opened to
// another port don't use up the limit. handle serves a log line alone and doesn't alter the count.
uint32_t CBrenikNet::AVGetConnectionsPerAddressAndPort(uint32_t address, platform::NetHandle handle)
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVGetConnectionsPerAddressAndPort");
    uint32_t count = 0;
    const auto [first, last] = m_AVConnections.equal_range(KeyOf(address));
    for (auto it = first; it != last; ++it) {
        const CEIOSocket* connection = it->second.get();
        if (connection == nullptr || connection->GetEndPort() != kTCPPort)
            continue;
        if (connection->GetHandle() == handle)
            DIAG_LOG(kConnectionsFeature, DL_ERROR, 0,
                     "AVGetConnectionsPerAddressAndPort - @%s:%u new socket handle %04x from accept is already in use!",
                     AddressText(address).c_str(), static_cast<unsigned>(kTCPPort), static_cast<unsigned>(handle));
        ++count;
    }
    DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVGetConnectionsPerAddressAndPort - @%s:%u = %u",
             AddressText(address).c_str(), static_cast<unsigned>(kTCPPort), count);
    return count;
}

// Removes the first kTCPPort entry that equal_range yields for the address. Erasing destroys the
// socket, so a pointer to it from AVLookupConnection is dead afterwards.
bool CBrenikNet::CloseFirstConnection(uint32_t address)
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::CloseFirstConnection");
    const auto [first, last] = m_AVConnections.equal_range(KeyOf(address));
    for (auto it = first; it != last; ++it) {
        CEIOSocket* connection = it->second.get();
        if (connection == nullptr || connection->GetEndPort() != kTCPPort)
            continue;
        DIAG_LOG(kConnectionsFeature, DL_INFO, 0, "CloseFirstConnection - pEIOSocket: 0x%08lx, hSocket:%04x, @ %s:%u",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(connection)),
                 static_cast<unsigned>(connection->GetHandle()), AddressText(address).c_str(),
                 static_cast<unsigned>(kTCPPort));
        connection->Close();
        m_AVConnections.erase(it);
        return true;
    }
    return false;
}

// HandleTCPReadFailure only sets kStateNone and leaves the entry in place, so a broken connection
// stays in memory until this sweep or ReduceRouterIntegrities erases it.
void CBrenikNet::AVTCPDeleteDomains()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVTCPDeleteDomains");
    for (auto it = m_AVConnections.begin(); it != m_AVConnections.end();) {
        if (!it->second || it->second->GetTCPConnState() == CTCPSocket::kStateNone)
            it = m_AVConnections.erase(it);
        else
            ++it;
    }
}

// Ages the connections by one step per call, after the base class has done its part outside this
// guard. Would-block reads set a connection back to kStateAlive; one that nothing refreshes runs
// down to kStateNone and is erased on a later call.
void CBrenikNet::ReduceRouterIntegrities()
{
    CEthDR::ReduceRouterIntegrities();
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::ReduceRouterIntegrities");
    for (auto it = m_AVConnections.begin(); it != m_AVConnections.end();) {
        CEIOSocket* connection = it->second.get();
        const int32_t state = connection != nullptr ? connection->GetTCPConnState() : CTCPSocket::kStateNone;
        if (state == CTCPSocket::kStateNone) {
            it = m_AVConnections.erase(it);
            continue;
        }
        // Both 1 and kStateLastSetUp are last steps and drop straight to kStateNone. Otherwise the
        // state falls by one: 3, 2, 1, kStateNone, provided none of these is kStateLastSetUp.
        if (state == 1 || state == CTCPSocket::kStateLastSetUp)
            connection->SetTCPConnState(CTCPSocket::kStateNone, true);
        else
            connection->SetTCPConnState(state - 1, true);
        ++it;
    }
}

// Turns the result of a failed read into a connection state. It doesn't erase the entry, so the
// caller's reference stays good. A positive result is no failure and is reported as a wrong call.
void CBrenikNet::HandleTCPReadFailure(CEIOSocket& connection, int result)
{
    const std::string peer = IPv4Text(connection.GetPeerAddress());
    if (result > 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (result == 0) {
        DIAG_LOG(kConnectionsFeature, DL_INFO, 0, "HandleTCPReadFailure - RECV ERROR: connection is broken @ %s",
                 peer.c_str());
        connection.SetTCPConnState(CTCPSocket::kStateNone, true);
        return;
    }
    const int error = platform::NetLastError();
    // Read before the switch, since the would-block case overwrites the state and still has to
    // know whether the connection was being set up.
    const int32_t state = connection.GetTCPConnState();
    switch (error) {
    case platform::WSAEWOULDBLOCK:
        // Nothing to read yet, but the link works, so the state is refreshed.
        // ConnectionEstablished is called only when the old state was between 1 and
        // kStateConnecting, so that a connection already past set-up isn't announced again.
        connection.SetTCPConnState(CTCPSocket::kStateAlive, true);
        if (state >= 1 && state <= CTCPSocket::kStateConnecting)
            connection.ConnectionEstablished();
        break;
    case platform::WSAECONNABORTED:
    case platform::WSAECONNRESET:
        if (state == CTCPSocket::kStateNone)
            break;
        DIAG_LOG(kConnectionsFeature, DL_INFO, 0, "HandleTCPReadFailure - connection @ %s is broken - gle: %u",
                 peer.c_str(), static_cast<unsigned>(error));
        connection.SetTCPConnState(CTCPSocket::kStateNone, true);
        connection.Close();
        break;
    case platform::WSAENOTCONN:
        DIAG_LOG(kConnectionsFeature, DL_INFO, 0, "HandleTCPReadFailure - Socket not yet connected @ %s", peer.c_str());
        break;
    default:
        connection.CountDownTCPConnState();
        DIAG_LOG(kConnectionsFeature, DL_INFO, 0, "HandleTCPReadFailure - Unhandled Recv error, gle=%d", error);
        break;
    }
}

// A handle of 0 matches any connection to the address and port; otherwise all three must agree.
// The pointer belongs to the table and the lock is released on return, so a caller has to hold
// m_csAVObjects itself for as long as it uses the result, as AVSendMsgViaTCP does.
CEIOSocket* CBrenikNet::AVLookupConnection(uint32_t address, int handle, uint16_t port)
{
    DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVLookupConnection - @ %s, Port: %u, hSocket: %u",
             AddressText(address).c_str(), static_cast<unsigned>(port), static_cast<unsigned>(handle));
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVLookupConnection");
    const auto [first, last] = m_AVConnections.equal_range(KeyOf(address));
    for (auto it = first; it != last; ++it) {
        CEIOSocket* connection = it->second.get();
        if (connection == nullptr || connection->GetEndPort() != port)
            continue;
        if (handle != 0 && connection->GetHandle() != handle)
            continue;
        DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVLookupConnection - match found");
        DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVLookupConnection - returning pEIOSocket: 0x%08lx, IP: %s, Port: %u",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(connection)), AddressText(address).c_str(),
                 static_cast<unsigned>(port));
        return connection;
    }
    DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVLookupConnection - returning pEIOSocket: 0x%08lx", 0ul);
    return nullptr;
}

// Opens a connection in a new object or reuses a given one in its entry. The key of a reused entry
// isn't changed, so the given connection must have been found under the same address. Returns null
// when the connect fails, but not when Create does.
CEIOSocket* CBrenikNet::AVMakeConnection(uint32_t address, uint16_t port, CEIOSocket* connection)
{
    DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVMakeConnection - IPv4: %s, Port: %u, pEIOSocket: 0x%08lx",
             AddressText(address).c_str(), static_cast<unsigned>(port),
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(connection)));
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVMakeConnection");
    // A connection given is one of the table's: it is reused in place.
    std::unique_ptr<CEIOSocket> made;
    if (connection != nullptr) {
        connection->Close();
    } else {
        // made owns the new object until the table takes it, so a failed connect frees it on
        // return; connection stays valid after the move because the object itself stays put.
        made = std::make_unique<CEIOSocket>();
        connection = made.get();
    }
    connection->ResetReceiveState();
    connection->SetPeerAddress(IPv4::FromStored(address));
    connection->SetEndPort(port);
    const CXDomain* local = GetLocalDomain();
    if (!connection->Create(local != nullptr ? local->GetIPv4() : IPv4(), 0, SOCK_STREAM, IPPROTO_TCP)) {
        // Unconnected: a send on it holds the bytes back and nothing goes.
        if (made)
            m_AVConnections.emplace(KeyOf(address), std::move(made));
        return connection;
    }
    connection->SetSelectSet(&m_SktReadSet);
    const int result = platform::NetConnect(connection->GetHandle(), platform::NetAddress{address, port});
    const int error = result == 0 ? 0 : platform::NetLastError();
    // Would-block means that the connect is still under way, so the socket is kept and starts as
    // kStateConnecting.
    if (result != 0 && error != platform::WSAEWOULDBLOCK) {
        DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVMakeConnection - *****DEBUG: Connect error=%d", error);
        connection->Close();
        if (!made) {
            // The table's object goes with its entry.
            for (auto it = m_AVConnections.begin(); it != m_AVConnections.end(); ++it) {
                if (it->second.get() == connection) {
                    // Destroys the object that the caller passed in; it must go on with the
                    // returned null and not with its old pointer.
                    m_AVConnections.erase(it);
                    break;
                }
            }
        }
        return nullptr;
    }
    if (made) {
        if (result == 0)
            DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0,
                     "AVMakeConnection - m_AVConnections.AddElement: IPv4: %s, Port: %u, pEIOSocket: 0x%08lx",
                     AddressText(address).c_str(), static_cast<unsigned>(port),
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(connection)));
        else
            DIAG_LOG(kConnectionsFeature, DL_DETAIL, 0, "AVMakeConnection - m_AVConnections.AddElement: 0x%08x, gle: %u",
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(connection)), static_cast<unsigned>(error));
        m_AVConnections.emplace(KeyOf(address), std::move(made));
    }
    connection->SetTCPConnState(result == 0 ? CTCPSocket::kStateAlive : CTCPSocket::kStateConnecting, true);
    return connection;
}

// ---- Sending ------------------------------------------------------------------------------------------------------

void CBrenikNet::AVSendMsgViaTCP(const uint8_t* bytes, uint32_t length, uint32_t address, int handle, uint16_t port,
                                 bool connectIfNeeded)
{
    DIAG_LOG(kTcpTxFeature, DL_DETAIL, 0, "AVSendMsgViaTCP - BuffSz: %u, IPv4: %s, Socket: %u, Port: %u\n", length,
             AddressText(address).c_str(), static_cast<unsigned>(handle), static_cast<unsigned>(port));
    if (bytes == nullptr || length == 0 || address == 0)
        return;
    if (length > kMaxSend) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CEIOSocket* connection = nullptr;
    {
        CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVSendMsgViaTCP");
        connection = AVLookupConnection(address, handle, port);
        DIAG_LOG(kTcpTxFeature, DL_DETAIL, 0,
                 "AVSendMsgViaTCP - Address: %s, Socket: %u, Port: %u, BuffSz: %u, pSysXAVSocket: 0x%08x\n",
                 AddressText(address).c_str(), static_cast<unsigned>(handle), static_cast<unsigned>(port), length,
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(connection)));
        // Closed or marked kStateNone counts as unusable. With connectIfNeeded such a connection
        // goes to AVMakeConnection for reuse, and null makes a new one, so a handle that no longer
        // matches leads to a fresh connection to the same address and port.
        const bool usable = connection != nullptr && connection->IsValid() &&
                            connection->GetTCPConnState() != CTCPSocket::kStateNone;
        if (!usable && connectIfNeeded) {
            connection = AVMakeConnection(address, port, connection);
            if (connection == nullptr) {
                DIAG_LOG(kTcpTxFeature, DL_ERROR, 0, "AVSendMsgViaTCP - Could not make the connection to %s",
                         AddressText(address).c_str());
                return;
            }
        }
        if (connection == nullptr)
            return;
        // The server lock is kept through the send: the receive thread deletes
        // dead connections under it, and this one must not go mid-send.
        connection->SendAll(bytes, length);
    }
}

void CBrenikNet::AVSendMsgViaUDP(const uint8_t* bytes, uint32_t length, uint32_t address, uint16_t port)
{
    if (bytes == nullptr || length == 0)
        return;
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVSendMsgViaUDP");
    CUDPSocket* socket = BrenikNetUDPMessageSocket.get();
    if (socket == nullptr || !socket->IsValid())
        return;
    // Any result below 1 counts as a failure; it is logged, and the caller isn't told.
    if (platform::NetSendTo(socket->GetHandle(), bytes, length, 0, platform::NetAddress{address, port}) < 1)
        DIAG_LOG(kMessageFeature, DL_DETAIL, 0, "AVSendReplyViaUDP - Tx failure\n");
}
