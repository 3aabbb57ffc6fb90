#include "devices/SliderDE.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "SliderDE";

constexpr uint32_t kImageLength = 128;
constexpr uint16_t kIRKeyBase = 2;
constexpr size_t kMemorySizeExtra = 1100;
// Firmware before this version has one key only.
constexpr uint32_t kTwoKeysVersion = 0x21E0000;

constexpr uint8_t kStoreDtrAsFadeTime = 46;
constexpr uint8_t kKeyPress = 64;

// The default input records: kind byte, data byte, byte 1 (the target is 0xFF).
constexpr CDaliControlModel::RecordDefault kDefaultRecords[] = {
    {0x03, 31, 0}, {0x03, 31, 0}, {0x81, 16, 4}, {0x81, 17, 4}, {0x81, 18, 4},
    {0x81, 19, 4}, {0x03, 31, 0}, {0x85, 1, 0},  {0x85, 2, 0},
};
static_assert(std::size(kDefaultRecords) == kSliderModelTraits.recordCount);

// The levels of the low positions: the slider's travel follows the eye.
constexpr uint8_t kLowLevels[] = {0,   58,  72,  85,  97,  106, 113, 120, 125, 130, 134, 138, 141, 144, 147,
                                  149, 152, 154, 156, 158, 160, 162, 164, 166, 167, 168, 169, 170, 171, 172,
                                  173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187,
                                  188, 189, 190, 191, 192, 193, 193, 194, 195, 195, 196, 196};
static_assert(std::size(kLowLevels) == 57);

constexpr uint8_t kKindToggle = 3;
constexpr uint8_t kKindEmpty = 7;

} // namespace

CSliderDE::CSliderDE(uint32_t subFamily, uint32_t id, const CEntity* info)
    : CBaseDaliDE(CProductId(subFamily, 0), id, info), model(*this, kSliderModelTraits, *this)
{
    InitModelNodeData(kImageLength);
    SetKeyRecords(kSliderModelTraits.recordBase, kSliderModelTraits.recordCount);
    SetIRKeyBase(kIRKeyBase, false);
    m_LastSASlider = subFamily == kSubFamilyDual ? 1 : 0;
}

size_t CSliderDE::GetMemorySize() const
{
    return CXParent::GetMemorySize() + kMemorySizeExtra;
}

// ---- Defaults, keys and inputs -----------------------------------------------------------------

void CSliderDE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2State, 10);
    model.WriteMemoryByte(kE2ModelNumber, static_cast<uint8_t>(GetModelNumber()));
    model.WriteResetBytes();
    model.CompareSearchAddress();
    ResetToDefaults(model);
}

void CSliderDE::ResetToDefaults(CDaliControlModel& m)
{
    m.WriteResetBytes();
    m.WriteRecordDefaults(kDefaultRecords, std::size(kDefaultRecords), 0xFF);
    m.WriteMemoryByte(kE2Control, 0);
}

void CSliderDE::SetupKeys()
{
    CreateKey(0, 2, 1105, 1);
    if (GetSubFamily() == kSubFamilyDual)
        CreateKey(1, 2, 1105, 2);
}

uint32_t CSliderDE::GetInputType(uint32_t input) const
{
    if (input == 0)
        return 3;
    if (input == 1)
        return GetSubFamily() == kSubFamilySingle ? 4 : 3;
    return 1;
}

uint32_t CSliderDE::GetKeyCount() const
{
    // Without the version field the node core asserts and answers 0: two keys.
    const uint32_t version = GetSoftwareVersion();
    return version != 0 && version < kTwoKeysVersion ? 1 : 2;
}

uint32_t CSliderDE::GetDeviceTypeText()
{
    m_IndicatorWord = uint32_t{m_LitBits} * 256 + m_IndicatorFlags;
    return m_IndicatorWord;
}

// ---- The sliders ----------------------------------------------------------------------------------

uint8_t CSliderDE::LevelForPosition(uint8_t position, uint8_t kind, bool raw)
{
    uint32_t p = position;
    if (p == 0 && (kind & 0x07) != kKindToggle)
        p = 1;
    uint32_t level = 0;
    if ((kind & 0x80) != 0 || raw)
        level = p;
    else if (p < std::size(kLowLevels))
        level = kLowLevels[p];
    else if (p < 60)
        level = 197;
    else if (p < 153)
        level = 198 + (p - 60) / 3;
    else
        level = 254 - (255 - p) / 4;
    // 255 is no level on the line (MASK).
    return static_cast<uint8_t>(std::min<uint32_t>(level, 254));
}

