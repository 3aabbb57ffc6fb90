#include "foundation/tables/JsonKeyNames.h"

#include "foundation/tables/TableCheck.h"

constexpr const char* kJsonKeyNames[kJsonKeyCount] = TABLE_ROWS(kJsonKeyNames,
    // 0-9
    "version", "address", "testId", "group", "groupDescription", "order", "Repeat Tests", "run", "tests", "id",
    // 10-19
    "subid", "description", "help", "tessary", "workgroup", "online", "offline", "repeat", "dependsOnTest",
    "openFile",
    // 20-29
    "saveFile", "Schema", "User Definitions", "show", "admin", "goto", "results", "operations", "note", "operation",
    // 30-39
    "add", "change", "remove", "restart", "erase", "Wait For Restart", "Restart Routers", "name", "type", "trigger",
    // 40-49
    "G", "B", "S", "action", "conditionRef", "allowFurtherRouting", "seq", "NOP", "entry", "info",
    // 50-59
    "parent", "sn", "gtin", "address", "subnetMask", "clusterMask", "clusterPort", "groups", "subnet",
    "clusterMembers",
    // 60-69
    "router", "empty", "members", "events", "scheduler", "conditions", "deviceTree", "timeFrom", "timeTo",
    "timeType",
    // 70-79
    "Clock", "Before Sunrise", "Before Sunset", "After Sunrise", "After Sunset", "message", "break", "source",
    "destination", "success",
    // 80-89
    "result", "uploadTree", "routersView", "local", "root", "upload", "skip", "uploadFile", "obj", "offset",
    // 90-99
    "offsetUnits", "namePrefix", "groupMap", "exclusions", "isCalledAtStartup", "cancelTriggerSceneRecall",
    "logCancelledTriggerSceneRecall", "enableLEDTellback", "linkDuration", "fadeTime",
    // 100-109
    "timeouts", "onTime", "transitionTime", "exitDelay", "fadeTimes", "onFadeTime", "transitionFadeTime",
    "offFadeTime", "lightLevelInhibits", "onInhibitLevel",
    // 110-119
    "holdOnInhibitLevel", "presenceAndAbsenceChecking", "presenceCheckingFromOff", "absenceCheckingFromOn",
    "sceneAbsenceChecking", "fixedOrConstantLight", "fixed", "constant", "calledAtPowerUp", "inputSource",
    // 120-129
    "scaling", "percentage", "responseRates", "upRate", "downRate", "deadBandSize", "deadBand", "targetLevels",
    "targetLevelForScenes", "lightsOffLevels",
    // 130-139
    "lightsOffLevelForScene", "sourceLevels", "sourceLevelsForDirectProportion", "sourceLevelsForScenes", "output",
    "transmissionRouter", "destination", "destinationType", "interfaceId", "RFChannel",
    // 140-149
    "sceneCommands", "scene", "command", "position", "duration", "button", "dataPacket", "settings",
    "sunSensingCondition", "sunTrackingCondition",
    // 150-159
    "azimuthProfile", "fieldOfViewFrom", "fieldOfViewTo", "elevationProfile", "destinationIpAddress", "schedule",
    "schedules", "scheduleType", "triggerTime", "timeStyle",
    // 160-169
    "time", "condition", "groupName", "groupNumber", "sceneBlock", "function", "sceneNumber", "ethernetOutput",
    "IPProtocol", "IPPort",
    // 170-179
    "timeAndLocation", "latitude", "longitude", "timeZone", "daylightSaving", "Always", "Never", "children", "sync",
    "waitForSync",
    // 180-189
    "timeout", "id", "name", "invert", "days", "month", "day", "monthFrom", "dayFrom", "monthTo",
    // 190-199
    "dayTo", "lightLevel", "periodAbove", "periodBelow", "rangeFrom", "rangeTo", "inputSource", "inputFrom",
    "inputTo", "children",
    // 200-209
    "conditionAnd", "conditionOr", "conditionNAnd", "conditionNOr", "termTimeRange", "termDaysOfTheWeek",
    "termDayAndMonth", "termAnnualDateRange", "termDateRange", "termAnalogue",
    // 210-219
    "termSwitch", "termConditionRef", "termLastScene", "termLightLevel", "block", "scene", "group", "conditionRef",
    "timeFrom", "timeTo",
    // 220-229
    "timeFromType", "timeToType", "timeType", "type", "isVirtual", "Device Channel", "Output Level",
    "Power On This Channel To", "Physical Min Level", "Expected Power Min",
    // 230-239
    "Expected Power Max", "Temp Min", "Temp Max", "Power Consumption", "Circuit Power Loading",
    "Circuit Power Factor", "Load Levels", "DALI Loads", "DALI Type", "DALI Version",
    // 240-249
    "Serial Number", "Long Address", "Emergency Unit Address", "Current Consumption", "System Fail Level",
    "Correct Levels", "Linear Fading", "fittingGTIN", "fittingSerialNumber", "converter",
    // 250-259
    "sinkSource", "outputModeOther", "blinds", "ChannelFlags", "RunTime", "OffAtEnd", "occupancy296",
    "occupancyOnTime296", "occupancyTransitionTime296", "occupancyExitTime296",
    // 260-269
    "occupancyTestMode296", "occupancyPresenceChecking296", "occupancyAbsenceChecking296", "groups",
    "Power On This Load To", "Output Level", "Min Level", "Max Level", "Levels", "Sys Fail Level",
    // 270-279
    "Circuit Power Loading", "Temporary Absolute Min Level", "Temporary Absolute Max Level",
    "Temporary Scaling Percentage", "Temporary Scaling LowerBound", "Colour", "Colour System", "CT", "XY",
    "Coolest CT",
    // 280-289
    "Physical Coolest CT", "Warmest CT", "Physical Warmest CT", "Primary Count", "Controls", "Serial Number",
    "group", "Scene", "Time Press Delay", "IR Enabled",
    // 290-299
    "IR Filter", "Learning Mode", "Switch Type", "enOcean ID", "LED Type", "Keys", "Mode", "Use Main Set",
    "Main Set", "Alternative Set",
    // 300-309
    "group", "Block", "Scene", "Press", "Function", "Action", "Target Channels In", "group", "Block", "Scene",
    // 310-319
    "Fade Time", "Fade Rate", "Direct Proportion", "Direct Level", "Condition", "Condition", "Short Press",
    "Long Press", "On Function1", "On Function2",
    // 320-329
    "Short Press/Step", "Continuous Function", "On Trigger", "Sensor", "Step", "Twist", "Slider", "Opening Contact",
    "Closing Contact", "Rising",
    // 330-339
    "Falling", "Fade Rate", "Off Function", "Continuous", "router", "hardwareRevision", "FRAMSize", "LPCVersion",
    "serialNumber", "routerId",
    // 340-349
    "workgroupName", "workgroupID", "ipSettings", "address", "subnetMask", "ipV4Gateway", "clusterMask",
    "clusterId", "clusterUDPPort", "BroadcastDiscoveryMessage",
    // 350-358
    "BroadcastAddress", "MulticastDiscoveryMessage", "MulticastAddress", "debugSettings", "RouterDebuggingEnabled",
    "RouterDebuggingAddress", "levels", "temporaryAbsoluteMinLevel", "temporaryAbsoluteMaxLevel",
);

