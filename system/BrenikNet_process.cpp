// The processing of one parsed BrenikNet request: per command family what is
// sent into the tree, what is relayed to the other routers and what is replied.
#include "system/BrenikNet.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ColourValue.h"
#include "foundation/Diagnostics.h"
#include "foundation/ReplyBuffer.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/SysXMsgTrace.h"
#include "model/WfmAction.h"
#include "model/XParent.h"
#include "model/records/BrenikNetTables.h"
#include "settings/UserProfile.h"
#include "system/BrenikNetReply.h"
#include "system/ScheduleLocation.h"
#include "system/XDomain.h"

uint16_t BrenikNetLastSceneInBlock(CXNode* groups, uint32_t group, uint32_t block);
uint16_t BrenikNetLastSceneInGroup(CXNode* groups, uint32_t group);
uint16_t NextAVSequence();

namespace {
constexpr const char* kModule = "BrenikNet_process";

// Action codes of the group commands.
constexpr uint8_t kActionSceneRecall = 14;
constexpr uint8_t kActionConstantLight = 15;
constexpr uint8_t kActionModifyProportion = 20;
constexpr uint8_t kActionDirectProportion = 28;
constexpr uint8_t kActionInternalLevel = 36;
constexpr uint8_t kActionDirectLevel = 37;
constexpr uint8_t kActionEmergencyFT = 71;
constexpr uint8_t kActionEmergencyDT = 72;
constexpr uint8_t kActionStopEmergency = 73;
constexpr uint8_t kActionTemporaryMaximum = 106;

constexpr uint32_t kGroupStoreHeader = 0x8840780C;
constexpr uint32_t kDeviceHeader = 0x80407818;
constexpr uint32_t kStoreFlagO = 0x8000;
constexpr uint32_t kStoreFlagH = 0x4000;
constexpr uint16_t kProportionBase = 25600;
constexpr uint32_t kGroupDescriptionSize = 64;
constexpr uint32_t kSceneNamesSize = 750;
constexpr uint32_t kGroupListSize = 256;
constexpr uint32_t kMaxWorkgroupNameReply = 63;
constexpr size_t kFactoryNameBytes = 40;
constexpr uint16_t kFactoryCommand = 24;
// Bits of the local discovery record read by the version queries.
constexpr unsigned kPrefixSerialGiven = 17;
constexpr unsigned kBSPTFTPBoot = 4;

bool IsInternalRequest(uint8_t type) { return type == AVRawInternalCommandOrQuery || type == AVASCIIInternalCommandOrQuery; }
bool IsInternalAnswer(uint8_t type)
{
    return type == AVRawInternalReply || type == AVRawInternalError || type == AVASCIIInternalReply ||
           type == AVASCIIInternalError;
}

uint32_t Fade(const BrenikNetMsg& msg) { return std::min(msg.GetWord(7), CBrenikNet::kMaxFadeTime); }

// "P" in hundredths of a percent, clamped to -100..100 %, in 1/256 of a percent.
int32_t Proportion(const BrenikNetMsg& msg)
{
    const int32_t hundredths = std::clamp(static_cast<int32_t>(msg.GetWord(6)), -10000, 10000);
    return hundredths * 256 / 100;
}

// The 1-based block and scene of word 3 as zero-based 16-bit indices (0 gives 0xFFFF).
uint16_t BlockIndex(const BrenikNetMsg& msg) { return static_cast<uint16_t>(((msg.GetWord(3) >> 16) & 0x7FFF) - 1); }
uint16_t SceneIndex(const BrenikNetMsg& msg) { return static_cast<uint16_t>((msg.GetWord(3) & 0x7FFF) - 1); }
uint32_t StoreFlags(const BrenikNetMsg& msg)
{
    const uint32_t w3 = msg.GetWord(3);
    return ((w3 & 0x80000000u) != 0 ? kStoreFlagO : 0) | ((w3 & 0x8000u) != 0 ? kStoreFlagH : 0);
}

uint32_t SceneWord(uint32_t group, uint32_t block, uint32_t scene, uint8_t action)
{
    return (group & 0xFFFF) << 16 | (block & 0xF) << 12 | (scene & 0xF) << 8 | action;
}

bool IsEmergencyCommand(uint16_t command)
{
    return (command >= 19 && command <= 24) || command == 205 || command == 206;
}

bool IsSettingCommand(uint16_t command) { return (command >= 240 && command <= 245) || command == 32040; }

bool IsAddressedQuery(uint16_t c)
{
    return (c >= 70 && c <= 75) || c == 100 || c == 104 || c == 106 || (c >= 110 && c <= 142) ||
           (c >= 150 && c <= 158) || c == 167 || c == 168 || (c >= 170 && c <= 178) || c == 260 ||
           (c >= 32020 && c <= 32027);
}

bool IsDeviceCommand(uint16_t c)
{
    return c == 12 || c == 14 || c == 16 || c == 18 || c == 20 || c == 22 || c == 24 || c == 202 || c == 204 ||
           c == 206 || c == 250;
}

bool IsGroupCommand(uint16_t c)
{
    return c == 11 || c == 13 || c == 15 || c == 17 || c == 19 || c == 21 || c == 23 || (c >= 26 && c <= 29) ||
           c == 201 || c == 203 || c == 205;
}

std::string LocalAddressText(const CXDomain& local)
{
    std::string address;
    IPv4ToString(local.GetIPv4().Stored(), address);
    return "@" + address;
}
// The local router's groups container; without one the request reports an
// assertion and is answered by no one.
CXParent* GroupsOfLocal(CXDomain* local, BrenikNetMsg& msg)
{
    CXParent* groups = local != nullptr ? local->GetGroupsContainer() : nullptr;
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        msg.SetReplyRequired(false);
    }
    return groups;
}

} // namespace

