// What the line makes of the devices a discovery finds: new nodes, devices
// that came back, heals of a replaced device, the addresses a found device may
// take, and the swap of two short addresses.
#include "subnets/DaliSubnet.h"

#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/LoadIntDE.h"
#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeData.h"
#include "model/records/Entity.h"
#include "model/records/NodeSubFamily.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "subnets/OperationReAddress.h"

namespace {
constexpr const char* kModule = "DaliSubnet_devices";

// The new-device lines: the subnets feature with its commissioning sub-feature.
constexpr uint32_t kDeviceFeature = 0x40004;
constexpr uint16_t kDeviceLevel = DL_WARNING;

constexpr unsigned kStatusField = 10;
constexpr uint32_t kMissingBit = CDaliSubnet::kStatusMissing;
constexpr uint32_t kShortAddresses = 64;
// Set on a node the discovery has just made or healed.
constexpr uint32_t kFoundFlag = 0x800;
constexpr uint16_t kFoundFieldMask = 0x2003;
constexpr uint16_t kFoundBrowseMask = 0xBFFF;

// The search modes of FindFreeAddress are the families of the devices to place.
constexpr uint32_t kLoadMode = NF_DaliDevice;
constexpr uint32_t kControlMode = NF_DaliControl;

constexpr uint32_t kScenePanelKind = 123;
constexpr uint32_t kCorvantisKind = 160;
constexpr uint32_t kWirelessGatewayKind = 154;
constexpr uint32_t kWirelessControlKind = 155;

// Reasons of AddSubNode and DeleteChildUsingIndex.
constexpr uint32_t kAddFoundDevice = 5;
constexpr uint32_t kAddHealedDevice = 3;
constexpr uint32_t kDeleteQuietly = 0;

// The status bit a DALI line keeps for a device that stopped answering.
bool IsMissingChild(const CXNode& child)
{
    const NodeData* data = child.GetNodeData();
    if (data == nullptr || data->GetFieldLength(kStatusField) < 4)
        return false;
    return (data->GetFieldU32(kStatusField, 0) & kMissingBit) != 0;
}

uint32_t RandomAddressOf(const CXNode& child)
{
    const auto* device = dynamic_cast<const CBaseDaliDE*>(&child);
    return device != nullptr ? device->GetRandomAddress() : 0xFFFFFFFF;
}

// The wireless kinds carry their identity in the unique id: their random
// address is the radio's, not the one the line's search finds.
uint32_t IdentityOf(const CXNode& child)
{
    const uint32_t kind = child.GetSubFamily();
    if (kind == kWirelessGatewayKind || kind == kWirelessControlKind)
        return static_cast<uint32_t>(child.GetUniqueID());
    return RandomAddressOf(child);
}

// Kinds are compatible when their catalogue rows name the same kind to stand
// in for them (a row's own kind when it names none).
uint32_t CompatibleKind(uint32_t subFamily)
{
    const CEntity* base = GetNodeFactory().GetProductInfoBySubFamily(subFamily);
    return base != nullptr ? base->GetEffectiveSubFamily() : subFamily;
}

std::string KindName(uint32_t subFamily)
{
    return GetSubFamilyNames().GetName(static_cast<int32_t>(subFamily));
}

bool IsExcluded(const std::array<bool, 64>& excluded, uint32_t id)
{
    return id >= kShortAddresses || excluded[id];
}
} // namespace

bool CDaliSubnet::IsSameSubFamily(uint32_t first, uint32_t second)
{
    return first == second || CompatibleKind(first) == CompatibleKind(second);
}

