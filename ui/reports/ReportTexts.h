#pragma once
// The texts the report rows are made of: a language text, a language text as
// a title (its mnemonic and tip cut off), and a number in decimal.
#include <cstdint>
#include <string>

#include "foundation/Lang.h"
#include "foundation/StringUtils.h"

namespace reporttexts {

inline const std::string& Text(uint32_t id) { return GetLang().GetText(id); }

inline std::string Title(uint32_t id)
{
    std::string out;
    return GetLang().GetTextTitle(out, id);
}

inline std::string Number(uint32_t value)
{
    return std::to_string(value);
}

} // namespace reporttexts
