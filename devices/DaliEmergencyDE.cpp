// CDaliEmergencyDE: the emergency tests and commands of a unit, the frames of
// its work bits, the decoding of its query replies, its text-protocol answers
// and the ages of its results for the reports.
#include "devices/DaliEmergencyDE.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/TimeState.h"
#include "foundation/TimeTexts.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/SysXMessageWrapper.h"
#include "model/SystemOptions.h"
#include "model/VarLenFields.h"
#include "model/records/BrenikNetMsg.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "DaliEmergencyDE.cpp";

// Log lines of the tests and commands: the unit's feature with its emergency sub-feature.
constexpr uint32_t kFeatureEmergency = 0x20013;
constexpr uint32_t kFeatureQueries = 0x1000009;

constexpr unsigned kStatusField = 10;
constexpr uint16_t kStatusFieldMask = 0x400;
// Destination sets of the messages the unit sends.
constexpr uint32_t kSendClients = 4;
constexpr uint32_t kSendInternalRoutersClients = 7;

constexpr uint32_t kHoursToSeconds = 3600;
constexpr uint32_t kFourHoursToSeconds = 14400;
constexpr uint32_t kRatedDurationUnit = 120;
constexpr uint32_t kProlongUnit = 30;
// More-preferences bit 11: short emergency-test timings (and test simulation).
constexpr uint32_t kShortTestTimings = 0x800;

// Colour prefixes of the log texts.
#define EM_RED "\x1b" "31m"
#define EM_CYAN "\x1b" "36m"
#define EM_GREEN "\x1b" "32m"
#define EM_MAGENTA "\x1b" "35m"

// Text-protocol queries.
constexpr uint16_t kQueryFTTime = 170;
constexpr uint16_t kQueryFTState = 171;
constexpr uint16_t kQueryDTTime = 172;
constexpr uint16_t kQueryDTState = 173;
constexpr uint16_t kQueryBatteryLevel = 174;
constexpr uint16_t kQueryBatteryTime = 175;
constexpr uint16_t kQueryTotalLampTime = 176;
constexpr uint16_t kQueryBatteryEndurance = 177;
constexpr uint16_t kQueryDTActualDuration = 178;
constexpr uint32_t kErrorNotSupported = 12;

// Report query bits.
constexpr uint32_t kReportPassed = 0x1;
constexpr uint32_t kReportFailed = 0x2;
constexpr uint32_t kReportBusy = 0x4;
constexpr uint32_t kReportFunction = 0x8;
constexpr uint32_t kReportDuration = 0x10;
constexpr uint32_t kReportNoResult = 0x2000;

// The age windows of a test kind, oldest last; a window of 0 days has no limit.
struct AgeWindow {
    uint32_t bit;
    uint32_t days;
};
constexpr AgeWindow kFunctionWindows[] = {{0x20, 7}, {0x40, 28}, {0x80, 0}};
constexpr AgeWindow kDurationWindows[] = {{0x100, 28}, {0x200, 56}, {0x400, 168}, {0x800, 366}, {0x1000, 0}};

bool WithinDays(uint32_t t, uint32_t now, uint32_t days)
{
    if (days == 0)
        return true;
    const int64_t age = static_cast<int64_t>(now) - static_cast<int64_t>(t);
    return age >= 0 && age <= static_cast<int64_t>(days) * kSecondsPerDay;
}

bool IsNoReply(uint32_t reply)
{
    return reply > 0xFF;
}

} // namespace

// ---- Construction -----------------------------------------------------------------------------

CDaliEmergencyDE::CDaliEmergencyDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CLoadIntDE(productId, id, productInfo)
{
    BuildLoadNodeData(kLoadIntDELayout);
    SetPlaceholderRandomAddress(id);
    SetStatusByte(kBatteryChargeByte, 0xFF);
}

CDaliEmergencyDE::~CDaliEmergencyDE() = default;

// ---- Field access ------------------------------------------------------------------------------

uint32_t CDaliEmergencyDE::StatusWord(unsigned word) const
{
    return GetNodeData()->GetFieldU32(kStatusField, word);
}

void CDaliEmergencyDE::SetStatusWord(unsigned word, uint32_t value)
{
    GetNodeData()->SetFieldU32(kStatusField, word, value, false);
}

uint8_t CDaliEmergencyDE::E2Byte(unsigned n) const
{
    return GetImageByte(n);
}

bool CDaliEmergencyDE::SetE2Byte(unsigned n, uint8_t value, bool send)
{
    return SetImageByteValue(n, value, send);
}

// ---- Type, results and readings -------------------------------------------------------------

