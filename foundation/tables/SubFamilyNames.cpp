#include "foundation/tables/SubFamilyNames.h"

#include <string_view>

#include "foundation/tables/TableCheck.h"

namespace {

struct ModelName {
    int32_t id;
    const char* name;
};

// The names of the product-model kinds are kept apart, in one file.
constexpr ModelName kModelNames[] = {
#define SUBFAMILY_MODEL_NAME(id, name) {id, name},
#include "foundation/tables/sample/SubFamilyModelNames.inc"
#undef SUBFAMILY_MODEL_NAME
};
static_assert(std::size(kModelNames) == 58, "one name for each product-model kind");

// A model kind without a line in the names file stops the build here.
consteval const char* Model(int32_t id)
{
    for (const ModelName& model : kModelNames) {
        if (model.id == id)
            return model.name;
    }
    throw "product-model kind without a name";
}

} // namespace

constexpr SubFamilyNameRow kSubFamilyNames[kSubFamilyNameCount] = TABLE_ROWS(kSubFamilyNames,
    {SF_Workgroup, "Workgroup"},
    {SF_Root, "Root"},
    {SF_Disco, "Disco"},
    {SF_Router, "Router"},
    {SF_LcdPanel, Model(SF_LcdPanel)},
    {SF_RVoxSubnet, "RVoxSubnet"},
    {SF_DMXSubnet, "DMXSubnet"},
    {SF_DaliSubnet, "DaliSubnet"},
    {SF_Domain_Tessary, "Domain_Tessary"},
    {SF_Domain_Pantrel, "Domain_Pantrel"},
    {SF_History, "History"},
    {SF_Groups, "Groups"},
    {SF_Group, "Group"},
    {SF_Ungrouped, "Ungrouped"},
    {SF_Broadcast, "Broadcast"},
    {SF_Conditions, "Conditions"},
    {SF_Bracket_Boolean, "Bracket_Boolean"},
    {SF_Bracket_And, "Bracket_And"},
    {SF_Bracket_Nand, "Bracket_Nand"},
    {SF_Bracket_Or, "Bracket_Or"},
    {SF_Bracket_Nor, "Bracket_Nor"},
    {SF_Term_TimeRange, "Term_TimeRange"},
    {SF_Term_DaysOfTheWeek, "Term_DaysOfTheWeek"},
    {SF_Term_DayAndMonth, "Term_DayAndMonth"},
    {SF_Term_DateRangeYearly, "Term_DateRangeYearly"},
    {SF_Term_DateRange, "Term_DateRange"},
    {SF_Term_Analog, "Term_Analog"},
    {SF_Term_Switch, "Term_Switch"},
    {SF_Term_ConditionRef, "Term_ConditionRef"},
    {SF_Term_ConditionRef, "Term_BracketRef"},
    {SF_Term_LastScene, "Term_LastScene"},
    {SF_Term_LightLevel, "Term_LightLevel"},
    {SF_Scheduler, "Scheduler"},
    {SF_Schedule_Schedule, "Schedule_Schedule"},
    {SF_Schedule_EIO, "Schedule_EIO"},
    {SF_DaylightSavingEnable, "DaylightSavingEnable"},
    {SF_DaylightSavingDisable, "DaylightSavingDisable"},
    {SF_Schedule_Enable, "Schedule_Enable"},
    {SF_Schedule_Disable, "Schedule_Disable"},
    {SF_EmergencyFunctionTest, "EmergencyFunctionTest"},
    {SF_EmergencyDurationTest, "EmergencyDurationTest"},
    {SF_Schedule_Update, "Schedule_Update"},
    {SF_Routings, "Routings"},
    {SF_RE_FixedLight, "RE_FixedLight"},
    {SF_RE_ConstantLight, "RE_ConstantLight"},
    {SF_RE_SceneLink, "RE_SceneLink"},
    {SF_RE_GroupLink, "RE_GroupLink"},
    {SF_RE_BlockLink, "RE_BlockLink"},
    {SF_RE_SceneRedirect, "RE_SceneRedirect"},
    {SF_RE_GroupRedirect, "RE_GroupRedirect"},
    {SF_RE_BlockRedirect, "RE_BlockRedirect"},
    {SF_RE_HoldRedirect, "RE_HoldRedirect"},
    {SF_RE_PresenceRedirect, "RE_PresenceRedirect"},
    {SF_RE_SceneEIO, "RE_SceneEIO"},
    {SF_RE_SceneEnable, "RE_SceneEnable"},
    {SF_RE_SceneDisable, "RE_SceneDisable"},
    {SF_RE_ColourTempSequencer, "RE_ColourTempSequencer"},
    {SF_RE_BlindsControlSomfy, "RE_BlindsControlSomfy"},
    {SF_RE_BlindsControlQMotion, "RE_BlindsControlQMotion"},
    {SF_RE_BlindsControlRS485, "RE_BlindsControlRS485"},
    {SF_RE_BlindsControlChannel, Model(SF_RE_BlindsControlChannel)},
    {SF_RE_OLoopConstantLight, "RE_OLoopConstantLight"},
    {SF_RE_LoopSceneRecall, "RE_LoopSceneRecall"},
    {SF_RE_SunTracking, "RE_SunTracking"},
    {SF_RVox_None, "RVox_None"},
    {SF_RVox_AnyUnit, "RVox_AnyUnit"},
    {SF_RVox_OptionsModule, Model(SF_RVox_OptionsModule)},
    {SF_RVox_BallastController1, Model(SF_RVox_BallastController1)},
    {SF_RVox_BallastController2, Model(SF_RVox_BallastController2)},
    {SF_RVox_OutputUnit, "RVox_OutputUnit"},
    {SF_RVox_RelayUnit, "RVox_RelayUnit"},
    {SF_RVox_SineWaveDimmer, "RVox_SineWaveDimmer"},
    {SF_RVox_TransistorDimmer, "RVox_TransistorDimmer"},
    {SF_RVox_UniversalDimmer, "RVox_UniversalDimmer"},
    {SF_RVox_Dimmer, Model(SF_RVox_Dimmer)},
    {SF_RVox_ScrDimmer, "RVox_ScrDimmer"},
    {SF_RVox_FeedbackUnit, "RVox_FeedbackUnit"},
    {SF_DMXDevice, "DMXDevice"},
    {SF_FluorescentBallast, "FluorescentBallast"},
    {SF_FluorescentBallast, "FlourescentBallast"}, // the old misspelling, still read
    {SF_BallastController, "BallastController"},
    {SF_TarqSingle, "TarqSingle"},
    {SF_TarqMultiLamp, "TarqMultiLamp"},
    {SF_Emergency, "Emergency"},
    {SF_HID, "HID"},
    {SF_LVHalogen, "LVHalogen"},
    {SF_Dimmer, "Dimmer"},
    {SF_1to10Convertor, "1to10Convertor"},
    {SF_1to10ConvertorSS, "1to10ConvertorSS"},
    {SF_LED, "LED"},
    {SF_Relay, "Relay"},
    {SF_Colour, "Colour"},
    {SF_Faulty, "Faulty"},
    {SF_Lumivex, "Lumivex"},
    {SF_Unknown, "Unknown"},
    {SF_UnrecFaulty, "Faulty"},
    {SF_LumivexKey, "LumivexKey"},
    {SF_Rotary, Model(SF_Rotary)},
    {SF_Slider1, Model(SF_Slider1)},
    {SF_Slider2, Model(SF_Slider2)},
    {SF_ButtonPanel100, Model(SF_ButtonPanel100)},
    {SF_ButtonPanel101, Model(SF_ButtonPanel101)},
    {SF_ButtonPanel102, Model(SF_ButtonPanel102)},
    {SF_ButtonPanel103, Model(SF_ButtonPanel103)},
    {SF_ButtonPanel104, Model(SF_ButtonPanel104)},
    {SF_ButtonPanel105, Model(SF_ButtonPanel105)},
    {SF_ButtonPanel106, Model(SF_ButtonPanel106)},
    {SF_ButtonPanel107, Model(SF_ButtonPanel107)},
    {SF_ButtonPanel108, Model(SF_ButtonPanel108)},
    {SF_ButtonPanel109, Model(SF_ButtonPanel109)},
    {SF_ButtonPanel110, Model(SF_ButtonPanel110)},
    {SF_ButtonPanel111, Model(SF_ButtonPanel111)},
    {SF_ButtonPanel112, Model(SF_ButtonPanel112)},
    {SF_ButtonPanel113, Model(SF_ButtonPanel113)},
    {SF_LumivexControl114, Model(SF_LumivexControl114)},
    {SF_LumivexControl115, Model(SF_LumivexControl115)},
    {SF_LumivexControl116, Model(SF_LumivexControl116)},
    {SF_LumivexControl117, Model(SF_LumivexControl117)},
    {SF_LumivexControl118, Model(SF_LumivexControl118)},
    {SF_LumivexControl119, Model(SF_LumivexControl119)},
    {SF_LumivexControl120, Model(SF_LumivexControl120)},
    {SF_LumivexControl121, Model(SF_LumivexControl121)},
    {SF_LumivexControlDDP, Model(SF_LumivexControlDDP)},
    {SF_CorvantisPanel123, Model(SF_CorvantisPanel123)},
    {SF_CorvantisPanel124, Model(SF_CorvantisPanel124)},
    {SF_CorvantisPanel125, Model(SF_CorvantisPanel125)},
    {SF_CorvantisPanel126, Model(SF_CorvantisPanel126)},
    {SF_CorvantisPanel127, Model(SF_CorvantisPanel127)},
    {SF_InfraredReceiver, Model(SF_InfraredReceiver)},
    {SF_RavikPanel, Model(SF_RavikPanel)},
    {SF_ObsSensor, "ObsSensor"},
    {SF_MultiSensor, "MultiSensor"},
    {SF_PresenceSensor, "PresenceSensor"},
    {SF_ExternalSensor, "ExternalSensor"},
    {SF_OccupancySensor, "OccupancySensor"},
    {SF_SensorInterface, "SensorInterface"},
    {SF_InputUnit136, Model(SF_InputUnit136)},
    {SF_InputUnit, Model(SF_InputUnit)},
    {SF_MiniInputUnit, Model(SF_MiniInputUnit)},
    {SF_SwitchInterface, Model(SF_SwitchInterface)},
    {SF_TravolKeypad140, Model(SF_TravolKeypad140)},
    {SF_TravolKeypad141, Model(SF_TravolKeypad141)},
    {SF_TravolKeypad142, Model(SF_TravolKeypad142)},
    {SF_TravolKeypad143, Model(SF_TravolKeypad143)},
    {SF_TravolKeypad144, Model(SF_TravolKeypad144)},
    {SF_TravolKeypad145, Model(SF_TravolKeypad145)},
    {SF_TravolKeypad146, Model(SF_TravolKeypad146)},
    {SF_TravolKeypad147, Model(SF_TravolKeypad147)},
    {SF_DaliOptionsModule, Model(SF_DaliOptionsModule)},
    {SF_DaliBallastController, Model(SF_DaliBallastController)},
    {SF_DaliOutputUnit, Model(SF_DaliOutputUnit)},
    {SF_DaliBlindsChannel, Model(SF_DaliBlindsChannel)},
    {SF_DaliRelayUnit152, Model(SF_DaliRelayUnit152)},
    {SF_DaliRelayUnit153, Model(SF_DaliRelayUnit153)},
    {SF_EnOceanGateway, Model(SF_EnOceanGateway)},
    {SF_EnOceanControl, "EnOceanControl"},
    {SF_EnOceanControl, "ENOCEAN_PT2XX_UK"},
    {SF_EnOceanControl, "ENOCEAN_PT2XX_INT"},
    {SF_Diagnostics, "Diagnostics"},
    {SF_EnergyMonitor, "EnergyMonitor"},
    {SF_Dali2Control, "Dali2Control"},
    {SF_Dali2Device, "Dali2Device"},
    {SF_DaliControlDDP, "Dali Control DDP"},
    {SF_None, ""},
);