CXNode* CDaliSubnet::HandleNewDevice(const FindRecord& find, const CProductId& product, bool force)
{
    const uint32_t line = GetID() + 1;
    const uint32_t address = find.shortAddress;
    DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
             "\x1b"
             "31mCDaliSubnet::HandleNewDevice() @ %u.%u [kMaxShortAddresses: %u] - productId:%s",
             line, address + 1, kShortAddresses, product.ToString().c_str());
    if (address >= kShortAddresses) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }

    CXNode* existing = GetChild(address);
    if (existing == nullptr) {
        ReportDeviceEvent(DSE_NewDevice, find.shortAddress);
        DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                 "\x1b"
                 "31mCDaliSubnet::HandleNewDevice - %s @ %u.%u didn't exist in the subnet",
                 KindName(product.GetSubFamily()).c_str(), line, address + 1);
        CXNode* node = GetNodeFactory().CreateNode(product, address, IsLive());
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
        node->SetFlag(CXNode::Discovered, false);
        if (!AddSubNode(node, kAddFoundDevice)) {
            // A node the line refused stands for nothing: it is not handed out.
            ReportAssert(kModule, __LINE__);
            CXNode::DeleteNode(node);
            return nullptr;
        }
        if (auto* device = dynamic_cast<CBaseDaliDE*>(node))
            device->SetRandomAddress(find.randomAddress, false);
        // The defaults set the node's level as though it had just been sent to
        // the gear, whose replies are then passed over until the change would
        // be done: nothing was sent, so the level the gear reports counts at once.
        if (auto* load = dynamic_cast<CLoadIntDE*>(node))
            load->SetTimer(0, 0);
        node->SetFlag(kFoundFlag, true);
        DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                 "\x1b"
                 "31mCDaliSubnet::HandleNewDevice - ForceFieldAsChanged & UpdateFromRouter %04x @ %u.%u",
                 static_cast<unsigned>(kFoundFieldMask), line, address + 1);
        node->MarkFieldsChanged(kFoundFieldMask);
        node->SendBrowseSet(kFoundBrowseMask, 4);
        return node;
    }

    const uint32_t originalKind = existing->GetSubFamily();
    const CEntity* info = GetNodeFactory().GetProductInfo(product);
    const uint32_t newKind = info != nullptr ? info->GetProductId().GetSubFamily() : CXNode::kNoSubFamily;
    const uint32_t identity = IdentityOf(*existing);
    DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
             "CDaliSubnet::HandleNewDevice() Device at address %u (new family %u, old family %u)", address + 1,
             newKind, originalKind);

    if (newKind == originalKind && find.randomAddress == identity) {
        if (newKind != kCorvantisKind) {
            DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                     "CDaliSubnet::HandleNewDevice() missing device returned at address %u", address + 1);
            ReportDeviceEvent(DSE_DeviceReturned, find.shortAddress);
            return existing;
        }
        // The same panel may carry another fascia: the GTIN tells.
        if (static_cast<uint32_t>(existing->GetGTIN()) == product.GetGtinLow()) {
            ReportDeviceEvent(DSE_DeviceReturned, find.shortAddress);
            return existing;
        }
        DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                 "CDaliSubnet::HandleNewDevice() device at address %u Corvantis fascia changed", address + 1);
    }

    if (force) {
        ReportDeviceEvent(DSE_ForceReplace, find.shortAddress);
        DeleteChildUsingIndex(address, kDeleteQuietly);
        DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                 "CDaliSubnet::HandleNewDevice() Delete the existing device for Auto Heal or Force Replace !!");
        return nullptr;
    }

    DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
             "CDaliSubnet::HandleNewDevice() There is a different device at this address %u", address + 1);
    const bool compatible =
        IsSameSubFamily(newKind, originalKind) || AreScenePanelKinds(existing->GetProductId(), product);
    if (!compatible) {
        DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                 "CDaliSubnet::HandleNewDevice() The Two devices are incompatible so get the device moved.");
        DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                 "CDaliSubnet::HandleNewDevice() newSubFamily:%u:%s != originalSubFamilyId:%u:%s", newKind,
                 KindName(newKind).c_str(), originalKind, KindName(originalKind).c_str());
        return nullptr;
    }

    if (existing->IsDeviceMissing()) {
        DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                 "CDaliSubnet::HandleNewDevice() Virtual devices are not a autoheal candidate !");
        return nullptr;
    }

    if (!GetAllowHealByShortAddress() && !GetAutoHealByType()) {
        DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                 "CDaliSubnet::HandleNewDevice() This is a new device and autoheal is off so move it");
        return nullptr;
    }

    if (GetAllowHealByLongAddress()) {
        for (const CXNode* missing : ChildNodes()) {
            if (!IsMissingChild(*missing) || RandomAddressOf(*missing) != find.randomAddress)
                continue;
            if (!compatible || missing->GetID() != address) {
                // The device is the missing node at another address: it goes back there.
                DIAG_LOG(kDeviceFeature, kDeviceLevel, 0, "CDaliSubnet::HandleNewDevice() Long Address Match");
                return nullptr;
            }
            DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
                     "CDaliSubnet::HandleNewDevice() it's the same device! NewNodeType: %u ExistingNodeType: %u\n",
                     newKind, originalKind);
        }
    }

    // Heal by short address: a node for the found device takes the old one's place and configuration.
    existing->SetFlag(kFoundFlag, true);
    existing->LogWithNodeInfo(kDeviceFeature, kDeviceLevel, false, "CDaliSubnet::HandleNewDevice() Original Device - ");
    DIAG_LOG(kDeviceFeature, kDeviceLevel, 0,
             "\x1b"
             "31mCDaliSubnet::HandleNewDevice() new device of type: %s",
             product.ToString().c_str());
    CXNode* healed = GetNodeFactory().CreateNode(product, address, existing->HasFlag(CXNode::Discovered));
    if (healed == nullptr) {
        ReportAssert(kModule, __LINE__);
        ReportDeviceEvent(DSE_HealShort, find.shortAddress);
        return nullptr;
    }
    // The line's own removal, so that the serial map and the root's observers
    // forget the old node before it is destroyed.
    CXNode* removed = RemoveSubNode(address, true);
    if (removed != existing) {
        ReportAssert(kModule, __LINE__);
        CXNode::DeleteNode(healed);
        if (removed != nullptr)
            AddSubNode(removed, 4);
        return nullptr;
    }
    if (!AddSubNode(healed, kAddHealedDevice)) {
        // The old node goes back rather than being lost with the refused one.
        ReportAssert(kModule, __LINE__);
        CXNode::DeleteNode(healed);
        AddSubNode(existing, 4);
        return nullptr;
    }
    // A load keeps its random address in the image the configuration copy
    // brings over: the found device's address is written after it.
    healed->CopyConfigurationFrom(existing);
    if (auto* device = dynamic_cast<CBaseDaliDE*>(healed))
        device->SetRandomAddress(find.randomAddress, true);
    healed->SetFlag(kFoundFlag, true);
    healed->LogWithNodeInfo(kDeviceFeature, kDeviceLevel, false, "CDaliSubnet::HandleNewDevice() New Device - ");
    CXNode::DeleteNode(existing);
    ReportDeviceEvent(DSE_HealShort, find.shortAddress);
    return healed;
}

