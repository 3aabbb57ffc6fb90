/*
 * Models how a DALI control device reacts to the frames on its line and which frames it sends
 * itself. DaliRx takes the device's last frame, and Dispatch sorts it by address into special
 * commands, the per-input step and the addressed commands, changing the memory image, the DTR, the
 * search state and the input state bits. ServiceTimer is the sending side: it serves a queued
 * resend, then new requests from input events, state machines and commissioning, then paced
 * repeats. Traits select the differences between device kinds, and the hooks let a kind replace
 * single steps. Because hooks and writes can replace the node data, the image pointer cached for a
 * frame must be fetched again with TakeImage after each of them.
 */
#include "devices/DaliControlModel.h"

#include "devices/BaseDaliDE.h"
#include "foundation/Diagnostics.h"
#include "model/NodeData.h"

namespace {

constexpr const char* kModule = "dali_rx";

// Memory image bytes the model uses.
constexpr uint32_t kRandomHigh = 7;
constexpr uint32_t kOptions = 10;
constexpr uint32_t kState = 11;
constexpr uint32_t kStatus = 13;
constexpr uint32_t kShortAddress = 15;
constexpr uint8_t kPanelLocked = 0x80;
constexpr uint8_t kLowProtected = 0x01;
constexpr uint32_t kMaxImage = 256;
// The bytes of a record in order: kind, value, address, data, groups 8..15, groups 0..7.
constexpr uint32_t kRecordSize = 6;

// Special command address bytes.
constexpr uint8_t kTerminate = 0xA1;
constexpr uint8_t kDTR = 0xA3;
constexpr uint8_t kInitialise = 0xA5;
constexpr uint8_t kCompare = 0xA9;
constexpr uint8_t kWithdraw = 0xAB;
constexpr uint8_t kSearchH = 0xB1;
constexpr uint8_t kSearchM = 0xB3;
constexpr uint8_t kSearchL = 0xB5;
constexpr uint8_t kProgramShort = 0xB7;
constexpr uint8_t kQueryShort = 0xBB;
constexpr uint8_t kPhysicalSelection = 0xBD;
constexpr uint8_t kMemoryWrite = 0xC3;

// Commands of the command table.
constexpr uint8_t kReset = 32;
constexpr uint8_t kPirRetrigger = 40;
constexpr uint8_t kStoreDtrAsShort = 128;
constexpr uint8_t kEnableWrite = 132;
constexpr uint8_t kCommand134 = 134;
constexpr uint8_t kFirstQuery = 144;
constexpr uint8_t kReadE2 = 154;
constexpr uint8_t kReadRam = 155;
constexpr uint8_t kReadChecksum = 156;
constexpr uint8_t kDisableIR = 224;
constexpr uint8_t kLockPanel = 225;
constexpr uint32_t kRamLength = 64;

// Both the direct-level and the command form of groups 0..15: 0x80 and 0x81 are group 0, 0x9E and
// 0x9F group 15.
bool IsGroupAddress(uint8_t address)
{
    return address >= 0x80 && address <= 0x9F;
}

} // namespace

// The default hooks lead back into the model's own steps, so a device kind overrides only what
// differs and can still call the model's version.
void IDaliControlHooks::RunInputStep(CDaliControlModel& model)
{
    if (model.Traits().panelInputStep)
        model.RunPanelInputStep();
    else
        model.RunCommonInputStep();
}

void IDaliControlHooks::AbandonCommissioning(CDaliControlModel& model)
{
    model.AbandonCommissioningSequence();
}

void IDaliControlHooks::RunInputEvent(CDaliControlModel& model, uint8_t event)
{
    model.RunInputEventMachine(event);
}

void IDaliControlHooks::RunCommissioning(CDaliControlModel& model)
{
    model.RunCommissioningStep();
}

void IDaliControlHooks::ResetToDefaults(CDaliControlModel& model)
{
    model.Device().SetE2Defaults();
}

CDaliControlModel::CDaliControlModel(CBaseDaliDE& device, const DaliControlModelTraits& traits,
                                     IDaliControlHooks& hooks)
    : m_Device(device), m_Traits(traits), m_Hooks(hooks)
{
}

