/*
 * Decodes the frame records of a DALI line into the cells of its history view. GetRecordWord packs
 * a row's first four bytes into one word, and the other methods take their fields from it: two
 * frame bytes, a frame kind, origin flags and a code that holds a reply or an event.
 * GetCellTextDEData holds the lock, fetches the word and passes it to the method for the column. A
 * command's meaning can depend on frames sent before it, so AssembleCommand looks back over
 * earlier rows and packs opcode, device type and data registers into one value. The command and
 * reply texts are chosen from that value, which is why those two columns need the row as well as
 * the word.
 */
#include "devices/HistoryDaliDE.h"

#include <cstring>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/ColourMaths.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"

namespace {

constexpr const char* kModule = "HistoryDaliDE";

constexpr const char* kDtr0Name = "DTR";

// The record word's fields.
uint8_t Byte0(uint32_t word)
{
    // The first frame byte. It is an address with a select bit, a special command's code, or an
    // event's first argument.
    return static_cast<uint8_t>(word & 0xFF);
}
uint8_t Byte1(uint32_t word)
{
    // The second frame byte. It is a level, an opcode or data, depending on the first byte.
    return static_cast<uint8_t>((word >> 8) & 0xFF);
}

// AssembleCommand looks for these address bytes in the rows before a command. They must agree with
// the entries of kSpecialCommands.
constexpr uint8_t kDtr0Frame = 0xA3;
constexpr uint8_t kEnableDeviceTypeFrame = 0xC1;
constexpr uint8_t kDtr1Frame = 0xC3;

// One table row. What the value means depends on the table: an opcode, device type * 256 + opcode,
// an address byte, a register value or an event code.
struct Named {
    uint32_t value;
    const char* text;
};

// Goes through the table in order and returns the first match, or null if the value has no name.
// The table size is taken from the argument, so entries can be added freely.
template <size_t N>
const char* FindName(const Named (&table)[N], uint32_t value)
{
    for (const Named& named : table)
        if (named.value == value)
            return named.text;
    return nullptr;
}

// The control gear commands (device type 0) named by literal texts.
constexpr Named kGearCommands[] = {
    {3, "Step Up"},
    {4, "Step Down"},
    {5, "Recall Max Level"},
    {6, "Recall Min Level"},
    {7, "Step Down & Off"},
    {8, "On & Step Up"},
    {9, "Enable DAPC Sequence"},
    {10, "Goto Last Active Level"},
    {32, "Reset"},
    {33, "Store Actual Level in DTR"},
    {34, "Save Persitant Variables"},
    {35, "Set Operating Mode"},
    {36, "Reset Memory Bank"},
    {37, "Identify Device"},
    {42, "Store DTR as Max Level"},
    {43, "Store DTR as Min Level"},
    {44, "Store DTR as System Failure Level"},
    {45, "Store DTR as Power-on Level"},
    {46, "Store DTR as Fade Time"},
    {47, "Store DTR as Fade Rate"},
    {48, "Set Extended Fade Time"},
    {128, "Store DTR As Short Address"},
    {129, "Enable Write Memory"},
    {144, "Query Status"},
    {145, "Query Ballast"},
    {146, "Query Lamp Failure"},
    {147, "Query Lamp On"},
    {148, "Query Limit Error"},
    {149, "Query Reset State"},
    {150, "Query Missing Short Address"},
    {151, "Query Version Number"},
    {152, "Query Content DTR"},
    {153, "Query Device Type"},
    {154, "Query Physical Minimum Level"},
    {155, "Query Power Failure"},
    {156, "Query Content DTR1"},
    {157, "Query Content DTR2"},
    {158, "Query Operating Mode"},
    {159, "Query Light Source"},
    {160, "Query Actual Level"},
    {161, "Query Max Level"},
    {162, "Query Min Level"},
    {163, "Query Power-on Level"},
    {164, "Query System Failure Level"},
    {165, "Query Fade Time / Fade Rate"},
    {166, "Query Manufacturer Specific Mode"},
    {167, "Query Next Device Type"},
    {168, "Query Extended Fade Time"},
    {170, "Query Control Gear Failure"},
    {192, "Query Groups 1 to 8"},
    {193, "Query Groups 9 to 16"},
    {194, "Query Random Address(H)"},
    {195, "Query Random Address(M)"},
    {196, "Query Random Address(L)"},
    {197, "Read Memory Location"},
    {229, "Query Major Version"},
    {230, "Query Minor Version"},
};

// The language texts of the first three gear commands (off, up, down).
constexpr uint32_t kGearCommandLangIds[] = {2204, 2130, 2128};

// Device type 1, emergency lighting (values device type * 256 + opcode).
constexpr Named kEmergencyCommands[] = {
    {480, "Rest"},
    {481, "Inhibit"},
    {482, "Re-Light/ Reset Inhibit"},
    {483, "Start Functional Test"},
    {484, "Start Duration Test"},
    {485, "Stop Test"},
    {486, "Reset FT Done"},
    {487, "Reset DT Done"},
    {488, "Reset Lamp Time"},
    {489, "Store Emergency Level"},
    {490, "Store Test Delay MSB"},
    {491, "Store Test Delay LSB"},
    {492, "Store FT Interval"},
    {493, "Store DT Interval"},
    {494, "Store Test Execution Timeout"},
    {495, "Store Prolong Time"},
    {496, "Start Emergency Identify"},
    {497, "Query Battery Charge"},
    {499, "Query DT Result"},
    {500, "Query Lamp Emergency Time"},
    {501, "Query Lamp Total Operation Time"},
    {502, "Query Emergency Level"},
    {503, "Query Emergency Min Level"},
    {504, "Query Emergency Max Level"},
    {505, "Query Rated Duration"},
    {506, "Query Emergency Mode"},
    {507, "Query Emergency Features"},
    {508, "Query Failure Status"},
    {509, "Query Emergency Status"},
    {510, "Perfrom DTR Selected Function"},
};

// Query Test Timing (498) by DTR0.
constexpr const char* kTestTimingQueries[] = {
    "Query Next Function MSB", "Query Next Function LSB", "Query Next Duration MSB", "Query Next Duration LSB",
    "Query Function Interval", "Query Duration Interval", "Query Test Timeout",      "Query Prolong Time",
};

// Device type 4, dimmers.
constexpr Named kDimmerCommands[] = {
    {1248, "Reference System Power"},
    {1249, "Select Dimming Curve"},
    {1262, "Query Dimming Curve"},
    {1263, "Query Dimmer Status"},
    {1264, "Query Features"},
    {1265, "Query Failure Status"},
    {1266, "Query Dimmer Temperature"},
    {1267, "Query RMS Supply Voltage"},
    {1268, "Query Supply Frequency"},
    {1269, "Query RMS Load Voltage"},
    {1270, "Query RMS Load Current"},
    {1271, "Query Real Load Power"},
    {1272, "Query Load Rating"},
    {1273, "Query Reference Running"},
    {1274, "Query Reference Measurement Failed"},
};

// Device type 6, LED modules.
constexpr Named kLedCommands[] = {
    {1760, "Reference System Power"},
    {1761, "Enable Current Protector"},
    {1762, "Disable Current Protector"},
    {1763, "Select Dimming Curve"},
    {1764, "Store DTR as Fast Fade Time"},
    {1773, "Query Gear Type"},
    {1774, "Query Dimming Curve"},
    {1775, "Query Possible Operating Modes"},
    {1776, "Query Features"},
    {1777, "Query Failure Status"},
    {1778, "Query Short Circuit"},
    {1779, "Query Open Circuit"},
    {1780, "Query Load Decrease"},
    {1781, "Query Load Increase"},
    {1782, "Query Current Protector Active"},
    {1783, "Query Thermal Shut Down"},
    {1784, "Query Thermal Overload"},
    {1785, "Query Reference Running"},
    {1786, "Query Reference Measurement Failed"},
    {1787, "Query Current Protector Enabled"},
    {1788, "Query Operating Mode"},
    {1789, "Query Fast Fade Time"},
    {1790, "Query Min Fast Fade Time"},
};

// Device type 8, colour control; the ones whose text takes no DTR value.
constexpr Named kColourCommands[] = {
    {2274, "Activate"},
    {2275, "x-Coordinate Step Up"},
    {2276, "x-Coordinate Step Down"},
    {2277, "y-Coordinate Step Up"},
    {2278, "y-Coordinate Step Down"},
    {2280, "Colour Temporature Tc Step Cooler"},
    {2281, "Colour Temporature Tc Step Warmer"},
    {2282, "Set Temporary Primary N Dimlevel"},
    {2283, "Set Temporary RGB Dimlevel"},
    {2284, "Set Temporary WAF Dimlevel"},
    {2285, "Set Temporary RGBWAF Control"},
    {2286, "Copy Report to Temporary"},
    {2288, "Store TY Primary N"},
    {2289, "Store xy-Coordinate Primary N"},
    {2291, "Store Gear Features/Status"},
    {2293, "Assign Colour to Linked Channel"},
    {2294, "Start Auto Calibration"},
    {2295, "Query Gear Features / Status"},
    {2296, "Query Colour Status"},
    {2297, "Query Colour Features"},
    {2299, "Query RGBWAF Control"},
    {2300, "Query Assigned Colour"},
};

// Query Colour Value (2298) by DTR0.
constexpr Named kColourValueQueries[] = {
    {0, "Query X Coordinate"},
    {1, "Query Y Coordinate"},
    {2, "Query Colour Temperature Tc"},
    {3, "Query Primary 0"},
    {4, "Query Primary 1"},
    {5, "Query Primary 2"},
    {6, "Query Primary 3"},
    {7, "Query Primary 4"},
    {8, "Query Primary 5"},
    {9, "Query Red"},
    {10, "Query Green"},
    {11, "Query Blue"},
    {12, "Query White"},
    {13, "Query Amber"},
    {14, "Query Free Colour"},
    {15, "Query RGBWAF"},
    {64, "Query Primary X 0"},
    {65, "Query Primary Y 0"},
    {66, "Query TY Primary 0"},
    {67, "Query Primary X 1"},
    {68, "Query Primary Y 1"},
    {69, "Query TY Primary 1"},
    {70, "Query Primary X 2"},
    {71, "Query Primary Y 2"},
    {72, "Query TY Primary 2"},
    {73, "Query Primary X 3"},
    {74, "Query Primary Y 3"},
    {75, "Query TY Primary 3"},
    {76, "Query Primary X 4"},
    {77, "Query Primary Y 4"},
    {78, "Query TY Primary 4"},
    {79, "Query Primary X 5"},
    {80, "Query Primary Y 5"},
    {81, "Query TY Primary 5"},
    {82, "Query Primary Count"},
    {128, "Query Coolest CT"},
    {129, "Query Physical Coolest CT"},
    {130, "Query Warmest TC"},
    {131, "Query Physical Warmest TC"},
    {192, "Query Temporary X"},
    {193, "Query Temporary Y"},
    {194, "Query Temporary TC"},
    {196, "Query Temporary P1"},
    {197, "Query Temporary P2"},
    {198, "Query Temporary P3"},
    {199, "Query Temporary P4"},
    {200, "Query Temporary P5"},
    {201, "Query Temporary Red"},
    {202, "Query Temporary Green"},
    {203, "Query Temporary Blue"},
    {204, "Query Temporary White"},
    {205, "Query Temporary Amber"},
    {206, "Query Temporary Free Colour"},
    {207, "Query Temporary RGBWAF"},
    {208, "Query Temporary Type"},
    {224, "Query Report X"},
    {225, "Query Report Y"},
    {226, "Query Report TC"},
    {228, "Query Report P1"},
    {229, "Query Report P2"},
    {230, "Query Report P3"},
    {231, "Query Report P4"},
    {232, "Query Report P5"},
    {233, "Query Report Red"},
    {234, "Query Report Green"},
    {235, "Query Report Blue"},
    {236, "Query Report White"},
    {237, "Query Report Amber"},
    {238, "Query Report Free Colour"},
    {239, "Query Report RGBWAF"},
    {240, "Query Report Colour Type"},
};

// The maker's control-device commands of 17-bit frames, by opcode.
constexpr Named kControlDeviceCommands[] = {
    {40, "PIR Retrigger"},
    {41, "Exercise LEDs"},
    {132, "Enable Write E2"},
    {138, "Disable Manual Controls"},
    {139, "Enable Manual Controls"},
    {140, "Disable Infra Red (Temporary)"},
    {141, "Enable Infra Red"},
    {142, "Disable Panel"},
    {143, "Enable Panel"},
    {154, "Read E2"},
    {155, "Read Ram"},
    {156, "Read Checksum"},
    {167, "Query Current Demand"},
    {224, "Disable IR Remote"},
    {225, "Lock Panel"},
    {226, "Query Occupancy"},
    {227, "Query for a new device"},
    {229, "Extended Query Major Version"},
    {230, "Extended Query Minor Version"},
    {255, "Dummy Message"},
};

// The special commands of standard frames, by address byte.
constexpr Named kSpecialCommands[] = {
    {0xA1, "Terminate"},
    {0xA3, kDtr0Name},
    {0xA5, "Initialise"},
    {0xA7, "Randomise"},
    {0xA9, "Compare"},
    {0xAB, "Withdraw"},
    {0xAD, "Ping"},
    {0xB1, "Search Address(H)"},
    {0xB3, "Search Address(M)"},
    {0xB5, "Search Address(L)"},
    {0xB7, "Program Short Address"},
    {0xB9, "Verify Short Address"},
    {0xBB, "Query Short Address"},
    {0xBD, "Physical Selection"},
    {0xBF, "Initialise Select"},
    {0xC1, "Enable Device Type"},
    {0xC3, "DTR1"},
    {0xC5, "DTR2"},
    {0xC7, "Write Memory"},
    {0xC9, "Write Memory No Reply"},
};

// The line interface's events (codes 512-767) that have a name of their own.
constexpr Named kInterfaceEvents[] = {
    {614, "Late Query Reply"},
    {617, "Line Noise Detected"},
    {624, "Transmit Abandoned (Collision or Line Fault)"},
    {625, "Illegal Message Received"},
    {627, "Unknown message"},
    {628, "EMESS_BUSY"},
    {630, "Receive Overrun"},
    {631, "Transaction Interrupted"},
};

// The line engine's information events from code 768 on, in code order.
constexpr const char* kEngineEvents[] = {
    "Multi-reply when reading data",
    "Checksum mismatch",
    "E2 mismatch",
    "Load found at control address",
    "Problem reading serial number",
    "Load Read Mismatch",
    "Lamp Failure detected",
    "Lamp Level Corrected",
    "No reply from device",
    "Device not found",
    "Device Returned",
    "Move Device",
    "Heal Device (Short)",
    "Heal Device (Long)",
    "New Device",
    "Force Replace",
    "Address Allocated (Type)",
    "Address Allocated (Missing)",
    "No Free Addresses",
    "Polling Abandoned",
    "Map writing failed",
    nullptr, // 789: DALI level update, with its level
    nullptr, // 790: blinds level in
    nullptr, // 791: blind level update
    "Transaction Aborted",
    "Commissioned Error",
    "DALI Non Compliance",
    "Already Busy",
};
// Subtracted from a code to index kEngineEvents, so the entries of that table must stay in code
// order without gaps.
constexpr uint32_t kFirstEngineEvent = 768;
// The first code after the table, which has 28 entries for codes 768 to 795. GetEventText uses it
// as the upper bound of the index.
constexpr uint32_t kWouldRefreshEvent = 796;

// The discovery kinds a refresh would have started (event 796, by byte 1).
constexpr const char* kDiscoveryKinds[] = {
    "Discover Fresh System",       "Discover Existing System", "Discover Physical Selection",
    "Discover Unaddressed Devices", "Discover Resolve Address", "Discover Check At Missing Address",
};

const std::string& LangTitle(std::string& out, uint32_t id)
{
    return GetLang().GetTextTitle(out, id);
}

// "Tc = ..." of the colour temperature commands that carry a mirek value.
void AppendColourTemperature(std::string& out, uint32_t v)
{
    // Below this value neither register byte is set, so the command is shown without a value.
    if (v < 0x10000)
        return;
    const uint32_t dtr0 = (v >> 16) & 0xFF;
    const uint32_t dtr1 = (v >> 24) & 0xFF;
    // Both registers at 255 stand for "leave unchanged" and are not shown as 65535 mirek.
    if (dtr0 == 0xFF && dtr1 == 0xFF) {
        out += " = Ignore";
        return;
    }
    // DTR1 is the high byte: DTR1 0x01 and DTR0 0x72 give 1 * 256 + 114 = 370 mirek, followed by
    // the same value in kelvin.
    const uint32_t mirek = dtr1 * 256 + dtr0;
    AppendFormat(out, " = %u (%uK)", mirek, MirekToKelvin(static_cast<uint16_t>(mirek)));
}

} // namespace

