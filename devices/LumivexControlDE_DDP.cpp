/*
 * Builds the DALI control panel whose keys and records come from a DDP record instead of fixed
 * tables. The factory function refuses to create a node without that record; afterwards the device
 * hands bus traffic, timer, events and key actions to its model. Both the full default and the
 * model's reset hook restore the records through ResetRecords.
 */
#include "devices/LumivexControlDE_DDP.h"

#include "foundation/Diagnostics.h"
#include "model/NodeLayouts.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/DdpProduct.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "DdpDaliDE";
constexpr uint8_t kNoTarget = 255;
constexpr uint8_t kKindEmpty = 7;

CXNode* MakeLumivexControlDDP(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    // Without a DDP record the device has nothing to be built from.
    if (dynamic_cast<const CDaliDDpControlInfo*>(info) == nullptr)
        return nullptr;
    return new CLumivexControlDE_DDP(CProductId(subFamily, 0), id, info);
}

} // namespace

CLumivexControlDE_DDP::CLumivexControlDE_DDP(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CDdpDaliDE(productId, id, productInfo), m_Model(*this, MakePanelTraits(kPanelModelTraits), *this)
{
    const auto visible = static_cast<uint16_t>(GetVisibleKeyCount());
    SetKeyRecords(kRecordBase, static_cast<uint8_t>(GetRecordCount()));
    m_KeyCount = visible;
    // The remote's keys follow the panel's own.
    SetIRKeyBase(visible, true);
    InitModelNodeData(kImageLength);
}

CLumivexControlDE_DDP::~CLumivexControlDE_DDP() = default;

uint32_t CLumivexControlDE_DDP::DaliRx(uint32_t /*argument*/)
{
    return m_Model.DaliRx();
}

bool CLumivexControlDE_DDP::ServiceTimer()
{
    return m_Model.ServiceTimer();
}

bool CLumivexControlDE_DDP::ExecuteKeyAction(uint32_t code)
{
    return m_Model.PanelExecuteKeyAction(code);
}

void CLumivexControlDE_DDP::ProcessInputEvent(uint32_t event)
{
    m_Model.PanelProcessInputEvent(event, kInputEventOffset);
}

// Leaves the defaults in the model's current record as well as returning a copy. They're assigned
// after the load, so they are what Record() holds on return.
CDaliControlModel::InputRecord CLumivexControlDE_DDP::LoadRecordDefaults(uint32_t input, uint8_t target)
{
    m_Model.LoadRecord(input);
    m_Model.Record() = MakeRecordDefaults(input, target);
    return m_Model.Record();
}

void CLumivexControlDE_DDP::ResetRecords()
{
    m_Model.WriteResetBytes();
    const uint32_t records = GetRecordCount();
    for (uint32_t input = 0; input < records; ++input) {
        const CDaliControlModel::InputRecord record = LoadRecordDefaults(input, kNoTarget);
        // Tested before the write: if record 5 is the first empty one, 0 to 4 are written and the
        // loop leaves 5 and later alone.
        if (record.kind == kKindEmpty)
            break;
        m_Model.WriteRecord(input, record);
    }
    m_Model.WriteMemoryByte(kE2PanelOption, kRecordsReset);
}

void CLumivexControlDE_DDP::SetE2Defaults()
{
    m_Model.WriteMemoryByte(kE2State, kStateDefault);
    m_Model.WriteResetBytes();
    m_Model.CompareSearchAddress();
    ResetRecords();
}

void CLumivexControlDE_DDP::ResetToDefaults(CDaliControlModel& /*model*/)
{
    ResetRecords();
}

void RegisterLumivexControlDDPNodeClass(CNodeFactory& factory)
{
    const char* nodeClass = nullptr;
    const NodeLayout* layout = nullptr;
    // The layout is compared by address, so it has to be that very object. On a mismatch or an
    // unknown sub-family nothing is registered.
    if (!GetNodeClassShape(CLumivexControlDE_DDP::kSubFamily, nodeClass, layout) || layout != &kControlDeviceLayout) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    factory.RegisterConstructor(CLumivexControlDE_DDP::kSubFamily, &MakeLumivexControlDDP);
}
