// The texts that describe a routing or schedule entry in the views, property
// pages and tool tips: its kind, what it does and how it stands at run time.
// Every language text that takes values goes through the checked formatter, so
// a translation with a stray conversion cannot break the call.
#include "logic/XEventBase.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "foundation/ColourValue.h"
#include "foundation/HundredthsDuration.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/TickClock.h"
#include "foundation/tables/NodeFamilies.h"
#include "logic/XEventsBase.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "settings/UserNotification.h"

namespace {

// ---- Language texts -----------------------------------------------------------------------------

// Type names.
constexpr uint32_t kTextDaylightSaving = 10;
// Appended by GetTypeName after kTextDaylightSaving to name code 12; kTextDisableWord does the
// same for code 13.
constexpr uint32_t kTextEnableWord = 1252;
constexpr uint32_t kTextDisableWord = 1250;
constexpr uint32_t kTextFixedLight = 19;
constexpr uint32_t kTextSceneCondition = 20;
constexpr uint32_t kTextSceneDisable = 21;
constexpr uint32_t kTextSceneEnable = 22;
constexpr uint32_t kTextScheduledDisable = 29;
constexpr uint32_t kTextScheduledEnable = 32;

// Descriptions.
constexpr uint32_t kTextEthernetOutput = 2015;
constexpr uint32_t kTextTo = 2017;
constexpr uint32_t kTextNoFurtherRouting = 2018;
constexpr uint32_t kTextAfter = 2019;
constexpr uint32_t kTextDaylightSavingStarts = 2020;
constexpr uint32_t kTextDaylightSavingEnds = 2021;
constexpr uint32_t kTextEnablesRouting = 2022;
constexpr uint32_t kTextDisablesRouting = 2023;
constexpr uint32_t kTextPresenceScene = 2024; // one number: the scene
constexpr uint32_t kTextFunctionTestOf = 2025;
constexpr uint32_t kTextDurationTestOf = 2026;
constexpr uint32_t kTextConstantLightOn = 2028;
constexpr uint32_t kTextOpenLoopOn = 2029;
constexpr uint32_t kTextSceneRecallOn = 2030;
constexpr uint32_t kTextTriggerCancelled = 2031;
constexpr uint32_t kTextFollowingTheSun = 2100;
constexpr uint32_t kTextFollowingTheLight = 2101;
// The ids of these three blinds texts also stand in kTypeNames for codes 85, 96 and 97, so those
// kinds read the same as type name and as description.
constexpr uint32_t kTextBlindsSomfy = 4;
constexpr uint32_t kTextBlindsQMotion = 2105;
constexpr uint32_t kTextBlindsRS485 = 2106;
constexpr uint32_t kTextLightOverTimeOn = 2203;
constexpr uint32_t kTextDescriptionTail = 3303;

// Status.
constexpr uint32_t kTextTemporarilyDisabled = 2825;
constexpr uint32_t kTextUnoccupied = 2054;
constexpr uint32_t kTextRemainingOccupied = 2055;
constexpr uint32_t kTextRemainingTransition = 2056;
constexpr uint32_t kTextRemainingExitDelay = 2057;
constexpr uint32_t kTextLeaveLightsOn = 2058;
constexpr uint32_t kTextIdle = 2059;
constexpr uint32_t kTextSource = 2060; // one text: the address
constexpr uint32_t kTextOccupied = 2061;
constexpr uint32_t kTextTransition = 2062;
constexpr uint32_t kTextExitDelay = 2063;
// ConstantLightStatusText adds the state to this id, so the five texts must stay consecutive and
// in state order: state 3 reads text 2036.
constexpr uint32_t kTextCLFirstState = 2033; // 2033-2037: states 0-4
constexpr uint32_t kTextCLRegulatingOpen = 2038;   // the reading
constexpr uint32_t kTextCLRegulating = 2039;       // the reading and the target
constexpr uint32_t kTextCLTooBright = 2040;
constexpr uint32_t kTextCLAtMinimumFor = 2041;     // seconds
constexpr uint32_t kTextCLLightsOff = 2042;        // the reading and the target
constexpr uint32_t kTextCLUnknown = 2043;
constexpr uint32_t kTextCLSensor = 2044;           // one text: the address
constexpr uint32_t kTextCLSeveralSensors = 2045;
constexpr uint32_t kTextUnknown = 1267;
constexpr uint32_t kTextLastScene = 2032;          // the scene
constexpr uint32_t kTextLocalControl = 2160;
constexpr uint32_t kTextLoTColourOnly = 2165;
constexpr uint32_t kTextLoTIntensityAndColour = 2167;
constexpr uint32_t kTextLoTColourInTransition = 2166;
constexpr uint32_t kTextLastLevel = 1259;
constexpr uint32_t kTextNoChange = 1256;
constexpr uint32_t kTextLevelPercent = 2164;       // percent
constexpr uint32_t kTextColourTemperature = 2162;  // kelvin
constexpr uint32_t kTextChromaticity = 2163;       // x and y
constexpr uint32_t kTextColour = 2168;

// Durations.
constexpr uint32_t kTextOneDay = 2046;
constexpr uint32_t kTextDays = 2047;
constexpr uint32_t kTextOneHour = 2048;
constexpr uint32_t kTextHours = 2049;
constexpr uint32_t kTextMinutes = 2051;
constexpr uint32_t kTextOneMinuteSeconds = 2612;
constexpr uint32_t kTextMinutesSeconds = 2613;
constexpr uint32_t kTextSeconds = 2052;
constexpr uint32_t kTextOneSecond = 2053;

// The kinds whose type name is one language text.
struct TypeNameRow {
    // Pairs an action code with the id of its language text.
    uint8_t code;
    uint32_t text;
};
// GetTypeName searches this table first, so a code entered here never reaches its switch. Codes 10
// to 14 are left out because their name depends on the family or a flag, or is joined from two
// texts.
constexpr TypeNameRow kTypeNames[] = {
    {0, 25},   {1, 6},     {2, 14},    {3, 9},     {4, 18},  {5, 8},   {6, 23},  {7, 5},
    {8, 13},   {9, 33},    {71, 31},   {72, 30},   {80, 26}, {81, 34}, {82, 2071}, {84, 15},
    {85, 4},   {86, 17},   {96, 2105}, {97, 2106}, {98, 2161}, {105, 2623},
};

// Action codes the texts treat by name.
constexpr uint8_t kActPresenceDetection = 4;
constexpr uint8_t kActLightSensor = 5;
constexpr uint8_t kActScheduledSceneRecall = 9;
constexpr uint8_t kActOpenLoopConstantLight = 84;

// Scheduled-recall kinds that name a group (106-113), of which 112 also its block.
constexpr uint8_t kFirstGroupRecallKind = 106;
constexpr uint8_t kLastGroupRecallKind = 113;
constexpr uint8_t kRecallEnableAlternateBlock = 112;

// Engine values the status reads.
constexpr uint8_t kPirUnoccupied = 1;
// These values are compared with GetState() of a presence entry and choose the wording in
// TimedStatusText; a state not listed there adds no words.
constexpr uint8_t kPirExitDelay = 2;
constexpr uint8_t kPirOccupied = 5;
constexpr uint8_t kPirTransition = 9;
constexpr uint8_t kPirLeaveLightsOn = 11;
// States below this one have a fixed text each, counted from kTextCLFirstState, so this value and
// that run of five texts belong together.
constexpr uint8_t kCLRegulating = 5;
constexpr uint8_t kCLLightsOff = 6;
constexpr uint8_t kNoReading = 255;
constexpr int32_t kCLAtMinimum = -25599; // below: the output is at its minimum
constexpr uint8_t kNoScene = 255;
// Must be tested before the level is divided: 51202 / 512 gives 100, so the marker would otherwise
// read as a full 100 percent.
constexpr uint32_t kNoLevelChange = 51202;
// Turns a stored level into whole percent, rounding down: 25600 / 512 = 50, and 25599 still reads
// 49.
constexpr uint32_t kLevelPerPercent = 512;

// The three divisors count hundredths of a second: 24 * 60 * 60 * 100 = 8640000 for a day.
constexpr uint32_t kHundredthsPerDay = 8640000;
constexpr uint32_t kHundredthsPerHour = 360000;
constexpr uint32_t kHundredthsPerMinute = 6000;

const std::string& Text(uint32_t id) { return GetLang().GetTextA(id); }

// The checked formatter is handed its values as text, so numbers are converted here first; 64 bits
// hold the signed and unsigned 32-bit values alike.
std::string Number(int64_t value) { return std::to_string(value); }

std::string Joined(const std::string& first, const std::string& second)
{
    std::string out;
    return FormatString(out, "%s %s", first.c_str(), second.c_str());
}

std::string WithNumber(uint32_t id, int64_t value) { return FillTextFormat(Text(id), Number(value)); }

// The order of the arguments is the order in which the language text receives them, such as
// reading before target.
std::string WithNumbers(uint32_t id, int64_t first, int64_t second)
{
    return FillTextFormats(Text(id), {Number(first), Number(second)});
}

// The address lists hold host-order words, as the records they come from.
std::string DottedAddress(uint32_t hostOrder)
{
    std::string out;
    // The conversion to network order puts the most significant byte of the word first in memory,
    // where the dotted form starts; without it the four parts would come out reversed on a
    // little-endian machine.
    return IPv4ToString(htonl(hostOrder), out);
}

// Gates the device addresses in GetStatusText; lower user levels get the same status without them.
bool IsHighestUserLevel() { return GetApplicationState().GetUserMode() >= kUserLevelHighest; }

// Seconds up to the next multiple of five.
uint32_t RoundUpToFive(uint32_t seconds) { return (seconds + 4) / 5 * 5; }

// ---- Status by engine ------------------------------------------------------------------------------

// The schedule codes count their container's clock in seconds.
bool CountsSeconds(uint8_t code)
{
    // Decides two things in TimedStatusText: whether the time left is multiplied by 100, and
    // whether an entry without a timer shows its summary instead of the idle text. A code missing
    // here would have its seconds read as hundredths.
    switch (code) {
    case 9: case 12: case 13: case 71: case 72: return true;
    default: return false;
    }
}

// Entries whose timer the status counts down.
std::string TimedStatusText(const CXEventBase& entry, uint8_t code)
{
    // Builds the status in two stages: an entry with a due time gets the time left, with the
    // engine state worded around it for presence detection; an entry without one falls through to
    // the texts below. Only code 4 has a state to show here.
    const bool presence = code == kActPresenceDetection;
    // Options bit 20 keeps a presence entry's state out of its status.
    const bool showState = presence && !entry.IsSearchFlag();
    const uint8_t state = entry.GetState();
    std::string text;
    if (entry.HasTime()) {
        const auto* container = dynamic_cast<const CXEventsBase*>(entry.GetParent());
        // An entry without a fitting container gets -1, which the test below treats like any
        // negative result: no time is shown, though a presence state still can be.
        const int32_t until = container != nullptr ? container->GetTimeUntil(entry.GetDueTime()) : -1;
        if (until >= 0) {
            // The product needs 64 bits: 50000000 seconds are 5000000000 hundredths, more than 32
            // bits hold. The value is then capped at UINT32_MAX, about 497 days, rather than
            // wrapping to a short time.
            const uint64_t hundredths = CountsSeconds(code) ? uint64_t{static_cast<uint32_t>(until)} * 100
                                                            : uint64_t{static_cast<uint32_t>(until)};
            text = CXEventBase::GetDurationText(static_cast<uint32_t>(std::min<uint64_t>(hundredths, UINT32_MAX)));
            // A presence entry leaves this word out because the state texts appended below
            // complete the phrase.
            if (!presence)
                text += " remaining";
        }
        if (!showState)
            return text;
        // Unoccupied and leave-lights-on replace the countdown, while exit delay, occupied and
        // transition are appended to it. An unlisted state leaves the bare time.
        switch (state) {
        case kPirUnoccupied: return Text(kTextUnoccupied);
        case kPirExitDelay: return text + Text(kTextRemainingExitDelay);
        case kPirOccupied: return text + Text(kTextRemainingOccupied);
        case kPirTransition: return text + Text(kTextRemainingTransition);
        case kPirLeaveLightsOn: return Text(kTextLeaveLightsOn);
        default: return text;
        }
    }
    if (presence) {
        // The text is still empty at this point, so a presence entry that hides its state and has
        // no timer reports nothing, not even idle.
        if (!showState)
            return text;
        // Without a timer the plain state words are used, not the variants that follow a remaining
        // time.
        switch (state) {
        case kPirUnoccupied: return Text(kTextUnoccupied);
        case kPirExitDelay: return Text(kTextExitDelay);
        case kPirOccupied: return Text(kTextOccupied);
        case kPirTransition: return Text(kTextTransition);
        case kPirLeaveLightsOn: return Text(kTextLeaveLightsOn);
        default: return text;
        }
    }
    // Schedules that are not counting down describe themselves by their summary; codes 6, 7 and 8
    // get the idle text.
    if (CountsSeconds(code))
        return entry.GetSummaryText();
    return Text(kTextIdle);
}

// Constant light (5) and open-loop constant light (84), without the sensor part.
std::string ConstantLightStatusText(const CXEventBase& entry, uint8_t code)
{
    // State, reading and target are single bytes of the entry's transient data. The state picks
    // the sentence, and only the regulating state goes on to the too-bright and at-minimum
    // additions.
    const uint8_t state = entry.GetTransientByte(CXEventBase::kTrEngineState);
    const uint8_t reading = entry.GetTransientByte(CXEventBase::kTrLightReading);
    const uint8_t target = entry.GetTransientByte(CXEventBase::kTrCLTarget);
    if (state < kCLRegulating)
        return Text(kTextCLFirstState + state);
    if (state == kCLLightsOff)
        return WithNumbers(kTextCLLightsOff, reading, target);
    if (state != kCLRegulating)
        return Text(kTextCLUnknown);

    // Open loop names only the reading; closed loop also names the target, so a reading of 120
    // against a target of 100 passes both numbers.
    std::string text = code == kActOpenLoopConstantLight ? WithNumber(kTextCLRegulatingOpen, reading)
                                                         : WithNumbers(kTextCLRegulating, reading, target);
    // Without a reading the room is not known to be too bright.
    if (reading != kNoReading && entry.GetTransientByte(CXEventBase::kTrCLLightsOffAtCall) < reading) {
        text += Text(kTextCLTooBright);
        // The stored word is reinterpreted as signed. Compared as unsigned it could not be
        // recognised as lying below the negative limit.
        const auto proportion = static_cast<int32_t>(entry.GetTransientWord(CXEventBase::kTrCLDirectProportion));
        if (proportion < kCLAtMinimum) {
            // Subtracting before the cast keeps the age right when the tick counter wraps: an end
            // 16 ticks before the wrap seen 100 ticks after it gives 116. A settling end still
            // ahead gives a negative value, shown as 0 seconds; the division by 100 turns ticks
            // into seconds.
            const auto since = static_cast<int32_t>(NowTicks() - entry.GetTransientWord(CXEventBase::kTrSettlingEnd));
            text += WithNumber(kTextCLAtMinimumFor, std::max(since, 0) / 100);
        }
    }
    return text;
}

// Light over Time (98): its state, the level of the last step and its colour.
std::string LightOverTimeStatusText(const CXEventBase& entry)
{
    std::string text;
    const uint8_t state = entry.GetState();
    // Idle and unlisted states return at once, so the level and colour left in the transient data
    // are reported only for states 1 to 3.
    switch (state) {
    case 0: return Text(kTextIdle);
    case 1: text = Text(kTextLoTColourOnly); break;
    case 2: text = Text(kTextLoTIntensityAndColour); break;
    case 3: text = Text(kTextLoTColourInTransition); break;
    default: return text;
    }
    // Only state 2 works on intensity as well as colour, so the level is left out for the other
    // states.
    if (state == 2) {
        const uint32_t level = entry.GetTransientWord(CXEventBase::kTrLoTLevel);
        text += ", ";
        text += level == kNoLevelChange ? Joined(Text(kTextLastLevel), Text(kTextNoChange))
                                        : WithNumber(kTextLevelPercent, level / kLevelPerPercent);
    }
    // Assembles the colour from eight consecutive bytes, lowest first: 0x34 followed by 0x12 gives
    // 0x1234. Each byte is widened before the shift because shifts reach 56 bits.
    uint64_t word = 0;
    for (uint16_t i = 0; i < 8; ++i)
        word |= uint64_t{entry.GetTransientByte(static_cast<uint16_t>(CXEventBase::kTrLoTColour + i))} << (8 * i);
    ColourValue colour;
    colour.SetWord(word);
    std::string x;
    std::string y;
    // The kind decides which accessors apply: kelvin for a colour temperature, x and y for a
    // chromaticity.
    switch (colour.GetKind()) {
    case kColourTemperature:
        text += ", " + WithNumber(kTextColourTemperature, colour.GetKelvin());
        break;
    case kColourXY:
        // The coordinates are formatted to two decimals beforehand because the language text takes
        // them as finished strings; 0.3127 shows as 0.31.
        FormatString(x, "%.2f", colour.GetX());
        FormatString(y, "%.2f", colour.GetY());
        text += ", " + FillTextFormats(Text(kTextChromaticity), {x, y});
        break;
    // Both kinds leave the light's colour alone, so they share one wording.
    case kColourNone:
    case kColourIgnore:
        text += ", " + Joined(Text(kTextColour), Text(kTextNoChange));
        break;
    default:
        // A colour of another kind has no words here.
        break;
    }
    return text;
}

} // namespace

