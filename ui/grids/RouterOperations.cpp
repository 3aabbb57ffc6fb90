/*
 * Carries out the router commands of a grid. OnRoutersCommand checks access and asks for
 * confirmation, PerformRouterOperation goes through the selected nodes one by one, and
 * DoRouterOperation either broadcasts a configuration message or works on local files. Dialogs,
 * waits and transfers go through the host, so nodes may vanish in between and are checked again
 * under the global lock. ProgramRouters is a path of its own that copies network settings from a
 * design to the listed routers while holding both the global and the discovery lock.
 */
#include "ui/grids/RouterOperations.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/records/ProductDataFolders.h"
#include "platform/FileNameMatch.h"
#include "settings/MachineProfile.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"
#include "ui/grids/RouterOperationsHost.h"
#include "ui/grids/RouterScripts.h"
#include "ui/kit/FileTransfer.h"

namespace {

constexpr const char* kSource = "RoutersView";
constexpr uint16_t kIdentifyLEDs = 27;
// Configuration messages go to the limited broadcast address; what is sent is the router's own
// discovery record with the command replaced.
const IPv4 kLimitedBroadcast = IPv4(NetU32::FromOctets(255, 255, 255, 255));

const std::string& Text(uint32_t id)
{
    return GetLang().GetText(id);
}

uint32_t UserMode()
{
    return GetApplicationState().GetUserMode();
}

CExLock* GlobalLock()
{
    return &CXNode::GetGlobalLock();
}

// The node as a discovered router, when it is still there and is one. The
// caller holds the global system lock.
CXDomain* LiveRouter(CXNode* node)
{
    // The registry check must come first, since the family and the cast read the object itself.
    if (IsNodeAlive(node) == nullptr || node->GetFamily() != static_cast<uint32_t>(NF_Router))
        return nullptr;
    return dynamic_cast<CXDomain*>(node);
}

std::string AddressText(const CDiscoMsg& record)
{
    return IPv4Text(record.GetIPv4Address());
}

bool Exists(const std::string& path)
{
    // With the error argument a path that cannot be examined reads as missing instead of throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

CRouterOperations::CRouterOperations(IRouterOperationsHost& host, CDisco& disco) : m_Host(host), m_Disco(disco) {}

// ---- Commands --------------------------------------------------------------------------

void CRouterOperations::OnRoutersCommand(std::vector<CXNode*>& selected, int32_t command)
{
    // The first group runs without a question. The erase commands and the boot loader restart go
    // through ConfirmErase, the bank switch is silently ignored below its user level, and unknown
    // commands do nothing.
    switch (command) {
    case kStopIdentify:
    case kIdentify:
    case kNoRouterAction:
    case kRemoveCachedDesign:
    case kUpgradeLanguageFile:
    case kStartProfiling:
    case kStopProfiling:
    case kExtractProfilingData:
        PerformRouterOperation(selected, command);
        break;
    case kRestartWithBootLoader:
        if (ConfirmErase(1571, 1572, 0))
            PerformRouterOperation(selected, command);
        break;
    case kEraseDataFlash:
        if (ConfirmErase(1568, 1569, 1570))
            PerformRouterOperation(selected, command);
        break;
    case kEraseFilingSystemFlash:
        if (ConfirmErase(1595, 1566, 1567))
            PerformRouterOperation(selected, command);
        break;
    case kUpgradeFirmware:
        UpgradeFirmwareCommand(selected);
        break;
    case kSwitchFirmwareBank:
        if (UserMode() >= kBankSwitchLevel)
            PerformRouterOperation(selected, command);
        break;
    case kRunDiscoveryScript:
    case kRunPythonScript:
        RunScriptCommand(selected, command);
        break;
    default:
        break;
    }
}

// The user level is tested before the host is asked, so a user below it sees neither an access
// request nor a question. Only the answer 6 lets the command run. A contentId of 0 leaves the
// content text empty.
bool CRouterOperations::ConfirmErase(uint32_t titleId, uint32_t instructionId, uint32_t contentId)
{
    if (UserMode() < kEraseLevel || !m_Host.RequireAccessLevel(2, true, 0))
        return false;
    const std::string content = contentId != 0 ? Text(contentId) : std::string();
    return m_Host.Message(Text(titleId), Text(instructionId), content, 0x34) == 6;
}

// Takes the lock anew for each node and checks the node again, because the waits between routers
// run without it. Nodes that are gone or are no routers are passed over.
void CRouterOperations::PerformRouterOperation(const std::vector<CXNode*>& list, int32_t command)
{
    for (CXNode* node : list) {
        bool pause = false;
        {
            CCSLockGuard guard(GlobalLock(), "CRoutersView::PerformRouterOperation");
            if (CXDomain* router = LiveRouter(node)) {
                DoRouterOperation(router, command);
                // The operation may have taken the router away.
                if (IsNodeAlive(router) != nullptr)
                    pause = router->CopyDiscoMsg().GetBSPFlags().IsRouterDebuggingEnabled();
            }
        }
        // Outside the lock, so that the model threads run meanwhile.
        FinishProfilingRuns();
        // The flag was read under the lock, but the wait happens here after its release so that
        // other threads are not held up.
        if (pause)
            m_Host.Wait(kPauseAfterRouterMs);
    }
}

void CRouterOperations::FinishProfilingRuns()
{
    // Each started script file must stay until its client has had time to read it, hence the wait
    // before the removal. The entry leaves the list before the wait, so a call made during the
    // wait would not handle the same script again. Failure to delete is ignored.
    while (!m_StartedProfilingScripts.empty()) {
        const std::string script = m_StartedProfilingScripts.front();
        m_StartedProfilingScripts.erase(m_StartedProfilingScripts.begin());
        m_Host.Wait(kProfilingRunMs);
        std::error_code error;
        std::filesystem::remove(script, error);
    }
}

// Returns 0 for commands without a configuration message, which DoRouterOperation reports if one
// reaches it. kIdentify is among them, because it sends kIdentifyLEDs only as a fallback.
uint16_t CRouterOperations::MessageCommandOf(int32_t command)
{
    switch (command) {
    case kStopIdentify: return 88;
    case kRestartWithBootLoader: return 62;
    case kEraseDataFlash: return 25;
    case kEraseFilingSystemFlash: return 53;
    case kSwitchFirmwareBank: return 64;
    case kStartProfiling: return 113;
    case kStopProfiling: return 114;
    default: return 0;
    }
}

// Derived from the message table, so a command newly added there marks its router offline unless
// it is excepted here like kStopIdentify.
bool CRouterOperations::MarksOffline(int32_t command)
{
    return MessageCommandOf(command) != 0 && command != kStopIdentify;
}

// The local commands work on a copy of the discovery record and return from the first switch; what
// remains must map to a message command.
void CRouterOperations::DoRouterOperation(CXDomain* router, int32_t command)
{
    if (router == nullptr) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    switch (command) {
    case kIdentify:
        // The main frame is tried first; when it cannot do it, that is reported and the LED
        // message is sent directly.
        if (!m_Host.IdentifyThroughMainFrame()) {
            ReportAssert(kSource, __LINE__);
            SendConfigurationMessage(*router, kIdentifyLEDs);
        }
        return;
    case kNoRouterAction:
        return;
    case kRemoveCachedDesign:
        RemoveCachedDesign(router->CopyDiscoMsg());
        return;
    case kUpgradeLanguageFile:
        UpgradeLanguageFile(router->CopyDiscoMsg());
        return;
    case kExtractProfilingData:
        // When called from PerformRouterOperation the lock is held, and that loop finishes the run
        // after releasing it; waiting here would block the other threads.
        ExtractProfilingData(router->CopyDiscoMsg());
        // Called on its own, without the loop's lock: the run is finished here.
        if (!GlobalLock()->IsHeldByCurrentThread())
            FinishProfilingRuns();
        return;
    default:
        break;
    }
    const uint16_t messageCommand = MessageCommandOf(command);
    if (messageCommand == 0) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    // The notification goes out before the erase message and so does not depend on whether sending
    // works.
    if (command == kEraseDataFlash)
        GetUserNotifications().Notify(kUserNotificationErase, IPv4Text(router->GetIPv4()).c_str());
    // The integrity is cleared only after a successful send, so a router that was never reached
    // keeps its value.
    if (SendConfigurationMessage(*router, messageCommand) && MarksOffline(command))
        router->SetIntegrity(0);
}

bool CRouterOperations::SendConfigurationMessage(CXDomain& router, uint16_t messageCommand)
{
    // The command is set in a copy; the router's stored record stays unchanged.
    CDiscoMsg record = router.CopyDiscoMsg();
    record.SetCommand(messageCommand);
    // Cleared first so that the logged number cannot stem from an earlier call. It is saved right
    // after the send, before reporting and logging can overwrite it.
    errno = 0;
    if (m_Disco.SendOnTo(record.Bytes(), CDiscoMsg::kSize, kLimitedBroadcast))
        return true;
    const int error = errno;
    ReportAssert(kSource, __LINE__);
    DIAG_LOG(DF_DISCO, DL_ERROR, 0,
             "Failed to send disco configuration message: E=%d.^It is recommended to shutdown and restart %s", error,
             GetMachineProfile().GetProductName().c_str());
    return false;
}

// ---- Local operations ----------------------------------------------------------------------

void CRouterOperations::RemoveCachedDesign(const CDiscoMsg& record)
{
    // The name comes from the network: it may name one folder of the
    // repository and nothing else.
    const std::optional<std::string> name = RouterScripts::PathComponent(record.GetWorkgroupName());
    // Without a usable name the function stops here, before any path is built from it.
    if (!name) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CRoutersView - the router at %s has no usable name for its design files",
                 AddressText(record).c_str());
        return;
    }
    const std::string folder = GetUserProfile().GetRepositoryPath(*name);
    // The design can be cached in two files named after the workgroup: for the name "Hall" these
    // are Hall.tessary and Hall.xml in its folder. Each is handled on its own, so a missing or
    // kept file does not stop the other from being removed.
    for (const char* extension : {"tessary", "xml"}) {
        const std::string path = folder + "/" + *name + "." + extension;
        if (!Exists(path))
            continue;
        // A file whose backup could not be made is kept.
        if (!CWin32FileMngr::MoveCurrentCDBFileToTheBackupFolder(folder, *name, extension)) {
            DIAG_LOG(DF_UI, DL_WARNING, 0, "CRoutersView - %s kept: no backup could be made", path.c_str());
            continue;
        }
        std::error_code error;
        std::filesystem::remove(path, error);
    }
}

