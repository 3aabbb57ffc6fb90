#include "opc/Server.h"

#include <chrono>
#include <cstdio>

#include "devices/OpcNodeTests.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/OpcItemCaptions.h"
#include "model/OpcStatusItemNames.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "opc/OpcCodes.h"
#include "opc/OpcFrame.h"
#include "opc/NameFilter.h"
#include "opc/OpcServerApp.h"
#include "opc/Property.h"
#include "opc/Tag.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "Server";
constexpr const char* kLastSceneBranch = "Last Scene In Block";
constexpr char kDelimiter = '\\';
constexpr uint16_t kDeviceLevel = 4;
constexpr uint16_t kSubnetLevel = 3;
constexpr uint32_t kBlocks = 8;
constexpr int kStartupTries = 30;
constexpr auto kStartupPause = std::chrono::milliseconds(2000);
constexpr auto kConnectTimeout = std::chrono::milliseconds(20000);
// The password store's access level a client's connection runs the system at.
constexpr int32_t kConnectAccessLevel = 3;

bool IsContainerFamily(uint32_t family)
{
    return family == NF_RouterRoot || family == NF_ConditionRoot || family == NF_GroupsRoot ||
           family == NF_SchedulerRoot;
}

std::vector<CXNode*> ChildrenOf(const CXNode& node)
{
    std::vector<CXNode*> children;
    if (const auto* parent = dynamic_cast<const CXParent*>(&node))
        parent->GetChildren(children);
    return children;
}

std::string Join(const std::string& parent, const std::string& name)
{
    return parent.empty() ? name : parent + kDelimiter + name;
}

bool IsStatusItemName(const std::string& itemId)
{
    for (const OpcStatusItemRow* row = kOpcStatusItemNames; row->code != 0; ++row)
        if (itemId == row->name)
            return true;
    return false;
}

bool StartsWithLastSceneBranch(const std::string& itemId, bool& alone)
{
    const std::string branch = kLastSceneBranch;
    if (itemId.rfind(branch, 0) != 0)
        return false;
    alone = itemId.size() == branch.size();
    return true;
}

// The names of the "Last Scene In Block" items: every group of the local
// node but group 0, each with its eight blocks.
template <class Add>
void ForEachLastSceneItem(Add add)
{
    auto* domain = dynamic_cast<CXDomain*>(GetLocalNodeOrNull());
    const CXParent* groups = domain != nullptr ? domain->GetGroupsContainer() : nullptr;
    if (groups == nullptr)
        return;
    std::vector<CXNode*> list;
    groups->GetChildren(list);
    for (const CXNode* group : list) {
        if (group->GetID() == 0)
            continue;
        for (uint32_t block = 1; block <= kBlocks; ++block) {
            char name[96];
            std::snprintf(name, sizeof name, "Last Scene In Block For Group %u Block %u",
                          static_cast<unsigned>(group->GetID()), static_cast<unsigned>(block));
            add(std::string(name));
        }
    }
}

bool IsLocalNodeLiveNow()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CServer::WaitForNameSpaceStartup");
    const CXNode* local = GetLocalNodeOrNull();
    return local != nullptr && local->IsLive();
}

bool NeedsNoConnection()
{
    return IsLocalNodeLiveNow() || (GetSystemOptions().GetPreferences() & 1) == 0;
}

} // namespace

// ---- Item IDs ----------------------------------------------------------------

std::string CServer::GetItemName(const CXNode& node)
{
    if (node.GetParent() == nullptr || &node == CXNode::GetAppRoot())
        return node.GetName(0);
    return node.GetNameAtAddress(1);
}

CXNode* CServer::FindNodeByItemPath(const std::string& itemId, CXNode* node)
{
    if (node == nullptr || IsOverlong(itemId))
        return nullptr;
    const std::string name = GetItemName(*node);
    if (itemId.compare(0, name.size(), name) != 0)
        return nullptr;
    if (itemId.size() == name.size())
        return node;
    if (itemId[name.size()] != kDelimiter)
        return nullptr;
    const std::string rest = itemId.substr(name.size() + 1);
    for (CXNode* child : ChildrenOf(*node)) {
        // A child's item name begins with its own name: most children are
        // passed over without building their whole address text.
        const std::string own = child->GetName(0);
        if (rest.compare(0, own.size(), own) != 0)
            continue;
        if (CXNode* found = FindNodeByItemPath(rest, child))
            return found;
    }
    for (const OpcItemRow* row = kOpcItemCaptions; row->id != 0; ++row)
        if (rest == row->placeholder && OpcItemAppliesTo(*row, *node))
            return node;
    return nullptr;
}

