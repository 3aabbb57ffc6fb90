// The panels' part of the receive model: their per-input step, their input
// events and key actions, and fade programming.
#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

#include <iterator>

namespace {

constexpr uint32_t kEnable = 14;       // memory byte: the event enables
constexpr uint32_t kEventAddress = 13; // memory byte: 255 disables key and group-dimming events
constexpr uint8_t kNoEventAddress = 255;
constexpr uint8_t kEnableKeys = 0x01;
constexpr uint8_t kEnableSpecial = 0x02;
constexpr uint8_t kEnableGroupDimming = 0x04;
constexpr uint8_t kEnableSpecialSecond = 0x40;
constexpr uint8_t kEnableFollowDimming = 0x80;
constexpr uint8_t kGroupDimmingCode = 0x20;
constexpr uint32_t kKeyEventLimit = 26;

constexpr uint8_t kKindEventFrames = 0x08;
constexpr uint8_t kKindOwnAddress = 0x10;
constexpr uint8_t kKindFade = 0x80;
constexpr uint8_t kKindEmpty = 7;
constexpr uint8_t kActionScene = 1;

constexpr uint8_t kFadeStart = 25;
constexpr uint8_t kFadeKeyPress = 10;
constexpr uint8_t kNoSelection = 255;
// The fade code of each selected key; later keys take the last one.
constexpr uint8_t kFadeCodes[] = {4, 6, 8, 10, 0, 12, 14, 15, 2, 5, 7, 9, 1, 11, 13};
constexpr uint8_t kFadeCodeLater = 11;
constexpr uint32_t kFadeSecondKeys = 4;

bool IsGroupAddress(uint8_t address)
{
    return address >= 0x80 && address <= 0x9F;
}

// The maker's event frames: even address bytes 0xC0..0xDE.
bool IsEventFrame(uint8_t address)
{
    return address >= 0xC0 && address <= 0xDE && (address & 1) == 0;
}

} // namespace

void CDaliControlModel::RunPanelInputStep()
{
    const bool command = (m_Address & 1) != 0;
    const bool eventFrame = IsEventFrame(m_Address);
    const bool plain = command ? m_Data < 32 : !m_FrameFlag && !eventFrame;
    const bool group = IsGroupAddress(m_Address);
    const uint32_t groupNumber = (m_Address >> 1) & 0x0F;
    const bool followDimming = (E2(kEnable) & kEnableFollowDimming) != 0;

    for (uint32_t input = 0; input < m_Traits.recordCount; ++input) {
        LoadRecord(input);
        const InputRecord& r = m_Record;
        const bool groupMatch = group && (groupNumber < 8 ? (r.groupsLow >> groupNumber) & 1
                                                          : (r.groupsHigh >> (groupNumber - 8)) & 1);
        const bool shares = (m_Address >> 1) == (r.address >> 1);
        if (shares && group)
            m_Addressed = true;
        if (!shares && !groupMatch && !m_Broadcast)
            continue;
        const bool eventRecord = (r.kind & kKindEventFrames) != 0;

        if (eventFrame) {
            // The maker's event frames concern only the records that follow them.
            if (eventRecord && (((m_Data & 0x80) && (r.data & 0x80)) || (m_Data & 0xE0) == (r.data & 0xE0)))
                SetStateBit(kSetOwn, input, m_Data == r.data);
        } else if (plain && !eventRecord) {
            // The last bit value the items write decides the direction bit at the end.
            bool last = false;
            uint8_t value = m_Data;
            bool ownFrameStep = true;
            if (command && m_Data >= 1 && m_Data <= 8) {
                const bool down = m_Data == 2 || m_Data == 4 || m_Data == 6 || m_Data == 7;
                SetStateBit(kSetDown, input, down);
                last = down;
                // From here the command counts as DOWN or UP; RECALL MAX stays itself.
                if (m_Data != 5) {
                    value = down ? 2 : 1;
                    ownFrameStep = followDimming;
                }
            }
            const bool directTarget = (r.address & 1) == 0;
            if (ownFrameStep) {
                if (command) {
                    if (!GetStateBit(kSetDisabled, input)) {
                        last = directTarget ? value == 0 && r.data == 0 : value == r.data;
                        SetStateBit(kSetOwn, input, last);
                    }
                } else {
                    last = (value == r.data && directTarget) || (value == 0 && r.data == 0);
                    SetStateBit(kSetOwn, input, last);
                }
            }
            if (!(command && value >= 1 && value <= 4)) {
                last = command ? value == 0 || value == 28 || value == 30 : value == 0;
                SetStateBit(kSetOff, input, last);
            }
            if (last)
                SetStateBit(kSetDown, input, true);
        }

        if (command && m_FrameFlag && m_Data >= 0x88 && m_Data <= 0x8F) {
            const bool enable = (m_Data & 1) != 0;
            if (eventRecord) {
                SetStateBit(kSetOwn, input, m_Data == r.data);
            } else if (input < m_Traits.disableSplit) {
                if (m_Data & 0x02) {
                    if (!enable && m_Traits.disableClearsOwnBit)
                        SetStateBit(kSetOwn, input, false);
                    SetStateBit(kSetDisabled, input, !enable);
                }
            } else if (m_Data & 0x04) {
                SetStateBit(kSetDisabled, input, !enable);
            }
        }
        m_Hooks.OnInputFrame(*this, input, shares && m_Address == r.address && m_Data == r.data);
        TakeImage();
    }
}

