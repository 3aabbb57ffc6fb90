#include "devices/EmergencyLogDE.h"

#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeOfDayWord.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "settings/UserProfile.h"
#include "system/GroupNameOrNumber.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "EmergencyLogDE";

// Whether the root's router (its local domain) holds a routing-entry
// container; without one the log shows groups by their numbers.
bool HasEventsNode(const CSysXRoot* root)
{
    const CXNode* router = root != nullptr ? root->GetDesignRoot() : nullptr;
    return router != nullptr && router->GetChild(SysXPseudoSubnetRoutingEntries) != nullptr;
}

} // namespace

CEmergencyLogDE::CEmergencyLogDE(const std::string& name) : CLogDE(name, kBufferBytes, kEntryLimit)
{
    CUserProfile& profile = GetUserProfile();
    const uint32_t mode = profile.GetUInt(kEnablementKey, 1);
    m_bLogStarts = profile.GetBool("Emergency Log Starts", true);
    m_bLogStops = profile.GetBool("Emergency Log Stops", true);
    m_bLogPasses = profile.GetBool("Emergency Log Passes", true);
    m_bLogFailures = profile.GetBool("Emergency Log Failures", true);
    m_bLogInhibits = profile.GetBool("Emergency Log Inhibits", true);
    m_bLogRests = profile.GetBool("Emergency Log Rests", true);
    SetLogFolder(mode);
}

CEmergencyLogDE::~CEmergencyLogDE()
{
    StopLogging();
}

bool CEmergencyLogDE::SelectOption(const CXMsg& msg, const bool*& option)
{
    option = nullptr;
    switch (msg.GetCommand()) {
    case SysXStartEmergencyFT:
    case SysXStartEmergencyDT:
    case SysXStartEmergencyOOBFT:
    case SysXStartEmergencyOOBDT:
        option = &m_bLogStarts;
        return true;
    case SysXStopEmergencyTest:
        option = &m_bLogStops;
        return true;
    case SysXEmergencyIdentify:
        return true;
    case SysXEmergencyInhibit:
        option = &m_bLogInhibits;
        return true;
    case SysXEmergencyRest:
        option = &m_bLogRests;
        return true;
    case SysXFinishEmergencyFT:
        option = msg.GetOperationDataOrZero() != 0 ? &m_bLogFailures : &m_bLogPasses;
        break;
    case SysXFinishEmergencyDT:
        option = msg.GetOperationDataOrZero() < 0x80000000u ? &m_bLogPasses : &m_bLogFailures;
        break;
    default:
        // Every other outcome is a failure.
        if (!IsTestResult(msg))
            return false;
        option = &m_bLogFailures;
        break;
    }
    // A failure counts as seen even when failures are not logged.
    if (option == &m_bLogFailures)
        m_bFailureSeen = true;
    return true;
}

bool CEmergencyLogDE::IsTestResult(const CXMsg& msg)
{
    switch (msg.GetCommand()) {
    case SysXFinishEmergencyFT:
    case SysXFinishEmergencyDT:
    case SysXEmergencyRouterFault:
    case SysXEmergencySubnetFault:
    case SysXEmergencyNotTestedFT:
    case SysXEmergencyNotTestedDT:
    case SysXEmergencyStillPendingFT:
    case SysXEmergencyStillPendingDT:
        return true;
    default:
        return false;
    }
}

