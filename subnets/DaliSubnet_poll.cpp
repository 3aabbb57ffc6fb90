// The line kept under watch between commands: the poll timer with its
// foreground polls of the devices and its background scan of the addresses,
// the search for unaddressed devices at the end of each pass, the ping
// countdown, the watchdog that restarts a driver that stays busy, and the
// presence tick that times the line's multisensors.
#include "subnets/DaliSubnet.h"

#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/MSensorDE.h"
#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "platform/Tick.h"
#include "subnets/OperationPhysSelection.h"

namespace {
constexpr uint32_t kFeatureFinding = 0x40000;
constexpr uint32_t kFeatureSimulation = 0x2000000;
// The timer while the line is busy.
constexpr uint32_t kBusyPeriodMs = 333;
constexpr uint32_t kStatusVirtual = 0x40000000;
constexpr uint32_t kStatusNoSearch = 0x8;
// The discover modes the poll starts.
constexpr uint32_t kDiscoverUnaddressed = 3;
constexpr uint32_t kDiscoverCheckMissing = 5;
constexpr uint8_t kWholeLine = 0xFF;
constexpr uint32_t kInterfaceModeWatched = 2;
} // namespace

uint32_t CDaliSubnet::GetPollPeriodMs() const
{
    const uint32_t rate = GetPollingRate();
    return (rate < kMinPollingRate ? kMinPollingRate : rate) * 10;
}

void CDaliSubnet::ServiceDriver()
{
    const uint32_t now = platform::TickCount32();
    // Before the transmit step, so that what a tick announces goes out now.
    PresenceTick(now);
    if (m_bTickDeadline.load() && static_cast<int32_t>(m_TickDeadline.load() - now) <= 0) {
        m_bTickDeadline.store(false);
        const bool idle = m_PendingCount == 0 && !m_pOperation && m_CurrentAddress == kNoAddress &&
                          m_DriverState == DriverIdle;
        if (idle && m_PhysicalSelection == 0) {
            // PollTick sets the timer itself.
            PollTick();
        } else {
            if (idle)
                StartOperation(new COperationPhysSelection(this, COperationPhysSelection::kStateLook));
            SetTickDeadline(kBusyPeriodMs);
        }
    }
    const bool watched = (m_DriverState & (DriverTxPending | TxReplyPending | DriverStarting)) != 0 ||
                         (m_InterfaceStatus[0] == kInterfaceModeWatched && (CXSubNet::GetNodeStatus() & kStatusMissing));
    if (watched) {
        if (now - m_StateTime > kWatchdogMs) {
            Log(0, DL_DETAIL, "Force driver state from %u", static_cast<unsigned>(m_DriverState));
            StartSubnet();
        } else if (GetEventTimeOut() > kWatchdogMs / 10) {
            // The queue's wait counts 10 ms units: wake in time to look again.
            SetEventTimeOut(kWatchdogMs / 10);
        }
    }
    if (m_DriverState == DriverIdle)
        NextTransaction();
}

void CDaliSubnet::PollTick()
{
    --m_PingCountdown;
    if (m_CurrentAddress > kSubnetAddress) {
        bool foreground = false;
        const uint16_t size = m_SystemSize != 0 ? m_SystemSize : 1;
        if (m_PollRoundFlag != 0 && !GetDisableForegroundPolling()) {
            for (uint16_t tries = 0; tries < size && !foreground; ++tries) {
                m_PollIndex = static_cast<uint16_t>((m_PollIndex + 1) % size);
                CBaseDaliDE* device = GetDaliChild(m_PollIndex);
                if (device != nullptr && device->StartPollOperations()) {
                    if (!GetDisableBackgroundPolling())
                        m_PollRoundFlag = 0;
                    foreground = true;
                }
            }
        }
        if (!foreground) {
            if (!GetDisableBackgroundPolling())
                DoPoll();
            m_PollRoundFlag = 1;
        }
    }
    SetTickDeadline(GetPollPeriodMs());
}

