#include "system/SystemServices.h"

#include <vector>

#include "diagnostics/DiagnosticWriter.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/NodeCatalogue.h"
#include "model/NodeServices.h"
#include "model/SysXMsgTrace.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "settings/MachineProfile.h"
#include "settings/UserProfile.h"
#include "comms/Disco.h"
#include "comms/NetTypes.h"
#include "comms/NetworkSettings.h"
#include "foundation/Subject.h"
#include "platform/NetSocket.h"
#include "system/DiscoRouterHost.h"
#include "system/GroupNameOrNumber.h"
#include "system/ObserverTxRx.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

INodeCatalogue& NodeFactoryCatalogue()
{
    return GetNodeFactory();
}

ObservedNodeServices NodeModelForObservers()
{
    ObservedNodeServices services;
    services.attach = [](CXNode* node, CObserver* observer) { node->AttachObserver(observer); };
    services.detach = [](CXNode* node, CObserver* observer) { node->DetachObserver(observer); };
    services.serialOf = [](const CXNode* node) { return node->GetSerialNumber(); };
    services.isAlive = IsNodeAliveBySerial;
    return services;
}

NodeRootServices SystemRootForNodes()
{
    NodeRootServices services;
    services.queueMessage = [](CXNode* root, const CXMsg& msg) { static_cast<CSysXRoot*>(root)->QueueMessage(msg); };
    services.firstReachableRouter = [](CXNode* root) { return static_cast<CSysXRoot*>(root)->GetFirstReachableRouter(); };
    return services;
}

LangSettings SettingsForLanguages()
{
    LangSettings settings;
    settings.productName = [] { return GetMachineProfile().GetProductName(); };
    settings.companyNameEx = [] { return GetMachineProfile().GetCompanyNameEx(); };
    settings.isHighestUserLevel = [] { return GetApplicationState().GetUserMode() >= kUserLevelHighest; };
    settings.readUserText = [](const char* entry, std::string& value) {
        CUserProfile& profile = GetUserProfile();
        if (!profile.HasEntry(entry))
            return false;
        value = profile.GetString(entry, "");
        return true;
    };
    settings.writeUserText = [](const char* entry, const std::string& value) {
        GetUserProfile().SetString(entry, value);
    };
    return settings;
}

// The node that names groups when a text is given none: the application
// root's local router (the program's own router node once a live root holds
// it); none without a root, so that no text reaches for a router that is not placed.
CXNode* LocalRouterOfAppRoot()
{
    auto* root = static_cast<CSysXRoot*>(CXNode::GetAppRoot());
    return root != nullptr ? root->GetLocalDomain() : nullptr;
}

// The transport root's network identity: this computer's interfaces and discovery's multicast group.
CSysXRoot::TransportPropertyServices ComputerForTransportProperties()
{
    CSysXRoot::TransportPropertyServices services;
    services.lookupInterface = [](IPv4 address, CSysXRoot::AdapterInterface& found) {
        CNetworkSettings& settings = NetworkSettings();
        IPv4Interface iface;
        if (!settings.LookupInterface(address, iface))
            return false;
        found.address = iface.address;
        found.netmask = iface.netmask;
        found.gateway = iface.gateway;
        NICInfo adapter;
        found.macText = settings.LookupNIC(iface.adapterName, &adapter) ? adapter.macText : std::string();
        return true;
    };
    services.createMulticast = [](IPv4 local, IPv4 multicast) { GetDisco().CreateMulticast(local, multicast); };
    return services;
}

// What the router's design side asks of discovery and of the root.
void InstallRouterDesignServices()
{
    CXDomain::DesignServices design = CXDomain::GetDesignServices();
    design.sendDiscoRecord = [](const CDiscoMsg& record, IPv4 address, int& error) {
        CDiscoMsg copy = record;
        const bool sent = GetDisco().SendOnTo(copy.Bytes(), CDiscoMsg::kSize, address);
        if (!sent)
            error = platform::NetLastError();
        return sent;
    };
    design.resetRouterHashCodes = [](CSysXRoot* root) { root->ResetRouterHashCodeUpToDateState(); };
    CXDomain::SetDesignServices(design);
}

// The router twins reach the routers of the system root: its child routers in child order.
bool RoutersOfSystemRoot(CXNode* root, std::vector<CXNode*>& routers)
{
    auto* system = dynamic_cast<CSysXRoot*>(root);
    if (system == nullptr)
        return false;
    for (CXDomain* router : system->GetRouters())
        routers.push_back(router);
    return true;
}

} // namespace

void InstallSystemServices()
{
    InstallDiagnosticWriter();
    SetNodeCatalogueProvider(NodeFactoryCatalogue);
    SetGlobalSystemLock(&CXNode::GetGlobalLock());
    SetNodeRootServices(SystemRootForNodes());
    SetObservedNodeServices(NodeModelForObservers());
    SetLangSettings(SettingsForLanguages());
    SetLocalNodeQuery(LocalRouterOfAppRoot);
    // The message traces name groups as the rest of the program does.
    SetGroupNameOrNumberQuery(&GetGroupNameOrNumber);
    SetDiscoRouterHost(&GetSystemDiscoRouterHost());
    // The transport hears discovery's interval ends and records.
    CObserverTxRx::SetDiscoSubjectSource([]() -> CSubject* { return GetDisco().GetSubject(); });
    CSysXRoot::SetTransportPropertyServices(ComputerForTransportProperties());
    InstallRouterDesignServices();
    SetRouterListQuery(&RoutersOfSystemRoot);
}