bool CServer::IsTagName(const std::string& itemId) const
{
    if (IsOverlong(itemId))
        return false;
    bool alone = false;
    if (StartsWithLastSceneBranch(itemId, alone))
        return !alone;
    if (IsStatusItemName(itemId))
        return true;
    if (FindOpcItemInItemId(itemId) != nullptr)
        return false;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CServer::IsTagName");
    const CXNode* node = FindNodeByItemPath(itemId, CXNode::GetAppRoot());
    if (node == nullptr)
        return false;
    const uint32_t family = node->GetFamily();
    return family == NF_DMXDevice || family == NF_DaliDevice || family == NF_DaliControl || family == NF_RVoxDevice;
}

bool CServer::IsNodeName(const std::string& itemId) const
{
    if (IsOverlong(itemId))
        return false;
    bool alone = false;
    if (StartsWithLastSceneBranch(itemId, alone))
        return alone;
    if (IsStatusItemName(itemId))
        return false;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CServer::IsNodeName");
    return FindNodeByItemPath(itemId, CXNode::GetAppRoot()) != nullptr;
}

uint16_t CServer::GetTagDatatype(const std::string& itemId) const
{
    return IsTagName(itemId) ? kOpcVtUI1 : kOpcVtEmpty;
}

uint32_t CServer::GetAccessRightsByItemId(const std::string& itemId) const
{
    if (IsOverlong(itemId))
        return kOpcAccessNone;
    const OpcItemRow* row = FindOpcItemInItemId(itemId);
    return row != nullptr ? row->accessRights : kOpcAccessNone;
}

uint32_t CServer::GetItemElement(const std::string& itemId, std::shared_ptr<COpcItem>& element)
{
    element.reset();
    if (IsOverlong(itemId))
        return kOpcUnknownItemId;
    if (FindOpcItemInItemId(itemId) != nullptr) {
        const size_t open = itemId.rfind('<');
        std::string parent = itemId.substr(0, open);
        if (!parent.empty() && parent.back() == kDelimiter)
            parent.pop_back();
        const uint32_t id = GetPropertyIdByItemName(parent, itemId.substr(open));
        if (id != 0)
            element = CreateProperty(parent, id);
        return element ? kOpcOk : kOpcUnknownItemId;
    }
    element = GetOpcServerApp().GetOrCreateTag(itemId);
    return kOpcOk;
}

std::shared_ptr<CProperty> CServer::CreateProperty(const std::string& parentItemId, uint32_t propertyId)
{
    if (IsTagName(parentItemId))
        return GetOpcServerApp().GetOrCreateTag(parentItemId)->GetOrAddProperty(propertyId);
    // A branch (a router, a subnet) is no tag: its property stands alone.
    const OpcItemRow* row = FindOpcItemById(propertyId);
    if (row == nullptr || !IsNodeName(parentItemId))
        return nullptr;
    CNodeAccess node;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CServer::createProperty");
        if (!node.BindToItemPath(parentItemId))
            return nullptr;
    }
    return std::make_shared<CProperty>(*row, parentItemId, node);
}

// ---- Properties ----------------------------------------------------------------

std::vector<OpcPropertyData> CServer::GetItemProperties(const std::string& itemId) const
{
    std::vector<OpcPropertyData> list;
    const bool tag = IsTagName(itemId);
    if (!tag && !IsNodeName(itemId))
        return list;
    if (tag) {
        // OPC DA's standard item properties first; a branch has none of its own.
        const std::shared_ptr<CTag> item = GetOpcServerApp().GetOrCreateTag(itemId);
        for (uint32_t id = CProperty::kFirstStandardId; id <= CProperty::kLastStandardId; ++id)
            list.push_back({id, CProperty::GetStandardDataType(id, *item), CProperty::GetStandardDescription(id)});
    }
    bool alone = false;
    if (IsStatusItemName(itemId) || StartsWithLastSceneBranch(itemId, alone))
        return list; // status items have no node properties
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CServer::GetItemProperties");
    const CXNode* node = FindNodeByItemPath(itemId, CXNode::GetAppRoot());
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return list;
    }
    for (const OpcItemRow* row = kOpcItemCaptions; row->id != 0; ++row)
        if (OpcItemAppliesTo(*row, *node))
            list.push_back({row->id, row->dataType, row->caption});
    return list;
}

bool CServer::IsKnownPropertyId(uint32_t propertyId)
{
    return FindOpcItemById(propertyId) != nullptr;
}

uint32_t CServer::GetPropertyItemId(const std::string& itemId, uint32_t propertyId, std::string& out)
{
    const OpcItemRow* row = FindOpcItemById(propertyId);
    if (row == nullptr)
        return kOpcInvalidPropertyId;
    if (IsOverlong(itemId))
        return kOpcUnknownItemId;
    out = itemId + row->placeholder;
    return kOpcOk;
}