// ---- Entry ---------------------------------------------------------------------------------------------

uint32_t CBrenikNet::AVProcessMessage(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    const uint8_t type = msg.GetType();
    const uint16_t command = msg.GetCommand();
    DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "AVProcessMessage - type: %u %s, command: %u",
             static_cast<unsigned>(type), AVMessageTypeName(type), static_cast<unsigned>(command));
    if (!IsAVTypeValidForProcessing(type)) {
        msg.SetReplyRequired(true);
        return AVE_InvalidType;
    }
    if (msg.GetVersionField() == 0)
        msg.SetVersionField(2);
    if (msg.GetVersionField() > 3 && command != 191) {
        DIAG_LOG(DF_BRENIKNET, DL_WARNING, 0, "AVProcessMessage - version %u not supported, latest version is 3",
                 static_cast<unsigned>(msg.GetVersionField()));
        return AVE_IncompatibleVersion;
    }
    if (IsRefusedForClients(msg)) {
        DIAG_LOG(DF_BRENIKNET, DL_WARNING, 0, "AVProcessMessage - command %u refused for clients",
                 static_cast<unsigned>(command));
        // A relayed request stays unanswered, as from a router it does not concern.
        const bool internal = IsAVTypeInternal(type);
        msg.SetReplyRequired(!internal);
        return internal ? AVE_Ignore : AVE_Unspecified;
    }

    if (IsGroupCommand(command))
        return ProcessGroupCommand(msg);
    if (IsDeviceCommand(command))
        return ProcessDeviceCommand(msg, text, textLength);
    if (IsAddressedQuery(command))
        return ProcessAddressedQuery(msg, text, textLength);
    switch (command) {
    case SAV_QueryClusters:
    case 102:
        msg.SetReplyRequired(true);
        DIAG_LOG(DF_BRENIKNET, DL_WARNING, 0, "AVProcessMessage - command %u is deprecated",
                 static_cast<unsigned>(command));
        return AVE_PropertyDoesNotExist;
    case SAV_QueryLastSceneInBlock:
    case SAV_QueryLastSceneInGroup:
        return ProcessGroupQuery(msg, text, textLength);
    case SAV_QueryDescriptionGroup:
        return ProcessGroupDescription(msg, text, textLength);
    case 107:
    case 108:
    case 166:
        return ProcessWorkgroupQuery(msg, text, textLength);
    case SAV_QueryGroups:
        return ProcessGroupList(msg, text, textLength);
    case 160:
    case 162:
        return ProcessLocalTotal(msg, text, textLength);
    case 161:
    case 163:
    case SAV_QueryGroup:
        return ProcessGroupTotal(msg, text, textLength);
    case 185:
    case 186:
    case 187:
    case 188:
    case 189:
    case 190:
    case 191:
    case 192:
    case 193:
    case 32041:
    case 32042:
    case 32043:
        return ProcessLocalValue(msg, text, textLength);
    case 240:
    case 241:
    case 242:
    case 243:
    case 244:
    case 245:
        return ProcessSetting(msg);
    case 32005:
    case 32006:
    case 32007:
    case 32008:
        return AVE_DeviceDoesNotExist;
    case 32009:
    case 32010:
    case 32030:
    case 32031:
        return AVE_Success;
    case 32040:
        return ProcessFactoryParameters(msg);
    default:
        break;
    }
    msg.SetReplyRequired(true);
    DIAG_LOG(DF_BRENIKNET, DL_WARNING, 0, "Invalid message command! Received command %u. Replying with %u",
             static_cast<unsigned>(command), static_cast<unsigned>(AVE_InvalidCommand));
    return AVE_InvalidCommand;
}

bool CBrenikNet::IsRefusedForClients(const BrenikNetMsg& msg) const
{
    // Relayed requests are refused too: every request a server relays came
    // from a client, and any client can write the internal kind "<".
    const uint16_t command = msg.GetCommand();
    if ((IsSettingCommand(command) || IsEmergencyCommand(command)) &&
        GetUserProfile().GetUInt(kRefuseSettingsKey, 0) != 0)
        return true;
    return command == 32027 && GetUserProfile().GetUInt(kRefuseDaliKey, 0) != 0;
}

