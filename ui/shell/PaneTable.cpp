#include "ui/shell/PaneTable.h"

#include <array>

#include "foundation/MnemonicText.h"
#include "ui/shell/MenuBuilder.h"

namespace {
using Side = PaneTable::Side;
using Made = PaneTable::Made;

const std::array<PaneTable::Entry, 23> kPanes = {{
    {51440, Side::Left, 0, Made::Always, 995, 1978},
    {51441, Side::Right, 0, Made::Always, 1361, 1972},
    {51442, Side::Right, 0, Made::Always, 1365, 1990},
    {51443, Side::Bottom, 0, Made::NotStandAlone, -1, 1991},
    {51444, Side::Bottom, 0, Made::NotStandAlone, -1, 1982},
    {51445, Side::Left, 0, Made::NotStandAlone, -1, 1976},
    {51446, Side::Right, 0, Made::Always, 1364, 1988},
    {51448, Side::Bottom, 51441, Made::Always, 119, 1987},
    {51449, Side::Bottom, 51441, Made::Always, 100, 1974},
    {51450, Side::Bottom, 51441, Made::Always, 126, 1975},
    {51451, Side::Right, 51440, Made::Always, -1, 1984},
    {51452, Side::Bottom, 0, Made::NotStandAlone, 996, 1989},
    {51453, Side::Right, 51440, Made::Always, 2618, 2618},
    {51458, Side::Right, 0, Made::Always, 991, 1986},
    {51459, Side::Right, 51440, Made::Always, 851, 1992},
    {51465, Side::Bottom, 0, Made::WithHistoryLog, 1208, 1981},
    {51469, Side::Right, 51440, Made::Always, 1363, 1977},
    {51471, Side::Bottom, 0, Made::Always, 546, 1979},
    {51472, Side::Bottom, 0, Made::Always, -1, 2161},
    {51473, Side::Bottom, 0, Made::Always, 2841, 2841},
    {51475, Side::Bottom, 0, Made::Always, 2841, 2841},
    {51658, Side::Bottom, 0, Made::Always, 2841, 2841},
    {51476, Side::Right, 51440, Made::Always, 3110, 3110},
}};
} // namespace

const PaneTable::Entry* PaneTable::Find(int id)
{
    if (id == 0)
        return nullptr;
    for (const Entry& entry : kPanes)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

PaneTable::Side PaneTable::SideOf(int id)
{
    if (const Entry* entry = Find(id))
        return entry->side;
    if (IsNodeHistoryPane(id))
        return Side::Bottom;
    switch (id) {
    case 51460:
    case 51461:
    case 51466:
    case 51658:
    case 51659:
        return Side::Bottom;
    default:
        return Side::Left;
    }
}

int PaneTable::NeighbourOf(int id)
{
    const Entry* entry = Find(id);
    return entry ? entry->neighbour : 0;
}

int PaneTable::TitleTextOf(int id)
{
    const Entry* entry = Find(id);
    return entry ? entry->titleTextId : -1;
}

std::string PaneTable::CaptionOf(int id)
{
    const Entry* entry = Find(id);
    if (entry == nullptr)
        return {};
    // The title text when the pane has one, else its View command's caption;
    // a tab shows no mnemonic, so the menu caption's "&" goes.
    const int text = entry->titleTextId >= 0 ? entry->titleTextId : entry->commandTextId;
    return WithoutMnemonic(CMenuBuilder::LanguageTitle(text));
}

int PaneTable::PaneShownBy(int commandId)
{
    switch (commandId) {
    case 51403:
    case 51470:
        return 0;
    case 51474:
    case 51475:
        return kNotificationsPane;
    default:
        return commandId;
    }
}

bool PaneTable::MakesWindow(int id, bool standAlone, bool rootHasHistoryLog)
{
    if (IsNodeHistoryPane(id))
        return true;
    const Entry* entry = Find(id);
    if (entry == nullptr)
        return false;
    switch (entry->made) {
    case Made::NotStandAlone:
        return !standAlone;
    case Made::WithHistoryLog:
        return rootHasHistoryLog;
    case Made::Always:
        break;
    }
    return true;
}

bool PaneTable::KeptAtStart(int id, bool closed)
{
    if (id == kHistoryPane)
        return true;
    return id >= kFirstViewId && id <= kLastViewId && !closed;
}

const std::vector<PaneTable::StartPane>& PaneTable::StartPanes()
{
    static const std::vector<StartPane> panes = {
        {51440, 100, 200}, {51446, 140, 200}, {51441, 400, 200}, {51442, 400, 200}, {51443, 100, 200},
        {51444, 100, 200}, {51452, 100, 200}, {51448, 280, 200}, {51449, 500, 200}, {51450, 280, 200},
        {51453, 280, 200},
    };
    return panes;
}

std::vector<PaneTable::TitleMenuItem> PaneTable::TitleMenu(bool floating, bool autoHidden)
{
    // An auto-hidden pane can be neither floated nor docked from here.
    return {{kFloatCommand, 1360, !autoHidden && !floating},
            {kDockCommand, 1359, !autoHidden && floating},
            {0, -1, true},
            {kCloseCommand, 1358, true}};
}