uint32_t CDaliEmergencyDE::GetEmergencyState() const
{
    const uint8_t features = StatusByte(kFeaturesByte);
    if (features == 0xFF)
        return 5;
    if ((features & kFeatureSwitchedMaintained) == 0)
        return (features & kFeatureMaintained) != 0 ? 3 : 4;
    return E2Byte(kPhysicalMinimumByte) < 254 ? 1 : 2;
}

uint32_t CDaliEmergencyDE::GetFunctionTestTime() const
{
    return (StatusByte(kEmergencyStatusByte) & kEmStatusFunctionTestDone) != 0 ? StatusWord(kFunctionTestTimeWord)
                                                                                : 0;
}

uint32_t CDaliEmergencyDE::GetDurationTestTime() const
{
    return (StatusByte(kEmergencyStatusByte) & kEmStatusDurationTestDone) != 0 ? StatusWord(kDurationTestTimeWord)
                                                                                : 0;
}

int32_t CDaliEmergencyDE::GetDurationTestResult() const
{
    return static_cast<int32_t>(StatusWord(kDurationResultWord));
}

uint32_t CDaliEmergencyDE::GetFunctionTestResultWord() const
{
    return StatusByte(kFunctionTestFailedByte) != 0 ? kResultFailed : 0;
}

namespace {

// The failure code of a failed test: which of the unit's failures it shows.
uint32_t FailureCode(uint32_t status)
{
    uint32_t code = 0;
    if (status & CDaliEmergencyDE::kStatusLampFailure)
        code |= 1;
    if (status & CDaliEmergencyDE::kStatusBatteryFailure)
        code |= 2;
    if (status & CDaliEmergencyDE::kStatusCircuitFailure)
        code |= 4;
    return code != 0 ? code : CDaliEmergencyDE::kTestFailedNoCause;
}

} // namespace

uint32_t CDaliEmergencyDE::GetFunctionTestState() const
{
    if (IsFunctionTestBusy())
        return kTestBusy;
    if ((StatusByte(kEmergencyStatusByte) & kEmStatusFunctionTestDone) == 0)
        return kTestNoResult;
    if (StatusByte(kFunctionTestFailedByte) == 0)
        return kTestPassed;
    return FailureCode(GetNodeStatus());
}

uint32_t CDaliEmergencyDE::GetDurationTestState() const
{
    if (IsDurationTestBusy())
        return kTestBusy;
    if ((StatusByte(kEmergencyStatusByte) & kEmStatusDurationTestDone) == 0)
        return kTestNoResult;
    if (GetDurationTestResult() >= 0)
        return kTestPassed;
    return FailureCode(GetNodeStatus());
}

bool CDaliEmergencyDE::GetBatteryCharge(uint8_t& charge) const
{
    charge = StatusByte(kBatteryChargeByte);
    return charge < 0xFF;
}

bool CDaliEmergencyDE::GetLampEmergencyTime(uint32_t& seconds) const
{
    const uint8_t hours = StatusByte(kLampEmergencyTimeByte);
    seconds = hours * kHoursToSeconds;
    return hours == 0xFF;
}

bool CDaliEmergencyDE::GetLampTotalTime(uint32_t& seconds) const
{
    const uint8_t units = StatusByte(kLampTotalTimeByte);
    seconds = units * kFourHoursToSeconds;
    return units == 0xFF;
}

bool CDaliEmergencyDE::GetRatedDuration(uint32_t& seconds) const
{
    const uint8_t units = E2Byte(kRatedDurationByte);
    seconds = units * kRatedDurationUnit;
    return units != 0xFF;
}

uint32_t CDaliEmergencyDE::GetProlongTime() const
{
    return E2Byte(kProlongTimeByte) * kProlongUnit;
}

uint32_t CDaliEmergencyDE::GetTestGroup(uint32_t divisor) const
{
    if (divisor != 7 && divisor != 52) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return GetRandomAddress() % divisor;
}

uint32_t CDaliEmergencyDE::GetDayOfWeek(uint32_t time)
{
    // 1 January 1970 was a Thursday.
    return (time / kSecondsPerDay + 4) % 7;
}

uint32_t CDaliEmergencyDE::GetWeekOfYear(uint32_t time)
{
    std::tm fields{};
    if (!MyTime(time).ToTm(fields))
        return 1;
    return static_cast<uint32_t>(fields.tm_yday) / 7 + 1;
}

size_t CDaliEmergencyDE::GetMemorySize() const
{
    const CVarLenFields* fields = GetVarLenFields();
    return (fields != nullptr ? fields->GetMemorySize() : 0) + 1400;
}