// ---- Type name ----------------------------------------------------------------------------------

std::string CXEventBase::GetTypeName() const
{
    // Looks the code up in kTypeNames first and comes to the switch only for names that depend on
    // more than the code, or that are fixed English words rather than language texts.
    const uint8_t code = GetActionCode();
    for (const TypeNameRow& row : kTypeNames) {
        if (row.code == code)
            return Text(row.text);
    }
    switch (code) {
    // The same code enables or disables from a scene when the entry belongs to the router family,
    // and from a schedule in any other family.
    case 10: return Text(GetFamily() == NF_RouterEntry ? kTextSceneEnable : kTextScheduledEnable);
    case 11: return Text(GetFamily() == NF_RouterEntry ? kTextSceneDisable : kTextScheduledDisable);
    case 12: return Joined(Text(kTextDaylightSaving), Text(kTextEnableWord));
    case 13: return Joined(Text(kTextDaylightSaving), Text(kTextDisableWord));
    // This flag is read by kind: for code 14 it turns a fixed light into a scene condition, while
    // for a presence entry TimedStatusText uses it to hide the state.
    case 14: return Text(IsSearchFlag() ? kTextSceneCondition : kTextFixedLight);
    case 19: return "Action StoreSceneTL";
    case 20: return "Action ModifyProportion";
    case 26: return "Action SysXDirectProportion";
    case 27: return "Action StoreSceneCL";
    default: return "Invalid default description";
    }
}

