#include "devices/MiniInputUnitDE.h"

#include <iterator>

#include "foundation/Diagnostics.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "MiniInputUnitDE";

constexpr uint8_t kNoTarget = 255;
constexpr uint8_t kStateDefault = 10;
constexpr uint8_t kKindEmpty = 7;
constexpr uint32_t kInputCount = CInputEdgeScan::kInputCount;
constexpr uint32_t kReleaseOffset = CInputEdgeScan::kReleaseCodeOffset;
constexpr uint8_t kGroupLearnBit = 0x1;
constexpr uint8_t kPirRetrigger = 40;

// The reset step's bytes 16-21: no roles in 16 and 17, no link, inputs 4-7 absent.
constexpr uint32_t kResetBytesFirst = 16;
constexpr uint8_t kResetBytes[] = {0xFF, 0xFF, 0xFF, 0xFF, CMiniInputUnitDE::kTypeMaskADefault, 0x00};

} // namespace

CMiniInputUnitDE::CMiniInputUnitDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo), model(*this, kMiniInputUnitModelTraits, *this)
{
    // The keys reach their records through the key-record offset, and a
    // re-typed input rewrites its two records there.
    SetKeyRecords(kRecordBase, kRecordCount);
    InitModelNodeData(kImageLength);
}

CMiniInputUnitDE::~CMiniInputUnitDE() = default;

CDaliControlModel::InputRecord CMiniInputUnitDE::MakeRecordDefaults(uint32_t input, uint8_t target)
{
    // Inputs 0-2 recall scenes 0-2, input 3 toggles scene 15 and off; the others and every opening do nothing.
    if (input < 3)
        return CDaliControlModel::MakeDefaultRecord(0x81, static_cast<uint8_t>(16 + input), target);
    if (input == 3)
        return CDaliControlModel::MakeDefaultRecord(0x02, 31, target);
    return CDaliControlModel::MakeDefaultRecord(kKindEmpty, 255, target);
}

void CMiniInputUnitDE::RunAddressLink(CDaliControlModel& model)
{
    model.RunAddressLink(kE2LinkFirst, kE2LinkSecond);
}

// ---- CBaseDaliDE ---------------------------------------------------------------------------------

void CMiniInputUnitDE::SetupKeys()
{
    CreateInputKeys();
}

uint32_t CMiniInputUnitDE::DaliRx(uint32_t /*argument*/)
{
    return model.DaliRx();
}

bool CMiniInputUnitDE::ServiceTimer()
{
    return model.ServiceTimer();
}

void CMiniInputUnitDE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2State, kStateDefault);
    model.WriteMemoryByte(kE2TypeMaskA, kTypeMaskADefault);
    model.WriteMemoryByte(kE2TypeMaskB, 0);
    model.WriteResetBytes();
    model.CompareSearchAddress();
    ResetRecordsToDefaults();
}

void CMiniInputUnitDE::ResetRecordsToDefaults()
{
    model.WriteResetBytes();
    for (uint32_t input = 0; input < kRecordCount; ++input)
        model.WriteRecord(input, MakeRecordDefaults(input, kNoTarget));
    for (uint32_t n = 0; n < std::size(kResetBytes); ++n)
        model.WriteMemoryByte(kResetBytesFirst + n, kResetBytes[n]);
}

uint32_t CMiniInputUnitDE::GetInputType(uint32_t input) const
{
    const auto bit = static_cast<uint8_t>(1u << (input % kInputCount));
    if (GetDataByte(kE2TypeMaskB) & bit)
        return 0;
    if (GetDataByte(kE2TypeMaskA) & bit)
        return 4;
    return 1;
}

bool CMiniInputUnitDE::SetInputType(uint32_t input, uint32_t type, bool send)
{
    // Past the eight inputs the masks have no bit and the records are other memory.
    if (type > 1 || input >= kInputCount) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const auto bit = static_cast<uint8_t>(1u << input);
    auto apply = [&](uint32_t n) {
        const uint8_t old = GetDataByte(n);
        const auto value = static_cast<uint8_t>(type == 0 ? old | bit : old & ~bit);
        return SetDataByte(n, value, send);
    };
    const bool changedB = apply(kE2TypeMaskB);
    const bool changedA = apply(kE2TypeMaskA);
    if (!changedA && !changedB)
        return false;
    if (!IsRouterMode()) {
        SetKeyRecordByte(input, kKindEmpty, send);
        SetKeyRecordByte(input + kReleaseOffset, kKindEmpty, send);
    }
    return true;
}

uint32_t CMiniInputUnitDE::GetInputMode(uint32_t input) const
{
    return m_Edges.GetInputMode(GetInputType(input), input % kInputCount);
}

bool CMiniInputUnitDE::ExecuteKeyAction(uint32_t code)
{
    return model.AcceptsInput(code & 0xBF);
}

void CMiniInputUnitDE::SetInputState(uint32_t input, uint32_t inactive)
{
    m_Edges.SetInputState(*this, input, inactive);
}

// ---- The model's class hooks ------------------------------------------------------------------------

void CMiniInputUnitDE::RunInputStep(CDaliControlModel& m)
{
    RunAddressLink(m);
    m.RunPanelInputStep();
}

void CMiniInputUnitDE::LearnGroup(CDaliControlModel& m, uint8_t group)
{
    if ((m.GetSelectionMask() & kGroupLearnBit) == 0)
        return;
    const auto target = static_cast<uint8_t>(0x81 + 2 * (group & 0x0F));
    for (uint32_t input = 0; input < kRecordCount; ++input)
        m.WriteRecord(input, MakeRecordDefaults(input, target));
}

void CMiniInputUnitDE::ResetToDefaults(CDaliControlModel& /*model*/)
{
    ResetRecordsToDefaults();
}

void CMiniInputUnitDE::RunStateMachines(CDaliControlModel& m)
{
    m_Edges.Scan(*this, m);
}

// ---- Registration --------------------------------------------------------------------------------

void RegisterMiniInputUnitDENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CMiniInputUnitDE", &MakeNodeOfClass<CMiniInputUnitDE>);
}
