#pragma once
// The channel graph's decisions, apart from its window: which mode a request
// takes, which levels its bars show, where the rows and areas lie, how long a
// bar is and how it is filled, what level a point of the graph stands for and
// what a bar's value says. Qt-free; the window only adapts these.
#include <cstdint>
#include <optional>
#include <string>

class ChannelGraphRules {
public:
    // View modes.
    static constexpr int32_t kSceneMode = 0;
    static constexpr int32_t kNodeMode = 1;
    static constexpr int32_t kDeviceMode = 2;
    static constexpr int32_t kUnresolvedMode = 3;

    // Level kinds of a bar.
    static constexpr int32_t kSceneLevel = 0;
    static constexpr int32_t kNotALevel = 1;
    static constexpr int32_t kEditedSceneLevel = 2;
    static constexpr int32_t kOutputLevel = 3;
    static constexpr int32_t kOutputLevelLive = 5;
    static constexpr int32_t kOutputLevelOperating = 6;
    static constexpr int32_t kNoLevel = 7;

    static constexpr uint16_t kLevelFull = 51200;
    static constexpr uint16_t kLevelLast = 51201;
    static constexpr uint16_t kLevelIgnore = 51202;
    static constexpr uint16_t kNoSend = 0xFFFF;

    static constexpr uint16_t kFilterByGroup = 0x1;
    static constexpr uint16_t kFilterByNode = 0x2;

    static constexpr int kGap = 5;
    static constexpr int kMargin = 5;
    static constexpr int kLabelColumnWidth = 16;
    static constexpr int kLabelColumnSpacing = 3;
    // Below this client width the graph draws only its title.
    static constexpr int kMinGraphClientWidth = 60;

    // What the mode choice reads of the filter and the application.
    struct ModeInputs {
        uint16_t filterFlags = 0;
        bool sceneSelected = false;       // byte 1 of the scene context is not 0xFF
        int32_t liveApplicationMode = 0;
        bool filterLocked = false;
        bool validDeviceFilter = false;   // the filter node is a registered device
    };
    // The mode a request takes, from the current mode.
    static int32_t ChooseMode(int32_t requested, int32_t current, const ModeInputs& in);
    // The mode a new window takes before its first request: device mode for
    // a device filter node, node mode for another node, unresolved without one.
    static int32_t InitialMode(bool hasFilterNode, bool filterNodeIsDevice);

    // 2 in scene and device modes, 1 in node mode (0, reported, otherwise).
    static int BarsPerChannel(int32_t mode);

    struct Kinds {
        int32_t first = kNoLevel;
        int32_t second = kNoLevel;
    };
    // live: the local node is live with a non-zero application mode.
    static Kinds LevelKinds(int32_t mode, bool live, int32_t operationFlag);
    // The kind a channel's second bar shows given what its first bar shows.
    static int32_t SecondKindOf(int32_t second, uint16_t firstLevel);
    // The legend's text of a kind; 0 for kinds without one.
    static uint32_t KindTextId(int32_t kind);

    struct RowGeometry {
        int rowHeight = 0;
        int rowsPerPage = 0;
        int devicePageSize = 0; // the bars a page holds in device mode
    };
    static RowGeometry Rows(int32_t mode, int barsPerChannel, int barHeight, int graphHeight);

    // Rectangles in window pixels, right and bottom exclusive.
    struct Box {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int Width() const { return right - left; }
        int Height() const { return bottom - top; }
        bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    struct LayoutInputs {
        Box client;
        int toolbarHeight = 0;
        int titleBarHeight = 0;
        bool legendShown = true;
        int legendRows = 1;
        int barHeight = 0;
        int averageCharWidth = 0;
        int labelColumns = 0;
    };
    struct Layout {
        Box title;
        Box titleText;
        int legendTop = 0;
        int legendRight = 0;
        Box graph;
        Box labels;
    };
    static Layout ComputeLayout(const LayoutInputs& in);
    // The title bar's height from the dialog frame and menu heights.
    static int TitleBarHeight(int dialogFrameHeight, int menuHeight);

    // The level a point at x stands for: 0 left of the graph, full beyond
    // its right edge. A graph under 2 pixels wide has no scale to read, so
    // it gives no level.
    static std::optional<uint16_t> LevelAtX(int x, const Box& graph);
    // The row under a point: the graph widened 2 pixels to the left; -1
    // outside it or beyond the channels.
    static int HitRow(int x, int y, const Box& graph, int scrollPosition, int rowHeight, int channelCount);
    // 1 when the channel has two bars and the point lies in the second one.
    static int HitBar(int y, int row, const Box& graph, int scrollPosition, int rowHeight, int barHeight,
                      int barsPerChannel);

    // The level a bar is drawn at: last level full, the no-level words empty.
    static uint16_t DrawnLevel(uint16_t level);
    // The bar's right edge for a drawn level.
    static int BarRight(const Box& graph, uint16_t level);
    // The grey of a plain bar (red, green and blue alike).
    static int BarGrey(uint16_t level);
    // The value text: a language text for the special levels, else a percentage.
    static std::string ValueText(uint16_t level);

    // A channel's tooltip: its full name first when that is wider than the
    // graph, then the labels of its status flag bits 0 to 8.
    static std::string ToolTipText(const std::string& fullName, int averageCharWidth, int graphWidth,
                                   uint32_t statusFlags);
    // The language texts of the status flag bits 0 to 8.
    static uint32_t StatusTextId(int bit);
};
