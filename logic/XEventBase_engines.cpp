// What the timed engines share: the container, condition checks, sends with a
// fade of their own and the saved destination set of a deferred send.
#include "foundation/TickClock.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/SysXMsg.h"

namespace {

// Transient byte 11: deferred sends also go to the BrenikNet clients.
constexpr uint8_t kSavedBrenikNetFlag = 0x10;

} // namespace

CXEvents* CXEventBase::EngineContainer() const
{
    return dynamic_cast<CXEvents*>(GetParent());
}

bool CXEventBase::ConditionHoldsFor(uint32_t reference, const WfmAction& record) const
{
    return EvaluateCondition(reference, TickToMyTime(record.GetTime()), 0, 0) != 0;
}

void CXEventBase::SendWithFade(Outgoing& out, uint32_t sceneWord, uint32_t fade)
{
    out.payload.SetFadeTime(fade);
    if ((sceneWord >> 16) == 0)
        return;
    SendOutgoing(out, sceneWord);
}

void CXEventBase::SaveDestinationSet(const Outgoing& out)
{
    const uint8_t saved = GetTransientByte(kTrDestinationFlags);
    const uint8_t flags = (out.destinations & Send_BrenikNetClients) != 0
                              ? static_cast<uint8_t>(saved | kSavedBrenikNetFlag)
                              : static_cast<uint8_t>(saved & ~kSavedBrenikNetFlag);
    SetTransientByte(kTrDestinationFlags, flags, false);
}

uint8_t CXEventBase::SceneCallCode() const
{
    return GetOptionBit(kOptConstantLight) ? 15 : 14;
}
