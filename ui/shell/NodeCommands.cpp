/*
 * Carries out menu commands by id: it inserts nodes, runs maintenance on a root or router, and
 * acts on the selected nodes. Run hands the id to Dispatch, which tries the id ranges and the
 * maintenance table before its switches. The bool that comes back tells whether a live node was
 * changed, and Run alone turns it into a hardware update. Selection, held keys, dialogs and panes
 * are reached through m_Host. The inserts take the global node lock in short scopes and question
 * the user between them, so the lock is not held while a dialog waits.
 */
#include "ui/shell/NodeCommands.h"

#include <filesystem>
#include <sstream>

#include "devices/BaseDaliDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "foundation/StringUtils.h"
#include "logic/Conditions.h"
#include "logic/Scheduler.h"
#include "logic/XEvents.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/XParent.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/shell/ProductCommandMap.h"

namespace {
constexpr const char* kModule = "NodeCommands";
constexpr uint32_t kAllDestinations = 7;
constexpr uint32_t kMissingStatus = 4;
constexpr unsigned kCrcField = 14;
constexpr uint16_t kPushFieldMask = 0xB1FF;
constexpr uint32_t kPushProgressType = 484;
constexpr uint32_t kDaliPendingWork = 2;

using Op = CNodeCommands::Operation;

// The maintenance commands: what each runs on a root and on a router, whether
// a live node sets the changed flag, and the notification that tells of it.
constexpr CNodeCommands::Maintenance kMaintenance[] = {
    {51960, Op::AddConditions, Op::AddConditions, true, CNodeCommands::kAddedType, 189},
    {51961, Op::AddLogic, Op::AddLogic, true, CNodeCommands::kAddedType, 635},
    {51972, Op::AddRoutingEntries, Op::AddRoutingEntries, true, CNodeCommands::kAddedType, 1255},
    {51973, Op::AddSchedules, Op::AddSchedules, true, CNodeCommands::kAddedType, 914},
    {51963, Op::CleanRoutingEntries, Op::None, true, CNodeCommands::kCleanedType, 1255},
    {51964, Op::CleanSchedules, Op::None, true, CNodeCommands::kCleanedType, 914},
    {51965, Op::CleanConditions, Op::None, true, CNodeCommands::kCleanedType, 189},
    {51966, Op::CleanAllLogic, Op::None, true, CNodeCommands::kCleanedType, 2213},
    {51967, Op::CleanAllLogic, Op::None, true, CNodeCommands::kCleanedType, 2213},
    {51968, Op::PruneRoutingEntries, Op::PruneRoutingEntries, true, CNodeCommands::kPrunedType, 1255},
    {51969, Op::PruneSchedules, Op::PruneSchedules, true, CNodeCommands::kPrunedType, 914},
    {51970, Op::PruneConditions, Op::PruneConditions, true, CNodeCommands::kPrunedType, 189},
    {51971, Op::PruneAll, Op::PruneAll, true, CNodeCommands::kPrunedType, 2213},
    {51974, Op::CopyRoutingEntries, Op::None, true, 0, 0},
    {51975, Op::CopySchedules, Op::None, true, 0, 0},
    {51976, Op::CopyConditions, Op::None, true, 0, 0},
    {51977, Op::CopyAll, Op::None, true, 0, 0},
    {51962, Op::FixLogicConflicts, Op::None, false, 0, 0},
};

// These operations have no router form. RunMaintenance uses this to leave early on a node that is
// not a root, before a notification is sent.
bool IsClean(Op op)
{
    return op == Op::CleanRoutingEntries || op == Op::CleanSchedules || op == Op::CleanConditions ||
           op == Op::CleanAllLogic;
}

// Tells these operations from the copies once root and router are ruled out: on another kind of
// node an add or prune runs nothing but still reaches the notification, with a count of 0, while a
// copy returns before it.
bool IsAddOrPrune(Op op)
{
    switch (op) {
    case Op::AddConditions:
    case Op::AddLogic:
    case Op::AddRoutingEntries:
    case Op::AddSchedules:
    case Op::PruneRoutingEntries:
    case Op::PruneSchedules:
    case Op::PruneConditions:
    case Op::PruneAll:
        return true;
    default:
        return false;
    }
}

// Gives back no count, so RunMaintenance reports 0 for a root. A new Operation needs a case here,
// or it does nothing on a root.
void RunOnRoot(CSysXRoot& root, Op op)
{
    switch (op) {
    case Op::AddConditions: root.AddConditionsToAllRouters(); break;
    case Op::AddLogic: root.AddLogicToAllRouters(); break;
    case Op::AddRoutingEntries: root.AddRoutingEntriesToAllRouters(); break;
    case Op::AddSchedules: root.AddSchedulesToAllRouters(); break;
    case Op::CleanRoutingEntries: root.CleanRoutingEntries(); break;
    case Op::CleanSchedules: root.CleanSchedules(); break;
    case Op::CleanConditions: root.CleanConditions(); break;
    case Op::CleanAllLogic: root.CleanAllLogic(); break;
    case Op::PruneRoutingEntries: root.PruneRoutingEntries(); break;
    case Op::PruneSchedules: root.PruneSchedules(); break;
    case Op::PruneConditions: root.PruneConditions(); break;
    case Op::PruneAll: root.PruneAllLogic(); break;
    case Op::CopyRoutingEntries: root.CopyAllRoutingEntriesToAllRouters(); break;
    case Op::CopySchedules: root.CopyAllSchedulesToAllRouters(); break;
    case Op::CopyConditions: root.CopyAllConditionsToAllRouters(); break;
    case Op::CopyAll:
        root.CopyAllRoutingEntriesToAllRouters();
        root.CopyAllSchedulesToAllRouters();
        root.CopyAllConditionsToAllRouters();
        break;
    case Op::FixLogicConflicts: root.FixLogicConflicts(); break;
    case Op::None: break;
    }
}

// The router's operation; the items it touched.
uint32_t RunOnRouter(CXDomain& router, Op op)
{
    // The count is kept in the router, so it is cleared first; otherwise the result could include
    // items touched by an earlier operation.
    router.ClearTouchedCount();
    // A router prunes itself, without its parent. The adds further down are methods of the root
    // and need one.
    if (op == Op::PruneRoutingEntries || op == Op::PruneSchedules || op == Op::PruneConditions ||
        op == Op::PruneAll) {
        switch (op) {
        case Op::PruneRoutingEntries: router.PruneRoutingEntries(); break;
        case Op::PruneSchedules: router.PruneSchedules(); break;
        case Op::PruneConditions: router.PruneConditions(); break;
        default: router.PruneAll(); break;
        }
        return router.GetTouchedCount();
    }
    // A router whose parent is not a CSysXRoot cannot be added to: that is reported and counts as
    // 0 touched items.
    auto* root = dynamic_cast<CSysXRoot*>(router.GetParent());
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    switch (op) {
    case Op::AddConditions: root->AddConditionsToRouter(&router); break;
    case Op::AddLogic: root->AddLogicToRouter(&router); break;
    case Op::AddRoutingEntries: root->AddRoutingEntriesToRouter(&router); break;
    case Op::AddSchedules: root->AddSchedulesToRouter(&router); break;
    default: break;
    }
    return router.GetTouchedCount();
}

// The kind each logic insert command creates; 0 for none.
uint32_t LogicKindOf(int32_t commandId)
{
    // Each table has one entry per id of its range, 4 and 10, so a range and its table must grow
    // together. 40705 has index 1 and gives 19; 40968 has index 8 and gives 30, as 29 is not in
    // the table.
    static constexpr uint32_t kBrackets[] = {17, 19, 18, 20};
    static constexpr uint32_t kTerms[] = {28, 21, 22, 23, 24, 25, 26, 27, 30, 31};
    if (commandId >= 40704 && commandId <= 40707)
        return kBrackets[commandId - 40704];
    if (commandId >= 40960 && commandId <= 40969)
        return kTerms[commandId - 40960];
    return 0;
}

std::string Text(uint32_t id)
{
    return GetLang().GetText(id);
}

std::string AddressText(IPv4 address)
{
    // The high byte is printed first: for 0x01020304 the first number is 1 and the last is 4.
    const uint32_t a = address.Get();
    std::string text;
    return FormatString(text, "%u.%u.%u.%u", (a >> 24) & 0xFF, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
}

// The CRC box's text of one node; computed now unless keepCached, and the
// computed value written into the node's field first when store is set.
std::string CrcText(CXNode& node, bool keepCached, bool store)
{
    const uint32_t computed = node.GetCachedCRC(!keepCached);
    NodeData* data = node.GetNodeData();
    // Read before the store below, so the box shows what the field held until now, even when the
    // new value is written over it. A node without data or without the field shows 0.
    const uint32_t stored = data != nullptr && node.HasField(kCrcField) ? data->GetFieldU32(kCrcField, 0) : 0;
    if (store && data != nullptr && node.HasField(kCrcField))
        data->SetFieldU32(kCrcField, 0, computed, false);
    std::string text;
    return FormatString(text, "%s\nCRC Forced: 0x%08x\n\t\t\t\t\t\t\t\t\t\tCRC Stored: 0x%08x\n",
                        node.GetFullName().c_str(), computed, stored);
}

} // namespace

CNodeCommands::CNodeCommands(INodeCommandHost& host, const CProductCommandMap& products)
    : m_Host(host), m_Products(products)
{
}

// Must be kept in step with Dispatch: an id accepted here that no branch there knows ends in an
// assertion report. The gaps between the ranges count as well, so 52037 and 52042 are not handled.
bool CNodeCommands::Handles(int32_t id)
{
    const auto in = [id](int32_t first, int32_t last) { return id >= first && id <= last; };
    if (in(40704, 40707) || in(40960, 40969) || id == 41000 || CProductCommandMap::IsProductCommand(id))
        return true;
    if (in(51875, 51881) || in(51913, 51915) || in(51958, 51977) || in(52033, 52036) || in(52038, 52041) ||
        in(52043, 52044))
        return true;
    switch (id) {
    case 51522: case 51525: case 51526: case 51601: case 51604: case 51801: case 51865: case 51871:
    case 51933: case 51934: case 52010: case 52012: case 52013: case 52014: case 52016:
        return true;
    default:
        return false;
    }
}

// The pointer leads into the constant table, so it stays valid and is not to be freed; null means
// that the id is not a maintenance command.
const CNodeCommands::Maintenance* CNodeCommands::FindMaintenance(int32_t commandId)
{
    for (const Maintenance& entry : kMaintenance)
        if (entry.commandId == commandId)
            return &entry;
    return nullptr;
}

bool CNodeCommands::Run(int32_t commandId)
{
    // False means that there is nothing to send, either because the node is not live or because
    // the command does not ask for an update. Ctrl is read after the command has finished, so a
    // key released during a dialog no longer counts. The result stays true even when Ctrl or a
    // missing root prevents the update.
    const bool changedLive = Dispatch(commandId);
    // Ctrl held keeps the change in the model.
    if (changedLive && !m_Host.IsCtrlHeld())
        if (CSysXRoot* root = m_Host.GetAppRoot())
            root->UpdateHardwareEx(true, false);
    return changedLive;
}

bool CNodeCommands::Dispatch(int32_t commandId)
{
    // LogicKindOf returns 0 for an id outside its two ranges, so this doubles as the test for a
    // logic insert.
    if (LogicKindOf(commandId) != 0)
        return InsertLogicNode(commandId);
    if (commandId == 41000)
        return InsertGroup();
    if (CProductCommandMap::IsProductCommand(commandId))
        return InsertProduct(commandId);
    if (const Maintenance* entry = FindMaintenance(commandId))
        return RunMaintenance(*entry);
    if (commandId >= 52033 && commandId <= 52036)
        return RunClusterCommand(commandId);
    switch (commandId) {
    case 51525:
        ExtractData();
        return false;
    case 51526:
    case 51601:
    case 51604:
    case 51865:
    case 51875: case 51876: case 51877: case 51878: case 51879: case 51880: case 51881:
    case 51933:
        // The text gathered from the nodes is dropped here; ExtractData is the caller that uses
        // it.
        ProcessNodeBasedCommand(commandId);
        return false;
    case 51934: case 52010: case 52012: case 52014: case 52016: case 51958: case 51959:
        return RunRootWide(commandId);
    default:
        break;
    }

    // Taken only for the cases below. The branches above have returned by now and arrange their
    // own locking, and RunMaintenance has to be entered without this lock.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CNodeCommands::Run");
    switch (commandId) {
    case 51522: {
        // A selected node of another kind is passed over without a report; only a missing
        // selection is reported.
        CXNode* node = m_Host.GetActivePaneSelectedNode();
        if (node == nullptr)
            ReportAssert(kModule, __LINE__);
        else if (node->GetSubFamily() == kDaliLineKind)
            m_Host.OpenSendCommandDialog(node);
        return false;
    }
    case 51801:
        if (CXNode* node = m_Host.GetActivePaneSelectedNode())
            m_Host.OpenNodeDataDialog(node);
        else
            ReportAssert(kModule, __LINE__);
        return false;
    case 51871:
        // ShowCrc opens boxes that wait for the user, so the lock is given up first; it takes the
        // lock again while it reads the nodes.
        guard.Unlock();
        ShowCrc(GetActiveSelectedNode());
        return false;
    case 51913: {
        // GetActiveSelectedNode may take the global lock again while the guard above holds it, so
        // the lock has to be re-entrant. Without an application root it is not asked at all, and
        // the null then fails the cast below.
        CXNode* node = m_Host.GetAppRoot() != nullptr ? GetActiveSelectedNode() : nullptr;
        if (dynamic_cast<CXParent*>(node) == nullptr)
            return false;
        // The selected node may be a router itself or lie below one; either way the sequences of
        // that router's routings container are printed.
        auto* router = dynamic_cast<CXDomain*>(node);
        if (router == nullptr)
            router = dynamic_cast<CXDomain*>(node->GetRouterNode());
        auto* routings = router != nullptr ? dynamic_cast<CXEvents*>(router->GetRoutingsContainer()) : nullptr;
        if (routings == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            routings->PrintSequences();
        return false;
    }
    case 51914:
    case 51915: {
        CXDomain* local = m_Host.GetLocalNode();
        auto* scheduler = local != nullptr ? dynamic_cast<CScheduler*>(local->GetSchedulerContainer()) : nullptr;
        if (scheduler == nullptr)
            ReportAssert(kModule, __LINE__);
        else if (commandId == 51914)
            scheduler->CreateEmergencyTestSchedules();
        else
            scheduler->RunEmergencyTestsNow();
        return false;
    }
    case 52013:
        if (auto* parent = dynamic_cast<CXParent*>(GetActiveSelectedNode()))
            parent->DumpTree(0, m_Host.IsShiftHeld());
        return false;
    case 52038: {
        // The folder dialog waits for the user, so the lock is released first. The node is fetched
        // only after locking again, and no node pointer has to survive the wait.
        guard.Unlock();
        const std::string folder = m_Host.PickFolder(Text(954), m_LastFolder);
        if (folder.empty())
            return false;
        CCSLockGuard again(&CXNode::GetGlobalLock(), "CNodeCommands::Run");
        CXNode* node = m_Host.GetActivePaneSelectedNode();
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // Kept only when there is a node to export, so a cancelled dialog leaves the last folder
        // as it was. Command 52039 starts from this folder but does not change it.
        m_LastFolder = folder;
        node->ExportToFileSystem(folder);
        return false;
    }
    case 52039: {
        guard.Unlock();
        if (m_Host.PickFolder(Text(493), m_LastFolder).empty())
            return false;
        // The folder only confirms the copy; nothing is written there.
        CCSLockGuard again(&CXNode::GetGlobalLock(), "CNodeCommands::Run");
        CSysXRoot* app = m_Host.GetAppRoot();
        CSysXRoot* upload = m_Host.GetUploadRoot();
        if (app == nullptr)
            return false;
        if (upload == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            app->CopyInto(upload);
        return false;
    }
    case 52040: {
        CXNode* node = m_Host.GetActivePaneSelectedNode();
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // Null when the selected node is not a root; the host is called with that null all the
        // same.
        auto* root = dynamic_cast<CSysXRoot*>(node);
        guard.Unlock();
        if (!m_Host.ProgramRouters(root))
            DIAG_LOG(DF_UI, DL_DETAIL, 0, "Program routers: there is no routers view");
        return false;
    }
    case 52041:
        PushDesignData();
        return false;
    case 52043:
    case 52044:
        // 52043 passes 1 and 52044 passes 0.
        if (CXNode* node = m_Host.GetActivePaneSelectedNode())
            node->Simulate(commandId == 52043 ? 1 : 0, 0);
        else
            ReportAssert(kModule, __LINE__);
        return false;
    default:
        ReportAssert(kModule, __LINE__);
        return false;
    }
}

// ---------------------------------------------------------------- inserts

namespace {

constexpr uint32_t kHighestGroupNumber = 0xFFFE;

// The lowest group number that neither container holds; none when all are taken.
std::optional<uint32_t> FreeGroupNumber(const CXParent& first, const CXParent& second)
{
    // With 1 and 2 in the first container and 3 in the second, the answer is 4: a number that is
    // free in just one of them is passed over. Up to 65534 numbers are tried, each with a lookup
    // in the first container and, if free there, one in the second.
    for (uint32_t number = 1; number <= kHighestGroupNumber; ++number)
        if (first.GetChildNode(number) == nullptr && second.GetChildNode(number) == nullptr)
            return number;
    return std::nullopt;
}

} // namespace

// The parent is looked up in one locked scope and the nodes are inserted in another, with the
// dialog between them. Each path returns false, so Run starts no hardware update after an insert.
bool CNodeCommands::InsertLogicNode(int32_t commandId)
{
    const CLang& lang = GetLang();
    // A live local node with cluster port problems refuses the insert with a warning, before the
    // selection is looked at.
    if (m_Host.IsLocalNodeLive() && m_Host.AnyClusterCommPortProblems()) {
        m_Host.ShowTaskMessageBox(WithoutMnemonic(lang.GetText(1257)), lang.GetText(2889), lang.GetText(2890),
                                  kWarningStyle);
        return false;
    }
    // The brackets have the ids below 40960. The two groups differ in three ways: only a term
    // needs the Parent flag on the selected node, reports a missing parent and can go to a chosen
    // address.
    const bool isTerm = commandId >= 40960;
    const uint32_t kind = LogicKindOf(commandId);
    CXParent* parent = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CNodeCommands::InsertLogicNode");
        CXNode* selected = m_Host.GetActivePaneSelectedNode();
        if (selected != nullptr && (!isTerm || selected->HasFlag(CXNode::Parent)))
            parent = dynamic_cast<CXParent*>(selected);
    }
    if (parent == nullptr) {
        if (isTerm)
            ReportAssert(kModule, __LINE__);
        return false;
    }
    const CProductId product(kind);
    std::optional<INodeCommandHost::InsertChoice> choice;
    // Without Shift choice stays empty, which means one unnamed node at an available address.
    // Cancelling the dialog ends the command with nothing inserted.
    if (m_Host.IsShiftHeld()) {
        const auto* info = dynamic_cast<const CProductInfo*>(GetNodeFactory().GetProductInfoBySubFamily(kind));
        choice = m_Host.AskInsert(*parent, info);
        if (!choice)
            return false;
    }
    CXNode* last = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CNodeCommands::InsertLogicNode");
        // An empty choice, a series and a single node are told apart here. A count of 0 matches no
        // branch, so last stays null and the pane is not told.
        if (!choice) {
            last = parent->InsertNodeAtAvailableAddress(product, std::string());
        } else if (choice->count > 1) {
            // The numbering starts at 1: the description "Term" with a count of 3 gives "Term 1",
            // "Term 2" and "Term 3". An insert that fails is skipped but uses up its number, and
            // last keeps the latest node that was made.
            for (uint32_t n = 1; n <= choice->count; ++n) {
                std::string name;
                FormatString(name, "%s %u", choice->description.c_str(), n);
                if (CXNode* node = parent->InsertNodeAtAvailableAddress(product, name))
                    last = node;
            }
        } else if (choice->count == 1) {
            // The description names a series only.
            if (isTerm && choice->startAddress != INodeCommandHost::kNoAddress)
                last = parent->InsertNodeAtAddress(choice->startAddress, product, std::string());
            else
                last = parent->InsertNodeAtAvailableAddress(product, std::string());
        }
    }
    if (last != nullptr)
        m_Host.SendToActivePane(last);
    return false;
}

bool CNodeCommands::InsertGroup()
{
    CXNode* group = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CNodeCommands::InsertGroup");
        auto* parent = dynamic_cast<CXParent*>(m_Host.GetActivePaneSelectedNode());
        // A selected node that is no parent, or that is marked missing, takes no group; the
        // command ends without a message.
        if (parent == nullptr || (parent->GetNodeStatus() & kMissingStatus) != 0)
            return false;
        CXDomain* local = m_Host.GetLocalNode();
        auto* localGroups = local != nullptr ? dynamic_cast<CXGroups*>(local->GetGroupsContainer()) : nullptr;
        auto* routerGroups = dynamic_cast<CXGroups*>(parent);
        // The ordinary insert serves when there is no second container to keep in step: the
        // selected parent is no groups container, the local node has none, the two are the same,
        // or they belong to different roots. Otherwise one number must be free in both.
        if (routerGroups == nullptr || localGroups == nullptr || routerGroups == localGroups ||
            routerGroups->GetRootNode() != localGroups->GetRootNode()) {
            group = parent->InsertNodeAtAvailableAddress(CProductId(kGroupKind), std::string());
        } else if (const std::optional<uint32_t> number = FreeGroupNumber(*routerGroups, *localGroups)) {
            // A router's group is one of the design's groups: the local node,
            // which holds them all (the groups pane shows its records), gets
            // the record too. A router's container has no Ungrouped record, so
            // its first free place would be 0, which is no group's number.
            group = routerGroups->InsertNodeAtAddress(*number, CProductId(kGroupKind), std::string());
            if (group != nullptr)
                (void)localGroups->FindOrAddGroup(*number, true);
        } else {
            DIAG_LOG(DF_UI, DL_WARNING, 0, "Insert group: every group number is taken");
        }
    }
    if (group != nullptr)
        m_Host.SendToActivePane(group);
    return false;
}

