#include "devices/CorvantisDE.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "devices/DaliKeyInterface.h"
#include "foundation/Diagnostics.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/records/DdpProduct.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "CorvantisDE";

constexpr DiagnosticsFeatureWord kFeaturePanel = DF_DEVICES | 0x8000;
#define PANEL_BLUE "\x1b" "34m"

constexpr uint8_t kNoTarget = 255;
constexpr uint8_t kStateDefault = 10;
constexpr uint8_t kEmptyKind = 7;
constexpr unsigned kNameField = 8;
constexpr unsigned kKeyFunctions = 6;

// The panel's row of the control-device model: the panels' values without
// what the panel lacks (the DTR beside a direct level, the commissioning
// sequences and scene programming, the 134 flag, group dimming, special
// functions and fade programming); every record reaches the maker's disable
// commands through data bit 1. The record counts come from the DDP record.
constexpr DaliControlModelTraits MakeCorvantisRow()
{
    DaliControlModelTraits traits = kPanelModelTraits;
    traits.directLevelKeepsDTR = false;
    traits.terminateAbandonsCommissioning = false;
    traits.hasFlag134 = false;
    traits.disableSplit = 255;
    traits.groupDimming = false;
    traits.specialFunctions = 0;
    traits.fadeProgramming = false;
    traits.scenePlan = nullptr;
    traits.scenePlanLength = 0;
    traits.sceneTargetByte = 0;
    traits.sceneTargetAfter132 = 0;
    return traits;
}

constexpr DaliControlModelTraits kCorvantisRow = MakeCorvantisRow();

} // namespace

CorvantisDE::CorvantisDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CDdpDaliDE(productId, id, productInfo), model(*this, MakePanelTraits(kCorvantisRow), *this)
{
    // The base counts only the visible keys; the model walks all N records.
    const auto visible = static_cast<uint8_t>(GetVisibleKeyCount());
    SetKeyRecords(kRecordBase, visible);
    SetKeyCount(visible);
    InitModelNodeData(kImageFieldSize);
}

CorvantisDE::~CorvantisDE() = default;

// ---- Status, current and the range record ------------------------------------------------

bool CorvantisDE::IsCorvantisWithFascia() const
{
    return GetSubFamily() != kSubFamilyNoFascia;
}

void CorvantisDE::UpdateDerivedStatus(CXNode* node)
{
    UpdateDerivedStatus(node, false);
}

void CorvantisDE::UpdateDerivedStatus(CXNode* node, bool propagate)
{
    CDdpDaliDE::UpdateDerivedStatus(node);
    CXNode* parent = propagate ? GetParent() : nullptr;
    const std::string name = GetNameAtAddress();
    if (GetSubFamily() == kSubFamilyNoFascia) {
        DIAG_LOG(kFeaturePanel, DL_WARNING, 0, "%s status set to \"No Fascia\"", name.c_str());
        SetNodeStatus(kStatusNoFascia, 2);
        if (parent != nullptr) {
            DIAG_LOG(kFeaturePanel, DL_WARNING, 0, "%s (parent of %s) status set to \"No Fascia\"",
                     parent->GetNameAtAddress().c_str(), name.c_str());
            parent->SetNodeStatus(kStatusNoFascia, 2);
        }
        return;
    }
    DIAG_LOG(kFeaturePanel, DL_WARNING, 0, "cleared status in %s", name.c_str());
    ClearNodeStatus(kStatusNoFascia, 2);
    if (parent != nullptr) {
        DIAG_LOG(kFeaturePanel, DL_WARNING, 0, "cleared status in %s (parent of %s)",
                 parent->GetNameAtAddress().c_str(), name.c_str());
        parent->ClearNodeStatus(kStatusNoFascia, 2);
    }
}

uint32_t CorvantisDE::GetCurrentConsumption() const
{
    return IsDeviceMissing() ? 0 : kBusCurrent;
}

bool CorvantisDE::GetMirek(uint32_t& value) const
{
    if (m_Mirek == kExpectedMirek)
        return false;
    DIAG_LOG(kFeaturePanel, DL_DETAIL, 0,
             PANEL_BLUE "CorvantisDE::GetMirek() @ %u current Mirek=%08X incoming Mirek=%08X", GetID() + 1, m_Mirek,
             value);
    value = kExpectedMirek;
    return true;
}

void CorvantisDE::SetMirek(uint32_t value)
{
    DIAG_LOG(kFeaturePanel, DL_DETAIL, 0, PANEL_BLUE "CorvantisDE::SetMirek() @ %u Mirek being set to %08X",
             GetID() + 1, value);
    m_Mirek = value;
}