// During a frame the cached pointer is used without a bound check, which is why DaliRx checks the
// layout first. Outside a frame the field is looked up and checked on every read, and an index
// beyond it asserts and reads 0.
uint8_t CDaliControlModel::E2(uint32_t n) const
{
    // While a frame is processed n is below the image length, checked on entry.
    if (m_Image != nullptr)
        return m_Image[n];
    // The model reads the whole image field: a described device may use
    // fewer bytes of it (its E2 size) than the firmware keeps.
    const NodeData* data = m_Device.GetNodeData();
    if (data == nullptr || n >= data->GetFieldLength(CBaseDaliDE::kE2Field)) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return data->GetFieldData(CBaseDaliDE::kE2Field)[n];
}

void CDaliControlModel::WriteE2(uint32_t n, uint8_t value)
{
    // The byte goes through the device's field, not through the cached pointer, which is const
    // data and may be stale after the write.
    m_Device.SetFieldByte(CBaseDaliDE::kE2Field, n, value, false);
    TakeImage();
}

void CDaliControlModel::TakeImage()
{
    // Null means that no frame is being processed. It must stay null then, or E2 would later read
    // through a pointer nobody refreshes.
    if (m_Image == nullptr)
        return;
    const NodeData* data = m_Device.GetNodeData();
    m_Image = data != nullptr ? data->GetFieldData(CBaseDaliDE::kE2Field) : nullptr;
}

uint8_t CDaliControlModel::GetRequest() const
{
    return m_Device.m_RequestByte;
}

void CDaliControlModel::SetRequest(uint8_t bits)
{
    m_Device.m_RequestByte |= bits;
}

void CDaliControlModel::SetSendTag(uint8_t tag)
{
    m_Device.m_SendTag = tag;
}

uint8_t CDaliControlModel::GetRepeatMode() const
{
    return m_Device.m_RepeatMode;
}

void CDaliControlModel::ClearRepeatBits(uint8_t bits)
{
    m_Device.m_RepeatMode &= static_cast<uint8_t>(~bits);
}

// ---- Input records and state bits ---------------------------------------------------------

uint8_t CDaliControlModel::RecordByte(uint32_t input, unsigned n) const
{
    return E2(m_Traits.recordBase + kRecordSize * input + n);
}

// The frame an input stands for. With kind bit 0x10 it is calculated from the device's short
// address and the input number, so it follows a readdressing: short address 5 and input 2 give
// address 11 and data 66. Otherwise the stored bytes 2 and 3 are the frame.
void CDaliControlModel::RecordFrame(uint32_t input, uint8_t& address, uint8_t& data) const
{
    if (RecordByte(input, 0) & 0x10) {
        address = static_cast<uint8_t>(E2(kShortAddress) * 2 + 1);
        data = static_cast<uint8_t>(64 + input);
        return;
    }
    address = RecordByte(input, 2);
    data = RecordByte(input, 3);
}

namespace {
// The bit of set k of an input in the state area, or -1 past it.
int StateBitIndex(const DaliControlModelTraits& traits, unsigned set, uint32_t input)
{
    // A stride of 0 means that the sets follow each other without gaps. With offset 16 and 8
    // records, set 1 of input 3 is bit 16 + 8 + 3 = 27, which is bit 3 of byte 3. Dispatch keeps
    // the last direct level and DTR in bytes 0 and 1 of the same area.
    const uint32_t stride = traits.stateStride != 0 ? traits.stateStride : traits.recordCount;
    const uint32_t bit = traits.stateOffset + set * stride + input;
    return set <= 3 && bit < CDaliControlModel::kStateAreaSize * 8 ? static_cast<int>(bit) : -1;
}
} // namespace

// A bit outside the state area reads as clear, and SetStateBit ignores it.
bool CDaliControlModel::GetStateBit(unsigned set, uint32_t input) const
{
    const int bit = StateBitIndex(m_Traits, set, input);
    return bit >= 0 && ((m_InputState[bit >> 3] >> (bit & 7)) & 1u) != 0;
}

