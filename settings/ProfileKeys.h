#pragma once
// The entry names (keys) that the system reads and writes in its profiles, with
// the profile that holds each, how it is read and the default its call sites pass,
// so that every user of a shared key uses the same name, kind and default. Keys are
// case-sensitive and used exactly as written, misspellings included ("Max schdules",
// "ExperiementalOptions", "Broadcast Staet and Stop messages").
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class ProfileId : uint8_t {
    kMachine,  // "LocalMachine.json"
    kSecurity, // "sLocalMachine.json"
    kColour,   // "CurrentUserColours.json": presets keyed by GUID, no named keys
    kUser,     // "CurrentUser.json"
};

enum class ProfileKeyKind : uint8_t {
    kText,       // CProfile::GetString
    kNumber,     // CProfile::GetUInt, written with CProfile::SetUInt
    kFlag,       // CProfile::GetBool, written as the text 0 or 1
    kList,       // CProfile::GetNumberList
    kStructured, // an entry with members of its own beside "value"
    kWrittenOnly,
};

struct ProfileKey {
    ProfileId profile;
    // A name holding "%s" is a pattern: the entry name is formatted from it.
    const char* name;
    ProfileKeyKind kind;
    // Text and list defaults; null where the caller computes its default (or, for
    // the access levels, where the default document supplies it).
    const char* defaultText;
    // Number defaults, and flags as 0 or 1. 0xFFFFFFFF reads back as 0.
    uint32_t defaultNumber;
    bool hexadecimal; // written with "%#lx"
};

// A key read with different defaults at different call sites has one row for each.
constexpr size_t kProfileKeyCount = 102;
extern const ProfileKey kProfileKeys[kProfileKeyCount];

// The first row of the key in that profile; null when the table has none.
const ProfileKey* FindProfileKey(ProfileId profile, std::string_view name);

// The first row's defaults, for the call sites that share a key. A key the table
// lacks is an assertion report and gives 0 or "".
uint32_t ProfileKeyDefaultNumber(ProfileId profile, std::string_view name);
const char* ProfileKeyDefaultText(ProfileId profile, std::string_view name);
