#include "devices/RotaryDE.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "devices/KeyBase.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr uint32_t kImageLength = 128;
constexpr uint16_t kIRKeyBase = 6;
constexpr size_t kMemorySizeExtra = 1096;

// Key 1 is the knob; its events are the rotary codes 1-4.
constexpr uint32_t kKnobKey = 1;
constexpr uint32_t kKnobInput = 1;
constexpr uint8_t kStepsSlowBelow = 7;

// DALI commands the rotary sends.
constexpr uint8_t kUp = 1;
constexpr uint8_t kDown = 2;
constexpr uint8_t kStepUp = 3;
constexpr uint8_t kStepDown = 4;
constexpr uint8_t kStoreDtrAsFadeRate = 47;
constexpr uint8_t kQueryActualLevel = 160;

// Bits of the control byte (memory byte 24).
constexpr uint8_t kAbsoluteMode = 0x1;
constexpr uint8_t kRepeatLastLevel = 0x2;

// The default input records: kind byte, data byte, byte 1 (the target is 0xFF).
constexpr CDaliControlModel::RecordDefault kDefaultRecords[] = {
    {0x03, 31, 0}, {0x03, 31, 6}, {0x81, 16, 4}, {0x81, 17, 4}, {0x81, 18, 4}, {0x81, 19, 4}, {0x81, 16, 4},
    {0x81, 17, 4}, {0x81, 18, 4}, {0x81, 19, 4}, {0x03, 31, 0}, {0x85, 1, 0},  {0x85, 2, 0},
};
static_assert(std::size(kDefaultRecords) == kRotaryModelTraits.recordCount);

} // namespace

CRotaryDE::CRotaryDE(uint32_t subFamily, uint32_t id, const CEntity* info)
    : CBaseDaliDE(CProductId(subFamily, 0), id, info), model(*this, kRotaryModelTraits, *this)
{
    InitModelNodeData(kImageLength);
    SetKeyRecords(kRotaryModelTraits.recordBase, kRotaryModelTraits.recordCount);
    SetIRKeyBase(kIRKeyBase, false);
}

size_t CRotaryDE::GetMemorySize() const
{
    return CXParent::GetMemorySize() + kMemorySizeExtra;
}

// ---- Defaults and keys ----------------------------------------------------------------------

void CRotaryDE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2State, 10);
    model.WriteMemoryByte(kE2ModelNumber, static_cast<uint8_t>(GetModelNumber()));
    model.WriteResetBytes();
    model.CompareSearchAddress();
    ResetToDefaults(model);
}

void CRotaryDE::ResetToDefaults(CDaliControlModel& m)
{
    m.WriteResetBytes();
    m.WriteRecordDefaults(kDefaultRecords, std::size(kDefaultRecords), 0xFF);
    const uint8_t control[] = {0x00, 0xFF, 0x55, 0x00};
    for (uint32_t n = 0; n < std::size(control); ++n)
        m.WriteMemoryByte(kE2Control + n, control[n]);
}

void CRotaryDE::SetupKeys()
{
    // The infra-red receiver has only its IR keys.
    if (GetSubFamily() != kSubFamilyRotary)
        return;
    CreateKey(0, 0, 204, -1);
    CreateKey(kKnobKey, 3, 1104, -1);
    SetKeyCount(1);
}

void CRotaryDE::SACommand(uint8_t command, uint8_t frameFlag)
{
    if (command >= 1 && command <= 4) {
        // The infra-red receiver has no knob key: the base ignores the codes.
        CXNode* key = GetKeyNode(kKnobKey);
        if (key != nullptr && key->GetSubFamily() == kKeySubFamily) {
            // The key engine itself: the keypad key's own KeyUp would hand the
            // code back to this device's model as an input event.
            if (auto* engine = dynamic_cast<CKeyBase*>(key))
                engine->CKeyBase::KeyUp(command, 0, 0);
            else if (IDaliKey* k = AsDaliKey(key))
                k->KeyUp(command, 0, 0);
            return;
        }
    }
    CBaseDaliDE::SACommand(command, frameFlag);
}

// ---- The knob ---------------------------------------------------------------------------------

void CRotaryDE::ReportControlInput(uint32_t value, uint32_t argument)
{
    CCSLockGuard system(&GetGlobalLock(), "CRotaryDE::ReportControlInput");
    if (value != 0) {
        m_LastSteps = value;
        const bool clockwise = argument == 1;
        if (value < kStepsSlowBelow)
            m_TurnBits = clockwise ? kTurnSlowClockwise : kTurnSlowAnticlockwise;
        else
            m_TurnBits = clockwise ? kTurnFastClockwise : kTurnFastAnticlockwise;
        AddPendingWork(kWorkPollMe);
        return;
    }
    // The served copy counts too: a fast report during slow turning replaced
    // the turn bits, but the paced frames of the slow turning still run.
    if (((m_TurnBits | m_ServedTurnBits) & kTurnSlow) == 0)
        return;
    model.ClearRepeatBits(0xFF);
    m_TurnBits = 0;
    m_ServedTurnBits = 0;
    if ((model.MemoryByte(kE2Control) & kAbsoluteMode) == 0)
        m_LevelRegister = 0;
}

