// COperationSendLevel: the colour steps, then the level (or ACTIVATE).
#include "subnets/OperationSendLevel.h"

#include "foundation/ColourMaths.h"
#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "OperationSendLevel";

constexpr uint8_t kAddressDtr = 0xA3;
constexpr uint8_t kAddressDtr1 = 0xC3;
constexpr uint8_t kAddressDtr2 = 0xC5;

// Colour commands (device type 8 in bits 8-15, DTR1:DTR in bits 24-31:16-23).
constexpr uint32_t kSetTemporaryX = 0x08E0;
constexpr uint32_t kSetTemporaryY = 0x08E1;
constexpr uint32_t kActivate = 0x08E2;
constexpr uint32_t kSetTemporaryRgbDimlevel = 0x08EB;
constexpr uint32_t kSetTemporaryWafDimlevel = 0x08EC;
constexpr uint32_t kSetTemporaryRgbwafControl = 0x08ED;
constexpr uint32_t kSetTemporaryColourTemperature = 0x08E7;
// RGBWAF control: the channels are controlled directly.
constexpr uint8_t kChannelControl = 128;

// Puts the low byte of value in bits 16-23 (DTR) and the high byte in bits 24-31 (DTR1): 0x5000
// with 0x08E0 gives 0x500008E0. Widening before the shift keeps it in unsigned 32-bit arithmetic.
uint32_t WithDtrPair(uint32_t command, uint16_t value)
{
    return command | uint32_t{value} << 16;
}

} // namespace

COperationSendLevel::COperationSendLevel(IDaliSubnet* subnet, uint8_t destination, uint8_t level,
                                         const ColourRecord& colour, uint32_t startState)
    : COperation(nullptr, subnet), m_LevelDestination(destination), m_Level(level), m_Colour(colour)
{
    // Adding 1 turns the even direct-arc-power address into the command address: short address 5
    // is 10 for a level and 11 for a command, broadcast 0xFE becomes 0xFF. Both forms are kept, as
    // the last step may need either.
    m_Destination = static_cast<uint8_t>(destination + 1);
    if (subnet == nullptr)
        return;
    if (startState < kStateColourXY || startState > kStateLevel || (startState == kStateLevel && level == kKeepLevel)) {
        // Nothing to send: a level step without a level, or no step at all.
        ReportAssert(kModule, __LINE__);
        m_State = kStateFinished;
        return;
    }
    m_State = startState;
}

uint16_t COperationSendLevel::FirstValue() const
{
    // The high byte comes first: bytes 0x01, 0x72 give 0x0172 = 370.
    return static_cast<uint16_t>(m_Colour[2] << 8 | m_Colour[3]);
}

uint16_t COperationSendLevel::SecondValue() const
{
    return static_cast<uint16_t>(m_Colour[4] << 8 | m_Colour[5]);
}

RgbwLevels COperationSendLevel::Levels() const
{
    // Scales the raw coordinates so that 65535 becomes 1.0. This holds only for an xy record; a
    // colour temperature must not pass through here.
    return XYToRGBWLevels(FirstValue() / 65535.0f, SecondValue() / 65535.0f);
}

// Queues the frames of the current step and leaves m_State alone; HandleTransaction moves it on.
// In any state without a step nothing is sent and m_Result is returned.
uint32_t COperationSendLevel::CreateTransaction()
{
    RgbwLevels levels;
    switch (m_State) {
    case kStateColourXY:
        SendFrame(kFlagsForward, m_Destination, WithDtrPair(kSetTemporaryX, FirstValue()));
        SendFrame(kFlagsForward, m_Destination, WithDtrPair(kSetTemporaryY, SecondValue()));
        break;
    case kStateColourTemperature:
        SendFrame(kFlagsForward, m_Destination, WithDtrPair(kSetTemporaryColourTemperature, FirstValue()));
        break;
    case kStateRgb:
        levels = Levels();
        // The control command takes its value from DTR, so it must go out before red overwrites
        // that register.
        SendFrame(kFlagsForward, kAddressDtr, kChannelControl);
        SendFrame(kFlagsForward, m_Destination, kSetTemporaryRgbwafControl);
        SendFrame(kFlagsForward, kAddressDtr, levels.red);
        SendFrame(kFlagsForward, kAddressDtr1, levels.green);
        SendFrame(kFlagsForward, kAddressDtr2, levels.blue);
        SendFrame(kFlagsForward, m_Destination, kSetTemporaryRgbDimlevel);
        break;
    case kStateWaf:
        // Worked out again from m_Colour, since the levels of the RGB step were local to an
        // earlier call.
        levels = Levels();
        // WAF takes amber from DTR1 and freecolour from DTR2, which still hold
        // green and blue: the colour is all in its RGBW shares, so they are off.
        SendFrame(kFlagsForward, kAddressDtr, levels.white);
        SendFrame(kFlagsForward, kAddressDtr1, 0);
        SendFrame(kFlagsForward, kAddressDtr2, 0);
        SendFrame(kFlagsForward, m_Destination, kSetTemporaryWafDimlevel);
        break;
    case kStateLevel:
        // kKeepLevel gets here only after a colour step, as the constructor refuses it as a start.
        // ACTIVATE is a command and uses m_Destination; a level uses the direct-arc-power address.
        if (m_Level == kKeepLevel)
            SendFrame(kFlagsForward, m_Destination, kActivate);
        else
            SendFrame(kFlagsForward, m_LevelDestination, m_Level);
        break;
    default:
        return m_Result;
    }
    return kResultRunning;
}

// Advances one step per transaction, whatever the reply: RGB goes through WAF to the level, xy and
// colour temperature go straight to it. The level step ends the operation.
void COperationSendLevel::HandleTransaction(uint32_t /*reply*/)
{
    switch (m_State) {
    case kStateColourXY:
    case kStateColourTemperature:
    case kStateWaf:
        m_State = kStateLevel;
        break;
    case kStateRgb:
        m_State = kStateWaf;
        break;
    default:
        m_State = kStateFinished;
        break;
    }
}
