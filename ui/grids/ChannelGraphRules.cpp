/*
 * Works out the channel graph's modes, level kinds, geometry and texts from the arguments alone;
 * the only outside calls fetch language texts and report unexpected values. The mode from
 * ChooseMode or InitialMode is what BarsPerChannel, LevelKinds and Rows take. ComputeLayout yields
 * the graph box against which LevelAtX, HitRow, HitBar and BarRight measure. DrawnLevel folds the
 * special level words into 0 to 51200, so bar length and grey agree.
 */
#include "ui/grids/ChannelGraphRules.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"

namespace {
constexpr const char* kModule = "ChannelGraph";

constexpr uint32_t kKindTextFirst = 66;
constexpr uint32_t kOffText = 1102;
constexpr uint32_t kLastLevelText = 1148;
constexpr uint32_t kNoChangeText = 1256;
constexpr uint32_t kUnknownText = 1267;
constexpr uint32_t kNoStatusText = 1158;
// Indexed by flag bit, and the numbers follow no order: bit 3 gives 1773. Keep the length in step
// with the 9 in StatusTextId and ToolTipText.
constexpr uint32_t kStatusTexts[9] = {1160, 1159, 1154, 1773, 1759, 1153, 1157, 1156, 1155};

bool Has(uint16_t flags, uint16_t bit) { return (flags & bit) != 0; }
} // namespace

int32_t ChannelGraphRules::ChooseMode(int32_t requested, int32_t current, const ModeInputs& in)
{
    const bool byGroup = Has(in.filterFlags, kFilterByGroup);
    const bool byNode = Has(in.filterFlags, kFilterByNode);
    // A locked filter keeps the mode for a plain scene request.
    if (!byNode && in.filterLocked && requested == kSceneMode && in.sceneSelected)
        return current;
    // Device mode needs both the node bit and a registered device; everything else falls back to
    // node mode.
    const int32_t fallback = byNode && in.validDeviceFilter ? kDeviceMode : kNodeMode;
    switch (requested) {
    case kSceneMode:
        // A scene request is refused only for live mode 1, while the other branches insist on 0.
        // With live mode 2, a group filter and a selected scene, this request gets scene mode and
        // a node request does not.
        return byGroup && in.sceneSelected && in.liveApplicationMode != 1 ? kSceneMode : fallback;
    case kNodeMode:
    case kDeviceMode:
        if (byNode && !byGroup)
            return fallback;
        // Node and device requests are answered alike, and neither is taken literally: with a
        // group filter, a selected scene and live mode 0, both come out as scene mode.
        return in.liveApplicationMode == 0 && in.sceneSelected ? kSceneMode : fallback;
    default:
        return !byNode && byGroup && in.sceneSelected && in.liveApplicationMode == 0 ? kSceneMode : fallback;
    }
}

int32_t ChannelGraphRules::InitialMode(bool hasFilterNode, bool filterNodeIsDevice)
{
    if (!hasFilterNode)
        return kUnresolvedMode;
    return filterNodeIsDevice ? kDeviceMode : kNodeMode;
}

int ChannelGraphRules::BarsPerChannel(int32_t mode)
{
    switch (mode) {
    case kSceneMode:
    case kDeviceMode:
        return 2;
    case kNodeMode:
        return 1;
    default:
        ReportAssert(kModule, __LINE__);
        return 0;
    }
}

// The operation flag picks the output kind: 0 gives 5, 1 gives 6 and other values give kNoLevel.
// Only scene mode looks at live, and only for the second bar; node mode leaves the second kind at
// kNoLevel.
ChannelGraphRules::Kinds ChannelGraphRules::LevelKinds(int32_t mode, bool live, int32_t operationFlag)
{
    const int32_t output = operationFlag == 0 ? kOutputLevelLive : operationFlag == 1 ? kOutputLevelOperating : kNoLevel;
    Kinds kinds;
    switch (mode) {
    case kSceneMode:
        kinds.first = kSceneLevel;
        if (live)
            kinds.second = output;
        else
            kinds.second = operationFlag == 0 ? kOutputLevel : operationFlag == 1 ? kEditedSceneLevel : kNoLevel;
        break;
    case kNodeMode:
        kinds.first = output;
        break;
    case kDeviceMode:
        kinds.first = output;
        kinds.second = kNotALevel;
        break;
    default:
        ReportAssert(kModule, __LINE__);
        break;
    }
    return kinds;
}