void CDaliControlModel::SetStateBit(unsigned set, uint32_t input, bool on)
{
    const int bit = StateBitIndex(m_Traits, set, input);
    if (bit < 0)
        return;
    const auto mask = static_cast<uint8_t>(1u << (bit & 7));
    if (on)
        m_InputState[bit >> 3] |= mask;
    else
        m_InputState[bit >> 3] &= static_cast<uint8_t>(~mask);
}

// ---- Receive ----------------------------------------------------------------------------

uint32_t CDaliControlModel::DaliRx()
{
    // These checks carry the unchecked reads that follow: each record must lie within the image
    // length, and the field must be at least that long.
    const uint32_t size = m_Device.GetFieldLength(CBaseDaliDE::kE2Field);
    if (size > kMaxImage || size < m_Traits.imageLength ||
        m_Traits.recordBase + kRecordSize * m_Traits.recordCount > m_Traits.imageLength ||
        m_Traits.recordCount > 32) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    m_Address = m_Device.GetLastFrameAddress();
    m_Data = m_Device.GetLastFrameData();
    m_FrameFlag = m_Device.GetFrameFlag() != 0;
    const NodeData* data = m_Device.GetNodeData();
    m_Image = data != nullptr ? data->GetFieldData(CBaseDaliDE::kE2Field) : nullptr;
    const uint32_t result = Dispatch();
    // From here on E2 must use its checked path again, since the node data may change between
    // frames.
    m_Image = nullptr;
    // Every frame becomes the previous one, also those whose processing ended
    // early: a configuration command counts only when sent twice in a row.
    m_PreviousAddress = m_Address;
    m_PreviousData = m_Data;
    m_RepeatMarker = 9;
    return result;
}

uint32_t CDaliControlModel::Dispatch()
{
    m_Addressed = false;
    m_Broadcast = false;
    if (m_Address != m_PreviousAddress || m_Data != m_PreviousData)
        m_RepeatMarker = 0;
    // Write enable lasts only through an unbroken run of memory writes. The enabling command
    // itself is cleared here too and sets the flag afterwards in HandleCommand.
    if (m_Address != kMemoryWrite)
        m_WriteEnabled = false;

    // An odd address byte carries a command, an even one a direct arc-power level.
    const bool command = (m_Address & 1) != 0;
    if (m_Address < 0x80) {
        // The short address sits above the lowest bit: address byte 0x0B is a command for short
        // address 5.
        if ((m_Address >> 1) == E2(kShortAddress))
            m_Addressed = true;
        if (!command) {
            if (m_Addressed) {
                m_InputState[0] = m_Data;
                // Needs the DTR frame directly before this level, with its value still in the DTR;
                // any frame between them leaves the kept byte as it was.
                if (m_Traits.directLevelKeepsDTR && m_PreviousAddress == kDTR && m_PreviousData == m_DTR)
                    m_InputState[1] = m_DTR;
            }
        } else if (m_FrameFlag && m_Data == kReadChecksum) {
            return 0;
        } else if (m_FrameFlag && m_Data == kPirRetrigger && m_Traits.pirRetrigger &&
                   m_Traits.recordCount > 1 && (RecordByte(1, 0) & 0x10)) {
            m_Hooks.OnPresenceRetrigger(*this);
            TakeImage();
            return 0;
        }
    } else if (m_Address < 0xA0) {
        // Group frames: addressed only through an input that shares the group.
    } else if (m_Address < 0xE0) {
        // After a physical selection the chosen devices are those with a selection mask; otherwise
        // the search address has to match exactly.
        const bool selected = m_PhysicalSelection ? m_SelectionMask != 0 : m_ExactMatch;
        m_SpecialAccepted = (m_Initialised || m_FrameFlag) && selected;
        // An address byte HandleSpecial does not know falls through to the input step below.
        if (HandleSpecial())
            return 0;
    } else if (m_Address == 0xFE || m_Address == 0xFF) {
        m_Addressed = true;
        m_Broadcast = true;
    } else if ((m_Address == 0xF8 || m_Address == 0xF9) && m_FrameFlag) {
        m_Addressed = m_SelectionMask != 0;
    } else if ((m_Address == 0xFC || m_Address == 0xFD) && m_FrameFlag) {
        m_Addressed = m_ExactMatch;
    }

    // Taken before the input step, so m_Addressed does not yet include a match through an input's
    // group. A group query therefore still runs the step, which is what finds that match.
    const bool skipInputs = m_Traits.skipInputsForQueries && command && m_Addressed && m_Data >= kFirstQuery;
    if (!skipInputs) {
        m_Hooks.RunInputStep(*this);
        TakeImage();
    }
    // A direct arc-power frame ends with the per-input step.
    if (!command)
        return 0;
    // The low four bits are the group to learn, so 0x65 means group 5. Without a selection mask
    // the frame is dropped here and does not reach HandleCommand.
    if (m_Data >= 0x60 && m_Data <= 0x6F) {
        if (m_Addressed && m_SelectionMask != 0) {
            m_Hooks.LearnGroup(*this, static_cast<uint8_t>(m_Data - 0x60));
            TakeImage();
        }
    } else if (m_Addressed) {
        HandleCommand();
    }
    return 0;
}

