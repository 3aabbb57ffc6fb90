#pragma once
// The owner-drawn grid under the table panes: the derived view answers counts,
// texts and colours; the base lays them out through GridLayout, renders the
// visible cells into a back buffer under the global lock and copies that
// buffer on every window paint. Its sizes come from a GridLayoutSizes the
// owner hands in, and its scroll positions from whoever owns the bars.
#include <QAbstractScrollArea>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "foundation/Observer.h"
#include "ui/grids/BitmapPainting.h"
#include "ui/grids/GridCellHit.h"
#include "ui/grids/GridCellPens.h"
#include "ui/grids/GridDimensions.h"
#include "ui/grids/GridDimensionsSizes.h"
#include "ui/grids/GridHitTest.h"
#include "ui/grids/GridLayout.h"
#include "ui/grids/GridRepaintThrottle.h"
#include "ui/grids/GridRangeText.h"
#include "ui/grids/GridScrollBar.h"
#include "ui/grids/GridEditorHost.h"
#include "ui/grids/GridSelection.h"
#include "ui/grids/GridTextWidthCache.h"
#include "ui/grids/GridWheelSteps.h"
#include "ui/kit/MenuItem.h"

class CCustomEdit;
class CCustomEditCtrlBase;
class QMimeData;
class QPaintDevice;
class QPainter;
class QScreen;

