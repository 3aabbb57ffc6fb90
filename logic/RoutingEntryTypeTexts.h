#pragma once
// The texts that name a routing entry's action code in its JSON form (the
// member "type") and its sub-family for display. Exported documents and
// wizard output carry these texts, so each stays exactly as written.
#include <cstdint>
#include <string>

#include "foundation/tables/ActionNames.h"

// The text that names an action code ("" for a code without one).
const std::string& RoutingEntryTypeText(uint8_t code);
// The action code a text names; kNoAction for an unknown text, so that a
// reader can tell it from "Scene Redirect" (code 0) and skip it.
uint8_t RoutingEntryTypeCode(const std::string& text);