// True ends the processing of the frame, also for commands from which the model keeps nothing.
bool CDaliControlModel::HandleSpecial()
{
    switch (m_Address) {
    case kTerminate:
        m_Initialised = false;
        m_PhysicalSelection = false;
        if (m_Device.m_LastConfirmedTag == kTagOtherSender && m_Traits.terminateAbandonsCommissioning) {
            m_Hooks.AbandonCommissioning(*this);
            TakeImage();
        }
        // Written only when the lock is set, so that an ordinary TERMINATE does not touch the
        // image.
        if (E2(kState) & kPanelLocked)
            WriteE2(kState, static_cast<uint8_t>(E2(kState) & ~kPanelLocked));
        return true;
    case kDTR:
        m_DTR = m_Data;
        return true;
    case kInitialise: {
        const uint8_t shortAddress = E2(kShortAddress);
        // With bit 7 clear, even data such as 0x00 reaches every device and odd data only the
        // short address above bit 0: 0x0B is for address 5. With bit 7 set, as in 0xFF, only
        // devices whose short address byte is 65 or more accept, which takes in the unaddressed
        // value 255.
        const bool accepted = (m_Data & 0x80) == 0 ? ((m_Data & 1) == 0 || (m_Data >> 1) == shortAddress)
                                                   : shortAddress >= 65;
        if (accepted) {
            m_Initialised = true;
            m_PhysicalSelection = false;
            m_NotWithdrawn = true;
            m_SelectionMask = 0;
            m_SearchAddress = 0xFFFFFF;
            // The flags follow the new search address, or an exact match of
            // an earlier search would still let PROGRAM SHORT ADDRESS through.
            CompareSearchAddress();
        }
        return true;
    }
    case kCompare:
        return true;
    case kWithdraw:
        // Clearing m_NotWithdrawn keeps CompareSearchAddress from raising m_Compare again until
        // the next accepted INITIALISE. The exact match stays, so the device can still be
        // programmed.
        if (m_ExactMatch) {
            m_Compare = false;
            m_NotWithdrawn = false;
        }
        return true;
    case kSearchH:
        // The three search bytes replace one part each, and the flags are renewed after every one.
        // From 0xFFFFFF, the bytes 0x12, 0x34 and 0x56 give 0x12FFFF, 0x1234FF and 0x123456.
        m_SearchAddress = (m_SearchAddress & 0x00FFFFu) | (uint32_t{m_Data} << 16);
        CompareSearchAddress();
        return true;
    case kSearchM:
        m_SearchAddress = (m_SearchAddress & 0xFF00FFu) | (uint32_t{m_Data} << 8);
        CompareSearchAddress();
        return true;
    case kSearchL:
        m_SearchAddress = (m_SearchAddress & 0xFFFF00u) | m_Data;
        CompareSearchAddress();
        return true;
    case kProgramShort:
        // The acceptance was worked out in Dispatch from the state before this command.
        if (m_SpecialAccepted) {
            m_DTR = 255;
            m_Device.ProgramShortAddress(m_Data);
        }
        return true;
    case kQueryShort:
        return true;
    case kPhysicalSelection:
        m_SelectionMask = 0;
        m_PhysicalSelection = true;
        return true;
    case kMemoryWrite:
        HandleMemoryWrite();
        return true;
    default:
        return false;
    }
}