int32_t ChannelGraphRules::SecondKindOf(int32_t second, uint16_t firstLevel)
{
    // A scene that restores the last level shows what the output has now.
    return firstLevel == kLevelLast ? kOutputLevel : second;
}

uint32_t ChannelGraphRules::KindTextId(int32_t kind)
{
    // Kind 5 gives text 71; kNoLevel, being 7, falls outside the range and gives 0.
    return kind >= 0 && kind <= 6 ? kKindTextFirst + static_cast<uint32_t>(kind) : 0;
}

// Each row carries one gap. With bars of 10 and a graph 260 high, two bars per channel make rows
// of 25 and 10 rows a page. Device mode counts single bars instead: rows of 15, a devicePageSize
// of 17, and rowsPerPage fixed at 1 even when no bar fits.
ChannelGraphRules::RowGeometry ChannelGraphRules::Rows(int32_t mode, int barsPerChannel, int barHeight,
                                                       int graphHeight)
{
    RowGeometry rows;
    rows.rowHeight = (mode == kDeviceMode ? 1 : barsPerChannel) * barHeight + kGap;
    rows.rowsPerPage = rows.rowHeight > 0 && graphHeight > 0 ? graphHeight / rows.rowHeight : 0;
    if (mode == kDeviceMode) {
        rows.devicePageSize = rows.rowsPerPage;
        rows.rowsPerPage = 1;
    }
    return rows;
}

ChannelGraphRules::Layout ChannelGraphRules::ComputeLayout(const LayoutInputs& in)
{
    Layout out;
    const Box& c = in.client;
    out.title = {c.left, c.top + in.toolbarHeight, c.right, in.titleBarHeight + in.toolbarHeight};
    out.titleText = {c.left + kMargin, c.top + in.toolbarHeight + 2 + 2, c.right - kMargin,
                     in.titleBarHeight + in.toolbarHeight + 2 - 2};
    int above = out.title.bottom;
    out.legendTop = out.title.bottom;
    out.legendRight = c.right - kMargin;
    // Gaps lie only between legend rows, with a margin above and below: two rows of 10 add 5 + 20
    // + 10 = 35.
    if (in.legendShown)
        above += (in.legendRows - 1) * kGap + in.legendRows * in.barHeight + 2 * kMargin;
    const int graphTop = above + 2 + kMargin;
    // With a character width of 7 and two label columns the graph starts 35 + 32 + 10 + 3 = 80
    // right of the client edge. The max keeps zero columns from subtracting a spacing.
    const int graphLeft = c.left + 5 * in.averageCharWidth + in.labelColumns * kLabelColumnWidth + 2 * kMargin +
                          std::max(0, in.labelColumns - 1) * kLabelColumnSpacing;
    // In a window too small for it the graph becomes an empty box rather than an inverted one, so
    // Contains fails and LevelAtX gives no level.
    out.graph = {graphLeft, graphTop, std::max(graphLeft, c.right - kMargin), std::max(graphTop, c.bottom - kMargin)};
    out.labels = {c.left + kMargin, graphTop, graphLeft - kMargin, out.graph.bottom};
    return out;
}

int ChannelGraphRules::TitleBarHeight(int dialogFrameHeight, int menuHeight)
{
    return (6 * dialogFrameHeight + menuHeight) * 3 / 2;
}

std::optional<uint16_t> ChannelGraphRules::LevelAtX(int x, const Box& graph)
{
    const int width = graph.Width();
    if (width < 2)
        return std::nullopt;
    if (x <= graph.left)
        return 0;
    // Right is exclusive, so dividing by width - 1 lets the last pixel reach full. For a graph
    // from 100 to 301, x 200 gives 100 * 51200 / 200 = 25600. The product is 64-bit because it
    // would overflow an int beyond 41943 pixels.
    const int64_t level = static_cast<int64_t>(x - graph.left) * kLevelFull / (width - 1);
    // Clamped before narrowing, since 51201 and above are special words and not levels.
    return static_cast<uint16_t>(std::min<int64_t>(level, kLevelFull));
}