CHistoryDaliDE::CHistoryDaliDE(const std::string& name, uint32_t bufferSize, uint16_t entryLimit,
                               const std::string& baseName)
    : CLogDE(name, bufferSize, entryLimit)
{
    SetFileBaseName(baseName);
    // The option is read here, when the history is made.
    SetLogFolder(GetSystemOptions().GetDaliHistoryMode());
}

CHistoryDaliDE::~CHistoryDaliDE() = default;

std::unique_ptr<CHistoryDaliDE> CHistoryDaliDE::MakeForSubnet(const std::string& name,
                                                              const std::string& subnetFullName)
{
    // The subnet's full name becomes the base name of its log files, while the first argument
    // names the node.
    return std::make_unique<CHistoryDaliDE>(name, kSubnetBufferBytes, kSubnetEntryLimit, subnetFullName);
}

// ---- Record fields ---------------------------------------------------------------------

uint32_t CHistoryDaliDE::GetCode(uint32_t word)
{
    // Bits 20 to 30; the mask drops bit 31. A word of 0x30A00000 gives code 778, "Device
    // Returned". Low codes are reply bytes, then come no reply and multi-reply, then interface
    // events, then engine events from 768 on.
    return (word >> 20) & 0x7FF;
}

uint32_t CHistoryDaliDE::GetFrameKind(uint32_t word)
{
    // Bits 16 and 17. Kind 0 is a standard frame; the command and reply texts treat the other
    // kinds as extended frames.
    return (word >> 16) & 0x3;
}

