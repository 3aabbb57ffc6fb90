#pragma once
// The type texts of routing entries and schedule entries: the text that names
// the action code of an entry's action word, in the JSON member "type" and as
// the entry's sub-family name on display. Stored documents use these texts,
// so each stays exactly as written in the table.
#include <cstdint>
#include <string>

// The text written for the action code; "" for a code without a row.
const char* RoutingEntryTypeTextOf(uint32_t code);

// The action code a text stands for; 0 for a text without a row. Both texts of
// code 4 read back as 4.
uint8_t RoutingEntryActionCodeOf(const std::string& text);