bool CorvantisDE::CompareMaps()
{
    uint32_t mirek = 0;
    if (GetMirek(mirek)) {
        DIAG_LOG(kFeaturePanel, DL_DETAIL, 0, PANEL_BLUE "CorvantisDE::CompareMaps() @ %u found a Mirek range discrepancy",
                 GetID() + 1);
        return true;
    }
    return CDdpDaliDE::CompareMaps();
}

// ---- Replacing a panel ------------------------------------------------------------------------

void CorvantisDE::CopyConfigurationFrom(const CXNode* other)
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (other->GetGTIN() == GetGTIN()) {
        DIAG_LOG(kFeaturePanel, DL_WARNING, 0, PANEL_BLUE "CorvantisDE::CopyConfigurationFrom(%s) - standard auto heal",
                 other->GetNameAtAddress().c_str());
        CDdpDaliDE::CopyConfigurationFrom(other);
        return;
    }
    // Another fascia or model: the name stays, and the keys take over the group
    // the replaced panel's keys used.
    const NodeData* source = other->GetNodeData();
    const uint16_t length = GetFieldLength(kNameField);
    if (source != nullptr && length != 0) {
        // A name field of another length is cut or filled with zeros, never read past.
        std::vector<uint8_t> name(length, 0);
        const uint16_t sourceLength = source->GetFieldLength(kNameField);
        if (sourceLength != 0)
            std::memcpy(name.data(), source->GetFieldData(kNameField), std::min(length, sourceLength));
        SetFieldResult result;
        SetField(result, kNameField, name.data(), true);
    }
    MarkFieldsChanged(0xFFFF);
    DIAG_LOG(kFeaturePanel, DL_WARNING, 0, PANEL_BLUE "CorvantisDE::CopyConfigurationFrom(%s) - device merging",
             other->GetNameAtAddress().c_str());
    const auto* device = dynamic_cast<const CBaseDaliDE*>(other);
    uint32_t group = 0;
    if (device == nullptr || !device->CollectKeyGroups(group))
        return;
    DIAG_LOG(kFeaturePanel, DL_WARNING, 0, PANEL_BLUE "Setting device keys to group: %u", group);
    if (!ValidateGroupNumber(group))
        return;
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        IDaliKey* key = child->GetSubFamily() == kKeySubFamily ? AsDaliKey(child) : nullptr;
        if (key == nullptr)
            continue;
        for (unsigned function = 0; function < kKeyFunctions; ++function)
            key->SetInputGroup(group, function, true);
    }
}

// ---- Panel input, defaults and the model ------------------------------------------------------

void CorvantisDE::PanelInput(uint32_t /*value*/, uint32_t kind)
{
    if (kind != kPanelInputKey) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_PacingByte &= static_cast<uint8_t>(~kTimerRunningBit);
    if (ExecuteKeyAction(kPanelInputKey))
        AddPendingWork(kWorkPollMe);
}

void CorvantisDE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2State, kStateDefault);
    model.CompareSearchAddress();
    ResetRecordsToDefaults();
}

void CorvantisDE::ResetToDefaults(CDaliControlModel& /*model*/)
{
    ResetRecordsToDefaults();
}

void CorvantisDE::ResetRecordsToDefaults()
{
    model.WriteResetBytes();
    const uint32_t count = model.Traits().recordCount;
    for (uint32_t input = 0; input < count; ++input) {
        const CDaliControlModel::InputRecord record = MakeRecordDefaults(input, kNoTarget);
        model.WriteRecord(input, record);
        // The first empty record is written and ends the records.
        if ((record.kind & 0x07) == kEmptyKind)
            break;
    }
}

uint32_t CorvantisDE::DaliRx(uint32_t /*argument*/)
{
    return model.DaliRx();
}

bool CorvantisDE::ServiceTimer()
{
    return model.ServiceTimer();
}

bool CorvantisDE::ExecuteKeyAction(uint32_t code)
{
    return model.PanelExecuteKeyAction(code);
}

void CorvantisDE::RunInputEvent(CDaliControlModel& m, uint8_t event)
{
    if ((event & ~kPressBit) >= m.Traits().recordCount)
        return;
    m.RunInputEventMachine(event);
}

// ---- Registration --------------------------------------------------------------------------------

namespace {

CXNode* MakeCorvantisDE(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    // The panel is built whatever its product information: without a DDP
    // record it stands in the generic form, without keys and records.
    return new CorvantisDE(CProductId(subFamily, 0), id, info);
}

} // namespace

void RegisterCorvantisDENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CorvantisDE", &MakeCorvantisDE);
}