std::string CDaliEmergencyDE::GetTypeName() const
{
    const CEntity* info = GetProductInfo();
    const std::string productText = info != nullptr ? info->GetTypeName() : std::string();
    if (productText.empty())
        return CLoadIntDE::GetTypeName();
    static constexpr uint32_t kTypeTexts[] = {0, 656, 655, 652, 653, 654};
    const uint32_t state = GetEmergencyState();
    const uint32_t text = state < std::size(kTypeTexts) ? kTypeTexts[state] : 654;
    return productText + " " + GetLang().GetText(text);
}

void CDaliEmergencyDE::CollectGroupsForRemoval(std::vector<uint32_t>& list)
{
    std::vector<uint32_t> groups;
    GetGroupList(groups);
    for (const uint32_t group : groups) {
        if (std::find(list.begin(), list.end(), group) == list.end())
            list.push_back(group);
    }
}

// ---- Emergency level and data -------------------------------------------------------------

void CDaliEmergencyDE::ReapplyEmergencyLevel()
{
    SetEmergencyLevel(E2Byte(kEmergencyLevelByte), false);
}

bool CDaliEmergencyDE::SetEmergencyLevel(uint8_t arc, bool send)
{
    if ((StatusByte(kFeaturesByte) & kFeatureAdjustableLevel) == 0 || StatusByte(kFeaturesByte) == 0xFF)
        return false;
    uint8_t level = std::min(arc, E2Byte(kEmergencyMaxLevelByte));
    level = std::max(level, E2Byte(kEmergencyMinLevelByte));
    SetE2Byte(kEmergencyLevelByte, level, send);
    return true;
}

bool CDaliEmergencyDE::ResetEmergencyData(bool withLevel, bool send)
{
    SetNodeStatus(kStatusDataReset, 2);
    bool changed = false;
    for (unsigned n = kTestParameterFirst; n <= kTestParameterLast; ++n)
        changed |= SetE2Byte(n, 0, send);
    changed |= SetE2Byte(kTestParameter70, 7, send);
    if (withLevel)
        changed |= SetE2Byte(kEmergencyLevelByte, 254, false);
    if (withLevel || changed)
        changed |= SetE2Byte(kProlongTimeByte, 0, send);
    return changed;
}

void CDaliEmergencyDE::ResetE2Image(bool reset)
{
    if (reset)
        ResetEmergencyData(false, true);
    CLoadIntDE::ResetE2Image(reset);
}

void CDaliEmergencyDE::SetE2Defaults()
{
    CLoadIntDE::SetE2Defaults();
    ResetEmergencyData(true, false);
}

bool CDaliEmergencyDE::HasDefaultConfiguration() const
{
    // The check writes the defaults it finds missing, as the load's own does.
    return const_cast<CDaliEmergencyDE*>(this)->ResetEmergencyData(false, false);
}

bool CDaliEmergencyDE::IsTestOrIdentifyActive()
{
    if (GetNodeStatus() & kTestOrIdentifyActive)
        return true;
    if (m_IdentifyEnd == 0)
        return false;
    if (static_cast<int32_t>(m_IdentifyEnd - platform::TickCount32()) > 0)
        return true;
    m_IdentifyEnd = 0;
    return false;
}

void CDaliEmergencyDE::ResetLampTimes()
{
    SendToMe(kCmdSysXClearLampTime, 0, kNoDataWord, kSendInternalRoutersClients);
    SetStatusByte(kLampEmergencyTimeByte, 0);
    SetStatusByte(kLampTotalTimeByte, 0);
}

// ---- Messages and emergency commands --------------------------------------------------------

void CDaliEmergencyDE::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    const uint16_t command = msg.OperationCommandOrNone();
    if (command == kCmdSysXFinishFT || command == kCmdSysXFinishDT) {
        CSysXRoot* root = GetRoot();
        if (IRootLog* log = root != nullptr ? root->GetEmergencyLog() : nullptr)
            log->LogMessage(msg, msg.GetSenderAddress(), 0);
    }
    // The lighting handler hands on only the operation word; a test start's
    // window travels in the data word.
    const uint32_t saved = m_MessageData;
    m_MessageData = msg.GetOperationDataOrZero();
    CLoadIntDE::MessageIn(msg, replyBuffer);
    m_MessageData = saved;
}

void CDaliEmergencyDE::HandleOtherLightingCommand(uint32_t operation)
{
    EmergencyOperation(operation, m_MessageData);
}

bool CDaliEmergencyDE::IsSimulating() const
{
    // A design tried out with short test timings (the low byte of the option
    // bits) makes up its results. The high byte holds other options, set by
    // default, and a live unit always runs its real test: neither may turn
    // the tests of an installation into invented results.
    return (GetGlobalOptionBits() & 0xFF) != 0 && !IsLive();
}

