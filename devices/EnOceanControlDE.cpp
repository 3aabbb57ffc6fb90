#include "devices/EnOceanControlDE.h"

#include <algorithm>

#include "devices/DaliKeyInterface.h"
#include "devices/DaliSubnetInterface.h"
#include "devices/MiniInputUnitDE.h"
#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/PropsItemState.h"
#include "model/records/DdpProduct.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "EnOceanControlDE";

constexpr uint8_t kNoTarget = 255;
constexpr uint8_t kStateDefault = 10;
constexpr uint8_t kRecordsReset = 1; // byte 16 after the memory defaults
constexpr uint32_t kRecordSize = 6;
constexpr uint8_t kGroupLearnBit = 0x1;
constexpr uint32_t kResetBytesFirst = 16;
constexpr uint8_t kResetBytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x00};

// The instance behaviours of switches without rockers of their own (no switch
// type, block or press delay to set).
constexpr uint8_t kBehaviourNoRocker1 = 19;
constexpr uint8_t kBehaviourNoRocker2 = 20;
constexpr uint32_t kRockerProperties[] = {229, 223, 224};

constexpr uint16_t kOwnedBytes[] = {CBaseDaliDE::kE2ShortAddress, 7, 8, 9, 16, 17, 18, 19, 20, 21, 22, 23, 24, 0};

// The random address, high byte first.
constexpr uint32_t kE2AddressHigh = 17;

// The telegram times: seconds of the monotonic tick, which no change of the
// calendar clock (daylight saving, the user, a time server) moves.
uint64_t NowSeconds()
{
    return platform::TickCount64() / 1000;
}

// The records the 64-byte image holds from byte 32.
constexpr uint32_t kMaxRecords = (CEnOceanControlDE::kImageLength - CDdpDaliDE::kRecordBase) / kRecordSize;

// The mini input unit's row with the control's image and N records, region k
// of record r at bit k × N + r.
DaliControlModelTraits MakeControlTraits(uint32_t records)
{
    DaliControlModelTraits traits = kMiniInputUnitModelTraits;
    traits.imageLength = CEnOceanControlDE::kImageLength;
    traits.recordCount = static_cast<uint8_t>(records);
    traits.recordBase = CDdpDaliDE::kRecordBase;
    traits.stateOffset = 0;
    traits.stateStride = 0;
    return traits;
}

bool IsSwitchType(uint8_t value)
{
    return value == CEnOceanControlDE::kSwitchDual || value == CEnOceanControlDE::kSwitchSingle;
}

} // namespace

namespace {

// N, limited to the records the image holds: a record past it would stop the
// model for every frame.
uint32_t RecordsOf(const CDdpDaliDE& device)
{
    const DdpProduct* ddp = device.GetDdpRecord();
    const uint32_t count = ddp != nullptr ? ddp->GetInstanceCount() : 0;
    if (count <= kMaxRecords)
        return count;
    DIAG_LOG(DF_DEVICES, DL_ERROR, 0,
             "CEnOceanControlDE - the DDP record names %u instances; the %u-byte image holds input records for %u",
             count, static_cast<uint32_t>(CEnOceanControlDE::kImageLength), kMaxRecords);
    return kMaxRecords;
}

} // namespace

CEnOceanControlDE::CEnOceanControlDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CDdpDaliDE(productId, id, productInfo), model(*this, MakeControlTraits(RecordsOf(*this)), *this)
{
    SetKeyRecords(kRecordBase, 0);
    InitDaliNodeData(kEnOceanControlLayout);
}

CEnOceanControlDE::~CEnOceanControlDE() = default;

// ---- Accessors --------------------------------------------------------------------------------

uint32_t CEnOceanControlDE::GetEnOceanId() const
{
    return ReadEnOceanId();
}

void CEnOceanControlDE::SetEnOceanId(uint32_t id)
{
    for (uint32_t i = 0; i < 4; ++i)
        SetFieldByte(kE2Field, kE2IdFirst + i, static_cast<uint8_t>(id >> (24 - 8 * i)), true);
}

void CEnOceanControlDE::SetSwitchType(uint8_t value)
{
    SetFieldByte(kE2Field, kE2SwitchType, value, true);
}

uint32_t CEnOceanControlDE::GetInstanceCount() const
{
    const DdpProduct* ddp = GetDdpRecord();
    return ddp != nullptr ? ddp->GetInstanceCount() : 0;
}

uint32_t CEnOceanControlDE::GetRandomAddress() const
{
    return uint32_t{GetDataByte(kE2AddressHigh)} << 16 | uint32_t{GetDataByte(kE2AddressHigh + 1)} << 8 |
           GetDataByte(kE2AddressHigh + 2);
}

