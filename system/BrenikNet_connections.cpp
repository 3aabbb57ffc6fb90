// The text-protocol server's table of TCP connections and its two send operations.
#include "system/BrenikNet.h"

#include "comms/EIOSocket.h"
#include "comms/UDPSocket.h"

void CBrenikNet::AVCheckConnections() {}
void CBrenikNet::AVProcessConnectionRequests() {}
uint32_t CBrenikNet::AVGetConnectionsPerAddressAndPort(uint32_t, platform::NetHandle) { return 0; }
bool CBrenikNet::CloseFirstConnection(uint32_t) { return false; }
void CBrenikNet::AVTCPDeleteDomains() {}
void CBrenikNet::ReduceRouterIntegrities() { CEthDR::ReduceRouterIntegrities(); }
void CBrenikNet::HandleTCPReadFailure(CEIOSocket&, int) {}
CEIOSocket* CBrenikNet::AVLookupConnection(uint32_t, int, uint16_t) { return nullptr; }
CEIOSocket* CBrenikNet::AVMakeConnection(uint32_t, uint16_t, CEIOSocket*) { return nullptr; }
void CBrenikNet::AVSendMsgViaTCP(const uint8_t*, uint32_t, uint32_t, int, uint16_t, bool) {}
void CBrenikNet::AVSendMsgViaUDP(const uint8_t*, uint32_t, uint32_t, uint16_t) {}
bool CBrenikNet::IsAllowedClient(uint32_t) const { return true; }
size_t CBrenikNet::GetAVConnectionCount() { return 0; }