// Resolves the command to a product, finds a parent and a start address under the lock, lets Shift
// change count, address and description, and inserts under a second lock. As with the other
// inserts the result is false, so no hardware update follows.
bool CNodeCommands::InsertProduct(int32_t commandId)
{
    const auto record = m_Products.Find(commandId);
    if (!record) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const CEntity* entity = GetNodeFactory().GetProductInfo(record->product);
    if (entity == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const auto* info = dynamic_cast<const CProductInfo*>(entity);
    CXParent* parent = nullptr;
    uint32_t start = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CNodeCommands::InsertProduct");
        CXNode* selected = m_Host.GetActivePaneSelectedNode();
        // A selection that cannot hold children is passed over in silence, while a parent with no
        // free address for the product's family is reported.
        if (selected == nullptr || !selected->HasFlag(CXNode::Parent))
            return false;
        parent = dynamic_cast<CXParent*>(selected);
        if (parent == nullptr)
            return false;
        // Writes the address it finds into start, which is used later unless the dialog replaces
        // it.
        if (!parent->FindFreeAddress(start, static_cast<uint32_t>(entity->GetFamily()))) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
    }
    // A whole device without Shift: one node per channel of the product.
    uint32_t count = info != nullptr ? info->GetChannelCount() : 1;
    std::string description;
    if (m_Host.IsShiftHeld()) {
        const auto choice = m_Host.AskInsert(*parent, info);
        if (!choice)
            return false;
        count = choice->count;
        start = choice->startAddress;
        description = choice->description;
    }
    // Covers both a product without channels and a count of 0 from the dialog.
    if (count == 0)
        return false;
    CXNode* first = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CNodeCommands::InsertProduct");
        // The vector repeats one product id: four channels give four equal entries, inserted in a
        // single call from start.
        first = parent->InsertAtFreeAddress(std::vector<CProductId>(count, record->product), start, description);
    }
    if (first != nullptr)
        m_Host.ShowNodeInDeviceTree(first, true);
    return false;
}

