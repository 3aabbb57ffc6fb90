#pragma once
// The grid of the routers discovery knows: a row for every router node of the
// discovery node, twenty columns of its discovery record, sorted by a header
// double-click, with a status dot, an integrity bar, red rows of old or
// warning routers, a warning tooltip and a context menu of router
// operations. The decisions are the Qt-free rules' (RoutersViewColumns,
// RoutersViewSort, RoutersViewMenu, RoutersViewThrottle); this window adapts
// them. The operations themselves are handed to the command handler.
//
// Threads: a subject's notification with a payload may come on any thread;
// that half only records codes, takes a removed router out of the rows under
// the observer's lock and clears the selected node with one exchange.
// Everything else runs on the main thread, taking the global system lock,
// then the discovery node's lock, then the observer's lock. The rows are
// read and written only under the observer's lock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/IPv4.h"
#include "ui/grids/GridMetrics.h"
#include "ui/grids/RoutersViewSort.h"
#include "ui/grids/WorkshopGridView.h"

class CBrenikFrameWnd;
class CSysXRoot;
class CXDomain;
class CXNode;
class QScreen;

class CRoutersView : public CWorkshopGridView {
    Q_OBJECT
public:
    static constexpr int kPaneId = 51452;
    static constexpr uint16_t kViewKind = 30;
    static constexpr int32_t kColumnCount = 20;
    static constexpr int32_t kFirstColumnMinWidth = 40;
    static constexpr int32_t kCaptionText = 996;
    // The commands the view hands to its command handler.
    static constexpr int32_t kFirstCommand = 51402;
    static constexpr int32_t kLastCommand = 52881;

    using CommandHandler = std::function<void(std::vector<CXNode*>& routers, int32_t command)>;
    using ProgramRoutersHandler = std::function<bool(CSysXRoot* root)>;

    explicit CRoutersView(QWidget* parent = nullptr);
    ~CRoutersView() override;

    // The window's creation: the grid under the view name, the discovery
    // node watched, the texts and the rows. -1 when the grid cannot be made.
    int32_t Create(const QScreen* screen);
    bool IsCreated() const { return m_bCreated; }
    // The docking frame that owns the view; it hears of language changes.
    void SetFrame(CBrenikFrameWnd* frame) { m_pFrame = frame; }
    CBrenikFrameWnd* Frame() const { return m_pFrame; }

    // Toggled by the frame's toolbar.
    uint8_t HoldFlag() const { return m_HoldFlag; }
    void SetHoldFlag(uint8_t flag) { m_HoldFlag = flag; }

    // The rows anew from the discovery node's children, sorted.
    void RebuildList();
    void SortList();
    // A rebuild on the next pump, for the frame's refresh commands.
    void RequestRebuild();

    // The first live router of the rows with the address, or null.
    CXDomain* GetDomain(IPv4 address);
    // Selects the router's row (its first cell); a null router or one not
    // shown clears the selection. The selection's answer.
    bool SelectItem(CXNode* node);
    // The router of a selection of one row; null for any other selection or
    // a router that has gone.
    CXNode* GetObjectRefOfSelectedItem();

    // The rows in display order (main thread).
    const std::vector<CXNode*>& Rows() const { return m_Rows; }
    // The grid dimensions' sort column and direction.
    RoutersViewSort::State SortState();
    void SetSortState(RoutersViewSort::State state);

    // A router command for the selected rows' routers, from the menu, the
    // keys or the frame.
    void OnRoutersCommand(int32_t command);
    // Programs the design's routers; false without a handler.
    bool ProgramRouters(CSysXRoot* root);
    void SetCommandHandler(CommandHandler handler) { m_CommandHandler = std::move(handler); }
    void SetProgramRoutersHandler(ProgramRoutersHandler handler) { m_ProgramRoutersHandler = std::move(handler); }

    // The status dot (column 0) and integrity bar (column 6) colour of a data
    // cell as a COLORREF word; false for another column, a row out of range
    // or a router that has gone. An offline router's bar answers true and
    // leaves the colour as it was.
    bool GetCellColour(int32_t column, int32_t row, uint32_t& colour);

    // CGridViewBase
    void GetContextMenuItems(std::vector<MenuItem>& items) override;
    bool GetCellToolTipData(std::string* text, int32_t col, int32_t row) override;
    int32_t GetColumnCount() override;
    int32_t GetRowCount() override;
    bool NotifyGridDoubleClickCell(const GridCellHit& hit) override;
    void OnDoubleClickCell(int32_t x, int32_t y, int32_t pointX, int32_t pointY, int32_t argument) override;
    void BeginPaintNewRow(int32_t absoluteRow) override;
    void NotifyBeginPaintGrid() override;
    bool GetCellColour(int32_t col, int32_t row, int32_t purpose, QColor* fore, QColor* back, bool* bold) override;
    void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                         int32_t request) override;
    void GetColumnHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose) override;
    CBitmapPainting* GetDataCellBitmap(int32_t col, int32_t row) override;
    int32_t OnGridCommand(int32_t command, int32_t mode) override;

    // CWorkshopGridView
    bool GetEditMenuItems(std::vector<MenuItem>* items) override;
    using CWorkshopGridView::GetEditMenuItems;
    CXNode* GetRowNode(int32_t column, int32_t row) override;
    bool IsPropertiesSource() override;
    void OnPaneCommand(int32_t commandId) override;

    // CObserver
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    // The header and column texts are read as they are drawn; this sets the
    // captions and tells the frame.
    virtual void ApplyLanguageTexts();

protected:
    // The millisecond tick the relayout throttle reads.
    virtual uint32_t NowTick() const;

    void keyPressEvent(QKeyEvent* event) override;
    void PaintGrid(const GridRect& update, bool rebuild) override;
    void PaintCellBackground(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell) override;

private:
    // The live router of a row; the caller holds the global system lock and
    // the observer lock.
    CXDomain* RouterAt(int32_t row) const;

    std::vector<CXNode*> m_Rows; // under m_csNotify
    std::string m_ViewName = "Routers View";
    uint8_t m_HoldFlag = 0;
    uint32_t m_LastRelayout = 0;
    GridMetrics m_Metrics;
    CBrenikFrameWnd* m_pFrame = nullptr;
    CommandHandler m_CommandHandler;
    ProgramRoutersHandler m_ProgramRoutersHandler;
    bool m_bCreated = false;
    bool m_bRegistered = false;
};