// ---- Action description ---------------------------------------------------------------------------

std::string CXEventBase::GetActionDescription() const
{
    const uint8_t code = GetActionCode();
    // Both sides of the entry are decoded up front, but only code 14 is described by its trigger;
    // the other kinds name their target from the action.
    const BigSceneType action(GetAction());
    const BigSceneType trigger(GetTrigger());
    std::string text;
    switch (code) {
    case 0: case 1: case 2: case 3: case 6: case 7: case 8: case 105: {
        // Routed recalls read as type name, "to", target, then the optional endings in this order:
        // no further routing, and the link time.
        text = GetTypeName() + " " + Text(kTextTo) + " ";
        // How much of the address is named depends on the code: group and block for 1, 3 and 7,
        // group alone for 2 and 8, and the full description for 0, 6 and 105.
        switch (code) {
        case 1: case 3: case 7: text += action.GetGroupBlockDescription(); break;
        case 2: case 8: text += action.GetGroupDescription(); break;
        default: text += action.GetDescription(); break;
        }
        // Filled by the call but not used here; only the return value decides whether the ending
        // is added.
        bool handled = false;
        if (!AllowFurtherRouting(handled))
            text += " " + Text(kTextNoFurtherRouting);
        // Only codes 6 to 8 carry a link time. The mask keeps the low 24 bits, at most 16777215
        // hundredths or about 46.6 hours, so whatever sits in the top byte does not enter the
        // duration.
        if (code >= 6 && code <= 8)
            text += " " + Joined(Text(kTextAfter), FormatHundredthsDuration(GetLinkDuration() & 0xFFFFFF, true));
        break;
    }
    case kActPresenceDetection:
        // Scenes are stored from 0 and shown from 1, so stored scene 0 reads as scene 1.
        text = WithNumber(kTextPresenceScene, action.GetScene() + 1);
        break;
    case kActLightSensor:
        text = Joined(Text(kTextConstantLightOn), action.GetGroupDescription());
        break;
    case kActScheduledSceneRecall: {
        // One action code covers many recall kinds, so the wording comes from the kind. Kinds 106
        // to 113 name a group, 112 adds the block, and the rest use the full description.
        const uint8_t kind = GetScheduledRecallKind();
        text = GetActionName(kind) + " ";
        if (kind < kFirstGroupRecallKind || kind > kLastGroupRecallKind)
            text += action.GetDescription();
        else if (kind == kRecallEnableAlternateBlock)
            text += action.GetGroupBlockDescription();
        else
            text += action.GetGroupDescription();
        break;
    }
    case 10: text = Text(kTextEnablesRouting); break;
    case 11: text = Text(kTextDisablesRouting); break;
    case 12: text = Text(kTextDaylightSavingStarts); break;
    case 13: text = Text(kTextDaylightSavingEnds); break;
    case 14: text = Joined(Text(kTextSceneRecallOn), trigger.GetDescription()); break;
    // Deliberately empty, which keeps this code away from the placeholder of the default case; the
    // trigger-cancelled ending can still be added below.
    case 33: break;
    case 71: text = Joined(Text(kTextFunctionTestOf), action.GetGroupDescription()); break;
    case 72: text = Joined(Text(kTextDurationTestOf), action.GetGroupDescription()); break;
    case 80: case 81: text = Text(kTextEthernetOutput); break;
    case 82: case 86:
        FormatString(text, "%s %s %s", Text(kTextSceneRecallOn).c_str(), action.GetGroupBlockDescription().c_str(),
                     Text(code == 82 ? kTextFollowingTheSun : kTextFollowingTheLight).c_str());
        break;
    case kActOpenLoopConstantLight: text = Joined(Text(kTextOpenLoopOn), action.GetGroupDescription()); break;
    case 85: text = Text(kTextBlindsSomfy); break;
    case 96: text = Text(kTextBlindsQMotion); break;
    case 97: text = Text(kTextBlindsRS485); break;
    case 98:
        text = Text(kTextLightOverTimeOn) + " " + action.GetGroupDescription() + "\n" + Text(kTextDescriptionTail);
        break;
    default:
        // The placeholder shows the raw code. Codes 19, 20, 26 and 27 also end up here, although
        // GetTypeName has names for them.
        FormatString(text, "GetActionDescription %u ???\n", static_cast<unsigned>(code));
        break;
    }
    // The scheduled recall keeps its kind in bit 10; everyone else says the trigger is consumed.
    if (IsCancelTriggerSceneRecall() && code != kActScheduledSceneRecall)
        AppendFormat(text, " %s", Text(kTextTriggerCancelled).c_str());
    return text;
}

