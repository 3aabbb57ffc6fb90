#include "ui/trees/TreeItemFacts.h"

#include "foundation/Diagnostics.h"
#include "model/NodeData.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr unsigned kStatusField = 10;
constexpr uint32_t kRootSubFamily = 1;
constexpr uint32_t kRouterSubFamily = 3;
constexpr uint32_t kConditionsSubFamily = 15;

bool UploadableMatters(uint32_t m)
{
    return m == 2 || m == 4 || m == 6 || m == 8 || m == 9 || m == 10;
}

bool ConfigurationMatters(uint32_t m)
{
    return m == 3 || m == 5 || m == 7;
}

} // namespace

TreeItemFacts TreeItemFacts::FromNode(const CXNode& node)
{
    TreeItemFacts facts;
    facts.fullName = node.GetFullName();
    facts.typeName = node.GetTypeName();
    facts.family = node.GetFamily();
    facts.subFamily = node.GetSubFamily();
    facts.nodeFlags = node.GetFlags();
    facts.id = node.GetID();
    facts.isParent = node.HasFlag(CXNode::Parent);
    facts.isLive = node.IsLive();
    facts.childCount = node.GetChildCount();
    facts.status = node.GetNodeStatus();
    facts.displayStatus = node.GetStatusBits();
    facts.matchState = node.GetMatchState();
    facts.imageIndex = node.GetImageIndex();
    facts.isLoadOrControlDevice = node.IsLoadDevice() || node.IsControlDevice();
    // The base answer of IsUngrouped is an assertion: only devices are asked.
    if (facts.isLoadOrControlDevice)
        facts.isUngrouped = node.IsUngrouped();
    facts.hasPendingState = node.HasPendingState();
    const CXParent* parent = node.GetParent();
    facts.parentIsConditionsContainer = parent != nullptr && parent->GetSubFamily() == kConditionsSubFamily;
    facts.deviceStatusBit30 = node.IsDeviceMissing();
    facts.isUnsynchronised = node.IsUnsynchronised();
    facts.emergencyState = node.GetEmergencyState();
    if (node.GetNodeData() != nullptr && node.GetFieldLength(kStatusField) > 15)
        facts.statusFieldByte15 = node.GetNodeData()->GetFieldData(kStatusField)[15];
    facts.originAddress = node.GetSourceRouter();

    // The partner may be gone from a root being replaced: it is read only while registered.
    const CXNode* matched = IsNodeAlive(node.GetMatchedNode());
    facts.hasMatchedNode = matched != nullptr;
    if (matched != nullptr) {
        facts.matchedNodeName = matched->GetNameAtAddress();
        if (ConfigurationMatters(facts.matchState))
            facts.matchedConfigurationEqual = node.IsConfigurationEqual(matched);
    }
    facts.ancestorsMatched = node.IsMatched(true);
    const CXNode* appRoot = CXNode::GetAppRoot();
    facts.inAppRoot = appRoot != nullptr && (&node == appRoot || node.GetRootNode() == appRoot);
    // The base answer of IsUploadable is an assertion: asked only where the class needs it.
    if (UploadableMatters(facts.matchState))
        facts.uploadable = node.IsUploadable();

    if (facts.subFamily == kRootSubFamily)
        facts.isSystemRoot = dynamic_cast<const CSysXRoot*>(&node) != nullptr;
    if (facts.subFamily == kRouterSubFamily) {
        const auto* router = dynamic_cast<const CXDomain*>(&node);
        facts.isRouter = router != nullptr;
        if (router != nullptr)
            facts.routerDiscoFlags = router->GetDiscoFlags();
    }
    return facts;
}
