// The text-protocol server's sockets, its reception of datagrams and of TCP
// streams with their framing, and the hand-over of each message.
#include "system/BrenikNet.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "comms/DiscoMsg.h"
#include "comms/EIOSocket.h"
#include "comms/MulticastSocket.h"
#include "comms/TCPSocket.h"
#include "comms/UDPSocket.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/records/BrenikNetTables.h"
#include "system/BrenikNetReply.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "BrenikNet_server.cpp";

constexpr uint32_t kConnectionsFeature = 0x4000 | DF_BRENIKNET;
constexpr uint32_t kTcpRxFeature = 0x8000 | DF_BRENIKNET;
constexpr uint32_t kQueryFeature = 0x20000 | DF_BRENIKNET;
constexpr uint32_t kMessageFeature = 0x40000 | DF_BRENIKNET;

// A raw message is a 40-byte header and, for replies, their data.
constexpr size_t kRawHeader = BrenikNetMsg::kRawSize;
// Bytes a text message logs: at most 99 characters.
constexpr int kLoggedText = 99;
// The highest raw message type.
constexpr uint8_t kLastRawType = AVRawInternalError;

// Both receivers run this test before they look at the raw type, so a byte accepted here is never
// read as the start of a raw header.
bool IsTextStart(uint8_t c)
{
    return c == '!' || c == '&' || c == '*' || c == '<' || c == '>' || c == '?';
}

// Splits the text starts for AVHandleText: these two go to AVProcessMessage, the other four to
// ShowBrenikNetReply.
bool IsRequestText(uint8_t c)
{
    return c == '<' || c == '>';
}

bool IsRawReplyType(uint8_t type)
{
    return type == AVRawReply || type == AVRawError || type == AVRawInternalReply || type == AVRawInternalError;
}

// The text for the log lines: at most 99 characters.
std::string LoggedText(const uint8_t* text, size_t length)
{
    // The copy is bounded by the length, not by a terminating zero, as the bytes lie in a receive
    // buffer. A text of 250 bytes gives its first 99 characters.
    return std::string(reinterpret_cast<const char*>(text), std::min<size_t>(length, kLoggedText));
}

// The whole size of a raw message whose header (network order) starts the
// bytes: 40 for commands and queries, 40 and the reply size for replies.
// Zero when the header is not all there and the size depends on it.
size_t RawMessageSize(const uint8_t* header, size_t available)
{
    // One byte is enough for commands and queries: the result is 40 even when fewer bytes are
    // there, so the caller compares it with what it has.
    const uint8_t type = header[0];
    if (!IsRawReplyType(type))
        return kRawHeader;
    // Zero would pass a test for "larger than what is left", so both callers make sure of the 40
    // bytes before they ask for the size of a reply.
    if (available < kRawHeader)
        return 0;
    BrenikNetMsg msg;
    msg.ReadRaw(header, kRawHeader);
    // The size is either fixed for the message or carried in the header as its data length. A
    // fixed reply of 8 bytes gives 48, a variable one with a data length of 100 gives 140.
    const uint32_t reply = BrenikNetMsg::GetReplySize(msg);
    if (reply == BrenikNetMsg::kVariableReply)
        return kRawHeader + msg.GetDataLength();
    return kRawHeader + reply;
}

// Logs the creation of one of the internal sockets; one that failed stays absent.
template <class Socket>
void Created(bool created, std::unique_ptr<Socket>& member, uint32_t feature, const char* name, uint16_t port)
{
    // The socket was already created while the arguments of this call were evaluated; only the
    // outcome is dealt with here. The template lets unicast and multicast pointers share the code.
    if (created) {
        DIAG_LOG(feature, DL_DETAIL, 0, "CBrenikNet::Create() Create %s ok: %u", name, static_cast<unsigned>(port));
        return;
    }
    DIAG_LOG(feature, DL_DETAIL, 0, "CBrenikNet::Create() Create %s failed: %u", name, static_cast<unsigned>(port));
    // MessageCheck takes a null pointer to mean that there is nothing to read, so a failed socket
    // must not stay behind in the member.
    member.reset();
}

} // namespace