bool CDaliEmergencyDE::IgnoresEmergencyCommands() const
{
    return IsDisabledNode() || !IsLive() || IsDeviceMissing();
}

void CDaliEmergencyDE::EmergencyOperation(uint32_t operation, uint32_t window)
{
    const uint16_t command = static_cast<uint16_t>(operation >> 16);
    const uint16_t parameter = static_cast<uint16_t>(operation);
    const uint32_t number = GetShortAddress() + 1;
    switch (command) {
    case kCmdSysXStopTest: case kCmdSysXIdentify: case kCmdSysXInhibit: case kCmdSysXRest:
    case kCmdSysXClearLampTime: case kCmdSysXStartFT: case kCmdSysXStartDT: case kCmdSysXStartOOBFT:
    case kCmdSysXStartOOBDT:
        if (IgnoresEmergencyCommands() && !IsSimulating())
            return;
        break;
    default:
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "EmergencyOperation Command = %u", command);
        return;
    }
    switch (command) {
    case kCmdSysXStopTest:
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "EM Stop Test @%u", number);
        AddPendingWork(kWorkStopTest);
        break;
    case kCmdSysXIdentify:
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "EM Identify @%u", number);
        AddPendingWork(kWorkIdentify);
        break;
    case kCmdSysXInhibit:
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "EM Inhibit @%u", number);
        AddPendingWork(parameter != 0 ? kWorkInhibit : kWorkReLight);
        break;
    case kCmdSysXRest:
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "EM Rest @%u", number);
        AddPendingWork(kWorkRest);
        break;
    case kCmdSysXClearLampTime:
        AddPendingWork(kWorkResetLampTime);
        break;
    case kCmdSysXStartFT:
        StartTest(TestKind::Function, window);
        break;
    case kCmdSysXStartDT:
        StartTest(TestKind::Duration, window);
        break;
    case kCmdSysXStartOOBFT: {
        const uint32_t group = GetTestGroup(7);
        const uint32_t today = GetDayOfWeek(MyTimeNow(false, true));
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                 EM_CYAN "CDaliEmergencyDE::EmergencyOperation() case SysXStartEmergencyOOBFT comparing EMGroup %u "
                         "and CurrentDayOfWeekSundayIsZero %u",
                 group, today);
        if (group == today)
            StartTest(TestKind::Function, window);
        break;
    }
    case kCmdSysXStartOOBDT: {
        const uint32_t group = GetTestGroup(52);
        const uint32_t week = GetWeekOfYear(MyTimeNow(false, true)) - 1;
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                 EM_CYAN "CDaliEmergencyDE::EmergencyOperation() case SysXStartEmergencyOOBDT comparing EMGroup %u "
                         "and CurrentWeekOfYearZeroIsFirst %u",
                 group, week);
        // Only in the unit's own week: a duration test empties the battery,
        // so the units of a site take their turns week by week.
        if (group == week)
            StartTest(TestKind::Duration, window);
        break;
    }
    default:
        break;
    }
}

void CDaliEmergencyDE::StartTest(TestKind kind, uint32_t window)
{
    const bool function = kind == TestKind::Function;
    const uint32_t number = GetShortAddress() + 1;
    const bool simulating = IsSimulating();
    if (IsMissing()) {
        if (function)
            DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "EM Function Test @%u device is missing", number);
        else
            DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "EM Duration Test @%u device is missing", number);
        if (!simulating) {
            // A unit that does not answer has failed its test.
            StoreTestResult(kind, kResultFailed, true);
            return;
        }
    } else {
        const uint32_t previous = function ? StatusWord(kFunctionTestTimeWord) : GetDurationTestTime();
        if (!CheckTestIsDue(window, previous)) {
            if (function)
                DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                         EM_RED "EM Function Test not due for device @%u, window is %u", number, window);
            else
                DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                         EM_RED "EM Duration Test not due for device @%u, window is %u", number, window);
            return;
        }
        if (function)
            DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "EM Function Test @%u, window is %u", number, window);
        else
            DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "EM Duration Test @%u", number);
        if (!simulating) {
            AddPendingWork(function ? kWorkStartFunctionTest : kWorkStartDurationTest);
            return;
        }
    }
    // A simulated unit invents a result now and then a failure.
    const uint32_t tick = platform::TickCount32();
    if (function) {
        ChangeNodeStatus(kStatusCircuitFailure, (tick & 15) == 0, 2);
        StoreTestResult(kind, (tick & 15) == 0 ? kResultFailed : 0, true);
    } else if (IsMissing()) {
        ChangeNodeStatus(kStatusBatteryDurationFailure, (tick & 15) == 0, 2);
        StoreTestResult(kind, (tick & 15) == 0 ? kResultFailed : 1, true);
    } else {
        ChangeNodeStatus(kStatusBatteryFailure, (tick & 63) == 0, 2);
        StoreTestResult(kind, (tick & 63) == 0 ? kResultFailed : (tick & 0xFF), true);
    }
}