uint32_t CBrenikNet::BufferAndForward(BrenikNetMsg& msg, AVReplyMode mode, AVForwardMode forward, const char* text,
                                      size_t textLength, uint32_t defaultReply)
{
    BrenikNetMsg* relayed = AVBufferMsg(msg, mode, text, textLength, defaultReply);
    const uint16_t sequence = (relayed != nullptr ? *relayed : msg).GetSequence();
    const uint32_t result = AVForwardMsg(BrenikNetUDPInternalQuerySocket.get(),
                                         BrenikNetUDPInternalMulticastQuerySocket.get(),
                                         relayed != nullptr ? *relayed : msg, forward, text, textLength);
    // A request that went nowhere is answered with the error now; left in the
    // buffer, its time-out would answer the client a second time.
    if (result != AVE_Success && mode == AVR_Immediate)
        AVDiscardBufferEntry(sequence);
    NextAVSequence();
    m_AVLastForwardResult = result;
    return result;
}

void CBrenikNet::ReplyValue(BrenikNetMsg& msg, uint32_t value, const char* text, size_t textLength)
{
    AVSendReply(true, false, msg, reinterpret_cast<const uint8_t*>(&value), sizeof value, text, textLength);
}

// ---- Group commands --------------------------------------------------------------------------------------

uint32_t CBrenikNet::ProcessGroupCommand(BrenikNetMsg& msg)
{
    const uint16_t command = msg.GetCommand();
    const uint32_t group = msg.GetWord(1);
    // The scene word holds 16 bits of group, and neither 0 (no group) nor
    // 0xFFFF (every group) is one a routable action may name.
    if (group == 0 || group > 0xFFFE)
        return AVE_InvalidGroup;
    // A client's request counts as the lowest access level: an offline design
    // takes no group commands, whoever is logged on here.
    if (!IsLive())
        return AVE_Success;

    const bool routable = command != 201 && command != 203 && command != 205;
    WfmAction action;
    action.SetValueWord(routable ? WfmAction::kRoutableBit : 0);
    const uint16_t block = BlockIndex(msg);
    const uint16_t scene = SceneIndex(msg);
    uint32_t sceneBlock = 0;
    uint32_t sceneIndex = 0;
    uint8_t code = 0;
    switch (command) {
    case 11:
        if (block > 7)
            return AVE_InvalidBlock;
        if (scene > 15)
            return AVE_InvalidScene;
        action.SetFadeTime(Fade(msg));
        sceneBlock = block;
        sceneIndex = scene;
        code = (msg.GetWord(3) & 0x80000000u) != 0 ? kActionConstantLight : kActionSceneRecall;
        break;
    case 13: {
        action.SetFadeTime(Fade(msg));
        action.SetValue(msg.GetSysXLevel());
        const ColourValue colour = msg.GetColour();
        action.SetColourBytes(reinterpret_cast<const uint8_t*>(&colour));
        ConvertToSysXMsgAndSendInternal(msg);
        code = kActionDirectLevel;
        break;
    }
    case 15:
        action.SetFadeTime(Fade(msg));
        action.SetValue(static_cast<uint16_t>(kProportionBase + Proportion(msg)));
        code = kActionDirectProportion;
        break;
    case 17:
        action.SetFadeTime(Fade(msg));
        action.SetValue(static_cast<uint16_t>(Proportion(msg)));
        code = kActionModifyProportion;
        break;
    case 19:
        code = kActionEmergencyFT;
        break;
    case 21:
        code = kActionEmergencyDT;
        break;
    case 23:
        code = kActionStopEmergency;
        break;
    case 26:
    case 27:
    case 28:
    case 29: {
        action.SetFadeTime(Fade(msg));
        const bool enable = (msg.GetWord(3) & 0x80000000u) != 0;
        code = static_cast<uint8_t>(kActionTemporaryMaximum + 2 * (command - 26) + (enable ? 0 : 1));
        if (command == 29) {
            // The block travels in four bits of the scene word: a larger one would change the group.
            sceneBlock = (msg.GetWord(3) >> 16) & 0x7FFF;
            if (sceneBlock > 7)
                return AVE_InvalidBlock;
        }
        break;
    }
    case 201:
    case 203:
        if (block > 7)
            return AVE_InvalidBlock;
        if (scene > 15)
            return AVE_InvalidScene;
        return SendGroupStoreMessage(msg, block, scene);
    case 205:
        return SendGroupStoreMessage(msg, 0, 0);
    default:
        ReportAssert(kModule, __LINE__);
        return AVE_Success;
    }
    action.SetScene(SceneWord(group, sceneBlock, sceneIndex, code));
    if (routable)
        SendRoutableMessage(action.Bytes(), 255, true);
    return AVE_Success;
}

uint32_t CBrenikNet::SendGroupStoreMessage(BrenikNetMsg& msg, uint32_t block, uint32_t scene)
{
    const uint16_t command = msg.GetCommand();
    const uint32_t parameter = (command == 205 ? 0 : block * 16 + scene) | StoreFlags(msg);
    SysXMsgBuffer buffer{};
    buffer[0] = kGroupStoreHeader;
    buffer[1] = msg.GetWord(1) & SYSX_ADDR_ROUTER_MASK;
    buffer[2] = SysXMakeOperation(AVCommandToSysXCode(command), parameter);
    if (command == 201) {
        buffer[0] = (buffer[0] | SYSX_HDR_HAS_DATA) + 4;
        buffer[3] = msg.GetSysXLevel();
    }
    CXMsg out;
    if (!out.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return AVE_Success;
    }
    const ColourValue colour = msg.GetColour();
    if (colour.GetKind() != kColourNone)
        out.SetPayload(&colour, sizeof colour);
    TraceSysXMsgToLog(out, DF_BRENIKNET, "AVProcessMessage group- ");
    SendToTransport(out, Send_Internal);
    return AVE_Success;
}