constexpr const char* kJsonTypeNames[kJsonTypeCount] = TABLE_ROWS(kJsonTypeNames,
    "Null", "False", "True", "Object", "Array", "String", "Number",
);

constexpr const char* kUserNotificationKeys[kUserNotificationKeyCount] = TABLE_ROWS(kUserNotificationKeys,
    "User Notifications", "Sequence", "Timestamp", "Message", "Handled", "Handled Timestamp", "Source", "Type",
    "Severity",
);

namespace {

// A missing initialiser would leave a null entry and shift nothing visibly, so
// every entry must be filled.
template <size_t N>
constexpr bool AllFilled(const char* const (&texts)[N])
{
    for (const char* text : texts) {
        if (text == nullptr || *text == '\0')
            return false;
    }
    return true;
}

static_assert(AllFilled(kJsonKeyNames), "one text per key number 0 to 358");
static_assert(AllFilled(kJsonTypeNames), "one name per rapidjson type code");
static_assert(AllFilled(kUserNotificationKeys), "root member and eight notification members");

std::map<std::string, int> BuildJsonKeyIndex()
{
    std::map<std::string, int> index;
    for (size_t key = 0; key < kJsonKeyCount; ++key)
        index.emplace(kJsonKeyNames[key], static_cast<int>(key)); // emplace keeps the first number
    return index;
}

} // namespace

const std::map<std::string, int> kJsonKeyIndex = BuildJsonKeyIndex();
