// The text-protocol server's sockets, its reception of datagrams and of TCP
// streams with their framing, and the hand-over of each message.
#include "system/BrenikNet.h"

#include "comms/EIOSocket.h"
#include "comms/MulticastSocket.h"
#include "comms/TCPSocket.h"
#include "comms/UDPSocket.h"

void CBrenikNet::Create() { CEthDR::Create(); }
void CBrenikNet::MessageCheck() { CEthDR::MessageCheck(); }
void CBrenikNet::AVServiceSockets() {}
void CBrenikNet::DestructorHelper(bool fromDestructor)
{
    KillThreadAndEvents();
    if (!fromDestructor)
        CEthDR::DestructorHelper(false);
}
bool CBrenikNet::AVUdpMessageCheck(CUDPSocket*) { return false; }
void CBrenikNet::AVCheckTCPConnection(CEIOSocket&) {}
bool CBrenikNet::RunsReceiveThread() const { return IsLive(); }
void CBrenikNet::DeleteServerSockets() {}
unsigned CBrenikNet::PortOf(const CUDPSocket*) { return 0; }
uint32_t CBrenikNet::GetLocalAddressWord() const { return 0; }
void CBrenikNet::SetRequester(uint32_t address, int socket, bool tcp)
{
    m_AVRequesterAddress = address;
    m_AVRequesterSocket = socket;
    m_bAVReplyViaTCP = tcp;
}
void CBrenikNet::AVHandleText(const char*, size_t, size_t, BrenikNetMsg&, uint32_t, bool) {}
void CBrenikNet::AVHandleRaw(uint8_t*, size_t, bool) {}
