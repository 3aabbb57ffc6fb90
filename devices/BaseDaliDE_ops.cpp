#include "devices/BaseDaliDE.h"

#include "devices/DaliSubnetInterface.h"

bool CBaseDaliDE::StartPollOperations() { return false; }
bool CBaseDaliDE::StartPollControl() { return false; }
bool CBaseDaliDE::BuildDaliMessage(uint32_t) { return false; }
bool CBaseDaliDE::QueuePoll(bool) { return false; }
void CBaseDaliDE::MessageIn(CXMsg& msg, uint8_t* replyBuffer) { CDevice::MessageIn(msg, replyBuffer); }
void CBaseDaliDE::AddPendingWork(uint32_t bits) { m_PendingWork |= bits; }
bool CBaseDaliDE::CreateNextTransaction() { return false; }
bool CBaseDaliDE::TryCancelling() { return false; }
void CBaseDaliDE::SetOperation(COperation* operation) { m_pOperation.reset(operation); }
void CBaseDaliDE::DeleteOperation(uint32_t) { m_pOperation.reset(); }
void CBaseDaliDE::OnOperationResult(uint32_t, bool) {}
bool CBaseDaliDE::ReadDeviceData(uint32_t, uint32_t, uint32_t) { return false; }
bool CBaseDaliDE::WriteDeviceData() { return false; }
bool CBaseDaliDE::ReadMemoryImage(uint32_t) { return false; }
bool CBaseDaliDE::QueueWriteIfChanged() { return false; }
bool CBaseDaliDE::SendFrame(uint8_t, uint8_t, uint16_t) { return false; }