bool CDaliControlModel::PanelExecuteKeyAction(uint32_t code)
{
    const uint32_t index = code & ~uint32_t{CBaseDaliDE::kPressBit} & 0xFF;
    // Codes past the records are the input-event machine's.
    if (index >= m_Traits.recordCount)
        return true;
    LoadRecord(index);
    if (!IsFadeProgramming()) {
        if ((m_Record.kind & 0x07) == kKindEmpty && (m_Record.kind & kKindOwnAddress) == 0)
            return false;
        if (m_Record.kind & kKindEventFrames)
            return true;
        return !GetStateBit(kSetDisabled, index);
    }

    m_FadeCountdown = kFadeKeyPress;
    if (m_FadeSelection >= m_Traits.recordCount) {
        m_FadeSelection = static_cast<uint8_t>(index);
        return false;
    }
    const uint16_t shown = index < m_Traits.fadeIndicatorKeys && index < 16 ? static_cast<uint16_t>(1u << index) : 0;
    SetIndicatorWord(shown);
    const uint8_t fade = m_FadeSelection < std::size(kFadeCodes) ? kFadeCodes[m_FadeSelection] : kFadeCodeLater;

    auto program = [this, fade](uint32_t input) {
        if (!IsFadeProgramming())
            return;
        LoadRecord(input);
        InputRecord record = m_Record;
        if (record.kind & kKindOwnAddress) {
            // The record's stored target bytes stay: its frame is the device's own.
            record.address = RecordByte(input, 2);
            record.data = RecordByte(input, 3);
        }
        if (record.data == 0) {
            record.address &= 0xFE;
            record.kind = kKindFade;
        } else if ((record.kind & 0x07) != kActionScene) {
            SetIndicatorWord(m_SavedIndicator);
            m_FadeCountdown = 0;
            return;
        }
        record.kind |= kKindFade;
        record.value = fade;
        if (record.kind != kKindEmpty)
            WriteRecord(input, record);
        LoadRecord(input);
    };
    program(index);
    const uint32_t second = index + m_Traits.fadeSecondOffset;
    // The second record must be one of the device's, or the write would land in other memory.
    if (index < kFadeSecondKeys && second < m_Traits.recordCount &&
        (!m_Traits.fadeSecondNeedsScene || RecordByte(second, 0) == (kKindFade | kActionScene)))
        program(second);
    return false;
}

void CDaliControlModel::PanelProcessInputEvent(uint32_t event, uint8_t codeOffset)
{
    const auto code = static_cast<uint8_t>(event + codeOffset);
    const uint8_t enables = E2(kEnable);
    const bool eventsOn = E2(kEventAddress) != kNoEventAddress;
    bool taken = false;
    if (code & kGroupDimmingCode)
        taken = (enables & kEnableGroupDimming) && !IsPanelLocked() && eventsOn;
    else if ((code & ~CBaseDaliDE::kPressBit & 0xFF) < kKeyEventLimit)
        taken = (enables & kEnableKeys) && eventsOn;
    else
        taken = (enables & kEnableSpecial) && (enables & kEnableSpecialSecond) && !m_Flag134;
    if (!taken)
        return;
    if (m_Device.ExecuteKeyAction(code))
        m_Device.m_PendingInputEvent = code;
    m_Device.QueuePoll(false);
}

void CDaliControlModel::EnterFadeProgramming()
{
    if (!m_Traits.fadeProgramming)
        return;
    m_SavedIndicator = GetIndicatorWord();
    m_FadeCountdown = kFadeStart;
    m_FadeSelection = kNoSelection;
}