void CBrenikNet::ConvertToSysXMsgAndSendInternal(BrenikNetMsg& msg)
{
    const uint32_t group = msg.GetWord(1);
    SysXMsgBuffer buffer{};
    // Group-addressed, so that the tree takes the group from the address as from every group action.
    buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
    buffer[1] = group & SYSX_ADDR_ROUTER_MASK;
    CXMsg out;
    if (!out.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    out.AddOperation(SysXMakeOperation(SysXAction, kActionInternalLevel));

    WfmAction action;
    const uint32_t fade = Fade(msg);
    if (fade != 0)
        action.SetFadeTime(fade);
    action.SetScene(SceneWord(group, 0, 0, kActionInternalLevel));
    const uint16_t level = msg.GetSysXLevel();
    action.SetValueWord(WfmAction::kRoutableBit | level);
    const ColourValue colour = msg.GetColour();
    if (colour.GetKind() != kColourNone) {
        action.SetColourBytes(reinterpret_cast<const uint8_t*>(&colour));
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0,
                 "\x1b"
                 "35mConvertToSysXMsgAndSendInternal Colour X: %u, Y:%u: , CT:%u, Level: %u",
                 static_cast<unsigned>(action.GetColourFirst()), static_cast<unsigned>(action.GetColourSecond()),
                 static_cast<unsigned>(colour.GetKind() == kColourTemperature ? action.GetColourFirst() : 0),
                 static_cast<unsigned>(level));
    }
    out.SetPayload(action.Bytes(), WfmAction::kSize);
    TraceSysXMsgToLog(out, DF_BRENIKNET, "ConvertToSysXMsgAndSendInternal - ");
    SendInternal(out);
}

// ---- Device commands --------------------------------------------------------------------------------------

uint32_t CBrenikNet::ProcessDeviceCommand(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    const uint16_t command = msg.GetCommand();
    const uint16_t subnet = static_cast<uint16_t>((msg.GetWord(2) >> 16) - 1);
    const uint16_t device = static_cast<uint16_t>((msg.GetWord(2) & 0xFFFF) - 1);
    if (subnet > 3)
        return AVE_InvalidSubnet;
    const uint16_t devices = subnet < 2 ? 64 : (subnet == 2 ? 252 : 512);
    if (device >= devices)
        return AVE_InvalidDevice;

    SysXMsgBuffer buffer{};
    buffer[0] = kDeviceHeader;
    buffer[1] = (msg.GetWord(1) & SYSX_ADDR_ROUTER_MASK) | SYSX_ADDR_MORE;
    buffer[2] = subnet | SYSX_ADDR_MORE;
    buffer[3] = device & SYSX_ADDR_ROUTER_MASK;
    uint32_t parameter = 0;
    uint32_t data = 0;
    bool withData = false;
    bool withColour = false;
    switch (command) {
    case 12:
    case 202:
    case 204: {
        const uint16_t block = BlockIndex(msg);
        const uint16_t scene = SceneIndex(msg);
        if (block > 7)
            return AVE_InvalidBlock;
        if (scene > 15)
            return AVE_InvalidScene;
        parameter = (block * 16u + scene) | StoreFlags(msg);
        buffer[0] = (buffer[0] & ~SYSX_HDR_LENGTH) | 20u;
        if (command == 12) {
            withData = true;
            data = Fade(msg);
        } else if (command == 202) {
            const uint8_t kind = msg.GetColour().GetKind();
            if (kind == kColourXY || kind == kColourTemperature)
                return AVE_InvalidColour;
            withData = true;
            data = msg.GetSysXLevel();
            withColour = true;
        }
        break;
    }
    case SAV_DirectLevel_Device:
        parameter = msg.GetSysXLevel();
        data = Fade(msg);
        withData = true;
        withColour = true;
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "AVProcessMessage - SAV_DirectLevel_Device, SysX: %u, P: %f",
                 static_cast<unsigned>(parameter), static_cast<double>(msg.GetLevelPercent()));
        break;
    case 16:
    case 18: {
        const int32_t p = Proportion(msg);
        parameter = static_cast<uint16_t>(command == 16 ? kProportionBase + p : p);
        data = Fade(msg) & 0xFFFFFF;
        withData = true;
        break;
    }
    case SAV_ResetLampBurnHours:
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "SAV_ResetLampBurnHours");
        break;
    default:
        break;
    }
    buffer[4] = SysXMakeOperation(AVCommandToSysXCode(command), parameter);
    if (withData) {
        buffer[0] = (buffer[0] & ~SYSX_HDR_LENGTH) | SYSX_HDR_HAS_DATA | 24u;
        buffer[5] = data;
    }
    CXMsg out;
    if (!out.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return AVE_Success;
    }
    if (withColour) {
        const ColourValue colour = msg.GetColour();
        if (colour.GetKind() != kColourNone && (colour.GetKind() != kColourIgnore || command == 202))
            out.SetPayload(&colour, sizeof colour);
    }
    TraceSysXMsgToLog(out, DF_BRENIKNET, "AVProcessMessage device- ");
    SendToTransport(out, Send_Internal | Send_Routers | Send_Clients);

    const uint8_t type = msg.GetType();
    if (IsAVTypeInternal(type)) {
        if (IsInternalAnswer(type))
            AVSendReply(true, false, msg, nullptr, 0, text, textLength);
    } else {
        const uint32_t result = BufferAndForward(msg, AVR_Immediate, AVMF_Target, text, textLength, 0);
        if (result != AVE_Success) {
            msg.SetReplyRequired(true);
            return result;
        }
    }
    msg.SetReplyRequired(false);
    return AVE_Success;
}