// ---- Sockets ---------------------------------------------------------------------------------------------

unsigned CBrenikNet::PortOf(const CUDPSocket* socket)
{
    return socket != nullptr ? socket->GetPort() : 0u;
}

// The address in its stored form, as the parser of text messages takes it; 0 when there is no
// local domain.
uint32_t CBrenikNet::GetLocalAddressWord() const
{
    const CXDomain* local = GetLocalDomain();
    return local != nullptr ? local->GetIPv4().Stored() : 0u;
}

// A socket that fails is logged and left null, and the others are still created, so the server
// runs with whichever ports it could open. With DesignOnly set it stops after the base class's
// part and opens none.
void CBrenikNet::Create()
{
    CEthDR::Create();
    if (HasFlag(DesignOnly))
        return;
    // Loaded before the sockets exist, so the first datagram read from them can already be checked
    // against the list.
    LoadAllowedClients();
    // Held until the last socket is made. MessageCheck takes the same lock before it looks at a
    // pointer, so it never meets a half-made socket.
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::Create");
    if (!CreateTCPListenerSocket(BrenikNetTCPListenerSocket, kTCPPort)) {
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CBrenikNet::Create - BrenikNetTCPListenerSocket failed: %u",
                 static_cast<unsigned>(kTCPPort));
        BrenikNetTCPListenerSocket.reset();
    }
    if (!CreateUDPCommunicationsSocket(BrenikNetUDPMessageSocket, kUDPMessagePort)) {
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CBrenikNet::Create - CreateBrenikNetUDPMessageSocket failed: %u",
                 static_cast<unsigned>(kUDPMessagePort));
        BrenikNetUDPMessageSocket.reset();
    }
    const CXDomain* local = GetLocalDomain();
    // The flag is a negative one: a set bit turns multicast off. Without a local domain multicast
    // stays off too, and the two multicast pointers stay null.
    m_bAVMulticast =
        local != nullptr && !local->CopyDiscoMsg().GetDiscoFlags().TestBit(DiscoFlags::kMulticastDiscosDisabled);
    if (m_bAVMulticast) {
        Created(CreateMulticastSocket(BrenikNetUDPInternalMulticastMessageSocket, kMulticastMessagePort),
                BrenikNetUDPInternalMulticastMessageSocket, kMessageFeature,
                "BrenikNetUDPInternalMulticastMessageSocket", kMulticastMessagePort);
        Created(CreateMulticastSocket(BrenikNetUDPInternalMulticastQuerySocket, kMulticastQueryPort),
                BrenikNetUDPInternalMulticastQuerySocket, kQueryFeature, "BrenikNetUDPInternalMulticastQuerySocket",
                kMulticastQueryPort);
    }
    // The unicast internal sockets do not depend on the multicast setting.
    Created(CreateUDPCommunicationsSocket(BrenikNetUDPInternalMessageSocket, kInternalMessagePort),
            BrenikNetUDPInternalMessageSocket, kMessageFeature, "BrenikNetUDPInternalMessageSocket",
            kInternalMessagePort);
    Created(CreateUDPCommunicationsSocket(BrenikNetUDPInternalQuerySocket, kInternalQueryPort),
            BrenikNetUDPInternalQuerySocket, kQueryFeature, "BrenikNetUDPInternalQuerySocket", kInternalQueryPort);
}

// Matches the early return in Create: with DesignOnly set, none of this server's sockets is
// opened.
bool CBrenikNet::RunsReceiveThread() const
{
    // The server answers its clients whether or not the installation is online.
    return !HasFlag(DesignOnly);
}

// Resetting a null pointer and clearing an empty list do nothing, so this may run after a partly
// failed Create or a second time.
void CBrenikNet::DeleteServerSockets()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::DestructorHelper");
    BrenikNetUDPMessageSocket.reset();
    BrenikNetUDPInternalMulticastMessageSocket.reset();
    BrenikNetUDPInternalMulticastQuerySocket.reset();
    BrenikNetUDPInternalMessageSocket.reset();
    BrenikNetUDPInternalQuerySocket.reset();
    BrenikNetTCPListenerSocket.reset();
    // Deleting a connection closes it and takes it out of the select set.
    m_AVConnections.clear();
}