bool CDaliEmergencyDE::CheckTestIsDue(uint32_t window, uint32_t previous) const
{
    if ((GetSystemOptions().GetMorePreferences() & kShortTestTimings) != 0)
        return true;
    const uint32_t now = MyTimeNow(false, true);
    if (window == 0 || previous == 0 || now < previous)
        return true;
    const uint32_t difference = now - previous;
    DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
             EM_RED "CDaliEmergencyDE::CheckTestIsDue() PreviousTime=%u TimeNow=%u Difference=%u Window=%u", previous,
             now, difference, window);
    return difference >= window;
}

void CDaliEmergencyDE::StoreTestResult(TestKind kind, uint32_t result, bool withTime)
{
    const uint32_t time = withTime ? MyTimeNow(false, true) : 0;
    uint16_t command = 0;
    switch (kind) {
    case TestKind::Function:
        SetStatusWord(kFunctionTestTimeWord, time);
        SetStatusByte(kFunctionTestFailedByte, (result & kResultFailed) != 0 ? 1 : 0);
        command = kCmdSysXFinishFT;
        break;
    case TestKind::Duration:
        SetStatusWord(kDurationTestTimeWord, time);
        SetStatusWord(kDurationResultWord, result);
        command = kCmdSysXFinishDT;
        break;
    default:
        ReportAssert(kModule, __LINE__);
        return;
    }
    SendBrowseSet(kStatusFieldMask, kSendClients);
    SendToMe(command, 0, result, kSendClients);
}

// ---- Work bits ---------------------------------------------------------------------------------

void CDaliEmergencyDE::SendEmergencyFrame(uint16_t command)
{
    SendFrame(kEmergencyFrameFlags, static_cast<uint8_t>(2 * GetShortAddress() + 1), command);
}

bool CDaliEmergencyDE::BuildDaliMessage(uint32_t bit)
{
    const uint32_t number = GetShortAddress();
    switch (bit) {
    case kWorkResetLampTime:
        SetStatusByte(kLampEmergencyTimeByte, 0);
        SetStatusByte(kLampTotalTimeByte, 0);
        SendEmergencyFrame(kCmdResetLampTime);
        return true;
    case kWorkNothing:
        return true;
    case kWorkStartFunctionTest:
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "BuildDaliMessage(SendStartFTFlag) on device %d",
                 static_cast<int>(number));
        SendEmergencyFrame(kCmdResetFunctionTestDoneFlag);
        SetStatusByte(kEmergencyStatusByte, StatusByte(kEmergencyStatusByte) & ~kEmStatusFunctionTestDone);
        SendEmergencyFrame(kCmdStartFunctionTest);
        SetNodeStatus(kStatusFunctionTestRequested, 2);
        return true;
    case kWorkStartDurationTest:
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0, EM_RED "BuildDaliMessage(SendStartDTFlag) on device %d",
                 static_cast<int>(number));
        SendEmergencyFrame(kCmdResetDurationTestDoneFlag);
        SetStatusByte(kEmergencyStatusByte, StatusByte(kEmergencyStatusByte) & ~kEmStatusDurationTestDone);
        SendEmergencyFrame(kCmdStartDurationTest);
        SetNodeStatus(kStatusDurationTestRequested, 2);
        return true;
    case kWorkStopTest:
        SendEmergencyFrame(kCmdStopTest);
        return true;
    case kWorkIdentify:
        m_IdentifyEnd = platform::TickCount32() + kIdentifyMs;
        if (m_IdentifyEnd == 0)
            m_IdentifyEnd = 1;
        SendEmergencyFrame(kCmdStartIdentification);
        return true;
    case kWorkRest:
        SendEmergencyFrame(kCmdRest);
        return true;
    case kWorkInhibit:
        SendEmergencyFrame(kCmdInhibit);
        return true;
    case kWorkReLight:
        SendEmergencyFrame(kCmdReLightResetInhibit);
        return true;
    default:
        return CLoadIntDE::BuildDaliMessage(bit);
    }
}

// ---- Query replies -----------------------------------------------------------------------------

