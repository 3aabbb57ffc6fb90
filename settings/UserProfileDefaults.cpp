#include "settings/UserProfileDefaults.h"

#include "foundation/tables/TableCheck.h"

// The leading blank of the display filter's documentation is the stored text.
const UserProfileDefaultEntry kUserProfileDefaultEntries[kUserProfileDefaultEntryCount] =
    TABLE_ROWS(kUserProfileDefaultEntries,
    {"Console font name", "Consolas", "Font used in console windows"},
    {"Console font size", "10", "Size of the font used in console windows"},
    {"Diagnostics Display Filter", "1,3;1,3;1,3;1,3;1,3;1,3;1,3;", " feature display filter for diagnostics console"},
    {"Diagnostics Address Display Filter", "", "address display filter for diagnostics console"},
    {"Diagnostics Capture Filter", "1,1;1,1;1,1;1,1;0,1;0,1;0,1;", "write filter for diagnostics console"},
    {"Diagnostics max messages", "5000", "maximum number of messages to keep in memory"},
    {"DiagnosticConsoleLogTo", "1",
     "indicates if diagnostic messages are to be saved to file as well as being visible"},
    {"Diagnostic Report Presets", "0", "Diagnostic report presets accessed from the Tools\\Diagnostic Reports"},
);
