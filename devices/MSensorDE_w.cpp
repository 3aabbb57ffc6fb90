// What the multisensor's device panel asks of the device.
#include "devices/DaliKeyInterface.h"
#include "devices/KeyBase.h"
#include "devices/MSensorDE.h"
#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"

namespace {
constexpr const char* kModule = "MSensorDE_w";
} // namespace

void CMSensorDE::SimulateSensorValue(uint32_t value)
{
    // Only the router's own model reports what the panel simulates.
    if (!IsRouterMode())
        return;
    CXNode* light = CBaseDaliDE::GetKeyNode(GetLightKeyIndex());
    IDaliKey* key = light != nullptr ? AsDaliKey(light) : nullptr;
    if (key == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    key->SendSpecialValue(CKeyBase::KM_LightSensor, value & 0xFF);
}

uint32_t CMSensorDE::GetPresenceStateForPanel() const
{
    return GetApplicationState().GetStartUpMode() == 0 ? GetPresenceState() : 0;
}
