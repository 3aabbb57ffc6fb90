// The engine of routing and schedule entries.
#include "logic/XEventBase.h"

#include "model/SysXMessageWrapper.h"

bool CXEventBase::HandleTrigger(const CXMsg* /*header*/, const WfmAction& /*record*/, uint16_t /*parameter*/,
                                uint32_t /*evaluationTime*/, bool /*forceQueue*/)
{
    return false;
}

bool CXEventBase::IsActionable(const WfmAction& /*record*/, uint32_t /*evaluationTime*/) const
{
    return false;
}

bool CXEventBase::Process(const CXMsg* /*header*/, const WfmAction& /*record*/, uint16_t /*parameter*/,
                          bool /*actionable*/, bool /*forceQueue*/, bool& /*consumed*/, bool& /*notConsumed*/)
{
    return false;
}

bool CXEventBase::GenericSend(Outgoing& /*out*/, const WfmAction& /*incoming*/, uint32_t /*sceneWord*/,
                              bool /*useEntryFade*/, bool result)
{
    return result;
}

void CXEventBase::SendOutgoing(Outgoing& /*out*/, uint32_t /*sceneWord*/) {}

bool CXEventBase::ProcessCorridorHold(const WfmAction& /*record*/, Outgoing& /*out*/)
{
    return false;
}

bool CXEventBase::ProcessLink(const WfmAction& /*record*/, Outgoing& /*out*/)
{
    return true;
}

bool CXEventBase::ProcessCallSceneFixedLight(const WfmAction& /*record*/, Outgoing& /*out*/, bool /*actionable*/,
                                             bool& /*consumed*/, bool& /*notConsumed*/)
{
    return false;
}

bool CXEventBase::ProcessEmergencyTest(Outgoing& /*out*/)
{
    return false;
}

bool CXEventBase::ProcessEthernetOutput(const WfmAction& /*record*/, Outgoing& /*out*/)
{
    return false;
}

bool CXEventBase::ProcessBlinds(const WfmAction& /*record*/, Outgoing& /*out*/)
{
    return false;
}

bool CXEventBase::ProcessBlindsRedirect(const WfmAction& /*record*/, Outgoing& /*out*/)
{
    return false;
}

bool CXEventBase::TimeUp(uint32_t /*time*/)
{
    return false;
}

void CXEventBase::SetNextTimeUp(uint32_t /*time*/) {}

void CXEventBase::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    CXNode::MessageIn(msg, replyBuffer);
}

uint32_t CXEventBase::GetNextWakeUp()
{
    return kNoWakeUp;
}

void CXEventBase::SetNextWakeUp(uint32_t /*time*/) {}