uint8_t CDaliSubnet::AllocateAddressForDevice(const FindRequest& request)
{
    if (request.excluded == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        const std::array<bool, 64>& excluded = *request.excluded;
        const std::vector<CXNode*> children = ChildNodes();
        for (const CXNode* child : children) {
            if (IsMissingChild(*child) && RandomAddressOf(*child) == request.randomAddress &&
                !IsExcluded(excluded, child->GetID())) {
                const auto id = static_cast<uint8_t>(child->GetID());
                ReportDeviceEvent(DSE_HealLong, id);
                return id;
            }
        }
        for (const CXNode* child : children) {
            if (IsMissingChild(*child) && child->IsLoadDevice() == !request.controlDevice &&
                !IsExcluded(excluded, child->GetID())) {
                const auto id = static_cast<uint8_t>(child->GetID());
                ReportDeviceEvent(DSE_AddressAllocatedType, id);
                return id;
            }
        }
        for (const CXNode* child : children) {
            if (IsMissingChild(*child) && !IsExcluded(excluded, child->GetID())) {
                const auto id = static_cast<uint8_t>(child->GetID());
                ReportDeviceEvent(DSE_AddressAllocatedMissing, id);
                return id;
            }
        }
    }
    SetNodeStatus(kStatusNoFreeAddresses, 0);
    // The parameter puts 0xFF in bits 0-7 of the history word; reporting an
    // event also resets the cached fade time and extended fade.
    ReportEvent(DSE_NoFreeAddresses, 0xFF00);
    return 255;
}

uint8_t CDaliSubnet::FindMissingByRandomAddress(uint32_t subFamily, uint32_t randomAddress, uint8_t excludedId) const
{
    for (const CXNode* child : ChildNodes()) {
        if (child->GetID() != excludedId && child->GetSubFamily() == subFamily && IsMissingChild(*child) &&
            RandomAddressOf(*child) == randomAddress)
            return static_cast<uint8_t>(child->GetID());
    }
    return 255;
}

uint8_t CDaliSubnet::FindSingleMissingOfKind(uint32_t subFamily) const
{
    uint8_t found = 255;
    for (const CXNode* child : ChildNodes()) {
        if (!IsMissingChild(*child) || !IsSameSubFamily(child->GetSubFamily(), subFamily))
            continue;
        if (found != 255)
            return 255;
        found = static_cast<uint8_t>(child->GetID());
    }
    return found;
}

bool CDaliSubnet::FindFreeAddress(uint32_t& address, uint32_t mode)
{
    if (mode == kControlMode) {
        // Control devices fill the line from the top, loads from the bottom.
        const uint32_t end = GetAddressRangeEnd();
        if (end == 0)
            return false;
        for (uint32_t candidate = end - 1; candidate-- > 0;) {
            if (GetChild(candidate) == nullptr) {
                address = candidate;
                return true;
            }
        }
        if (GetChild(end - 1) == nullptr) {
            address = end - 1;
            return true;
        }
        return false;
    }
    if (mode != kLoadMode)
        ReportAssert(kModule, __LINE__);
    address = 0;
    return CXSubNet::FindFreeAddress(address, mode);
}

void CDaliSubnet::SwapNodeIDs(uint32_t a, uint32_t b, uint32_t c)
{
    if (!IsLive() || HasFlag(CXNode::Discovered)) {
        CXSubNet::SwapNodeIDs(a, b, c);
        return;
    }
    // The devices move on the bus first; the operation swaps the model once they have.
    StartOperation(new COperationReAddress(this, a, b, c));
}

bool CDaliSubnet::AreScenePanelKinds(const CProductId& first, const CProductId& second)
{
    const auto isPanel = [](const CProductId& id) {
        return id.GetSubFamily() == kScenePanelKind || id.GetSubFamily() == kCorvantisKind;
    };
    return isPanel(first) && isPanel(second);
}

void CDaliSubnet::ReportDeviceEvent(uint32_t code, uint8_t shortAddress)
{
    ReportEvent(code, static_cast<uint16_t>(uint32_t{shortAddress} << 9 | 0x100));
}
