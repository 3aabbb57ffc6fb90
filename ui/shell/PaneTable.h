#pragma once
// The docking panes the frame knows: their side, neighbour, title and when
// they get a window. A pane id is also the View command that shows it.
#include <cstdint>
#include <string>
#include <vector>

class PaneTable {
public:
    enum class Side { Left, Right, Top, Bottom };
    enum class Made { Always, NotStandAlone, WithHistoryLog };

    struct Entry {
        int id;
        Side side;
        int neighbour; // 0: none
        Made made;
        int titleTextId; // -1: no title text
        int commandTextId; // the View command's menu caption
    };

    static constexpr int kFirstViewId = 51402;
    static constexpr int kLastViewId = 51500;
    static constexpr int kFirstNodeHistoryId = 55003;
    static constexpr int kLastNodeHistoryId = 55499;
    static constexpr int kHistoryPane = 51465;
    static constexpr int kNotificationsPane = 51473;
    static constexpr int kHistoryCommand = 51460;
    static constexpr int kChatCommand = 51447;
    static constexpr int kIdentifyPane = 51458;

    // The entry of a listed pane, or null.
    static const Entry* Find(int id);
    static bool IsNodeHistoryPane(int id) { return id >= kFirstNodeHistoryId && id <= kLastNodeHistoryId; }
    // Unlisted ids dock left, except the few that count as bottom.
    static Side SideOf(int id);
    static int NeighbourOf(int id);
    static int TitleTextOf(int id);
    // What a listed pane's tab and title bar say before anything else names
    // it: never empty, without the menu's "&" mnemonic. Empty for an id the
    // table does not list.
    static std::string CaptionOf(int id);
    // The pane a View command shows: 0 for the popup buttons, which show nothing.
    static int PaneShownBy(int commandId);
    // Whether the pane gets a window when it is first shown.
    static bool MakesWindow(int id, bool standAlone, bool rootHasHistoryLog);
    // Whether a pane found at start (built or from a saved layout) stays.
    static bool KeptAtStart(int id, bool closed);
    // The panes made at start, in order, with their initial size.
    struct StartPane {
        int id;
        int width;
        int height;
    };
    static const std::vector<StartPane>& StartPanes();

    // The menu of a pane's title bar: float (52901), dock (52902), close (52910).
    static constexpr int kFloatCommand = 52901;
    static constexpr int kDockCommand = 52902;
    static constexpr int kCloseCommand = 52910;
    struct TitleMenuItem {
        int commandId; // 0: a separator
        int textId;
        bool enabled;
        bool operator==(const TitleMenuItem&) const = default;
    };
    static std::vector<TitleMenuItem> TitleMenu(bool floating, bool autoHidden);
};