// ---------------------------------------------------------------- selected nodes

CXNode* CNodeCommands::GetActiveSelectedNode()
{
    // A single selected node wins; otherwise the first reference of the selection is resolved. The
    // result is null when the selection is empty, which is reported, or when that reference no
    // longer leads to a node, which is not reported here.
    if (CXNode* node = m_Host.GetActivePaneSelectedNode())
        return node;
    const std::vector<uint32_t> refs = m_Host.GetActivePaneSelection();
    if (refs.empty()) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CNodeCommands::GetActiveSelectedNode");
    return ObjectRefs::Resolve(refs.front());
}

// The references are read before the lock is taken, so a node may be gone by the time it is
// resolved; it is then reported and the others are still handled. Text from the nodes is joined in
// selection order, and the answer of ApplyToNode does not stop the loop.
std::string CNodeCommands::ProcessNodeBasedCommand(int32_t commandId)
{
    const std::vector<uint32_t> refs = m_Host.GetActivePaneSelection();
    std::string text;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::ProcessNodeBasedCommand");
    for (const uint32_t ref : refs) {
        CXNode* node = ObjectRefs::Resolve(ref);
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        ApplyToNode(commandId, node, text);
    }
    return text;
}

bool CNodeCommands::ApplyToNode(int32_t commandId, CXNode* node, std::string& text)
{
    const auto send = [node](uint16_t command, uint16_t parameter, uint32_t dataWord) {
        return node->SendToMe(command, parameter, dataWord, kAllDestinations);
    };
    switch (commandId) {
    case 51525:
        // Each address is put after a space, which ExtractData relies on when it joins the text to
        // its command line. Other nodes add nothing, so a selection without routers leaves the
        // text empty.
        if (auto* router = dynamic_cast<CXDomain*>(node); router != nullptr && node->GetFamily() == kRouterFamily)
            text += " " + AddressText(router->GetIPv4());
        return true;
    case 51526: {
        // The whole 64-bit id: its high half tells apart ids that share the low one.
        const auto id = static_cast<unsigned long long>(node->GetUniqueID());
        AppendFormat(text, " %llu", id);
        DIAG_LOG(DF_UI, DL_WARNING, 0, "%llu", id);
        return true;
    }
    case 51601:
        if (auto* router = dynamic_cast<CXDomain*>(node); router != nullptr && node->GetFamily() == kRouterFamily)
            router->LaunchTraceViewer();
        return true;
    case 51604:
        // A CXDomain reads in all its children again, while another node is just sent a refresh
        // message.
        if (dynamic_cast<CXDomain*>(node) != nullptr)
            node->CacheAllChildren(true, true);
        else
            send(SysXUIRefreshNode, 0, CXNode::kNoDataWord);
        return true;
    case 51865:
        return true;
    case 51875: return send(SysXEmergencyIdentify, 0, CXNode::kNoDataWord);
    // 51876 and 51877 send the same message and differ in the parameter: 3, or 6 with Shift,
    // against 0. The key is read anew for each node.
    case 51876: return send(SysXEmergencyInhibit, m_Host.IsShiftHeld() ? 6 : 3, CXNode::kNoDataWord);
    case 51877: return send(SysXEmergencyInhibit, 0, CXNode::kNoDataWord);
    case 51878: return send(SysXEmergencyRest, 0, CXNode::kNoDataWord);
    case 51879: return send(SysXStartEmergencyFT, 0, 0);
    case 51880: return send(SysXStartEmergencyDT, 0, 0);
    case 51881: return send(SysXStopEmergencyTest, 0, CXNode::kNoDataWord);
    case 51933:
        if (auto* device = dynamic_cast<CBaseDaliDE*>(node))
            device->AddPendingWork(kDaliPendingWork);
        return true;
    default:
        ReportAssert(kModule, __LINE__);
        return false;
    }
}

