/*
 * Builds the File entries in a fixed order, with localNodeLive choosing the middle block and the
 * recent files placed before the last command.
 */
#include "ui/shell/ControlFile.h"

#include <cstddef>
#include <string>

#include "foundation/Diagnostics.h"

namespace {
constexpr int32_t kFirstRecentFile = 57616;
}

std::vector<MenuItem> CControlFile::Items(const MenuGroupState& state)
{
    std::vector<MenuItem> items{MenuItem(51501, 779), MenuItem(51502, 781), MenuItem(51504, 785),
                                MenuItem(51505, 786), MenuItem(51558, 782), MenuItem::Separator()};
    if (state.localNodeLive) {
        items.emplace_back(51513, 775);
        items.push_back(MenuItem::Separator());
        // One entry of each pair is shown: mode 1 gives 51507 and any other mode 51508.
        items.push_back(state.liveApplicationMode == 1 ? MenuItem(51507, 772) : MenuItem(51508, 778));
        items.push_back(state.liveOperationFlag != 0 ? MenuItem(51509, 777) : MenuItem(51510, 771));
    } else {
        items.emplace_back(51506, 776);
    }
    items.push_back(MenuItem::Separator());
    // A missing list is reported, yet the rest of the menu is still built.
    if (!state.hasRecentFileList) {
        ReportAssert("ControlFile", __LINE__);
    } else {
        for (std::size_t i = 0; i < state.recentFileDisplayNames.size(); ++i) {
            const std::string& name = state.recentFileDisplayNames[i];
            // A skipped name keeps its place in the numbering: "a", "", "c" give 57616 as "1 a"
            // and 57618 as "3 c".
            if (name.empty())
                continue;
            // "%d %s": the one-based number, then the name.
            items.emplace_back(kFirstRecentFile + static_cast<int32_t>(i), std::to_string(i + 1) + " " + name);
        }
    }
    items.push_back(MenuItem::Separator());
    items.emplace_back(57665, 773);
    return items;
}