uint32_t CServer::GetPropertyIdByItemName(const std::string& /*itemId*/, const std::string& propertyName)
{
    return FindOpcItemByPlaceholder(propertyName);
}

// ---- Browsing ----------------------------------------------------------------

bool CServer::MatchesFilter(const std::string& name, const std::string& filter)
{
    return CNameFilter(filter).Matches(name);
}

std::vector<std::string> CServer::GetChildNamesOfNode(const std::string& itemId, uint32_t browseType,
                                                      const std::string& filter) const
{
    std::vector<std::string> names;
    const CNameFilter accepts(filter);
    auto add = [&](const std::string& name) {
        if (accepts.Matches(name))
            names.push_back(name);
    };
    const bool leaves = browseType == kOpcBrowseLeaves || browseType == kOpcBrowseBoth;
    const bool branches = browseType == kOpcBrowseBranches || browseType == kOpcBrowseBoth;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CServer::GetChildNamesOfNode");
    CXNode* root = CXNode::GetAppRoot();
    if (itemId.empty()) {
        if (leaves)
            for (const OpcStatusItemRow* row = kOpcStatusItemNames; row->code != 0; ++row)
                if (row->listed)
                    add(row->name);
        if (branches) {
            if (root != nullptr)
                add(GetItemName(*root));
            add(kLastSceneBranch);
        }
        return names;
    }
    if (itemId == kLastSceneBranch) {
        if (leaves)
            ForEachLastSceneItem(add);
        return names;
    }
    const CXNode* node = FindNodeByItemPath(itemId, root);
    if (node == nullptr)
        return names;
    const uint16_t level = node->GetLevel();
    if (level == kDeviceLevel && browseType == kOpcBrowseLeaves) {
        for (const OpcItemRow* row = kOpcItemCaptions; row->id != 0; ++row)
            if (OpcItemAppliesTo(*row, *node) && accepts.Matches(row->caption))
                names.push_back(row->placeholder);
    } else if (level == kSubnetLevel && browseType == kOpcBrowseLeaves) {
        for (const CXNode* child : ChildrenOf(*node))
            add(GetItemName(*child));
    } else if (level < kDeviceLevel && browseType == kOpcBrowseBranches) {
        for (const CXNode* child : ChildrenOf(*node))
            if (!IsContainerFamily(child->GetFamily()))
                add(GetItemName(*child));
    }
    return names;
}

std::vector<OpcBrowseElement> CServer::BrowseChildren(const std::string& itemId, uint32_t flags,
                                                      const std::string& filter, uint32_t maximum,
                                                      bool& moreElements) const
{
    std::vector<OpcBrowseElement> list;
    const bool items = (flags & kOpcBrowseFlagItems) != 0;
    const bool branches = (flags & kOpcBrowseFlagBranches) != 0;
    const CNameFilter accepts(filter);
    auto add = [&](const std::string& name, uint32_t elementFlags) {
        if (accepts.Matches(name))
            list.push_back({name, Join(itemId, name), elementFlags});
    };
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CServer::BrowseChildren");
    CXNode* root = CXNode::GetAppRoot();
    if (itemId.empty()) {
        if (items && maximum != 0)
            for (const OpcStatusItemRow* row = kOpcStatusItemNames; row->code != 0; ++row)
                if (row->listed && list.size() < maximum)
                    add(row->name, kOpcElementIsItem);
        if (branches && list.size() < maximum)
            add(kLastSceneBranch, kOpcElementHasChildren);
        if (branches && root != nullptr && list.size() < maximum)
            add(GetItemName(*root), kOpcElementHasChildren);
    } else if (itemId == kLastSceneBranch) {
        if (items && maximum != 0)
            ForEachLastSceneItem([&](const std::string& name) {
                if (list.size() < maximum && accepts.Matches(name))
                    list.push_back({name, name, kOpcElementIsItem});
            });
    } else if (const CXNode* node = FindNodeByItemPath(itemId, root)) {
        for (const CXNode* child : ChildrenOf(*node)) {
            if (list.size() >= maximum)
                break;
            if (IsContainerFamily(child->GetFamily()))
                continue;
            add(GetItemName(*child), child->GetLevel() == kDeviceLevel ? kOpcElementIsItem : kOpcElementHasChildren);
        }
    }
    moreElements = list.size() >= maximum;
    return list;
}

uint32_t CServer::ChangeBrowsePosition(uint32_t direction, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_PositionMutex);
    switch (direction) {
    case kOpcBrowseUp: {
        const size_t cut = m_Position.rfind(kDelimiter);
        if (cut == std::string::npos) {
            m_Position.clear();
            return kOpcFail;
        }
        m_Position.erase(cut);
        return kOpcOk;
    }
    case kOpcBrowseDown: {
        const std::string target = Join(m_Position, name);
        if (!IsNodeName(target))
            return kOpcInvalidPropertyId;
        m_Position = target;
        return kOpcOk;
    }
    case kOpcBrowseTo:
        if (!name.empty() && !IsNodeName(name))
            return kOpcInvalidPropertyId;
        m_Position = name;
        return kOpcOk;
    default:
        return kOpcInvalidArgument;
    }
}