// The owner-drawn grid with its selection, keys, mouse, tooltips, in-place
// editing, clipboard, delete, export and drop. The selection steps and key
// rules are Qt-free (GridSelection, GridKeyRules); this window adapts them.
class CGridViewBase : public QAbstractScrollArea,
                      public CObserver,
                      public GridSelectionHost,
                      public IGridEditorHost {
    Q_OBJECT
public:
    // The grid's key codes from Qt's; 0 for a key the grid does not know.
    static int GridKeyOf(const QKeyEvent& event);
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
    int32_t FixedDisplayColumns() const override { return m_transposed ? m_fixedRows : m_fixedColumns; }
    int32_t FixedDisplayRows() const override { return m_transposed ? m_fixedColumns : m_fixedRows; }

    // Moves the bars (a bar not shown stays at 0) and lays out again.
    void SetScrollPositions(int32_t horizontal, int32_t vertical);
    CGridScrollBar& HorizontalBar() { return m_horizontalBar; }
    CGridScrollBar& VerticalBar() { return m_verticalBar; }
    // A bar moved: the grid repaints at its new position.
    virtual int32_t OnScrolled();
    int32_t HorizontalScroll() const override { return m_layout.horizontal.shown ? m_layout.horizontal.position : 0; }
    int32_t VerticalScroll() const override { return m_layout.vertical.shown ? m_layout.vertical.position : 0; }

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

    // A command the main frame forwards to the pane's grid: mode 1 executes
    // it, any other mode asks whether it is checked.
    virtual int32_t OnGridCommand(int32_t command, int32_t mode);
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

    // GridSelectionHost: what the selection steps need of the window.
    GridCellHit HitAt(int32_t displayColumn, int32_t displayRow, int32_t horizontalScroll,
                      int32_t verticalScroll) const override;
    int32_t DisplayColumnCount() const override;
    int32_t DisplayRowCount() const override;
    int32_t FirstSelectableColumn() const override;
    int32_t FirstSelectableRow() const override;
    bool CanChangeSelection(bool header, const GridCellHit& hit, bool firstDisplayColumn,
                            bool firstDisplayRow) override;
    bool EnsureVisible(const GridCellHit& hit) override;
    void PaintNow() override { Paint(false, true); }
    void SelectCell(bool hasSelection, bool multiCell, int32_t modelColumn, int32_t modelRow, GridCellKind kind,
                    bool wholeRows, bool wholeColumns, int32_t argument) override;
    void SetHorizontalPosition(int32_t position) override;
    void SetVerticalPosition(int32_t position) override;
    void HorizontalToMaximum() override;
    void VerticalToMaximum() override;
    void SendKeyToHorizontalBar(int key) override;
    void SendKeyToVerticalBar(int key) override;

    GridSelection& Selection() { return m_selection; }
    const GridSelection& Selection() const { return m_selection; }
    bool SelectCellAt(int32_t x, int32_t y, bool extend, bool ensureVisible, bool add, int32_t argument, bool notify)
    {
        return m_selection.SelectCellAt(x, y, extend, ensureVisible, add, argument, notify);
    }
    bool ClearSelection() { return m_selection.ClearSelection(); }
    GridHitTest::Result HitTestPoint(const QPoint& point) const;
    // Marks the row under a dragged object; false when no cell lies there.
    bool SelectRowAtPoint(const QPoint& point);
    // The first and last visible model column and row.
    GridHitTest::VisibleRange GetVisibleRange() const;

    // IGridEditorHost
    bool ValidateCharAt(int32_t displayColumn, int32_t displayRow, char32_t* character) override;
    bool ValidateTextAt(int32_t displayColumn, int32_t displayRow, std::string* text) override;
    void EndEditCell(bool commit, bool refocus, bool clearSelection) override;
    void OnEditorKillFocus(QWidget* newFocus) override;
    void ForwardKeyDown(QKeyEvent* event) override;
    QFont NormalFont() const override { return font(); }
    QRect DataArea() const override;
    QWidget* EditorParent() override { return viewport(); }
    void SetPreTranslation(bool on) override;

    // In-place editing.
    bool IsEditorActive() const { return m_activeEditor != nullptr; }
    CCustomEditCtrlBase* ActiveEditor() const { return m_activeEditor; }
    void BeginEditAtCurrent(char32_t character, bool selectAll);
    void BeginEditHit(const GridCellHit& hit, QPoint data, char32_t character);
    virtual void BeginEditCell(const GridCellHit& hit, QPoint data, char32_t character);
    virtual void FocusActiveEditor();
    virtual void EditCurrentCell();
    virtual CCustomEditCtrlBase* GetCellEditor(const GridCellHit& hit);
    virtual bool CanBeginEdit(const GridCellHit& hit, QPoint data, const std::string& text, const QRect& cell);
    virtual bool IsCellEditable(const GridCellHit& hit);
    virtual bool NotifyGridDoubleClickCell(const GridCellHit& hit);
    virtual void OnDoubleClickCell(int32_t x, int32_t y, int32_t pointX, int32_t pointY, int32_t argument);

    // Clipboard, delete, export, transposition and the context menu.
    // The selection's text on the clipboard; a view may give data of its own
    // instead, which the caller places.
    virtual QMimeData* CopySelection(int32_t textMode, int32_t textRequest);
    virtual void EditCopy();
    virtual void EditPaste(int32_t pasteFlag);
    virtual void PasteText(const QMimeData* data, int32_t pasteFlag);
    virtual void PasteObjectRefs();
    // The text of the selection, or of the whole grid, in a mode of
    // GridRangeText; empty with no selection.
    std::string GetRangeText(int32_t mode, bool wholeGrid, int32_t request, bool crlf);
    // Whether the whole-grid text keeps the first header row or column (in the
    // model's orientation) of a grid with several: it is left out where it only
    // holds pictures, kept where it holds texts the user reads.
    virtual bool ExportsFirstHeaderRow() const { return false; }
    virtual bool ExportsFirstHeaderColumn() const { return false; }
    void OnDeleteCommand();
    void OnCutCommand();
    void ExportGrid();
    void ToggleTranspose();
    void ShowContextMenuAtCurrentCell();
    virtual void ShowLoTView();
    virtual void GetContextMenuItems(std::vector<MenuItem>& items);
    virtual bool DeletesRowObjects() { return false; }
    virtual void DeleteSelectedObjects() {}
    virtual bool ConfirmDelete(const GridCellHit& first, const GridCellHit& last, int32_t* stop);
    virtual bool ValidateSelection() { return true; }
    virtual void NotifyDeleteComplete() {}
    virtual bool CanPasteText(int32_t textColumns, int32_t textRows, int32_t selectionColumns, int32_t selectionRows,
                              int32_t modelColumn, int32_t modelRow, GridCellKind kind);
    virtual bool NotifyPasteComplete(int32_t textColumns, int32_t textRows, int32_t selectionRows,
                                     int32_t selectionColumns, int32_t modelColumn, int32_t modelRow,
                                     GridCellKind kind);
    virtual void NotifyEscape() {}
    virtual void NotifyCellClicked(int32_t /*modelColumn*/, int32_t /*modelRow*/) {}
    virtual void DoBeginDrag() {}
    virtual void ExtendSelectionTo(const QPoint& point, int32_t displayColumn, int32_t displayRow, bool fromTimer);

    // Writing cells. a, b and c are the view's own arguments.
    void SetCellTextAt(const std::string& text, int32_t displayColumn, int32_t displayRow, int32_t a, bool absolute,
                       int32_t c);
    virtual void ClearCell(int32_t modelColumn, int32_t modelRow);
    virtual void SetCellText(const std::string& text, int32_t col, int32_t row, int32_t a, int32_t b, int32_t c);
    virtual void SetColumnHeaderText(const std::string& text, int32_t col, int32_t row, int32_t a);
    virtual void SetRowHeaderText(const std::string& text, int32_t col, int32_t row, int32_t a);
    virtual void SetCornerText(const std::string& text, int32_t col, int32_t row, int32_t a);
    virtual bool IsCellCharValid(int32_t col, int32_t row, char32_t* character);
    virtual bool IsColumnHeaderCharValid(int32_t col, int32_t row, char32_t* character);
    virtual bool IsRowHeaderCharValid(int32_t col, int32_t row, char32_t* character);
    virtual bool IsCornerCharValid(int32_t col, int32_t row, char32_t* character);
    virtual bool IsCellTextValid(int32_t col, int32_t row, std::string* text);
    virtual bool IsColumnHeaderTextValid(int32_t col, int32_t row, std::string* text);
    virtual bool IsRowHeaderTextValid(int32_t col, int32_t row, std::string* text);
    virtual bool IsCornerTextValid(int32_t col, int32_t row, std::string* text);

    // Tooltips: the view's own tip of a cell by kind (true: handled).
    virtual bool GetCellToolTipData(std::string* text, int32_t col, int32_t row);
    virtual bool GetColumnHeaderToolTipData(std::string* text, int32_t col, int32_t row);
    virtual bool GetRowHeaderToolTipData(std::string* text, int32_t col, int32_t row);
    virtual bool GetCornerToolTipData(std::string* text, int32_t col, int32_t row);
    bool GetCellToolTipByKind(std::string* text, int32_t displayColumn, int32_t displayRow);
    bool GetToolTipText(int32_t displayColumn, int32_t displayRow, std::string* tip, std::string* cellText);
    // The text the tooltip of a display cell shows; empty for none.
    std::string ToolTipFor(int32_t displayColumn, int32_t displayRow);

    // Sizes the user drags.
    void SetColumnWidth(int32_t column, int32_t width);
    void SetRowHeight(int32_t row, int32_t height);
    int32_t MouseState() const { return m_mouseState; }

    // Object references dragged over or dropped on the grid: the node-bound
    // views take them; the base refuses.
    virtual Qt::DropAction DragOverObjectRefs(const QMimeData* data, const QPoint& point,
                                              Qt::KeyboardModifiers modifiers);
    virtual void DragLeaveObjectRefs() {}
    virtual bool DropObjectRefs(const QMimeData* data, const QPoint& point);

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
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // After the right button's own handling: the views show their menu here.
    virtual void OnRightButtonUp(const QPoint& /*point*/) {}

    virtual void PaintGrid(const GridRect& update, bool rebuild);
    void PaintCell(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, const QRect& cell);
    // Draws the cell's picture at its left edge and moves the edge past it.
    virtual void PaintCellBitmap(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell);
    virtual void PaintCellBackground(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell);
    // Whether the selection holds this absolute position.
    virtual bool IsPositionSelected(int32_t absoluteColumn, int32_t absoluteRow) const;

private:
    void CreateGdiObjects();
    // The active editor's frame and content over its cell in the buffer.
    void DrawActiveEditor();
    // Key-down handling in the grid's key codes; false for a key it ignores.
    void HandleKeyDown(int key, bool shift, bool ctrl);
    void HandleCharacter(QKeyEvent* event);
    void OnDragSelectTimer();
    // The selection as the half-open rectangle the range text takes; none without one.
    std::optional<GridRect> SelectionTextRect() const;
    // The text of an absolute position as copying and export read it.
    GridPositionText CopiedCellText();
    int32_t ShowTextMessage(uint32_t titleId, uint32_t instructionId, uint32_t contentId, uint32_t style);
    // The display position of an absolute cell at the current scroll.
    QPoint DisplayOf(int32_t absoluteColumn, int32_t absoluteRow) const;
    // A display cell's rectangle in the viewport, by the sizes of its display position.
    QRect DisplayCellRect(int32_t displayColumn, int32_t displayRow) const;
    void PlaceBar(CGridScrollBar& bar, const GridLayout::Bar& layout);

    void PaintCellText(QPainter& painter, GridCellFormat& format, bool hasFormat, const GridCellHit& hit,
                       const QRect& rect, GridGdi fill);
    // The cell texts' widths in the cell font, kept until the font changes.
    const GridTextMeasurer& TextWidths(const QFont& cellFont);
    // The glyphs of a cell text shaped once in the cell font and kept like its
    // width; none for a text that must be drawn as text.
    const QGlyphRun* ShapedText(QPainter& painter, const std::string& text, const QString& shown);
    static QGlyphRun ShapeOnce(const QFont& cellFont, QPaintDevice* device, const QString& shown);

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
    QFont m_measuredFont;
    std::unique_ptr<GridTextMeasurer> m_fontMeasurer;
    GridTextWidthCache m_textWidths;
    QFont m_shapedFont;
    QSize m_shapedDpi;
    std::unordered_map<std::string, QGlyphRun> m_shaped;
    QImage m_backBuffer;
    GridRect m_backBufferRect;
    bool m_rebuildBackBuffer = true;
    QTimer m_repaintTimer;
    GridRepaintThrottle m_throttle;
    GridSelection m_selection{*this};
    std::unique_ptr<CCustomEdit> m_defaultEditor;
    CCustomEditCtrlBase* m_activeEditor = nullptr;
    int32_t m_mouseState = 1;
    GridHitTest::Result m_pressed;
    int32_t m_resizeIndex = -1;
    int32_t m_resizeStart = -1;
    QPoint m_pressPoint{-1, -1};
    bool m_dragArmed = false;
    bool m_dragStarted = false;
    QTimer m_dragSelectTimer;
    GridWheelSteps m_wheel;
    QPoint m_lastMovePoint{-1, -1};
    Qt::KeyboardModifiers m_lastMoveModifiers;
    Qt::MouseButtons m_lastMoveButtons;
};