// ---- Status --------------------------------------------------------------------------------------------

std::string CXEventBase::GetStatusText() const
{
    // Tested first, so a disabled entry shows neither countdown nor engine state nor address.
    if (IsTemporarilyDisabled())
        return Text(kTextTemporarilyDisabled);
    const uint8_t code = GetActionCode();
    std::string text;
    switch (code) {
    case 4: case 6: case 7: case 8: case 9: case 12: case 13: case 71: case 72:
        text = TimedStatusText(*this, code);
        break;
    case kActLightSensor: case kActOpenLoopConstantLight:
        text = ConstantLightStatusText(*this, code);
        // The sensor list is tested for being empty before front() is read. Only the first address
        // is shown, with an added text when there are more.
        if (IsHighestUserLevel() && !m_SensorSources.empty()) {
            text += " (" + FillTextFormat(Text(kTextCLSensor), DottedAddress(m_SensorSources.front())) + ")";
            if (m_SensorSources.size() > 1)
                text += Text(kTextCLSeveralSensors);
        }
        // Returns here because the sensor address is already in place; the closing switch words
        // addresses as a source instead.
        return text;
    case 82: case 86: {
        // 255 marks that no scene is known and must be tested before adding 1, or it would read as
        // scene 256.
        const uint8_t scene = GetTransientByte(kTrLastScene);
        text = scene == kNoScene ? Text(kTextUnknown) : WithNumber(kTextLastScene, scene + 1);
        break;
    }
    case 85: case 96: case 97: case 105:
        // For these kinds a non-zero byte in the engine state means local control; at zero the
        // status stays empty.
        if (GetTransientByte(kTrEngineState) != 0)
            text = Text(kTextLocalControl);
        break;
    case 98:
        text = LightOverTimeStatusText(*this);
        break;
    default:
        break;
    }
    // Adds the source address for the kinds listed. The schedule codes 9, 12, 13, 71 and 72 share
    // the countdown above but get no address.
    switch (code) {
    case 4: case 6: case 7: case 8: case 82: case 86: case 98:
        if (IsHighestUserLevel() && !m_SensorSources.empty())
            text += " (" + FillTextFormat(Text(kTextSource), DottedAddress(m_SensorSources.front())) + ")";
        break;
    default:
        break;
    }
    return text;
}

