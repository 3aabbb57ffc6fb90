#pragma once
// The node kinds (sub-family numbers) and the names under which they travel:
// node field 0, design-file records, the JSON member "subFamily", the product
// catalogue and the export file extensions. Readers map the name back to the
// number, so every name is matched byte for byte.
#include <cstddef>
#include <cstdint>

// The sub-family number of a node. There is no kind 29 or 79; SF_None (161)
// is the kind of an invalid product identity, from which no node is built.
enum SubFamilyId : int32_t {
    SF_Workgroup = 0,
    SF_Root = 1,
    SF_Disco = 2,
    SF_Router = 3,
    SF_LcdPanel = 4, // product model
    SF_RVoxSubnet = 5,
    SF_DMXSubnet = 6,
    SF_DaliSubnet = 7,
    SF_Domain_Tessary = 8,
    SF_Domain_Pantrel = 9,
    SF_History = 10,
    SF_Groups = 11,
    SF_Group = 12,
    SF_Ungrouped = 13,
    SF_Broadcast = 14,
    SF_Conditions = 15,
    SF_Bracket_Boolean = 16,
    SF_Bracket_And = 17,
    SF_Bracket_Nand = 18,
    SF_Bracket_Or = 19,
    SF_Bracket_Nor = 20,
    SF_Term_TimeRange = 21,
    SF_Term_DaysOfTheWeek = 22,
    SF_Term_DayAndMonth = 23,
    SF_Term_DateRangeYearly = 24,
    SF_Term_DateRange = 25,
    SF_Term_Analog = 26,
    SF_Term_Switch = 27,
    SF_Term_ConditionRef = 28, // also named "Term_BracketRef"
    SF_Term_LastScene = 30,
    SF_Term_LightLevel = 31,
    SF_Scheduler = 32,
    SF_Schedule_Schedule = 33,
    SF_Schedule_EIO = 34,
    SF_DaylightSavingEnable = 35,
    SF_DaylightSavingDisable = 36,
    SF_Schedule_Enable = 37,
    SF_Schedule_Disable = 38,
    SF_EmergencyFunctionTest = 39,
    SF_EmergencyDurationTest = 40,
    SF_Schedule_Update = 41, // no class builds it
    SF_Routings = 42,
    SF_RE_FixedLight = 43,
    SF_RE_ConstantLight = 44,
    SF_RE_SceneLink = 45,
    SF_RE_GroupLink = 46,
    SF_RE_BlockLink = 47,
    SF_RE_SceneRedirect = 48,
    SF_RE_GroupRedirect = 49,
    SF_RE_BlockRedirect = 50,
    SF_RE_HoldRedirect = 51,
    SF_RE_PresenceRedirect = 52,
    SF_RE_SceneEIO = 53,
    SF_RE_SceneEnable = 54,
    SF_RE_SceneDisable = 55,
    SF_RE_ColourTempSequencer = 56,
    SF_RE_BlindsControlSomfy = 57,
    SF_RE_BlindsControlQMotion = 58,
    SF_RE_BlindsControlRS485 = 59,
    SF_RE_BlindsControlChannel = 60, // product model: blinds through a blinds-controller channel
    SF_RE_OLoopConstantLight = 61,
    SF_RE_LoopSceneRecall = 62,
    SF_RE_SunTracking = 63,
    SF_RVox_None = 64,
    SF_RVox_AnyUnit = 65,
    SF_RVox_OptionsModule = 66,       // product model
    SF_RVox_BallastController1 = 67,  // product model
    SF_RVox_BallastController2 = 68,  // product model
    SF_RVox_OutputUnit = 69,
    SF_RVox_RelayUnit = 70,
    SF_RVox_SineWaveDimmer = 71,
    SF_RVox_TransistorDimmer = 72,
    SF_RVox_UniversalDimmer = 73,
    SF_RVox_Dimmer = 74, // product model
    SF_RVox_ScrDimmer = 75,
    SF_RVox_FeedbackUnit = 76,
    SF_DMXDevice = 77,
    SF_FluorescentBallast = 78, // also named "FlourescentBallast"
    SF_BallastController = 80,
    SF_TarqSingle = 81,
    SF_TarqMultiLamp = 82,
    SF_Emergency = 83,
    SF_HID = 84,
    SF_LVHalogen = 85,
    SF_Dimmer = 86,
    SF_1to10Convertor = 87,
    SF_1to10ConvertorSS = 88,
    SF_LED = 89,
    SF_Relay = 90,
    SF_Colour = 91,
    SF_Faulty = 92,
    SF_Lumivex = 93,
    SF_Unknown = 94,
    SF_UnrecFaulty = 95, // named "Faulty" like 92, so its name reads back as 92
    SF_LumivexKey = 96,
    // Product models from here to SF_RavikPanel.
    SF_Rotary = 97,
    SF_Slider1 = 98,
    SF_Slider2 = 99,
    SF_ButtonPanel100 = 100,
    SF_ButtonPanel101 = 101,
    SF_ButtonPanel102 = 102,
    SF_ButtonPanel103 = 103,
    SF_ButtonPanel104 = 104,
    SF_ButtonPanel105 = 105,
    SF_ButtonPanel106 = 106,
    SF_ButtonPanel107 = 107,
    SF_ButtonPanel108 = 108,
    SF_ButtonPanel109 = 109,
    SF_ButtonPanel110 = 110,
    SF_ButtonPanel111 = 111,
    SF_ButtonPanel112 = 112,
    SF_ButtonPanel113 = 113,
    SF_LumivexControl114 = 114,
    SF_LumivexControl115 = 115,
    SF_LumivexControl116 = 116,
    SF_LumivexControl117 = 117,
    SF_LumivexControl118 = 118,
    SF_LumivexControl119 = 119,
    SF_LumivexControl120 = 120,
    SF_LumivexControl121 = 121,
    SF_LumivexControlDDP = 122,
    SF_CorvantisPanel123 = 123,
    SF_CorvantisPanel124 = 124,
    SF_CorvantisPanel125 = 125,
    SF_CorvantisPanel126 = 126,
    SF_CorvantisPanel127 = 127,
    SF_InfraredReceiver = 128,
    SF_RavikPanel = 129,
    SF_ObsSensor = 130,
    SF_MultiSensor = 131,
    SF_PresenceSensor = 132,
    SF_OccupancySensor = 133,
    SF_ExternalSensor = 134, // its row stands before 133's
    SF_SensorInterface = 135,
    // Product models from here to SF_EnOceanGateway.
    SF_InputUnit136 = 136,
    SF_InputUnit = 137,
    SF_MiniInputUnit = 138,
    SF_SwitchInterface = 139,
    SF_TravolKeypad140 = 140,
    SF_TravolKeypad141 = 141,
    SF_TravolKeypad142 = 142,
    SF_TravolKeypad143 = 143,
    SF_TravolKeypad144 = 144,
    SF_TravolKeypad145 = 145,
    SF_TravolKeypad146 = 146,
    SF_TravolKeypad147 = 147,
    SF_DaliOptionsModule = 148,
    SF_DaliBallastController = 149,
    SF_DaliOutputUnit = 150,
    SF_DaliBlindsChannel = 151,
    SF_DaliRelayUnit152 = 152,
    SF_DaliRelayUnit153 = 153,
    SF_EnOceanGateway = 154,
    SF_EnOceanControl = 155, // also named "ENOCEAN_PT2XX_UK" and "ENOCEAN_PT2XX_INT"
    SF_Diagnostics = 156,
    SF_EnergyMonitor = 157,
    SF_Dali2Control = 158,
    SF_Dali2Device = 159,
    SF_DaliControlDDP = 160,
    SF_None = 161,
};

struct SubFamilyNameRow {
    int32_t id;
    const char* name; // plain ASCII
};

constexpr size_t kSubFamilyNameCount = 164;

// Every node kind with its name, in a fixed order: lookups take the first row
// that fits, so the order decides the aliases and the doubled "Faulty". The
// last row is {SF_None, ""}.
extern const SubFamilyNameRow kSubFamilyNames[kSubFamilyNameCount];
