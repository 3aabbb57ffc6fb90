#include "foundation/tables/ActionNames.h"

#include <map>

#include "foundation/tables/TableCheck.h"

constexpr ActionNameRow kActionNames[kActionNameCount] = TABLE_ROWS(kActionNames,
    {0, "Scene Redirect"},
    {1, "Block Redirect"},
    {2, "Group Redirect"},
    {3, "Corridor Hold"},
    {4, "Presence Detection"},
    {5, "Light Sensor"},
    {6, "Scene Link"},
    {7, "Block Link"},
    {8, "Group Link"},
    {9, "Scheduled Scene Recall"},
    {10, "Enable"},
    {11, "Disable"},
    {12, "Daylight Saving Enable"},
    {13, "Daylight Saving Disable"},
    {14, "Call Scene Fixed Light"},
    {15, "Call Scene Constant Light"},
    {16, "Maximum"},
    {17, "Minimum"},
    {18, "Off"},
    {19, "Store Scene Levels"},
    {20, "Modify Proportion"},
    {21, "__WFM_DirectLevelSceneMask"},
    {22, "__WFM_ModifyProportion1Scene"},
    {23, "__WFM_DirectLevelSceneMask1Scene"},
    {24, "__WFM_SysXDirectProportion1Scene"},
    {25, "__WFM_ModifyLevel1Scene"},
    {26, "Direct Proportion"},
    {27, "Store Scene"},
    {28, "Direct Proportion Key Group"},
    {29, "Modifier Up"},
    {30, "Modifier Down"},
    {31, "Modifier Rotary"},
    {32, "__WFM_ChangeScreen"},
    {33, "Schedule_Update"},
    {34, "Not Used"},
    {35, "WFM_Unusable"},
    {36, "Direct Level"},
    {37, "Direct Level Slide Group"},
    {38, "Send Message"},
    {39, "PIR Retrigger"},
    {40, "PIR Hold Redirect"},
    {41, "PIR Force Unoccupied"},
    {42, "Light Sensor Result"},
    {43, "Block Up"},
    {44, "Block Down"},
    {45, "Scene Up"},
    {46, "Scene Down"},
    {47, "Direct Proportion Key Block"},
    {48, "Direct Proportion Key Scene"},
    {49, "Direct Level Key Block"},
    {50, "Direct Level Key Scene"},
    {51, "Direct Proportion Slide Group"},
    {52, "Direct Proportion Slide Block"},
    {53, "Direct Proportion Slide Scene"},
    {54, "Direct Level Slide Block"},
    {55, "Direct Level Slide Scene"},
    {56, "WFM_CallSceneFixedLightLEDOnly"},
    {57, "WFM_CallScenePolledResultOnly"},
    {58, "Maximum Block"},
    {59, "Minimum Block"},
    {60, "Off Block"},
    {61, "Maximum Scene"},
    {62, "Minimum Scene"},
    {63, "Off Scene"},
    {64, "Touch Dim"},
    {65, "Touch Dim Block"},
    {66, "Touch Dim Scene"},
    {67, "Last Level in Group"},
    {68, "Last Level in Block"},
    {69, "Last Level in Scene"},
    {70, "WFM_Emergency_Test_Result"},
    {71, "Scheduled Emergency Function Test"},
    {72, "Scheduled Emergency Duration Test"},
    {73, "Stop Emergency Tests"},
    {74, "Emergency Identify"},
    {75, "Start Emergency Inhibit"},
    {76, "Stop Emergency Inhibit"},
    {77, "Start Emergency Rest"},
    {78, "Group Ethernet Output"},
    {79, "Block Ethernet Output"},
    {80, "Scene Triggered Ethernet Output"},
    {81, "Time Triggered Ethernet Output"},
    {82, "Sun Tracking"},
    {83, "WFM_BlindsRedirectVersion2"},
    {84, "Open LoopConstant Light"},
    {85, "Blinds Control Somfy"},
    {86, "Open Loop Scene Recall"},
    {87, "Direct CT"},
    {88, "Direct CT Block"},
    {89, "Direct CT Scene"},
    {90, "Direct Colour Hue"},
    {91, "Direct Colour Hue Block"},
    {92, "Direct Colour Hue Scene"},
    {93, "Direct Colour Saturation"},
    {94, "Direct Colour Saturation Block"},
    {95, "Direct Colour Saturation Scene"},
    {96, "Blinds Control QMotion"},
    {97, "Blinds Control RS485"},
    {98, "Light Over Time"},
    {99, "Modify Colour Temp Warmer"},
    {100, "Modify Colour Temp Cooler"},
    {101, "Modify Hue Clock Group"},
    {102, "Modify Hue Anti Group"},
    {103, "Modify Saturation More Group"},
    {104, "Modify Saturation Less Group"},
    {105, "Blinds Control Redirect"},
    {106, "Enable Temporary Absolute Max"},
    {107, "Disable Temporary Absolute Max"},
    {108, "Enable Temporary Absolute Min"},
    {109, "Disable Temporary Absolute Min"},
    {110, "Enable Temporary Scaling"},
    {111, "Disable Temporary Scaling"},
    {112, "Enable Temporary Alternate Block"},
    {113, "Disable Temporary Alternate Block"},
    {114, "Modify Colour Temp"},
    {115, "Modify Hue"},
    {116, "Modify Saturation"},
    {117, "Direct Colour XY"},
    {118, "Direct Colour CT"},
);

namespace {

constexpr bool CodesFollowRowOrder()
{
    for (size_t i = 0; i < kActionNameCount; ++i) {
        if (kActionNames[i].code != static_cast<int>(i))
            return false;
    }
    return true;
}

constexpr bool NamesAreUnique()
{
    for (size_t i = 0; i < kActionNameCount; ++i) {
        for (size_t j = i + 1; j < kActionNameCount; ++j) {
            if (std::string_view(kActionNames[i].name) == kActionNames[j].name)
                return false;
        }
    }
    return true;
}

// The bound comes from the header: a missing row would read as a second code 0.
static_assert(CodesFollowRowOrder(), "row n names action code n");
static_assert(NamesAreUnique(), "a name read back must give its own code");
static_assert(kNoAction >= static_cast<int>(kActionNameCount), "the no-action code must not name an action");

struct ActionNameMaps {
    std::map<int, const char*> nameByCode;
    std::map<std::string_view, int> codeByName; // views of the row literals
};

// Built once, on first use from whichever thread; C++ makes that first use safe.
const ActionNameMaps& Maps()
{
    static const ActionNameMaps maps = [] {
        ActionNameMaps built;
        for (const ActionNameRow& row : kActionNames) {
            // try_emplace keeps the first row should a duplicate ever slip in.
            built.nameByCode.try_emplace(row.code, row.name);
            built.codeByName.try_emplace(row.name, row.code);
        }
        return built;
    }();
    return maps;
}

} // namespace

const char* LookupActionName(int code)
{
    const auto& byCode = Maps().nameByCode;
    const auto it = byCode.find(code);
    return it != byCode.end() ? it->second : "";
}

int LookupActionCode(std::string_view name)
{
    const auto& byName = Maps().codeByName;
    const auto it = byName.find(name);
    return it != byName.end() ? it->second : kNoAction;
}
