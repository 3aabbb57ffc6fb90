#include "ui/grids/RoutersViewMenu.h"

#include <algorithm>

#include "ui/grids/GridKeyRules.h"
#include "ui/kit/GridViewState.h"

namespace {

// The Edit-menu commands a router row does not offer.
constexpr int32_t kDeleteCommand = 51603;
constexpr int32_t kEditCellCommand = 51817;

void Add(std::vector<MenuItem>& items, int32_t command, int32_t text)
{
    items.emplace_back(command, text);
}

void AddSeparator(std::vector<MenuItem>& items)
{
    items.push_back(MenuItem::Separator());
}

} // namespace

// Levels add up: the engineer level is the larger number, so it passes both tests and gets both
// blocks. At 0x4000000 with one row node selected, the list has the five installer commands and
// their separator, then a separator, the single-router item and one identify item, nine entries in
// all.
std::vector<MenuItem> RoutersViewMenu::ContextMenuItems(uint32_t userLevel, bool oneRowNodeSelected,
                                                        uint32_t identifyState)
{
    std::vector<MenuItem> items;
    if (userLevel >= kEngineerLevel) {
        AddSeparator(items);
        Add(items, 51526, 1600);
        Add(items, 51601, 1605);
        Add(items, 51525, 1597);
        AddSeparator(items);
        Add(items, 51925, 1603);
        Add(items, 51926, 1604);
        Add(items, 51927, 1598);
        AddSeparator(items);
        Add(items, 51948, 2615);
        Add(items, 51978, 3290);
        AddSeparator(items);
        Add(items, 51869, 1599);
    }
    if (userLevel >= kInstallerLevel) {
        Add(items, 51866, 1607);
        Add(items, 51924, 1606);
        AddSeparator(items);
        Add(items, 51862, 1602);
        Add(items, 51863, 1596);
        Add(items, 51864, 1595);
    }
    if (oneRowNodeSelected) {
        AddSeparator(items);
        Add(items, kSingleRouterCommand, 1594);
    }
    if (IsIdentifyToggling(identifyState))
        Add(items, kStopIdentifyCommand, 592);
    else
        Add(items, kIdentifyCommand, 1986);
    return items;
}

int32_t RoutersViewMenu::CtrlKeyCommand(int key, uint32_t identifyState)
{
    switch (key) {
    case 'B': return 51869;
    case 'C': return kSingleRouterCommand;
    case 'E': return 51863;
    case 'F': return 51864;
    case 'I': return IsIdentifyToggling(identifyState) ? kStopIdentifyCommand : kIdentifyCommand;
    case 'L': return 51924;
    case 'P': return 51865;
    case 'R': return 51862;
    case 'U': return 51866;
    default: return 0;
    }
}

bool RoutersViewMenu::PassesToGrid(int key)
{
    // Relies on the codes 33 to 40 being contiguous: 36 passes here, while 'B' (66) falls through
    // to false.
    if (key >= GridKeyRules::kKeyPageUp && key <= GridKeyRules::kKeyDown)
        return true;
    switch (key) {
    case GridKeyRules::kKeyTab:
    case GridKeyRules::kKeyEscape:
    case GridKeyRules::kKeyA:
    case GridKeyRules::kKeyC:
    case GridKeyRules::kKeyV:
    case GridKeyRules::kKeyX:
    case kKeyNumpad1:
    case kKeyNumpad3:
    case kKeyF7:
    case kKeyF9:
        return true;
    default:
        return false;
    }
}

void RoutersViewMenu::FilterEditMenu(std::vector<MenuItem>& items)
{
    // The remaining items keep their order, and a list without either command is unchanged.
    std::erase_if(items, [](const MenuItem& item) {
        return item.commandId == kDeleteCommand || item.commandId == kEditCellCommand;
    });
}
