#pragma once
// The system-message command numbers and their identifiers. One list gives both
// the enumeration and the name table, so the two cannot drift apart.
#include <cstddef>
#include <cstdint>

// X(enumerator, identifier), in command-number order from 0.
#define SYSX_COMMAND_LIST(X) \
    X(SysXDirectLevelLastTP, "SysXDirectLevelLastTP") /* 0 */ \
    X(SysXCallSceneLastTP, "SysXCallSceneLastTP") /* 1 */ \
    X(SysXStoreSceneFromTempLevels, "SysXStoreSceneFromTempLevels") /* 2 */ \
    X(SysXEnable, "SysXEnable") /* 3 */ \
    X(SysXAction, "SysXAction") /* 4 */ \
    X(SysXTrigger, "SysXTrigger") /* 5 */ \
    X(SysXUIBrowseSet, "SysXUIBrowseSet") /* 6 */ \
    X(SysXUIBrowseGet, "SysXUIBrowseGet") /* 7 */ \
    X(SysXUIBrowseGetRecursive, "SysXUIBrowseGetRecursive") /* 8 */ \
    X(SysXUIBrowseReply, "SysXUIBrowseReply") /* 9 */ \
    X(SysXModifyProportionWithSceneMask, "SysXModifyProportionWithSceneMask") /* 10 */ \
    X(SysXDirectProportionWithSceneMask, "SysXDirectProportionWithSceneMask") /* 11 */ \
    X(SysXSendProtocolDirect, "SysXSendProtocolDirect") /* 12 */ \
    X(SysXDisco, "SysXDisco") /* 13 */ \
    X(SysXMyTraceCmd, "SysXMyTraceCmd") /* 14 */ \
    X(SysXUILogRequest, "_SysXUILogRequest") /* 15 */ \
    X(SysXUILogReply, "_SysXUILogReply") /* 16 */ \
    X(SysXUILogResult, "SysXUILogResult") /* 17 */ \
    X(SysXUICmdUploadStartPhysicalSelection, "_SysXUICmdUploadStartPhysicalSelection") /* 18 */ \
    X(SysXUICmdUploadReplyPhysicalSelection, "_SysXUICmdUploadReplyPhysicalSelection") /* 19 */ \
    X(SysXUICmdUploadCancelPhysicalSelection, "_SysXUICmdUploadCancelPhysicalSelection") /* 20 */ \
    X(SysXDirectLevelSceneMask, "SysXDirectLevelSceneMask") /* 21 */ \
    X(SysXUIBrowseFile, "SysXUIBrowseFile") /* 22 */ \
    X(SysXTest, "SysXTest") /* 23 */ \
    X(SysXDiscoSetFlashParameters, "SysXDiscoSetFlashParameters") /* 24 */ \
    X(SysXDiscoEraseDataFlash, "SysXDiscoEraseDataFlash") /* 25 */ \
    X(SysXDiscoStartFTPServer, "SysXDiscoStartFTPServer") /* 26 */ \
    X(SysXIdentifyLEDs, "SysXIdentifyLEDs") /* 27 */ \
    X(SysXUIBrowseGetChanged, "_SysXUIBrowseGetChanged") /* 28 */ \
    X(SysXUIBrowseHaveExistedVistrel, "SysXUIBrowseHaveExistedVistrel") /* 29 */ \
    X(SysXUIRefreshNode, "SysXUIRefreshNode") /* 30 */ \
    X(SysXUIChat, "SysXUIChat") /* 31 */ \
    X(SysXDiscoProductionTestCmd, "SysXDiscoProductionTestCmd") /* 32 */ \
    X(SysXDiscoProductionTestReply, "SysXDiscoProductionTestReply") /* 33 */ \
    X(SysXSendProtocolReply, "SysXSendProtocolReply") /* 34 */ \
    X(SysXNotUsed, "SysXNotUsed") /* 35 */ \
    X(SysXTxRxGetConnectedIPs, "SysXTxRxGetConnectedIPs") /* 36 */ \
    X(SysXTxRxReplyConnectedIPs, "SysXTxRxReplyConnectedIPs") /* 37 */ \
    X(SysXModifyProportion, "SysXModifyProportion") /* 38 */ \
    X(SysXDirectProportion, "SysXDirectProportion") /* 39 */ \
    X(SysXLcdSwitchScreen, "SysXLcdSwitchScreen") /* 40 */ \
    X(SysXStoreSceneCurrentLevel, "SysXStoreSceneCurrentLevel") /* 41 */ \
    X(SysXOthers, "SysXOthers") /* 42 */ \
    X(SysXLcdRefresh, "SysXLcdRefresh") /* 43 */ \
    X(SysXLcdUpdate, "SysXLcdUpdate") /* 44 */ \
    X(SysXModifyLevelWithSceneMask, "_SysXModifyLevelWithSceneMask") /* 45 */ \
    X(SysXModifyLevel, "_SysXModifyLevel") /* 46 */ \
    X(SysXDiscoEraseDataFlashNoReset, "SysXDiscoEraseDataFlashNoReset") /* 47 */ \
    X(SysXDiscoStartFTPServerImagesProgress, "SysXDiscoStartFTPServerImagesProgress") /* 48 */ \
    X(SysXDiscoStartFTPServerLangProgress, "SysXDiscoStartFTPServerLangProgress") /* 49 */ \
    X(SysXDiscoStopFTPServerImagesProgress, "SysXDiscoStopFTPServerImagesProgress") /* 50 */ \
    X(SysXDiscoStopFTPServerLangProgress, "SysXDiscoStopFTPServerLangProgress") /* 51 */ \
    X(SysXDiscoCancelFTPServerProgress, "SysXDiscoCancelFTPServerProgress") /* 52 */ \
    X(SysXDiscoEraseFilingSystemFlash, "SysXDiscoEraseFilingSystemFlash") /* 53 */ \
    X(SysXInstigateDebug, "SysXInstigateDebug") /* 54 */ \
    X(SysXPropagateHistory, "SysXPropagateHistory") /* 55 */ \
    X(SysXCallSceneLEDOnly, "SysXCallSceneLEDOnly") /* 56 */ \
    X(SysXPIRRetrigger, "SysXPIRRetrigger") /* 57 */ \
    X(SysXPIRHoldRetrigger, "SysXPIRHoldRetrigger") /* 58 */ \
    X(SysXPIRForceUnoccupied, "SysXPIRForceUnoccupied") /* 59 */ \
    X(SysXUpdateLRMGroupMembership, "SysXUpdateLRMGroupMembership") /* 60 */ \
    X(SysXUpdateCMGroupMembership, "SysXUpdateCMGroupMembership") /* 61 */ \
    X(SysXDiscoRestartRouterWithBootLoad, "SysXDiscoRestartRouterWithBootLoad") /* 62 */ \
    X(SysXSwapNodeIDs, "SysXSwapNodeIDs") /* 63 */ \
    X(SysXForceBankSwitch, "SysXForceBankSwitch") /* 64 */ \
    X(SysXSwitchResult, "SysXSwitchResult") /* 65 */ \
    X(SysXAnalogueResult, "SysXAnalogueResult") /* 66 */ \
    X(SysXMsgSeq, "SysXMsgSeq") /* 67 */ \
    X(SysXMsgSeqForwardingComplete, "SysXMsgSeqForwardingComplete") /* 68 */ \
    X(SysXMsgSeqForwardingFail, "SysXMsgSeqForwardingFail") /* 69 */ \
    X(SysXDiagnosticsMsg, "SysXDiagnosticsMsg") /* 70 */ \
    X(SysXGetLastSceneInBlock, "_SysXGetLastSceneInBlock") /* 71 */ \
    X(SysXReplyLastSceneInBlock, "_SysXReplyLastSceneInBlock") /* 72 */ \
    X(SysXStartEmergencyFT, "SysXStartEmergencyFT") /* 73 */ \
    X(SysXStartEmergencyDT, "SysXStartEmergencyDT") /* 74 */ \
    X(SysXStopEmergencyTest, "SysXStopEmergencyTest") /* 75 */ \
    X(SysXEmergencyIdentify, "SysXEmergencyIdentify") /* 76 */ \
    X(SysXEmergencyInhibit, "SysXEmergencyInhibit") /* 77 */ \
    X(SysXEmergencyRest, "SysXEmergencyRest") /* 78 */ \
    X(SysXSetTestMode, "SysXSetTestMode") /* 79 */ \
    X(SysXRequestLogBlock, "SysXRequestLogBlock") /* 80 */ \
    X(SysXReplyLogBlock, "SysXReplyLogBlock") /* 81 */ \
    X(SysXRecursiveTransientRequest, "SysXRecursiveTransientRequest") /* 82 */ \
    X(SysXRecursiveTransientReply, "SysXRecursiveTransientReply") /* 83 */ \
    X(SysXStoreScene, "SysXStoreScene") /* 84 */ \
    X(SysXSetPIRTimeout, "SysXSetPIRTimeout") /* 85 */ \
    X(SysXFinishEmergencyFT, "SysXFinishEmergencyFT") /* 86 */ \
    X(SysXFinishEmergencyDT, "SysXFinishEmergencyDT") /* 87 */ \
    X(SysXUnIdentifyLEDs, "SysXUnIdentifyLEDs") /* 88 */ \
    X(SysXStartEmergencyOOBFT, "SysXStartEmergencyOOBFT") /* 89 */ \
    X(SysXStartEmergencyOOBDT, "SysXStartEmergencyOOBDT") /* 90 */ \
    X(SysXRecursiveFieldsRequest, "SysXRecursiveFieldsRequest") /* 91 */ \
    X(SysXRecursiveFieldsReply, "SysXRecursiveFieldsReply") /* 92 */ \
    X(SysXControlHistory, "SysXControlHistory") /* 93 */ \
    X(SysXGetSensorLightLevel, "SysXGetSensorLightLevel") /* 94 */ \
    X(SysXReplySensorLightLevel, "SysXReplySensorLightLevel") /* 95 */ \
    X(SysXClearEmergencyLampTime, "SysXClearEmergencyLampTime") /* 96 */ \
    X(SysXEmergencyRouterFault, "SysXEmergencyRouterFault") /* 97 */ \
    X(SysXEmergencySubnetFault, "SysXEmergencySubnetFault") /* 98 */ \
    X(SysXEmergencyNotTestedFT, "SysXEmergencyNotTestedFT") /* 99 */ \
    X(SysXEmergencyNotTestedDT, "SysXEmergencyNotTestedDT") /* 100 */ \
    X(SysXEmergencyStillPendingFT, "SysXEmergencyStillPendingFT") /* 101 */ \
    X(SysXEmergencyStillPendingDT, "SysXEmergencyStillPendingDT") /* 102 */ \
    X(SysXDMXDirectLevel, "SysXDMXDirectLevel") /* 103 */ \
    X(SysXDMXDirection, "SysXDMXDirection") /* 104 */ \
    X(SysXLEDState, "SysXLEDState") /* 105 */ \
    X(SysXForceComputeCRC, "SysXForceComputeCRC") /* 106 */ \
    X(SysXUnifyGDIVersionsNotify, "_SysXUnifyGDIVersionsNotify") /* 107 */ \
    X(SysXNodeDataPushNotify, "SysXNodeDataPushNotify") /* 108 */ \
    X(SysXNodeDeleteNotify, "SysXNodeDeleteNotify") /* 109 */ \
    X(SysXUpdateGroupDescription, "SysXUpdateGroupDescription") /* 110 */ \
    X(SysXExtPropChangeNotify, "_SysXExtPropChangeNotify") /* 111 */ \
    X(SysXClearLampBurnHours, "SysXClearLampBurnHours") /* 112 */ \
    X(SysXStartProfiling, "SysXStartProfiling") /* 113 */ \
    X(SysXStopProfiling, "SysXStopProfiling") /* 114 */ \
    X(SysXBrowseSetReply, "SysXBrowseSetReply") /* 115 */ \
    X(SysXBrowseSetVarLenField, "SysXBrowseSetVarLenField") /* 116 */ \
    X(SysXBrowseFileVarLenField, "SysXBrowseFileVarLenField") /* 117 */ \
    X(SysXBrowseGetVarLenField, "SysXBrowseGetVarLenField") /* 118 */ \
    X(SysXUIBrowseSetLocalGroup, "SysXUIBrowseSetLocalGroup") /* 119 */ \
    X(SysXUIBrowseSetGlobalGroup, "SysXUIBrowseSetGlobalGroup") /* 120 */ \
    X(SysXUIBrowseSetLocalGroupMembers, "SysXUIBrowseSetLocalGroupMembers") /* 121 */ \
    X(SysXUIBrowseSetGlobalGroupMembers, "SysXUIBrowseSetGlobalGroupMembers") /* 122 */ \
    X(SysXAttachObserver, "AttachObserver") /* 123 */ \
    X(SysXDetachObserver, "DetachObserver") /* 124 */ \
    X(SysXBlindsControl, "Blinds Control") /* 125 */

enum SysXCommand : uint16_t {
#define SYSX_COMMAND_ENUM(id, name) id,
    SYSX_COMMAND_LIST(SYSX_COMMAND_ENUM)
#undef SYSX_COMMAND_ENUM
};

constexpr size_t kSysXCommandCount = 126;

// Entry n is the identifier of command n (0 to 125).
extern const char* const kSysXMessageNames[kSysXCommandCount];
