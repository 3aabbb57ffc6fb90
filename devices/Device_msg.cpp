// CDevice: the lighting commands a device receives as system messages, the
// limits a requested level meets, and the scene table's levels.
#include "devices/Device.h"

#include <cstring>
#include <vector>

#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"

namespace {

// Assertion reports name the device's core source, as every device operation's do.
constexpr const char* kModule = "Device.cpp";

// The temporary overrides of fire alarm and load shedding. The command table
// names these numbers after older commands of the routers.
constexpr uint16_t kCmdTemporaryAbsoluteMax = 45;
constexpr uint16_t kCmdTemporaryAbsoluteMin = 46;
constexpr uint16_t kCmdTemporaryScaling = 50;
constexpr uint16_t kCmdTemporaryAlternateBlock = 52;

constexpr uint16_t kNoScene = 0xFFFF;
constexpr uint32_t kFadeMask = 0xFFFFFF;
constexpr uint16_t kStoreForceLevel = 0x8000;
constexpr uint16_t kStoreForceColour = 0x4000;
constexpr uint16_t kStoreIndexMask = 0x3FFF;
// Action byte and group of a scene word that names only a scene.
constexpr uint32_t kAnyGroupAnyAction = 0xFFFF00FFu;

bool IsColourKind(const ColourValue& colour)
{
    return colour.GetKind() == kColourXY || colour.GetKind() == kColourTemperature;
}

// Byte i of the colour's 8 bytes as the routers keep them.
uint8_t ColourByte(const ColourValue& colour, unsigned i)
{
    return static_cast<uint8_t>(colour.GetWord() >> (8 * i));
}

unsigned ColourPair(const ColourValue& colour, unsigned i)
{
    return static_cast<unsigned>(ColourByte(colour, i) << 8 | ColourByte(colour, i + 1));
}

// The colour the first 8 payload bytes carry; none without them.
ColourValue PayloadColour(const CXMsg& msg)
{
    ColourValue colour;
    if (const uint8_t* payload = msg.GetPayloadIfLong())
        std::memcpy(static_cast<void*>(&colour), payload, sizeof colour);
    return colour;
}

ColourValue IgnoreColour()
{
    ColourValue colour;
    colour.SetWord(kColourIgnore);
    return colour;
}

uint32_t SceneWordOf(uint32_t index)
{
    return kAnyGroupAnyAction | ((index & 0xFF) << 8);
}

// The scene word of a store of pending levels: the message read as the
// control logic reads a scene word (its group), with the scene index of the
// parameter, which the trace shows as the scene stored. The logic's reading
// expresses no store command and would leave every store in scene 0. False
// when the parameter cannot be a scene index.
bool StoreSceneWordFromMessage(const CXMsg& msg, uint32_t& word)
{
    const uint16_t index = msg.GetParameter();
    if (index > 0xFF)
        return false;
    BigSceneType scene;
    // A message to the device names no group: the word keeps group 0.
    scene.SetByXMsg(msg);
    scene.SetSceneByte(static_cast<uint8_t>(index));
    word = scene.Word();
    return true;
}

// The commands the handler acts on: only these need the operation data word.
bool IsLightingCommand(uint16_t command, bool load)
{
    switch (command) {
    case SysXDirectLevelLastTP:
    case SysXCallSceneLastTP:
    case SysXDirectLevelSceneMask:
        return true;
    case SysXCallSceneLEDOnly:
        return !load;
    case SysXStoreSceneFromTempLevels:
    case SysXModifyProportionWithSceneMask:
    case SysXDirectProportionWithSceneMask:
    case SysXModifyProportion:
    case SysXDirectProportion:
    case SysXStoreSceneCurrentLevel:
    case kCmdTemporaryAbsoluteMax:
    case kCmdTemporaryAbsoluteMin:
    case kCmdTemporaryScaling:
    case kCmdTemporaryAlternateBlock:
    case SysXStoreScene:
        return load;
    default:
        return false;
    }
}

} // namespace

// ---- Lighting messages -----------------------------------------------------------------------