// Gathers the addresses of the selected routers and passes them to the script. Without a router in
// the selection it ends silently, and only a failed start shows a box.
void CNodeCommands::ExtractData()
{
    const std::string addresses = ProcessNodeBasedCommand(51525);
    if (addresses.empty())
        return;
    // The program is run from this list; the quoted line built below goes to the log only. The
    // stream splits at blanks and drops the leading one, so two addresses give four arguments in
    // all.
    std::vector<std::string> arguments = {"perl", kExtractScript};
    std::istringstream words(addresses);
    for (std::string address; words >> address;)
        arguments.push_back(address);
    const std::string commandLine = std::string("perl \"") + kExtractScript + "\"" + addresses;
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "Calling : %s\n", commandLine.c_str());
    if (!m_Host.RunProgram(arguments, "Extract Data"))
        m_Host.ShowTaskMessageBox(Text(1597), std::string(), "Extract Data failed, is Perl installed?", kWarningStyle);
}

void CNodeCommands::ShowCrc(CXNode* node)
{
    // The keys are read once, before the lock, so the same choices hold for each node: Ctrl keeps
    // the cached value, Shift stores the computed one and Space also sends the compute message.
    const bool keepCached = m_Host.IsCtrlHeld();
    const bool store = m_Host.IsShiftHeld();
    const bool force = m_Host.IsSpaceHeld();
    std::vector<std::string> texts;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CNodeCommands::ShowCrc");
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            texts.emplace_back("Invalid CXNode parameter.");
        } else {
            texts.push_back(CrcText(*node, keepCached, store));
            if (force) {
                CXNode* router = node->GetRouterNode();
                // The last argument is the id of the node's router, or 0 when it has none. The
                // containers below are sent the message without that argument.
                node->SendToMe(SysXForceComputeCRC, 0, CXNode::kNoDataWord, kAllDestinations,
                               router != nullptr ? static_cast<int32_t>(router->GetID()) : 0);
            }
            // A root adds the routings, scheduler and conditions containers of the local node, so
            // up to four boxes follow. A container that is missing is reported and skipped;
            // without a local node all three are.
            if (node->GetSubFamily() == kRootKind) {
                CXDomain* local = m_Host.GetLocalNode();
                CXNode* containers[] = {local != nullptr ? local->GetRoutingsContainer() : nullptr,
                                        local != nullptr ? local->GetSchedulerContainer() : nullptr,
                                        local != nullptr ? local->GetConditionsContainer() : nullptr};
                for (CXNode* container : containers) {
                    if (container == nullptr) {
                        ReportAssert(kModule, __LINE__);
                        continue;
                    }
                    texts.push_back(CrcText(*container, keepCached, store));
                    if (force)
                        container->SendToMe(SysXForceComputeCRC, 0, CXNode::kNoDataWord, kAllDestinations);
                }
            }
        }
    }
    // The boxes wait for the user without holding the model.
    for (const std::string& text : texts)
        m_Host.ShowTaskMessageBox("CRC", std::string(), text, kInformationStyle);
}

