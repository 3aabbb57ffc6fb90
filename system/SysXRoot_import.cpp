// The conversion of a version 4.2x design's legacy tree into the root: the
// root's own fields, the local router's logic, then one router per legacy
// router at the RouterId of its address.
#include "system/SysXRoot.h"

#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "model/LegacyProductIds.h"
#include "model/NodeCatalogue.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/ProductId.h"
#include "system/42xSysXDomain.h"
#include "system/42xSysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "SysXRoot_import";
constexpr unsigned kNetworkRecordField = 11;
constexpr uint16_t kAddressByte = 20;

} // namespace

uint32_t CSysXRoot::ConvertFromV4(const C42xNode* legacy)
{
    // The cast gives null for a null argument as well as for a node of another type, so both are
    // reported and convert nothing.
    const auto* root = dynamic_cast<const C42xSysXRoot*>(legacy);
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    CXNode::ConvertFromV4(legacy);
    if (m_pLocalDomain != nullptr && root->GetLocalDomain() != nullptr)
        m_pLocalDomain->ConvertFromV4(root->GetLocalDomain());

    uint32_t converted = 0;
    // Slots can be empty. An empty slot, or a child that is no legacy router, is passed over
    // without a report and not counted.
    for (uint32_t id = 0; id < root->GetChildSlots(); ++id) {
        const auto* router = dynamic_cast<const C42xSysXDomain*>(root->FindChild(id));
        if (router == nullptr)
            continue;
        uint8_t octets[4] = {};
        uint8_t number[8] = {};
        // Bytes 20 to 23 fill the four octets. A record that cannot supply them, or has no product
        // number, costs only this router; the loop goes on.
        if (!router->GetFieldData(kNetworkRecordField, kAddressByte, kAddressByte + 3, octets) ||
            !router->GetProductNumber(number)) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const IPv4 address(NetU32::FromOctets(octets[0], octets[1], octets[2], octets[3]));
        const LegacyProductMatch match = ConvertLegacyProductId(CXParent::DecodeBcdSerial(number), router->GetVariant());
        if (match.subFamily == SF_None) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        CXNode* node = GetNodeCatalogue().CreateNode(CProductId(static_cast<uint32_t>(match.subFamily), match.gtin),
                                                     address.GetRouterId(), false);
        auto* domain = dynamic_cast<CXDomain*>(node);
        // CreateNode may return null or a node of another type. Deleting null does nothing, so one
        // branch covers both.
        if (domain == nullptr) {
            delete node;
            ReportAssert(kModule, __LINE__);
            continue;
        }
        domain->SetIPv4(address);
        // Until the root accepts the router it belongs to this loop, so a refused one is deleted
        // here.
        if (!AddSubNode(domain, 7, false)) {
            delete domain;
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // Converted only once it is in the tree. The count therefore leaves out skipped and
        // refused routers, and the local router too.
        domain->ConvertFromV4(router);
        ++converted;
    }
    CleanRoutingEntries();
    CleanSchedules();
    CleanConditions();
    return converted;
}
