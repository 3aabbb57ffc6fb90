#pragma once
// The value in which the property grid shows and edits a list of groups: up to
// 256 group numbers in host order. The list ends at the first 0 (or after 256
// numbers); the rest is zero-filled.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kGroupListEntries = 256;
using GroupListValue = std::array<uint32_t, kGroupListEntries>;
static_assert(sizeof(GroupListValue) == 1024, "a group list is a 1024-byte property value");

// Appends each number until the first 0 as an unsigned decimal (a signed form
// would read back without its minus sign as another number), with ", " in front
// of every number when the text is not empty at that point.
void FormatNumberList(const GroupListValue& value, std::string& text);

// Zero-fills the value, then stores the runs of decimal digits of the text in
// order; every other character only separates (so no number is negative). At
// most 256 numbers are stored; further ones are dropped. A run too large for
// 32 bits is stored as 0xFFFFFFFF, which no group has, rather than wrapped.
void ParseNumberList(GroupListValue& value, std::string_view text);
