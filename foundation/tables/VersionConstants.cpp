#include "foundation/tables/VersionConstants.h"

#include "foundation/tables/CompatibleVersions.h"

namespace {

bool IsAtLeast(uint32_t version, uint32_t threshold) { return CompareNetworkWords(version, threshold) >= 0; }
bool IsBelow(uint32_t version, uint32_t threshold) { return CompareNetworkWords(version, threshold) < 0; }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool IsSameVersionLine(uint32_t a, uint32_t b)
{
    // 255.255.255.255 is no line: an unreadable word must not match a real one under the mask.
    if (a == kUnreadableVersion || b == kUnreadableVersion)
        return false;
    return (a & kVersionMajorMinorMask) == (b & kVersionMajorMinorMask);
}

bool IsCompatibleVersion(uint32_t version, uint32_t programVersion)
{
    if (version == kUnreadableVersion)
        return false;
    if (version == kNoVersion)
        return true;
    if (IsSameVersionLine(version, programVersion))
        return true;
    const uint32_t programLine = ToHostWord(programVersion & kVersionMajorMinorMask);
    for (const CompatibleVersionRow& row : kCompatibleVersions) {
        if (row.line == programLine && IsSameVersionLine(version, ToNetworkWord(row.accepted)))
            return true;
    }
    return false;
}

bool IsAcceptedRouterVersion(uint32_t version)
{
    return IsCompatibleVersion(version) || IsSameVersionLine(version, kSupportedRouterVersion);
}

uint32_t VersionFromFirmwareFileName(std::string_view name)
{
    // Lengths count characters, not UTF-8 bytes: the byte offset of each
    // character start is noted so that characters 9 to 11 can be checked.
    size_t characters = 0;
    size_t digitOffsets[3] = {};
    for (size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue; // continuation byte of a multi-byte character
        if (characters >= 9 && characters <= 11)
            digitOffsets[characters - 9] = i;
        ++characters;
    }
    // A name of another length has no version where one is expected. It used to
    // be taken as the program's own version, which let any oddly named file pass
    // every version test; it is unreadable instead.
    if (characters != 16 && characters != 17 && characters != 28)
        return kUnreadableVersion;
    uint32_t host = 0;
    for (size_t offset : digitOffsets) {
        if (!IsAsciiDigit(name[offset]))
            return kUnreadableVersion;
        host = (host << 8) | static_cast<uint32_t>(name[offset] - '0');
    }
    return ToNetworkWord(host << 8);
}

unsigned FtpPasswordBand(uint32_t version)
{
    if (IsBelow(version, kVersion3_2))
        return 1;
    if (CompareNetworkWords(version, kVersion3_2_8_9) <= 0)
        return 2;
    // Bands 3 to 10 each end below the next threshold.
    const uint32_t upperEnds[] = {kVersion3_4, kVersion3_5, kVersion3_6, kVersion4_0,
                                  kVersion4_1, kVersion4_2, kVersion4_3, kVersion5_0};
    unsigned band = 3;
    for (uint32_t upperEnd : upperEnds) {
        if (IsBelow(version, upperEnd))
            return band;
        ++band;
    }
    return 11;
}

unsigned FileTransferFtpPasswordBand(uint32_t version)
{
    if (IsAtLeast(version, kVersion5_0))
        return 11;
    if (IsAtLeast(version, kVersion4_3))
        return 10;
    if (IsAtLeast(version, kVersion4_2))
        return 9;
    return 11;
}