void CEnOceanControlDE::SetRandomAddress(uint32_t address, bool send)
{
    // Three bytes hold 24 bits: a wider value would not be the address read back.
    if (!IsValidRandomAddress(address)) {
        DIAG_LOG(DF_DEVICES, DL_ERROR, 0,
                 "CEnOceanControlDE::SetRandomAddress - %08X is no random address of %s; refused", address,
                 GetNameAtAddress().c_str());
        return;
    }
    for (uint32_t i = 0; i < 3; ++i)
        SetFieldByte(kE2Field, kE2AddressHigh + i, static_cast<uint8_t>(address >> (16 - 8 * i)), send);
}

const uint16_t* CEnOceanControlDE::GetE2DefaultsTable() const
{
    return kOwnedBytes;
}

// ---- Properties ---------------------------------------------------------------------------------

void CEnOceanControlDE::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CDdpDaliDE::NotifyProperty(id, value, apply, states);
    const DdpProduct* ddp = GetDdpRecord();
    if (ddp == nullptr || ddp->GetInstances().empty())
        return;
    const bool noRockers = std::all_of(ddp->GetInstances().begin(), ddp->GetInstances().end(),
                                       [](const DdpProduct::Instance& instance) {
                                           const uint8_t code = instance.definition.GetBehaviourCode();
                                           return code == kBehaviourNoRocker1 || code == kBehaviourNoRocker2;
                                       });
    if (!noRockers)
        return;
    for (const uint32_t hidden : kRockerProperties)
        states.push_back({hidden, false, false, false, 0});
}

// ---- Frames and the model -------------------------------------------------------------------------

void CEnOceanControlDE::OnDaliFrame(const uint8_t* frame, uint32_t kind, uint32_t argument)
{
    if (frame != nullptr) {
        const uint8_t flags = frame[0];
        const uint8_t address = frame[1];
        const bool frameFlag = ((flags >> 3) & 1) != 0;
        // The gateway reports the switch's received signal strength as a direct level to it.
        if ((address & 1) == 0 && address >> 1 == GetShortAddress() && !frameFlag && flags != kFlagsIndicator)
            SetFieldByte(kLiveValueField, kLiveSignal, frame[2], false);
    }
    CDdpDaliDE::OnDaliFrame(frame, kind, argument);
}

uint32_t CEnOceanControlDE::DaliRx(uint32_t /*argument*/)
{
    return model.DaliRx();
}

bool CEnOceanControlDE::ServiceTimer()
{
    return model.ServiceTimer();
}

void CEnOceanControlDE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2State, kStateDefault);
    model.WriteResetBytes();
    model.CompareSearchAddress();
    ResetRecordsToDefaults();
    model.WriteMemoryByte(kResetBytesFirst, kRecordsReset);
}

void CEnOceanControlDE::ResetRecordsToDefaults()
{
    model.WriteResetBytes();
    const uint32_t records = model.Traits().recordCount;
    for (uint32_t input = 0; input < records; ++input)
        model.WriteRecord(input, CMiniInputUnitDE::MakeRecordDefaults(input, kNoTarget));
    for (uint32_t n = 0; n < std::size(kResetBytes); ++n)
        model.WriteMemoryByte(kResetBytesFirst + n, kResetBytes[n]);
}

void CEnOceanControlDE::ResetToDefaults(CDaliControlModel& /*model*/)
{
    ResetRecordsToDefaults();
}

void CEnOceanControlDE::RunInputStep(CDaliControlModel& m)
{
    CMiniInputUnitDE::RunAddressLink(m);
    m.RunPanelInputStep();
}

void CEnOceanControlDE::LearnGroup(CDaliControlModel& m, uint8_t group)
{
    if ((m.GetSelectionMask() & kGroupLearnBit) == 0)
        return;
    // Only the records the image holds: the firmware's sixteen would run past it.
    const auto target = static_cast<uint8_t>(0x81 + 2 * (group & 0x0F));
    for (uint32_t input = 0; input < m.Traits().recordCount; ++input)
        m.WriteRecord(input, CMiniInputUnitDE::MakeRecordDefaults(input, target));
}

void CEnOceanControlDE::RunInputEvent(CDaliControlModel& m, uint8_t event)
{
    if ((event & ~kPressBit) >= m.Traits().recordCount)
        return;
    m.RunInputEventMachine(event);
}

void CEnOceanControlDE::RunStateMachines(CDaliControlModel& m)
{
    m_Edges.Scan(*this, m);
}

uint32_t CEnOceanControlDE::GetInputMode(uint32_t input) const
{
    return m_Edges.GetInputMode(GetInputType(input), input % CInputEdgeScan::kInputCount);
}

bool CEnOceanControlDE::ExecuteKeyAction(uint32_t code)
{
    return model.AcceptsInput(code);
}

