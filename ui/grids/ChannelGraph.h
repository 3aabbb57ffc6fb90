#pragma once
// The Channel Graph pane: one horizontal level bar per output device of the
// scene views' filter, with its name and value, a title and a key; a drag
// along a bar changes the device's level. Scene mode shows the devices of
// the filter group that have a level in the scene (the scene level and the
// present level), node mode the present levels of the devices below the
// filter node, device mode one device's present level and its scene levels.
// The decisions are ChannelGraphRules' and the sends while dragging
// ChannelGraphSendThrottle's; this window adapts them and paints plain
// rectangles.
//
// Threads: a subject's notification with a payload may come on any thread;
// that half only records codes and takes a removed node out of the columns
// under the observer's lock. Everything else runs on the main thread; the
// columns are rebuilt under the observer's lock and, in node and device
// modes, the global system lock, and painted under the global system lock.
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Observer.h"
#include "platform/TimerService.h"
#include "ui/grids/ChannelGraphRules.h"
#include "ui/kit/BrenikView.h"
#include "ui/kit/ViewManager.h"

class ChannelGraphSendThrottle;
class CXNode;
class QPainter;
class QScrollBar;

class CChannelGraph : public CBrenikView, public CViewManager, public CObserver {
public:
    static constexpr int kPaneId = 51441;
    static constexpr uint16_t kViewKind = 15;
    static constexpr uint32_t kCaptionText = 1361;
    static constexpr uint32_t kRefreshTimerId = 1100;
    static constexpr uint32_t kFirstRefreshMs = 15000;
    static constexpr uint32_t kRefreshMs = 8000;
    static constexpr uint32_t kScrollRefreshMs = 250;

    explicit CChannelGraph(QWidget* parent = nullptr);
    ~CChannelGraph() override;

    // The window's creation: toolbar, metrics, the first mode, the subjects
    // watched, the texts and the refresh timer. 0 on success.
    int32_t Create();

    // The main frame's calls.
    void DisplayNode(CXNode* node);
    void RefreshViewMode();
    void ChangeTitleBarText();
    // Asks the visible devices for their fields from the hardware.
    virtual void RequestVisibleLevels(uint32_t argument);

    // The mode a request takes; rebuilds the columns and the layout.
    void SwitchView(int32_t requested);
    // A row's level of a kind, as a drag sets it.
    void SetChannelLevel(int row, int32_t kind, uint16_t level);
    // The row under a client point; -1 when none.
    int HitRow(const QPoint& point) const;

    // CViewManager
    void ClearVector() override;
    void SetViewNode(CXNode* node) override;
    void RebuildView(bool force) override;
    void DisplayScene(uint32_t sceneWord, bool force) override;

    // CObserver and CBrenikView
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;

    // The answer to the frame's question for the kind of a view.
    uint16_t ViewKind() const { return kViewKind; }

    // What the window shows, for the frame and tests.
    int32_t ViewMode() const { return m_ViewMode; }
    const std::string& TitleLine1() const { return m_TitleLine1; }
    const std::string& TitleLine2() const { return m_TitleLine2; }
    ChannelGraphRules::Kinds LevelKinds() const { return m_Kinds; }
    const ChannelGraphRules::Layout& GraphLayout() const { return m_Layout; }
    int RowHeight() const { return m_Rows.rowHeight; }
    int BarHeight() const { return m_BarHeight; }
    int ScrollPosition() const { return m_ScrollPosition; }
    int SelectedRow() const { return m_SelectedRow; }
    // The level a row's bar shows (bar 0 or 1), 0xFFFF without a channel.
    uint16_t BarLevel(int row, int bar);
    // The tooltip of a row.
    std::string ToolTipOf(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnToolbarCommand(int32_t commandId);
    void UpdateToolbarStates();
    void RecalcLayout();
    void UpdateScrollRanges();
    void SetScrollPosition(int position);
    int MaxScrollPosition() const;
    // The last scroll position: the last page of channels, or of a device's scenes.
    int ScrollLimit();
    int DeviceScenesInUse();
    // The level a bar of the kind shows for a column; colour receives its colour.
    uint16_t LevelOfKind(uint32_t index, int32_t kind, ColourValue& colour);
    void DrawTitle(QPainter& painter);
    void DrawGraph(QPainter& painter);
    void DrawLegend(QPainter& painter);
    void DrawBar(QPainter& painter, int top, uint16_t level, const std::string& label, const ColourValue& colour,
                 const QColor& valueColour);
    void ArmRefreshTimer(uint32_t delayMs);
    void OnRefreshTimer();
    void AttachSubjects();
    CXNode* GroupsContainer() const;

    ChannelGraphRules::RowGeometry m_Rows;
    int m_BarsPerChannel = 1;
    int m_LegendRows = 1;
    int m_BarHeight = 13;
    int m_AverageCharWidth = 7;
    int m_LabelCharWidth = 7; // the label area's fifth
    int m_TitleBarHeight = 40;
    uint8_t m_LabelColumns = 0;
    bool m_Dragging = false;
    uint16_t m_DraggedLevel = 0;
    int m_SelectedRow = -1;
    int m_SelectedBar = -1;
    int32_t m_ViewMode = ChannelGraphRules::kUnresolvedMode;
    ChannelGraphRules::Kinds m_Kinds;
    bool m_LegendShown = true;
    std::string m_TitleLine1;
    std::string m_TitleLine2;
    ChannelGraphRules::Layout m_Layout;
    int m_ScrollPosition = 0;
    CXNode* m_pViewNode = nullptr;
    QScrollBar* m_pScrollBar = nullptr; // a child; shown when there is more than a page
    bool m_bCreated = false;
    bool m_bRegistered = false;

    std::unique_ptr<ChannelGraphSendThrottle> m_pSendThrottle;
    // What the refresh timer's thread reaches; cleared when the window goes.
    struct TimerTarget;
    std::shared_ptr<TimerTarget> m_pTimerTarget;
    platform::TimerId m_RefreshTimer = 0;
};