// ---- Queries answered by the addressed node -----------------------------------------------------------

uint32_t CBrenikNet::ProcessAddressedQuery(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    const uint32_t size = BrenikNetMsg::GetReplySize(msg);
    std::vector<uint8_t> reply(size == BrenikNetMsg::kVariableReply ? kBrenikNetTextReplySize : size, 0);
    ReplyBuffer textReply;
    msg.FillQueryView();
    msg.SetErrorCode(0);
    msg.SetTextReply(&textReply);
    uint32_t length = static_cast<uint32_t>(reply.size());
    auto* router = dynamic_cast<CXParent*>(GetChildNode(msg.GetWord(1) & SYSX_ADDR_ROUTER_MASK));
    const bool answered = router != nullptr && router->ServiceBrenikNetQuery(msg, reply.data(), length);
    msg.SetTextReply(nullptr);
    if (answered) {
        const bool isText = textReply.GetUsed() != 0;
        const uint8_t* data = isText ? textReply.GetData() : reply.data();
        const uint32_t dataLength = isText ? textReply.GetUsed() : std::min<uint32_t>(length, reply.size());
        AVSendReply(true, false, msg, data, dataLength, text, textLength);
        return AVE_Success;
    }
    // The error reply ("!", a raw error) carries the word the node set, 0
    // when none did: peers read that word, and the kind of the reply already
    // tells them that the query went unanswered.
    msg.SetReplyRequired(true);
    const uint32_t result = msg.GetErrorCode();
    m_AVLastForwardResult = result;
    return result;
}

// ---- Group queries ----------------------------------------------------------------------------------------

uint32_t CBrenikNet::ProcessGroupQuery(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    CXParent* groups = GroupsOfLocal(GetLocalDomain(), msg);
    if (groups == nullptr)
        return AVE_Success;
    const uint32_t group = msg.GetWord(1);
    uint16_t value = 0;
    if (msg.GetCommand() == SAV_QueryLastSceneInBlock) {
        const uint16_t block = BlockIndex(msg);
        if (block > 7)
            return AVE_InvalidBlock;
        value = static_cast<uint16_t>(BrenikNetLastSceneInBlock(groups, group, block) + 1);
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "SAV_QueryLastSceneInBlock - Group: %u, LSiB: %u",
                 static_cast<unsigned>(group), static_cast<unsigned>(value));
    } else {
        uint16_t last = BrenikNetLastSceneInGroup(groups, group);
        if (last == 0xFFFF)
            last = 255;
        value = static_cast<uint16_t>(last + 1);
    }
    ReplyValue(msg, value, text, textLength);
    return AVE_Success;
}

uint32_t CBrenikNet::ProcessGroupDescription(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    CXParent* groups = GroupsOfLocal(GetLocalDomain(), msg);
    if (groups == nullptr)
        return AVE_Success;
    {
        CCSLockGuard guard(groups->GetLock(), "CBrenikNet::ProcessGroupDescription");
        if (CXNode* node = groups->GetChildNode(msg.GetWord(1))) {
            uint8_t description[kGroupDescriptionSize] = {};
            uint32_t length = sizeof description;
            if (!node->ServiceBrenikNetQuery(msg, description, length))
                length = 0;
            length = std::min<uint32_t>(length, sizeof description);
            msg.SetDataLength(static_cast<uint16_t>(length));
            AVSendReply(true, false, msg, description, length, text, textLength);
            return AVE_Success;
        }
    }
    const uint8_t type = msg.GetType();
    if (IsInternalRequest(type)) {
        msg.SetReplyRequired(false);
        return AVE_Success;
    }
    if (IsInternalAnswer(type)) {
        const bool member = IsWorkgroupRouter(m_AVRequesterAddress);
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "AVProcessMessage - bResponseFromARouterInOurWorkgroup: %u",
                 static_cast<unsigned>(member ? 1 : 0));
        if (member)
            AVSendReply(true, false, msg, nullptr, 0, text, textLength);
        return AVE_Success;
    }
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::ProcessGroupDescription");
    const uint32_t result = BufferAndForward(msg, AVR_Immediate, AVMF_Broadcast, text, textLength,
                                             AVE_GroupDoesNotExist);
    if (result == AVE_OnlyRouter) {
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "AVProcessMessage - SAV_QueryDescriptionGroup, I am the only router");
        msg.SetReplyRequired(true);
        return AVE_GroupDoesNotExist;
    }
    msg.SetReplyRequired(false);
    return AVE_Success;
}