void CDaliSubnet::DoPoll()
{
    if (m_RestartPoll != 0) {
        m_RestartPoll = 0;
        m_PollAddress = kSubnetAddress;
    }
    if (m_PollAddress >= m_SystemSize && m_PollAddress < kSubnetAddress)
        m_PollAddress = kSubnetAddress;
    if (m_PollAddress == kSubnetAddress) {
        // The end of a pass: look for devices without an address.
        m_PollAddress = kSubnetAddress + 1;
        bool wanted = false;
        if ((GetNodeStatus() & kStatusNoSearch) == 0) {
            for (uint32_t address = 0; address < kSubnetAddress; ++address) {
                CXNode* child = GetChild(address);
                auto* device = dynamic_cast<CBaseDaliDE*>(child);
                if (device != nullptr && device->IsIdentifyInProgress()) {
                    Log(kFeatureFinding, DL_DETAIL, "Skipping DiscoverUnaddressedDevices : Identifying @ %u\n",
                        static_cast<unsigned>(address + 1));
                    wanted = false;
                    break;
                }
                if (child == nullptr) {
                    wanted = true;
                    if (address >= GetChildAddressLimit())
                        break;
                } else if (child->CXNode::GetNodeStatus() & kStatusMissing) {
                    wanted = true;
                }
            }
        }
        if (wanted) {
            DoRefresh(kDiscoverUnaddressed, kWholeLine);
            m_SystemSize = static_cast<uint16_t>(GetSystemSize());
            return;
        }
    }
    if (m_PollAddress >= kSubnetAddress) {
        m_PollAddress = 0;
        // The DALI groups of accelerated fades are given out between passes;
        // with acceleration switched off the scan goes on.
        if (!GetDisableFadeAcceleration()) {
            AllocateAccelerationGroups();
            return;
        }
    }
    CXNode* child = GetChild(m_PollAddress);
    const char* prefix = GetID() == 0 ? "" : "     ";
    auto* device = dynamic_cast<CBaseDaliDE*>(child);
    if (device != nullptr && !device->HasFlag(Discovered) && device->IsLive() &&
        (device->GetNodeStatus() & kStatusVirtual) == 0 && !device->IsMissing()) {
        Log(kFeatureFinding, DL_WARNING, "\x1b" "37mCDaliSubnet::DoPoll() Address %s%u.%02u checking existing device",
            prefix, static_cast<unsigned>(GetID() + 1), static_cast<unsigned>(m_PollAddress + 1));
        device->StartPollControl();
    } else {
        Log(kFeatureFinding, DL_WARNING, "\x1b" "37mCDaliSubnet::DoPoll() Address %s%u.%02u looking for new device",
            prefix, static_cast<unsigned>(GetID() + 1), static_cast<unsigned>(m_PollAddress + 1));
        DoRefresh(kDiscoverCheckMissing, static_cast<uint8_t>(m_PollAddress));
    }
    if (GetSimulateDevices() && child != nullptr) {
        Log(kFeatureSimulation, DL_DETAIL, "Simulating %s", child->GetNameAtAddress().c_str());
        child->Simulate(1, 0);
    }
    ++m_PollAddress;
}

void CDaliSubnet::PresenceTick(uint32_t now)
{
    std::vector<CMSensorDE*> sensors;
    bool running = false;
    for (CXNode* child : ChildNodes()) {
        if (auto* sensor = dynamic_cast<CMSensorDE*>(child)) {
            sensors.push_back(sensor);
            running = running || sensor->IsPresenceTimeRunning();
        }
    }
    if (!running) {
        m_PresenceTickArmed = 0;
        return;
    }
    if (m_PresenceTickArmed == 0) {
        // A time that starts now has its first tick one period on.
        m_PresenceTickArmed = 1;
        m_PresenceTickDue = now + kPresenceTickMs;
    }
    const auto late = static_cast<int32_t>(now - m_PresenceTickDue);
    if (late >= 0) {
        uint32_t ticks = static_cast<uint32_t>(late) / kPresenceTickMs + 1;
        if (ticks > kMaxPresenceCatchUp) {
            Log(0, DL_WARNING, "Presence tick %u ms late: %u ticks counted", static_cast<unsigned>(late),
                static_cast<unsigned>(kMaxPresenceCatchUp));
            ticks = kMaxPresenceCatchUp;
            m_PresenceTickDue = now + kPresenceTickMs;
        } else {
            m_PresenceTickDue += ticks * kPresenceTickMs;
        }
        for (CMSensorDE* sensor : sensors) {
            for (uint32_t n = 0; n < ticks; ++n)
                sensor->CountPresenceTick();
        }
    }
    // The queue's wait counts 10 ms units, rounded up so as not to wake early.
    const uint32_t units = (m_PresenceTickDue - now + 9) / 10;
    if (GetEventTimeOut() > units)
        SetEventTimeOut(units);
}