// A random address of 0x123456 compares true against 0x12FFFF without matching, does both against
// 0x123456, and neither against 0x123455. That lets a master close in on the lowest address by
// halving the range.
void CDaliControlModel::CompareSearchAddress()
{
    const uint32_t random = uint32_t{E2(kRandomHigh)} << 16 | uint32_t{E2(kRandomHigh + 1)} << 8 | E2(kRandomHigh + 2);
    const uint32_t search = m_SearchAddress & 0xFFFFFF;
    m_Compare = m_NotWithdrawn && random <= search;
    m_ExactMatch = random == search;
}

void CDaliControlModel::HandleMemoryWrite()
{
    if (!m_FrameFlag || !m_WriteEnabled)
        return;
    const uint32_t index = m_DTR;
    // The DTR is 8 bits: a 256-byte image has no bound.
    if (m_Traits.imageLength < kMaxImage && index >= m_Traits.imageLength)
        return;
    // With protection on, bytes 0..9 refuse the write and the DTR stays. The skipped bytes drop
    // the data but still advance, so a block write goes on behind them: data for byte 32 is lost
    // and the next byte lands in 33.
    if (E2(kOptions) & kLowProtected) {
        if (index <= 9)
            return;
        if ((m_Traits.protectSkips32And35 && (index == 32 || index == 35)) ||
            (m_Traits.protectSkips16And17 && (index == 16 || index == 17))) {
            ++m_DTR;
            return;
        }
    }
    WriteE2(index, m_Data);
    // The DTR moves on so that consecutive writes fill consecutive bytes; after 255 it wraps to 0.
    ++m_DTR;
}

void CDaliControlModel::HandleCommand()
{
    switch (m_Data) {
    // A device with a selection mask and a short address below 63 does not reset.
    case kReset:
        // Only a RESET sent twice, not one the device sent for its own input.
        if (m_Traits.handlesReset && IsRepeated() && m_Device.m_LastConfirmedTag >= 32 &&
            !(m_SelectionMask != 0 && E2(kShortAddress) < 63))
            Reset();
        break;
    case kStoreDtrAsShort:
        if (!m_FrameFlag)
            m_Device.ProgramShortAddress(m_DTR);
        break;
    case kEnableWrite:
        if (m_FrameFlag)
            m_WriteEnabled = true;
        break;
    case kCommand134:
        if (m_FrameFlag && m_Traits.hasFlag134)
            m_Flag134 = true;
        break;
    // Reading advances the DTR on the real device, so the model must follow, or a later memory
    // write would land on the wrong byte. Past the end of a shorter image the DTR stands still.
    case kReadE2:
        if (m_FrameFlag && (m_Traits.imageLength >= kMaxImage || m_DTR < m_Traits.imageLength))
            ++m_DTR;
        break;
    case kReadRam:
        if (m_Traits.handlesReadRam && m_FrameFlag && m_DTR < kRamLength)
            ++m_DTR;
        break;
    case kDisableIR:
        if (m_FrameFlag && (m_SelectionMask & m_Traits.disableIRSelectionBits) != 0)
            WriteE2(kStatus, 255);
        break;
    case kLockPanel:
        if (m_FrameFlag)
            WriteE2(kState, static_cast<uint8_t>(E2(kState) | kPanelLocked));
        break;
    default:
        // The real device answers the queries; the model keeps nothing of them.
        break;
    }
}

// The image is fetched last, because both calls before it can change the node data.
void CDaliControlModel::Reset()
{
    m_Hooks.ResetToDefaults(*this);
    m_Device.RemoveFromViews();
    TakeImage();
}

