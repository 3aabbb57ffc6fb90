// The emergency-test check of the system root: each logged start of a function
// or duration test schedules a check, and the "Root" thread, at the first
// time-out of its wait after the check falls due, writes into the emergency
// log which devices have not been tested and which tests are still pending.
#include "system/SysXRoot.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/SystemOptions.h"
#include "platform/Tick.h"

namespace {
constexpr const char* kModule = "SysXRoot_emergency";

// "More Preferences" bit 11: a design that is not live checks 10 s after a start.
constexpr uint32_t kMorePrefShortEmergencyTimings = 1u << 11;
// The result bits of a report line.
constexpr uint32_t kResultPending = 0x4;
constexpr uint32_t kResultDuration = 0x10;
// The address kind of a message the root builds for a device.
constexpr uint32_t kDeviceAddressKind = 4;

std::atomic<CSysXRoot::EmergencyReportCollector> g_collector{nullptr};

// The tick is 32 bits and wraps: one time is at or after another when their
// signed difference says so, never by comparing the numbers themselves.
bool AtOrAfter(uint32_t tick, uint32_t reference)
{
    return static_cast<int32_t>(tick - reference) >= 0;
}

bool After(uint32_t tick, uint32_t reference)
{
    return static_cast<int32_t>(tick - reference) > 0;
}

uint16_t ReportCommand(uint32_t result)
{
    const bool pending = (result & kResultPending) != 0;
    const bool duration = (result & kResultDuration) != 0;
    if (pending)
        return duration ? SysXEmergencyStillPendingDT : SysXEmergencyStillPendingFT;
    return duration ? SysXEmergencyNotTestedDT : SysXEmergencyNotTestedFT;
}

std::string TimeText(bool armed, uint32_t due)
{
    return armed ? std::to_string(due) : std::string("none");
}
} // namespace

void CSysXRoot::SetEmergencyReportCollector(EmergencyReportCollector collector)
{
    g_collector.store(collector);
}

void CSysXRoot::StartEmergencyCheckTimeout(uint32_t command)
{
    const bool function = command == SysXStartEmergencyFT;
    const bool shortTimings =
        !IsLive() && (GetSystemOptions().GetMorePreferences() & kMorePrefShortEmergencyTimings) != 0;
    const uint32_t delay =
        shortTimings ? kShortTestCheckDelayMs : (function ? kFunctionTestCheckDelayMs : kDurationTestCheckDelayMs);
    const uint32_t due = platform::TickCount32() + delay;
    {
        std::lock_guard<std::mutex> guard(m_EmergencyTimesLock);
        EmergencyCheckTime& first = function ? m_TfirstFTcheck : m_TfirstDTcheck;
        EmergencyCheckTime& recheck = function ? m_TrecheckFT : m_TrecheckDT;
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "CSysXRoot::StartEmergencyCheckTimeout - %s first check: %s, new check: %u",
                 function ? "FT" : "DT", TimeText(first.armed, first.due).c_str(), due);
        if (!first.armed) {
            first = {due, true};
            recheck = {};
        } else if (After(due, first.due) && (!recheck.armed || After(due, recheck.due))) {
            // A start whose check would come before the latest one adds nothing.
            recheck = {due, true};
        }
    }
    SetRootEvent(RE_CalculateTimeout);
}

void CSysXRoot::DoEmergencyTestCheck()
{
    const uint32_t now = platform::TickCount32();
    bool report = false;
    {
        std::lock_guard<std::mutex> guard(m_EmergencyTimesLock);
        const auto advance = [now, &report](EmergencyCheckTime& first, EmergencyCheckTime& recheck) {
            if (!first.armed || !AtOrAfter(now, first.due))
                return;
            // The later check becomes the next one.
            first = recheck;
            recheck = {};
            report = true;
        };
        advance(m_TfirstFTcheck, m_TrecheckFT);
        advance(m_TfirstDTcheck, m_TrecheckDT);
    }
    if (!report)
        return;
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "CSysXRoot::DoEmergencyTestCheck - bDoAReport\n");
    IRootLog* log = GetEmergencyLog();
    if (log == nullptr)
        return;

    // The devices are asked without the global lock; each line is written under it.
    std::vector<EmergencyReportItem> items;
    if (EmergencyReportCollector collector = g_collector.load())
        collector(*this, kEmergencyReportOptions, items);
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "GetEmergencyData:m_vEmergencyNodes.size(): %u\n",
             static_cast<unsigned>(items.size()));
    for (const EmergencyReportItem& item : items) {
        CCSLockGuard guard(&GetGlobalLock(), "CSysXRoot::DoEmergencyTestCheck");
        // A device deleted since the report was collected is left out.
        CXNode* node = IsNodeAlive(item.node);
        if (node == nullptr)
            continue;
        SysXMsgBuffer buffer{};
        uint32_t kind = kDeviceAddressKind;
        if (node->BuildAddressEx(buffer.data(), &kind, false) == 0) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        CXMsg msg;
        if (!msg.ChangeTree(buffer.data(), false)) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        msg.AddOperation(SysXMakeOperation(ReportCommand(item.result), 0));
        log->LogMessage(msg, CXParent::kNoAddress, 0);
    }
}
