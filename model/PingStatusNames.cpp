#include "model/PingStatusNames.h"

#include "foundation/tables/TableCheck.h"

// The misspelt last name is the system's own.
const char* const kPingStatusNames[kPingStatusCount] = TABLE_ROWS(kPingStatusNames,
    "None",
    "Echoed",
    "Destination Unreachable",
    "Awaiting Echo",
    "Timed Out",
    "Failed",
    "Not An Echo Reply",
    "Invalid Check Sum",
    "Not Enough Data Recieved",
);
