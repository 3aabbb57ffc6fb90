#pragma once
// The version word of the program, the routers and the design files: byte 0
// (most significant) the major part, byte 1 the minor part, bytes 2 and 3
// further parts. The program's own word and the compatible lines are the
// constants of foundation/tables/VersionConstants.h and foundation/tables/CompatibleVersions.h.
#include <cstdint>
#include <string>

#include "foundation/NetValues.h"

class AppVersion : public NetU32 {
public:
    using NetU32::NetU32;
    constexpr AppVersion() = default;
    constexpr explicit AppVersion(const NetU32& word) : NetU32(word) {}
    static constexpr AppVersion FromStored(uint32_t stored) { return AppVersion(NetU32::FromStored(stored)); }

    static constexpr uint32_t kFirstThreeMask = 0xFFFFFF00u;

    // 0 gives language text 1267; a fourth part gives "%u.%u.%u.%u", else a
    // third part "%u.%u.%u", else "%u.%02u" with twoDigitMinor and "%u.%u" without.
    std::string ToString(bool twoDigitMinor = false) const;
    // The prefix followed by ToString; a null prefix is an assertion report and counts as "".
    std::string ToStringWithPrefix(const char* prefix, bool twoDigitMinor = false) const;
    // The word 0, the program's own major.minor, or a line the program's line accepts.
    bool IsCompatible() const;
};

constexpr uint32_t kNoVersionTextId = 1267;

static_assert(sizeof(AppVersion) == 4);