// ---- Duration ----------------------------------------------------------------------------------------

std::string CXEventBase::GetDurationText(uint32_t hundredths)
{
    // Splits the time into units and shows the largest one that is not zero, rounded up by the
    // next smaller unit. Only minutes are shown together with seconds. Fractions of a second are
    // dropped.
    uint32_t days = hundredths / kHundredthsPerDay;
    const uint32_t inDay = hundredths % kHundredthsPerDay;
    uint32_t hours = inDay / kHundredthsPerHour;
    const uint32_t inHour = inDay % kHundredthsPerHour;
    const uint32_t minutes = inHour / kHundredthsPerMinute;
    const uint32_t seconds = inHour % kHundredthsPerMinute / 100;

    if (days > 0) {
        // Only whole hours round the day up: 2 days 3 hours reads as 3 days, while 2 days 59
        // minutes stays at 2.
        if (hours > 0)
            ++days;
        return WithNumber(days == 1 ? kTextOneDay : kTextDays, days);
    }
    if (hours > 0) {
        // Rounding does not carry into days: 23 hours 30 minutes reads as 24 hours. Left-over
        // seconds alone do not raise the hour.
        if (minutes > 0)
            ++hours;
        return WithNumber(hours == 1 ? kTextOneHour : kTextHours, hours);
    }
    if (minutes > 0) {
        const uint32_t rounded = RoundUpToFive(seconds);
        // Seconds from 56 to 59 round to 60 and must carry, or 1 minute 57 seconds would read as 1
        // minute 60 seconds instead of 2 minutes. The carry stops at minutes, so 59 minutes 58
        // seconds reads as 60 minutes.
        if (rounded == 60)
            return WithNumber(kTextMinutes, minutes + 1);
        return WithNumbers(minutes == 1 ? kTextOneMinuteSeconds : kTextMinutesSeconds, minutes, rounded);
    }
    // From 2 seconds up the value moves in steps of five: 2 reads as 5, 7 as 10 and 58 as 60.
    // Anything shorter, zero included, falls through to the one-second text, so a countdown never
    // shows zero.
    if (seconds > 1)
        return WithNumber(kTextSeconds, RoundUpToFive(seconds));
    return Text(kTextOneSecond);
}
