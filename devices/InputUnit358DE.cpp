/*
 * Turns the changes of eight inputs into DALI frames. Contact and threshold changes become edges
 * in m_Edges, and analog changes become arc levels marked in m_AnalogChanged; both wait there
 * until RunStateMachines takes them, edges first and analog levels only while the model holds no
 * request. What an input does is read from the device's memory bytes: the type masks, the
 * thresholds and the records. The records of closings lie at the input's number and those of
 * openings eight further on.
 */
#include "devices/InputUnit358DE.h"

#include <algorithm>
#include <iterator>

#include "devices/SliderDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "InputUnit358DE";

constexpr uint8_t kNoTarget = 255;
constexpr uint8_t kStateDefault = 10;
constexpr uint8_t kKindEmpty = 7;
constexpr uint8_t kKindOwnAddress = 0x10;
constexpr uint8_t kKindAnalogOpen = 0x83;
constexpr uint8_t kKindEventFrames = 0x08;
constexpr uint32_t kReleaseOffset = CInputEdgeScan::kReleaseCodeOffset;
constexpr uint8_t kGroupLearnBit = 0x1;
// Group learning rewrites every record but the last.
constexpr uint32_t kLearnedRecords = 15;
constexpr uint8_t kStoreDtrAsFadeTime = 46;
constexpr uint8_t kNoFade = 255;
constexpr uint8_t kKeyPress = 64;
constexpr uint32_t kTypes = 4;

// The reset step's bytes 20-31: every input a contact, the thresholds 76 and 179.
constexpr uint32_t kResetBytesFirst = CInputUnit358DE::kE2TypeMasks;
constexpr uint8_t kResetBytes[] = {0xFF, 0x00, 0x00, 0x00, 0x4C, 0x4C, 0x4C, 0x4C, 0xB3, 0xB3, 0xB3, 0xB3};

struct KindData {
    uint8_t kind;
    uint8_t data;
};

// Closing inputs 0-6 recalls scenes 0-6 with the fade from the DTR, closing
// input 7 switches off; the openings are empty.
constexpr KindData kRecordDefaults[CInputUnit358DE::kRecordCount] = {
    {0x81, 16}, {0x81, 17}, {0x81, 18}, {0x81, 19}, {0x81, 20}, {0x81, 21}, {0x81, 22}, {0x00, 0},
    {0x07, 16}, {0x07, 17}, {0x07, 18}, {0x07, 19}, {0x07, 20}, {0x07, 21}, {0x07, 22}, {0x07, 0},
};

} // namespace

CInputUnit358DE::CInputUnit358DE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo), model(*this, kInputUnit358ModelTraits, *this)
{
    // The keys reach their records through the key-record offset, and a
    // re-typed input rewrites its opening record there.
    SetKeyRecords(kRecordBase, kRecordCount);
    InitModelNodeData(kImageLength);
}

CInputUnit358DE::~CInputUnit358DE() = default;

CDaliControlModel::InputRecord CInputUnit358DE::MakeRecordDefaults(uint32_t input, uint8_t target)
{
    // An index past the sixteen records reports an assert and yields an empty record with data
    // 255, so the table is not read beyond its end.
    if (input >= kRecordCount) {
        ReportAssert(kModule, __LINE__);
        return CDaliControlModel::MakeDefaultRecord(kKindEmpty, 255, target);
    }
    return CDaliControlModel::MakeDefaultRecord(kRecordDefaults[input].kind, kRecordDefaults[input].data, target);
}

// ---- CBaseDaliDE ---------------------------------------------------------------------------------

void CInputUnit358DE::SetupKeys()
{
    CreateInputKeys();
}

uint32_t CInputUnit358DE::DaliRx(uint32_t /*argument*/)
{
    return model.DaliRx();
}

bool CInputUnit358DE::ServiceTimer()
{
    return model.ServiceTimer();
}

void CInputUnit358DE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2State, kStateDefault);
    model.CompareSearchAddress();
    ResetRecordsToDefaults();
}

void CInputUnit358DE::ResetRecordsToDefaults()
{
    model.WriteResetBytes();
    for (uint32_t input = 0; input < kRecordCount; ++input)
        model.WriteRecord(input, MakeRecordDefaults(input, kNoTarget));
    for (uint32_t n = 0; n < std::size(kResetBytes); ++n)
        model.WriteMemoryByte(kResetBytesFirst + n, kResetBytes[n]);
}

// The modulo folds an opening code onto its input, so 10 and 2 both test bit 2. The lowest type
// whose mask holds the bit wins, and an input found in no mask counts as type 1, which sends
// nothing.
uint32_t CInputUnit358DE::GetInputType(uint32_t input) const
{
    const auto bit = static_cast<uint8_t>(1u << (input % kInputCount));
    for (uint32_t type = 0; type < kTypes; ++type) {
        if (GetDataByte(kE2TypeMasks + type) & bit)
            return type;
    }
    return 1;
}