// Prepares a folder with the upload script, a batch file and the language file, then hands the
// script to the transfer client. Without elevated rights only a message is shown.
void CRouterOperations::UpgradeLanguageFile(const CDiscoMsg& record)
{
    if (!IsProcessElevated()) {
        m_Host.Message(Text(599), std::string(), Text(1565), 0x30);
        return;
    }
    const std::string common = GetCommonAppDataFolder();
    const std::string folder = common + "/" + GetMachineProfile().GetCompanyNameEx() + "/temp/";
    const std::string address = AddressText(record);
    const std::string script = folder + RouterScripts::kLanguageScriptName;
    // The order of the tests counts: an empty base folder is caught before a path starting at the
    // root is created, and the folder must exist before the files are written. The script holds a
    // password, so it is written for its owner only.
    if (common.empty() || !CreateDirectoryPath(folder) ||
        !RouterScripts::WriteOwnerOnly(script,
                                       RouterScripts::LanguageUpload(address, RouterScripts::LanguagePassword())) ||
        !RouterScripts::WriteOwnerOnly(folder + RouterScripts::kLanguageBatchName, RouterScripts::LanguageBatch())) {
        m_Host.Message(Text(1601), Text(1581), Text(1582), 0x30);
        return;
    }
    // The English file of the program's own language folder (the developers'
    // copy while a debugger is attached), whatever the case of its name.
    const std::string source = platform::ResolvePathCase(CLang::GetLanguageFolder() + "/EN.lng");
    // The name the script puts: file names are case-sensitive here.
    std::error_code error;
    // An earlier copy is overwritten so that the current language file is the one sent.
    std::filesystem::copy_file(source, folder + "En.lng", std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        DIAG_LOG(DF_UI, DL_ERROR, 0, "UpdateLang CopyFile - gle: %u", static_cast<unsigned>(error.value()));
    m_Host.FileTransfer().RunScript(record.GetIPv4Address().Get(), script, folder, "Upgrade Language File");
}

// Writes an extraction script into the workgroup's profiling folder and starts it. A script that
// started is remembered for FinishProfilingRuns to delete later, since it contains a password; one
// that did not start is deleted at once.
void CRouterOperations::ExtractProfilingData(const CDiscoMsg& record)
{
    const std::optional<std::string> name = RouterScripts::PathComponent(record.GetWorkgroupName());
    if (!name) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    const std::string folder = GetUserProfile().GetRepositoryPath(*name) + "/Profiling/";
    std::error_code error;
    // Creates only the last folder level, and an existing folder is no error. If it cannot be
    // made, writing the script fails below and is reported there.
    std::filesystem::create_directory(folder, error);
    const std::string address = AddressText(record);
    const std::string script = folder + RouterScripts::ProfilingScriptName(address);
    if (!RouterScripts::WriteOwnerOnly(script,
                                       RouterScripts::ProfilingExtraction(address, RouterScripts::ProfilingPassword()))) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    // The client reads the script as it starts; it is not left lying about.
    if (m_Host.FileTransfer().RunScript(record.GetIPv4Address().Get(), script, folder, "Extract Profile Data"))
        m_StartedProfilingScripts.push_back(script);
    else
        std::filesystem::remove(script, error);
}

// ---- Firmware --------------------------------------------------------------------------------

bool CRouterOperations::AllRoutersAfterVersion(const std::vector<CXNode*>& list, uint32_t version)
{
    // A version equal to the limit passes. Nodes that have gone are skipped, a live node that is
    // no router makes the result false, and an empty list gives true. The lock is taken per node.
    for (CXNode* node : list) {
        CCSLockGuard guard(GlobalLock(), "CRoutersView::AllRoutersAfterVersion");
        if (IsNodeAlive(node) == nullptr)
            continue;
        CXDomain* router = LiveRouter(node);
        if (router == nullptr || router->CopyDiscoMsg().GetAppVersion().Get() < version)
            return false;
    }
    return true;
}

void CRouterOperations::UpgradeFirmwareCommand(std::vector<CXNode*>& list)
{
    if (!m_Host.RequireAccessLevel(5, true, 1))
        return;
    CUserProfile& profile = GetUserProfile();
    // The warning appears only while the user has not switched it off and at least one entry fails
    // the version check.
    if (profile.GetBool(kFirmwareWarningKey, true) && !AllRoutersAfterVersion(list, kWarnBelowVersion)) {
        GridTaskDialog dialog;
        dialog.title = Text(1607);
        dialog.instruction = Text(1583);
        // Joins five texts into paragraphs with a blank line between them, none before the first.
        for (uint32_t id = 1584; id <= 1588; ++id)
            dialog.content += (id == 1584 ? "" : "\n\n") + Text(id);
        dialog.iconStyle = 0x30;
        dialog.hyperlinks = true;
        dialog.links = {{2, Text(1590)}, {11, Text(1591)}};
        dialog.defaultId = 2;
        dialog.verification = Text(1589);
        const GridTaskDialogAnswer answer = m_Host.TaskDialog(dialog);
        // The tick is stored before the answer is looked at, so it counts even when the user does
        // not go on.
        if (answer.verificationTicked)
            profile.SetUInt(kFirmwareWarningKey, 0, false);
        // Only the link with id 11 continues; the default, 2, and any other result end the
        // command.
        if (answer.result != 11)
            return;
    }
    UpgradeFirmware(list);
}

// Looks for the first router whose version is above kAskAboveVersion and asks once for the whole
// list. Refusing abandons the upgrade for all routers. The loop only decides whether to ask; the
// list is passed on unchanged.
void CRouterOperations::UpgradeFirmware(const std::vector<CXNode*>& list)
{
    if (list.empty()) {
        m_Host.Message(Text(1893), Text(1856), Text(1857), 0x30);
        return;
    }
    for (CXNode* node : list) {
        AppVersion version;
        {
            // Held only while the version is read, so that the question below does not keep the
            // lock while the user thinks.
            CCSLockGuard guard(GlobalLock(), "CRoutersView::UpgradeFirmware");
            auto* router = IsNodeAlive(node) != nullptr ? dynamic_cast<CXDomain*>(node) : nullptr;
            if (router == nullptr || router->GetSubFamily() != static_cast<uint32_t>(SF_Router)) {
                ReportAssert(kSource, __LINE__);
                continue;
            }
            version = router->CopyDiscoMsg().GetAppVersion();
        }
        if (version.Get() <= kAskAboveVersion)
            continue;
        // The second line names the router's own firmware.
        const std::string text = GetMachineProfile().GetProductName() + ": " +
                                 AppVersion(kShownLimitVersion).ToString() + "\n" + Text(1564) + ": " +
                                 version.ToString();
        if (m_Host.Message(Text(1893), Text(1858), text, 0x134) != 6)
            return;
        break;
    }
    m_Host.FileTransfer().UpgradeFirmware(list);
}

// ---- Scripts -----------------------------------------------------------------------------------

std::vector<std::string> CRouterOperations::PythonArguments(const std::string& script,
                                                            const std::vector<CXNode*>& list)
{
    // The program comes first, then the script, then one address per live router in list order.
    // Other nodes are left out, so there can be fewer addresses than list entries.
    std::vector<std::string> arguments{"python3", script};
    CCSLockGuard guard(GlobalLock(), "CRoutersView::OnRoutersCommand");
    for (CXNode* node : list) {
        if (CXDomain* router = LiveRouter(node))
            arguments.push_back(IPv4Text(router->GetIPv4()));
    }
    return arguments;
}

// A discovery script is run by the discovery object and does not use the selection; a Python
// script gets the selected routers' addresses. These are read after the file dialog, so routers
// that vanished while it was open are missing. Cancelling the dialog ends the command.
void CRouterOperations::RunScriptCommand(std::vector<CXNode*>& list, int32_t command)
{
    FileDialogSettings settings;
    settings.mode = 1;
    settings.openTitle = "Browse for script to run ...";
    if (command == kRunDiscoveryScript) {
        settings.extensions = {"txt"};
        settings.openFilter = std::string("any txt file") + " (*.txt)|*.txt|";
    } else {
        settings.extensions = {"py"};
        settings.openFilter = "Python 3 script file (*.py)|*.py|";
    }
    const std::optional<std::string> path = m_Host.ChooseScriptFile(settings);
    if (!path)
        return;
    if (command == kRunDiscoveryScript)
        m_Disco.RunScript(*path);
    else
        m_Host.RunProgram(PythonArguments(*path, list), "Run Python Script");
}

// ---- Programming from a design ---------------------------------------------------------------

void CRouterOperations::ProgramRouters(CSysXRoot* root)
{
    // Works in two ways. With Control held, each design router is its own target and nothing is
    // asked. Otherwise the designs are paired in order with the rows sorted by serial number,
    // beginning at the serial number entered. With rows 100, 101 and 102 and first serial 101, the
    // first design goes to 101, the second to 102, and a third finds no row.
    if (root == nullptr)
        return;
    // Both keys are read before the dialog, because they may be released while it is open.
    const bool control = m_Host.IsControlHeld();
    const bool shift = m_Host.IsShiftHeld();
    IRouterOperationsHost::ProgramRoutersAnswer answer;
    if (!control) {
        const std::optional<IRouterOperationsHost::ProgramRoutersAnswer> asked = m_Host.AskProgramRouters();
        if (!asked)
            return;
        answer = *asked;
    }
    // Taken only after the dialog has closed. Code that needs both locks must take them in this
    // order, global before discovery, or two threads can block each other.
    CCSLockGuard global(GlobalLock(), "CRoutersView::ProgramRouters");
    CCSLockGuard disco(m_Disco.GetLock(), "CRoutersView::ProgramRouters");
    const std::vector<CXNode*> rows = m_Host.RowsSortedBySerial();
    size_t row = 0;
    // The largest value stands for no limit, which is also what an entered count of 0 means.
    uint64_t budget = std::numeric_limits<uint64_t>::max();
    if (!control) {
        if (rows.empty())
            return;
        while (row < rows.size()) {
            auto* router = IsNodeAlive(rows[row]) != nullptr ? dynamic_cast<CXDomain*>(rows[row]) : nullptr;
            if (router != nullptr && router->GetSerialNumber() == answer.firstSerial)
                break;
            ++row;
        }
        // No live row has the entered serial number, so nothing is programmed.
        if (row == rows.size())
            return;
        if (answer.count != 0)
            budget = answer.count;
    }
    std::vector<CXNode*> children;
    if (root->GetChildList() != nullptr)
        root->GetChildren(children);
    else
        ReportAssert(kSource, __LINE__);
    for (CXNode* child : children) {
        auto* design = dynamic_cast<CXDomain*>(child);
        if (design == nullptr) {
            ReportAssert(kSource, __LINE__);
            continue;
        }
        CXDomain* target = design;
        if (!control) {
            if (row >= rows.size())
                break;
            target = IsNodeAlive(rows[row]) != nullptr ? dynamic_cast<CXDomain*>(rows[row]) : nullptr;
            // The row is used up even when its node has gone. That design is then skipped, and the
            // next one goes with the next row.
            ++row;
        }
        if (target == nullptr)
            continue;
        if (control) {
            design->SetRouterFlags(4, true);
            // The record is changed before it is copied below, so the settings are taken from the
            // updated version. The present serial number is kept as the older one, and Shift
            // additionally sets one flag.
            design->ChangeDiscoMsg(
                [shift](CDiscoMsg& record) {
                    record.SetOlderSerialNumber(record.GetSerialNumber());
                    if (shift)
                        record.GetBSPFlags().SetBit4(true);
                    return true;
                },
                false);
        }
        const CDiscoMsg source = design->CopyDiscoMsg();
        // The settings hold pointers to these three locals, so they have to live until
        // SetNetworkSettings has returned.
        const IPv4 address = source.GetIPv4Address();
        const IPv4 subnetMask = source.GetSubnetMask();
        const IPv4 clusterMask = source.GetClusterMask();
        CXDomain::NetworkSettings settings;
        settings.address = &address;
        settings.subnetMask = &subnetMask;
        settings.clusterMask = &clusterMask;
        settings.clusterPort = source.GetClusterCommsPort();
        // The serial number is the one value taken from the target; everything else comes from the
        // design. A listed router thus receives the design's network settings under its own serial
        // number.
        settings.serialNumber = target->GetSerialNumber();
        const std::string name = source.GetWorkgroupName();
        // Copies one byte less than the array holds, so a longer name is cut. The last byte is not
        // written, and the terminator of such a name depends on the array starting out zeroed.
        std::strncpy(settings.workgroupName, name.c_str(), sizeof settings.workgroupName - 1);
        target->SetNetworkSettings(settings);
        // Counts routers that were actually given settings: with a count of 2 the loop ends after
        // the second. With Control held the budget is not touched.
        if (!control && --budget == 0)
            break;
    }
}
