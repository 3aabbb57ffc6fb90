/*
 * Turns BrenikNet numbers into display text and sorts message types into groups. Command names sit
 * in a map that is built on the first lookup, or earlier if a caller asks for that, and then stays
 * unchanged for the rest of the run. Error texts sit in a plain array whose index is the error
 * number, so they need no setup. The type functions work from fixed comparisons and share no state
 * with the tables. Unknown numbers are ordinary input here: a type or a command without a name
 * gives an empty text, and an error number outside the table gives a general text.
 */
#include "model/records/BrenikNetTables.h"

#include <map>

namespace {

// The map is a static local, so it is built when control first gets here and later calls reuse it.
// C++ guarantees that this happens once even if several threads make the first call together.
// Going through a function also means that code running during static initialisation elsewhere
// finds the map ready.
const std::map<uint16_t, const char*>& CommandNames()
{
    // The numbers have wide gaps, from 11 up to 32043, so a map is used instead of an array
    // indexed by command. Each key must appear once: with a duplicate the map would keep one entry
    // and drop the other without any error. The values are string literals, which live as long as
    // the program, so storing bare pointers is enough.
    static const std::map<uint16_t, const char*> names = {
        {11, "GoTo Scene - Group"},
        {12, "GoTo Scene - Device"},
        {13, "Direct Level - Group"},
        {14, "Direct Level - Device"},
        {15, "Direct Prop - Group"},
        {16, "Direct Prop - Device"},
        {17, "Modify Prop - Group"},
        {18, "Modify Prop - Device"},
        {19, "EM Func Test - Group"},
        {20, "EM Func Test - Device"},
        {21, "EM Dur Test - Group"},
        {22, "EM Dur Test - Device"},
        {23, "EM Stop Tests - Group"},
        {24, "EM Stop Tests - Device"},
        {25, "Go To Screen"},
        {26, "Temporary Max - Group"},
        {27, "Temporary Min - Group"},
        {28, "Temporary Scaling - Group"},
        {29, "Temporary Alternate Block - Group"},
        {70, "Query Lamp Running Hours"},
        {71, "Ballast Running Hours"},
        {72, "Query Voltage Max"},
        {73, "Query Voltage Min"},
        {74, "Query Temperature Max"},
        {75, "Query Temperature Min"},
        {100, "Query Device Types And Addresses"},
        {101, "Query Clusters"},
        {102, "Query Routers"},
        {103, "Query Last Scene In Block"},
        {104, "Query DeviceType"},
        {107, "Query Workgroup Name"},
        {108, "Query Workgroup Membership"},
        {109, "Query Last Scene In Group"},
        {110, "Query DeviceState"},
        {111, "Query Disabled"},
        {112, "Query Lamp Failure"},
        {113, "Query Is Missing"},
        {114, "Query Is Faulty"},
        {115, "Query Is Refreshing"},
        {116, "Query Is Needs Refreshing"},
        {117, "Query Is UnExpected"},
        {118, "Query Is Unsynchronised"},
        {119, "Query EM Resting"},
        {120, "Query EM Reserved"},
        {121, "Query EM InEmergency"},
        {122, "Query EM InProlong"},
        {123, "Query EM FTInProgress"},
        {124, "Query EM DTInProgress"},
        {125, "Query EM HardResting"},
        {126, "Query EM HardMains"},
        {127, "Query EM DTPending"},
        {128, "Query EM FTPending"},
        {129, "Query EM BatteryFail"},
        {130, "Query Test Mode"},
        {131, "Query I2C Problems"},
        {132, "Query EM Inhibit"},
        {133, "Query EM FTRequested"},
        {134, "Query EM DTRequested"},
        {135, "Query EM Unknown"},
        {136, "Query Over Temperature"},
        {137, "Query Over Current"},
        {138, "Query Comms Error"},
        {139, "Query Severve Error"},
        {140, "Query Bad Reply"},
        {141, "Query Device Mismatch"},
        {142, "Query Reserved"},
        {150, "Query Measurement"},
        {151, "Query Inputs"},
        {152, "Query Load Level"},
        {153, "Query Current"},
        {154, "Query Supply Frequency"},
        {155, "Query Supply Voltage"},
        {156, "Query Temperature"},
        {157, "Query Load Colour"},
        {160, "Query Power Consumption"},
        {161, "Query Group Power Consumption"},
        {162, "Query Number of Loads"},
        {163, "Query Group Number of Loads"},
        {164, "Query Group"},
        {165, "Query Groups"},
        {166, "Query Scene Names"},
        {167, "Query Scene Info"},
        {168, "Query Colour Scene Info"},
        {170, "Query EM FT Time"},
        {171, "Query EM FT State"},
        {172, "Query EM DT Time"},
        {173, "Query EM DT State"},
        {174, "Query EM Battery State"},
        {175, "Query EM Lamp Time"},
        {176, "Query EM Lamp Total Time"},
        {177, "Query EM Battery Endurance"},
        {178, "Query EM Actual Test Duration"},
        {185, "Query Time"},
        {186, "Query Longitude"},
        {187, "Query Latitude"},
        {188, "Query Time Zone"},
        {189, "Query Day Lights Saving"},
        {190, "Query Router Software Version"},
        {191, "Query Ethernet IO Version"},
        {192, "Query LPC Version"},
        {193, "Query Hardware Version"},
        {201, "Store Scene - Group"},
        {202, "Store Scene - Device"},
        {203, "Store Scene Current Level - Group"},
        {204, "Store Scene Current Level - Device"},
        {241, "Set Time"},
        {242, "Set Longitude"},
        {243, "Set Latitude"},
        {244, "Set Time Zone"},
        {245, "Set DST"},
        {250, "Reset Lamp Burn Hours"},
        {260, "Query Load Primaries"},
        {25763, "Query BAG Driver Running Hours"},
        {32005, "Set DMX Level"},
        {32006, "Query DMX Level"},
        {32007, "Set DMX Mode"},
        {32008, "Query DMX Mode"},
        {32009, "Set LED State"},
        {32010, "Query Switch State"},
        {32020, "Query Subnet Version"},
        {32021, "Start Subnet Timing Test"},
        {32022, "Query Subnet Timing Results"},
        {32023, "Start Subnet Skew Test"},
        {32024, "Query Subnet Skew Results"},
        {32025, "Disable Foreground Polling"},
        {32026, "Disable Background Polling"},
        {32027, "Direct DALI Message"},
        {32030, "Restart"},
        {32031, "Erase Flash"},
        {32040, "Set Factory Parameters"},
        {32041, "Query Serial Number"},
        {32042, "Query Client Cluster ID"},
        {32043, "Query TFTP Boot"},
    };
    // The reference stays valid after the return because the map has static storage.
    return names;
}

// The position in this array is the error number, so the order must follow BrenikNetError: index 9
// is AVE_ClusterDoesNotExist and index 28 is AVE_Unspecified. A text inserted in the middle would
// shift the ones after it. Too many texts fail to compile, but too few would leave null pointers
// at the end, so the enum, the count and this list have to change together.
constexpr const char* kErrorTexts[kBrenikNetErrorCount] = {
    "Success",
    "Error - Invalid group parameter",
    "Error - Invalid cluster parameter",
    "Error - Invalid router parameter",
    "Error - Invalid subnet parameter",
    "Error - Invalid device parameter",
    "Error - Invalid sub-device parameter",
    "Error - Invalid block parameter",
    "Error - Invalid scene parameter",
    "Error - Cluster does not exist",
    "Error - Router does not exist",
    "Error - Device does not exist",
    "Error - Property does not exist",
    "Error - Invalid RAW message size",
    "Error - Invalid message type",
    "Error - Invalid message command",
    "Error - Missing terminator",
    "Error - Missing parameter",
    "Error - Incompatible version",
    "Error - Invalid reply size",
    "Error - Invalid reply",
    "Error - I Am The Only Router",
    "Error - Ignore",
    "Error - Invalid address parameter",
    "Error - Command not relevant for object type",
    "Error - Property not supported",
    "Error - Invalid colour parameter",
    "Error - Group does not exist",
    "Error - Unspecified Error",
};

} // namespace

