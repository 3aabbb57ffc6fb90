#include "devices/InputEdgeScan.h"

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"

bool CInputEdgeScan::RecordEdge(uint32_t input, uint32_t inactive)
{
    if (input >= kInputCount)
        return false;
    const auto bit = static_cast<uint8_t>(1u << input);
    if (inactive == 0) {
        m_Pressed |= bit;
        m_States |= bit;
    } else {
        m_Released |= bit;
        m_States &= static_cast<uint8_t>(~bit);
    }
    return true;
}

void CInputEdgeScan::SetInputState(CBaseDaliDE& device, uint32_t input, uint32_t inactive)
{
    // The panel's thread against the subnet's, whose transmit step clears the edges.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CInputEdgeScan::SetInputState");
    if (!RecordEdge(input, inactive)) {
        // The registers hold eight inputs: a wider one would land on no bit.
        DIAG_LOG(DF_DEVICES, DL_ERROR, 0, "CInputEdgeScan::SetInputState - input %u is no input of the device; dropped",
                 static_cast<unsigned>(input));
        return;
    }
    device.NotifyLevelChanged();
    if ((device.GetPendingWork() & CBaseDaliDE::kWorkPollMe) == 0)
        device.AddPendingWork(CBaseDaliDE::kWorkPollMe);
}

bool CInputEdgeScan::Scan(CBaseDaliDE& device, CDaliControlModel& model)
{
    // Releases go first: a press and a release pending together end with the
    // input as it is now. An edge that sends nothing does not end the step:
    // a step that sends nothing takes the device off its subnet's list, and
    // the edges behind it would wait for the next event.
    for (const bool releases : {true, false}) {
        uint8_t& edges = releases ? m_Released : m_Pressed;
        for (uint32_t input = 0; input < kInputCount && edges != 0; ++input) {
            const auto bit = static_cast<uint8_t>(1u << input);
            if ((edges & bit) == 0)
                continue;
            edges &= static_cast<uint8_t>(~bit);
            const uint32_t type = device.GetInputType(input);
            if (type != 0 && type != 2)
                continue;
            const auto code = static_cast<uint8_t>(releases ? input + kReleaseCodeOffset : input);
            if (!device.ExecuteKeyAction(code))
                continue;
            model.RunInputEventMachine(code);
            return true;
        }
    }
    return false;
}

uint32_t CInputEdgeScan::GetInputMode(uint32_t type, uint32_t input) const
{
    const bool active = IsActive(input);
    switch (type) {
    case 0:
        return active ? 1 : 0;
    case 2:
        return active ? 5 : 4;
    case 3:
        return 3;
    default:
        return 2;
    }
}