bool CHistoryDaliDE::IsSpecialCommandByte(uint8_t byte0)
{
    // Tests the range alone, so even values in it count too. GetCommandCellText looks at the low
    // bit first and asks this for odd bytes only.
    return byte0 >= 0xA1 && byte0 <= 0xDF;
}

uint32_t CHistoryDaliDE::GetGroupMask(uint8_t byte0)
{
    // Group addresses fill 0x80 to 0x9F, two byte values per group. 0x85 gives (0x85 >> 1) & 0x0F
    // = 2 and so mask 4, the group GetAddressText shows as 3.
    if (byte0 < 0x80 || byte0 > 0x9F)
        return 0;
    return 1u << ((byte0 >> 1) & 0x0F);
}

bool CHistoryDaliDE::GetRecordWord(int32_t row, uint32_t& word) const
{
    const ByteBagEntry* entry = GetEntry(row);
    // An entry without bytes has no word. The caller's word is then left as it was.
    if (entry == nullptr || entry->bytes == nullptr || entry->byteCount == 0)
        return false;
    // Records shorter than a word (a router's propagated run may hold any length) read as zero-padded.
    uint8_t bytes[4] = {0, 0, 0, 0};
    std::memcpy(bytes, entry->bytes, entry->byteCount < 4 ? entry->byteCount : 4);
    // Built by shifts, so the first record byte is the low byte on any machine. A two-byte record
    // A3 10 gives 0x000010A3, with code and frame kind both 0.
    word = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

// ---- Columns -----------------------------------------------------------------------------

std::string CHistoryDaliDE::GetRecordText() const
{
    return "DALI History";
}

std::string CHistoryDaliDE::GetLogTitle() const
{
    return GetRecordText();
}

int32_t CHistoryDaliDE::GetColumnCount() const
{
    return kColumnCount;
}

int32_t CHistoryDaliDE::GetColumnWidth(int32_t column) const
{
    // In the column order of GetCellTextDEData. The header ids below and the cases there must
    // change together with this table.
    static constexpr int32_t kWidths[kColumnCount] = {75, 75, 145, 100, 200, 80, 50};
    return column >= 0 && column < kColumnCount ? kWidths[column] : 100;
}

void CHistoryDaliDE::GetColumnHeader(std::string& out, int32_t column) const
{
    static constexpr uint32_t kHeaders[kColumnCount] = {955, 957, 958, 954, 953, 956, 731};
    // An unknown column is reported and gets an empty header, while GetColumnWidth quietly answers
    // 100 for it.
    if (column < 0 || column >= kColumnCount) {
        ReportAssert(kModule, __LINE__);
        out.clear();
        return;
    }
    out = GetLang().GetText(kHeaders[column]);
}

void CHistoryDaliDE::GetCellTextDEData(std::string& out, uint32_t* colour, int32_t column, int32_t row) const
{
    // Held for the whole cell. The command and reply columns read several rows, and a record added
    // in between could shift them.
    CCSLockGuard guard(&HistoryLock(), "CHistoryDaliDE::GetCellTextDEData");
    // A bad column is just reported and ends in the default text below; a bad row ends the call.
    if (column < 0)
        ReportAssert(kModule, __LINE__);
    if (row < 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const int32_t index = row;
    // A row beyond the count leaves text and colour untouched and is not reported. A row that
    // exists but has no bytes is reported below.
    if (GetEntry(index) == nullptr)
        return;
    uint32_t word = 0;
    if (!GetRecordWord(index, word)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Comes before the column switch so that the command column can still paint events red over
    // the row's colour.
    GetRowColour(word, colour);
    switch (column) {
    case 0:
        GetNumberText(out, index);
        break;
    case 1:
        out = GetDirectionText(word);
        break;
    case 2:
        GetTimeText(out, index);
        break;
    case 3:
        out = GetFrameTypeText(word);
        break;
    case 4:
        out = GetCommandCellText(index, word, colour);
        break;
    case 5:
        out = GetReplyText(index, word);
        break;
    case 6:
        // The two raw bytes in hex, such as "A3 10", for comparison with the decoded columns.
        FormatString(out, "%02X %02X", Byte0(word), Byte1(word));
        break;
    default:
        out = "You Need To Decode This Column";
        break;
    }
}

void CHistoryDaliDE::GetRowColour(uint32_t word, uint32_t* colour)
{
    if (colour == nullptr)
        return;
    const uint32_t code = GetCode(word);
    // Other codes leave the caller's colour as it is, so the view's default stays in force.
    if (code == kNoReply)
        *colour = kGrey;
    else if (code == kMultiReply)
        *colour = kRed;
}

// ---- Direction and addressing --------------------------------------------------------------

std::string CHistoryDaliDE::GetDirectionText(uint32_t word)
{
    const uint32_t code = GetCode(word);
    // The highest range is tested first. Events do not reach the flag tests below, which are meant
    // for frames.
    if (code >= kFirstEngineEvent)
        return "Information";
    if (code >= kFirstInterfaceEvent)
        return "From the Interface";
    // Two flags choose the text. Without the own-interface flag the frame came by way of the
    // router, and the origin flag tells its controls from the router itself. With both flags set
    // it came from the PC.
    const bool origin = (word & kOriginFlag) != 0;
    if ((word & kOwnInterfaceFlag) == 0)
        return origin ? "From Router Controls" : "From the Router";
    if (origin)
        return "From PC";
    // With the own-interface flag alone, the application's start-up mode decides between the PC's
    // controls and the bus.
    return GetApplicationState().GetStartUpMode() != 0 ? "From PC Controls" : "From the Bus";
}

std::string CHistoryDaliDE::GetFrameTypeText(uint32_t word)
{
    const uint32_t code = GetCode(word);
    // Just interface events are caught here. Engine events go on, so their first byte is shown as
    // an address.
    if (code >= kFirstInterfaceEvent && code < kFirstEngineEvent)
        return "Interface Reply";
    const uint8_t byte0 = Byte0(word);
    // Must be asked before the address is decoded: GetAddressText would show 0xA3 as
    // "Unknown(51)".
    if (IsSpecialCommandByte(byte0))
        return "Special Command";
    return GetAddressText(byte0);
}

std::string CHistoryDaliDE::GetAddressText(uint8_t byte0)
{
    // Drops the select bit, which tells a level from a command and is no part of the address. Both
    // 0x06 and 0x07 give 3.
    const uint32_t a = byte0 >> 1;
    std::string out;
    if (byte0 < 0x80) {
        std::string title;
        // Short addresses 0 to 63 are shown as 1 to 64, so the byte 0x07 ends in "4".
        return FormatString(out, "%s %d", LangTitle(title, 1245).c_str(), static_cast<int>(a + 1));
    }
    if (byte0 < 0xA0)
        return FormatString(out, "%s %d", GetLang().GetText(1882).c_str(), static_cast<int>(a - 64 + 1));
    if (byte0 < 0xF8)
        return FormatString(out, "Unknown(%02X) ", a);
    // Only 124 to 127 arrive here. The last one, from the bytes 0xFE and 0xFF, takes its text from
    // the language table.
    switch (a) {
    case 124:
        return "Selected ";
    case 125:
        return "Less than or Equal ";
    case 126:
        return "Match Long Address ";
    default:
        return GetLang().GetText(63);
    }
}

// ---- Commands ----------------------------------------------------------------------------

std::string CHistoryDaliDE::GetCommandCellText(int32_t row, uint32_t word, uint32_t* colour) const
{
    const uint32_t code = GetCode(word);
    const uint8_t byte0 = Byte0(word);
    const uint8_t byte1 = Byte1(word);
    const uint32_t kind = GetFrameKind(word);
    std::string out;
    // Must come first: in an event the two bytes are its arguments, and testing the select bit
    // would decode them as a frame.
    if (code >= kFirstInterfaceEvent) {
        if (colour != nullptr)
            *colour = kRed;
        return GetEventText(code, byte0, byte1);
    }
    // The low bit of the address byte tells a command (1) from a direct level (0).
    if (byte0 & 1) {
        // A special command carries its data in its own second byte. An ordinary command may need
        // the rows before it, so just that one is assembled.
        if (IsSpecialCommandByte(byte0))
            return FormatSpecialCommand(byte0, byte1, kind);
        return GetCommandText(AssembleCommand(row), byte0, kind);
    }
    // Holds for every frame kind, so it is tested before the kinds are told apart.
    if (byte1 == 255)
        return "Mask / Stop Fading";
    switch (kind) {
    case 0:
        return FormatString(out, "Direct Level Setting: %d", byte1);
    case 2:
        return FormatString(out, "Set LEDS: 0x%02X", byte1);
    default:
        return FormatString(out, "SA Direct Level Setting: %d", byte1);
    }
}

std::string CHistoryDaliDE::GetEventText(uint32_t code, uint8_t byte0, uint8_t byte1)
{
    std::string out;
    if (code < kFirstEngineEvent) {
        // Events with a fixed name are found first. The switch then handles those whose text
        // depends on the two bytes.
        if (const char* name = FindName(kInterfaceEvents, code))
            return name;
        switch (code) {
        case 629:
            return byte0 != 0 ? "Out of Line Fault" : "In to Line Fault";
        case 642:
            // The second number is padded to two digits: bytes 3 and 7 read "Version 3.07".
            return FormatString(out, "Version %d.%02d", byte0, byte1);
        case 654:
            return FormatString(out, "Skew Reply %d", byte0);
        default:
            // Shows the distance from the first interface code, in hex, not the code itself.
            return FormatString(out, "Interface [%02X]", code - kFirstInterfaceEvent);
        }
    }
    // Below this bound the code is a valid index into kEngineEvents, as smaller codes have
    // returned above.
    if (code < kWouldRefreshEvent) {
        switch (code) {
        case 789:
            return FormatString(out, "DALI Level Update [%u]", byte1);
        case 790:
            return FormatString(out, "Blinds Level In [%u]", byte1);
        case 791:
            return FormatString(out, "Blind Level Update [%u]", byte1);
        default:
            // The table holds null for 789 to 791, which the cases above take. Without them a
            // std::string would be made from a null pointer.
            return kEngineEvents[code - kFirstEngineEvent];
        }
    }
    if (code == kWouldRefreshEvent) {
        out = "Would Refresh - ";
        // The second byte picks the discovery kind, 0 to 5. A larger value leaves the text at its
        // prefix.
        if (byte1 < std::size(kDiscoveryKinds))
            out += kDiscoveryKinds[byte1];
        return out;
    }
    return FormatString(out, "Message [%03X] (%02X %02X)", code, byte0, byte1);
}

std::string CHistoryDaliDE::GetSpecialCommandText(uint8_t byte0, bool extended)
{
    // The same address bytes mean other commands in extended frames, so the standard table must
    // not be asked for them.
    if (extended) {
        switch (byte0) {
        case 0xA3:
            return "Extended DTR LSB";
        case 0xC3:
            return "Write E2";
        case 0xC5:
            return "Extended DTR MSB";
        default:
            return "Extended Command";
        }
    }
    const char* name = FindName(kSpecialCommands, byte0);
    // The range of special commands has gaps in the table. 0xAF is one of them and gets this text.
    return name != nullptr ? name : "Unrecognised Command";
}

std::string CHistoryDaliDE::FormatSpecialCommand(uint8_t byte0, uint8_t data, uint32_t kind)
{
    // The frame kind changes the name alone. The data is formatted by the address byte, so 0xC3
    // with data 16 reads "DTR1 16 (10h)" in a standard frame and "Write E2 16 (10h)" in an
    // extended one.
    std::string out = GetSpecialCommandText(byte0, kind != 0);
    switch (byte0) {
    case 0xA3:
    case 0xB1:
    case 0xB3:
    case 0xB5:
    case 0xC1:
    case 0xC3:
    case 0xC5:
    case 0xC7:
    case 0xC9:
        AppendFormat(out, " %d (%02Xh)", data, data);
        break;
    case 0xA5:
        // 0 and 0xFF have meanings of their own. Other values hold a short address above the low
        // bit: 7 gives 7 / 2 + 1 = 4.
        if (data == 0)
            out += " All Ballasts";
        else if (data == 0xFF)
            out += " Ballasts Without Short Address";
        else
            AppendFormat(out, " Address %d", data / 2 + 1);
        break;
    case 0xB7:
        // 0xFF is no address and is shown as a bare number. Otherwise the address is coded as for
        // Initialise, so 7 reads "(Address 4)".
        if (data == 0xFF)
            out += " (255)";
        else
            AppendFormat(out, " (Address %d)", data / 2 + 1);
        break;
    default:
        break;
    }
    return out;
}

// The answer packs the opcode into bits 0 to 7, the device type into bits 8 to 15, DTR0 into bits
// 16 to 23 and DTR1 into bits 24 to 31. Parts that are not found stay 0. The rows are those of the
// view store, so the caller must hold the lock.
uint32_t CHistoryDaliDE::AssembleCommand(int32_t row) const
{
    uint32_t word = 0;
    if (!GetRecordWord(row, word)) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    uint32_t v = Byte1(word);
    // The oldest row has nothing before it, so the opcode stands alone.
    if (row == 0)
        return v;
    uint32_t before = 0;
    if (!GetRecordWord(row - 1, before)) {
        ReportAssert(kModule, __LINE__);
        return v;
    }
    // Opcodes below 224 do not depend on a device type. From 224 on, the same opcode means
    // different things for different types.
    if (v < 224)
        return v;

    // The device type comes from an Enable Device Type frame one or two rows back.
    int32_t e = 0;
    uint32_t enable = 0;
    // The nearest row is tried first. If the frame is two rows back, the row between is not
    // checked; a command sent twice puts its own first copy there.
    if (Byte0(before) == kEnableDeviceTypeFrame) {
        e = row - 1;
        enable = before;
    } else if (row >= 2) {
        if (!GetRecordWord(row - 2, enable)) {
            ReportAssert(kModule, __LINE__);
            return v;
        }
        if (Byte0(enable) != kEnableDeviceTypeFrame)
            return v;
        e = row - 2;
    } else {
        // Row 1 has a single row before it. If that is no Enable Device Type frame, the type stays
        // 0.
        return v;
    }
    // Device type 8 with opcode 0xE7 gives 0x8E7, which is 2279, the form the command tables use.
    v |= static_cast<uint32_t>(Byte1(enable)) << 8;

    // 498 and 2298 in decimal, the queries whose meaning is chosen by DTR0. That frame must stand
    // directly before the Enable Device Type frame.
    if (v == 0x1F2 || v == 0x8FA) {
        if (e > 0) {
            uint32_t dtr0 = 0;
            if (!GetRecordWord(e - 1, dtr0)) {
                ReportAssert(kModule, __LINE__);
                return v;
            }
            if (Byte0(dtr0) == kDtr0Frame)
                v |= static_cast<uint32_t>(Byte1(dtr0)) << 16;
        }
        return v;
    }
    // 2272, 2273, 2279 and 2290 in decimal, the colour commands that take a 16-bit value from both
    // registers.
    if (v == 0x8E0 || v == 0x8E1 || v == 0x8E7 || v == 0x8F2) {
        // The order looked for is DTR1, DTR0, Enable Device Type, command. Frames C3 01, A3 72, C1
        // 08 and then opcode E7 give 0x017208E7.
        if (e >= 2) {
            uint32_t dtr1 = 0;
            uint32_t dtr0 = 0;
            if (!GetRecordWord(e - 2, dtr1) || !GetRecordWord(e - 1, dtr0)) {
                ReportAssert(kModule, __LINE__);
                return v;
            }
            // DTR0 is used just when DTR1 is in its place too, so a low byte is never shown as if
            // it were a whole value.
            if (Byte0(dtr1) == kDtr1Frame) {
                v |= static_cast<uint32_t>(Byte1(dtr1)) << 24;
                if (Byte0(dtr0) == kDtr0Frame)
                    v |= static_cast<uint32_t>(Byte1(dtr0)) << 16;
            }
        }
    }
    return v;
}

std::string CHistoryDaliDE::GetCommandText(uint32_t v, uint8_t byte0, uint32_t kind)
{
    std::string out;
    // An even address byte makes the value a level. GetCommandCellText sends odd ones here and
    // writes levels itself.
    if ((byte0 & 1) == 0) {
        if (v == 255)
            return "Mask / Stop Fading";
        return FormatString(out, "Direct Level %u%%", v);
    }
    if (kind == 0) {
        // The result can be ignored, because the text is filled in even for a command without a
        // name.
        GetStandardCommandText(out, v);
        return out;
    }
    // The maker's commands are named by the opcode alone, and they come before the key presses and
    // the standard names.
    if (const char* name = FindName(kControlDeviceCommands, v & 0xFF))
        return name;
    // Keys count from 1: 64 is key 1 and 95 is key 32. The alternate range below does the same
    // from 96 to 127.
    if (v >= 64 && v <= 95)
        return FormatString(out, "Key Press %u", v - 63);
    if (v >= 96 && v <= 127)
        return FormatString(out, "Key Press %u (Alternate)", v - 95);
    std::string standard;
    // Here the result matters. A standard name is kept with the mark "[17]", while the fallback
    // text for an unknown command is dropped for the one below.
    if (GetStandardCommandText(standard, v))
        return FormatString(out, "[17] %s", standard.c_str());
    return FormatString(out, "Extended Command %d (0x%02X)", static_cast<int>(v), v);
}

// The answer tells whether the command is known. The text is set in both cases, so a caller that
// just wants something to show need not look at the answer.
bool CHistoryDaliDE::GetStandardCommandText(std::string& out, uint32_t v)
{
    const uint32_t deviceType = (v >> 8) & 0xFF;
    const uint32_t opcode = v & 0xFF;
    const uint32_t dtr0 = (v >> 16) & 0xFF;
    const uint32_t dtr1 = (v >> 24) & 0xFF;
    out.clear();

    if (deviceType == 0) {
        // In these families the low half of the opcode is a scene or group from 0 to 15, shown
        // from 1: 0x43 reads "Store DTR as Scene 4".
        const int n = static_cast<int>((v & 0x0F) + 1);
        // The high half picks the family. These opcodes are missing from kGearCommands, so they
        // must be handled before the table is searched.
        switch (opcode & 0xF0) {
        case 0x10:
            FormatString(out, "%s %d", GetLang().GetText(634).c_str(), n);
            return true;
        case 0x40:
            FormatString(out, "Store DTR as Scene %d", n);
            return true;
        case 0x50:
            FormatString(out, "Remove From Scene %d", n);
            return true;
        case 0x60:
            FormatString(out, "Add to Group %d", n);
            return true;
        case 0x70:
            FormatString(out, "Remove From Group %d", n);
            return true;
        case 0xB0:
            FormatString(out, "Query Scene %d Level", n);
            return true;
        default:
            break;
        }
    }

    // Leaves out the register bytes, which would keep any table value from matching. Device type 1
    // with opcode 242 gives 498.
    const uint32_t command = v & 0xFFFF;
    const char* name = nullptr;
    switch (deviceType) {
    case 0:
        // Off, up and down come from the language table and the other gear commands from literals.
        if (command < std::size(kGearCommandLangIds)) {
            out = GetLang().GetText(kGearCommandLangIds[command]);
            return true;
        }
        name = FindName(kGearCommands, command);
        break;
    case 1:
        if (command == 498) {
            if (dtr0 < std::size(kTestTimingQueries))
                out = kTestTimingQueries[dtr0];
            else
                FormatString(out, "Query Test Timimg [%u]", dtr0);
            return true;
        }
        name = FindName(kEmergencyCommands, command);
        break;
    case 4:
        name = FindName(kDimmerCommands, command);
        break;
    case 6:
        name = FindName(kLedCommands, command);
        break;
    case 8:
        switch (command) {
        case 2272:
        case 2273: {
            // DTR1 is the high byte. The bracket shows the value as a share of 65536: 0x5000 is
            // 20480 and reads 0.31.
            const uint32_t value = dtr1 * 256 + dtr0;
            FormatString(out, command == 2272 ? "Set Temporary x-Coordinate = %u (%0.2lf)"
                                              : "Set Temporary y-Coordinate = %u (%0.2lf)",
                         value, value / 65536.0);
            return true;
        }
        case 2279:
            out = "Set Temporary Colour Temperature Tc";
            AppendColourTemperature(out, v);
            return true;
        case 2290:
            out = "Store Colour Temperature Tc Limit";
            AppendColourTemperature(out, v);
            return true;
        case 2298:
            // The DTR0 value picks the query's name. One without a name is shown as a number and
            // still counts as a known command.
            if (const char* query = FindName(kColourValueQueries, dtr0))
                out = query;
            else
                FormatString(out, "Query Colour Value [%u]", dtr0);
            return true;
        default:
            name = FindName(kColourCommands, command);
            break;
        }
        break;
    default:
        break;
    }
    // Opcode 255 asks for the version in each of the four device types decoded here. Their tables
    // leave it out, so the name is still null: 0x6FF reads "Query Extended 6 Version Number".
    if (name == nullptr && opcode == 255 &&
        (deviceType == 1 || deviceType == 4 || deviceType == 6 || deviceType == 8)) {
        FormatString(out, "Query Extended %u Version Number", deviceType);
        return true;
    }
    if (name != nullptr) {
        out = name;
        return true;
    }
    // Numbers stand in for a missing name. Value 11 reads "Command 11 (0x0B)"; device type 2 with
    // opcode 0xE0 reads "Extended 2 Command 224 (0xE0)".
    if (command < 256)
        FormatString(out, "Command %d (0x%02X)", static_cast<int>(command), command);
    else
        FormatString(out, "Extended %d Command %d (0x%02X)", static_cast<int>(deviceType), static_cast<int>(opcode),
                     opcode);
    return false;
}

// ---- Replies ----------------------------------------------------------------------------

std::string CHistoryDaliDE::GetReplyText(int32_t row, uint32_t word) const
{
    const uint32_t code = GetCode(word);
    // The two special codes go first and codes above them are events, which have no reply. What is
    // left is the reply byte itself.
    if (code == kNoReply)
        return kNoReplyText;
    if (code == kMultiReply)
        return kMultiReplyText;
    if (code > kMultiReply)
        return std::string();
    const auto reply = static_cast<uint8_t>(code);
    const uint8_t byte0 = Byte0(word);
    std::string out;
    // Replies to extended frames are shown as plain numbers, because the decoding below knows
    // standard commands alone.
    if (GetFrameKind(word) != 0)
        return FormatString(out, "%d (%02Xh)", reply, reply);
    // Must come before AssembleCommand: the second byte of a special command is data and would be
    // taken for an opcode.
    if (IsSpecialCommandByte(byte0))
        return FormatSpecialReply(byte0, reply);
    // The register bytes are cut off, leaving device type * 256 + opcode. So a reply to a device
    // type command never matches the plain gear opcodes.
    return FormatStandardReply(AssembleCommand(row) & 0xFFFF, reply);
}

// The address byte is passed on in place of a command number. That works as 0xA9, 0xB9 and 0xBB
// are 169, 185 and 187, none of which FormatReplyValue shows as bits.
std::string CHistoryDaliDE::FormatSpecialReply(uint8_t byte0, uint8_t reply)
{
    std::string out;
    switch (byte0) {
    case 0xA9:
    case 0xB9:
        return FormatYesNoReply(byte0, reply);
    case 0xBB:
        // A short address comes back with the low bit set and the top bit clear: 7 reads "Ad 4".
        // Anything else, such as 255, is shown as a number.
        if ((reply & 1) != 0 && reply < 128)
            return FormatString(out, "Ad %d", reply / 2 + 1);
        return FormatReplyValue(byte0, reply);
    default:
        // Other special commands show no reply, even if the record holds a value.
        return out;
    }
}

std::string CHistoryDaliDE::FormatStandardReply(uint32_t command, uint8_t reply)
{
    std::string out;
    // These queries are answered by yes or by silence; silence is handled before this as no reply.
    if (command >= 145 && command <= 150)
        return FormatYesNoReply(command, reply);
    switch (command) {
    case 151:
        return FormatString(out, "%d", reply);
    case 165:
        // One byte holds two values, the fade time in the high half and the fade rate in the low
        // half: 0x47 reads "FT(4) FR(7)".
        return FormatString(out, "FT(%d) FR(%d)", reply >> 4, reply & 0x0F);
    case 197:
        return FormatString(out, "%d (%02Xh)", reply, reply);
    default:
        return FormatReplyValue(command, reply);
    }
}

std::string CHistoryDaliDE::FormatYesNoReply(uint32_t command, uint8_t reply)
{
    std::string out;
    // Only 255 means yes. Another value is shown as received and not turned into a no.
    if (reply == 255)
        return FormatString(out, "Yes (%d)", 255);
    return FormatReplyValue(command, reply);
}

std::string CHistoryDaliDE::FormatReplyValue(uint32_t command, uint8_t reply)
{
    std::string out;
    // The status and the two group queries answer with a set of flags, so the bits are written out
    // from bit 7 down to bit 0. A reply of 5 reads "00000101".
    if (command == 144 || command == 192 || command == 193) {
        for (int bit = 7; bit >= 0; --bit)
            out += ((reply >> bit) & 1) != 0 ? '1' : '0';
        return out;
    }
    return FormatString(out, "%d (%02Xh)", reply, reply);
}
