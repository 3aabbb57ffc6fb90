// The lighting message of an action that no routing entry consumed: the
// system message the devices of the action's group act on.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/ColourValue.h"
#include "foundation/Diagnostics.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/WfmAction.h"

namespace {

constexpr const char* kModule = "XEvents";
// Passed to each DIAG_LOG call of this file, so its lines can be filtered as one feature.
constexpr DiagnosticsFeatureWord kFeature = 0x800000A;

// Action codes of the scene word this file turns into lighting commands.
enum LightingAction : uint8_t {
    // The numbers are compared with the action byte of a record's scene word, so they are fixed by
    // the stored records. Some cases also depend on their order and parity: hue codes lie below
    // saturation codes, and 106 to 113 alternate between enable and disable.
    WFM_CallSceneFixedLight = 14,
    WFM_CallSceneConstantLight = 15,
    WFM_Max_Group = 16,
    WFM_Min_Group = 17,
    WFM_Off_Group = 18,
    WFM_ModifyProportion = 20,
    WFM_StoreScene = 27,
    WFM_DirectProportionKeyGroup = 28,
    WFM_ModifierUp = 29,
    WFM_ModifierDown = 30,
    WFM_Ignored34 = 34,
    WFM_DirectLevelKey = 36,
    WFM_DirectLevelSlideGroup = 37,
    WFM_Ignored39 = 39,
    WFM_PIRHoldRedirect = 40,
    WFM_PIRForceUnoccupied = 41,
    WFM_LightSensorResult = 42,
    WFM_BlockUp = 43,
    WFM_BlockDown = 44,
    WFM_SceneUp = 45,
    WFM_SceneDown = 46,
    WFM_DirectProportionKeyBlock = 47,
    WFM_DirectProportionKeyScene = 48,
    WFM_DirectLevelKeyBlock = 49,
    WFM_DirectLevelKeyScene = 50,
    WFM_DirectProportionSlideGroup = 51,
    WFM_DirectProportionSlideBlock = 52,
    WFM_DirectProportionSlideScene = 53,
    WFM_DirectLevelSlideBlock = 54,
    WFM_DirectLevelSlideScene = 55,
    WFM_CallSceneFixedLightLEDOnly = 56,
    WFM_Max_Block = 58,
    WFM_Min_Block = 59,
    WFM_Off_Block = 60,
    WFM_Max_Scene = 61,
    WFM_Min_Scene = 62,
    WFM_Off_Scene = 63,
    WFM_LastLevelInGroup = 67,
    WFM_ScheduledEmergencyFunctionTest = 71,
    WFM_ScheduledEmergencyDurationTest = 72,
    WFM_StopEmergencyTests = 73,
    WFM_EmergencyIdentify = 74,
    WFM_StartEmergencyInhibit = 75,
    WFM_StopEmergencyInhibit = 76,
    WFM_StartEmergencyRest = 77,
    WFM_Ignored80 = 80,
    WFM_Ignored81 = 81,
    WFM_Blinds85 = 85,
    WFM_DirectColourTemperature = 87,
    WFM_ColourTemperatureBlock = 88,
    WFM_ColourTemperatureScene = 89,
    WFM_DirectColourHue = 90,
    WFM_DirectColourHueBlock = 91,
    WFM_DirectColourHueScene = 92,
    WFM_DirectColourSaturation = 93,
    WFM_DirectColourSaturationBlock = 94,
    WFM_DirectColourSaturationScene = 95,
    WFM_Blinds96 = 96,
    WFM_Blinds97 = 97,
    WFM_LightOverTime = 98,
    WFM_ModifyColourTempWarmer = 99,
    WFM_ModifyColourTempCooler = 100,
    WFM_ModifyHueClock = 101,
    WFM_ModifyHueAnti = 102,
    WFM_ModifySaturationMore = 103,
    WFM_ModifySaturationLess = 104,
    WFM_Blinds105 = 105,
    WFM_EnableTemporaryAbsoluteMax = 106,
    WFM_DisableTemporaryAbsoluteMax = 107,
    WFM_EnableTemporaryAbsoluteMin = 108,
    WFM_DisableTemporaryAbsoluteMin = 109,
    WFM_EnableTemporaryScaling = 110,
    WFM_DisableTemporaryScaling = 111,
    WFM_EnableTemporaryAlternateBlock = 112,
    WFM_DisableTemporaryAlternateBlock = 113,
    WFM_DirectColourXY = 117,
    WFM_DirectColourCT = 118,
    WFM_ExtraDataCommand = 121,
};

// The lighting commands that share their numbers with older message names.
constexpr uint16_t kSysXModifyProportionWithSceneMask = 10;
constexpr uint16_t kSysXCommand15 = 15;
constexpr uint16_t kSysXTemporaryAbsoluteMax = 45;
constexpr uint16_t kSysXTemporaryAbsoluteMin = 46;
constexpr uint16_t kSysXTemporaryScaling = 50;
constexpr uint16_t kSysXTemporaryAlternateBlock = 52;

// Sent as the direct-level parameter when only the colour is to change. It lies just above the
// full scale of 51200, so it cannot be mistaken for a level within the scale.
constexpr uint16_t kNoLevelChange = 51202;
// The data word that goes with kNoLevelChange in each colour command; the colour itself follows as
// the payload.
constexpr uint32_t kColourData = 70;
constexpr uint16_t kAllParameter = 0xFFFF;
// Upper end of hue and saturation; 512 is one percent of it.
constexpr uint32_t kFullScale = 51200;
constexpr uint32_t kSecondsPerDay = 86400;
// Where blinds commands go: every router, the blinds subnet.
constexpr uint32_t kBlindsRouter = 0xFFFFFF;
constexpr uint32_t kBlindsSubnet = 3;

// Reads a big-endian pair whatever the byte order of the host: 0x01, 0x2C gives 300. The caller
// must make sure that two bytes can be read.
uint16_t Read16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// The value made positive or negative as a signed 16-bit number; -32768 has
// no positive twin and becomes the largest positive value.
uint16_t SignedValue(uint16_t value, bool positive)
{
    // The cast to 16 bits brings the sign back before widening: 0xFF38 becomes -200, which gives
    // 200 when positive is asked for and stays -200 otherwise. Working in 32 bits keeps std::abs
    // of -32768 defined.
    const int32_t v = static_cast<int16_t>(value);
    int32_t result = positive ? std::abs(v) : -std::abs(v);
    result = std::min<int32_t>(result, INT16_MAX);
    return static_cast<uint16_t>(static_cast<int16_t>(result));
}

// Takes the mirek from bytes 2 and 3 of the colour value, the same place where a record's colour
// bytes carry it. The result has a meaning only while the colour's kind is kColourTemperature, so
// check or set the kind first.
uint16_t MirekOf(const ColourValue& colour)
{
    uint8_t bytes[8];
    std::memcpy(bytes, &colour, sizeof bytes);
    return Read16(bytes + 2);
}

// A colour-temperature bound of a step record: values above 1000 are kelvin.
uint32_t BoundToMirek(uint16_t value)
{
    // 4000 kelvin becomes 250 mirek, while 370 is taken as mirek already and stays. The test also
    // keeps zero away from the division.
    return value > 1000 ? 1000000u / value : value;
}

// The chromaticity as the record carries it: x and y as raw 16-bit fractions.
ColourValue RawXY(uint16_t x, uint16_t y)
{
    // Kind first, then a zero byte, then x and y with the high byte first: x = 0x5012 is stored as
    // 0x50, 0x12 in bytes 2 and 3. This must stay in step with the layout of ColourValue.
    uint8_t bytes[8] = {kColourXY, 0, static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x),
                        static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y), 0, 0};
    ColourValue colour;
    std::memcpy(static_cast<void*>(&colour), bytes, sizeof bytes);
    return colour;
}

