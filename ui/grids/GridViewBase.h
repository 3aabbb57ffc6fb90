#pragma once
// The owner-drawn grid under the table panes: the derived view answers counts,
// texts and colours; the base lays them out through GridLayout, renders the
// visible cells into a back buffer under the global lock and copies that
// buffer on every window paint. Its sizes come from a GridLayoutSizes the
// owner hands in, and its scroll positions from whoever owns the bars.
#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Observer.h"
#include "ui/grids/BitmapPainting.h"
#include "ui/grids/GridCellHit.h"
#include "ui/grids/GridCellPens.h"
#include "ui/grids/GridDimensions.h"
#include "ui/grids/GridDimensionsSizes.h"
#include "ui/grids/GridLayout.h"
#include "ui/grids/GridRepaintThrottle.h"
#include "ui/grids/GridScrollBar.h"

class QPainter;
class QScreen;

class CGridViewBase : public QAbstractScrollArea, public CObserver {
    Q_OBJECT
public:
    explicit CGridViewBase(QWidget* parent = nullptr);
    ~CGridViewBase() override;

    // Called by a derived view as it is created: loads its stored layout.
    // The screen gives the width an unbounded grid sizes its tables for.
    bool CreateGrid(const GridMetrics* metrics, int columnCount, int rowCount, const std::string* viewName,
                    int firstColumnMinWidth, const QScreen* screen);
    // The grid's own dimensions from the metrics and counts, then the text
    // stored under the view name; a view may load another layout later.
    void LoadDimensions(const GridMetrics* metrics, int columnCount, int rowCount, const std::string* viewName,
                        int firstColumnMinWidth, const QScreen* screen);
    CGridDimensions& OwnDimensions() { return m_ownDimensions; }
    // Stores the loaded layout under its view name; the window's end does it too.
    void WriteDimensions();

    // A language change lays the grid out again (header texts change width);
    // every other code is the derived view's.
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    // The texts belong to the derived views.
    void OnLanguageChange() override {}

    // The sizes the layout and the paint read; null lays out nothing.
    void SetLayoutSizes(const GridLayoutSizes* sizes);
    // The grid's stored dimensions: its sizes, headers, transposed state and
    // cell formats (kept by the caller).
    void SetDimensions(CGridDimensions* dimensions);
    void SetTransposed(bool transposed) { m_transposed = transposed; }
    bool IsTransposed() const { return m_transposed; }
    // The fixed header rows and columns of the model.
    void SetFixedCounts(int32_t fixedColumns, int32_t fixedRows);
    int32_t FixedDisplayColumns() const { return m_transposed ? m_fixedRows : m_fixedColumns; }
    int32_t FixedDisplayRows() const { return m_transposed ? m_fixedColumns : m_fixedRows; }

    // Moves the bars (a bar not shown stays at 0) and lays out again.
    void SetScrollPositions(int32_t horizontal, int32_t vertical);
    CGridScrollBar& HorizontalBar() { return m_horizontalBar; }
    CGridScrollBar& VerticalBar() { return m_verticalBar; }
    // A bar moved: the grid repaints at its new position.
    virtual int32_t OnScrolled();
    int32_t HorizontalScroll() const { return m_layout.horizontal.position; }
    int32_t VerticalScroll() const { return m_layout.vertical.position; }

    // Scrolls by lines on one bar; false when that bar is not shown.
    bool ScrollHorizontally(int32_t lines);
    bool ScrollVertically(int32_t lines);
    // The bar that scrolls model columns (the vertical one when transposed),
    // and the one that scrolls model rows; nothing when that bar is not shown.
    void SetModelColumnScroll(int32_t position);
    void SetModelRowScroll(int32_t position);

    // Room kept above the first row, as a view with its own toolbar needs.
    void SetTopOffset(int32_t offset);
    int32_t TopOffset() const { return m_topOffset; }
    int32_t GetFixedRowsHeight() const;
    int32_t GetFixedColumnsWidth() const;

    // Cell formats a view sets while it is created, forwarded to its
    // dimensions: kind 0 one display cell, 1 a display row from the column on,
    // 2 a display column from the row on.
    void SetCellRotation(int32_t column, int32_t row, int32_t rotation, int kind);
    void SetCellVAlign(int32_t column, int32_t row, int32_t align, int kind);
    void SetCellCentred(int32_t column, int32_t row, bool centred, int kind);

