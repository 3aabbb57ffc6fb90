#pragma once
// The routers view's commands on the routers it lists: identify, restart,
// erase, bank switch and profiling by discovery configuration messages (a
// copy of the router's own discovery record carrying the command number, sent
// to the limited broadcast), the removal of cached design files, the language
// file and profiling runs, the firmware upgrade with its checks, the discovery
// and Python scripts, and the programming of routers from a design. Qt-free:
// what it needs of the window and the main frame goes through the host. Runs
// in the user-interface thread; the global system lock is taken per router.
#include <cstdint>
#include <string>
#include <vector>

class CDisco;
class CDiscoMsg;
class CSysXRoot;
class CXDomain;
class CXNode;
class IRouterOperationsHost;

class CRouterOperations {
public:
    // Command ids of the view's command range.
    enum Command : int32_t {
        kStopIdentify = 51602,
        kIdentify = 51605,
        kRestartWithBootLoader = 51862,
        kEraseDataFlash = 51863,
        kEraseFilingSystemFlash = 51864,
        kNoRouterAction = 51865,
        kUpgradeFirmware = 51866,
        kSwitchFirmwareBank = 51869,
        kRemoveCachedDesign = 51910,
        kUpgradeLanguageFile = 51924,
        kStartProfiling = 51925,
        kStopProfiling = 51926,
        kExtractProfilingData = 51927,
        kRunDiscoveryScript = 51948,
        kRunPythonScript = 51978,
    };

    // User levels ("User Mode") the commands need.
    static constexpr uint32_t kEraseLevel = 0x4000000;
    static constexpr uint32_t kBankSwitchLevel = 0x10000000;
    // Version words (host order, the major number in the top byte).
    static constexpr uint32_t kWarnBelowVersion = 0x05000000;  // 5.0.0.0
    static constexpr uint32_t kAskAboveVersion = 0x05050002;   // 5.5.0.2
    static constexpr uint32_t kShownLimitVersion = 0x05050000; // 5.5.0.0
    static constexpr uint32_t kPauseAfterRouterMs = 300;
    static constexpr uint32_t kProfilingRunMs = 10000;
    static constexpr uint32_t kUserNotificationErase = 25;
    static constexpr const char* kFirmwareWarningKey = "UserFlag show firmware upgrade warning";

    // The discovery node sends the messages, holds its lock while routers are
    // programmed and runs discovery scripts.
    CRouterOperations(IRouterOperationsHost& host, CDisco& disco);

    // The view's command on the selected row nodes.
    void OnRoutersCommand(std::vector<CXNode*>& selected, int32_t command);
    // DoRouterOperation for each live router of the list, in order, under the
    // global system lock per node; a router with BSPFlags bit 4 is followed by
    // the 300 ms pause.
    void PerformRouterOperation(const std::vector<CXNode*>& list, int32_t command);
    void DoRouterOperation(CXDomain* router, int32_t command);
    // True when every listed node still there is a router at version or later.
    bool AllRoutersAfterVersion(const std::vector<CXNode*>& list, uint32_t version);
    void UpgradeFirmware(const std::vector<CXNode*>& list);
    // Gives the listed routers the addresses of the design's routers.
    void ProgramRouters(CSysXRoot* root);

    // The command number a configuration message carries for the command;
    // 0 for a command that sends none. Whether it marks the router offline.
    static uint16_t MessageCommandOf(int32_t command);
    static bool MarksOffline(int32_t command);
    // The Python run: the interpreter, the script and the dotted address of
    // each live router of the list, in list order.
    static std::vector<std::string> PythonArguments(const std::string& script, const std::vector<CXNode*>& list);

private:
    // Sends the router's record with the command number; true when it went.
    bool SendConfigurationMessage(CXDomain& router, uint16_t messageCommand);
    void UpgradeFirmwareCommand(std::vector<CXNode*>& list);
    void RunScriptCommand(std::vector<CXNode*>& list, int32_t command);
    void RemoveCachedDesign(const CDiscoMsg& record);
    void UpgradeLanguageFile(const CDiscoMsg& record);
    void ExtractProfilingData(const CDiscoMsg& record);
    // Asks the access level and then Yes or No; true on Yes.
    bool ConfirmErase(uint32_t titleId, uint32_t instructionId, uint32_t contentId);
    // Gives each started profiling run its time, then removes its script;
    // called once the global system lock is let go, so that the model
    // threads are not held up for the whole wait.
    void FinishProfilingRuns();

    IRouterOperationsHost& m_Host;
    CDisco& m_Disco;
    std::vector<std::string> m_StartedProfilingScripts;
};