// ---- Workgroup queries --------------------------------------------------------------------------------------

uint32_t CBrenikNet::ProcessWorkgroupQuery(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    const uint16_t command = msg.GetCommand();
    if (command == 107) {
        std::string name = GetName(0);
        if (name.size() > kMaxWorkgroupNameReply)
            name.resize(kMaxWorkgroupNameReply);
        msg.SetDataLength(static_cast<uint16_t>(name.size()));
        AVSendReply(true, false, msg, reinterpret_cast<const uint8_t*>(name.c_str()),
                    static_cast<uint32_t>(name.size()), text, textLength);
        return AVE_Success;
    }
    CXDomain* local = GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        msg.SetReplyRequired(false);
        return AVE_Success;
    }
    const uint32_t workgroup = local->CopyDiscoMsg().GetWorkgroupID();
    const uint8_t type = msg.GetType();
    const bool internal = IsAVTypeInternal(type);
    if (internal && msg.GetWord(1) != workgroup) {
        msg.SetReplyRequired(false);
        return AVE_Ignore;
    }
    if (internal && IsInternalAnswer(type)) {
        // Another router's answer: the data that follows its record.
        if (type == AVRawInternalReply || type == AVASCIIInternalReply)
            AVSendReply(true, false, msg, nullptr, 0, text, textLength);
        return AVE_Success;
    }

    std::string answer;
    if (command == 108) {
        answer = LocalAddressText(*local);
    } else {
        // The routing entries name the scenes they call.
        CXParent* routings = local->GetRoutingsContainer();
        if (routings == nullptr) {
            ReportAssert(kModule, __LINE__);
            msg.SetReplyRequired(false);
            return AVE_Success;
        }
        char names[kSceneNamesSize] = {};
        uint32_t length = sizeof names;
        if (!routings->ServiceBrenikNetQuery(msg, reinterpret_cast<uint8_t*>(names), length))
            length = 0;
        answer.assign(names, strnlen(names, std::min<size_t>(length, sizeof names)));
    }
    msg.SetDataLength(static_cast<uint16_t>(std::min<size_t>(answer.size(), kSceneNamesSize)));
    if (!internal) {
        BrenikNetMsg* relayed = AVBufferMsg(msg, AVR_Collect, text, textLength, 0);
        BrenikNetMsg& out = relayed != nullptr ? *relayed : msg;
        out.SetWord(1, workgroup);
        m_AVLastForwardResult = AVForwardMsg(BrenikNetUDPInternalQuerySocket.get(),
                                             BrenikNetUDPInternalMulticastQuerySocket.get(), out, AVMF_Broadcast,
                                             text, textLength);
        NextAVSequence();
        msg.SetType(AVRawInternalReply);
    }
    if (command == 108 && answer.empty()) {
        ReportAssert(kModule, __LINE__);
        return AVE_Success;
    }
    AVSendReply(true, false, msg, reinterpret_cast<const uint8_t*>(answer.c_str()),
                static_cast<uint32_t>(answer.size()), text, textLength);
    return AVE_Success;
}

uint32_t CBrenikNet::ProcessGroupList(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "AVProcessMessage - SAV_QueryGroups");
    const uint8_t type = msg.GetType();
    if (IsInternalAnswer(type)) {
        if (type == AVRawInternalReply || type == AVRawInternalError)
            AVSendReply(true, false, msg, nullptr, 0, text, textLength);
        return AVE_Success;
    }
    CXParent* groups = GroupsOfLocal(GetLocalDomain(), msg);
    if (groups == nullptr)
        return AVE_Success;
    ReplyBuffer numbers(kGroupListSize);
    {
        CCSLockGuard guard(groups->GetLock(), "CBrenikNet::ProcessGroupList");
        std::vector<CXNode*> children;
        groups->GetChildren(children);
        for (CXNode* child : children) {
            if (child == nullptr || !child->IsGroup())
                continue;
            const uint32_t number = child->GetID();
            if (numbers.GetUsed() + sizeof number > numbers.GetCapacity() && !numbers.Reserve(kGroupListSize))
                break;
            std::memcpy(numbers.GetData() + numbers.GetUsed(), &number, sizeof number);
            numbers.SetUsed(static_cast<uint16_t>(numbers.GetUsed() + sizeof number));
        }
    }
    if (IsInternalRequest(type)) {
        msg.SetDataLength(numbers.GetUsed());
    } else {
        const uint32_t result = BufferAndForward(msg, AVR_Collect, AVMF_Broadcast, text, textLength, 0);
        if (result != AVE_Success && result != AVE_OnlyRouter) {
            msg.SetReplyRequired(true);
            return result;
        }
        msg.SetReplyRequired(false);
        msg.SetType(AVRawInternalReply);
    }
    AVSendReply(true, false, msg, numbers.GetData(), numbers.GetUsed(), text, textLength);
    return AVE_Success;
}

