// The text-protocol server's relaying of requests to the other routers, its
// reply buffer, its transmit queue and its own thread.
#include "system/BrenikNet.h"

#include "comms/MulticastSocket.h"
#include "comms/UDPSocket.h"
#include "model/records/BrenikNetTables.h"

BrenikNetMsg* CBrenikNet::AVBufferMsg(BrenikNetMsg& msg, AVReplyMode /*mode*/, const char* /*text*/,
                                      size_t /*textLength*/, uint32_t /*defaultReply*/)
{
    msg.SetWord(8, (static_cast<uint32_t>(msg.GetType()) << 24) | GetAVSequence());
    msg.SetType(AVRawInternalCommandOrQuery);
    return &msg;
}

uint32_t CBrenikNet::AVForwardMsg(CUDPSocket*, CMulticastSocket*, BrenikNetMsg&, AVForwardMode, const char*, size_t)
{
    return 0;
}

std::unique_ptr<AVBufferEntry> CBrenikNet::AVLookupBufferEntry(uint16_t, AVBufferEntry*& listed)
{
    listed = nullptr;
    return nullptr;
}

uint32_t CBrenikNet::AVCalculateTimeout() { return platform::kInfinite; }
void CBrenikNet::ServiceAVReplyBuffer() {}
void CBrenikNet::AVTraceBufferEntries() {}
void CBrenikNet::AVMessageIn(std::unique_ptr<SysXAVMsgQEntry>) {}
void CBrenikNet::ServiceAVTxMsgs() {}
void CBrenikNet::AVSendQueuedMsg(const SysXAVMsgQEntry&) {}
void CBrenikNet::AVTxBufferMsgs() {}
void CBrenikNet::ThreadProcInstance() {}
void CBrenikNet::MyCreateThread(int32_t priority) { CEthDR::MyCreateThread(priority); }
void CBrenikNet::CreateEvents() { CEthDR::CreateEvents(); }
void CBrenikNet::KillThreadAndEvents() { CEthDR::KillThreadAndEvents(); }
void CBrenikNet::StopAVThread() {}
void CBrenikNet::ClearAVTxMsgs() {}
void CBrenikNet::SetAVEvent(AVEvent) {}
void CBrenikNet::AVTransmitReply(bool, const std::string&) {}
void CBrenikNet::AVCollectReply(bool, BrenikNetMsg&, const uint8_t*, uint32_t, const char*, size_t) {}
size_t CBrenikNet::GetAVRxBufferCount() { return 0; }
size_t CBrenikNet::GetAVTxQueueCount() { return 0; }
uint32_t CBrenikNet::GetAVTxBuffActualRAMUsage() { return 0; }