bool CInputUnit358DE::SetInputType(uint32_t input, uint32_t type, bool send)
{
    // Past the eight inputs the masks have no bit and the records are other memory.
    if (type >= kTypes || input >= kInputCount) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const auto bit = static_cast<uint8_t>(1u << input);
    bool changed = false;
    // All four masks are rewritten so that the input ends up in exactly one. From FF 00 00 00,
    // giving input 2 type 3 leaves FB 00 00 04.
    for (uint32_t t = 0; t < kTypes; ++t) {
        const uint8_t old = GetDataByte(kE2TypeMasks + t);
        const auto value = static_cast<uint8_t>(t == type ? old | bit : old & ~bit);
        // SetDataByte stands left of the || so that it runs for each mask even after an earlier
        // one has changed.
        changed = SetDataByte(kE2TypeMasks + t, value, send) || changed;
    }
    if (!changed)
        return false;
    // The opening of the re-typed input is empty, or the router's own event.
    auto kind = static_cast<uint8_t>(IsRouterMode() ? kKindOwnAddress : kKindEmpty);
    // The bits are added to the kind chosen above: 0x07 becomes 0x87, and 0x10 in router mode
    // becomes 0x93.
    if (type == 3)
        kind |= kKindAnalogOpen;
    SetKeyRecordByte(input + kReleaseOffset, kind, send);
    return true;
}

uint32_t CInputUnit358DE::GetInputMode(uint32_t input) const
{
    return m_Edges.GetInputMode(GetInputType(input), input % kInputCount);
}

bool CInputUnit358DE::ExecuteKeyAction(uint32_t code)
{
    // The mask drops bit 6, the key-press offset of 64, so code 66 is tested as input 2.
    return model.AcceptsInput(code & 0xBF);
}

void CInputUnit358DE::SetInputState(uint32_t input, uint32_t inactive)
{
    m_Edges.SetInputState(*this, input, inactive);
}

// ---- Threshold and analog inputs ----------------------------------------------------------------

void CInputUnit358DE::SetInputValue(uint32_t input, uint32_t value)
{
    if (input >= kInputCount) {
        DIAG_LOG(DF_DEVICES, DL_ERROR, 0, "CInputUnit358DE::SetInputValue - input %u is no input of the device; dropped",
                 static_cast<unsigned>(input));
        return;
    }
    // SetInputState, called below for a threshold input, takes the global lock again on the same
    // thread, so the lock has to allow nesting.
    CCSLockGuard system(&GetGlobalLock(), "CInputUnit358DE::SetInputValue");
    // The inputs read 8 bits: a wider value is the top of the range.
    const auto raw = static_cast<uint8_t>(std::min<uint32_t>(value, 255));
    // UpdateAnalogLevel takes no arguments and reads these two members, so they must be set before
    // it is called.
    m_CurrentInput = static_cast<uint8_t>(input);
    m_CurrentValue = raw;
    SetFieldByte(kLiveValueField, kLiveRawValue + input, raw, false);
    m_RawValue[input] = raw;

    switch (GetInputType(input)) {
    case 2: {
        const uint8_t low = GetDataByte(kE2LowThreshold + input);
        const uint8_t high = GetDataByte(kE2HighThreshold + input);
        const bool active = m_Edges.IsActive(input);
        // Between the thresholds the state stays as it is, which keeps a wavering value from
        // switching repeatedly. With 76 and 179, input 0 closes at 179, is still closed at 100 and
        // opens at 76.
        if (raw >= high && !active)
            SetInputState(input, 0);
        else if (raw <= low && active)
            SetInputState(input, 1);
        break;
    }
    case 3:
        UpdateAnalogLevel();
        // The poll gets the device a transmit step, in which RunStateMachines can send the level
        // marked by UpdateAnalogLevel.
        if (ExecuteKeyAction(input))
            AddPendingWork(kWorkPollMe);
        break;
    default:
        break;
    }
}

void CInputUnit358DE::UpdateAnalogLevel()
{
    const uint32_t input = m_CurrentInput;
    // Only inputs 0-3 have an arc level to send.
    if (input >= kAnalogInputs)
        return;
    model.LoadRecord(input);
    const uint8_t level = CSliderDE::LevelForPosition(m_CurrentValue, model.Record().kind, false);
    // Different raw values can map to the same arc level; stopping here avoids sending a level
    // that has not changed.
    if (level == m_Level[input])
        return;
    m_Level[input] = level;
    const auto bit = static_cast<uint8_t>(1u << input);
    // During physical selection a moved input is only noted in the selection mask and no level is
    // queued. Bit 0 of that mask is what LearnGroup looks for.
    if (model.IsPhysicalSelection())
        model.SetSelectionMask(static_cast<uint8_t>(model.GetSelectionMask() | bit));
    else
        m_AnalogChanged |= bit;
}