// ---- The model's hooks ---------------------------------------------------------------------------

void CRotaryDE::OnInputFrame(CDaliControlModel& m, uint32_t input, bool /*ownFrame*/)
{
    if (input != 0 || (m.RecordByte(0, 0) & 0x10) != 0)
        return;
    uint8_t lastDirect = m.GetStateByte(0);
    // The rotary's own level query changes no level: counting it as another
    // sender's frame would clear the level-known flag and query for ever.
    const uint8_t tag = m_LastConfirmedTag;
    if (tag != 0 && tag != kTagStep && tag != kTagLevelQuery) {
        m_LevelRegister = 0;
        lastDirect &= static_cast<uint8_t>(~1u);
    } else {
        lastDirect |= 1;
    }
    m.SetStateByte(0, lastDirect);
}

void CRotaryDE::RunStateMachines(CDaliControlModel& /*model*/)
{
    RunRotarySteps();
}

void CRotaryDE::RunRotarySteps()
{
    if (m_TurnBits == 0)
        return;
    m_ServedTurnBits = m_TurnBits;
    CDaliControlModel& m = model;
    const uint8_t control = m.MemoryByte(kE2Control);
    const bool ownAddress = (m.RecordByte(kKnobInput, 0) & 0x10) != 0;
    const bool targetOn = !m.GetStateBit(CDaliControlModel::kSetOff, kKnobInput);
    if (!m.AcceptsInput(kKnobInput) || !(ownAddress || targetOn || (control & kRepeatLastLevel) != 0)) {
        m_TurnBits = 0;
        return;
    }
    m.targetAddress = m.RecordByte(kKnobInput, 2);
    m.SetSendTag(kTagStep);

    if (control & kRepeatLastLevel) {
        // Frame C as it stands.
        m.SetRequest(CDaliControlModel::kRequestC | CDaliControlModel::kRequestCDirect);
        m_TurnBits = 0;
        return;
    }
    if (control & kAbsoluteMode) {
        if (m_LevelRegister == 0) {
            m_LevelRegister = 1;
            const uint8_t levelAddress = m.MemoryByte(kE2LevelAddress);
            if (levelAddress != 0xFF) {
                m.targetAddress = levelAddress;
                m.dataC = kQueryActualLevel;
                m.SetSendTag(kTagLevelQuery);
                m.SetRequest(CDaliControlModel::kRequestC);
                return;
            }
        }
        m_AbsoluteLevel = std::max(m_AbsoluteLevel, m.MemoryByte(kE2LowestLevel));
        m.dataC = m_AbsoluteLevel;
        m.SetRequest(CDaliControlModel::kRequestC | CDaliControlModel::kRequestCDirect);
        m_TurnBits = 0;
        return;
    }

    const bool clockwise = (m_TurnBits & (kTurnFastClockwise | kTurnSlowClockwise)) != 0;
    m.dataC = clockwise ? kStepUp : kStepDown;
    if ((m_TurnBits & kTurnSlow) == 0) {
        m.SetRequest(CDaliControlModel::kRequestC);
        m_TurnBits = 0;
        return;
    }
    m.dataA = clockwise ? kUp : kDown;
    m.StartModelTimer(CDaliControlModel::kRepeatSlowTurn);
    uint8_t rate = m.RecordByte(kKnobInput, 1);
    if (rate < 16) {
        // Slower turning fades faster; a rate is never lowered below 1, where
        // it would wrap to 255 and the gear would take the slowest rate.
        if (m_LastSteps < 5 && rate > 1)
            --rate;
        if (m_LastSteps < 3 && rate > 1)
            --rate;
    }
    if (rate != m_LevelRegister) {
        m.dtrValue = rate;
        m.dataB = kStoreDtrAsFadeRate;
        m.SetRequest(CDaliControlModel::kRequestDTR | CDaliControlModel::kRequestB |
                     CDaliControlModel::kRequestBTwice);
        m_LevelRegister = rate;
    }
}

// ---- Registration -----------------------------------------------------------------------------

namespace {

CXNode* MakeRotary(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new CRotaryDE(subFamily, id, info);
}

} // namespace

void RegisterRotaryDENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CRotaryDE", &MakeRotary);
}
