/*
 * Fills the mode list according to the key type. The constructor picks the set, and the two
 * helpers add each mode with its number as choice data and its caption looked up by text ID. Types
 * either share the standard modes, some with extras, or have a single mode of their own.
 */
#include "ui/properties/GridPropertyKeyMode.h"

#include <initializer_list>

#include "foundation/Diagnostics.h"
#include "ui/properties/GridItemText.h"

namespace {
constexpr const char* kModule = "GridPropertyKeyMode";

struct ModeChoice {
    int32_t mode;
    uint32_t textId;
};

// The order here is the order in which the choices are added, and it is not numeric: mode 3 comes
// before mode 2.
constexpr ModeChoice kStandard[] = {{0, 1133}, {1, 1134}, {3, 1124}, {2, 1125}, {6, 1131}, {4, 1127}, {5, 1128}};
constexpr ModeChoice kEdge = {7, 1130};
constexpr ModeChoice kAnalogue = {9, 191};
constexpr ModeChoice kSlider = {13, 1105};

void Add(CXTPPropertyGridItemEnum& item, const ModeChoice& choice)
{
    item.AddChoice(GridItemText::Lang(choice.textId), choice.mode);
}

void AddStandard(CXTPPropertyGridItemEnum& item, std::initializer_list<ModeChoice> extra)
{
    for (const ModeChoice& choice : kStandard)
        Add(item, choice);
    for (const ModeChoice& choice : extra)
        Add(item, choice);
}
} // namespace

CGridPropertyKeyMode::CGridPropertyKeyMode(const std::string& caption, int32_t keyType, int32_t mode)
    : CXTPPropertyGridItemEnum(caption, mode)
{
    // Key type 120 gets the seven standard modes and then mode 7, while type 116 gets mode 8
    // alone.
    switch (keyType) {
    case 114: case 115: case 125: case 126: AddStandard(*this, {}); break;
    case 116: Add(*this, {8, 1105}); break;
    case 117: Add(*this, {10, 1104}); break;
    case 118: Add(*this, {11, 1132}); break;
    case 119: Add(*this, {12, 1111}); break;
    case 120: case 121: case 122: AddStandard(*this, {kEdge}); break;
    case 123: case 124: AddStandard(*this, {kEdge, kAnalogue, kSlider}); break;
    case 128: Add(*this, {14, 3188}); break;
    case 129: Add(*this, {15, 3298}); break;
    case 130: Add(*this, {16, 3297}); break;
    case kMixedKeyTypes: break;
    default:
        // The item is still created, just with no choices added.
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_UI | 0x800000, DL_DETAIL, 0, "CGridPropertyKeyMode::CGridPropertyKeyMode: Unsupported Key type (%u)\n",
                 static_cast<uint32_t>(keyType));
        break;
    }
}
