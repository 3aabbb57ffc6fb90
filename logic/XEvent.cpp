#include "logic/XEvent.h"

#include "foundation/ReplyBuffer.h"
#include "model/SysXMessageWrapper.h"

CXEvent::CXEvent(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXEventBase(productId, id, productInfo)
{
}

CXEvent::~CXEvent() = default;

size_t CXEvent::GetMemorySize() const
{
    return sizeof(CXEvent);
}

void CXEvent::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    CXEventBase::MessageIn(msg, replyBuffer);
}

bool CXEvent::SaveToFlash()
{
    return CXNode::SaveToFlash();
}

void CXEvent::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    CXEventBase::UpdateHardware(updateTimeStamp, updateVersions);
}

void CXEvent::UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context)
{
    SendToOtherRouters(routerNode, msg, context != 0);
}

void CXEvent::GetGroups(std::vector<uint32_t>& /*list*/) const {}

void CXEvent::BuildGroupAssociations() {}

bool CXEvent::RemoveGroup(uint32_t group)
{
    return RemoveGroup(group, true);
}

bool CXEvent::IsConsistent() const
{
    return true;
}

uint32_t CXEvent::ClockToTimeStamp(uint32_t clock) const
{
    return clock;
}

std::string CXEvent::GetSummaryText() const
{
    return {};
}

void CXEvent::RefreshGroupAssociation(bool /*noCreate*/) {}

bool CXEvent::LeaveAllGroups(bool /*notify*/)
{
    return true;
}

bool CXEvent::RemoveGroup(uint32_t /*group*/, bool /*update*/)
{
    return true;
}

void CXEvent::GetEIOSceneName(ReplyBuffer& /*reply*/) const {}

bool CXEvent::SetPercentageWord(uint32_t /*value*/)
{
    return false;
}

bool CXEvent::SetInputSource(uint32_t /*value*/, bool /*notify*/)
{
    return false;
}

void CXEvent::MarkRoutingChanged() {}

void CXEvent::ChangeGroupAndMarkSequences(uint32_t /*group*/, bool /*force*/) {}

bool CXEvent::IsRedirectKind(uint32_t kind)
{
    return kind == RE_SceneRedirect || kind == RE_GroupRedirect || kind == RE_BlockRedirect ||
           kind == RE_HoldRedirect || kind == RE_BlindsControl571;
}

bool CXEvent::IsLinkKind(uint32_t kind)
{
    return kind == RE_SceneLink || kind == RE_GroupLink || kind == RE_BlockLink;
}

bool CXEvent::IsConstantLightKind(uint32_t kind)
{
    return kind == RE_ConstantLight || kind == RE_OLoopConstantLight || kind == RE_LoopSceneRecall;
}

bool CXEvent::IsOpenLoopKind(uint32_t kind)
{
    return kind == RE_OLoopConstantLight || kind == RE_LoopSceneRecall;
}

bool CXEvent::IsBlindsKind(uint32_t kind)
{
    return kind == RE_BlindsControlSomfy || kind == RE_BlindsControlQMotion || kind == RE_BlindsControlRS485 ||
           kind == RE_BlindsControl571;
}

bool CXEvent::JoinsActionGroup(uint32_t kind)
{
    return kind != RE_FixedLight && kind != RE_PresenceRedirect && kind != RE_SceneEIO;
}