// Applies one frame to every input record. An input is reached when its own frame has the same
// address, when its group bits contain the frame's group, or by broadcast. For those inputs the
// off, down and disabled bits are updated before the hook runs.
void CDaliControlModel::RunCommonInputStep()
{
    const bool command = (m_Address & 1) != 0;
    // Only these frames change the on/off state: commands below 32, or a direct level without the
    // frame flag.
    const bool plain = command ? m_Data < 32 : !m_FrameFlag;
    const bool group = IsGroupAddress(m_Address);
    const uint32_t groupNumber = (m_Address >> 1) & 0x0F;
    for (uint32_t input = 0; input < m_Traits.recordCount; ++input) {
        const uint8_t kind = RecordByte(input, 0);
        uint8_t address = 0;
        uint8_t data = 0;
        RecordFrame(input, address, data);
        // Groups 0..7 are in record byte 5 and 8..15 in byte 4; group 10 is bit 2 of byte 4.
        const bool groupMatch =
            group && (groupNumber < 8 ? (RecordByte(input, 5) >> groupNumber) & 1 : (RecordByte(input, 4) >> (groupNumber - 8)) & 1);
        const bool shares = (m_Address >> 1) == (address >> 1);
        // This is how a group command becomes addressed to the device, and so reaches
        // HandleCommand after the step. A match through the group bits alone does not do it.
        if (shares && group)
            m_Addressed = true;
        const bool ownFrame = shares && m_Address == address && m_Data == data;
        if (!shares && !groupMatch && !m_Broadcast)
            continue;

        if (plain && (kind & 0x08) == 0) {
            // The down bit remembers the direction of the last such command: 2, 4, 6 and 7 set it,
            // 1, 3, 5 and 8 clear it.
            if (command && m_Data >= 1 && m_Data <= 8)
                SetStateBit(kSetDown, input, m_Data == 2 || m_Data == 4 || m_Data == 6 || m_Data == 7);
            // Commands 1..4 leave the off bit alone. Everything else plain decides it, and
            // switching off also sets the down bit: command 0 sets both, command 5 clears both.
            if (!(command && m_Data >= 1 && m_Data <= 4)) {
                const bool off = command ? (m_Data == 0 || m_Data == 28 || m_Data == 30) : m_Data == 0;
                SetStateBit(kSetOff, input, off);
                if (off)
                    SetStateBit(kSetDown, input, true);
            }
        }
        if (command && m_FrameFlag) {
            const bool enable = (m_Data & 1) != 0;
            if (m_Data >= 0x88 && m_Data <= 0x8F) {
                // Bit 0 is enable or disable, bit 1 addresses the inputs below disableSplit and
                // bit 2 the others. 0x8B enables the lower inputs, 0x8C disables the upper ones
                // and 0x8E disables both.
                const bool reaches = input < m_Traits.disableSplit ? (m_Data & 0x02) != 0 : (m_Data & 0x04) != 0;
                if ((kind & 0x08) == 0 && reaches)
                    SetStateBit(kSetDisabled, input, !enable);
            } else if (!m_Traits.sensorDisableCommands) {
                // Only the sensor has the commands of its own inputs.
            } else if ((m_Data == 0x30 || m_Data == 0x31) && (input == 2 || input == 3)) {
                SetStateBit(kSetDisabled, input, !enable);
            } else if ((m_Data == 0x32 || m_Data == 0x33) && input == 1) {
                SetStateBit(kSetDisabled, input, !enable);
            }
        }
        m_Hooks.OnInputFrame(*this, input, ownFrame);
        TakeImage();
    }
}

// ---- Input events -------------------------------------------------------------------------

bool CDaliControlModel::AcceptsInput(uint32_t event) const
{
    // The press bit is removed to get the input number. An event whose number is no record is
    // accepted, as no record can refuse it.
    const uint32_t input = event & ~uint32_t{CBaseDaliDE::kPressBit};
    if (input >= m_Traits.recordCount)
        return true;
    const uint8_t kind = RecordByte(input, 0);
    // The order matters: kind 7 without bit 0x10 is refused outright, and kind bit 0x08 is
    // accepted before the disabled bit is asked, because the disable commands 0x88..0x8F pass such
    // inputs over.
    if ((kind & 0x07) == 7 && (kind & 0x10) == 0)
        return false;
    if (kind & 0x08)
        return true;
    return !GetStateBit(kSetDisabled, input);
}

