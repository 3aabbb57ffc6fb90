#include "model/SysXCommandDisplayNames.h"

#include "foundation/Diagnostics.h"
#include "foundation/tables/TableCheck.h"

const char* const kSysXCommandDisplayNames[kSysXCommandDisplayNameCount] = TABLE_ROWS(kSysXCommandDisplayNames,
    "Direct Level", // 0
    "Call Scene", // 1
    "Lcd Store Scene From LCD(temp levels)", // 2
    "Enable", // 3
    "Action", // 4
    "Trigger", // 5
    "Browse Set", // 6
    "Browse Get", // 7
    "Browse Get Recursive", // 8
    "Browse Reply", // 9
    "Modify Proportion With Scene Masked", // 10
    "Direct Proportion With Scene Masked", // 11
    "Send Protocol Direct", // 12
    "Disco", // 13
    "My Trace", // 14
    "Log Request", // 15
    "Log Reply", // 16
    "Log Result", // 17
    "Start Physical Selection", // 18
    "Physical Selection Reply", // 19
    "Cancel Physical Selection", // 20
    "Direct Level with Scene Masked", // 21
    "Browse File", // 22
    "Test: Used for test purposes only", // 23
    "Set Flash Parameters", // 24
    "Erase Data Flash", // 25
    "Start FTP Server", // 26
    "Identify LEDs", // 27
    "Browse Get Changed", // 28
    "Browse Get Existed Vistrel Devices", // 29
    "Refresh Node", // 30
    "Chat", // 31
    "Production Test Command", // 32
    "Production Test Reply", // 33
    "Send Protocol Reply", // 34
    "Not Used", // 35
    "Get Connected IPs", // 36
    "Reply Connected IPs", // 37
    "Modify Proportion", // 38
    "Direct Proportion", // 39
    "Lcd Switch Screen", // 40
    "Store Scene Current Level", // 41
    "Others", // 42
    "Lcd Refresh", // 43
    "Lcd Update", // 44
    "Temporary Absolute Max (Load Shed)", // 45
    "Temporary Absolute Min (Fire)", // 46
    "Erase Data Flash No Reset", // 47
    "Start FTP Server Image Progress", // 48
    "Start FTP Server Language Progress", // 49
    "Temporary Scaling (Load Shed)", // 50
    "Temporary Relative Min (Fire)", // 51
    "Temporary Alternate Block (Load Shed)", // 52
    "Erase Filing System Flash", // 53
    "Instigate Debug", // 54
    "Propagate History", // 55
    "Call Scene LED Update Only", // 56
    "PIR Retrigger", // 57
    "Hold Retrigger", // 58
    "PIR Force Unoccupied", // 59
    "Update LRM Group Membership", // 60
    "Update CM Group Membership", // 61
    "Restart Router", // 62
    "Swap Node IDs", // 63
    "Force Bank Switch", // 64
    "Switch Result", // 65
    "Analogue Result", // 66
    "Message Sequence", // 67
    "Message Sequence Forwarding Complete", // 68
    "Message Sequence Forwarding Fail", // 69
    "Diagnostics Message", // 70
    "Get Last Scene In Block", // 71
    "Reply Last Scene In Block", // 72
    "Start Emergency Function Test", // 73
    "Start Emergency Duration Test", // 74
    "Stop Emergency Test", // 75
    "Emergency Identify", // 76
    "Emergency Inhibit", // 77
    "Emergency Rest", // 78
    "Set Test Mode", // 79
    "SysXRequestLogBlock", // 80
    "SysXReplyLogBlock", // 81
    "Recursive Transient Request", // 82
    "Redundant", // 83
    "Store Scene", // 84
    "Set PIR Timeout", // 85
    "Finish Emergency Function Test", // 86
    "Finish Emergency Duration Test", // 87
    "Un-Identify LEDs", // 88
    "Start Emergency OOBFT", // 89
    "Start Emergency OOBDT", // 90
    "Recursive Fields Request", // 91
    "Recursive Fields Reply", // 92
    "Control History", // 93
    "Get Sensor Light Level", // 94
    "Reply Sensor Light Level", // 95
    "Clear Emergency Lamp Time", // 96
    "Emergency Router Fault", // 97
    "Emergency Subnet Fault", // 98
    "Emergency Not Tested FT", // 99
    "Emergency Not Tested DT", // 100
    "Emergency Still Pending FT", // 101
    "Emergency Still Pending DT", // 102
    "DMX Direct Level", // 103
    "DMX Direction", // 104
    "LED State", // 105
    "Force Compute CRC", // 106
    "_SysXUnifyGDIVersionsNotify", // 107
    "SysXNodeDataPushNotify", // 108
    "SysXNodeDeleteNotify", // 109
    "Update Group Description", // 110
    "Ext Prop Change Notify", // 111
    "Clear Lamp Burn Hours", // 112
    "SysXStartProfiling", // 113
    "SysXStopProfiling", // 114
    "SysXBrowseSetReply", // 115
    "SysXBrowseSetVarLenField", // 116
    "SysXBrowseFileVarLenField", // 117
    "SysXBrowseGetVarLenField", // 118
    "SysXUIBrowseSetLocalGroup", // 119
    "SysXUIBrowseSetGlobalGroup", // 120
    "SysXUIBrowseSetLocalGroupMembers", // 121
    "SysXUIBrowseSetGlobalGroupMembers", // 122
    "AttachObserver", // 123
    "DetachObserver", // 124
    "Blinds Control", // 125
    "Colour Sequencer", // 126
    "SysXProductUpdate", // 127
    "Keep TCP Alive", // 128
    "Number Of SysX Commands", // 129
);

const char* GetSysXCommandDisplayName(unsigned cmd)
{
    if (cmd >= kSysXCommandDisplayNameCount) {
        ReportAssert("SysXCommandDisplayNames", __LINE__);
        return "";
    }
    return kSysXCommandDisplayNames[cmd];
}