// The thread is stopped without holding m_csAVObjects here: its pass takes that lock for every
// datagram, and waiting for it with the lock held could block both sides. When called from a
// destructor the base class's part is left out, as C++ runs the base destructor next by itself.
void CBrenikNet::DestructorHelper(bool fromDestructor)
{
    // The receive thread reads these sockets: it ends before they go.
    StopReceiveThread();
    DeleteServerSockets();
    KillThreadAndEvents();
    if (!fromDestructor)
        CEthDR::DestructorHelper(false);
}

// ---- One pass of the receive thread -------------------------------------------------------------------------

void CBrenikNet::MessageCheck()
{
    CEthDR::MessageCheck();
    AVServiceSockets();

    // Exactly one of udp and multicast is set in a row. They point to the owning pointers, not to
    // the sockets, so the current socket is looked up anew for every read. The unicast and
    // multicast sockets of one kind share a left bit.
    struct Reads {
        std::unique_ptr<CUDPSocket>* udp;
        std::unique_ptr<CMulticastSocket>* multicast;
        uint32_t count;
        uint32_t leftBit;
        const char* hint;
    };
    const Reads reads[] = {
        {&BrenikNetUDPMessageSocket, nullptr, kClientReadsPerPass, kLeftClient, "CBrenikNet::MessageCheck:1"},
        {&BrenikNetUDPInternalMessageSocket, nullptr, kInternalReadsPerPass, kLeftInternalMessage,
         "CBrenikNet::MessageCheck:2"},
        {&BrenikNetUDPInternalQuerySocket, nullptr, kInternalReadsPerPass, kLeftInternalQuery,
         "CBrenikNet::MessageCheck:3"},
        {nullptr, &BrenikNetUDPInternalMulticastMessageSocket, kInternalReadsPerPass, kLeftInternalMessage,
         "CBrenikNet::MessageCheck:4"},
        {nullptr, &BrenikNetUDPInternalMulticastQuerySocket, kInternalReadsPerPass, kLeftInternalQuery,
         "CBrenikNet::MessageCheck:5"},
    };
    for (const Reads& read : reads) {
        // The lock is taken per datagram, not per socket, so other threads can get in between two
        // reads. For that reason the multicast flag and the pointer are checked again on each
        // turn; a break ends the reads of this socket only.
        for (uint32_t i = 0; i < read.count; ++i) {
            CCSLockGuard guard(&m_csAVObjects, read.hint);
            if (read.multicast != nullptr && !m_bAVMulticast)
                break;
            CUDPSocket* socket = read.udp != nullptr ? read.udp->get() : read.multicast->get();
            if (socket == nullptr)
                break;
            // The result does not end the loop: a socket gets its full count of reads in the pass
            // either way.
            if (AVUdpMessageCheck(socket))
                SetMsgsLeftToProcess(read.leftBit);
        }
    }
}

void CBrenikNet::AVServiceSockets()
{
    AVCheckConnections();
    AVTCPDeleteDomains();
    AVProcessConnectionRequests();
}

// The three values change together under the lock, so a reader holding it does not see one
// client's address with another's socket. AVWalkDatagram takes the sender from here.
void CBrenikNet::SetRequester(uint32_t address, int socket, bool tcp)
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::SetRequester");
    m_AVRequesterAddress = address;
    m_AVRequesterSocket = socket;
    m_bAVReplyViaTCP = tcp;
}

// ---- The hand-over --------------------------------------------------------------------------------------------

