/*
 * Turns an action message into a line of trace text and builds a WfmAction from raw payload bytes.
 * TraceSendAndAction drives the work: it writes the destinations, checks the payload size, builds
 * the action with FromBytes and lets AppendKindText put it into words. The After value that comes
 * back decides whether the routable mark and the times follow. Text is added to the caller's
 * string throughout, so whatever it already holds stays in front.
 */
#include "model/WfmAction.h"

#include <cstdarg>
#include <cstring>

#include "foundation/Diagnostics.h"
#include "foundation/HundredthsDuration.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"

namespace {

constexpr const char* kModule = "WfmAction";

constexpr uint32_t kTextNoAction = 1101; // follows the group of a "no action" entry


// What the kind's text is followed by.
enum class After { Details, Nothing };

// The "Max/Min/Off on group, block or scene" kinds: 16-18, 58-60 and 61-63.
void AppendLevelCommand(std::string& text, uint32_t kind, const WfmAction& action, uint32_t word, const CXNode* node)
{
    // The three kinds of a range follow this order, so the offset from the range's start is the
    // index: kind 59 gives 59 - 58 = 1, "Min", with scope "Block". The last branch takes any other
    // kind as 61 to 63, so a caller must pass only the nine listed kinds or the index leaves the
    // array.
    static constexpr const char* kLevels[] = {"Max", "Min", "Off"};
    const char* level = "";
    const char* scope = "";
    if (kind >= 16 && kind <= 18) {
        level = kLevels[kind - 16];
        scope = "Group";
    } else if (kind >= 58 && kind <= 60) {
        level = kLevels[kind - 58];
        scope = "Block";
    } else {
        level = kLevels[kind - 61];
        scope = "Scene";
    }
    // The fade time is printed as the raw number, without the duration formatting that
    // TraceSendAndAction uses for its details.
    AppendFormat(text, "%s %s on %s %u hundredths", level, scope,
            BigSceneType(word).GetGroupBlockDescription(node).c_str(), action.GetFadeTime());
}

// Appends the words for one kind and tells the caller how to go on: Details asks for the routable
// mark and the times, Nothing ends the line. A new kind needs both its text and this choice.
After AppendKindText(std::string& text, uint32_t kind, const WfmAction& action, const CXNode* node)
{
    // The whole word describes the target; its low byte also carries the kind, which
    // TraceSendAndAction compares with the message.
    const uint32_t word = action.GetScene();
    // Mode 0: a word that triggers a routing entry is named by that entry.
    const std::string routed = BigSceneType(word).GetRoutedDescription(0, node);
    // Points into routed, so routed has to stay alive and unchanged until the switch is done.
    const char* scene = routed.c_str();
    // The meaning depends on the kind: a key or slider number, a proportion or a light level.
    const unsigned value = action.GetValue();
    // A nonzero time turns the wording of kinds 9, 12, 13, 71 and 72 into a time trigger.
    const bool timeTrigger = action.GetTime() != 0;
    switch (kind) {
    case 0:
        AppendFormat(text, "Scene Redirect to %s", scene);
        return After::Details;
    case 1:
        AppendFormat(text, "Block Redirect to %s", scene);
        return After::Details;
    case 2:
        AppendFormat(text, "Group Redirect to %s", scene);
        return After::Details;
    case 3:
        AppendFormat(text, "Hold Redirect to %s", scene);
        return After::Details;
    case 4:
        text += "Multisensor Redirect";
        return After::Details;
    case 6:
        AppendFormat(text, "Scene Link to %s", scene);
        return After::Details;
    case 7:
        AppendFormat(text, "Block Link to %s", scene);
        return After::Details;
    case 8:
        AppendFormat(text, "Group Link to %s", scene);
        return After::Details;
    case 9:
    case 12:
    case 13:
        if (timeTrigger)
            AppendFormat(text, "Time Trigger to %s ", scene);
        else
            AppendFormat(text, "Call %s", scene);
        return After::Details;
    case 14:
        AppendFormat(text, "Call %s (fixed light)", scene);
        return After::Details;
    case 15:
        AppendFormat(text, "Call %s (constant light)", scene);
        return After::Details;
    case 16: case 17: case 18:
    case 58: case 59: case 60:
    case 61: case 62: case 63:
        // These texts already end with the fade time, so Nothing keeps it from being written
        // twice.
        AppendLevelCommand(text, kind, action, word, node);
        return After::Nothing;
    case 19:
        AppendFormat(text, "Action StoreSceneTL on %s", scene);
        return After::Nothing;
    case 20:
        AppendFormat(text, "Action ModifyProportion (%d <=) %u (<= %d) on %s", -25600, value, 25600, scene);
        return After::Nothing;
    case 26:
        AppendFormat(text, "Action SysXDirectProportion on %s", scene);
        return After::Nothing;
    case 27:
        AppendFormat(text, "Action StoreSceneCL on %s", scene);
        return After::Nothing;
    case 28:
        // The value is in steps of 256 with an offset of 100: 0 shows -100%, 25600 shows 0% and
        // 38400 shows 150 - 100 = 50%. The division drops the low byte, so 38655 also shows 50%.
        // The cast comes before the subtraction because an unsigned result could not go below
        // zero.
        AppendFormat(text, "Direct Proportion %u==%d%% on %s", value, static_cast<int>(value / 256) - 100, scene);
        return After::Nothing;
    case 29:
        AppendFormat(text, "Action Up on %s", scene);
        return After::Nothing;
    case 30:
        AppendFormat(text, "Action Down on %s", scene);
        return After::Nothing;
    case 31:
        text += "Rotary";
        return After::Nothing;
    case 34:
        // Only the group is described here, followed by a text from the language table in place of
        // a fixed English one.
        AppendFormat(text, "%s %s", BigSceneType(word).GetGroupDescription(node).c_str(),
                GetLang().GetTextA(kTextNoAction).c_str());
        return After::Nothing;
    case 36:
    case 49:
    case 50:
        AppendFormat(text, "Action DirectLevel from Key %u on %s", value, scene);
        return After::Nothing;
    case 37:
        AppendFormat(text, "Action DirectLevel from Slider %u on %s", value, scene);
        return After::Nothing;
    case 39:
        AppendFormat(text, "PIR trigger %s %u hundredths", BigSceneType(word).GetGroupBlockDescription(node).c_str(),
                action.GetFadeTime());
        return After::Nothing;
    // Multiplying before dividing keeps the precision of the integer arithmetic: 127 gives 25400 /
    // 254 = 100, where dividing first would give 0. Only the low byte of the value is used.
    case 42:
        // The sensor's byte, 0 to 254, as 0 to 200.
        AppendFormat(text, "Light sensor result %s light level %d (0..200)",
                BigSceneType(word).GetGroupDescription(node).c_str(), static_cast<int>((value & 0xFF) * 200 / 254));
        return After::Nothing;
    case 51:
        AppendFormat(text, "Action DirectProportion from Slider %u on %s", value, scene);
        return After::Nothing;
    case 54:
        AppendFormat(text, "Action DirectLevel targeting LSiB from Slider %u on %s", value, scene);
        return After::Nothing;
    case 55:
        AppendFormat(text, "Action DirectLevel targeting scene from Slider %u on %s", value, scene);
        return After::Nothing;
    case 57:
        // Index 0 is not accepted as a polled entry: it is reported, and the line ends without any
        // text for the action.
        if (action.GetPolledIndex() == 0) {
            ReportAssert(kModule, __LINE__);
            return After::Nothing;
        }
        AppendFormat(text, "Poll on %s [%u] = %u", BigSceneType(word).GetGroupDescription(node).c_str(),
                static_cast<unsigned>(action.GetPolledIndex()), static_cast<unsigned>(action.GetPolledValue()));
        return After::Nothing;
    case 71:
    case 72:
        // With a time of zero these two kinds add no words of their own, and only the details
        // follow.
        if (timeTrigger)
            AppendFormat(text, "Time Trigger to %s ", scene);
        return After::Details;
    case 73:
        text += "Emergency Cancel Test";
        return After::Details;
    case 74:
        text += "Emergency Identify";
        return After::Details;
    case 75:
        text += "Emergency Inhibit Start";
        return After::Details;
    case 76:
        text += "Emergency Inhibit Stop";
        return After::Details;
    case 77:
        text += "Emergency Rest";
        return After::Details;
    case 80:
        AppendFormat(text, "Scene %s triggered ethernet IO", scene);
        return After::Details;
    case 81:
        AppendFormat(text, "Time %s triggered ethernet IO", scene);
        return After::Details;
    case 82:
        text += "Sun Tracking";
        return After::Details;
    case 84:
        text += "Open Loop Constant Light";
        return After::Details;
    case 85:
        AppendFormat(text, "Blinds Control Somfy %s", scene);
        return After::Details;
    case 86:
        AppendFormat(text, "Open Loop Scene Recall %s", scene);
        return After::Details;
    case 96:
        AppendFormat(text, "Blinds Control QMotion %s", scene);
        return After::Details;
    case 97:
        AppendFormat(text, "Blinds Control RS485 %s", scene);
        return After::Details;
    case 98:
        AppendFormat(text, "Light Over Time %s L=%d", scene, static_cast<int>(value));
        // The colour kind decides how the two colour values are read: 16 uses both as X and Y, 32
        // uses only the first as mireds, and 0 and 255 print a word instead of numbers. Any other
        // kind leaves the text at scene and level.
        switch (action.GetColourKind()) {
        case 0:
            text += " NOT SET";
            break;
        case 16:
            AppendFormat(text, " X=%d Y=%d", static_cast<int>(action.GetColourFirst()),
                    static_cast<int>(action.GetColourSecond()));
            break;
        case 32:
            AppendFormat(text, " Mireds=%d", static_cast<int>(action.GetColourFirst()));
            break;
        case 255:
            text += " IGNORE";
            break;
        default:
            break;
        }
        return After::Details;
    case 99:
        text += "Colour Temp Warmer Group";
        return After::Details;
    case 100:
        text += "Colour Temp Cooler Group";
        return After::Details;
    case 101:
        text += "Hue Clock Group";
        return After::Details;
    case 102:
        text += "Hue AntiClock Group";
        return After::Details;
    case 103:
        text += "Saturation More Group";
        return After::Details;
    case 104:
        text += "Saturation Less Group";
        return After::Details;
    case 105:
        AppendFormat(text, "Blinds Control Redirect %s", scene);
        return After::Details;
    case 106:
        text += "Enable Temporary Absolute Max";
        return After::Nothing;
    case 107:
        text += "Disable Temporary Absolute Max";
        return After::Nothing;
    case 108:
        text += "Enable Temporary Absolute Min";
        return After::Nothing;
    case 109:
        text += "Disable Temporary Absolute Min";
        return After::Nothing;
    case 110:
        text += "Enable Temporary Scaling";
        return After::Nothing;
    case 111:
        text += "Disable Temporary Scaling";
        return After::Nothing;
    case 112:
        text += "Enable Temporary Alternate Block";
        return After::Nothing;
    case 113:
        text += "Disable Temporary Alternate Block";
        return After::Nothing;
    case 114:
        text += "Colour Temp Modifier Group";
        return After::Details;
    case 115:
        text += "Hue Modifier Group";
        return After::Details;
    case 116:
        text += "Saturation Modifier Group";
        return After::Details;
    default:
        // Numbers without a case, such as 5, land here; the number and the details are still
        // written, so an unfamiliar action stays visible in the trace.
        AppendFormat(text, "Unknown Action (%u) on %s?", kind, scene);
        return After::Details;
    }
}

} // namespace