uint32_t CDaliEmergencyDE::QueryReplyResult(uint32_t query, uint32_t reply)
{
    switch (query) {
    case kQueryBatteryCharge: case kQueryDurationTestResult: case kQueryLampEmergencyTime:
    case kQueryLampTotalOperationTime: case kQueryEmergencyMode: case kQueryFailureStatus:
    case kQueryEmergencyStatus:
        if (IsNoReply(reply)) {
            // Nothing came back: the stored state is all we know.
            DIAG_LOG(kFeatureEmergency, DL_WARNING, 0,
                     "CDaliEmergencyDE::QueryReplyResult(%u) @%u reply 0x%X out of range; ignored", query,
                     static_cast<uint32_t>(GetShortAddress()) + 1, reply);
            return 0;
        }
        break;
    default:
        break;
    }
    const uint8_t value = static_cast<uint8_t>(reply);
    switch (query) {
    case kQueryBatteryCharge:
        if (value <= 254)
            SetStatusByte(kBatteryChargeByte, value);
        return 0;
    case kQueryDurationTestResult:
        m_DTResult = uint32_t{value} * kRatedDurationUnit;
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                 EM_RED "QueryReplyResult(DALI_QUERY_DT_RESULT)Value=%08x, m_DTResult=%08x", reply, m_DTResult);
        return 0;
    case kQueryLampEmergencyTime:
        SetStatusByte(kLampEmergencyTimeByte, value);
        return 0;
    case kQueryLampTotalOperationTime:
        SetStatusByte(kLampTotalTimeByte, value);
        return 0;
    case kQueryEmergencyMode:
        SetStatusByte(kEmergencyModeByte, value);
        // The mode bits (reply bits 0 and 2..7 in status bits 8 and 10..15)
        // are replaced; the unit's answer ends the requests and the data reset.
        return ReplaceNodeStatusBits(static_cast<uint32_t>(value & 0xFD) << 8, 0x01C0FD00, 2);
    case kQueryFeatures:
        SetStatusByte(kFeaturesByte, IsNoReply(reply) ? 0xFF : value);
        return 0;
    case kQueryFailureStatus:
        return HandleFailureStatus(value);
    case kQueryEmergencyStatus:
        return SetEmergencyStatus(value);
    default:
        return CLoadIntDE::QueryReplyResult(query, reply);
    }
}

uint32_t CDaliEmergencyDE::SetEmergencyStatus(uint8_t reply)
{
    m_EmergencyStatusChanges = StatusByte(kEmergencyStatusByte) ^ reply;
    SetStatusByte(kEmergencyStatusByte, reply);
    if (reply & kEmStatusBatteryFull)
        SetStatusByte(kBatteryChargeByte, 254);
    else if (StatusByte(kBatteryChargeByte) > 253)
        SetStatusByte(kBatteryChargeByte, 0xFF);
    if (reply & kEmStatusFunctionTestDone)
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                 EM_GREEN "SetEmergencyStatus(DALI_QUERY_EMERGENCY_STATUS, EM_FT_Complete)");
    else
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                 EM_MAGENTA "SetEmergencyStatus(DALI_QUERY_EMERGENCY_STATUS, NOT EM_FT_Complete)");
    if (reply & kEmStatusDurationTestDone)
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                 EM_GREEN "SetEmergencyStatus(DALI_QUERY_EMERGENCY_STATUS, EM_DT_Complete)");
    else
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                 EM_MAGENTA "SetEmergencyStatus(DALI_QUERY_EMERGENCY_STATUS, NOT EM_DT_Complete)");
    uint32_t set = 0;
    if (reply & kEmStatusFunctionTestPending)
        set |= kStatusFunctionTestPending;
    if (reply & kEmStatusDurationTestPending)
        set |= kStatusDurationTestPending;
    if (reply & kEmStatusInhibit)
        set |= kStatusInhibit;
    return ReplaceNodeStatusBits(set, kStatusFunctionTestPending | kStatusDurationTestPending | kStatusInhibit, 2);
}