namespace {

// The checks below guard the table, and chiefly the model names that will be
// replaced: a short initialiser, a clash with another row or a non-ASCII
// name would silently change what a stored name reads back as.

constexpr bool AllRowsFilled()
{
    for (const SubFamilyNameRow& row : kSubFamilyNames) {
        if (row.name == nullptr)
            return false;
    }
    return true;
}
static_assert(AllRowsFilled(), "row count");
static_assert(kSubFamilyNames[kSubFamilyNameCount - 1].id == SF_None &&
                  std::string_view(kSubFamilyNames[kSubFamilyNameCount - 1].name).empty(),
              "the no-kind row comes last");

constexpr bool IsModelKind(int32_t id)
{
    for (const ModelName& model : kModelNames) {
        if (model.id == id)
            return true;
    }
    return false;
}

constexpr bool ModelNamesArePlainAndOwn()
{
    for (const SubFamilyNameRow& row : kSubFamilyNames) {
        if (!IsModelKind(row.id))
            continue;
        const std::string_view name(row.name);
        if (name.empty())
            return false;
        for (char c : name) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                return false;
        }
        for (const SubFamilyNameRow& other : kSubFamilyNames) {
            if (&other != &row && name == other.name)
                return false;
        }
    }
    return true;
}
static_assert(ModelNamesArePlainAndOwn(), "a model name is plain ASCII and used by no other row");

// Apart from the four aliases, the numbers rise by one, skipping 29 and 79,
// with 134 standing before 133.
constexpr bool NumbersInOrder()
{
    int32_t expected = 0;
    int32_t previous = -1;
    int aliases = 0;
    for (const SubFamilyNameRow& row : kSubFamilyNames) {
        if (row.id == previous) {
            ++aliases;
            continue;
        }
        if (expected == 29 || expected == 79)
            ++expected;
        const int32_t want = expected == 133 ? 134 : expected == 134 ? 133 : expected;
        if (row.id != want)
            return false;
        previous = row.id;
        ++expected;
    }
    return aliases == 4 && expected == SF_None + 1;
}
static_assert(NumbersInOrder(), "row order");

} // namespace