void CBrenikNet::AVHandleText(const char* text, size_t consumed, BrenikNetMsg& msg, uint32_t parseResult,
                              bool processErrors)
{
    // The parse result is the answer unless a handler replaces it, so a text that is not handed
    // over is still acknowledged with the reason when it asks for a reply.
    uint32_t status = parseResult;
    // Datagrams pass processErrors as true and TCP passes false. A text with AVE_InvalidCommand
    // therefore reaches a handler when it came over UDP, while over TCP the parse result itself is
    // sent back.
    const bool handOver = parseResult == AVE_Success ||
                          (processErrors && (parseResult == AVE_InvalidType || parseResult == AVE_InvalidCommand));
    if (handOver) {
        // Needs at least one byte; the callers replace a consumed count of zero by the length they
        // hold.
        const auto first = static_cast<uint8_t>(text[0]);
        if (IsRequestText(first))
            status = AVProcessMessage(msg, text, consumed);
        else
            status = ShowBrenikNetReply(reinterpret_cast<const uint8_t*>(text), consumed, consumed);
    }
    if (msg.IsReplyRequired()) {
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "CBrenikNet - acknowledging %u, status: %u",
                 static_cast<unsigned>(msg.GetCommand()), static_cast<unsigned>(status));
        AVSendReply(true, true, msg, reinterpret_cast<const uint8_t*>(&status), sizeof status, text, consumed);
    }
}

// The bytes must hold the full header and length must be the whole size of the message, at least
// 40, or the subtraction for the data below would wrap. The buffer has to stay unchanged until
// this returns, as display and reply read from it.
void CBrenikNet::AVHandleRaw(uint8_t* bytes, size_t length, bool tcp)
{
    BrenikNetMsg msg;
    msg.ReadRaw(bytes, kRawHeader);
    const uint8_t type = msg.GetType();
    uint32_t status = AVE_Success;
    if (IsRawReplyType(type)) {
        // The display reads the message as it came (network order).
        status = ShowBrenikNetReply(bytes, length, 0);
    } else if (tcp && type == AVRawCommandOrQuery) {
        // A client's raw command or query, served over its connection.
        status = AVProcessMessage(msg, nullptr, 0);
    } else {
        // Raw internal requests are for the routers; raw requests over UDP are not served.
        ReportAssert(kModule, __LINE__);
    }
    if (!msg.IsReplyRequired())
        return;
    DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "CBrenikNet - acknowledging raw %u, status: %u",
             static_cast<unsigned>(msg.GetCommand()), static_cast<unsigned>(status));
    // The data goes on in place of a status, and the second argument tells an error from a reply.
    // Of a 48-byte message, the 8 bytes from offset 40 are passed.
    if (type == AVRawInternalReply || type == AVRawInternalError) {
        // Another router's answer to a relayed request: its data is what is collected.
        AVSendReply(true, type == AVRawInternalError, msg, bytes + kRawHeader,
                    static_cast<uint32_t>(length - kRawHeader), nullptr, 0);
        return;
    }
    AVSendReply(true, true, msg, reinterpret_cast<const uint8_t*>(&status), sizeof status, nullptr, 0);
}

// ---- Datagrams --------------------------------------------------------------------------------------------------