bool CDevice::HandleLightingMessage(CXMsg& msg, uint32_t firstCommand)
{
    const uint16_t command = msg.OperationCommandOrNone();
    uint32_t data = 0;
    if (!msg.GetOperationData(data)) {
        // Every message reaches the device through here; only a lighting
        // command without its data word is a fault worth a report.
        if (IsLightingCommand(command, IsLoadDevice()))
            ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint16_t p = msg.GetParameter();
    const uint32_t fade = data & kFadeMask;
    const uint16_t maskScene = static_cast<uint16_t>(data >> 24);

    if (!IsLoadDevice()) {
        if (command != SysXDirectLevelLastTP && command != SysXCallSceneLastTP &&
            command != SysXDirectLevelSceneMask && command != SysXCallSceneLEDOnly)
            return false;
        // Keys and sub-devices show the scene on their indicators. A child may
        // go while it handles the message: each is looked up again.
        std::vector<CXNode*> children;
        GetChildren(children);
        std::vector<uint32_t> ids;
        ids.reserve(children.size());
        for (const CXNode* child : children)
            ids.push_back(child->GetID());
        for (const uint32_t id : ids) {
            if (CXNode* child = GetChild(id))
                child->MessageIn(msg, nullptr);
        }
        if (GetApplicationState().GetStartUpMode() == 5)
            NotifyLevelChanged();
        return false;
    }

    // The commands with a scene mask apply only where the mask scene is not ignored.
    const auto ignoresMaskScene = [this, maskScene] {
        uint16_t level = 0;
        ColourValue colour;
        GetSceneLevel(level, maskScene, colour);
        return level >= kLevelIgnore;
    };

    switch (command) {
    case SysXDirectLevelSceneMask:
        if (ignoresMaskScene())
            return true;
        [[fallthrough]];
    case SysXDirectLevelLastTP:
        ApplyDirectLevel(msg, p, fade, firstCommand);
        return true;
    case SysXCallSceneLastTP:
        return CallSceneWithLastLevel(p, fade, firstCommand);
    case SysXStoreSceneFromTempLevels: {
        uint32_t sceneWord = 0;
        if (!StoreSceneWordFromMessage(msg, sceneWord)) {
            DIAG_LOG(kFeatureLighting, DL_WARNING, 0,
                     "CDevice::HandleLightingMessage() SysXStoreSceneFromTempLevels: no scene %u", p);
            return false;
        }
        uint16_t level = kNoPendingScene;
        ColourValue colour;
        GetPendingScene(level, colour);
        if (level <= kLevelIgnore) {
            ClearPendingScene();
            StoreSceneLevel(sceneWord, level, &colour, true);
        }
        return false;
    }
    case SysXModifyProportionWithSceneMask:
        if (ignoresMaskScene())
            return false;
        [[fallthrough]];
    case SysXModifyProportion:
        return RequestModifyProportion(static_cast<int16_t>(p), fade);
    case SysXDirectProportionWithSceneMask:
        if (ignoresMaskScene())
            return false;
        [[fallthrough]];
    case SysXDirectProportion:
        return DirectProportion(p, fade);
    case SysXStoreSceneCurrentLevel:
    case SysXStoreScene:
        StoreSceneFromMessage(msg, command == SysXStoreScene, data);
        return false;
    case kCmdTemporaryAbsoluteMax:
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0,
                 "CDevice::HandleLightingMessage() SysXTemporaryAbsoluteMax: Pram=%u Fade=%u", p, fade);
        if (SetTemporaryAbsoluteMax(p != 0))
            NativeDirectLevel(GetTargetLevel(), ColourValue(), fade, 1, kNoScene);
        return false;
    case kCmdTemporaryAbsoluteMin:
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0,
                 "CDevice::HandleLightingMessage() SysXTemporaryAbsoluteMin: Pram=%u Fade=%u", p, fade);
        if (SetTemporaryAbsoluteMin(p != 0))
            NativeDirectLevel(GetTargetLevel(), ColourValue(), fade, 1, kNoScene);
        return false;
    case kCmdTemporaryScaling:
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0,
                 "CDevice::HandleLightingMessage() SysXTemporaryScaling: Pram=%u Fade=%u", p, fade);
        SetTemporaryScaling(p != 0);
        NativeDirectLevel(GetTargetLevel(), ColourValue(), fade, 1, kNoScene);
        return false;
    case kCmdTemporaryAlternateBlock: {
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0,
                 "CDevice::HandleLightingMessage() SysXTemporaryAlternateBlock: Pram=%u Fade=%u", p, fade);
        SetTemporaryAlternateBlock(static_cast<uint8_t>(p));
        // At once to the same scene in the new block, or in its own block
        // when the alternate block ends.
        return ApplyScene(SceneInAlternateBlock(m_LastCalledScene), fade, firstCommand);
    }
    default:
        HandleOtherLightingCommand(msg.GetOperation());
        return false;
    }
}