uint32_t CDaliEmergencyDE::HandleFailureStatus(uint8_t reply)
{
    const uint8_t previous = StatusByte(kFailureStatusByte);
    SetStatusByte(kFailureStatusByte, reply);
    const uint32_t status = GetNodeStatus();
    DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
             EM_RED "QueryReplyResult(DALI_QUERY_FAILURE_STATUS) FT %s, DT %s%s%s%s%s",
             (reply & 0x40) != 0 ? "failed" : "passed", (reply & 0x80) != 0 ? "failed" : "passed",
             (status & kStatusFunctionTestRequested) != 0 ? " NSEM_FTRequested" : "",
             (status & kStatusFunctionTestInProgress) != 0 ? " NSEM_FTInProgress" : "",
             (status & kStatusDurationTestRequested) != 0 ? " NSEM_DTRequested" : "",
             (status & kStatusDurationTestInProgress) != 0 ? " NSEM_DTInProgress" : "");
    const uint8_t changed = previous ^ reply;
    const uint8_t emergencyStatus = StatusByte(kEmergencyStatusByte);
    uint32_t result = 0;
    if (((m_EmergencyStatusChanges & kEmStatusFunctionTestDone) != 0 || (changed & 0x40) != 0) &&
        (emergencyStatus & kEmStatusFunctionTestDone) != 0) {
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                 EM_RED "QueryReplyResult(DALI_QUERY_FAILURE_STATUS, EM_FT_Complete) NEW RESULT");
        const bool ours = (GetNodeStatus() & (kStatusFunctionTestRequested | kStatusFunctionTestInProgress)) != 0;
        StoreTestResult(TestKind::Function, (reply & 0x40) != 0 ? kResultFailed : 0, ours);
        // One completion gives one result, however often the failure status is read before the next status.
        m_EmergencyStatusChanges &= ~kEmStatusFunctionTestDone;
        result |= ClearNodeStatus(kStatusFunctionTestRequested | kStatusFunctionTestInProgress, 2);
    }
    if (((m_EmergencyStatusChanges & kEmStatusDurationTestDone) != 0 || (changed & 0x80) != 0) &&
        (emergencyStatus & kEmStatusDurationTestDone) != 0) {
        const uint32_t word = m_DTResult | ((reply & 0x80) != 0 ? kResultFailed : 0);
        DIAG_LOG(kFeatureEmergency, DL_DETAIL, 0,
                 EM_RED "QueryReplyResult(DALI_QUERY_FAILURE_STATUS, EM_DT_Complete) NEW RESULT %08x", word);
        const bool ours = (GetNodeStatus() & (kStatusDurationTestRequested | kStatusDurationTestInProgress)) != 0;
        StoreTestResult(TestKind::Duration, word, ours);
        m_EmergencyStatusChanges &= ~kEmStatusDurationTestDone;
        result |= ClearNodeStatus(kStatusDurationTestRequested | kStatusDurationTestInProgress, 2);
    }
    uint32_t set = 0;
    if (reply & 0x01)
        set |= kStatusCircuitFailure;
    if (reply & 0x02)
        set |= kStatusBatteryDurationFailure;
    if (reply & 0x04)
        set |= kStatusBatteryFailure;
    if (reply & 0x08)
        set |= kStatusLampFailure;
    result |= ReplaceNodeStatusBits(
        set, kStatusCircuitFailure | kStatusBatteryDurationFailure | kStatusBatteryFailure | kStatusLampFailure, 2);
    return result;
}

// ---- Text protocol -----------------------------------------------------------------------------

bool CDaliEmergencyDE::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    uint32_t word = 0;
    switch (query.GetCommand()) {
    case kQueryFTTime:
        word = GetFunctionTestTime();
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "ServiceBrenikNetQuery(SAV_QueryEMFTTime): %u", word);
        break;
    case kQueryFTState:
        word = GetFunctionTestState();
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "ServiceBrenikNetQuery(SAV_QueryEMFTState): %u", word);
        break;
    case kQueryDTTime:
        word = GetDurationTestTime();
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "ServiceBrenikNetQuery(SAV_QueryEMDTTime): %u", word);
        break;
    case kQueryDTState:
        word = GetDurationTestState();
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "ServiceBrenikNetQuery(SAV_QueryEMDTState): %u", word);
        break;
    case kQueryBatteryLevel: {
        uint8_t charge = 0;
        if (!GetBatteryCharge(charge)) {
            query.SetErrorCode(kErrorNotSupported);
            return false;
        }
        word = uint32_t{charge} * 100 / 254;
        break;
    }
    case kQueryBatteryTime:
        word = StatusByte(kLampEmergencyTimeByte);
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "SAV_QueryEMBatteryTime: %u", word);
        break;
    case kQueryTotalLampTime:
        word = uint32_t{StatusByte(kLampTotalTimeByte)} * 4;
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "SAV_QueryEMTotalLampTime: %u", word);
        break;
    case kQueryBatteryEndurance:
        if (!GetRatedDuration(word))
            word = 0;
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "SAV_QueryEMBatteryEndurance: %u", word);
        break;
    case kQueryDTActualDuration: {
        const uint32_t state = GetDurationTestState();
        word = state == kTestBusy || state == kTestNoResult ? 0 : StatusWord(kDurationResultWord) & 0xFFFFFF;
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "SAV_QueryEMDTActualTestDuration: %u", word);
        break;
    }
    default:
        if (CLoadIntDE::ServiceBrenikNetQuery(query, reply, replyLength))
            return true;
        if (query.GetErrorCode() == 0)
            query.SetErrorCode(kErrorNotSupported);
        return false;
    }
    if (replyLength < sizeof(word)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::memcpy(reply, &word, sizeof(word));
    replyLength = BrenikNetMsg::GetReplySize(query);
    return true;
}

