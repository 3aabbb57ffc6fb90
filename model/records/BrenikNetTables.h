#pragma once
// The constant tables of the BrenikNet protocol: message types, command
// numbers with their display names, and the error numbers with their texts.
#include <cstdint>
#include <string>

// The message type, bits 24-31 of word 0 of a record.
enum AVMessageType : uint8_t {
    AVRawCommandOrQuery = 0,
    AVRawReply = 1,
    AVRawError = 2,
    AVRawInternalCommandOrQuery = 3,
    AVRawInternalReply = 4,
    AVRawInternalError = 5,
    AVASCIIInternalReply = '&',
    AVASCIIInternalError = '*',
    AVASCIIInternalCommandOrQuery = '<',
};

// The value name of a type; empty for any other value.
const char* AVMessageTypeName(uint32_t type);
// 0, 3, 4, 5, 38, 42 or 60.
bool IsAVTypeValidForProcessing(uint32_t type);
// 3, 4, 5, 38, 42 or 60.
bool IsAVTypeInternal(uint32_t type);

// The commands the system names in its own texts.
enum BrenikNetCommand : uint16_t {
    SAV_DirectLevel_Device = 14,
    SAV_QueryClusters = 101,
    SAV_QueryLastSceneInBlock = 103,
    SAV_QueryDescriptionGroup = 105,
    SAV_QueryLastSceneInGroup = 109,
    SAV_QueryGroup = 164,
    SAV_QueryGroups = 165,
    SAV_QueryTime = 185,
    SAV_ResetLampBurnHours = 250,
    SAV_QueryLoadPrimaries = 260,
};

// Fills the command-name table; the lookups build it themselves when needed,
// so calling it is only a way to pay the cost up front.
void BuildBrenikNetCommandNames();
// The display name of a command; empty when it has none.
std::string BrenikNetCommandName(uint16_t command);

// The error numbers of parsing, processing and forwarding.
enum BrenikNetError : uint32_t {
    AVE_Success = 0,
    AVE_InvalidGroup = 1,
    AVE_InvalidCluster = 2,
    AVE_InvalidRouter = 3,
    AVE_InvalidSubnet = 4,
    AVE_InvalidDevice = 5,
    AVE_InvalidSubDevice = 6,
    AVE_InvalidBlock = 7,
    AVE_InvalidScene = 8,
    AVE_ClusterDoesNotExist = 9,
    AVE_RouterDoesNotExist = 10,
    AVE_DeviceDoesNotExist = 11,
    AVE_PropertyDoesNotExist = 12,
    AVE_InvalidRawSize = 13,
    AVE_InvalidType = 14,
    AVE_InvalidCommand = 15,
    AVE_MissingTerminator = 16,
    AVE_MissingParameter = 17,
    AVE_IncompatibleVersion = 18,
    AVE_InvalidReplySize = 19,
    AVE_InvalidReply = 20,
    AVE_OnlyRouter = 21,
    AVE_Ignore = 22,
    AVE_InvalidAddress = 23,
    AVE_NotRelevant = 24,
    AVE_PropertyNotSupported = 25,
    AVE_InvalidColour = 26,
    AVE_GroupDoesNotExist = 27,
    AVE_Unspecified = 28,
};
constexpr uint32_t kBrenikNetErrorCount = 29;
// The text of an error number; a number past the table gives the text of 28.
const char* BrenikNetErrorText(uint32_t error);
