#pragma once
// What a node list allows, apart from the window: in-place edits, the states
// of its toolbar commands, and where drags, drops and pastes aim.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CXListRules {
public:
    // Commands of the list and its toolbar.
    static constexpr uint32_t kEditDelete = 51815;
    static constexpr uint32_t kEditRename = 51817;
    static constexpr uint32_t kFind = 51841;
    static constexpr uint32_t kKeyboardContextMenu = 52885;
    static constexpr uint32_t kEditPaste = 57637;
    static constexpr uint32_t kFirstToolbarCommand = 52911;
    static constexpr uint32_t kLastToolbarCommand = 52929;
    static constexpr uint32_t kUp = 52911;
    static constexpr uint32_t kBack = 52912;
    static constexpr uint32_t kReportView = 52913;
    static constexpr uint32_t kListView = 52914;
    static constexpr uint32_t kIconView16 = 52915;
    static constexpr uint32_t kIconView128 = 52918;
    // The edit box's limit; a text of 64 characters or more is never taken.
    static constexpr int kEditBoxLimit = 63;

    // The rename command starts an edit: not in live application mode 1, and
    // with exactly one item selected.
    static bool CanStartRename(int32_t liveApplicationMode, size_t selectedCount);
    // The node's kind may be renamed in a list: no roots or containers, and a
    // group only in a design and when it is neither "Ungrouped" nor "Broadcast".
    static bool MayEditNode(uint32_t family, uint32_t subFamily, uint32_t flags);
    // The typed text goes to the node: it differs from the text the edit began with and fits.
    static bool ShouldApply(const std::string& typed, const std::string& original);

    // What the toolbar's states are read from.
    struct CommandFacts {
        int32_t liveApplicationMode = 0;
        bool shownAlive = false;
        uint32_t shownLevel = 0;
        bool pathEmpty = true;
        bool pathHasDistinctEnds = false;
        uint32_t viewMode = kReportView;
    };
    struct CommandState {
        bool enabled = false;
        bool checked = false;
        bool operator==(const CommandState&) const = default;
    };
    static CommandState StateOf(uint32_t command, const CommandFacts& facts);
    // The icon size of a view mode: 16 for report and list views and the small
    // icon view, then 32, 64 and 128; 0 for other commands.
    static int IconSizeOf(uint32_t viewMode);
    static bool IsViewMode(uint32_t command) { return command >= kReportView && command <= kIconView128; }

    // Drags come in only with object references and while no live application mode is on.
    static bool AcceptsDrag(int32_t liveApplicationMode, bool hasObjectRefs);
    // What a drag over a row, or over empty space (0), aims at: the row's
    // node, or the shown node. 0: nothing.
    static uint32_t DragTarget(uint32_t rowRef, uint32_t shownRef);
    // A paste aims at the one selected node, or at the shown node when none is
    // selected; with two or more selected it does nothing (0).
    static uint32_t PasteTarget(const std::vector<uint32_t>& selectedRefs, uint32_t shownRef);
};