int ChannelGraphRules::HitRow(int x, int y, const Box& graph, int scrollPosition, int rowHeight, int channelCount)
{
    const Box widened{graph.left - 2, graph.top, graph.right, graph.bottom};
    if (rowHeight <= 0 || !widened.Contains(x, y))
        return -1;
    // Contains has ruled out a y above the graph, so the division rounds down. Scrolled to 4 with
    // rows of 25, a point 60 below the top is in row 6. The gap under the bars counts as part of
    // its row.
    const int row = scrollPosition + (y - graph.top) / rowHeight;
    return row >= 0 && row < channelCount ? row : -1;
}

int ChannelGraphRules::HitBar(int y, int row, const Box& graph, int scrollPosition, int rowHeight, int barHeight,
                              int barsPerChannel)
{
    if (barsPerChannel != 2)
        return 0;
    // Reverses HitRow's calculation, so it needs the same scroll position and row height. The gap
    // below the second bar counts as the second bar.
    const int rowTop = graph.top + (row - scrollPosition) * rowHeight;
    return y - rowTop >= barHeight ? 1 : 0;
}

uint16_t ChannelGraphRules::DrawnLevel(uint16_t level)
{
    if (level <= kLevelFull)
        return level;
    switch (level) {
    case kLevelLast:
        return kLevelFull;
    // These words draw empty without a report, including 0xFFFF, which ValueText does report.
    case kLevelIgnore:
    case 0xFFFD:
    case 0xFFFE:
    case 0xFFFF:
        return 0;
    default:
        ReportAssert(kModule, __LINE__);
        return 0;
    }
}

int ChannelGraphRules::BarRight(const Box& graph, uint16_t level)
{
    // Without the minimum of 1 an empty graph would put the bar's edge left of the graph.
    const int width = std::max(1, graph.Width());
    return graph.left + static_cast<int>(static_cast<int64_t>(DrawnLevel(level)) * (width - 1) / kLevelFull);
}

int ChannelGraphRules::BarGrey(uint16_t level)
{
    // Runs from 100 for an empty bar to 240 for a full one; 25600 gives 170.
    return 100 + static_cast<int>(DrawnLevel(level)) * 140 / kLevelFull;
}

std::string ChannelGraphRules::ValueText(uint16_t level)
{
    switch (level) {
    case 0:
        return GetLang().GetText(kOffText);
    case kLevelLast:
        return GetLang().GetText(kLastLevelText);
    case kLevelIgnore:
    case 0xFFFD:
        return GetLang().GetText(kNoChangeText);
    case 0xFFFE:
        return GetLang().GetText(kUnknownText);
    default:
        break;
    }
    if (level > kLevelFull) {
        // Not a level a bar can show; it reads as no change, as it is drawn.
        ReportAssert(kModule, __LINE__);
        return GetLang().GetText(kNoChangeText);
    }
    char text[16];
    // 51200 / 512 is 100, so one percent is 512 steps. Very small levels read 0.0%, as only an
    // exact 0 gets the off text.
    std::snprintf(text, sizeof text, "%.1f%%", level / 512.0);
    return text;
}

std::string ChannelGraphRules::ToolTipText(const std::string& fullName, int averageCharWidth, int graphWidth,
                                           uint32_t statusFlags)
{
    std::string text;
    // An estimate: size counts bytes, so a name with multi-byte characters is taken as wider than
    // it has characters for.
    if (static_cast<int64_t>(fullName.size()) * averageCharWidth > graphWidth)
        text = fullName + ": ";
    bool any = false;
    // Flags 0x5 join the texts of bits 0 and 2 with a comma. Bits above 8 are ignored, so a word
    // with only those set reads as no status.
    for (int bit = 0; bit < 9; ++bit) {
        if ((statusFlags & (1u << bit)) == 0)
            continue;
        if (any)
            text += ", ";
        text += GetLang().GetText(StatusTextId(bit));
        any = true;
    }
    if (!any)
        text += GetLang().GetText(kNoStatusText);
    return text;
}

uint32_t ChannelGraphRules::StatusTextId(int bit)
{
    return bit >= 0 && bit < 9 ? kStatusTexts[bit] : kNoStatusText;
}