bool CBrenikNet::AVUdpMessageCheck(CUDPSocket* socket)
{
    if (socket == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // MessageCheck already holds this lock when it calls, and AVWalkDatagram takes it once more,
    // so it must let the same thread in repeatedly.
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVUdpMessageCheck");
    uint8_t* buffer = socket->GetRxBuffer();
    const int got = socket->RecvFrom(buffer, kRxSize, m_AVFromAddress);
    // Has to come before the walk, which reads the sender back from the requester and whose
    // replies follow from it.
    SetRequester(m_AVFromAddress.address, socket->GetHandle(), false);
    // An empty datagram and a failed read are treated alike: there is nothing to walk.
    if (got <= 0)
        return false;
    const IPv4 from = IPv4::FromStored(m_AVFromAddress.address);
    // Clients are served by the allowed list; the internal ports also take the workgroup's routers.
    const bool client = socket == BrenikNetUDPMessageSocket.get();
    // A workgroup router that is not on the allowed list is thus heard on the internal ports but
    // dropped on the client port.
    const bool allowed =
        IsAllowedClient(m_AVFromAddress.address) || (!client && IsWorkgroupRouter(m_AVFromAddress.address));
    if (!allowed) {
        DIAG_LOG(kConnectionsFeature, DL_WARNING, 0,
                 client ? "CBrenikNet::AVUdpMessageCheck() datagram from %s:%u dropped: not an allowed client"
                        : "CBrenikNet::AVUdpMessageCheck() datagram from %s:%u dropped: neither a workgroup router "
                          "nor an allowed client",
                 IPv4Text(from).c_str(), static_cast<unsigned>(m_AVFromAddress.port));
        std::memset(buffer, 0, static_cast<size_t>(got));
        return true;
    }
    return AVWalkDatagram(buffer, static_cast<size_t>(got), PortOf(socket));
}

// Handles the messages of one datagram in order. It returns false when the last one ends exactly
// at the end, and true when it stops early. Two raw commands in 80 bytes are taken at positions 0
// and 40 and give false; one command followed by 3 stray bytes gives true.
bool CBrenikNet::AVWalkDatagram(uint8_t* buffer, size_t total, unsigned port)
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVWalkDatagram");
    const IPv4 from = IPv4::FromStored(m_AVRequesterAddress);
    size_t position = 0;
    for (;;) {
        // Set again for each message, so the handling of the one before cannot turn this one's
        // reply to TCP.
        m_bAVReplyViaTCP = false;
        // Cannot wrap: used is never more than left, so position does not pass total.
        const size_t left = total - position;
        if (left <= 4)
            return true;
        uint8_t* at = buffer + position;
        // The whole rest is taken unless a branch finds a shorter end, so every turn moves the
        // position forward.
        size_t used = left;
        bool claimedMore = false;
        if (IsTextStart(at[0])) {
            BrenikNetMsg msg;
            size_t consumed = 0;
            const char* text = reinterpret_cast<const char*>(at);
            const uint32_t result = BrenikNetMsg::Parse(text, left, msg, consumed, GetLocalAddressWord());
            // With these results the message has a known end, and others behind it can still be
            // reached: texts of 20 and 30 bytes in one datagram are handled at positions 0 and 20.
            if (result == AVE_Success || result == AVE_InvalidType || result == AVE_InvalidCommand) {
                // A parser that took nothing would hold the walk on the spot.
                used = consumed != 0 ? std::min(consumed, left) : left;
                DIAG_LOG(kQueryFeature, DL_DETAIL, 0, "CBrenikNet::AVUdpMessageCheck() %u - %s",
                         static_cast<unsigned>(used), LoggedText(at, used).c_str());
                AVHandleText(text, used, msg, result, true);
            } else {
                // No terminator, a parameter missing, a version too new: the rest is this message.
                AVHandleText(text, left, msg, result, true);
            }
        } else if (left < kRawHeader || at[0] > kLastRawType) {
            // Neither text nor a raw message: the rest is dropped.
        } else {
            BrenikNetMsg header;
            header.ReadRaw(at, kRawHeader);
            // A multicast can loop back to its sender. The server's own raw datagrams are dropped
            // with all that follows in them, and no reply is sent even if one is asked for. Texts
            // from its own address are handled above and do not get here.
            if (IsOwnAddress(from)) {
                DIAG_LOG(kQueryFeature, DL_DETAIL, 0,
                         "CBrenikNet::AVUdpMessageCheck() IsAddressLocal throwing RAW message away from %s:%u - cmd:%s",
                         IPv4Text(from).c_str(), port, header.GetCommandName().c_str());
                std::memset(at, 0, left);
                return true;
            }
            const size_t size = RawMessageSize(at, left);
            // A header announcing 100 bytes of variable data in a 60-byte datagram gives 140
            // against 60. It is refused with a status, and as used stays at the whole rest,
            // nothing after it is interpreted.
            if (size > left) {
                claimedMore = true;
                if (header.IsReplyRequired()) {
                    const uint32_t status = AVE_InvalidRawSize;
                    AVSendReply(true, true, header, reinterpret_cast<const uint8_t*>(&status), sizeof status, nullptr,
                                0);
                }
            } else {
                used = size;
                // Such a request is not carried out here, only acknowledged if it asks for that;
                // the walk then goes on behind it.
                if (at[0] == AVRawInternalCommandOrQuery) {
                    // Another server's raw relay: the routers answer those.
                    if (header.IsReplyRequired()) {
                        const uint32_t status = AVE_Success;
                        AVSendReply(true, true, header, reinterpret_cast<const uint8_t*>(&status), sizeof status,
                                    nullptr, 0);
                    }
                } else {
                    AVHandleRaw(at, size, false);
                }
            }
        }
        // Cleared only now, because the handlers and the replies read the message in place.
        std::memset(at, 0, used);
        position += used;
        // Must come before the test below: a message that claimed too much has moved the position
        // to the end, and that test would return false for it.
        if (claimedMore)
            return true;
        if (position >= total)
            return false;
    }
}