void CEmergencyLogDE::MessageIn(const CXMsg& msg, uint32_t unused, uint32_t source)
{
    if (GetLoggingMode() == kLogOff)
        return;
    if (!msg.HasOperation()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint16_t command = msg.GetCommand();
    const bool* option = nullptr;
    if (command < SysXStartEmergencyFT || command > SysXEmergencyStillPendingDT || !SelectOption(msg, option)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (option == nullptr || !*option)
        return;
    CHistoryBaseDE::MessageIn(msg, unused, source);
    if (const CSysXRoot* root = GetSystemRoot())
        if (IRootLog* events = root->GetSceneEventLog())
            events->LogMessage(msg, source, 0);
    CLogDE::MessageIn(msg, unused, source);
}

std::string CEmergencyLogDE::GetRecordText() const
{
    return "Emergency Log";
}

std::string CEmergencyLogDE::GetLogTitle() const
{
    return "Emergency Log";
}

void CEmergencyLogDE::SetLogging(uint32_t mode)
{
    CLogDE::SetLogging(mode);
    std::string text;
    GetUserProfile().SetString(kEnablementKey, FormatString(text, "%lu", static_cast<unsigned long>(mode)));
}

void CEmergencyLogDE::GetColumnHeader(std::string& out, int32_t column) const
{
    static constexpr uint32_t kHeaders[kColumnCount] = {955, 958, 1891, 1245, 1012};
    if (column < 0 || column >= kColumnCount) {
        ReportAssert(kModule, __LINE__);
        out.clear();
        return;
    }
    GetLang().GetTextTitle(out, kHeaders[column]);
}

int32_t CEmergencyLogDE::GetColumnWidth(int32_t column) const
{
    static constexpr int32_t kWidths[] = {75, 145, 145};
    return column >= 0 && column < static_cast<int32_t>(std::size(kWidths)) ? kWidths[column] : 100;
}

int32_t CEmergencyLogDE::GetColumnCount() const
{
    return kColumnCount;
}

void CEmergencyLogDE::GetCellTextDEData(std::string& out, uint32_t* /*colour*/, int32_t column, int32_t row) const
{
    CCSLockGuard guard(&HistoryLock(), "CEmergencyLogDE::GetCellTextDEData");
    switch (column) {
    case 0:
        GetNumberText(out, row);
        return;
    case 1:
        GetTimeText(out, row);
        return;
    case 2:
    case 3:
    case 4:
        break;
    default:
        out = "You Need To Decode This Column";
        return;
    }
    const ByteBagEntry* entry = GetEntry(row);
    if (entry == nullptr || entry->bytes == nullptr || entry->byteCount < sizeof(SysXMsg))
        return;
    // The cell's own copy: the message wrapper reads whole words, which the stored bytes need not be aligned for.
    std::vector<SysXMsg> words((entry->byteCount + sizeof(SysXMsg) - 1) / sizeof(SysXMsg), 0);
    std::memcpy(words.data(), entry->bytes, entry->byteCount);
    if ((words[0] & SYSX_HDR_LENGTH) > entry->byteCount)
        return;
    const CXMsg msg(words.data());
    if (column == 4) {
        out = GetEventText(msg);
        return;
    }
    CSysXRoot* root = GetSystemRoot();
    const CXNode* node = root != nullptr ? msg.FindAddressedNode(root) : nullptr;
    if (column == 2)
        GetNameText(out, msg, node);
    else
        GetAddressText(out, msg, node);
}

void CEmergencyLogDE::GetNameText(std::string& out, const CXMsg& msg, const CXNode* node) const
{
    if (msg.IsGroupMessage())
        out = "Emergency Lighting Group";
    else if (node != nullptr)
        out = node->GetName(0);
    else
        out = "Emergency Lighting Device";
}

void CEmergencyLogDE::GetAddressText(std::string& out, const CXMsg& msg, const CXNode* node) const
{
    if (node != nullptr) {
        out = node->GetAddressPath();
        return;
    }
    const CSysXRoot* root = GetSystemRoot();
    if (msg.IsGroupMessage()) {
        const uint32_t group = msg.GetGroup();
        if (HasEventsNode(root))
            out = GetGroupNameOrNumber(group);
        else
            FormatString(out, "%ld", static_cast<long>(group));
        return;
    }
    const uint16_t command = msg.GetCommand();
    if (command == SysXStartEmergencyOOBFT || command == SysXStartEmergencyOOBDT) {
        out = "Matching Autogrouped Devices";
        return;
    }
    // The router's address completed with the local network's first octet, then
    // the subnet and device numbers counted from 1; only the levels the message has.
    const SysXMsg* words = msg.GetWords();
    const uint16_t levels = msg.GetChainWordCount();
    uint32_t firstOctet = 0;
    if (root != nullptr && root->GetLocalDomain() != nullptr)
        firstOctet = root->GetLocalDomain()->GetIPv4().Get() >> 24;
    const uint32_t router = levels > 1 ? words[1] & SYSX_ADDR_ROUTER_MASK : 0;
    IPv4ToString(IPv4((firstOctet << 24) | router).Stored(), out);
    for (uint16_t level = 2; level <= 3 && level < levels; ++level)
        AppendFormat(out, ".%u", (words[level] & 0x00FFFFFFu) + 1);
}

std::string CEmergencyLogDE::GetEventText(const CXMsg& msg)
{
    const uint32_t data = msg.GetOperationDataOrZero();
    std::string out;
    switch (msg.GetCommand()) {
    case SysXStartEmergencyFT:
    case SysXStartEmergencyOOBFT:
        return "Start Emergency Function Test";
    case SysXStartEmergencyDT:
    case SysXStartEmergencyOOBDT:
        return "Start Emergency Duration Test";
    case SysXStopEmergencyTest:
        return "Stopped Test(s)";
    case SysXEmergencyIdentify:
        return "Start Identify";
    case SysXEmergencyInhibit:
        return FormatString(out, "%s Inhibit", msg.GetParameter() != 0 ? "Start" : "Stop");
    case SysXEmergencyRest:
        return "Start Rest";
    case SysXFinishEmergencyFT:
        return FormatString(out, "%s Function Test", data != 0 ? "Failed" : "Passed");
    case SysXFinishEmergencyDT:
        FormatString(out, "%s Duration Test", (data & 0x80000000u) != 0 ? "Failed" : "Passed");
        if ((data & 0x00FFFFFFu) != 0)
            out += ": " + FormatOffsetDuration(TimeOfDayWord(data));
        return out;
    case SysXEmergencyRouterFault:
        return "Router communications problem";
    case SysXEmergencySubnetFault:
        return "Subnet communications problem";
    case SysXEmergencyNotTestedFT:
        return "Device not function tested";
    case SysXEmergencyNotTestedDT:
        return "Device not duration tested";
    case SysXEmergencyStillPendingFT:
        return "Function test still pending";
    case SysXEmergencyStillPendingDT:
        return "Duration test still pending";
    default:
        return "Unknown command type";
    }
}