    // A command the main frame forwards to the pane's grid.
    virtual int32_t OnGridCommand();
    virtual int32_t IsGridCommandChecked(int32_t command, int32_t argument);
    virtual void RefreshGrid() {}

    virtual void RecalcLayout(bool scrollToEnd);
    void Layout();
    const GridLayout::Result& LayoutResult() const { return m_layout; }

    void RequestRepaint(bool full);
    // Renders at once; without a rebuild only the buffer is shown again.
    void Paint(bool redrawBars, bool rebuild);
    const QImage& BackBuffer() const { return m_backBuffer; }

    // A display cell resolved with or without the current scroll.
    GridCellHit HitAt(int32_t displayColumn, int32_t displayRow, bool withScroll) const;

    virtual int32_t GetColumnCount();
    virtual int32_t GetRowCount();
    int32_t GetDisplayColumnCount() { return m_transposed ? GetRowCount() : GetColumnCount(); }
    int32_t GetDisplayRowCount() { return m_transposed ? GetColumnCount() : GetRowCount(); }

    virtual void GetCellTextByKind(std::string* text, QColor* colour, const GridCellHit& hit, int32_t purpose,
                                   int32_t request);
    virtual void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                                 int32_t request);
    virtual void GetColumnHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose);
    virtual void GetRowHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose);
    virtual void GetCornerHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose);
    virtual int32_t GetTextAlign(GridCellKind kind);

    // Cell pictures by kind; the view owns them. None by default.
    virtual CBitmapPainting* GetCellBitmap(const GridCellHit& hit);
    virtual CBitmapPainting* GetDataCellBitmap(int32_t col, int32_t row);
    virtual CBitmapPainting* GetColumnHeaderBitmap(int32_t col, int32_t row);
    virtual CBitmapPainting* GetRowHeaderBitmap(int32_t col, int32_t row);
    virtual CBitmapPainting* GetCornerBitmap(int32_t col, int32_t row);
    // For the views' own backgrounds; the base painting calls neither.
    virtual bool GetCellColour(int32_t col, int32_t row, int32_t purpose, QColor* fore, QColor* back, bool* bold);
    virtual QColor GetCellBackColour(int32_t col, int32_t row);
    virtual void NotifyBeginPaintGrid() {}
    virtual void PreparePaint() {}
    virtual void BeginPaintNewRow(int32_t absoluteRow);
    virtual void NotifyEndPaint() {}

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    virtual void PaintGrid(const GridRect& update, bool rebuild);
    void PaintCell(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, const QRect& cell);
    // Draws the cell's picture at its left edge and moves the edge past it.
    virtual void PaintCellBitmap(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell);
    virtual void PaintCellBackground(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell);
    // Whether the selection holds this absolute position.
    virtual bool IsPositionSelected(int32_t absoluteColumn, int32_t absoluteRow) const;

private:
    void CreateGdiObjects();
    void PlaceBar(CGridScrollBar& bar, const GridLayout::Bar& layout);

    void PaintCellText(QPainter& painter, GridCellFormat& format, bool hasFormat, const GridCellHit& hit,
                       const QRect& rect, GridGdi fill);

    CGridDimensions m_ownDimensions;
    bool m_dimensionsLoaded = false;
    const GridLayoutSizes* m_sizes = nullptr;
    CGridDimensions* m_dimensions = nullptr;
    std::unique_ptr<GridDimensionsSizes> m_dimensionsSizes;
    bool m_transposed = false;
    int32_t m_topOffset = 0;
    int32_t m_fixedColumns = 1;
    int32_t m_fixedRows = 1;
    int32_t m_wantedHorizontal = 0;
    int32_t m_wantedVertical = 0;
    GridLayout::Result m_layout;
    CGridScrollBar m_horizontalBar;
    CGridScrollBar m_verticalBar;
    std::array<QColor, static_cast<size_t>(GridGdi::Count)> m_gdi;
    QColor m_normalText;
    QColor m_selectedText;
    QColor m_selectedTextFocused;
    bool m_hasFocus = false;
    int32_t m_ellipsisWidth = 0;
    QImage m_backBuffer;
    GridRect m_backBufferRect;
    bool m_rebuildBackBuffer = true;
    QTimer m_repaintTimer;
    GridRepaintThrottle m_throttle;
};