// ---- The TCP stream -----------------------------------------------------------------------------------------------

void CBrenikNet::AVCheckTCPConnection(CEIOSocket& connection)
{
    if (!connection.IsValid()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint8_t* buffer = connection.GetRxBuffer();
    uint16_t have = connection.GetRxBufSize();
    uint16_t want = connection.GetRxMsgSize();
    // With have equal to or above want, the length of the read below would be zero or would wrap.
    if (want > kRxSize || have >= want) {
        // Never read past the buffer, whatever the state says.
        connection.ResetReceiveState();
        have = 0;
        want = CEIOSocket::kIdleMsgSize;
    }
    // For a new message this asks for no more than kIdleMsgSize bytes, enough to tell text from
    // raw, and leaves the rest in the socket.
    const int got = connection.Recv(buffer + have, static_cast<size_t>(want - have));
    if (got <= 0) {
        HandleTCPReadFailure(connection, got);
        return;
    }
    const IPv4 peer = connection.GetPeerAddress();
    DIAG_LOG(kTcpRxFeature, DL_INFO, 0,
             "CBrenikNet::AVCheckTCPConnection() from %s, socket:%u, bytesRxd: %u, RxMsgSize: %u, RxBufSize: %u",
             IPv4Text(peer).c_str(), static_cast<unsigned>(connection.GetHandle()), static_cast<unsigned>(got),
             static_cast<unsigned>(want), static_cast<unsigned>(have));
    connection.SetTCPConnState(CTCPSocket::kStateAlive, true);
    have = static_cast<uint16_t>(have + got);
    // Saved at once, so that a return further down loses nothing and the next call appends behind
    // these bytes.
    connection.SetRxPosition(have);
    SetRequester(peer.Stored(), connection.GetHandle(), true);
    if (have < CEIOSocket::kIdleMsgSize)
        return;

    if (IsTextStart(buffer[0])) {
        // The rest of a text message comes a byte at a time: a read never takes
        // what belongs to the next message.
        while (buffer[have - 1] != '#' && buffer[have - 1] != '$' && have < kRxSize) {
            // Nothing there or a failed read ends the loop without an error; the bytes so far are
            // kept for the next call.
            if (connection.Recv(buffer + have, 1) != 1)
                break;
            ++have;
        }
        connection.SetRxPosition(have);
        const uint8_t last = buffer[have - 1];
        if (last == '#' || last == '$') {
            DIAG_LOG(kTcpRxFeature, DL_WARNING, 0, "CBrenikNet::AVCheckTCPConnection() %s from %s",
                     LoggedText(buffer, have).c_str(), IPv4Text(peer).c_str());
            // The state is made ready for the next message before this one is handled. The text is
            // still parsed from the buffer afterwards, with the length held in have.
            connection.ResetReceiveState();
            BrenikNetMsg msg;
            size_t consumed = 0;
            const char* text = reinterpret_cast<const char*>(buffer);
            const uint32_t result = BrenikNetMsg::Parse(text, have, msg, consumed, GetLocalAddressWord());
            AVHandleText(text, consumed != 0 ? std::min<size_t>(consumed, have) : have, msg, result, false);
            std::memset(buffer, 0, have);
        } else if (have >= kRxSize) {
            // A text longer than any message: the client is not speaking the protocol.
            DIAG_LOG(kTcpRxFeature, DL_ERROR, 0,
                     "CBrenikNet::AVCheckTCPConnection() no terminator in %u bytes from %s, closing the connection",
                     static_cast<unsigned>(have), IPv4Text(peer).c_str());
            connection.ResetReceiveState();
            std::memset(buffer, 0, kRxSize);
            connection.Close();
        } else {
            // Expecting one byte more keeps the partial text alive: with 17 bytes held, 18 are
            // expected and the next call reads one. If the expected size stayed at kIdleMsgSize,
            // the check at the top would discard what was received.
            connection.SetRxExpected(static_cast<uint16_t>(have + 1));
        }
        return;
    }

    // Neither text nor a raw type: there is no length by which to find the next message, so up to
    // a buffer of waiting bytes is thrown away as well. The connection stays open.
    if (buffer[0] > kLastRawType) {
        connection.ResetReceiveState();
        std::memset(buffer, 0, kRxSize);
        connection.Recv(buffer, kRxSize);
        std::memset(buffer, 0, kRxSize);
        return;
    }

    // True just after the first read of a raw message. Once its size is stored, later calls skip
    // this part and go on filling the buffer.
    if (have == CEIOSocket::kIdleMsgSize && want == CEIOSocket::kIdleMsgSize) {
        uint32_t word0 = 0;
        std::memcpy(&word0, buffer, sizeof word0);
        DIAG_LOG(kTcpRxFeature, DL_DETAIL, 0, "CBrenikNet::AVCheckTCPConnection() savmp.W: 0x%08x, RxMsgSize: %u",
                 static_cast<unsigned>(ntohl(word0)), static_cast<unsigned>(want));
        size_t size = kRawHeader;
        if (IsRawReplyType(buffer[0])) {
            // The reply size may travel in the header: the header comes whole first.
            const int rest = connection.Recv(buffer + have, kRawHeader - have);
            if (rest > 0) {
                have = static_cast<uint16_t>(have + rest);
                connection.SetRxPosition(have);
            }
            // A reply's header must be complete after this one extra read; unlike a text or the
            // data of a message, it is not waited for in a later call.
            if (have < kRawHeader) {
                ReportAssert(kModule, __LINE__);
                DIAG_LOG(kTcpRxFeature, DL_ERROR, 0,
                         "CBrenikNet::AVCheckTCPConnection() Cannot read enough of message to process, closing socket");
                connection.ResetReceiveState();
                connection.SetTCPConnState(CTCPSocket::kStateNone, true);
                return;
            }
            size = RawMessageSize(buffer, have);
        }
        // Tested on the full size before it is narrowed to 16 bits, where 65576 would turn into
        // 40.
        if (size > kRxSize) {
            // Larger than the connection's buffer: it cannot be received whole.
            DIAG_LOG(kTcpRxFeature, DL_ERROR, 0,
                     "CBrenikNet::AVCheckTCPConnection() raw message of %u bytes from %s is larger than %u, closing",
                     static_cast<unsigned>(size), IPv4Text(peer).c_str(), static_cast<unsigned>(kRxSize));
            connection.ResetReceiveState();
            std::memset(buffer, 0, kRxSize);
            connection.Close();
            return;
        }
        want = static_cast<uint16_t>(size);
        // Stored so that later calls read towards the whole message. For a reply of 140 bytes with
        // 40 held, 100 are still due; if 60 come now, the next call asks for the last 40.
        connection.SetRxExpected(want);
    }
    // A reply without data is already complete with its header and needs no further read.
    if (have < want) {
        const int more = connection.Recv(buffer + have, static_cast<size_t>(want - have));
        DIAG_LOG(kTcpRxFeature, DL_DETAIL, 0, "CBrenikNet::AVCheckTCPConnection() bytesRxd: %u, RxMsgSize: %u, RxBufSize: %u",
                 static_cast<unsigned>(more > 0 ? more : 0), static_cast<unsigned>(want), static_cast<unsigned>(have));
        if (more > 0) {
            have = static_cast<uint16_t>(have + more);
            connection.SetRxPosition(have);
        }
    }
    // A message still short of its size stays in the buffer with its position saved. A complete
    // one is handled after the reset, using the local length, and is wiped last because the
    // handler reads it in place.
    if (have == want) {
        connection.ResetReceiveState();
        AVHandleRaw(buffer, have, true);
        std::memset(buffer, 0, have);
    }
}
