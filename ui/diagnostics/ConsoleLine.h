#pragma once
// One line of the diagnostics console for a stored message: its local time,
// the address it came from and its text, without the colour codes that some
// of the program's own lines carry (an escape, digits, "m"), and its colour:
// that of the code the text starts with, else that of the message's feature.
#include <cstdint>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "foundation/DiagnosticsMessage.h"

class CConsoleLine {
public:
    static std::string Text(const DiagnosticsMessage& message);
    static std::string WithoutColourCodes(const std::string& text);
    // The number of the colour code the text starts with; -1 when it starts with none.
    static int LeadingColourCode(const std::string& text);
    // As the diagnostics' colour tables give it (0x00BBGGRR).
    static DiagnosticsColour Colour(const DiagnosticsMessage& message, const CDiagnostics& colours);
};
