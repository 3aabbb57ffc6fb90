#pragma once
// The in-place edits of the routing and scheduler views: which cells may be
// edited, and what an edited name or reference number stores.
#include <cstdint>
#include <optional>
#include <string>

class RoutingEntryEdits {
public:
    static constexpr int32_t kReferenceColumn = 0;
    static constexpr int32_t kNameColumn = 2;
    // The longest name an edit stores, in bytes.
    static constexpr size_t kMaxNameBytes = 63;

    // Only outside a live application mode, only the data cells of the
    // reference and name columns, and only for an entry past the built-in
    // ones at addresses 0 and 1.
    static bool CanEditCell(int32_t liveApplicationMode, bool dataCell, int32_t column, bool entryExists,
                            uint32_t address);

    // The name an edited name cell stores: the text before its first " @"
    // (the cell shows "name @ address"), at most 63 bytes, never cutting a
    // UTF-8 character in two.
    static std::string NameFromEditText(const std::string& text);

    // The reference number an edited reference cell stores: the cell shows
    // the number plus 1, so a decimal number from 1 to 4294967295 stores
    // that number minus 1. Anything else (0, no number, a sign, other
    // characters, or a number past 32 bits, which would otherwise wrap
    // onto a small one) stores nothing.
    static std::optional<uint32_t> ReferenceFromEditText(const std::string& text);
};