// ---- Transmit -----------------------------------------------------------------------------

void CDaliControlModel::Send(uint8_t address, uint8_t data, bool twice)
{
    m_Device.SendModelFrame(address, data, twice, m_Extension);
}

// The running bit holds back the paced branch of ServiceTimer until it has been cleared.
void CDaliControlModel::StartModelTimer(uint8_t repeatBits)
{
    m_Device.m_RepeatMode |= repeatBits;
    if (m_Traits.timerAlwaysSetsBit0)
        m_Device.m_RepeatMode |= kRepeatInput;
    m_Device.m_PacingByte |= CBaseDaliDE::kTimerRunningBit;
    m_Device.StartKeyTimer(kPollTimerKind, kPacingMs, nullptr);
}

void CDaliControlModel::QueueFrameResend(uint8_t address)
{
    // One resend at a time, and none for a frame that was itself a resend, which would otherwise
    // repeat without end.
    if ((m_Device.m_ResendFlags & 0x1) || m_Device.m_LastConfirmedTag == kTagResend)
        return;
    // The target comes from the argument, the command bit from the current frame: address 0x0B
    // during a direct level gives 0x0A.
    m_ResendAddress = static_cast<uint8_t>((address & 0xFE) | (m_Address & 1));
    m_ResendData = m_Data;
    m_ResendExtension = m_Data == kPirRetrigger;
    m_Device.m_ResendFlags = 0x1;
}

// Does at most one kind of work per call and returns true when it sent something. While a resend
// is flagged nothing else is served.
bool CDaliControlModel::ServiceTimer()
{
    CBaseDaliDE& d = m_Device;
    if (d.m_ResendFlags & 0x1) {
        d.m_ResendFlags |= 0x2;
        d.m_SendTag = kTagResend;
        m_Extension = m_ResendExtension;
        Send(m_ResendAddress, m_ResendData, false);
        return true;
    }
    // New work is looked for only when no request and no repeat is outstanding, since both use the
    // same target and data members.
    if (d.m_RequestByte == 0 && d.m_RepeatMode == 0) {
        m_Extension = false;
        if (d.m_PendingInputEvent != CBaseDaliDE::kNoInputEvent) {
            d.m_PacingByte &= static_cast<uint8_t>(~CBaseDaliDE::kTimerRunningBit);
            const uint8_t event = d.m_PendingInputEvent;
            m_Hooks.RunInputEvent(*this, event);
            d.m_PendingInputEvent = CBaseDaliDE::kNoInputEvent;
        }
        // Each source runs only if the one before made no request: the input event first, then the
        // state machines, then commissioning.
        if (d.m_RequestByte == 0)
            m_Hooks.RunStateMachines(*this);
        // Another master is commissioning the line: the device keeps quiet.
        if (m_Initialised)
            d.m_RequestByte = 0;
        if (d.m_RequestByte == 0)
            m_Hooks.RunCommissioning(*this);
    }
    if (d.m_RequestByte != 0) {
        // Set anew for each request, so that a mask left from an earlier one does not decide
        // whether A and B are sent twice.
        d.m_SendTwiceMask = 0xFF;
        const uint8_t request = d.m_RequestByte;
        const auto target = static_cast<uint8_t>(targetAddress | 1);
        // The DTR goes out first, so that the commands after it find its value.
        if (request & kRequestDTR)
            Send(CBaseDaliDE::kAddressDTR, dtrValue, false);
        if (request & kRequestA)
            Send(target, dataA, (d.m_SendTwiceMask & 0x20) != 0);
        if (request & kRequestB)
            Send(target, dataB, (d.m_SendTwiceMask & 0x08) != 0);
        if (request & kRequestC) {
            const auto address = static_cast<uint8_t>((request & kRequestCDirect) ? (targetAddress & 0xFE) : (targetAddress | 1));
            Send(address, dataC, false);
        }
        d.m_RequestByte = 0;
        return true;
    }
    // Repeats wait while the timer runs, so they are at least one pacing period apart, and they
    // stop while another master has the line initialised.
    if (d.m_RepeatMode != 0 && !m_Initialised && (d.m_PacingByte & CBaseDaliDE::kTimerRunningBit) == 0) {
        d.m_PacingByte |= CBaseDaliDE::kTimerRunningBit;
        d.m_SendTag = kTagPaced;
        d.StartKeyTimer(kPollTimerKind, kPacingMs, nullptr);
        const bool twice = (d.m_SendTwiceMask & 0x20) != 0;
        if (d.m_RepeatMode & kRepeatOwnLevel) {
            // The slider's own level: once, as a direct level to the target as it stands.
            Send(targetAddress, dataA, twice);
            // Dropping the bit makes this a single send. The other repeat bits stay set and send
            // again after the next period.
            d.m_RepeatMode &= static_cast<uint8_t>(~kRepeatOwnLevel);
        } else {
            Send(static_cast<uint8_t>(targetAddress | 1), dataA, twice);
        }
        return true;
    }
    return false;
}