void CDevice::ApplyDirectLevel(const CXMsg& msg, uint16_t level, uint32_t fade, uint32_t firstCommand)
{
    DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "\x1b" "34mCDevice::HandleLightingMessage() SceneLevel=%u Param=%u",
             level, level);
    const ColourValue colour = PayloadColour(msg);
    // A special level means something only with a colour to apply.
    if (level > kLevelFull && !IsColourKind(colour))
        return;
    SetTargetLevel(level);
    DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "\x1b" "34mCDevice::HandleLightingMessage() Colour Type=%u",
             static_cast<unsigned>(colour.GetKind()));
    DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "\x1b" "34mCDevice::HandleLightingMessage() Colour X=%u Y=%u CT=%u",
             ColourPair(colour, 2), ColourPair(colour, 4), ColourPair(colour, 2));
    NativeDirectLevel(level, colour, fade, firstCommand, kNoScene);
    m_FirstCommand = 0;
}

bool CDevice::CallSceneWithLastLevel(uint16_t scene, uint32_t fade, uint32_t firstCommand)
{
    if (scene == kSceneLastLevel2 || (scene & 0xF) < 12) {
        m_bOrdinaryScene = 1;
    } else {
        // The first of a run of temporary scenes keeps the level and proportion
        // in force, for a later last level to bring back.
        if (m_bOrdinaryScene != 0) {
            m_StoredLevel = GetTargetLevel();
            m_StoredProportion = GetProportion();
            DIAG_LOG(kFeatureLighting, DL_DETAIL, 0,
                     "\x1b" "35mCDevice::HandleLightingMessage() SysXCallSceneLastTP storing level %u proportion %u "
                     "(%d%%)\n",
                     m_StoredLevel, m_StoredProportion, static_cast<int>(m_StoredProportion * 100 / kLevelFull));
        }
        m_bOrdinaryScene = 0;
    }
    m_LastCalledScene = scene;
    return ApplyScene(SceneInAlternateBlock(scene), fade, firstCommand);
}

uint16_t CDevice::SceneInAlternateBlock(uint16_t scene) const
{
    const uint8_t block = GetTemporaryAlternateBlock();
    // Only the scenes of the blocks have a counterpart in another block: off,
    // the limits and the direct percentages stay what they are.
    if ((block & 0x0F) == 0 || scene >= kOrdinaryScenes)
        return scene;
    const uint16_t moved = static_cast<uint16_t>((block & 0xF0) | (scene & 0x0F));
    if (moved >= kOrdinaryScenes) {
        DIAG_LOG(kFeatureLighting, DL_WARNING, 0,
                 "CDevice::HandleLightingMessage() alternate block %u does not exist; scene %u stays", block >> 4,
                 scene);
        return scene;
    }
    return moved;
}

bool CDevice::ApplyScene(uint16_t scene, uint32_t fade, uint32_t firstCommand)
{
    uint16_t level = kLevelIgnore;
    ColourValue colour;
    GetSceneLevel(level, scene, colour);
    if (level == kLevelIgnore && !IsColourKind(colour))
        return false;
    SetTargetLevel(level);
    NativeDirectLevel(level, colour, fade, firstCommand, scene);
    m_FirstCommand = 0;
    return true;
}

