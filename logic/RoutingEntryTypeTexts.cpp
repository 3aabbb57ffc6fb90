#include "logic/RoutingEntryTypeTexts.h"

#include <array>

#include "model/RoutingEntryTypeNames.h"

// One vocabulary for every writer and reader: the shared table gives the
// Enable and Disable entries their texts and tells an unknown text apart.
const std::string& RoutingEntryTypeText(uint8_t code)
{
    // Built once: callers keep the reference.
    static const std::array<std::string, 256> texts = [] {
        std::array<std::string, 256> built;
        for (int c = 0; c < 256; ++c)
            built[static_cast<size_t>(c)] = LookupRoutingEntryTypeName(c);
        return built;
    }();
    return texts[code];
}

uint8_t RoutingEntryTypeCode(const std::string& text)
{
    return static_cast<uint8_t>(LookupRoutingEntryTypeCode(text));
}