// ---- Power and load counts ---------------------------------------------------------------------------------

uint32_t CBrenikNet::ProcessLocalTotal(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    CXDomain* local = GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        msg.SetReplyRequired(false);
        return AVE_Success;
    }
    uint8_t value[4] = {};
    const uint32_t address = msg.GetWord(1);
    const bool own = address == local->GetIPv4().Get();
    const uint8_t type = msg.GetType();
    if (!IsInternalAnswer(type) && (address == 0 || own)) {
        uint32_t length = sizeof value;
        msg.FillQueryView();
        if (!local->ServiceBrenikNetQuery(msg, value, length))
            std::memset(value, 0, sizeof value);
    }
    if (IsAVTypeInternal(type)) {
        AVSendReply(true, false, msg, value, sizeof value, text, textLength);
        return AVE_Success;
    }
    BrenikNetMsg* relayed = AVBufferMsg(msg, own ? AVR_Immediate : AVR_Timeout, text, textLength, 0);
    if (!own) {
        m_AVLastForwardResult = AVForwardMsg(BrenikNetUDPInternalQuerySocket.get(),
                                             BrenikNetUDPInternalMulticastQuerySocket.get(),
                                             relayed != nullptr ? *relayed : msg,
                                             address != 0 ? AVMF_Target : AVMF_Broadcast, text, textLength);
        NextAVSequence();
        msg.SetReplyRequired(false);
    }
    msg.SetType(AVRawInternalReply);
    AVSendReply(true, false, msg, value, sizeof value, text, textLength);
    return AVE_Success;
}

uint32_t CBrenikNet::ProcessGroupTotal(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    const uint16_t command = msg.GetCommand();
    const uint8_t type = msg.GetType();
    if (IsInternalAnswer(type)) {
        AVSendReply(true, false, msg, nullptr, 0, text, textLength);
        return AVE_Success;
    }
    CXDomain* local = GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        msg.SetReplyRequired(false);
        return AVE_Success;
    }
    const bool list = command == SAV_QueryGroup;
    std::vector<uint8_t> reply(list ? kGroupListSize : 4, 0);
    ReplyBuffer textReply;
    uint32_t length = 0;
    if (msg.GetWord(1) != 0) {
        length = static_cast<uint32_t>(reply.size());
        msg.FillQueryView();
        msg.SetTextReply(list ? &textReply : nullptr);
        if (!local->ServiceBrenikNetQuery(msg, reply.data(), length))
            length = 0;
        msg.SetTextReply(nullptr);
    }
    const uint8_t* data = reply.data();
    if (textReply.GetUsed() != 0) {
        data = textReply.GetData();
        length = textReply.GetUsed();
    } else {
        length = std::min<uint32_t>(length, static_cast<uint32_t>(reply.size()));
    }
    msg.SetDataLength(static_cast<uint16_t>(length));
    if (IsInternalRequest(type)) {
        if (length == 0) {
            msg.SetReplyRequired(false);
            return AVE_Ignore;
        }
    } else {
        BufferAndForward(msg, list ? AVR_Collect : AVR_Timeout, AVMF_Broadcast, text, textLength, 0);
        msg.SetReplyRequired(false);
        msg.SetType(AVRawInternalReply);
    }
    AVSendReply(true, false, msg, data, length, text, textLength);
    return AVE_Success;
}

// ---- Time, location and versions --------------------------------------------------------------------------

uint32_t CBrenikNet::ProcessLocalValue(BrenikNetMsg& msg, const char* text, size_t textLength)
{
    const uint16_t command = msg.GetCommand();
    CXDomain* local = GetLocalDomain();
    const bool needsLocal = command >= 186 && command != 191 && command != 192 && command != 193;
    if (needsLocal && local == nullptr) {
        ReportAssert(kModule, __LINE__);
        msg.SetReplyRequired(false);
        return AVE_Success;
    }
    uint32_t value = 0;
    switch (command) {
    case SAV_QueryTime:
        value = MyTimeNow(false, true);
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "AVProcessMessage - SAV_QueryTime, local system time: 0x%08x",
                 static_cast<unsigned>(value));
        break;
    case 186:
    case 187: {
        const IScheduleLocation* location = IScheduleLocation::Of(local->GetSchedulerContainer());
        if (location == nullptr) {
            ReportAssert(kModule, __LINE__);
            msg.SetReplyRequired(false);
            return AVE_Success;
        }
        value = static_cast<uint32_t>(command == 186 ? location->GetLongitude() : location->GetLatitude());
        break;
    }
    case 188:
    case 189: {
        int32_t offset = 0;
        bool daylight = false;
        GetZoneOffset(IsLive(), offset, daylight);
        value = command == 188 ? static_cast<uint32_t>(offset) : (daylight ? 1u : 0u);
        break;
    }
    case 190:
        value = local->GetSoftwareVersion();
        break;
    case 191:
        value = 2;
        break;
    case 192:
        value = 1064;
        break;
    case 193:
        value = 0;
        break;
    case 32041:
        value = static_cast<uint32_t>(local->GetUniqueID());
        break;
    case 32042:
        value = local->CopyDiscoMsg().GetClusterCommsPort();
        break;
    case 32043:
        value = local->CopyDiscoMsg().GetBSPFlags().TestBit(kBSPTFTPBoot) ? 1u : 0u;
        break;
    default:
        ReportAssert(kModule, __LINE__);
        break;
    }
    ReplyValue(msg, value, text, textLength);
    return AVE_Success;
}