void CDevice::StoreSceneFromMessage(const CXMsg& msg, bool givenLevel, uint32_t data)
{
    if (givenLevel)
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "\x1b" "32mCDevice::HandleLightingMessage() SysXStoreScene\n");
    else
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0,
                 "\x1b" "32mCDevice::HandleLightingMessage() SysXStoreSceneCurrentLevel\n");
    const uint16_t p = msg.GetParameter();
    const uint16_t index = p & kStoreIndexMask;
    const bool forceLevel = (p & kStoreForceLevel) != 0;
    const bool forceColour = (p & kStoreForceColour) != 0;
    if (!IsValidSceneIndex(index))
        return;
    DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "SceneIdx: %u, bForceSceneLevel: %u, bForceColourSceneLevel: %u", index,
             forceLevel ? 1u : 0u, forceColour ? 1u : 0u);

    uint16_t level = givenLevel ? static_cast<uint16_t>(data & 0xFFFF) : GetScaledTargetLevel();
    if (!forceLevel) {
        // An ignored or last-level scene keeps its meaning.
        uint16_t present = 0;
        ColourValue unused;
        GetSceneLevel(present, index, unused);
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "SceneLevel: %u", level);
        if (present == kLevelIgnore || present == kLevelLast)
            level = present;
    }

    ColourValue colour;
    if (!givenLevel)
        GetColourPoint(colour);
    else if (msg.GetPayloadSize() == sizeof(ColourValue))
        std::memcpy(static_cast<void*>(&colour), msg.GetPayload(), sizeof colour);
    if (!forceColour) {
        ColourValue sceneColour;
        GetSceneColour(sceneColour, SceneWordOf(index));
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0, "ColourSceneLevel, X: %u, Y:%u", ColourPair(sceneColour, 2),
                 ColourPair(sceneColour, 4));
        if (sceneColour.GetKind() == kColourIgnore)
            colour = IgnoreColour();
    }
    // A point this device cannot show is not stored.
    if (colour.GetKind() == kColourXY && SupportsColourTemperature() &&
        (!SupportsColourXY() || GetColourChannelCount() <= 2))
        colour = ColourValue();

    SetSceneLevelLow(index, level, &colour, true);
    NotifyObservers(kNotifyLevel, 0);
}

// ---- Scene levels ----------------------------------------------------------------------------

bool CDevice::SetSceneLevelLow(uint32_t index, uint16_t level, const ColourValue* /*colour*/, bool send)
{
    const bool powerOnToScene = index == kScenePowerOn && level >= kPowerOnSceneBase && level <= kPowerOnSceneLast;
    if (index >= kSceneEntries || (level > kLevelIgnore && !powerOnToScene)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kSceneField) < 2 * (index + 1)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>(level >> 8), static_cast<uint8_t>(level)};
    const uint16_t first = data->GetFieldOffset(kSceneField, static_cast<uint16_t>(2 * index));
    // Through the node's field writer, so that the scene views hear of it.
    SetFieldResult result;
    SetField(result, kSceneField, bytes, send, first, static_cast<uint16_t>(first + 1));
    return false;
}

bool CDevice::StoreSceneLevel(uint32_t sceneWord, uint16_t level, const ColourValue* colour, bool send)
{
    const uint32_t index = (sceneWord >> 8) & 0xFF;
    if (index > kSceneStored)
        return false;
    uint32_t routerStatus = 0;
    if (IsLive() && GetRouterStatus(routerStatus) && (routerStatus & 0x4) != 0)
        return false;
    SetSceneLevelLow(index, level, colour, send);
    if (send)
        UpdateHardware(true, true);
    return true;
}

uint16_t CDevice::CountScenesInUse() const
{
    uint16_t count = 0;
    for (uint32_t index = 0; index < kOrdinaryScenes; ++index) {
        ColourValue colour;
        const uint16_t level = ProcessSceneMessage(SceneWordOf(index), colour);
        if (level <= kLevelFull || IsColourKind(colour))
            ++count;
    }
    return count;
}