void CInputUnit358DE::ServiceAnalogInputs()
{
    CDaliControlModel& m = model;
    while (m_AnalogChanged != 0) {
        // The search resumes behind the input served last, so one that keeps changing can't starve
        // the others: 255 starts at 0, and 3 wraps round to 0. It ends because only bits 0-3 are
        // ever set in the mask.
        const uint32_t input = m_LastAnalogServed == kNoInput ? 0 : (m_LastAnalogServed + 1u) % kAnalogInputs;
        m_LastAnalogServed = static_cast<uint8_t>(input);
        const auto bit = static_cast<uint8_t>(1u << input);
        if ((m_AnalogChanged & bit) == 0)
            continue;
        // Cleared before the checks below, so a level that is refused or has an empty record is
        // dropped until the input's level changes again.
        m_AnalogChanged &= static_cast<uint8_t>(~bit);
        if (!ExecuteKeyAction(input))
            continue;
        const uint8_t kind = m.RecordByte(input, 0);
        m.dataC = m_Level[input];
        if ((kind & kKindOwnAddress) == 0) {
            m.targetAddress = m.RecordByte(input, 2);
            uint8_t request = CDaliControlModel::kRequestC | CDaliControlModel::kRequestCDirect;
            if ((m_FadePreamble & bit) == 0) {
                // The first level since another sender touched the target brings its fade time.
                m_FadePreamble |= bit;
                m.dtrValue = m.RecordByte(input, 1);
                // A stored fade of 255 means that no fade time is sent; the preamble bit is set
                // all the same, and the level goes out alone.
                if (m.dtrValue != kNoFade) {
                    // DALI devices carry out a configuration command such as this one only when it
                    // arrives twice, hence kRequestBTwice; the DTR must hold the fade time first.
                    m.dataB = kStoreDtrAsFadeTime;
                    request |= CDaliControlModel::kRequestDTR | CDaliControlModel::kRequestB |
                               CDaliControlModel::kRequestBTwice;
                }
            }
            m.SetRequest(request);
        } else if ((kind & 0x07) == kKindEmpty) {
            continue;
        } else {
            // The level goes once as a direct level from the device's own
            // address, paced by the model; the key press before it tells the
            // router which input the level belongs to.
            m.StartModelTimer(CDaliControlModel::kRepeatOwnLevel);
            m.SetExtension(true);
            // Doubling the short address leaves bit 0 clear, which marks a direct level in DALI:
            // address 5 becomes 10.
            m.targetAddress = static_cast<uint8_t>(m.MemoryByte(kE2ShortAddress) * 2);
            m.dataA = m_Level[input];
            m.dataB = static_cast<uint8_t>(kKeyPress + input);
            // The key press, 66 for input 2, is needed only when the slider changes; further
            // levels of the same one follow without it.
            if (input != GetLastSASlider())
                m.SetRequest(CDaliControlModel::kRequestB);
        }
        // The tag, 74 for input 2, lets OnInputFrame tell this unit's own level from another
        // sender's. Returning here limits a call to one input, and the others keep their bits.
        m.SetSendTag(static_cast<uint8_t>(kTagAnalog + input));
        return;
    }
}

// ---- The model's class hooks ------------------------------------------------------------------------

void CInputUnit358DE::OnInputFrame(CDaliControlModel& m, uint32_t input, bool /*ownFrame*/)
{
    if (input >= kAnalogInputs)
        return;
    // Bit 0 of a DALI address byte separates commands from direct levels. Of the commands, only
    // those below 32, which act on the light level, count as touching the target.
    const bool command = (m.Address() & 1) != 0;
    const bool plain = command ? m.Data() < 32 : !m.FrameFlag();
    if (!plain || (m.RecordByte(input, 0) & kKindEventFrames) != 0)
        return;
    // Another sender set the target: the next level sends its fade time again.
    if (m_LastConfirmedTag != kTagAnalog + input)
        m_FadePreamble &= static_cast<uint8_t>(~(1u << input));
}

void CInputUnit358DE::LearnGroup(CDaliControlModel& m, uint8_t group)
{
    if ((m.GetSelectionMask() & kGroupLearnBit) == 0)
        return;
    // Builds the DALI group address byte with its command bit set: group 3 gives 0x87. The last
    // record keeps its target.
    const auto target = static_cast<uint8_t>(0x81 + 2 * (group & 0x0F));
    for (uint32_t input = 0; input < kLearnedRecords; ++input)
        m.WriteRecord(input, MakeRecordDefaults(input, target));
}

void CInputUnit358DE::ResetToDefaults(CDaliControlModel& /*model*/)
{
    ResetRecordsToDefaults();
}

void CInputUnit358DE::RunStateMachines(CDaliControlModel& m)
{
    // The scan's result is not needed, since the request tells whether an edge has something to
    // send. If so, analog levels keep their bits and wait for a later step, as both fill the same
    // model fields.
    m_Edges.Scan(*this, m);
    if (m.GetRequest() == 0)
        ServiceAnalogInputs();
}

// ---- Registration --------------------------------------------------------------------------------

void RegisterInputUnit358DENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CInputUnit358DE", &MakeNodeOfClass<CInputUnit358DE>);
}