void CEnOceanControlDE::SetInputState(uint32_t input, uint32_t inactive)
{
    m_Edges.SetInputState(*this, input, inactive);
}

// ---- Polls -----------------------------------------------------------------------------------------

bool CEnOceanControlDE::StartPollOperations()
{
    if (GetItemReference() == kPolledItemReference)
        ReadDeviceData(kLiveKeyCode, 2, 4);
    const uint64_t now = NowSeconds();
    // The interval needs two poll starts: the first has nothing to measure from.
    m_PollInterval = m_PollStarted ? now - m_LastPollStart : 0;
    m_LastPollStart = now;
    m_PollStarted = true;
    return true;
}

// ---- Switch events ---------------------------------------------------------------------------------

void CEnOceanControlDE::SetFieldByte(unsigned n, unsigned element, uint8_t value, bool notify)
{
    const bool switchType = n == kE2Field && element == kE2SwitchType;
    const NodeData* data = GetNodeData();
    const bool inField = data != nullptr && element < data->GetFieldLength(n);
    if (switchType && inField && !IsSwitchType(value) && value != data->GetFieldData(n)[element]) {
        // A value from the line or another node that names no switch keeps the
        // known one (an unknown one written again changes nothing and is let be).
        DIAG_LOG(DF_DEVICES, DL_ERROR, 0,
                 "CEnOceanControlDE::SetFieldByte - switch type %u of %s is neither %u (dual rocker) nor %u "
                 "(single rocker); refused",
                 static_cast<uint32_t>(value), GetNameAtAddress().c_str(), static_cast<uint32_t>(kSwitchDual),
                 static_cast<uint32_t>(kSwitchSingle));
        return;
    }
    const uint8_t oldType = switchType && inField ? data->GetFieldData(n)[element] : 0;
    CDdpDaliDE::SetFieldByte(n, element, value, notify);
    if (switchType) {
        if (inField && value != oldType)
            NotifySwitchTypeChanged();
        NotifyLevelChanged();
        return;
    }
    if (n != kLiveValueField || !inField)
        return;
    if (element == kLiveKeyCode)
        m_KeyCodeSeen = true;
    else if (element == kLiveEvent)
        m_EventSeen = true;
    else
        return;
    if (m_KeyCodeSeen && m_EventSeen)
        CheckSwitchEvent();
}

void CEnOceanControlDE::NotifySwitchTypeChanged()
{
    for (uint32_t index = 0; index < 2; ++index) {
        CXNode* key = GetKeyNode(index);
        if (key == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        NotifyObservers(ONT_AddNode, 0, key);
    }
}

void CEnOceanControlDE::CheckSwitchEvent()
{
    const uint64_t now = NowSeconds();
    const uint8_t* live = GetNodeData()->GetFieldData(kLiveValueField);
    const uint8_t keyCode = live[kLiveKeyCode];
    const uint8_t event = live[kLiveEvent];
    if (keyCode == 0)
        return;
    if (m_Forwarded && event == m_LastEvent) {
        const uint64_t window = now - m_LastForwardTime + m_PollInterval;
        if (window < kRepeatAfter && (window < kHoldBack || keyCode == m_LastKeyCode))
            return;
    }
    m_LastEvent = event;
    m_LastKeyCode = keyCode;
    CXNode* key = GetKeyNode(0);
    IDaliKey* k = key != nullptr ? AsDaliKey(key) : nullptr;
    if (k == nullptr)
        ReportAssert(kModule, __LINE__);
    else
        k->KeyUp(0, keyCode, event);
    m_LastForwardTime = now;
    m_Forwarded = true;
}

// ---- Matching -----------------------------------------------------------------------------------------

void CEnOceanControlDE::CopyMatchStateEx(CXNode* other, uint32_t flags)
{
    auto* control = dynamic_cast<CEnOceanControlDE*>(other);
    if (control == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint32_t id = control->GetEnOceanId();
    const uint8_t type = control->GetSwitchType();
    // The copy brings this switch's data; the other keeps its radio identity.
    CopyMatchState(other, flags);
    control->SetEnOceanId(id);
    control->SetFieldByte(kE2Field, kE2SwitchType, type, true);
    control->SetFieldByte(kE2Field, kE2SwitchType, GetSwitchType(), true);
}

// ---- Registration --------------------------------------------------------------------------------------

namespace {

CXNode* MakeEnOceanControlDE(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    // Without a DDP record the switch stands in the generic form, without keys and records.
    return new CEnOceanControlDE(CProductId(subFamily, 0), id, info);
}

} // namespace

void RegisterEnOceanControlDENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CEnOceanControlDE", &MakeEnOceanControlDE);
}