// For the hue and saturation step actions the fade word selects a step size, not a time. Steps are
// parts of 51200, so 500 is roughly one percent. A fade not listed, 256 and 0 included, gives
// 1000.
uint32_t HueSaturationStep(uint32_t fade)
{
    switch (fade) {
    case 64: return 100;
    case 128: return 500;
    case 512: return 2500;
    case 1024: return 5000;
    default: return 1000;
    }
}

// The colour-temperature twin of HueSaturationStep, with steps in mirek. An unlisted fade steps by
// 4, as 256 does.
uint32_t MirekStep(uint32_t fade)
{
    switch (fade) {
    case 64: return 1;
    case 128: return 2;
    case 256: return 4;
    case 512: return 10;
    case 1024: return 20;
    default: return 4;
    }
}

// Scheduled tests count their fade word in days; a count past the 32-bit
// range keeps the longest time rather than wrapping to a short one.
uint32_t DaysToSeconds(uint32_t days)
{
    // The product is formed in 64 bits so that the overflow can be seen: 49710 days still fit in
    // 32 bits, 49711 days do not and yield UINT32_MAX.
    const uint64_t seconds = uint64_t{days} * kSecondsPerDay;
    return seconds > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(seconds);
}

} // namespace

// Builds the message in stages: header and address words go into buffer, msg is set on that
// buffer, then the switch adds the operation, its data word and any payload. True means that a
// message was built; sending it is left to the caller. On false the buffer may already hold a
// header and addresses, so its content must not be used.
bool CXEvents::BuildLightingMessage(SysXMsg* buffer, const WfmAction* record, const CXMsg* incoming)
{
    if (record == nullptr || buffer == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // A message without words is treated like no message at all, so the code below needs to test
    // only incoming before it reads incomingWords.
    const SysXMsg* incomingWords = incoming != nullptr ? incoming->GetWords() : nullptr;
    if (incomingWords == nullptr)
        incoming = nullptr;

    std::memset(buffer, 0, 24);
    // A message caused by a local one keeps the local-origin mark; without an incoming message the
    // mark stays clear.
    const uint32_t localOrigin = incoming != nullptr ? (incomingWords[0] & SYSX_HDR_LOCAL_ORIGIN) : 0;
    // The part of the header common to all group addressing. The branches below add a number that
    // goes with the count of address words: 8 for one, 16 for three; the blinds case uses 12 for
    // two.
    uint32_t header = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | localOrigin;

    // A missing container is reported but does not stop the build, since only the block actions
    // use it, through lastSceneMask.
    CXNode* groups = GetGroupsContainer();
    if (groups == nullptr)
        ReportAssert(kModule, __LINE__);

    // The scene word packs action, group and block/scene together; the action picks the case below
    // and the group decides the addressing.
    const BigSceneType scene(record->GetScene());
    const uint8_t action = scene.Action();
    const uint16_t group = scene.Group();
    const uint8_t blockScene = scene.SceneByte();

    // Addressing.
    if (group != 0) {
        // A real group needs no router or subnet: its number is the single address word.
        buffer[1] = group;
        header |= 8;
    } else if (action == WFM_ScheduledEmergencyFunctionTest || action == WFM_ScheduledEmergencyDurationTest) {
        // Scheduled tests of every group come from the scheduler, never from a message.
        if (incoming != nullptr)
            ReportAssert(kModule, __LINE__);
        // Group 0 here stands for the tests of every group, so it is sent as a single address word
        // and not narrowed to one router and subnet as in the branch below.
        buffer[1] = 0;
        header |= 8;
    } else {
        // Group 0: the router and subnet of the message, else this container's own.
        for (uint16_t level = 1; level <= 2; ++level) {
            // Each level is decided by itself: a message with too few chain words supplies what it
            // has and this container's own address fills the rest. Message level 1 corresponds to
            // GetAddressAtLevel(2), level 2 to GetAddressAtLevel(3).
            uint32_t word = 0;
            if (incoming != nullptr && level < incoming->GetChainWordCount())
                word = incomingWords[level] & SYSX_ADDR_NODE_MASK;
            else
                word = GetAddressAtLevel(static_cast<uint16_t>(level + 1)) & 0xFFFFFF;
            // Both words carry the "more" mark because another address word comes after each; the
            // group word 0 in buffer[3] has no mark and ends the chain.
            buffer[level] = word | SYSX_ADDR_MORE;
        }
        buffer[3] = 0;
        header |= 16;
    }
    // Written only now because the address branches complete the header; it has to be in place
    // before ChangeTree is given the buffer.
    buffer[0] = header;

    CXMsg msg;
    if (!msg.ChangeTree(buffer, false)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }

    const uint16_t value = record->GetValue();
    // The meaning depends on the action: passed on as the fade for most, a count of days for
    // scheduled tests, a step selector for the colour steps.
    const uint32_t fade = record->GetFadeTime();
    // Adds the operation word. Call it before AddOperationData, as each case does, so that the
    // data word has an operation to belong to.
    auto operation = [&msg](uint16_t command, uint16_t parameter) {
        msg.AddOperation(SysXMakeOperation(command, parameter));
    };
    // The last scene of the record's block, placed in the top byte: 0x23 gives 0x23000000. It is a
    // lambda so that the groups are consulted only for block actions.
    auto lastSceneMask = [&scene, groups]() {
        return static_cast<uint32_t>(scene.GetLastSceneInBlock(groups) & 0xFF) << 24;
    };
    // The record's own scene byte in the top 8 bits, for actions on one scene. The low 24 bits
    // stay free for a fade, which is why fades joined to a mask are cut with 0xFFFFFF.
    const uint32_t blockSceneMask = uint32_t{blockScene} << 24;
    auto setColour = [&msg](const ColourValue& colour) { msg.SetPayload(&colour, sizeof colour); };
    // The log of the level and proportion commands: parameter and data word.
#define LOG_PARAMS(format)                                                                                       \
    DIAG_LOG(kFeature, DL_DETAIL, 0, format, static_cast<int>(value), static_cast<int>(msg.GetOperationDataOrZero()))
    // A direct level or proportion on the scenes of a block or of one scene:
    // the scene mask, with the fade of a key's change, is the data word.
    auto sceneMaskOperation = [&](uint16_t command, uint32_t mask, uint32_t fadeData, const char* name) {
        operation(command, value);
        // Mask and fade occupy separate bits, so the sum never carries: 0x12000000 with a fade of
        // 700 gives 0x120002BC. A caller must pass a fade of at most 24 bits.
        msg.AddOperationData(mask + fadeData);
        DIAG_LOG(kFeature, DL_DETAIL, 0, "\x1b" "38m%s Param=%d Pram1=%d\n", name, static_cast<int>(value),
                 static_cast<int>(msg.GetOperationDataOrZero()));
    };
    // The group's kept hue and saturation, as the change makes them, kept
    // again and sent as the colour; a group without the record gets full ones.
    auto sendHueSaturation = [&](auto&& change) {
        // The level is left as it is; only the colour payload set at the end takes effect.
        operation(SysXDirectLevelLastTP, kNoLevelChange);
        msg.AddOperationData(kColourData);
        HueSaturationRecord stored;
        ColourValue colour;
        if (GetGroupHueSaturation(group, stored)) {
            uint32_t hue = 0;
            uint32_t saturation = 0;
            // The callback must set both hue and saturation, and must itself test stored.flag,
            // since a record can be found without being valid.
            change(stored, hue, saturation);
            // Marks the record as valid, so the next step starts from these values instead of the
            // defaults.
            stored.flag = 1;
            stored.hue = static_cast<uint16_t>(hue);
            stored.saturation = static_cast<uint16_t>(saturation);
            // Kept at build time, not after sending: calling this method twice for one step action
            // moves the stored colour two steps.
            SetGroupHueSaturation(group, stored);
            colour.SetFromHueSaturation51200(hue, saturation);
        } else {
            // Without a record the callback is not run and nothing is kept, so the requested hue
            // or saturation has no influence on the colour sent.
            colour.SetFromHueSaturation51200(kFullScale, kFullScale);
        }
        setColour(colour);
    };
    // Returns true when the action has to be dropped because it names no group; the caller then
    // returns false.
    auto discardUngrouped = [action, group]() {
        if (group != 0)
            return false;
        DIAG_LOG(kFeature, DL_DETAIL, 0, "\x1b" "31mCXEvents::BuildLightingMessage() - Discarding Ungrouped Action: %u",
                 static_cast<unsigned>(action));
        return true;
    };

    switch (action) {
    case WFM_CallSceneFixedLight:
    case WFM_CallSceneConstantLight:
        // The parameter is the block/scene byte, not the record's value, which this action does
        // not use.
        operation(SysXCallSceneLastTP, blockScene);
        msg.AddOperationData(fade);
        DIAG_LOG(kFeature, DL_DETAIL, 0,
                 "\x1b" "38mWFM_CallSceneFixedLight/ConstantLight Group: %d Block: %d Scene=%d Fade=%d\n",
                 static_cast<int>(group), static_cast<int>(scene.GetBlock()), static_cast<int>(scene.GetScene()),
                 static_cast<int>(fade));
        break;
    case WFM_Max_Group:
    case WFM_Min_Group:
    case WFM_Off_Group:
    case WFM_DirectLevelKey:
    case WFM_DirectLevelSlideGroup:
        // Max, Min and Off have no level of their own here: the record's value must already hold
        // the level that the action name promises.
        operation(SysXDirectLevelLastTP, value);
        msg.AddOperationData(fade);
        // The record's 8 colour bytes go out unchanged, so level and colour can change with one
        // message.
        msg.SetPayload(record->ColourBytes(), 8);
        LOG_PARAMS("\x1b" "38mWFM_DirectLevelKey/SlideGroup or WFM_Max_Group/Min or WFM_Off_Group Param=%d Pram1=%d\n");
        break;
    case WFM_ModifyProportion:
    case WFM_ModifierUp:
    case WFM_ModifierDown:
        // ModifyProportion trusts the sign in the record; the Up and Down codes impose theirs. A
        // value of 512 with ModifierDown is sent as -512, that is 0xFE00.
        operation(SysXModifyProportion, action == WFM_ModifyProportion
                                            ? value
                                            : SignedValue(value, action == WFM_ModifierUp));
        msg.AddOperationData(fade);
        break;
    case WFM_StoreScene:
        operation(SysXStoreSceneCurrentLevel, blockScene);
        break;
    case WFM_DirectProportionKeyGroup:
    case WFM_DirectProportionSlideGroup:
        operation(SysXDirectProportion, value);
        // Only the low 24 bits of the fade are sent, although no scene mask is joined to it here.
        msg.AddOperationData(fade & 0xFFFFFF);
        if (action == WFM_DirectProportionKeyGroup)
            LOG_PARAMS("\x1b" "38mWFM_DirectProportionKeyGroup Param=%d Pram1=%d\n");
        else
            LOG_PARAMS("\x1b" "38mWFM_DirectProportionSlideGroup Param=%d Pram1=%d\n");
        break;
    case WFM_PIRHoldRedirect:
        operation(SysXPIRHoldRetrigger, value);
        msg.AddOperationData(fade);
        break;
    case WFM_PIRForceUnoccupied:
        operation(SysXPIRForceUnoccupied, kAllParameter);
        break;
    case WFM_BlockUp:
    case WFM_BlockDown:
        operation(kSysXModifyProportionWithSceneMask, SignedValue(value, action == WFM_BlockUp));
        // The data word is the scene mask alone; the fade of a block or scene step is not sent.
        msg.AddOperationData(lastSceneMask());
        break;
    case WFM_SceneUp:
    case WFM_SceneDown:
        operation(kSysXModifyProportionWithSceneMask, SignedValue(value, action == WFM_SceneUp));
        msg.AddOperationData(blockSceneMask);
        break;
    case WFM_DirectProportionKeyBlock:
        sceneMaskOperation(SysXDirectProportionWithSceneMask, lastSceneMask(), fade & 0xFFFFFF,
                           "WFM_DirectProportionKey/SlideBlock");
        break;
    case WFM_DirectProportionKeyScene:
        sceneMaskOperation(SysXDirectProportionWithSceneMask, blockSceneMask, fade & 0xFFFFFF,
                           "WFM_DirectProportionKey/SlideScene");
        break;
    case WFM_DirectLevelKeyBlock:
        sceneMaskOperation(SysXDirectLevelSceneMask, lastSceneMask(), fade & 0xFFFFFF, "WFM_DirectLevelKeyBlock");
        break;
    case WFM_DirectLevelKeyScene:
        sceneMaskOperation(SysXDirectLevelSceneMask, blockSceneMask, fade & 0xFFFFFF, "WFM_DirectLevelKeyScene");
        break;
    case WFM_DirectProportionSlideBlock:
        // Slides pass 0 instead of a fade, which is what separates them from the key actions on
        // the same command.
        sceneMaskOperation(SysXDirectProportionWithSceneMask, lastSceneMask(), 0, "WFM_DirectProportionKey/SlideBlock");
        break;
    case WFM_DirectProportionSlideScene:
        sceneMaskOperation(SysXDirectProportionWithSceneMask, blockSceneMask, 0, "WFM_DirectProportionKey/SlideScene");
        break;
    case WFM_DirectLevelSlideBlock:
    case WFM_Max_Block:
    case WFM_Min_Block:
    case WFM_Off_Block:
        // Max, Min and Off of a block share the slide's command and log name; as with the group
        // actions, the level comes from the record's value.
        sceneMaskOperation(SysXDirectLevelSceneMask, lastSceneMask(), 0, "WFM_DirectLevelSlideBlock");
        break;
    case WFM_DirectLevelSlideScene:
    case WFM_Max_Scene:
    case WFM_Min_Scene:
    case WFM_Off_Scene:
        sceneMaskOperation(SysXDirectLevelSceneMask, blockSceneMask, 0, "WFM_DirectLevelSlideScene");
        break;
    case WFM_CallSceneFixedLightLEDOnly:
        operation(SysXCallSceneLEDOnly, blockScene);
        msg.AddOperationData(fade);
        break;
    case WFM_LastLevelInGroup:
        // The fixed "last level" scene number replaces the record's scene byte, which is ignored.
        operation(SysXCallSceneLastTP, BigSceneType::kSceneLastLevel);
        msg.AddOperationData(fade);
        break;
    case WFM_ScheduledEmergencyFunctionTest:
        operation(SysXStartEmergencyFT, kAllParameter);
        // A fade word of 7 is sent as 604800 seconds.
        msg.AddOperationData(DaysToSeconds(fade));
        break;
    case WFM_ScheduledEmergencyDurationTest:
        operation(SysXStartEmergencyDT, kAllParameter);
        msg.AddOperationData(DaysToSeconds(fade));
        break;
    case WFM_StopEmergencyTests:
        operation(SysXStopEmergencyTest, kAllParameter);
        break;
    case WFM_EmergencyIdentify:
        operation(SysXEmergencyIdentify, kAllParameter);
        break;
    case WFM_StartEmergencyInhibit:
    case WFM_StopEmergencyInhibit:
        // Start and stop use the same command and differ only in the parameter, 3 or 0.
        operation(SysXEmergencyInhibit, action == WFM_StartEmergencyInhibit ? 3 : 0);
        break;
    case WFM_StartEmergencyRest:
        operation(SysXEmergencyRest, kAllParameter);
        break;
    case WFM_Blinds85:
    case WFM_Blinds96:
    case WFM_Blinds97:
    case WFM_Blinds105:
        // Blinds are driven by their subnet on every router, never by group.
        std::memset(buffer, 0, 24);
        // The header is built anew, without the group flag; the local-origin mark has to be added
        // again because the buffer was cleared.
        buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | localOrigin | 12;
        buffer[1] = kBlindsRouter | SYSX_ADDR_MORE;
        buffer[2] = kBlindsSubnet;
        // msg was set on the group address before the switch, so it must be set again on the
        // rewritten buffer before an operation is added.
        if (!msg.ChangeTree(buffer, false)) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // Neither the action code nor the record's value is sent, so all four blinds codes produce
        // the same message.
        operation(SysXBlindsControl, kAllParameter);
        break;
    case WFM_DirectColourTemperature:
    case WFM_ColourTemperatureBlock:
    case WFM_ColourTemperatureScene:
    case WFM_DirectColourCT: {
        operation(SysXDirectLevelLastTP, kNoLevelChange);
        msg.AddOperationData(kColourData);
        ColourValue colour;
        // Here the record's bytes 2 and 3 are taken as mirek without conversion; kelvin is
        // accepted only in the bounds of the step actions.
        colour.SetMirek(Read16(record->ColourBytes() + 2));
        setColour(colour);
        break;
    }
    case WFM_DirectColourHue:
    case WFM_DirectColourHueBlock:
    case WFM_DirectColourHueScene:
    case WFM_DirectColourSaturation:
    case WFM_DirectColourSaturationBlock:
    case WFM_DirectColourSaturationScene: {
        // Works because the three hue codes, 90 to 92, come before the saturation codes, 93 to 95,
        // and no other code reaches this case.
        const bool hueAction = action <= WFM_DirectColourHueScene;
        sendHueSaturation([&](const HueSaturationRecord& stored, uint32_t& hue, uint32_t& saturation) {
            // The half the action does not set is taken from the kept record. If that is not
            // valid, a hue goes out with full saturation and a saturation with hue 0.
            const bool valid = stored.flag == 1;
            if (hueAction) {
                hue = value;
                saturation = valid ? stored.saturation : kFullScale;
            } else {
                saturation = value;
                hue = valid ? stored.hue : 0;
            }
        });
        break;
    }
    case WFM_LightOverTime:
        if (group == 0) {
            DIAG_LOG(kFeature, DL_DETAIL, 0,
                     "\x1b" "31mCXEvents::BuildLightingMessage() WFM_LightOverTime - Discarding Ungrouped Action: %u",
                     static_cast<unsigned>(action));
            return false;
        }
        DIAG_LOG(kFeature, DL_DETAIL, 0, "\x1b" "31mCXEvents::BuildLightingMessage() WFM_LightOverTime");
        operation(SysXDirectLevelLastTP, value);
        msg.AddOperationData(fade);
        msg.SetPayload(record->ColourBytes(), 8);
        break;
    case WFM_ModifyColourTempWarmer:
    case WFM_ModifyColourTempCooler: {
        const uint8_t* bytes = record->ColourBytes();
        // Bytes 4 to 7 of the record's colour hold the two bounds, each in mirek or kelvin: 2700
        // becomes 370 and 6500 becomes 153.
        uint32_t warm = BoundToMirek(Read16(bytes + 4));
        uint32_t cool = BoundToMirek(Read16(bytes + 6));
        // A warmer colour has the larger mirek. Swapping allows the record to give the bounds in
        // either order and keeps the limiting below valid.
        if (warm < cool)
            std::swap(warm, cool);
        const uint32_t step = MirekStep(fade);
        ColourValue current;
        // A step needs a starting point: with no colour known for the group, no message is built.
        if (!GetGroupColour(group, current))
            return false;
        // A group showing another kind of colour starts from the middle of the range, 261 for
        // bounds of 370 and 153. The value is stored for the group and then stepped like any
        // other.
        if (current.GetKind() != kColourTemperature) {
            current.SetMirek(static_cast<uint16_t>((warm + cool) / 2));
            SetGroupColour(group, current);
        }
        const uint32_t mirek = MirekOf(current);
        uint32_t result = 0;
        if (action == WFM_ModifyColourTempWarmer) {
            // At the bound already, so there is nothing to send. A value beyond the bound passes
            // this test and is brought back by the limiting below.
            if (mirek == warm)
                return false;
            result = mirek + step;
        } else {
            if (mirek == cool)
                return false;
            // Guards the unsigned subtraction, which would otherwise wrap to a huge mirek and end
            // at the warm bound.
            result = mirek > step ? mirek - step : 0;
        }
        // Shortens the last step so that it ends on the bound: 368 warmer by 4 would be 372 and
        // becomes 370.
        result = std::max(std::min(result, warm), cool);
        operation(SysXDirectLevelLastTP, kNoLevelChange);
        msg.AddOperationData(kColourData);
        ColourValue colour;
        colour.SetMirek(static_cast<uint16_t>(result));
        setColour(colour);
        break;
    }
    case WFM_ModifyHueClock:
    case WFM_ModifyHueAnti:
    case WFM_ModifySaturationMore:
    case WFM_ModifySaturationLess: {
        const uint32_t step = HueSaturationStep(fade);
        sendHueSaturation([&](const HueSaturationRecord& stored, uint32_t& hue, uint32_t& saturation) {
            // Defaults for a record that is not valid: stepping then starts from full hue and full
            // saturation.
            hue = kFullScale;
            saturation = kFullScale;
            if (stored.flag == 1) {
                hue = stored.hue;
                saturation = stored.saturation;
            }
            switch (action) {
            // Hue stops at the ends of the scale and does not go round: 50500 plus 1000 becomes
            // 51200, and the next step stays there. The largest step is 5000, so kFullScale - step
            // cannot go below zero.
            case WFM_ModifyHueClock: hue = hue < kFullScale - step ? hue + step : kFullScale; break;
            case WFM_ModifyHueAnti: hue = step < hue ? hue - step : 0; break;
            case WFM_ModifySaturationMore:
                saturation = saturation < kFullScale - step ? saturation + step : kFullScale;
                break;
            default: saturation = step < saturation ? saturation - step : 0; break;
            }
        });
        break;
    }
    case WFM_EnableTemporaryAbsoluteMax:
    case WFM_DisableTemporaryAbsoluteMax:
    case WFM_EnableTemporaryAbsoluteMin:
    case WFM_DisableTemporaryAbsoluteMin:
    case WFM_EnableTemporaryScaling:
    case WFM_DisableTemporaryScaling:
    case WFM_EnableTemporaryAlternateBlock:
    case WFM_DisableTemporaryAlternateBlock: {
        // These commands are refused for group 0, which would otherwise address the whole subnet.
        if (discardUngrouped())
            return false;
        // The enabling code of each pair is the even one.
        const bool enable = (action % 2) == 0;
        uint16_t command = kSysXTemporaryAbsoluteMax;
        uint16_t parameter = enable ? kAllParameter : 0;
        // The ranges are tested from the highest code down; in another order code 112 would
        // already match the test for 106 or 110. What matches none keeps the absolute maximum
        // command.
        if (action >= WFM_EnableTemporaryAlternateBlock) {
            command = kSysXTemporaryAlternateBlock;
            // The upper four bits of the scene byte are kept and the lower four become the switch:
            // 0x25 gives 0x21 to enable and 0x20 to disable.
            parameter = static_cast<uint16_t>((blockScene & 0xF0) | (enable ? 1 : 0));
        } else if (action >= WFM_EnableTemporaryScaling) {
            command = kSysXTemporaryScaling;
        } else if (action >= WFM_EnableTemporaryAbsoluteMin) {
            command = kSysXTemporaryAbsoluteMin;
        }
        operation(command, parameter);
        msg.AddOperationData(fade);
        break;
    }
    case WFM_DirectColourXY: {
        // The coordinates sit in bytes 2 to 5 of the record's colour, the same places RawXY writes
        // them to, so they pass through without scaling.
        const uint16_t x = Read16(record->ColourBytes() + 2);
        const uint16_t y = Read16(record->ColourBytes() + 4);
        DIAG_LOG(kFeature, DL_DETAIL, 0, "\x1b" "31mCXEvents::BuildLightingMessage() - WFM_DirectColourXYGroup X=%u:%04X, Y=%u:%04X",
                 static_cast<unsigned>(x), static_cast<unsigned>(x), static_cast<unsigned>(y),
                 static_cast<unsigned>(y));
        operation(SysXDirectLevelLastTP, kNoLevelChange);
        msg.AddOperationData(kColourData);
        setColour(RawXY(x, y));
        break;
    }
    case WFM_ExtraDataCommand:
        // Value and extra data are handed on as the record has them, without a check of their
        // range.
        operation(kSysXCommand15, value);
        msg.AddOperationData(record->GetExtraData());
        break;
    // Actions other nodes take care of: the devices get nothing for them.
    case WFM_Ignored34:
    case WFM_Ignored39:
    case WFM_LightSensorResult:
    case WFM_Ignored80:
    case WFM_Ignored81:
        // Returns without a warning, unlike the default case, because these codes are known and
        // need no lighting message.
        return false;
    default:
        // A code missing from the switch ends here, so a new action needs its own case even if it
        // is only to be ignored quietly.
        DIAG_LOG(kFeature, DL_WARNING, 0, "\x1b" "31mCXEvents::BuildLightingMessage() unhandled Action %d in payload\n",
                 static_cast<int>(action));
        return false;
    }
#undef LOG_PARAMS
    return true;
}
