/*
 * Adapts the shared control-device model to a gateway without keys, mostly by handing the base
 * class's calls on to the model or to the edge scan. Both work on this node: the model is
 * constructed with it as node and as hook object, and the scan receives it with each call. The
 * model calls back through RunStateMachines, which runs the scan, while SetInputState and
 * GetInputMode reach the same scan state from outside. Frames take another path: OnDaliFrame looks
 * for a level sent to the gateway itself and asks the subnet for a rescan before the base sees the
 * frame.
 */
#include "devices/EnOceanGatewayDE.h"

#include "devices/DaliSubnetInterface.h"
#include "devices/MiniInputUnitDE.h"
#include "foundation/Diagnostics.h"
#include "model/NodeLayouts.h"
#include "model/PropsItemState.h"
#include "products/NodeFactory.h"

namespace {

// The subnet is the base's: a missing one is reported as the base reports it.
constexpr const char* kSubnetModule = "BaseDaliDE";

constexpr uint8_t kStateDefault = 10;
constexpr uint8_t kByte16Default = 0;
constexpr uint8_t kByte20Default = 0xF0;
constexpr uint8_t kLearningModeDefault = 0;

// The key-group, block and press-delay properties: the gateway has no keys.
constexpr uint32_t kHiddenProperties[] = {221, 222, 223, 224};

// Handed out as a bare pointer without a length, so the 0 has to stay last. Bytes 17 to 19 are the
// address that GetRandomAddress reads.
constexpr uint16_t kOwnedBytes[] = {CBaseDaliDE::kE2ShortAddress, 7, 8, 9, 17, 18, 19, 0};

// The mini input unit's row without what the gateway lacks: its image holds
// no input record, and RESET and "Read Ram" are not its commands.
constexpr DaliControlModelTraits MakeGatewayRow()
{
    // Starts from a copy, so a trait not overridden below follows the mini input unit's row when
    // that changes.
    DaliControlModelTraits traits = kMiniInputUnitModelTraits;
    traits.imageLength = CEnOceanGatewayDE::kImageLength;
    traits.recordCount = 0;
    traits.recordBase = CEnOceanGatewayDE::kRecordBase;
    traits.handlesReset = false;
    traits.handlesReadRam = false;
    return traits;
}

constexpr DaliControlModelTraits kGatewayRow = MakeGatewayRow();

} // namespace

CEnOceanGatewayDE::CEnOceanGatewayDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo), model(*this, kGatewayRow, *this)
{
    // No key records, matching the recordCount of 0 in the model's row; the base 32 is also the
    // image length, just past the last byte.
    SetKeyRecords(kRecordBase, 0);
    InitDaliNodeData(kEnOceanGatewayLayout);
}

CEnOceanGatewayDE::~CEnOceanGatewayDE() = default;

uint32_t CEnOceanGatewayDE::GetPresenceValue() const
{
    return IsDeviceMissing() ? 0 : kPresent;
}

void CEnOceanGatewayDE::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    // The base fills states first; the hidden entries are appended after its own.
    CBaseDaliDE::NotifyProperty(id, value, apply, states);
    for (const uint32_t hidden : kHiddenProperties)
        states.push_back({hidden, false, false, false, 0});
}

const uint16_t* CEnOceanGatewayDE::GetE2DefaultsTable() const
{
    return kOwnedBytes;
}

uint32_t CEnOceanGatewayDE::GetRandomAddress() const
{
    // Bytes 0x12, 0x34, 0x56 from kE2AddressHigh on give 0x123456.
    return uint32_t{GetDataByte(kE2AddressHigh)} << 16 | uint32_t{GetDataByte(kE2AddressHigh + 1)} << 8 |
           GetDataByte(kE2AddressHigh + 2);
}

void CEnOceanGatewayDE::OnDaliFrame(const uint8_t* frame, uint32_t kind, uint32_t argument)
{
    if (frame != nullptr) {
        const uint8_t flags = frame[0];
        // An even byte carries a short address in its upper seven bits: 0x0A is a level for
        // address 5, while 0x0B is not a direct level and asks for no rescan.
        const uint8_t address = frame[1];
        const bool frameFlag = ((flags >> 3) & 1) != 0;
        // A direct level to the gateway itself: its switches changed, so the
        // devices behind it are to be looked at again.
        if ((address & 1) == 0 && uint32_t{address} >> 1 == GetID() && !frameFlag && flags != kFlagsIndicator) {
            if (IDaliSubnet* subnet = GetDaliSubnet())
                subnet->RequestRescan();
            else
                ReportAssert(kSubnetModule, __LINE__);
        }
    }
    // Reached for every frame, also a null one or one that has just asked for a rescan.
    CBaseDaliDE::OnDaliFrame(frame, kind, argument);
}

uint32_t CEnOceanGatewayDE::DaliRx(uint32_t /*argument*/)
{
    return model.DaliRx();
}

bool CEnOceanGatewayDE::ServiceTimer()
{
    return model.ServiceTimer();
}

void CEnOceanGatewayDE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2State, kStateDefault);
    model.WriteMemoryByte(16, kByte16Default);
    model.WriteMemoryByte(20, kByte20Default);
    model.WriteMemoryByte(kE2LearningMode, kLearningModeDefault);
    model.WriteResetBytes();
    model.CompareSearchAddress();
}

uint32_t CEnOceanGatewayDE::GetInputMode(uint32_t input) const
{
    // The type is looked up with the full input number, but the scan's index is wrapped to stay
    // below kInputCount.
    return m_Edges.GetInputMode(GetInputType(input), input % CInputEdgeScan::kInputCount);
}

bool CEnOceanGatewayDE::ExecuteKeyAction(uint32_t code)
{
    return model.AcceptsInput(code);
}

void CEnOceanGatewayDE::SetInputState(uint32_t input, uint32_t inactive)
{
    m_Edges.SetInputState(*this, input, inactive);
}

void CEnOceanGatewayDE::RunStateMachines(CDaliControlModel& m)
{
    m_Edges.Scan(*this, m);
}

// ---- Registration --------------------------------------------------------------------------------

void RegisterEnOceanGatewayDENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CEnOceanGatewayDE", &MakeNodeOfClass<CEnOceanGatewayDE>);
}