// ---- The loaded input record ----------------------------------------------------------------

void CDaliControlModel::LoadRecord(uint32_t input)
{
    m_Record.kind = RecordByte(input, 0);
    m_Record.value = RecordByte(input, 1);
    m_Record.groupsHigh = RecordByte(input, 4);
    m_Record.groupsLow = RecordByte(input, 5);
    // With kind bit 0x10 this is the calculated frame, not bytes 2 and 3. Writing the loaded
    // record back would store the calculated one.
    RecordFrame(input, m_Record.address, m_Record.data);
}

void CDaliControlModel::WriteRecord(uint32_t input, const InputRecord& record)
{
    const uint32_t base = m_Traits.recordBase + kRecordSize * input;
    // Checked for the whole record before the first byte, so a record is never written in part.
    if (base + kRecordSize > m_Traits.imageLength) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint8_t bytes[kRecordSize] = {record.kind, record.value, record.address,
                                        record.data, record.groupsHigh, record.groupsLow};
    for (uint32_t n = 0; n < kRecordSize; ++n)
        WriteE2(base + n, bytes[n]);
}

CDaliControlModel::InputRecord CDaliControlModel::MakeDefaultRecord(uint8_t kind, uint8_t data, uint8_t target)
{
    InputRecord record;
    record.kind = kind;
    record.data = data;
    record.address = target;
    // A group target also gets its own group bit: 0x95 is 74 after the shift, so group 10, and
    // sets bit 2 of groupsHigh. Any other target leaves the group bytes as they are.
    if (target >= 0x80 && (target >> 1) >= 64 && (target >> 1) <= 79) {
        const uint32_t group = (target >> 1) & 0x0F;
        if (group < 8)
            record.groupsLow = static_cast<uint8_t>(1u << group);
        else
            record.groupsHigh = static_cast<uint8_t>(1u << (group - 8));
    }
    // The start value depends on the low three kind bits: kind 6 takes 2 for data 0 and 1
    // otherwise, kinds 0 and 1 take 4, and the rest keep the record's initial value.
    if ((kind & 0x07) == 6)
        record.value = data == 0 ? 2 : 1;
    else if ((kind & 0x07) <= 1)
        record.value = 4;
    return record;
}

void CDaliControlModel::WriteResetBytes()
{
    WriteE2(CBaseDaliDE::kE2IRFilter, 0xFF);
    WriteE2(CBaseDaliDE::kE2Enable, 0xFF);
    WriteE2(CBaseDaliDE::kE2EventAddress, CBaseDaliDE::kEventAddressDefault);
}

void CDaliControlModel::WriteRecordDefaults(const RecordDefault* rows, uint32_t count, uint8_t target)
{
    for (uint32_t input = 0; input < count; ++input) {
        InputRecord record = MakeDefaultRecord(rows[input].kind, rows[input].data, target);
        // The table's value replaces the one MakeDefaultRecord derived from the kind, so each row
        // must state it, even where the two agree.
        record.value = rows[input].value;
        WriteRecord(input, record);
    }
}