void CSliderDE::ReportControlInput(uint32_t value, uint32_t argument)
{
    if (value >= kSliderCount) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard system(&GetGlobalLock(), "CSliderDE::ReportControlInput");
    const uint32_t slider = value;
    const auto bit = static_cast<uint8_t>(1u << slider);
    // A new position is served at once, even while the pacing timer runs.
    m_PacingByte &= static_cast<uint8_t>(~kTimerRunningBit);
    m_Position[slider] = static_cast<uint8_t>(std::min<uint32_t>(argument, 255));
    const uint8_t level = LevelForPosition(m_Position[slider], model.RecordByte(slider, 0), model.GetFlag134());
    if (level != m_Level[slider]) {
        m_Level[slider] = level;
        if (model.IsPhysicalSelection())
            model.SetSelectionMask(static_cast<uint8_t>(model.GetSelectionMask() | bit));
        else
            m_PendingBits |= bit;
    }
    if (model.AcceptsInput(slider))
        AddPendingWork(kWorkPollMe);
}

void CSliderDE::RunStateMachines(CDaliControlModel& m)
{
    for (uint32_t next = 1; next <= kSliderCount; ++next) {
        const uint32_t slider = (uint32_t{m_LastServed} + next) % kSliderCount;
        const auto bit = static_cast<uint8_t>(1u << slider);
        if ((m_PendingBits & bit) == 0)
            continue;
        m_PendingBits &= static_cast<uint8_t>(~bit);
        if (!m.AcceptsInput(slider)) {
            m_BlockedBits |= bit;
            continue;
        }
        m_BlockedBits &= static_cast<uint8_t>(~bit);
        m_LastServed = static_cast<uint8_t>(slider);
        SendLevel(slider);
        return;
    }
}

void CSliderDE::SendLevel(uint32_t slider)
{
    CDaliControlModel& m = model;
    const auto bit = static_cast<uint8_t>(1u << slider);
    const uint8_t kind = m.RecordByte(slider, 0);
    m.dataC = m_Level[slider];
    m.SetSendTag(static_cast<uint8_t>(kTagLevel + slider));
    if ((kind & 0x10) == 0) {
        m.targetAddress = m.RecordByte(slider, 2);
        if ((m_FirstMoveBits & bit) == 0) {
            m_FirstMoveBits |= bit;
            const uint8_t fade = m.RecordByte(slider, 1);
            if (fade != 0xFF) {
                m.dtrValue = fade;
                m.dataA = kStoreDtrAsFadeTime;
                m.SetRequest(CDaliControlModel::kRequestDTR | CDaliControlModel::kRequestA |
                             CDaliControlModel::kRequestATwice);
            }
        }
        m.SetRequest(CDaliControlModel::kRequestC | CDaliControlModel::kRequestCDirect);
        return;
    }
    if ((kind & 0x07) == kKindEmpty)
        return;
    // The stand-alone slider level: once, as a direct level from the device's
    // own address with the frame flag, paced by the model.
    m_LitBits &= static_cast<uint8_t>(~bit);
    m.StartModelTimer(CDaliControlModel::kRepeatOwnLevel);
    m.SetExtension(true);
    m.targetAddress = static_cast<uint8_t>(m.MemoryByte(kE2ShortAddress) * 2);
    m.dataA = m_Level[slider];
    if (slider != GetLastSASlider()) {
        // Tells the router which slider the levels that follow belong to.
        m.dataB = static_cast<uint8_t>(kKeyPress + slider);
        m.SetRequest(CDaliControlModel::kRequestB | CDaliControlModel::kRequestBTwice);
    }
}

// ---- The model's hooks -------------------------------------------------------------------------------

void CSliderDE::OnInputFrame(CDaliControlModel& /*model*/, uint32_t input, bool /*ownFrame*/)
{
    if (input >= kSliderCount)
        return;
    const auto bit = static_cast<uint8_t>(1u << input);
    if (m_LastConfirmedTag == kTagLevel + input) {
        m_LitBits |= bit;
    } else {
        // Another sender set the target: the next move sends its fade time again.
        m_LitBits &= static_cast<uint8_t>(~bit);
        m_FirstMoveBits &= static_cast<uint8_t>(~bit);
    }
}

void CSliderDE::LearnGroup(CDaliControlModel& m, uint8_t group)
{
    const uint8_t mask = m.GetSelectionMask();
    const auto target = static_cast<uint8_t>(0x81 + 2 * (group & 0x0F));
    for (uint32_t slider = 0; slider < kSliderCount; ++slider) {
        if ((mask & (1u << slider)) == 0)
            continue;
        const CDaliControlModel::RecordDefault& row = kDefaultRecords[slider];
        CDaliControlModel::InputRecord record = CDaliControlModel::MakeDefaultRecord(row.kind, row.data, target);
        record.value = 0;
        m.WriteRecord(slider, record);
    }
}

// ---- Registration -----------------------------------------------------------------------------

namespace {

CXNode* MakeSlider(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new CSliderDE(subFamily, id, info);
}

} // namespace

void RegisterSliderDENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CSliderDE", &MakeSlider);
}
