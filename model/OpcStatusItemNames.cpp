#include "model/OpcStatusItemNames.h"

#include "foundation/tables/TableCheck.h"

// Each " CL" row stands before the row of the same name without it, so that a
// match by leading text finds the longer name first.
constexpr OpcStatusItemRow kOpcStatusItemNames[kOpcStatusItemCount] = TABLE_ROWS(kOpcStatusItemNames,
    {"Scene Recall CL", OpcTag_SceneRecallCL, true},
    {"Scene Recall", OpcTag_SceneRecall, true},
    {"GBS Recall CL", OpcTag_GbsRecallCL, true},
    {"GBS Recall", OpcTag_GbsRecall, true},
    {"Last Scene In Block", OpcTag_LastSceneInBlock, false}, // a branch, not a leaf
    {"Software Version", OpcTag_SoftwareVersion, true},
    {"Online", OpcTag_Online, true},
    {"Live", OpcTag_Live, true},
    {"Heartbeat", OpcTag_Heartbeat, true},
    {"Emergency Function Test", OpcTag_EmergencyFunctionTest, true},
    {"Emergency Duration Test", OpcTag_EmergencyDurationTest, true},
    {"", OpcTag_None, false},
);

namespace {

// A name that begins a later name must stand after it, or the later item could
// never be found.
constexpr bool LongerNamesFirst()
{
    for (size_t i = 0; i + 1 < kOpcStatusItemCount; ++i) {
        const std::string_view name = kOpcStatusItemNames[i].name;
        if (name.empty() || kOpcStatusItemNames[i].code == OpcTag_None)
            return false;
        for (size_t j = i + 1; j + 1 < kOpcStatusItemCount; ++j) {
            if (std::string_view(kOpcStatusItemNames[j].name).starts_with(name))
                return false;
        }
    }
    return kOpcStatusItemNames[kOpcStatusItemCount - 1].code == OpcTag_None;
}
static_assert(LongerNamesFirst(), "11 items, longer names first, then the end row");

} // namespace

const OpcStatusItemRow* FindOpcStatusItem(std::string_view text)
{
    for (const OpcStatusItemRow* row = kOpcStatusItemNames; row->code != OpcTag_None; ++row) {
        if (text.starts_with(row->name))
            return row;
    }
    return nullptr;
}
