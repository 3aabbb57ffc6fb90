#pragma once
// The main window's commands that create or change model nodes: the inserts
// under the active pane's selected node, the commands applied to every
// selected node, the dialog commands on one node, the maintenance operations
// of the system root and its routers, and the cluster clean-ups. Everything
// the window does for them (keys held, panes, dialogs, boxes, programs) goes
// through the host, so the decisions run and are tested without windows.
//
// A command answers whether it changed a live node; after such a command the
// application root sends its changes to the routers, unless Ctrl is held.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CProductCommandMap;
class CProductInfo;
class CSysXRoot;
class CXDomain;
class CXNode;
class CXParent;

class INodeCommandHost {
public:
    virtual ~INodeCommandHost() = default;

    // Keys held while the command was given.
    virtual bool IsShiftHeld() = 0;
    virtual bool IsCtrlHeld() = 0;
    virtual bool IsSpaceHeld() = 0;
    virtual bool IsInsertHeld() = 0;

    // The active pane's single selected node; null when none.
    virtual CXNode* GetActivePaneSelectedNode() = 0;
    // The active pane's selection as object references; none without an
    // active pane or when the properties view is the active pane.
    virtual std::vector<uint32_t> GetActivePaneSelection() = 0;
    // The active pane selects and shows the node.
    virtual bool SendToActivePane(CXNode* node) = 0;
    // The device tree shows and selects the node, its selection cleared first when asked.
    virtual bool ShowNodeInDeviceTree(CXNode* node, bool clear) = 0;

    virtual CSysXRoot* GetAppRoot() = 0;
    virtual CSysXRoot* GetUploadRoot() = 0;
    // The program's own node with the local logic containers; null when none.
    virtual CXDomain* GetLocalNode() = 0;
    virtual bool IsLocalNodeLive() = 0;
    // Discovery knows a router with a cluster communication-port conflict.
    virtual bool AnyClusterCommPortProblems() = 0;
    // The cluster keys discovery knows (host-order addresses), read under its lock.
    virtual std::vector<uint32_t> GetKnownClusters() = 0;

    // The insert dialog's choices; none when it was cancelled.
    struct InsertChoice {
        uint32_t count = 0;
        uint32_t startAddress = 0; // kNoAddress: none chosen
        std::string description;
    };
    static constexpr uint32_t kNoAddress = 0xFFFF;
    virtual std::optional<InsertChoice> AskInsert(CXParent& parent, const CProductInfo* product) = 0;
    // A task message box of the classic style bits; the classic answer id.
    virtual int32_t ShowTaskMessageBox(const std::string& title, const std::string& instruction,
                                       const std::string& content, uint32_t style) = 0;
    // A folder chosen from the start folder; empty when none was.
    virtual std::string PickFolder(const std::string& prompt, const std::string& start) = 0;
    // The router id entered in the remove-router-member dialog; none when
    // cancelled or nothing was entered.
    virtual std::optional<uint32_t> AskRouterMemberToRemove() = 0;
    // The cluster entered in the remove-cluster-member dialog (stored form);
    // none when cancelled or no value was given.
    virtual std::optional<uint32_t> AskClusterMemberToRemove() = 0;
    // Starts the program with its arguments, each its own argument; false when it could not start.
    virtual bool RunProgram(const std::vector<std::string>& arguments, const std::string& title) = 0;
    // The modeless node-data and send-command windows of a node.
    virtual void OpenNodeDataDialog(CXNode* node) = 0;
    virtual void OpenSendCommandDialog(CXNode* line) = 0;
    // The routers view programs the routers; false when there is no routers view.
    virtual bool ProgramRouters(CSysXRoot* root) = 0;
    // The device tree refreshes its status marks from its root item.
    virtual void RefreshDeviceTreeParentStatus() = 0;
};

class CNodeCommands {
public:
    // The sub-families and the family the commands tell apart.
    static constexpr uint32_t kRootKind = 1;
    static constexpr uint32_t kRouterKind = 3;
    static constexpr uint32_t kDaliLineKind = 7;
    static constexpr uint32_t kGroupsKind = 11;
    static constexpr uint32_t kGroupKind = 12;
    static constexpr int32_t kRouterFamily = 17;
    // The style bits of the boxes.
    static constexpr uint32_t kWarningStyle = 0x30;
    static constexpr uint32_t kInformationStyle = 0x40;
    static constexpr uint32_t kOkCancelStyle = 0x01;
    static constexpr int32_t kCancelAnswer = 2;
    // The notification types of the maintenance commands.
    static constexpr uint32_t kPrunedType = 32;
    static constexpr uint32_t kCleanedType = 33;
    static constexpr uint32_t kAddedType = 34;
    // The data-extraction script, beside the program's folder.
    static constexpr const char* kExtractScript = "../Production Scripts/ExtractData.pl";

    CNodeCommands(INodeCommandHost& host, const CProductCommandMap& products);

    // Whether the command is one of these (the insert ranges included).
    static bool Handles(int32_t commandId);
    // Runs the command; afterwards, when it changed a live node, Ctrl is not
    // held and there is an application root, the root sends its changes to
    // the routers. Answers whether the command changed a live node.
    bool Run(int32_t commandId);

    // The command applied to each node of the active pane's selection under
    // the global system lock; nodes gone meanwhile are skipped. The text that
    // 51525 and 51526 build, empty for the others.
    std::string ProcessNodeBasedCommand(int32_t commandId);

    // One maintenance command of the table: what it runs on a root and on a
    // router, whether a live node sets the changed flag, its notification.
    enum class Operation {
        None,
        AddConditions,
        AddLogic,
        AddRoutingEntries,
        AddSchedules,
        CleanRoutingEntries,
        CleanSchedules,
        CleanConditions,
        CleanAllLogic,
        PruneRoutingEntries,
        PruneSchedules,
        PruneConditions,
        PruneAll,
        CopyRoutingEntries,
        CopySchedules,
        CopyConditions,
        CopyAll,
        FixLogicConflicts,
    };
    struct Maintenance {
        int32_t commandId;
        Operation onRoot;
        Operation onRouter; // None: nothing on a router
        bool setsChangedFlag;
        uint32_t notificationType; // 0: none
        uint32_t textId;
    };
    static const Maintenance* FindMaintenance(int32_t commandId);

    // The folder the last export went to.
    const std::string& LastFolder() const { return m_LastFolder; }

private:
    bool Dispatch(int32_t commandId);
    bool InsertLogicNode(int32_t commandId);
    bool InsertGroup();
    bool InsertProduct(int32_t commandId);
    // The active pane's selected node, or the first node of its selection
    // that is still there.
    CXNode* GetActiveSelectedNode();
    bool ApplyToNode(int32_t commandId, CXNode* node, std::string& text);
    void ExtractData();
    void ShowCrc(CXNode* node);
    bool RunMaintenance(const Maintenance& entry);
    bool RunRootWide(int32_t commandId);
    bool RunClusterCommand(int32_t commandId);
    void PushDesignData();

    INodeCommandHost& m_Host;
    const CProductCommandMap& m_Products;
    std::string m_LastFolder;
};