// ---- Report ages -------------------------------------------------------------------------------

uint32_t CDaliEmergencyDE::ClassifyTestAge(TestKind kind, bool valid, bool busy, bool failed, uint32_t t,
                                           uint32_t now, uint32_t queryBits)
{
    const bool function = kind == TestKind::Function;
    const uint32_t test = function ? kReportFunction : kReportDuration;
    if ((queryBits & test) == 0)
        return 0;
    if (!valid) {
        if (busy && (queryBits & kReportBusy) != 0)
            return test | kReportBusy;
        if ((queryBits & kReportNoResult) != 0)
            return test | kReportNoResult;
        return 0;
    }
    const uint32_t outcome = (busy ? kReportBusy : failed ? kReportFailed : kReportPassed) & queryBits & 7;
    if (outcome == kReportBusy)
        return test | kReportBusy;
    const AgeWindow* windows = function ? kFunctionWindows : kDurationWindows;
    const size_t count = function ? std::size(kFunctionWindows) : std::size(kDurationWindows);
    if (outcome == kReportPassed) {
        for (size_t i = 0; i < count; ++i) {
            if ((queryBits & windows[i].bit) != 0 && WithinDays(t, now, windows[i].days))
                return test | kReportPassed | windows[i].bit;
        }
        return 0;
    }
    if (outcome == kReportFailed) {
        // A failure counts in the narrowest window asked for, or not at all.
        for (size_t i = 0; i < count; ++i) {
            if ((queryBits & windows[i].bit) == 0)
                continue;
            if (!WithinDays(t, now, windows[i].days))
                return 0;
            if (!function && windows[i].days == 28)
                DIAG_LOG(DF_REPORTS, DL_DETAIL, 0,
                         "(DTTime >= (ltime - SecondsInAMonth)) && ((ltime - DTTime) <= SecondsInAMonth) =*=> "
                         "TRUE\n");
            else if (!function && windows[i].days == 56)
                DIAG_LOG(DF_REPORTS, DL_DETAIL, 0,
                         "(DTTime >= (ltime - SecondsIn2Months)) && ((ltime - DTTime) <= SecondsIn2Months) =*=> "
                         "TRUE\n");
            return test | kReportFailed | windows[i].bit;
        }
    }
    return 0;
}

void CDaliEmergencyDE::RouterTime(std::vector<EmergencyReportEntry>& list, uint32_t queryBits)
{
    uint32_t now = MyTimeNow(false, true);
    if (IsLive()) {
        const uint32_t routerTime = ntohl(CXDomain::GetLastRouterTime());
        if (routerTime != 0) {
            now = routerTime;
            if (DiagShouldLog(DF_REPORTS, DL_DETAIL)) {
                std::string text = FormatTimeLongW(static_cast<int32_t>(now));
                text = text.substr(0, text.find('\n'));
                DiagLog(DF_REPORTS, DL_DETAIL, 0, "RouterTime: %d is %s", static_cast<int32_t>(now), text.c_str());
            }
        }
    }
    const uint8_t emergencyStatus = StatusByte(kEmergencyStatusByte);
    const uint32_t function =
        ClassifyTestAge(TestKind::Function, (emergencyStatus & kEmStatusFunctionTestDone) != 0, IsFunctionTestBusy(),
                        StatusByte(kFunctionTestFailedByte) != 0, StatusWord(kFunctionTestTimeWord), now, queryBits);
    if (function != 0)
        list.push_back({this, function});
    const uint32_t duration =
        ClassifyTestAge(TestKind::Duration, (emergencyStatus & kEmStatusDurationTestDone) != 0, IsDurationTestBusy(),
                        GetDurationTestResult() < 0, StatusWord(kDurationTestTimeWord), now, queryBits);
    if (duration != 0)
        list.push_back({this, duration});
}

void CDaliEmergencyDE::CheckEmergencyTestTimes(std::vector<EmergencyReportEntry>& list, uint32_t options)
{
    {
        // The unit's line changes its status on the line's own thread under the
        // line's lock, which the global lock does not keep out.
        CCSLockGuard guard(GetLock(), "CDaliEmergencyDE::CheckEmergencyTestTimes");
        RouterTime(list, options);
    }
    CLoadIntDE::CheckEmergencyTestTimes(list, options);
}

// ---- Registration ------------------------------------------------------------------------------

void RegisterDaliEmergencyNodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CDaliEmergencyDE", &MakeNodeOfClass<CDaliEmergencyDE>);
}
