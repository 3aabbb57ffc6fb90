// CDaliSubnet: the colour a scene panel broadcasts on the line, read from the
// frames of its colour command (DTR1, DTR0, ENABLE DEVICE TYPE 8, the command).
#include "foundation/Diagnostics.h"
#include "subnets/DaliSubnet.h"

namespace {
// Follows the four-frame colour sequence on the line and turns it into the last colour set, either
// an x/y pair or a mirek value. CaptureColourFrame feeds one frame at a time into m_ColourCapture;
// when the fourth is accepted, SetCorvantisColour builds a 16-bit value from the two DTR frames
// and stores it by opcode. GetCorvantisColour packs the stored members into a ColourValue. Storing
// a mirek value zeroes x and y, and storing x or y zeroes the mirek value.
constexpr uint8_t kDtr1Address = 0xC3;
constexpr uint8_t kDtr0Address = 0xA3;
constexpr uint8_t kEnableDeviceTypeAddress = 0xC1;
constexpr uint8_t kBroadcastCommand = 0xFF;
constexpr uint8_t kColourDeviceType = 8;

constexpr uint8_t kSetTemporaryX = 0xE0;
constexpr uint8_t kSetTemporaryY = 0xE1;
constexpr uint8_t kSetTemporaryColourTemperature = 0xE7;
} // namespace

void CDaliSubnet::CaptureColourFrame(const uint8_t* buffer)
{
    if (buffer == nullptr || buffer[0] < 3)
        return;
    // A forward frame, whether or not it was sent twice.
    const uint8_t flags = buffer[1] & static_cast<uint8_t>(~kFlagSendTwice);
    if (flags < 0x50 || flags > 0x5F)
        return;
    const CCorvantisMessageArray::Item item = CCorvantisMessageArray::MakeItem(buffer);
    const uint8_t a = item.address;
    const uint8_t d = item.data;
    switch (a) {
    case kDtr1Address:
        // DTR1 opens a sequence, so whatever was gathered before is dropped and this frame becomes
        // the first step.
        m_ColourCapture.Reset();
        m_ColourCapture.Add(item);
        return;
    case kDtr0Address:
    case kEnableDeviceTypeAddress:
    case kBroadcastCommand:
        break;
    default:
        m_ColourCapture.Reset();
        return;
    }
    // A frame out of its place is tried as the next step of the sequence.
    if (a == kDtr0Address && m_ColourCapture.GetCount() == 1 && m_ColourCapture.Add(item))
        return;
    if (a != kBroadcastCommand && m_ColourCapture.GetCount() == 2 && d == kColourDeviceType &&
        m_ColourCapture.Add({a, kColourDeviceType}))
        return;
    if (m_ColourCapture.GetCount() == 3) {
        if (m_ColourCapture.Add(item)) {
            // The value is read back out of the capture, so this has to run before the Reset at
            // the end.
            SetCorvantisColour(d);
        } else {
            m_ColourX = 0;
            m_ColourY = 0;
            m_ColourMirek = 0;
        }
    }
    m_ColourCapture.Reset();
}

void CDaliSubnet::SetCorvantisColour(uint8_t opcode)
{
    const uint32_t count = m_ColourCapture.GetCount();
    if (count < 4)
        return;
    // The first two frames hold the high and the low byte: DTR1 data 0x01 and DTR0 data 0x72 give
    // 0x0172, or 370.
    const auto value = static_cast<uint16_t>(m_ColourCapture.At(count - 4).data << 8 | m_ColourCapture.At(count - 3).data);
    switch (opcode) {
    case kSetTemporaryX:
        m_ColourX = value;
        Log(0, DL_DETAIL, "CDaliSubnet::SetCorvantisColour - Corvantis Colour X: 0x%04X (%u)",
            static_cast<unsigned>(value), static_cast<unsigned>(value));
        // GetCorvantisColour prefers a non-zero mirek value, so it has to go for the new x to
        // show.
        m_ColourMirek = 0;
        break;
    case kSetTemporaryY:
        m_ColourY = value;
        Log(0, DL_DETAIL, "CDaliSubnet::SetCorvantisColour - Corvantis Colour Y: 0x%04X (%u)",
            static_cast<unsigned>(value), static_cast<unsigned>(value));
        m_ColourMirek = 0;
        break;
    case kSetTemporaryColourTemperature:
        m_ColourMirek = value;
        m_ColourX = 0;
        m_ColourY = 0;
        Log(0, DL_DETAIL, "CDaliSubnet::SetCorvantisColour - Corvantis Colour Temp: 0x%04X (%u)",
            static_cast<unsigned>(value), static_cast<unsigned>(value));
        break;
    default:
        break;
    }
}

ColourValue CDaliSubnet::GetCorvantisColour() const
{
    ColourValue colour;
    // Zero means not set: with no mirek value, and x or y still zero, the caller gets a
    // default-constructed ColourValue.
    if (m_ColourMirek != 0) {
        colour.SetMirek(m_ColourMirek);
    } else if (m_ColourX != 0 && m_ColourY != 0) {
        // Bytes 2-3 and 4-5 carry x and y in network order, as the command did.
        const uint64_t word = uint64_t{kColourXY} | uint64_t{static_cast<uint8_t>(m_ColourX >> 8)} << 16 |
                              uint64_t{static_cast<uint8_t>(m_ColourX)} << 24 |
                              uint64_t{static_cast<uint8_t>(m_ColourY >> 8)} << 32 |
                              uint64_t{static_cast<uint8_t>(m_ColourY)} << 40;
        colour.SetWord(word);
    }
    return colour;
}

void CDaliSubnet::ClearCorvantisColour()
{
    m_ColourX = 0;
    m_ColourMirek = 0;
}