std::string CServer::GetBrowsePosition() const
{
    std::lock_guard<std::mutex> guard(m_PositionMutex);
    return m_Position;
}

bool CServer::GetQualifiedItemId(const std::string& name, std::string& out) const
{
    out = Join(GetBrowsePosition(), name);
    return IsTagName(out) || IsNodeName(out);
}

// ---- Start-up ------------------------------------------------------------------

bool CServer::IsNameSpaceReady()
{
    return CXNode::GetAppRoot() != nullptr && NeedsNoConnection();
}

uint32_t CServer::WaitForNameSpaceStartup(const std::atomic<bool>* cancelled)
{
    COpcServerApp& app = GetOpcServerApp();
    auto pause = [&] {
        if (cancelled != nullptr && cancelled->load(std::memory_order_acquire))
            return false;
        app.Sleep(kStartupPause);
        return true;
    };
    int tries = kStartupTries;
    while (CXNode::GetAppRoot() == nullptr) {
        if (tries == 0)
            return kOpcFail;
        --tries;
        if (!pause())
            return kOpcFail;
    }
    if (NeedsNoConnection())
        return kOpcOk;
    if (!pause())
        return kOpcFail;
    IOpcFrame* frame = GetOpcFrame();
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        frame->SetCurrentAccessLevel(kConnectAccessLevel);
        const std::optional<uint32_t> answer = frame->ConnectToLastSystem(kConnectTimeout);
        if (!answer) {
            app.ExitProcess(kOpcUnansweredExitCode);
            return kOpcFail;
        }
        if (*answer != IOpcFrame::kAcknowledge)
            ReportAssert(kModule, __LINE__);
    }
    for (;;) {
        if (GetApplicationState().HasOptionBits(kOptionCachingFinished))
            return kOpcOk;
        if (tries == 0)
            return kOpcFail;
        --tries;
        if (!pause())
            return kOpcFail;
    }
}

// ---- Reads and writes ------------------------------------------------------------

uint32_t CServer::Read(const std::string& itemId, COpcRequest::Completion completion)
{
    return Queue(itemId, COpcRequest::Operation::Read, OpcValue(), std::move(completion));
}

uint32_t CServer::Write(const std::string& itemId, const OpcValue& value, COpcRequest::Completion completion)
{
    return Queue(itemId, COpcRequest::Operation::Write, value, std::move(completion));
}

uint32_t CServer::ReadProperty(const std::string& itemId, uint32_t propertyId, COpcRequest::Completion completion)
{
    if (!CProperty::IsStandardId(propertyId)) {
        // A vendor property reads as its own item.
        std::string propertyItemId;
        if (const uint32_t result = GetPropertyItemId(itemId, propertyId, propertyItemId); result != kOpcOk)
            return result;
        if (!IsNodeName(itemId))
            return kOpcUnknownItemId;
        return Read(propertyItemId, std::move(completion));
    }
    if (!IsTagName(itemId))
        return IsNodeName(itemId) ? kOpcInvalidPropertyId : kOpcUnknownItemId;
    auto property = std::make_shared<CProperty>(propertyId, GetOpcServerApp().GetOrCreateTag(itemId));
    GetOpcServerApp().AddRequest(std::make_shared<COpcRequest>(COpcRequest::Operation::Read, itemId,
                                                               std::move(property), OpcValue(),
                                                               std::move(completion)));
    return kOpcOk;
}

uint32_t CServer::Queue(const std::string& itemId, COpcRequest::Operation operation, const OpcValue& value,
                        COpcRequest::Completion completion)
{
    // Only tags and properties are items; a branch or an unknown name is none.
    if (FindOpcItemInItemId(itemId) == nullptr && !IsTagName(itemId))
        return kOpcUnknownItemId;
    std::shared_ptr<COpcItem> item;
    const uint32_t result = GetItemElement(itemId, item);
    if (result != kOpcOk)
        return result;
    if (item == nullptr)
        return kOpcUnknownItemId;
    const uint32_t needed = operation == COpcRequest::Operation::Read ? kOpcAccessRead : kOpcAccessWrite;
    if ((item->GetAccessRights() & needed) == 0)
        return kOpcBadRights;
    GetOpcServerApp().AddRequest(
        std::make_shared<COpcRequest>(operation, itemId, std::move(item), value, std::move(completion)));
    return kOpcOk;
}