// ---- Settings of the local router --------------------------------------------------------------------------

void CBrenikNet::PrepareBufferAndForwardMsg(BrenikNetMsg& msg)
{
    DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "PrepareBufferAndForwardMsg");
    const uint8_t type = msg.GetType();
    msg.SetWord(8, (static_cast<uint32_t>(type) << 24) | GetAVSequence());
    msg.SetType(AVRawInternalCommandOrQuery);
    // Nothing is buffered: the other routers' answers are not awaited.
    m_AVLastForwardResult = AVForwardMsg(BrenikNetUDPInternalMessageSocket.get(),
                                         BrenikNetUDPInternalMulticastMessageSocket.get(), msg, AVMF_Broadcast,
                                         nullptr, 0);
    NextAVSequence();
    msg.SetType(type);
    msg.SetWord(8, 0);
}

uint32_t CBrenikNet::ProcessSetting(BrenikNetMsg& msg)
{
    const uint16_t command = msg.GetCommand();
    CXDomain* local = GetLocalDomain();
    CXNode* scheduler = local != nullptr ? local->GetSchedulerContainer() : nullptr;
    IScheduleLocation* location = IScheduleLocation::Of(scheduler);
    if (local == nullptr || location == nullptr) {
        ReportAssert(kModule, __LINE__);
        msg.SetReplyRequired(false);
        return AVE_Success;
    }
    const bool external = !IsAVTypeInternal(msg.GetType());
    if (external)
        PrepareBufferAndForwardMsg(msg);

    const auto setZone = [&](uint32_t zone) {
        local->ChangeDiscoMsg([zone](CDiscoMsg& record) { return record.SetTimeZoneOffset(static_cast<int32_t>(zone)); },
                              false);
    };
    const uint32_t now = MyTimeNow(false, true);
    switch (command) {
    case 240:
        setZone(msg.GetWord(4));
        local->SetDaylightSaving((msg.GetWord(5) & 1) != 0);
        location->SetLocationAndTime(now, static_cast<int32_t>(msg.GetWord(2)), static_cast<int32_t>(msg.GetWord(3)),
                                     false);
        local->SetRouterTime(htonl(msg.GetWord(1)));
        break;
    case 241:
        local->SetRouterTime(htonl(msg.GetWord(1)));
        break;
    case 242:
        location->SetLocationAndTime(now, static_cast<int32_t>(msg.GetWord(2)), location->GetLatitude(), false);
        break;
    case 243:
        location->SetLocationAndTime(now, location->GetLongitude(), static_cast<int32_t>(msg.GetWord(3)), false);
        break;
    case 244:
        setZone(msg.GetWord(4));
        break;
    case 245:
        local->SetDaylightSaving((msg.GetWord(5) & 1) != 0);
        break;
    default:
        ReportAssert(kModule, __LINE__);
        return AVE_Success;
    }
    if (external) {
        // Field 3 of each: the discovery record, the schedules' location.
        if (command == 240 || command == 244 || command == 245)
            local->SendBrowseSet(8, 4);
        if (command == 240 || command == 242 || command == 243)
            scheduler->SendBrowseSet(8, 4);
    }
    return AVE_Success;
}

uint32_t CBrenikNet::ProcessFactoryParameters(BrenikNetMsg& msg)
{
    CXDomain* local = GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        msg.SetReplyRequired(false);
        return AVE_Success;
    }
    constexpr uint32_t kAbsent = 0xFFFFFFFF;
    CDiscoMsg record = local->CopyDiscoMsg();
    bool given = false;
    if (msg.GetWord(1) != kAbsent) {
        record.SetIPv4Address(IPv4(NetU32(msg.GetWord(1))));
        given = true;
    }
    if (msg.GetWord(2) != kAbsent) {
        record.SetSerialNumber(msg.GetWord(2));
        record.GetPrefixWord().SetBit(kPrefixSerialGiven);
        given = true;
    }
    if (msg.GetWord(3) != kAbsent) {
        record.SetClusterUDPPort(static_cast<uint16_t>(msg.GetWord(3)));
        given = true;
    }
    if (msg.GetWord(4) == 0) {
        record.SetWorkgroupName(msg.GetNameParameter().substr(0, kFactoryNameBytes));
        given = true;
    }
    if (msg.GetWord(5) != kAbsent) {
        record.GetBSPFlags().SetBit4(msg.GetWord(5) != 0);
        given = true;
    }
    if (!given)
        return AVE_Success;
    // The router record is built as a router would take it; this computer
    // keeps its own record, so the request is accepted and goes no further.
    record.SetCommand(kFactoryCommand);
    record.StoreChecksum();
    return AVE_Success;
}