// Expects the type already taken out of the record word, as a number from 0 to 255. The result
// points to a literal, so the caller must not free it and may keep it.
const char* AVMessageTypeName(uint32_t type)
{
    // The parameter is wider than the enum and is compared in full, so 256 is not mistaken for
    // type 0 and goes to the default branch.
    switch (type) {
    case AVRawCommandOrQuery:
        return "AVRawCommandOrQuery";
    case AVRawReply:
        return "AVRawReply";
    case AVRawError:
        return "AVRawError";
    case AVRawInternalCommandOrQuery:
        return "AVRawInternalCommandOrQuery";
    case AVRawInternalReply:
        return "AVRawInternalReply";
    case AVRawInternalError:
        return "AVRawInternalError";
    case AVASCIIInternalCommandOrQuery:
        return "AVASCIIInternalCommandOrQuery";
    case AVASCIIInternalReply:
        return "AVASCIIInternalReply";
    case AVASCIIInternalError:
        return "AVASCIIInternalError";
    default:
        // An empty text instead of null lets callers print the result or build a string from it
        // without a check.
        return "";
    }
}

bool IsAVTypeInternal(uint32_t type)
{
    // The last three numbers are the character codes of the ASCII types: 38 is '&', 42 is '*' and
    // 60 is '<'. A new internal type must be added here as well as to the enum and to the name
    // switch.
    return type == 3 || type == 4 || type == 5 || type == 38 || type == 42 || type == 60;
}

// Type 0 is the one type accepted here that is not internal. The plain raw reply (1) and raw error
// (2) are therefore refused, while their internal counterparts 4 and 5 pass.
bool IsAVTypeValidForProcessing(uint32_t type) { return type == 0 || IsAVTypeInternal(type); }

// The call is made only for its side effect of building the map; the cast marks the result as
// dropped on purpose. Calling it again does no further work.
void BuildBrenikNetCommandNames() { (void)CommandNames(); }

std::string BrenikNetCommandName(uint16_t command)
{
    const auto& names = CommandNames();
    // A search with find leaves the map as it is, whereas operator[] would insert a missing key
    // and does not compile on a const map. Command 14 gives "Direct Level - Device", and 30 has no
    // entry and gives an empty string.
    const auto found = names.find(command);
    return found == names.end() ? std::string() : std::string(found->second);
}

// The index is limited before the array is read, so 27 gives its own text while 29 or 4000 gives
// entry 28. A negative number converted to the unsigned parameter becomes very large and ends at
// entry 28 too.
const char* BrenikNetErrorText(uint32_t error)
{
    // A number past the table has no text of its own; the unspecified one fits best.
    return kErrorTexts[error < kBrenikNetErrorCount ? error : AVE_Unspecified];
}
