// The short texts users type and peers send: addresses, escaped and
// hexadecimal byte texts, numbers and times of day. The first byte picks the
// reader, the rest is the text; what a reader takes, its writer gives back.
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/EscapedText.h"
#include "foundation/IPv4.h"
#include "foundation/StringUtils.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

void AddressComesBack(std::string_view text)
{
    if (text.empty())
        return;
    const IPv4 address = IPv4::Parse(text);
    std::string written;
    IPv4ToString(address.Stored(), written);
    fuzz::Check(IPv4::Parse(written) == address, "an address text reads back as the address");
}

void BytesComeBack(const std::string& text, bool hex)
{
    uint8_t bytes[kMaxEscapedBytes] = {};
    uint16_t count = 0;
    if (!EscapedTextToBytes(bytes, text.c_str(), hex, count))
        return;
    fuzz::Check(count <= kMaxEscapedBytes, "at most the byte limit is read");
    char written[kMaxEscapedBytes * 4 + 1] = {};
    const uint16_t length = BytesToEscapedText(bytes, count, written, sizeof(written) - 1, hex);
    fuzz::Check(length < sizeof(written), "the text fits what it was given");
    uint8_t again[kMaxEscapedBytes] = {};
    uint16_t againCount = 0;
    fuzz::Check(EscapedTextToBytes(again, written, hex, againCount), "a written text reads again");
    // The escaped form stops at a zero byte; hex carries every byte.
    const uint16_t kept = hex ? count : static_cast<uint16_t>(strnlen(reinterpret_cast<char*>(bytes), count));
    if (hex || kept == count)
        fuzz::Check(againCount == kept && std::memcmp(again, bytes, kept) == 0, "the bytes come back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
    case 0:
        AddressComesBack(text);
        break;
    case 1:
        BytesComeBack(text, false);
        break;
    case 2:
        BytesComeBack(text, true);
        break;
    case 3:
        AsciiToInt(text);
        HexStringToInt(text);
        break;
    default:
        ParseTimeOfDayText(text);
        TimeFromSecondsOfDay(text);
        break;
    }
    return 0;
}
