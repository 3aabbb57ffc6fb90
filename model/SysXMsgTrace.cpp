/*
 * Turns a system message into one readable line for logs. TraceSysXMsg first offers the message to
 * TraceWholeMessage, which has complete sentences for some commands; otherwise the address levels
 * and the operation text are written. Operation data, time stamp, payload and destinations are
 * then appended in that order, unless an earlier part ends the line. A payload that is itself a
 * message is traced by calling TraceSysXMsg again. The only shared state is the atomic group-name
 * query, and the log functions at the end add the caller's text and pass the line on.
 */
#include "model/SysXMsgTrace.h"

#include <cstdio>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "foundation/ColourValue.h"
#include "foundation/Diagnostics.h"
#include "foundation/HundredthsDuration.h"
#include "foundation/Lang.h"
#include "foundation/LevelValue.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/TimeTexts.h"
#include "model/BigSceneType.h"
#include "model/SysXCommandDisplayNames.h"
#include "model/SysXLevelNames.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/WfmAction.h"

namespace {

constexpr const char* kModule = "SysXMsgTrace";

constexpr uint32_t kTextDirectLevel = 1062; // the word in front of a direct level
constexpr uint32_t kTextNoChange = 1256;    // a level that leaves the output as it is

constexpr uint32_t kTextGroupWord = 941;    // the word in front of a group's number

// The description mode of a scene word that may name the routing entry it triggers.
constexpr uint32_t kRoutedByEntryName = 0;

// While this is null, groups are shown by a language text and their number.
std::atomic<GroupNameOrNumberQuery> g_groupNameOrNumber{nullptr};

constexpr size_t kPayloadHexBytes = 64;
// An embedded text that overflows its limit keeps this many characters.
constexpr size_t kEmbeddedCutLength = 95;


// The start value of a level, 0 when the message has no such level.
uint32_t LevelStart(const CXMsg& msg, uint16_t level)
{
    uint32_t start = 0;
    uint32_t end = 0;
    return msg.GetAddress(level, start, end) ? start : 0;
}

// Takes the upper half of the operation word; the lower half is the parameter.
uint16_t CommandOf(const CXMsg& msg)
{
    return static_cast<uint16_t>(msg.GetOperation() >> 16);
}

std::string FadeText(uint32_t hundredths)
{
    if (hundredths == 0)
        return ", Immediately";
    return ", Fade Time " + FormatHundredthsDuration(hundredths, false);
}

// "Router.Subnet.Device" of the emergency texts, both ids shown from 1.
std::string DeviceText(const CXMsg& msg, const CXNode* node)
{
    std::string text;
    return FormatString(text, "%s.%u.%u", FormatRouterAddressText(LevelStart(msg, 1), node).c_str(),
                        LevelStart(msg, 2) + 1u, LevelStart(msg, 3) + 1u);
}

// Tenths of a percent as "%d.%d%%". The sign is written from the tenths, so
// that a value between -1 % and 0 keeps its minus.
std::string TenthsPercentText(int32_t tenths)
{
    const int32_t magnitude = tenths < 0 ? -tenths : tenths;
    std::string text;
    return FormatString(text, "%s%d.%d%%", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
}

// Integer division rounded half away from zero.
int32_t DivideRounded(int32_t value, int32_t divisor)
{
    return (value + (value < 0 ? -divisor / 2 : divisor / 2)) / divisor;
}

// Tells TraceSysXMsg how to go on. Generic asks for the address levels and operation text, Written
// replaces only those two, and Ends means that nothing more is appended, not even data, time stamp
// or destinations.
enum class WholeText { Generic, Written, Ends };

const char* FunctionOrDuration(bool function)
{
    return function ? "Function" : "Duration";
}

// The texts that describe a whole message for some commands, in place of the
// address levels and the operation text.
WholeText TraceWholeMessage(const CXMsg& msg, std::string& text, const CXNode* node)
{
    const uint16_t cmd = CommandOf(msg);
    const uint16_t parameter = msg.GetParameter();
    const uint32_t data = msg.GetOperationDataOrZero();
    const bool group = msg.IsGroupMessage();
    switch (cmd) {
    case SysXCallSceneLastTP:
    case SysXStoreSceneCurrentLevel: {
        BigSceneType scene;
        // A message that does not yield a scene word has written nothing yet, so the generic text
        // can still take over.
        if (!scene.SetByXMsg(msg))
            return WholeText::Generic;
        text += scene.GetActionText();
        text += ' ';
        if (scene.Action() == BigSceneType::kSceneRecall && scene.Group() == BigSceneType::kNoGroup) {
            // Without a group the block bits carry the subnet.
            const uint32_t word = scene.Word();
            // Bit 15 stands for the first subnet; otherwise bits 12-15 count from 0. Example: a
            // word of 0x2300 gives subnet 3, and the description below is then made from 0x0300,
            // with the block bits cleared so they are not read as a block.
            const uint32_t subnet = (word & 0x8000) ? 1u : ((word >> 12) & 0xF) + 1u;
            AppendFormat(text, "Subnet %d ", static_cast<int>(subnet));
            scene = BigSceneType(word & ~0xF000u);
        }
        text += scene.GetRoutedDescription(kRoutedByEntryName, node);
        return WholeText::Written;
    }
    case SysXEnable: {
        // Only the conditions' form of the command has a text of its own.
        uint32_t routerStart = 0;
        uint32_t routerEnd = 0;
        if (msg.GetAddress(1, routerStart, routerEnd) && routerStart != SysXPseudoSubnetConditions)
            return WholeText::Written;
        text += parameter == 0 ? "Disables " : "Enables ";
        uint32_t start = 0;
        uint32_t end = 0;
        msg.GetAddress(2, start, end);
        if (start == end)
            AppendFormat(text, "Scene %u", start + 1u);
        else
            AppendFormat(text, "Scenes %u-%u", start + 1u, end + 1u);
        // Cleared so that nothing of the scene range carries over into the entries.
        start = end = 0;
        msg.GetAddress(3, start, end);
        // Must come before the other two tests: the full range would otherwise read "Entries
        // 1-65536".
        if (start == 0 && end == SYSX_BROADCAST)
            text += ", All Entries";
        else if (start == end)
            AppendFormat(text, ", Entry %u", start + 1u);
        else
            AppendFormat(text, ", Entries %u-%u", start + 1u, end + 1u);
        return WholeText::Ends;
    }
    case SysXAction:
        TraceSendAndAction(msg, text, node);
        return WholeText::Ends;
    case SysXDisco:
        // Discovery messages stay in network order: their words mean nothing here.
        ReportAssert(kModule, __LINE__);
        return WholeText::Ends;
    // The low half of the data word is the measured value and the high half the setting. Example:
    // 12150 / 100 - 100 shows as 21.5.
    case SysXUILogRequest: {
        // Hundredths of a degree, offset by 100 degrees.
        const double reading = (data & 0xFFFF) / 100.0 - 100.0;
        const double setting = (data >> 16) / 100.0 - 100.0;
        AppendFormat(text, "Thermostat ,T:%4.1f,S:%4.1f", reading, setting);
        return WholeText::Written;
    }
    case SysXCallSceneLEDOnly: {
        // The word's constructor reports a message it cannot read.
        text += BigSceneType(msg).GetRoutedDescription(kRoutedByEntryName, nullptr);
        text += " *** LED UPDATE ONLY ***";
        return WholeText::Written;
    }
    case SysXPIRForceUnoccupied:
        text += "SysXPIRForceUnoccupied";
        return WholeText::Written;
    case SysXStartEmergencyOOBFT:
    case SysXStartEmergencyOOBDT:
        AppendFormat(text, "Start Emergency %s Test on matching Autogrouped devices",
                FunctionOrDuration(cmd == SysXStartEmergencyOOBFT));
        return WholeText::Written;
    case SysXStartEmergencyFT:
    case SysXStartEmergencyDT:
        // A group message names its group, any other the single device at address levels 1 to 3.
        // The other emergency commands below that can address either make the same choice.
        if (group)
            AppendFormat(text, "Start Emergency %s Test on %s", FunctionOrDuration(cmd == SysXStartEmergencyFT),
                    TraceGroupNameOrNumber(msg.GetGroup()).c_str());
        else
            AppendFormat(text, "Start Emergency %s Test on Device %s", FunctionOrDuration(cmd == SysXStartEmergencyFT),
                    DeviceText(msg, node).c_str());
        return WholeText::Written;
    case SysXStopEmergencyTest:
        if (group)
            AppendFormat(text, "Stop Emergency Test on %s", TraceGroupNameOrNumber(msg.GetGroup()).c_str());
        else
            AppendFormat(text, "Stop Emergency Test on Device %s", DeviceText(msg, node).c_str());
        return WholeText::Written;
    case SysXEmergencyInhibit: {
        const char* startStop = parameter == 0 ? "Stop" : "Start";
        if (group)
            AppendFormat(text, "%s Emergency Inhibit on %s", startStop,
                    TraceGroupNameOrNumber(msg.GetGroup()).c_str());
        else
            AppendFormat(text, "%s Emergency Inhibit on Device %s", startStop, DeviceText(msg, node).c_str());
        return WholeText::Written;
    }
    case SysXEmergencyRest:
        if (group)
            AppendFormat(text, "Start Emergency Rest on %s", TraceGroupNameOrNumber(msg.GetGroup()).c_str());
        else
            AppendFormat(text, "Start Emergency Rest on Device %s", DeviceText(msg, node).c_str());
        return WholeText::Written;
    case SysXSetTestMode:
        AppendFormat(text, "Set Test Mode %s", parameter == 0 ? "Disabled" : "Enabled");
        return WholeText::Written;
    case SysXFinishEmergencyFT:
    case SysXFinishEmergencyDT: {
        const bool function = cmd == SysXFinishEmergencyFT;
        // For a function test any bit set is a failure. For a duration test only the top bit
        // counts, because the lower bits carry a time offset. Data of 1 is therefore "Failed" for
        // the first and "Pass" for the second.
        const bool failed = function ? data != 0 : (data & 0x80000000u) != 0;
        const char* result = failed ? "Failed" : "Pass";
        if (group) {
            AppendFormat(text, "%s Emergency %s Test on %s", result, FunctionOrDuration(function),
                    TraceGroupNameOrNumber(msg.GetGroup()).c_str());
        } else {
            AppendFormat(text, "%s Emergency %s Test on Device %s", result, FunctionOrDuration(function),
                    DeviceText(msg, node).c_str());
            const uint32_t offset = data & TimeOfDayWord::kSecondsMask;
            // The offset is shown only for the duration test of a single device, and left out when
            // it is 0.
            if (!function && offset != 0)
                text += ", " + FormatOffsetDuration(TimeOfDayWord(offset));
        }
        return WholeText::Written;
    }
    case SysXEmergencyRouterFault:
        AppendFormat(text, "Emergency test may be incomplete due to a fault on Router %s",
                FormatRouterAddressText(LevelStart(msg, 1), node).c_str());
        return WholeText::Written;
    case SysXEmergencySubnetFault:
        AppendFormat(text, "Emergency test may be incomplete due to a fault on Subnet %s.%u",
                FormatRouterAddressText(LevelStart(msg, 1), node).c_str(), LevelStart(msg, 2) + 1u);
        return WholeText::Written;
    case SysXEmergencyNotTestedFT:
    case SysXEmergencyNotTestedDT:
        AppendFormat(text, "Emergency %s Test never performed on Device %s",
                FunctionOrDuration(cmd == SysXEmergencyNotTestedFT), DeviceText(msg, node).c_str());
        return WholeText::Written;
    case SysXEmergencyStillPendingFT:
    case SysXEmergencyStillPendingDT:
        AppendFormat(text, "Emergency %s Test still pending on Device %s",
                FunctionOrDuration(cmd == SysXEmergencyStillPendingFT), DeviceText(msg, node).c_str());
        return WholeText::Written;
    case SysXUpdateGroupDescription:
        AppendFormat(text, "Update Group Description: G %u", msg.GetGroup());
        return WholeText::Written;
    default:
        return WholeText::Generic;
    }
}

// The address levels, or "Null Tree", then the operation text.
void TraceGeneric(const CXMsg& msg, std::string& text, const CXNode* node)
{
    // The count includes the header word, so the levels run from 1 to chain - 1. With chain = 4,
    // levels 1, 2 and 3 are written; with 1 or less the loop does not run and "Null Tree" stands
    // in for the address.
    const uint16_t chain = msg.GetChainWordCount();
    if (chain < 2)
        text += "Null Tree";
    for (uint16_t level = 1; level < chain; ++level)
        TraceAddressLevel(msg, text, level, node);
    TraceOperationValue(msg, text);
}

// The payload; true when the line ends with it (an embedded message).
bool TracePayload(const CXMsg& msg, std::string& text)
{
    const uint16_t size = msg.GetPayloadSize();
    const uint8_t* payload = msg.GetPayload();
    // The embedded branch relies on a size above 0: it reads the first word of its copy.
    if (size == 0 || payload == nullptr)
        return false;
    const bool hasOperation = msg.HasOperation();
    const uint16_t cmd = CommandOf(msg);
    // The same four commands as in EmbedsMessage of the byte-order code; the two lists have to
    // agree, or a payload would be traced in the wrong byte order.
    if (hasOperation && (cmd == SysXUIBrowseGet || cmd == SysXUIBrowseGetRecursive || cmd == SysXUIBrowseReply ||
                         cmd == SysXBrowseGetVarLenField)) {
        // A copy of the payload alone, its length field held within it: an
        // embedded header that claims more must not lead the trace past the
        // outer message.
        std::vector<SysXMsg> words((size + 3u) / 4u, 0);
        std::memcpy(words.data(), payload, size);
        if ((words[0] & SYSX_HDR_LENGTH) > size)
            words[0] = (words[0] & ~SYSX_HDR_LENGTH) | size;
        std::string embedded;
        // words is declared first and so outlives inner. The embedded length is held within the
        // payload, which is shorter than the outer message, so each nested trace works on less and
        // the recursion ends.
        const CXMsg inner(words.data());
        TraceSysXMsg(inner, embedded, nullptr);
        // Two limits apply: the embedded text alone is cut to 95 characters plus " ...", and if it
        // still does not fit together with the line so far, a fixed note replaces it.
        if (embedded.size() > kSysXEmbeddedTraceLimit) {
            embedded.resize(kEmbeddedCutLength);
            embedded += " ...";
        }
        text += " (";
        if (text.size() + embedded.size() >= kSysXEmbeddedTraceLimit)
            text += "Tree Text Truncated";
        else
            text += embedded;
        text += ")";
        return true;
    }
    // An operation word below 0x10000 has command 0. Only then is a payload of exactly this size
    // shown as a colour; with any other command it goes out as hex.
    if (size == sizeof(ColourValue) && hasOperation && msg.GetOperation() < 0x10000u) {
        // Assembled byte by byte with byte 0 lowest, so neither the alignment of the payload nor
        // the host's byte order matters. Bytes 01 02 followed by zeros give 0x0201.
        uint64_t word = 0;
        for (size_t i = 0; i < sizeof(ColourValue); ++i)
            word |= static_cast<uint64_t>(payload[i]) << (8 * i);
        ColourValue colour;
        colour.SetWord(word);
        std::string colourText;
        colour.ToText(&colourText, true);
        text += colourText;
        return false;
    }
    AppendFormat(text, ", Payload (%u bytes): ", static_cast<unsigned>(size));
    TracePayloadHex(msg, text);
    return false;
}

// The position of a name in the table is its bit number in SysXDestination, so a new destination
// bit needs its name at the same place. Example: a set of 5 (bits 0 and 2) gives " Send_Internal
// Send_Clients".
void TraceDestinations(const CXMsg& msg, std::string& text)
{
    static constexpr const char* kNames[] = {" Send_Internal", " Send_Routers", " Send_Clients", " Send_Client",
                                             " Send_BrenikNetClients"};
    const uint32_t destinations = msg.GetDestinations();
    if (destinations == Send_NoWhere) {
        text += " Send_NoWhere";
        return;
    }
    for (size_t bit = 0; bit < std::size(kNames); ++bit) {
        if (destinations & (1u << bit))
            text += kNames[bit];
    }
}

} // namespace

// Replaces the content of text, except when no message is attached: then text is left as the
// caller passed it.
void TraceSysXMsg(const CXMsg& msg, std::string& text, const CXNode* node, bool withDestinations)
{
    const SysXMsg* words = msg.GetWords();
    if (words == nullptr)
        return;
    // Tested before anything else is read, because the words after the header are coded bytes here
    // and not address or operation words.
    if (words[0] & SYSX_HDR_COMPRESSED) {
        text = "Tracing of compressed messages is not supported yet";
        return;
    }
    // The parts below only append, and TraceAddressLevel decides by an empty text whether a comma
    // is needed.
    text.clear();
    if (!msg.HasOperation()) {
        // Also the line of a message whose parse was refused: nothing of it is read but the header.
        text += "A Message without Command !";
    } else {
        const WholeText whole = TraceWholeMessage(msg, text, node);
        if (whole == WholeText::Ends)
            return;
        if (whole == WholeText::Generic)
            TraceGeneric(msg, text, node);
    }
    // These parts are appended to a Written text as well as to the generic one; commands whose
    // sentence already covers the data word are skipped inside TraceOperationData.
    if (msg.HasOperationData())
        TraceOperationData(msg, text);
    uint32_t stamp = 0;
    if (msg.GetTimeStamp(stamp)) {
        char timeText[kTimeValueTextSize];
        FormatTimeValueTo(stamp, timeText, sizeof timeText);
        AppendFormat(text, ", %s(%08x)", timeText, stamp);
    }
    if (TracePayload(msg, text))
        return;
    if (withDestinations)
        TraceDestinations(msg, text);
}

// The level is checked first so that no text is built for a line that would be dropped. The escape
// string is split in two literals because the digits of "38m" would otherwise be read as part of
// the hexadecimal escape.
void TraceSysXMsgToLog(const CXMsg& msg, DiagnosticsFeatureWord featureWord, const char* prefix)
{
    if (!DiagShouldLog(featureWord, DL_DETAIL))
        return;
    std::string line;
    TraceSysXMsg(msg, line, nullptr);
    // The escape byte and "38m" colour the line on the console.
    DiagLog(featureWord, DL_DETAIL, 0, "\x1b"
                                                    "38m%s%s",
                         prefix != nullptr ? prefix : "", line.c_str());
}

// Writes at most the first 64 bytes, two digits each, without a mark where it stops. TracePayload
// puts the full size in front, which shows whether bytes were left out.
void TracePayloadHex(const CXMsg& msg, std::string& text)
{
    const uint8_t* payload = msg.GetPayload();
    if (payload == nullptr)
        return;
    const size_t count = std::min<size_t>(msg.GetPayloadSize(), kPayloadHexBytes);
    for (size_t i = 0; i < count; ++i)
        AppendFormat(text, "%02X", payload[i]);
}

void TraceAddressLevel(const CXMsg& msg, std::string& text, uint16_t level, const CXNode* node)
{
    if (!text.empty())
        text += ", ";
    const char* name = GetSysXLevelName(level);
    bool groupNumber = false; // a group in the groups container is shown as it is, not from 1
    uint32_t subnetStart = 0;
    uint32_t subnetEnd = 0;
    // Level 2 is looked up whatever level is being written, because its value decides what the
    // deeper levels are called. A pseudo subnet needs only its container's name at level 2, while
    // levels 3 and 4 go on below with a changed name.
    if (msg.GetAddress(2, subnetStart, subnetEnd)) {
        switch (subnetStart) {
        case SysXPseudoSubnetGroups:
            if (level == 2) {
                text += "Groups";
                return;
            }
            if (level == 3) {
                name = "Group";
                groupNumber = true;
            }
            break;
        case SysXPseudoSubnetConditions:
            if (level == 2) {
                text += "Conditions";
                return;
            }
            if (level == 3)
                name = "Condition";
            else if (level == 4)
                name = "Term";
            break;
        case SysXPseudoSubnetRoutingEntries:
        case SysXPseudoSubnetScheduler:
            if (level == 2) {
                text += subnetStart == SysXPseudoSubnetRoutingEntries ? "Routing" : "Scheduler";
                return;
            }
            if (level == 3)
                name = "Entry";
            break;
        default:
            break;
        }
    }
    uint32_t start = 0;
    uint32_t end = 0;
    msg.GetAddress(level, start, end);
    // Has to precede the range test, which would also match and print 1-65536.
    if (start == 0 && end == SYSX_BROADCAST) {
        AppendFormat(text, "%s Broadcast", name);
        return;
    }
    // The last level of a group-addressed message is the group.
    if (msg.IsGroupMessage() && level + 1 == msg.GetChainWordCount()) {
        text += TraceGroupNameOrNumber(msg.GetGroup());
        return;
    }
    // Stored values count from 0 and are shown from 1, so a range of 0 to 3 reads "1-4".
    if (start != end) {
        AppendFormat(text, "%s %u-%u", name, start + 1u, end + 1u);
        return;
    }
    if (level >= 2) {
        AppendFormat(text, "%s %u", name, groupNumber ? start : start + 1u);
        return;
    }
    // Only level 1 gets here: a router is shown as a dotted address and not as a number.
    AppendFormat(text, "%s %s", name, FormatRouterAddressText(start, node).c_str());
}

// Writes the command and what its parameter means. For some commands the amount or fade time comes
// later, from TraceOperationData, so the two functions have to be changed together.
void TraceOperationValue(const CXMsg& msg, std::string& text)
{
    if (!msg.HasOperation())
        return;
    const uint16_t cmd = CommandOf(msg);
    const uint16_t parameter = msg.GetParameter();
    switch (cmd) {
    case SysXDirectLevelLastTP: {
        const std::string word = GetLang().GetTextA(kTextDirectLevel);
        if (parameter <= kLevelFull) {
            const double percent = static_cast<double>(parameter) / kLevelsPerPercent;
            // One decimal could round a very small level to 0.0%, which would look like off.
            if (percent > 0.0 && percent < 0.1)
                AppendFormat(text, ", %s <0.1%%", word.c_str());
            else
                AppendFormat(text, ", %s %.1lf%%", word.c_str(), percent);
        } else if (parameter == kLevelMask || parameter == 0xFFFD) {
            AppendFormat(text, ", %s %s", word.c_str(), GetLang().GetTextA(kTextNoChange).c_str());
        } else {
            AppendFormat(text, ", %s %u", word.c_str(), static_cast<unsigned>(parameter));
        }
        return;
    }
    case SysXCallSceneLastTP: {
        static constexpr const char* kSpecialLevels[] = {"Off", "Min Level", "Max Level", "Power On Level",
                                                         "System Fail Level", "Level At Power Fail"};
        text += ", ";
        // Parameters 128 to 133 index the table from 0: 128 is "Off" and 133 "Level At Power
        // Fail". Other values have their low byte moved to bits 8-15, where the scene word holds
        // the scene, so 5 becomes 0x0500.
        if (parameter >= 128 && parameter <= 133)
            text += kSpecialLevels[parameter - 128];
        else
            text += BigSceneType(static_cast<uint32_t>(parameter & 0xFF) << 8).GetSceneDescription();
        return;
    }
    case SysXStoreSceneFromTempLevels:
    case SysXStoreSceneCurrentLevel: {
        // Adding 1 turns the stored scene into the shown number, and bit 15 is the forced flag.
        // Example: 0x8004 becomes 0x8005, shown as 5 with Forced: 1.
        const uint32_t next = parameter + 1u;
        AppendFormat(text, ": %s %d, Forced: %u", GetSysXCommandDisplayName(cmd), static_cast<int>(next & 0x7FFF),
                (next >> 15) & 1u);
        return;
    }
    case SysXEnable:
        text += parameter != 0 ? ", enables" : ", disables";
        return;
    case SysXUIBrowseSet:
    case SysXUIBrowseGet:
    case SysXUIBrowseReply:
    case SysXUIBrowseFile:
    case SysXBrowseGetVarLenField:
    case SysXBlindsControl:
        AppendFormat(text, ": %s 0x%04hX", GetSysXCommandDisplayName(cmd), parameter);
        return;
    case SysXModifyProportionWithSceneMask:
    case SysXDirectProportionWithSceneMask:
    case SysXDirectLevelSceneMask:
        AppendFormat(text, ": %s by ", GetSysXCommandDisplayName(cmd));
        // The top byte of the data word holds the scene of the mask and is moved to bits 8-15 of a
        // scene word. Data of 0x05000064 gives 0x0500.
        text += BigSceneType((msg.GetOperationDataOrZero() >> 24) << 8).GetSceneDescription();
        return;
    // Only the name is written here; the amount and its direction are added by TraceOperationData
    // when there is a data word.
    case SysXModifyProportion:
        AppendFormat(text, ": %s", "Modify Proportion");
        return;
    case SysXDirectProportion:
        // 25600 is 0 %, 51200 is 100 %.
        AppendFormat(text, ": %s", "Direct Proportion");
        text += ' ';
        // One percent is 256 steps, and the factor 10 keeps one decimal. Example: 38400 - 25600 =
        // 12800, times 10 and divided by 256 is 500, shown as 50.0%.
        text += TenthsPercentText(DivideRounded((static_cast<int32_t>(parameter) - 25600) * 10, 256));
        return;
    case SysXModifyLevelWithSceneMask:
    case SysXModifyLevel:
    case SysXDiscoStopFTPServerImagesProgress:
    case SysXDiscoCancelFTPServerProgress: {
        const uint32_t nibble = parameter & 0xF;
        // Only this command names a block, and only when enabling: bits 4-7 hold the block counted
        // from 0. Parameter 0x21 reads "Block 3 Enable".
        if (cmd == SysXDiscoCancelFTPServerProgress && nibble != 0)
            AppendFormat(text, ": %s Block %d %s", GetSysXCommandDisplayName(cmd),
                    static_cast<int>(((parameter >> 4) & 0xF) + 1), "Enable");
        else
            AppendFormat(text, ": %s %s", GetSysXCommandDisplayName(cmd), nibble != 0 ? "Enable" : "Disable");
        return;
    }
    case SysXPIRHoldRetrigger:
        AppendFormat(text, ": %s with parameter %u", "Hold Retrigger", static_cast<unsigned>(parameter));
        return;
    default:
        AppendFormat(text, ": %s %d", GetSysXCommandDisplayName(cmd), static_cast<int>(parameter));
        return;
    }
}

void TraceOperationData(const CXMsg& msg, std::string& text)
{
    uint32_t data = 0;
    if (!msg.GetOperationData(data))
        return;
    const uint16_t cmd = CommandOf(msg);
    const uint16_t parameter = msg.GetParameter();
    switch (cmd) {
    case SysXUIBrowseSet:
    case SysXUIBrowseFile:
        // The low half is the first index and the high half the last, so 0x00090002 reads "2 to
        // 9".
        AppendFormat(text, ", %u to %u", data & 0xFFFF, data >> 16);
        return;
    case SysXUIBrowseReply:
        AppendFormat(text, ", LastChildIdx: %u", data);
        return;
    case SysXModifyProportionWithSceneMask:
    case SysXModifyProportion: {
        // The parameter is a signed change with 256 steps per percent, so it is widened through
        // int16_t first. Example: 0xF600 is -2560, which gives -100 tenths and "-10.0% (Down)". A
        // change of 0 counts as "Up".
        const int32_t tenths = DivideRounded(static_cast<int16_t>(parameter) * 10, 256);
        text += ' ';
        text += TenthsPercentText(tenths);
        AppendFormat(text, " (%s)", tenths < 0 ? "Down" : "Up");
        // The top byte is masked off because the scene-mask form keeps its scene there; without
        // the mask it would inflate the fade time.
        text += FadeText(data & 0xFFFFFF);
        return;
    }
    case SysXDirectProportionWithSceneMask:
        // The proportion byte is offset by 100: below it the proportion is negative.
        AppendFormat(text, ", Proportion %d%%", static_cast<int>((parameter >> 8) & 0xFF) - 100);
        text += FadeText(data & 0xFFFFFF);
        return;
    // Up to 51200 the level has 512 steps per percent, so 25600 reads 50%. A level of 1 to 511
    // would come out as 0% and is shown as "Min %", to tell it from off. Larger values are printed
    // as they are.
    case SysXDirectLevelSceneMask:
        if (parameter > 51200)
            AppendFormat(text, ", %u%%", static_cast<unsigned>(parameter));
        else if (parameter / 512 != 0)
            AppendFormat(text, ", %u%%", static_cast<unsigned>(parameter / 512));
        else
            text += parameter != 0 ? ", Min %" : ", Off %";
        return;
    // These commands add nothing here. Without their own cases the default would print the data
    // word, which for a finished test is its result, as a fade time.
    case SysXStartEmergencyFT:
    case SysXStartEmergencyDT:
    case SysXEmergencyIdentify:
    case SysXEmergencyInhibit:
    case SysXEmergencyRest:
    case SysXFinishEmergencyFT:
    case SysXFinishEmergencyDT:
    case SysXStartEmergencyOOBFT:
    case SysXStartEmergencyOOBDT:
    case SysXReplySensorLightLevel:
    case SysXEmergencyRouterFault:
    case SysXEmergencySubnetFault:
    case SysXEmergencyNotTestedFT:
    case SysXEmergencyNotTestedDT:
    case SysXEmergencyStillPendingFT:
    case SysXEmergencyStillPendingDT:
        return;
    case SysXSetTestMode:
        // Appended: the test mode text before it stays.
        text += data != 0 ? " Enable" : " Disable";
        return;
    default:
        // Any other command's data word is read whole as a fade time in hundredths of a second,
        // and 0 gives "Immediately".
        text += FadeText(data);
        return;
    }
}

std::string FormatRouterAddressText(uint32_t levelValue, const CXNode* node)
{
    // The router's network comes from the node's router; nodes do not exist yet,
    // so the first octet stays 0 whatever node is given.
    (void)node;
    const uint32_t firstOctet = 0;
    // The mask removes the MORE and RANGE bits along with the rest of the top byte. Example:
    // 0x80010203 becomes 0x00010203 and reads 0.1.2.3.
    const uint32_t address = (firstOctet << 24) | (levelValue & SYSX_ADDR_ROUTER_MASK);
    std::string text;
    return IPv4ToString(htonl(address), text);
}

// Passing null brings back the numbered text. The release store pairs with the acquire loads, so a
// thread that sees the new query also sees what was set up before it was installed.
void SetGroupNameOrNumberQuery(GroupNameOrNumberQuery query)
{
    g_groupNameOrNumber.store(query, std::memory_order_release);
}

GroupNameOrNumberQuery GetGroupNameOrNumberQuery()
{
    return g_groupNameOrNumber.load(std::memory_order_acquire);
}

std::string TraceGroupNameOrNumber(uint32_t group)
{
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // replaces it in between.
    if (const GroupNameOrNumberQuery query = g_groupNameOrNumber.load(std::memory_order_acquire))
        return query(group);
    return GetLang().GetTextA(kTextGroupWord) + " " + std::to_string(group);
}

// Puts the caller's formatted text, cut to its own limit, and a space in front of the trace, which
// fills what is left of the line limit. With a null format the line is the trace alone. args is
// used up by this call, and ending it stays with the caller.
std::string BuildMsgLogLine(const CXMsg& msg, const char* format, va_list args)
{
    std::string line;
    if (format != nullptr) {
        char text[kMsgLogLineLimit + 1];
        std::vsnprintf(text, sizeof text, format, args);
        line.assign(text, std::min(std::strlen(text), kMsgLogTextLimit));
        line += ' ';
    }
    std::string trace;
    TraceSysXMsg(msg, trace, nullptr);
    // The unsigned subtraction relies on kMsgLogTextLimit being smaller than kMsgLogLineLimit,
    // with room for the space.
    line.append(trace, 0, kMsgLogLineLimit - line.size());
    return line;
}

int DiagLogMsg(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const CXMsg& msg,
               const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string line = BuildMsgLogLine(msg, format, args);
    va_end(args);
    // The line goes through "%s" because traces contain percent signs, which would be taken as
    // format directives if it were the format itself.
    return DiagLog(featureWord, level, notificationType, "%s", line.c_str());
}