void CNodeCommands::PushDesignData()
{
    CApplicationState& state = GetApplicationState();
    // The flag holds for this one push: it follows the Insert key and is cleared at the end, also
    // when no node is selected.
    state.SetPushDesignChanges(m_Host.IsInsertHeld());
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CNodeCommands::PushDesignData");
        if (CXNode* node = m_Host.GetActivePaneSelectedNode()) {
            CProgressInfo& progress = GetProgressInfo();
            // Progress is started for live nodes only, and not while another one is running, which
            // would otherwise be restarted. The push itself goes ahead in both cases.
            if (node->IsLive() && !progress.IsBusy())
                progress.Start(kPushProgressType);
            node->PushNodeData(kPushFieldMask);
        }
    }
    state.SetPushDesignChanges(false);
}

// ---------------------------------------------------------------- maintenance

bool CNodeCommands::RunMaintenance(const Maintenance& entry)
{
    CXNode* node = m_Host.GetActivePaneSelectedNode();
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Kind and live state are read before the operation, so the result rests on the node as it was
    // when the command began.
    const uint32_t kind = node->GetSubFamily();
    const bool live = node->IsLive();
    uint32_t count = 0;
    // The model's operations take their own locks, and some wait for the
    // root's queue, which they never do while the caller holds the model.
    if (kind == kRootKind) {
        auto* root = dynamic_cast<CSysXRoot*>(node);
        if (root == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // The count stays 0 on this path; only a router's operation sets it.
        RunOnRoot(*root, entry.onRoot);
        if (entry.onRoot == Op::FixLogicConflicts)
            m_Host.RefreshDeviceTreeParentStatus();
    } else if (IsClean(entry.onRoot)) {
        // Leaves without a notification and without a hardware update, as nothing was run.
        return false;
    } else if (entry.onRoot == Op::FixLogicConflicts) {
        if (kind == kRouterKind)
            ReportAssert(kModule, __LINE__);
        return false;
    } else if (kind == kRouterKind && entry.onRouter != Op::None) {
        auto* router = dynamic_cast<CXDomain*>(node);
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // The number goes into the notification twice, as text and as a value.
        count = RunOnRouter(*router, entry.onRouter);
    } else if (!IsAddOrPrune(entry.onRoot)) {
        // A copy on anything but a root only marks the change.
        return entry.setsChangedFlag && live;
    }
    // Type 0 marks the entries that tell the user nothing: the copies and the conflict repair. For
    // the others a count of 5 gives the entry's text followed by ": 5".
    if (entry.notificationType != 0) {
        std::string argument;
        FormatString(argument, "%s: %u", Text(entry.textId).c_str(), count);
        GetUserNotifications().Notify(entry.notificationType, argument.c_str(), static_cast<int32_t>(count));
    }
    // Both must hold for Run to update the hardware. The conflict repair has its flag off, so it
    // returns false even on a live root.
    return entry.setsChangedFlag && live;
}

// Works on the application root whatever is selected, and does nothing without one. Only 51934 can
// return true and so lead to a hardware update.
bool CNodeCommands::RunRootWide(int32_t commandId)
{
    CSysXRoot* root = m_Host.GetAppRoot();
    if (root == nullptr)
        return false;
    switch (commandId) {
    case 51934:
        root->AddSiblingGroups();
        root->CleanGroups();
        root->EnsureClusterMemberships();
        return root->IsLive();
    case 52010:
    case 52016:
        // Both ids make the same call: 52010 passes true and 52016 passes false.
        root->ValidateAndRepairGroups(commandId == 52010);
        return false;
    case 52012:
        root->DeleteEmptyGroups();
        return false;
    case 52014:
        // A node map that still has entries is cleared, and no validation is run on that call; the
        // next call that finds it empty validates.
        if (root->IsNodeMapEmpty())
            root->ValidateGroupsClusterMembers();
        else
            root->ClearNodeMap();
        return false;
    case 51958: {
        // With an error code the call does not throw. If there is no temporary folder, script.txt
        // goes to the current directory.
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        root->TraceRouterList(((error ? std::filesystem::path(".") : folder) / "script.txt").string());
        return false;
    }
    case 51959: {
        CXDomain* local = root->GetLocalDomain();
        auto* conditions = local != nullptr ? dynamic_cast<CConditions*>(local->GetConditionsContainer()) : nullptr;
        if (conditions == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            conditions->TraceRefBy();
        return false;
    }
    default:
        ReportAssert(kModule, __LINE__);
        return false;
    }
}

// The four commands apply to the selected node. The two clean-ups ask for confirmation and return
// the live state, so Run may update the hardware; the two removals return false and leave the
// hardware alone.
bool CNodeCommands::RunClusterCommand(int32_t commandId)
{
    CXNode* node = m_Host.GetActivePaneSelectedNode();
    if (node == nullptr)
        return false;
    const uint32_t kind = node->GetSubFamily();
    // Only a root, a router, a groups container or a group is accepted; another kind is ignored
    // without a report.
    if (kind != kRootKind && kind != kRouterKind && kind != kGroupsKind && kind != kGroupKind)
        return false;
    const CLang& lang = GetLang();
    switch (commandId) {
    case 52033:
    case 52034: {
        // Picks the warning for the command. Only the cancel answer stops it, so what follows runs
        // on any other answer.
        const uint32_t content = commandId == 52033 ? 3080 : 3079;
        if (m_Host.ShowTaskMessageBox(lang.GetText(942), lang.GetText(2930), lang.GetText(content),
                                      kWarningStyle | kOkCancelStyle) == kCancelAnswer)
            return false;
        if (commandId == 52033) {
            node->CleanUpNonSiblingMembers();
            return node->IsLive();
        }
        const std::vector<uint32_t> clusters = m_Host.GetKnownClusters();
        // An upload design's records are never marked for sending.
        const bool markChanged = !node->HasFlag(CXNode::DesignOnly);
        // Root and router have a form that takes markChanged. A group or a groups container falls
        // through to the plain call, which gets the cluster list alone.
        if (auto* root = dynamic_cast<CSysXRoot*>(node))
            root->CleanNonExistantClusters(clusters, markChanged);
        else if (auto* router = dynamic_cast<CXDomain*>(node))
            router->CleanNonExistantClusters(clusters, markChanged);
        else
            node->CleanNonExistantClusters(clusters);
        return node->IsLive();
    }
    case 52035:
        // No answer from the dialog means that nothing is removed. The chosen router is passed on
        // in the stored form of NetU32, while the cluster below is passed as it is.
        if (const auto router = m_Host.AskRouterMemberToRemove())
            node->RemoveRouterMember(NetU32(*router).Stored());
        return false;
    case 52036:
        if (const auto cluster = m_Host.AskClusterMemberToRemove())
            node->RemoveClusterMember(*cluster);
        return false;
    default:
        return false;
    }
}