// The buffer must hold at least kSize bytes, since no length is passed in; TraceSendAndAction
// compares the payload size first. Null is reported and yields a default-constructed action.
WfmAction WfmAction::FromBytes(const uint8_t* bytes)
{
    WfmAction action;
    if (bytes == nullptr) {
        ReportAssert(kModule, __LINE__);
        return action;
    }
    std::memcpy(action.m_Words, bytes, kSize);
    return action;
}

void WfmAction::SetRoutable(bool on)
{
    SetValueBits(kRoutableBit, on);
}

void WfmAction::SetColourBytes(const uint8_t* bytes)
{
    // Overwrites bytes 24 to 31 of the action in memory order, without any byte swapping. The
    // source must provide eight bytes.
    std::memcpy(reinterpret_cast<uint8_t*>(m_Words) + 24, bytes, 8);
}

void TraceSendAndAction(const CXMsg& msg, std::string& text, const CXNode* node)
{
    // Actions go to groups; the text is still written for any other address.
    if (!msg.IsGroupMessage())
        ReportAssert(kModule, __LINE__);
    const uint16_t size = msg.GetPayloadSize();
    const uint8_t* payload = msg.GetPayload();
    // Nothing has been appended yet at this point, so a message without a payload leaves the text
    // untouched.
    if (size == 0 || payload == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }

    // The position in this array is the bit number in the destination mask, so the order must not
    // change. A mask of 6 has bits 1 and 2 set and gives "[Send Routers Clients] ". Bits above 4
    // have no name here and are left out.
    static constexpr const char* kDestinations[] = {" Internal", " Routers", " Clients", " Client",
                                                    " BrenikNetClients"};
    const uint32_t destinations = msg.GetDestinations();
    text += "[Send";
    if (destinations == Send_NoWhere) {
        text += " NoWhere] ";
    } else {
        for (size_t bit = 0; bit < std::size(kDestinations); ++bit) {
            if (destinations & (1u << bit))
                text += kDestinations[bit];
        }
        text += "] ";
    }

    // Has to come before FromBytes, which copies kSize bytes whatever the payload holds. The
    // destinations already written stay in the text.
    if (size != WfmAction::kSize) {
        text += "Badly formatted SysXAction message - Router message payload wrong size";
        return;
    }
    const WfmAction action = WfmAction::FromBytes(payload);
    // The kind travels twice, in the low byte of the message parameter and in that of the scene
    // word. If they disagree, both are shown and the parameter's kind picks the wording: 14
    // against 15 gives "BAD WFM ACTION 14 != 15 " and then the fixed light text.
    const uint32_t kind = msg.GetParameter() & 0xFF;
    const uint32_t sceneKind = action.GetScene() & 0xFF;
    if (kind != sceneKind)
        AppendFormat(text, "BAD WFM ACTION %u != %u ", kind, sceneKind);

    if (AppendKindText(text, kind, action, node) == After::Nothing)
        return;
    text += action.IsRoutable() ? " (routable)" : " (not routable)";
    // kNone marks a time that is not set, so each of the two times appears only when the action
    // carries one.
    if (action.GetFadeTime() != WfmAction::kNone)
        text += " FadeTime " + FormatHundredthsDuration(action.GetFadeTime(), false);
    if (action.GetTime() != WfmAction::kNone)
        text += " LinksGTime " + FormatHundredthsDuration(action.GetTime(), false);
}
