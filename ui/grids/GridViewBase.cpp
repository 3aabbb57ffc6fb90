/*
 * Runs a scrollable grid widget: it lays out cells, renders them into an image, and turns keys,
 * mouse, clipboard and drops into selection changes and cell writes. Layout turns the wanted
 * scroll positions into the areas and bar states that painting and hit tests read later, so a
 * changed size or count needs Layout before a repaint. RequestRepaint reaches Paint through a
 * throttle; Paint fills the buffer and paintEvent merely copies it. HitAt turns positions into
 * model cells, for which virtual hooks supply or store texts. One editor at a time is tracked in
 * m_activeEditor.
 */
#include "ui/grids/GridViewBase.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <ctime>
#include <optional>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "model/ClipboardFormats.h"
#include "model/XNode.h"
#include "ui/grids/CustomEdit.h"
#include "ui/grids/FitCellText.h"
#include "ui/grids/GridExport.h"
#include "ui/grids/GridKeyRules.h"
#include "ui/grids/GridPastePlan.h"
#include "ui/grids/GridRangeText.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/GridToolTipText.h"
#include "ui/grids/RotatedDC.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/kit/KitColours.h"
#include "ui/kit/RegMgrGrid.h"
#include "ui/kit/OverrideCursor.h"

namespace {

// Measures with the metrics of one font, taken at construction. The height is the font's line
// height whatever the text, so an empty text has a height too.
class FontMeasurer : public GridTextMeasurer {
public:
    explicit FontMeasurer(const QFont& font) : m_metrics(font) {}
    int32_t TextWidth(const std::string& text) const override
    {
        return m_metrics.horizontalAdvance(QString::fromStdString(text));
    }
    int32_t TextHeight(const std::string&) const override { return m_metrics.height(); }

private:
    QFontMetrics m_metrics;
};

// Codes that GetTextAlign may answer; upright text with another code starts at the left.
constexpr int32_t kAlignRight = 2;
constexpr int32_t kAlignCentre = 6;


// Expects right and bottom one past the last pixel, as Layout builds them. An inclusive rectangle,
// such as GetSelectionRect gives, would come out one short in both directions.
QRect ToQRect(const GridRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

// The throttle gets callbacks to paint at once, to start the one-shot timer with a delay and to
// stop it. The timeout goes back to the throttle, which so decides when a requested repaint
// becomes a Paint.
CGridViewBase::CGridViewBase(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_horizontalBar(Qt::Horizontal, viewport()),
      m_verticalBar(Qt::Vertical, viewport()),
      m_throttle({
          [this](bool full) { Paint(full, true); },
          [this](int32_t delay) { m_repaintTimer.start(delay); },
          [this] { m_repaintTimer.stop(); },
          {},
      })
{
    // The grid's own bars replace Qt's, placed by the layout.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // A one-pixel border of the kit's frame colour around the cells.
    setFrameStyle(QFrame::NoFrame);
    // The margin keeps a one-pixel strip outside the viewport free, in which event() draws the
    // border.
    setViewportMargins(1, 1, 1, 1);
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { m_throttle.OnTimer(); });
    m_horizontalBar.hide();
    m_verticalBar.hide();
    connect(&m_horizontalBar, &CGridScrollBar::Scrolled, this, [this] { OnScrolled(); });
    connect(&m_verticalBar, &CGridScrollBar::Scrolled, this, [this] { OnScrolled(); });
    // Repeating, unlike the repaint timer: it ticks until a button release or a starting drag
    // stops it.
    m_dragSelectTimer.setSingleShot(false);
    connect(&m_dragSelectTimer, &QTimer::timeout, this, [this] { OnDragSelectTimer(); });
    // Moves without a button drive the cursor over the borders.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    CreateGdiObjects();
}

CGridViewBase::~CGridViewBase()
{
    if (CCustomEditCtrlBase* editor = m_activeEditor) {
        // Cleared before EndEdit, so that a focus change caused by it finds no active editor.
        // OnEditorKillFocus would otherwise commit text into a grid that is being destroyed.
        m_activeEditor = nullptr;
        editor->EndEdit();
    }
    m_selection.ClearSelection();
    // The layout the user left is what the next run opens with.
    WriteDimensions();
}

bool CGridViewBase::CreateGrid(const GridMetrics* metrics, int columnCount, int rowCount,
                               const std::string* viewName, int firstColumnMinWidth, const QScreen* screen)
{
    CreateGdiObjects();
    LoadDimensions(metrics, columnCount, rowCount, viewName, firstColumnMinWidth, screen);
    return true;
}

// The order counts: Init and the view name come before Allocate, and Read then puts the stored
// layout over the allocated one. SetDimensions comes last, so that the grid takes its fixed counts
// and orientation from finished dimensions.
void CGridViewBase::LoadDimensions(const GridMetrics* metrics, int columnCount, int rowCount,
                                   const std::string* viewName, int firstColumnMinWidth, const QScreen* screen)
{
    m_ownDimensions.Init(metrics, columnCount, rowCount);
    m_ownDimensions.SetViewName(viewName != nullptr ? *viewName : std::string());
    m_ownDimensions.Allocate(firstColumnMinWidth, screen != nullptr ? screen->geometry().width() : 0);
    m_ownDimensions.Read(CRegMgrGrid());
    m_dimensionsLoaded = true;
    SetDimensions(&m_ownDimensions);
}

void CGridViewBase::WriteDimensions()
{
    // Still false for a grid that got its dimensions through SetDimensions alone; what is stored
    // is m_ownDimensions.
    if (!m_dimensionsLoaded)
        return;
    const QRect frame = window()->frameGeometry();
    // Right and bottom are built from left plus width, one past the last pixel, because
    // QRect::right() is one less. A frame at 100 that is 800 wide is stored as 100 to 900, not
    // 899.
    const CGridDimensions::WindowRect placement{frame.left(), frame.top(), frame.left() + frame.width(),
                                                frame.top() + frame.height()};
    CRegMgrGrid store;
    m_ownDimensions.Write(store, placement);
}

// Looks the colours up once, so that painting a cell merely indexes m_gdi. They depend on the
// palette and the ellipsis width on the font, so a change of either must run this again, as
// changeEvent does.
void CGridViewBase::CreateGdiObjects()
{
    const QPalette& pal = palette();
    for (int i = 0; i < static_cast<int>(GridGdi::Count); ++i)
        m_gdi[i] = CKitColours::Get(GridCellPens::ColourOf(static_cast<GridGdi>(i)), pal);
    m_normalText = CKitColours::Get(GridCellPens::TextColour(false, false), pal);
    m_selectedText = CKitColours::Get(GridCellPens::TextColour(true, false), pal);
    m_selectedTextFocused = CKitColours::Get(GridCellPens::TextColour(true, true), pal);
    m_ellipsisWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("..."));
}

// Reacts to a language change sent without a payload; the low word holds flags, so the bit may
// come together with others. The buffer still shows the old texts, hence the full repaint.
void CGridViewBase::ObserverNotify(uint32_t low, uint32_t /*high*/, void* payload)
{
    if (payload == nullptr && (low & ONT_LanguageChanged) != 0)
        RecalcLayout(false);
}

// The sizes are borrowed and must outlive their use here. Neither a layout nor a repaint follows,
// and a later SetDimensions replaces the pointer.
void CGridViewBase::SetLayoutSizes(const GridLayoutSizes* sizes)
{
    m_sizes = sizes;
}

// Wraps the borrowed dimensions in an adapter that the layout reads through m_sizes. Null leaves
// the grid without sizes: Layout then makes the whole client area data area, and PaintGrid renders
// no cells. The fixed counts keep their last values in that case.
void CGridViewBase::SetDimensions(CGridDimensions* dimensions)
{
    m_dimensions = dimensions;
    m_dimensionsSizes = dimensions ? std::make_unique<GridDimensionsSizes>(*dimensions) : nullptr;
    if (m_dimensionsSizes)
        m_dimensionsSizes->SetTopOffset(m_topOffset);
    m_sizes = m_dimensionsSizes.get();
    if (dimensions != nullptr) {
        m_fixedColumns = dimensions->GetMetrics().fixedColumns;
        m_fixedRows = dimensions->GetMetrics().fixedRows;
        m_transposed = dimensions->IsTransposed();
    }
}

void CGridViewBase::SetFixedCounts(int32_t fixedColumns, int32_t fixedRows)
{
    m_fixedColumns = fixedColumns;
    m_fixedRows = fixedRows;
}

// The positions are wishes: Layout replaces them with the ones it grants.
void CGridViewBase::SetScrollPositions(int32_t horizontal, int32_t vertical)
{
    m_wantedHorizontal = horizontal;
    m_wantedVertical = vertical;
    Layout();
}

// Works out areas and bar states for the present viewport and writes the granted scroll positions
// back into the wanted ones, so the next call starts from them. It draws nothing; a repaint has to
// be asked for separately.
void CGridViewBase::Layout()
{
    const QRect client = viewport()->rect();
    // QRect's right() and bottom() name the last pixel inside, so one is added: a viewport 300
    // wide has right() 299 and a limit of 300.
    const GridRect c{client.left(), client.top(), client.right() + 1, client.bottom() + 1};
    // The orientation and the model's counts may have changed since the last call, and the adapter
    // must know them before the layout measures.
    if (m_dimensionsSizes) {
        m_transposed = m_dimensions->IsTransposed();
        m_dimensionsSizes->SetModelCounts(GetColumnCount(), GetRowCount());
    }
    if (m_sizes == nullptr) {
        m_layout = {};
        m_layout.dataArea = c;
        return;
    }
    m_layout = GridLayout::Layout(*m_sizes, c, m_wantedHorizontal, m_wantedVertical);
    m_wantedHorizontal = m_layout.horizontal.position;
    m_wantedVertical = m_layout.vertical.position;
    PlaceBar(m_horizontalBar, m_layout.horizontal);
    PlaceBar(m_verticalBar, m_layout.vertical);
}

void CGridViewBase::PlaceBar(CGridScrollBar& bar, const GridLayout::Bar& layout)
{
    // Placing a bar is no user scroll: the grid is not told.
    const QSignalBlocker quiet(&bar);
    if (!layout.shown) {
        bar.hide();
        bar.setGeometry(QRect());
        return;
    }
    // The range goes first, because a slider clamps its value to the range it has. With an old
    // maximum of 10, setting position 30 ahead of a new maximum of 50 would leave the bar at 10.
    bar.setRange(layout.minimum, layout.maximum);
    bar.setValue(layout.position);
    bar.setPageStep(std::max(layout.page, 1));
    bar.setGeometry(ToQRect(layout.rect));
    bar.show();
}

int32_t CGridViewBase::OnScrolled()
{
    // Scrolling drops what was being typed: the cell moved away under it.
    EndEditCell(false, false, false);
    // The bars lead here: their values go into the wanted positions for the next Layout, and into
    // the present layout because no Layout call follows. A bar that is not shown counts as
    // position 0.
    m_wantedHorizontal = m_layout.horizontal.shown ? m_horizontalBar.value() : 0;
    m_wantedVertical = m_layout.vertical.shown ? m_verticalBar.value() : 0;
    m_layout.horizontal.position = m_wantedHorizontal;
    m_layout.vertical.position = m_wantedVertical;
    RequestRepaint(false);
    return 0;
}

// The answer tells whether there is such a bar, not whether it moved: at the end of its range it
// is still true. wheelEvent uses the vertical counterpart's answer to choose the axis.
bool CGridViewBase::ScrollHorizontally(int32_t lines)
{
    if (!m_layout.horizontal.shown)
        return false;
    m_horizontalBar.ScrollBy(lines);
    return true;
}

bool CGridViewBase::ScrollVertically(int32_t lines)
{
    if (!m_layout.vertical.shown)
        return false;
    m_verticalBar.ScrollBy(lines);
    return true;
}

// Takes a position along the model's columns. In a transposed grid these run down the screen, so
// the vertical bar moves instead; SetModelRowScroll mirrors this. If that bar is not shown,
// nothing happens.
void CGridViewBase::SetModelColumnScroll(int32_t position)
{
    CGridScrollBar& bar = m_transposed ? m_verticalBar : m_horizontalBar;
    const bool shown = m_transposed ? m_layout.vertical.shown : m_layout.horizontal.shown;
    if (shown)
        bar.SetPosition(position);
}

void CGridViewBase::SetModelRowScroll(int32_t position)
{
    CGridScrollBar& bar = m_transposed ? m_horizontalBar : m_verticalBar;
    const bool shown = m_transposed ? m_layout.horizontal.shown : m_layout.vertical.shown;
    if (shown)
        bar.SetPosition(position);
}

void CGridViewBase::SetTopOffset(int32_t offset)
{
    m_topOffset = offset;
    if (m_dimensionsSizes)
        m_dimensionsSizes->SetTopOffset(offset);
}

// The top offset counts as part of the fixed height: an offset of 10 and two fixed rows of 20 give
// 50. Without sizes the offset alone is the answer.
int32_t CGridViewBase::GetFixedRowsHeight() const
{
    int32_t height = m_sizes != nullptr ? m_sizes->TopOffset() : m_topOffset;
    for (int32_t i = 0; m_sizes != nullptr && i < m_sizes->FixedDisplayRows(); ++i)
        height += m_sizes->RowHeight(i);
    return height;
}

int32_t CGridViewBase::GetFixedColumnsWidth() const
{
    int32_t width = 0;
    for (int32_t i = 0; m_sizes != nullptr && i < m_sizes->FixedDisplayColumns(); ++i)
        width += m_sizes->ColumnWidth(i);
    return width;
}

// Rotation, vertical alignment and centring are kept by the dimensions; without them this setter
// and the two below do nothing.
void CGridViewBase::SetCellRotation(int32_t column, int32_t row, int32_t rotation, int kind)
{
    if (m_dimensions != nullptr)
        m_dimensions->SetCellRotation(column, row, rotation, kind);
}

void CGridViewBase::SetCellVAlign(int32_t column, int32_t row, int32_t align, int kind)
{
    if (m_dimensions != nullptr)
        m_dimensions->SetCellVAlign(column, row, align, kind);
}

void CGridViewBase::SetCellCentred(int32_t column, int32_t row, bool centred, int kind)
{
    if (m_dimensions != nullptr)
        m_dimensions->SetCellCentred(column, row, centred, kind);
}

int32_t CGridViewBase::OnGridCommand(int32_t, int32_t)
{
    // The node-bound views route the grid commands; a plain grid has none.
    ReportAssert("GridViewBase", __LINE__);
    return 1;
}

int32_t CGridViewBase::IsGridCommandChecked(int32_t, int32_t)
{
    return 0;
}

void CGridViewBase::RecalcLayout(bool scrollToEnd)
{
    Layout();
    // Going to the end takes two passes: the first finds the vertical range for the present
    // contents, the second lays out at its maximum. The old maximum could be out of date when rows
    // were added or removed.
    if (scrollToEnd && m_layout.vertical.shown) {
        m_wantedVertical = m_layout.vertical.maximum;
        Layout();
    }
    RequestRepaint(true);
}

// The throttle may paint at once or start the timer, so a caller must not count on a fresh buffer
// when this returns.
void CGridViewBase::RequestRepaint(bool full)
{
    m_throttle.Request(full);
}

// With withScroll the position is one on the screen; without it, it is absolute, counted from the
// grid's first cell. Mixing the two up addresses another cell as soon as the grid is scrolled.
GridCellHit CGridViewBase::HitAt(int32_t displayColumn, int32_t displayRow, bool withScroll) const
{
    return withScroll ? HitAt(displayColumn, displayRow, HorizontalScroll(), VerticalScroll())
                      : HitAt(displayColumn, displayRow, 0, 0);
}

// Renders synchronously, also when called past the throttle, as dragging a column border does. The
// time taken is reported through PaintDone even if the data area was empty and no cell was drawn.
void CGridViewBase::Paint(bool /*redrawBars*/, bool rebuild)
{
    QElapsedTimer timer;
    timer.start();
    const GridRect& area = m_layout.dataArea;
    if (!area.IsEmpty()) {
        {
            // The derived views read model nodes while they answer texts.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGridViewBase::Paint");
            // The lock ends with this scope. The gaps, the editor's placement below and
            // NotifyEndPaint run without it, so code there must not rely on it for reading nodes.
            PaintGrid(area, rebuild);
        }
        if (!m_backBuffer.isNull()) {
            QPainter painter(&m_backBuffer);
            painter.setPen(m_gdi[static_cast<size_t>(GridGdi::P8)]);
            painter.setBrush(m_gdi[static_cast<size_t>(GridGdi::B7)]);
            // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
            // height, so each gap is passed one smaller: a gap 10 wide is drawn with 9 and covers
            // 10 pixels.
            for (const GridRect* gap : {&m_layout.verticalGap, &m_layout.horizontalGap, &m_layout.corner}) {
                if (!gap->IsEmpty())
                    painter.drawRect(ToQRect(*gap).adjusted(0, 0, -1, -1));
            }
        }
    }
    if (m_activeEditor != nullptr)
        m_activeEditor->UpdatePositionIfEditing();
    viewport()->update();
    m_throttle.PaintDone(static_cast<uint64_t>(timer.elapsed()));
    NotifyEndPaint();
}

// Renders the visible cells from scratch or not at all. A rebuild is due when asked for, when the
// buffer is smaller than the viewport, or when m_rebuildBackBuffer was set before; otherwise just
// the editor's frame goes over the old image.
void CGridViewBase::PaintGrid(const GridRect& update, bool rebuild)
{
    const QRect client = viewport()->rect();
    if (!m_rebuildBackBuffer && (rebuild || m_backBuffer.width() < client.width() ||
                                 m_backBuffer.height() < client.height()))
        m_rebuildBackBuffer = true;
    // Without sizes the flag stays set, so the rendering is made up for once there are some.
    if (!m_rebuildBackBuffer || m_sizes == nullptr) {
        DrawActiveEditor();
        return;
    }
    // An image with no width or height would be null and could not be painted on, so one pixel is
    // the least.
    const QSize bufferSize(std::max(client.width(), 1), std::max(client.height(), 1));
    // The buffer of the last rendering is filled again when its size still fits.
    if (m_backBuffer.size() != bufferSize || m_backBuffer.format() != QImage::Format_RGB32)
        m_backBuffer = QImage(bufferSize, QImage::Format_RGB32);
    // A buffer that is used again still holds the old cells; without the fill they would show
    // through wherever no cell is painted now, such as past the last column.
    m_backBuffer.fill(palette().color(QPalette::Base));
    m_backBufferRect = update;
    QPainter painter(&m_backBuffer);
    painter.setFont(font());
    painter.setClipRect(ToQRect(update));
    NotifyBeginPaintGrid();
    PreparePaint();
    const int32_t h = HorizontalScroll();
    const int32_t v = VerticalScroll();
    // The column spans are the same for each row, so they are worked out once ahead of the loop.
    const auto columns = GridLayout::ColumnSpans(*m_sizes, h, update, update.right);
    for (const GridLayout::Span& row : GridLayout::RowSpans(*m_sizes, v, update.bottom)) {
        BeginPaintNewRow(row.display + v);
        if (row.display >= GridLayout::kMaxPaintedRows)
            break;
        for (const GridLayout::Span& column : columns) {
            // Without dimensions each cell starts from a fresh format. With them the stored format
            // is changed in place, so the truncated mark set while painting is still there when
            // ToolTipFor asks for it.
            GridCellFormat plain;
            GridCellFormat* format = &plain;
            if (m_dimensions != nullptr) {
                format = m_dimensions->GetCellFormat(column.display, row.display);
                if (format == nullptr) {
                    ReportAssert("GridViewBase", __LINE__);
                    continue;
                }
            }
            const GridCellHit hit = HitAt(column.display, row.display, true);
            if (m_dimensions == nullptr) {
                // With no stored format the look follows from the hit: column headers, row headers
                // and corners are drawn as headers.
                plain.header = hit.kind != GCK_Data && hit.kind != GCK_None;
                plain.verticalAlign = 0;
            }
            PaintCell(painter, *format, hit,
                      QRect(column.begin, row.begin, column.end - column.begin, row.end - row.begin));
        }
    }
    m_rebuildBackBuffer = false;
    // Ended before DrawActiveEditor opens its own painter, as one image can have a single active
    // painter at a time.
    painter.end();
    DrawActiveEditor();
}

// Draws the editor's frame into the buffer over the cells already there, so it has to run after
// them. The editor is placed anew first, so that the frame lies where the editor now is.
void CGridViewBase::DrawActiveEditor()
{
    if (m_activeEditor == nullptr || m_backBuffer.isNull())
        return;
    QPainter painter(&m_backBuffer);
    painter.setFont(font());
    m_activeEditor->UpdatePositionIfEditing();
    m_activeEditor->DrawEditFrame(painter);
}

// Paints in layers: fill, edge lines, bitmap, background hook, text. The bitmap and background
// steps get the inner rectangle by pointer and may shrink it; the text gets what is left.
void CGridViewBase::PaintCell(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, const QRect& cell)
{
    // Selection is asked for by absolute position, which a cell keeps while the grid scrolls.
    format.selected = hit.kind != GCK_None && IsPositionSelected(hit.absoluteColumn, hit.absoluteRow) ? 1 : 0;
    const GridCellPens pens = GridCellPens::Choose(format.header != 0, format.highlight != 0, format.selected != 0,
                                                   m_hasFocus);
    const auto colour = [this](GridGdi g) { return m_gdi[static_cast<size_t>(g)]; };
    const int l = cell.left();
    const int t = cell.top();
    // One past the last pixel: a cell at 10 that is 50 wide has r at 60, and its right edge is
    // filled at 59.
    const int r = cell.left() + cell.width();
    const int b = cell.top() + cell.height();
    // One-pixel lines and outlines of opaque colours are filled as the
    // rectangles they cover: the same pixels without a stroke per line.
    const auto opaque = [](const QColor& c) { return c.alpha() == 255; };
    if (pens.fill != GridGdi::None) {
        const QColor& border = colour(pens.border);
        const QColor& fill = colour(pens.fill);
        // The short way fills the whole cell with the border colour and then its inside with the
        // fill colour. This needs opaque colours, since a translucent fill would let the border
        // colour beneath shine through.
        if (opaque(border) && opaque(fill) && cell.width() > 0 && cell.height() > 0) {
            painter.fillRect(cell, border);
            // A cell of two pixels or less in one direction is all border and has no inside to
            // fill.
            if (cell.width() > 2 && cell.height() > 2)
                painter.fillRect(cell.adjusted(1, 1, -1, -1), fill);
        } else {
            painter.setPen(border);
            painter.setBrush(fill);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
    // A hit of kind GCK_None is no cell: it may get a fill, but no edge lines and no text.
    if (hit.kind != GCK_None) {
        if (pens.leftTop != GridGdi::None) {
            const QColor& edge = colour(pens.leftTop);
            if (opaque(edge) && r > l && b > t) {
                painter.fillRect(l, t, 1, b - t, edge);
                painter.fillRect(l, t, r - l, 1, edge);
            } else {
                painter.setPen(edge);
                painter.drawLine(l, b - 1, l, t);
                painter.drawLine(l, t, r - 1, t);
            }
        }
        // Drawn after the left and top edge, so this colour wins the shared pixels at the upper
        // right and lower left.
        if (pens.rightBottom != GridGdi::None) {
            const QColor& edge = colour(pens.rightBottom);
            if (opaque(edge) && r > l && b > t) {
                painter.fillRect(r - 1, t, 1, b - t, edge);
                painter.fillRect(l, b - 1, r - l, 1, edge);
            } else {
                painter.setPen(edge);
                painter.drawLine(r - 1, t, r - 1, b - 1);
                painter.drawLine(r - 1, b - 1, l, b - 1);
            }
        }
    }
    // The outermost pixels belong to the edge lines. The bitmap comes before the text because it
    // moves the left side that the text starts from.
    QRect inner = cell.adjusted(1, 1, -1, -1);
    PaintCellBitmap(painter, format, hit, &inner);
    PaintCellBackground(painter, format, hit, &inner);
    if (inner.isEmpty() || hit.kind == GCK_None)
        return;
    PaintCellText(painter, format, m_dimensions != nullptr, hit, inner, pens.fill);
}

void CGridViewBase::PaintCellBitmap(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell)
{
    CBitmapPainting* bitmap = GetCellBitmap(hit);
    if (bitmap == nullptr || !bitmap->IsLoaded())
        return;
    const int width = std::min(bitmap->Width(), cell->width());
    const int height = std::min(bitmap->Height(), cell->height());
    const int top = CellBitmapTop(format.verticalAlign, cell->top(), cell->top() + cell->height(), height);
    if (width > 0 && height > 0)
        bitmap->Paint(painter, cell->left(), top, width, height);
    // The text starts right of the bitmap with one pixel between: a bitmap 16 wide in a rectangle
    // starting at 100 moves the left side to 117. setLeft keeps the right side, so the room for
    // text shrinks.
    cell->setLeft(cell->left() + bitmap->Width() + 1);
}

void CGridViewBase::PaintCellBackground(QPainter&, GridCellFormat&, const GridCellHit&, QRect*) {}

// The hooks get model positions, so a view that overrides them need not know about scrolling or
// transposition. Null, which the base hooks answer, means no bitmap.
CBitmapPainting* CGridViewBase::GetCellBitmap(const GridCellHit& hit)
{
    switch (hit.kind) {
    case GCK_Data: return GetDataCellBitmap(hit.modelColumn, hit.modelRow);
    case GCK_ColumnHeader: return GetColumnHeaderBitmap(hit.modelColumn, hit.modelRow);
    case GCK_RowHeader: return GetRowHeaderBitmap(hit.modelColumn, hit.modelRow);
    case GCK_Corner: return GetCornerBitmap(hit.modelColumn, hit.modelRow);
    default: return nullptr;
    }
}

CBitmapPainting* CGridViewBase::GetDataCellBitmap(int32_t, int32_t)
{
    return nullptr;
}

CBitmapPainting* CGridViewBase::GetColumnHeaderBitmap(int32_t, int32_t)
{
    return nullptr;
}

CBitmapPainting* CGridViewBase::GetRowHeaderBitmap(int32_t, int32_t)
{
    return nullptr;
}

CBitmapPainting* CGridViewBase::GetCornerBitmap(int32_t, int32_t)
{
    return nullptr;
}

bool CGridViewBase::GetCellColour(int32_t, int32_t, int32_t, QColor*, QColor*, bool*)
{
    return false;
}

QColor CGridViewBase::GetCellBackColour(int32_t, int32_t)
{
    return CKitColours::Get(KitColour::WindowText, palette());
}

// Draws in one of three ways: upright and fitted, turned for a rotated header, or centred. The
// first two shorten the text to the room there is and record that; centred text is passed whole
// and merely clipped.
void CGridViewBase::PaintCellText(QPainter& painter, GridCellFormat& format, bool hasFormat, const GridCellHit& hit,
                                  const QRect& rect, GridGdi fill)
{
    QColor textColour = format.selected ? (m_hasFocus ? m_selectedTextFocused : m_selectedText) : m_normalText;
    std::string text;
    // The default colour is chosen first because the hook for data cells gets a pointer to it and
    // may replace it.
    GetCellTextByKind(&text, &textColour, hit, 0, 0);
    const QFontMetrics metrics(painter.font());
    const GridTextMeasurer& measurer = TextWidths(painter.font());
    const int32_t align = GetTextAlign(hit.kind);
    // ToolTipFor reads this mark to decide whether the full text is worth showing. A format made
    // for this paint alone is not kept, so nothing is recorded there.
    const auto markTruncated = [&](const FittedCellText& fitted) {
        if (hasFormat && format.valid)
            format.truncated = fitted.truncated ? 1 : 0;
    };
    const int32_t angle = format.header ? HeaderTextAngle(format.rotation, rect.width(), rect.height()) : 0;
    if (angle == 0 && !format.drawnCentred) {
        const FittedCellText fitted =
            FitCellText(measurer, text, rect.width(), rect.height(), format.verticalAlign, m_ellipsisWidth);
        markTruncated(fitted);
        // Measured after the fit, as a shortened text ending in "..." has another width than the
        // original.
        const int32_t width = measurer.TextWidth(fitted.text);
        // Right-aligned text ends 7 pixels before the right side, centred text sits 6 pixels left
        // of the middle, both before fitted.dx is added. In a rectangle from 0 to 100, a text 30
        // wide starts at 100 - 7 - 30 = 63 or at 50 - 6 - 15 = 29.
        int x = rect.left();
        if (align == kAlignRight)
            x = rect.left() + rect.width() - 7 - width;
        else if (align == kAlignCentre)
            x = (rect.left() + rect.left() + rect.width()) / 2 - 6 - width / 2;
        x += fitted.dx;
        const int top = rect.top() + fitted.dy;
        if (fitted.text.empty())
            return;
        const QString shown = QString::fromStdString(fitted.text);
        // A text that lies well inside its cell needs no clip of its own.
        constexpr int kInkMargin = 2;
        // The margin allows for glyphs whose ink reaches a little past their advance width, as
        // slanted letters do. Texts that pass the test are spared the save, clip and restore
        // below.
        if (x - kInkMargin >= rect.left() && x + width + kInkMargin <= rect.left() + rect.width() &&
            top >= rect.top() && top + metrics.height() <= rect.top() + rect.height()) {
            const QPen pen = painter.pen();
            painter.setPen(textColour);
            // Null means that the text could not be kept as one run, and drawText shapes it
            // instead. Both calls take a point on the baseline, hence the ascent.
            if (const QGlyphRun* run = ShapedText(painter, fitted.text, shown))
                painter.drawGlyphRun(QPointF(x, top + metrics.ascent()), *run);
            else
                painter.drawText(x, top + metrics.ascent(), shown);
            // This path did not save the painter, so the pen is put back by hand.
            painter.setPen(pen);
            return;
        }
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setPen(textColour);
        painter.drawText(x, top + metrics.ascent(), shown);
        painter.restore();
        return;
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(textColour);
    if (angle != 0) {
        CRotatedDC rotated;
        const CRotatedDC::Rect target{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
        if (!rotated.Begin(&painter, target, angle)) {
            ReportAssert("GridViewBase", __LINE__);
        } else {
            // Until End the drawing goes by the turned rectangle, not by the cell's own.
            const CRotatedDC::Rect& turned = rotated.GetRotatedRect();
            const QRect turnedRect(turned.left, turned.top, turned.right - turned.left, turned.bottom - turned.top);
            if (fill != GridGdi::None)
                painter.fillRect(turnedRect, m_gdi[static_cast<size_t>(fill)]);
            int y = turned.top;
            if (align == kAlignCentre)
                y = turned.top - turnedRect.height() / 2 + 9;
            // Width and height change places because the text runs along the cell's height: a
            // header 20 wide and 90 high has 90 pixels for its line.
            const FittedCellText fitted = FitCellText(measurer, text, rect.height(), rect.width(),
                                                      format.verticalAlign, m_ellipsisWidth);
            markTruncated(fitted);
            painter.drawText(turned.left + fitted.dx, y + fitted.dy + metrics.ascent(),
                             QString::fromStdString(fitted.text));
            rotated.End();
        }
    } else {
        painter.drawText(rect, Qt::AlignCenter, QString::fromStdString(text));
    }
    painter.restore();
}

// Keeps the shaped glyphs of each text, so that painting it again needs no new shaping. Glyphs and
// positions hold for one font and one resolution, and a change of either empties the map.
const QGlyphRun* CGridViewBase::ShapedText(QPainter& painter, const std::string& text, const QString& shown)
{
    const QFont& cellFont = painter.font();
    QPaintDevice* device = painter.device();
    const QSize dpi = device != nullptr ? QSize(device->logicalDpiX(), device->logicalDpiY()) : QSize();
    if (m_shapedFont != cellFont || m_shapedDpi != dpi) {
        m_shaped.clear();
        m_shapedFont = cellFont;
        m_shapedDpi = dpi;
    }
    auto kept = m_shaped.find(text);
    if (kept == m_shaped.end()) {
        // Cleared before the insert, so that the new entry, to which a pointer is returned,
        // survives.
        if (m_shaped.size() >= GridTextWidthCache::kDefaultCapacity)
            m_shaped.clear();
        // Texts that cannot be one run are kept too, as empty runs, so they are not examined again
        // at each paint.
        kept = m_shaped.emplace(text, ShapeOnce(cellFont, device, shown)).first;
    }
    // The pointer leads into m_shaped and holds until a later call clears the map, so it is for
    // use at once.
    return kept->second.isEmpty() ? nullptr : &kept->second;
}

// An empty run means that the text is refused. Refused at the start are control characters and
// everything from U+0590 on, where the right-to-left scripts begin; the checks on the shaped
// result follow.
QGlyphRun CGridViewBase::ShapeOnce(const QFont& cellFont, QPaintDevice* device, const QString& shown)
{
    // Only texts that one left-to-right run of the cell font draws, as the
    // painter's own text drawing would; any other text is drawn as text.
    for (const QChar c : shown)
        if (c.unicode() < 0x20 || c.unicode() >= 0x590 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            return {};
    QTextLayout layout(shown, cellFont, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || line.textLength() != shown.size() || layout.lineCount() != 1)
        return {};
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // More than one run, or a run from another family, means that a substitute font supplied
    // glyphs; such a text is left to drawText.
    if (runs.size() != 1 || runs.front().rawFont().familyName() != QRawFont::fromFont(cellFont).familyName())
        return {};
    QGlyphRun run = runs.front();
    // Positions from the baseline, where the text drawing puts its point.
    QList<QPointF> positions = run.positions();
    // The layout counts y from the top of the line: with an ascent of 12, a glyph on the baseline
    // has y 12 and gets 0 here.
    for (QPointF& p : positions)
        p.ry() -= line.ascent();
    run.setPositions(positions);
    return run;
}

const GridTextMeasurer& CGridViewBase::TextWidths(const QFont& cellFont)
{
    if (m_fontMeasurer == nullptr || cellFont != m_measuredFont) {
        m_measuredFont = cellFont;
        // The assignment destroys the old measurer while m_textWidths still points to it, so Use
        // has to follow before a width is asked for.
        m_fontMeasurer = std::make_unique<FontMeasurer>(cellFont);
        m_textWidths.Use(m_fontMeasurer.get(), cellFont.key().toStdString());
    }
    return m_textWidths;
}

bool CGridViewBase::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The grid's own keys reach it before a menu's shortcut takes them.
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = GridKeyOf(*key);
        const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
        const bool letter = code >= GridKeyRules::kKeyA && code <= 'Z';
        // Accepting the override makes Qt deliver the key as a normal press instead of running a
        // shortcut. Keys known to GridKeyOf are claimed; letters just with Ctrl, and just A, C, V
        // and X.
        if ((code != 0 && !letter) ||
            (ctrl && (code == GridKeyRules::kKeyA || code == GridKeyRules::kKeyC || code == GridKeyRules::kKeyV ||
                      code == GridKeyRules::kKeyX))) {
            event->accept();
            return true;
        }
    }
    // This is the paint event of the frame around the viewport; the viewport's own goes to
    // paintEvent. Returning here keeps the base class from drawing its frame.
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        painter.setPen(CKitColours::Get(KitColour::C57, palette()));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CGridViewBase::paintEvent(QPaintEvent* /*event*/)
{
    // Only the buffer is shown: cells are rendered when a repaint is asked.
    QPainter painter(viewport());
    if (!m_backBuffer.isNull())
        painter.drawImage(0, 0, m_backBuffer);
}

void CGridViewBase::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Layout comes first, since the repaint works on the data area of the new size.
    Layout();
    RequestRepaint(true);
}

void CGridViewBase::focusInEvent(QFocusEvent* event)
{
    // Selected cells have other colours while the grid has the focus, so the buffer must be
    // rendered again.
    m_hasFocus = true;
    RequestRepaint(false);
    QAbstractScrollArea::focusInEvent(event);
}

void CGridViewBase::focusOutEvent(QFocusEvent* event)
{
    m_hasFocus = false;
    QAbstractScrollArea::focusOutEvent(event);
    // With no focus widget in the whole application, as after switching to another program, no
    // repaint is asked for and the cells keep their look for now.
    if (QApplication::focusWidget() != nullptr)
        RequestRepaint(false);
    m_mouseState = 0;
}

void CGridViewBase::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        CreateGdiObjects();
        Paint(true, true);
    }
}

// A view has to override this; the base has no model, so it reports an assert and answers 0.
int32_t CGridViewBase::GetColumnCount()
{
    ReportAssert("GridViewBase.h", __LINE__);
    return 0;
}

int32_t CGridViewBase::GetRowCount()
{
    ReportAssert("GridViewBase.h", __LINE__);
    return 0;
}

// Sends the request to the hook for the kind of cell. A GCK_None hit leaves the text untouched, so
// callers start with an empty one. Purpose is 1 when texts are copied or exported and 0 for
// painting, tooltips and editing; the colour and the request go to data cells alone.
void CGridViewBase::GetCellTextByKind(std::string* text, QColor* colour, const GridCellHit& hit, int32_t purpose,
                                      int32_t request)
{
    switch (hit.kind) {
    case GCK_Data: GetCellTextData(text, colour, hit.modelColumn, hit.modelRow, purpose, request); break;
    case GCK_ColumnHeader: GetColumnHeaderText(text, hit.modelColumn, hit.modelRow, purpose); break;
    case GCK_RowHeader: GetRowHeaderText(text, hit.modelColumn, hit.modelRow, purpose); break;
    case GCK_Corner: GetCornerHeaderText(text, hit.modelColumn, hit.modelRow, purpose); break;
    default: break;
    }
}

void CGridViewBase::GetCellTextData(std::string* text, QColor*, int32_t col, int32_t row, int32_t, int32_t)
{
    *text = GridDefaultCellText(GCK_Data, col, row);
}

void CGridViewBase::GetColumnHeaderText(std::string* text, int32_t col, int32_t row, int32_t)
{
    *text = GridDefaultCellText(GCK_ColumnHeader, col, row);
}

void CGridViewBase::GetRowHeaderText(std::string* text, int32_t col, int32_t row, int32_t)
{
    *text = GridDefaultCellText(GCK_RowHeader, col, row);
}

void CGridViewBase::GetCornerHeaderText(std::string* text, int32_t col, int32_t row, int32_t)
{
    *text = GridDefaultCellText(GCK_Corner, col, row);
}

int32_t CGridViewBase::GetTextAlign(GridCellKind)
{
    return 0;
}

void CGridViewBase::BeginPaintNewRow(int32_t) {}

// ---- Selection: what the steps ask of the window ----

GridCellHit CGridViewBase::HitAt(int32_t displayColumn, int32_t displayRow, int32_t horizontalScroll,
                                 int32_t verticalScroll) const
{
    // Scroll, fixed counts and totals are passed in display terms; the transposed flag lets the
    // hit tell which of them are model columns.
    return GridCellHit::At(displayColumn, displayRow, horizontalScroll, verticalScroll, FixedDisplayColumns(),
                           FixedDisplayRows(), DisplayColumnCount(), DisplayRowCount(), m_transposed);
}

int32_t CGridViewBase::DisplayColumnCount() const
{
    // The count getter is not const, hence the cast; it lets const methods such as HitAt use it.
    return const_cast<CGridViewBase*>(this)->GetDisplayColumnCount();
}

int32_t CGridViewBase::DisplayRowCount() const
{
    return const_cast<CGridViewBase*>(this)->GetDisplayRowCount();
}

// The metrics speak of model columns and rows. A transposed grid shows model rows as columns, so
// the row limit applies here.
int32_t CGridViewBase::FirstSelectableColumn() const
{
    if (m_dimensions == nullptr)
        return 0;
    const GridMetrics& m = m_dimensions->GetMetrics();
    return m_transposed ? m.firstSelectableRow : m.firstSelectableColumn;
}

int32_t CGridViewBase::FirstSelectableRow() const
{
    if (m_dimensions == nullptr)
        return 0;
    const GridMetrics& m = m_dimensions->GetMetrics();
    return m_transposed ? m.firstSelectableColumn : m.firstSelectableRow;
}

// The base does not refuse a move. An override that still wants the typed text committed has to
// see to it itself.
bool CGridViewBase::CanChangeSelection(bool, const GridCellHit&, bool, bool)
{
    // Moving on commits what is being typed.
    EndEditCell(true, false, false);
    return true;
}

GridHitTest::VisibleRange CGridViewBase::GetVisibleRange() const
{
    return GridHitTest::GetVisibleRange(m_transposed, HorizontalScroll(), VerticalScroll(), m_layout.visibleColumns,
                                        m_layout.visibleRows);
}

// Works out how far the cell lies outside the visible range and moves the bars by that many lines.
// After a true answer, display positions taken earlier no longer hold.
bool CGridViewBase::EnsureVisible(const GridCellHit& hit)
{
    const GridHitTest::Scroll scroll = GridHitTest::EnsureVisibleScroll(hit, GetVisibleRange());
    return GridHitTest::ApplyScroll(
        scroll, m_transposed, [this](int32_t lines) { return ScrollHorizontally(lines); },
        [this](int32_t lines) { return ScrollVertically(lines); });
}

void CGridViewBase::SelectCell(bool, bool, int32_t, int32_t, GridCellKind, bool, bool, int32_t) {}

void CGridViewBase::SetHorizontalPosition(int32_t position)
{
    if (m_layout.horizontal.shown)
        m_horizontalBar.SetPosition(position);
}

void CGridViewBase::SetVerticalPosition(int32_t position)
{
    if (m_layout.vertical.shown)
        m_verticalBar.SetPosition(position);
}

void CGridViewBase::HorizontalToMaximum()
{
    if (m_layout.horizontal.shown)
        m_horizontalBar.ScrollToEnd();
}

void CGridViewBase::VerticalToMaximum()
{
    if (m_layout.vertical.shown)
        m_verticalBar.ScrollToEnd();
}

namespace {

// Left and up are the same step, as are right and down, because the caller has already chosen the
// bar.
QAbstractSlider::SliderAction BarActionOf(int key)
{
    switch (key) {
    case GridKeyRules::kKeyLeft:
    case GridKeyRules::kKeyUp: return QAbstractSlider::SliderSingleStepSub;
    case GridKeyRules::kKeyRight:
    case GridKeyRules::kKeyDown: return QAbstractSlider::SliderSingleStepAdd;
    case GridKeyRules::kKeyPageUp: return QAbstractSlider::SliderPageStepSub;
    case GridKeyRules::kKeyPageDown: return QAbstractSlider::SliderPageStepAdd;
    case GridKeyRules::kKeyHome: return QAbstractSlider::SliderToMinimum;
    case GridKeyRules::kKeyEnd: return QAbstractSlider::SliderToMaximum;
    default: return QAbstractSlider::SliderNoAction;
    }
}

} // namespace

// Answers 0 for keys the grid does not use as keys; their character may still start an edit
// through HandleCharacter. Backtab counts as Tab, since callers read Shift from the modifiers.
int CGridViewBase::GridKeyOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return GridKeyRules::kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GridKeyRules::kKeyReturn;
    case Qt::Key_Escape: return GridKeyRules::kKeyEscape;
    case Qt::Key_PageUp: return GridKeyRules::kKeyPageUp;
    case Qt::Key_PageDown: return GridKeyRules::kKeyPageDown;
    case Qt::Key_End: return GridKeyRules::kKeyEnd;
    case Qt::Key_Home: return GridKeyRules::kKeyHome;
    case Qt::Key_Left: return GridKeyRules::kKeyLeft;
    case Qt::Key_Up: return GridKeyRules::kKeyUp;
    case Qt::Key_Right: return GridKeyRules::kKeyRight;
    case Qt::Key_Down: return GridKeyRules::kKeyDown;
    case Qt::Key_Insert: return GridKeyRules::kKeyInsert;
    case Qt::Key_Delete: return GridKeyRules::kKeyDelete;
    default: break;
    }
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return event.key(); // the letters share their codes
    return 0;
}

void CGridViewBase::SendKeyToHorizontalBar(int key)
{
    if (m_layout.horizontal.shown)
        m_horizontalBar.triggerAction(BarActionOf(key));
}

void CGridViewBase::SendKeyToVerticalBar(int key)
{
    if (m_layout.vertical.shown)
        m_verticalBar.triggerAction(BarActionOf(key));
}

bool CGridViewBase::IsPositionSelected(int32_t absoluteColumn, int32_t absoluteRow) const
{
    return m_selection.IsSelected(absoluteColumn, absoluteRow);
}

// Works with the scroll and data area of the last Layout, so a stale layout gives stale cells.
GridHitTest::Result CGridViewBase::HitTestPoint(const QPoint& point) const
{
    if (m_sizes == nullptr)
        return {};
    return GridHitTest::HitTestPoint(*m_sizes, HorizontalScroll(), VerticalScroll(), m_layout.dataArea,
                                     IsEditorActive(), point.x(), point.y());
}

// True means that the point met a cell, even if SelectRowAt did not take the row; the click is
// reported just when it did.
bool CGridViewBase::SelectRowAtPoint(const QPoint& point)
{
    const GridHitTest::Result r = HitTestPoint(point);
    if (!r.found)
        return false;
    setFocus();
    if (m_selection.SelectRowAt(r.displayColumn, r.displayRow)) {
        const GridCellHit hit = HitAt(r.displayColumn, r.displayRow, true);
        NotifyCellClicked(hit.modelColumn, hit.modelRow);
    }
    return true;
}

// The reverse of HitAt with scroll: fixed cells keep their number, the others lose the scroll.
// With one fixed row and a scroll of 10, absolute row 13 is display row 3; row 5, scrolled out
// above, gives -5.
QPoint CGridViewBase::DisplayOf(int32_t absoluteColumn, int32_t absoluteRow) const
{
    const int32_t fc = FixedDisplayColumns();
    const int32_t fr = FixedDisplayRows();
    return QPoint(absoluteColumn >= fc ? absoluteColumn - HorizontalScroll() : absoluteColumn,
                  absoluteRow >= fr ? absoluteRow - VerticalScroll() : absoluteRow);
}

// Adds up the sizes of the cells before this one at the present scroll, starting below the top
// offset. With columns of 50 and 80, display column 2 starts at 130. Nothing is clipped, so the
// result may reach past the data area.
QRect CGridViewBase::DisplayCellRect(int32_t displayColumn, int32_t displayRow) const
{
    if (m_sizes == nullptr)
        return {};
    int32_t left = 0;
    for (int32_t i = 0; i < displayColumn; ++i)
        left += GridLayout::DisplayColumnWidth(*m_sizes, i, HorizontalScroll());
    int32_t top = m_sizes->TopOffset();
    for (int32_t i = 0; i < displayRow; ++i)
        top += GridLayout::DisplayRowHeight(*m_sizes, i, VerticalScroll());
    return QRect(left, top, GridLayout::DisplayColumnWidth(*m_sizes, displayColumn, HorizontalScroll()),
                 GridLayout::DisplayRowHeight(*m_sizes, displayRow, VerticalScroll()));
}

// ---- Keys ----

void CGridViewBase::HandleKeyDown(int key, bool shift, bool ctrl)
{
    // Ctrl+Insert copies, Shift+Insert pastes, Shift+Delete cuts.
    if (key == GridKeyRules::kKeyDelete && shift && !ctrl) {
        OnCutCommand();
        return;
    }
    // KeyDown works on the selection directly; what it answers is the rest, which needs the
    // clipboard or the view.
    switch (GridKeyRules::KeyDown(m_selection, *this, key, shift, ctrl)) {
    case GridKeyRules::KeyAction::Copy: {
        if (QMimeData* data = CopySelection(0, 3))
            QGuiApplication::clipboard()->setMimeData(data);
        break;
    }
    case GridKeyRules::KeyAction::PasteObjectRefs: PasteObjectRefs(); break;
    case GridKeyRules::KeyAction::Escape:
        NotifyEscape();
        RequestRepaint(false);
        break;
    case GridKeyRules::KeyAction::None: break;
    }
}

void CGridViewBase::HandleCharacter(QKeyEvent* event)
{
    // UTF-32 makes a character outside the basic plane one value rather than half a surrogate
    // pair. The first character alone is used.
    const std::u32string typed = event->text().toStdU32String();
    if (typed.empty())
        return;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    // The editor interface need not be a widget, hence the casts; an editor that is none counts as
    // not visible.
    const bool editorVisible = m_activeEditor != nullptr && dynamic_cast<QWidget*>(m_activeEditor) != nullptr &&
                               dynamic_cast<QWidget*>(m_activeEditor)->isVisible();
    switch (GridKeyRules::Character(typed.front(), ctrl, editorVisible)) {
    case GridKeyRules::CharAction::AsDownKey:
        HandleKeyDown(GridKeyRules::kKeyDown, (event->modifiers() & Qt::ShiftModifier) != 0, ctrl);
        break;
    case GridKeyRules::CharAction::BeginEdit: BeginEditAtCurrent(typed.front(), false); break;
    case GridKeyRules::CharAction::Ignore:
    case GridKeyRules::CharAction::Nothing: break;
    }
}

// A press passes up to two stages, first as a key code and then as the character it types. Plain
// Delete is taken before both.
void CGridViewBase::keyPressEvent(QKeyEvent* event)
{
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const int key = GridKeyOf(*event);
    if (key == GridKeyRules::kKeyDelete && !shift && !ctrl) {
        // The Delete command of the panes, for a grid on its own too.
        OnDeleteCommand();
        event->accept();
        return;
    }
    // Enter reaches the grid as its character (handled as Down), not as a key.
    if (key != 0 && key != GridKeyRules::kKeyReturn)
        HandleKeyDown(key, shift, ctrl);
    // Ctrl with a letter, Tab and Escape also carry a control character. They were handled as keys
    // above and must not come back as typed text.
    const bool letterWithCtrl = ctrl && key >= GridKeyRules::kKeyA && key <= 'Z';
    if (!letterWithCtrl && key != GridKeyRules::kKeyTab && key != GridKeyRules::kKeyEscape)
        HandleCharacter(event);
    // Accepted in each case, so keys do not travel on to the parent widget.
    event->accept();
}

// Runs the key stage alone: no character follows, plain Delete goes to HandleKeyDown, and
// accepting the event is left to the caller.
void CGridViewBase::ForwardKeyDown(QKeyEvent* event)
{
    const int key = GridKeyOf(*event);
    if (key != 0)
        HandleKeyDown(key, (event->modifiers() & Qt::ShiftModifier) != 0,
                      (event->modifiers() & Qt::ControlModifier) != 0);
}

// ---- Mouse ----

void CGridViewBase::mousePressEvent(QMouseEvent* event)
{
    // m_mouseState tells the later mouse events what this press began: 2 a column resize, 3 a row
    // resize, 4 a press on a cell, which turns into 5 when the mouse reaches another cell. With 0
    // and 1 no such action is running.
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The right button just takes the focus here; the selection and the menu follow at
        // release.
        setFocus();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_pressPoint = point;
    // A click inside the open editor belongs to it. Taking the focus for the grid first would end
    // the edit.
    if (m_activeEditor != nullptr && m_activeEditor->ContainsPoint(point)) {
        m_activeEditor->HandleClickAt(event->modifiers(), point);
        return;
    }
    setFocus();
    const GridHitTest::Result r = HitTestPoint(point);
    if (r.found && r.beyond == 0 && m_sizes != nullptr) {
        if (r.zone == GridHitTest::ZoneColumnBorder) {
            viewport()->setCursor(Qt::SizeHorCursor);
            // The size and point at the press are kept, so that each move computes from the start
            // and errors do not add up.
            m_resizeIndex = r.absoluteColumn;
            m_resizeStart = m_sizes->ColumnWidth(r.absoluteColumn);
            m_mouseState = 2;
        } else if (r.zone == GridHitTest::ZoneRowBorder) {
            viewport()->setCursor(Qt::SizeVerCursor);
            m_resizeIndex = r.absoluteRow;
            m_resizeStart = m_sizes->RowHeight(r.absoluteRow);
            m_mouseState = 3;
        } else {
            m_mouseState = 4;
            m_pressed = r;
            const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
            const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
            if (SelectCellAt(r.displayColumn, r.displayRow, shift, false, ctrl, 0, true)) {
                // A press in the first display column arms DoBeginDrag; from other columns, moving
                // on extends the selection.
                m_dragArmed = r.displayColumn == 0;
                m_dragStarted = false;
            }
        }
    } else {
        m_mouseState = 0;
    }
    event->accept();
}

void CGridViewBase::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // A move that repeats the last one's point and keys changes nothing.
    if (point == m_lastMovePoint && event->modifiers() == m_lastMoveModifiers && event->buttons() == m_lastMoveButtons)
        return;
    m_lastMovePoint = point;
    m_lastMoveModifiers = event->modifiers();
    m_lastMoveButtons = event->buttons();
    const GridHitTest::Result r = HitTestPoint(point);
    switch (m_mouseState) {
    case 2:
        if (point.x() <= m_layout.dataArea.Width()) {
            // The new width is the old one plus the way moved, at least 1. From a width of 80
            // pressed at 200, the mouse at 150 gives 30; at 100 the sum is -20 and becomes 1.
            SetColumnWidth(m_resizeIndex, std::max(1, m_resizeStart + point.x() - m_pressPoint.x()));
            Layout();
            Paint(true, true);
        }
        return;
    case 3:
        if (point.y() <= m_layout.dataArea.Height()) {
            SetRowHeight(m_resizeIndex, std::max(1, m_resizeStart + point.y() - m_pressPoint.y()));
            Layout();
            Paint(true, true);
        }
        return;
    case 4:
        // Moves inside the pressed cell, or with Ctrl held, do not count as dragging yet.
        if ((event->modifiers() & Qt::ControlModifier) != 0 ||
            (r.found && r.displayColumn == m_pressed.displayColumn && r.displayRow == m_pressed.displayRow))
            return;
        m_mouseState = 5;
        [[fallthrough]];
    case 5:
        if (m_dragStarted)
            return;
        if (m_dragArmed) {
            // Set before the call, so that moves arriving while DoBeginDrag runs return above
            // instead of starting a second drag.
            m_dragStarted = true;
            DoBeginDrag();
            m_dragArmed = false;
            m_dragSelectTimer.stop();
            m_mouseState = 1;
            return;
        }
        ExtendSelectionTo(point, r.displayColumn, r.displayRow, false);
        return;
    case 1:
        // After a release or a leave the cursor shape stays as it is until the mouse is over the
        // data area.
        if (!QRect(m_layout.dataArea.left, m_layout.dataArea.top, m_layout.dataArea.Width(),
                   m_layout.dataArea.Height())
                 .contains(point))
            return;
        m_mouseState = 0;
        [[fallthrough]];
    default:
        // The shape shows whether a press here would resize; with an editor open it is left alone.
        if (r.found && r.beyond == 0 && !IsEditorActive()) {
            switch (r.zone) {
            case GridHitTest::ZoneColumnBorder: viewport()->setCursor(Qt::SizeHorCursor); break;
            case GridHitTest::ZoneRowBorder: viewport()->setCursor(Qt::SizeVerCursor); break;
            default: viewport()->unsetCursor(); break;
            }
        }
        return;
    }
}

// Serves mouse moves and timer ticks alike. Each call that gets past the check starts the timer
// anew, so the next tick comes 50 ms after the latest extension.
void CGridViewBase::ExtendSelectionTo(const QPoint&, int32_t displayColumn, int32_t displayRow, bool)
{
    if (!m_selection.HasSelection() || displayColumn < 0 || displayRow < 0)
        return;
    // The timer keeps the selection growing while the mouse stays outside.
    m_dragSelectTimer.start(50);
    m_selection.MoveTo(displayColumn, displayRow, true);
}

void CGridViewBase::OnDragSelectTimer()
{
    // A tick that arrives after the drag selection ended changes nothing.
    if (m_mouseState != 5)
        return;
    // The button holds the mouse, so the last move is where the pointer is.
    const QPoint point = m_lastMovePoint;
    const GridHitTest::Result r = HitTestPoint(point);
    ExtendSelectionTo(point, r.displayColumn, r.displayRow, true);
}

void CGridViewBase::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // A right click inside the selection keeps it, so that the menu can act on the whole of
        // it; elsewhere the clicked cell is selected first. OnRightButtonUp must come after this.
        const GridHitTest::Result r = HitTestPoint(point);
        if (r.found && (m_selection.IsDisplayCellSelected(r.displayColumn, r.displayRow) ||
                        SelectCellAt(r.displayColumn, r.displayRow, false, true, false, 0, true)))
            setFocus();
        OnRightButtonUp(point);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_dragArmed = false;
    m_dragSelectTimer.stop();
    if (m_mouseState >= 2 && m_mouseState <= 5)
        m_mouseState = 1;
    event->accept();
}

void CGridViewBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    setFocus();
    const QPoint point = event->position().toPoint();
    const GridHitTest::Result r = HitTestPoint(point);
    // A double click on a column or row border starts no edit.
    if (r.found && r.zone == GridHitTest::ZoneNone)
        OnDoubleClickCell(r.displayColumn, r.displayRow, point.x(), point.y(), 0);
    event->accept();
}

void CGridViewBase::wheelEvent(QWheelEvent* event)
{
    // A small turn may give 0 lines, and nothing moves then. With a vertical bar the wheel moves
    // that one, even at its end; without it the wheel scrolls sideways.
    const int32_t lines = m_wheel.Add(event->angleDelta().y());
    if (lines != 0 && !ScrollVertically(lines))
        ScrollHorizontally(lines);
    event->accept();
}

bool CGridViewBase::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const GridHitTest::Result r = HitTestPoint(help->pos());
        std::string text;
        // No text is looked up during a resize or drag, beyond the cells or while editing. The
        // text then stays empty, which hides a tip still on show.
        if ((m_mouseState == 0 || m_mouseState == 1) && r.found && r.beyond == 0 && !IsEditorActive())
            text = ToolTipFor(r.displayColumn, r.displayRow);
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), viewport());
        return true;
    }
    case QEvent::Leave:
        QToolTip::hideText();
        m_mouseState = 1;
        break;
    default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- Tooltips ----

bool CGridViewBase::GetCellToolTipData(std::string*, int32_t, int32_t)
{
    // False does not discard the tip: what an override wrote is still shown, after the full cell
    // text if that was shortened.
    return false;
}

bool CGridViewBase::GetColumnHeaderToolTipData(std::string*, int32_t, int32_t)
{
    return false;
}

bool CGridViewBase::GetRowHeaderToolTipData(std::string*, int32_t, int32_t)
{
    return false;
}

bool CGridViewBase::GetCornerToolTipData(std::string*, int32_t, int32_t)
{
    return false;
}

bool CGridViewBase::GetCellToolTipByKind(std::string* text, int32_t displayColumn, int32_t displayRow)
{
    const GridCellHit hit = HitAt(displayColumn, displayRow, true);
    switch (hit.kind) {
    case GCK_Data: return GetCellToolTipData(text, hit.modelColumn, hit.modelRow);
    case GCK_ColumnHeader: return GetColumnHeaderToolTipData(text, hit.modelColumn, hit.modelRow);
    case GCK_RowHeader: return GetRowHeaderToolTipData(text, hit.modelColumn, hit.modelRow);
    case GCK_Corner: return GetCornerToolTipData(text, hit.modelColumn, hit.modelRow);
    default: return false;
    }
}

// True means that the tip is final and cellText was not filled. False means that cellText now
// holds the full text, and the tip may hold something as well.
bool CGridViewBase::GetToolTipText(int32_t displayColumn, int32_t displayRow, std::string* tip, std::string* cellText)
{
    if (GetCellToolTipByKind(tip, displayColumn, displayRow))
        return true;
    QColor colour;
    GetCellTextByKind(cellText, &colour, HitAt(displayColumn, displayRow, true), 0, 0);
    return false;
}

std::string CGridViewBase::ToolTipFor(int32_t displayColumn, int32_t displayRow)
{
    std::string tip;
    std::string cellText;
    const bool answered = GetToolTipText(displayColumn, displayRow, &tip, &cellText);
    bool truncated = false;
    // The mark dates from the last painting of the cell. A grid without dimensions keeps none, so
    // its tooltips do not add the cell text.
    if (!answered && m_dimensions != nullptr) {
        const GridCellFormat* format = m_dimensions->GetCellFormat(displayColumn, displayRow);
        if (format == nullptr)
            ReportAssert("GridViewBase", __LINE__);
        else
            truncated = format->truncated != 0;
    }
    const std::string text = GridToolTipText::Compose(answered, tip, cellText, truncated);
    GridToolTipText::LogLength(text);
    return text;
}

// ---- In-place editing ----

QRect CGridViewBase::DataArea() const
{
    return ToQRect(m_layout.dataArea);
}

void CGridViewBase::SetPreTranslation(bool on)
{
    GridSetPreTranslation(on);
}

// The hooks get the character by pointer, so an override can replace it as well as refuse it. A
// position that is no cell accepts everything, as the base hooks do.
bool CGridViewBase::ValidateCharAt(int32_t displayColumn, int32_t displayRow, char32_t* character)
{
    const GridCellHit hit = HitAt(displayColumn, displayRow, true);
    switch (hit.kind) {
    case GCK_Data: return IsCellCharValid(hit.modelColumn, hit.modelRow, character);
    case GCK_ColumnHeader: return IsColumnHeaderCharValid(hit.modelColumn, hit.modelRow, character);
    case GCK_RowHeader: return IsRowHeaderCharValid(hit.modelColumn, hit.modelRow, character);
    case GCK_Corner: return IsCornerCharValid(hit.modelColumn, hit.modelRow, character);
    default: return true;
    }
}

bool CGridViewBase::ValidateTextAt(int32_t displayColumn, int32_t displayRow, std::string* text)
{
    const GridCellHit hit = HitAt(displayColumn, displayRow, true);
    switch (hit.kind) {
    case GCK_Data: return IsCellTextValid(hit.modelColumn, hit.modelRow, text);
    case GCK_ColumnHeader: return IsColumnHeaderTextValid(hit.modelColumn, hit.modelRow, text);
    case GCK_RowHeader: return IsRowHeaderTextValid(hit.modelColumn, hit.modelRow, text);
    case GCK_Corner: return IsCornerTextValid(hit.modelColumn, hit.modelRow, text);
    default: return true;
    }
}

bool CGridViewBase::IsCellCharValid(int32_t, int32_t, char32_t*)
{
    return true;
}

bool CGridViewBase::IsColumnHeaderCharValid(int32_t, int32_t, char32_t*)
{
    return true;
}

bool CGridViewBase::IsRowHeaderCharValid(int32_t, int32_t, char32_t*)
{
    return true;
}

bool CGridViewBase::IsCornerCharValid(int32_t, int32_t, char32_t*)
{
    return true;
}

bool CGridViewBase::IsCellTextValid(int32_t, int32_t, std::string*)
{
    return true;
}

bool CGridViewBase::IsColumnHeaderTextValid(int32_t, int32_t, std::string*)
{
    return true;
}

bool CGridViewBase::IsRowHeaderTextValid(int32_t, int32_t, std::string*)
{
    return true;
}

bool CGridViewBase::IsCornerTextValid(int32_t, int32_t, std::string*)
{
    return true;
}

// Edits at the anchor of the active range. Nothing happens without a selection, without
// dimensions, or when the metrics switch keyboard editing off.
void CGridViewBase::BeginEditAtCurrent(char32_t character, bool selectAll)
{
    const GridSelectionRange* range = m_selection.ActiveRange();
    if (range == nullptr || m_dimensions == nullptr || m_dimensions->GetMetrics().keyboardEditing == 0)
        return;
    const QPoint display = DisplayOf(range->anchor.column, range->anchor.row);
    // There is no click here, so the point carries a request instead: y is 1 to select the whole
    // text and 0 otherwise.
    BeginEditHit(HitAt(display.x(), display.y(), true), QPoint(0, selectAll ? 1 : 0), character);
}

void CGridViewBase::BeginEditHit(const GridCellHit& given, QPoint data, char32_t character)
{
    GridCellHit hit = given;
    if (EnsureVisible(hit)) {
        // Scrolled: the click point no longer lies where it was.
        data = QPoint(0, 0);
        if (const GridSelectionRange* range = m_selection.ActiveRange()) {
            // After scrolling, the old display position shows another cell. The anchor is absolute
            // and did not move, so the hit is taken from it again.
            const QPoint display = DisplayOf(range->anchor.column, range->anchor.row);
            hit = HitAt(display.x(), display.y(), true);
        }
    }
    if (IsCellEditable(hit))
        BeginEditCell(hit, data, character);
}

void CGridViewBase::BeginEditCell(const GridCellHit& hit, QPoint data, char32_t character)
{
    std::string text;
    QColor colour;
    GetCellTextByKind(&text, &colour, hit, 0, 0);
    GridCellFormat plain;
    plain.verticalAlign = 0;
    GridCellFormat* format = &plain;
    if (m_dimensions != nullptr) {
        format = m_dimensions->GetCellFormat(hit.displayColumn, hit.displayRow);
        if (format == nullptr) {
            ReportAssert("GridViewBase", __LINE__);
            return;
        }
    }
    QRect cell = DisplayCellRect(hit.displayColumn, hit.displayRow);
    // Asked before an open editor is ended, so a refusal here leaves that one running.
    if (!CanBeginEdit(hit, data, text, cell))
        return;
    const QFontMetrics metrics(font());
    const int32_t th = metrics.height();
    const int32_t h = cell.height();
    int32_t offset = 0;
    // The distance of the text from the cell's top. For text 16 high in a cell of 40, codes 0, 1
    // and 2 give 4, 12 and 16. In a cell of 18 there is no room for 4 pixels of space, and codes 0
    // and 2 give 2 and 0.
    switch (format->verticalAlign) {
    case 0: offset = th + 4 < h ? 4 : h - th; break;
    case 1: offset = (h - th) / 2; break;
    case 2: offset = th + 4 < h ? h - th - 8 : 0; break;
    default: ReportAssert("GridViewBase", __LINE__); break;
    }
    // Ended without a commit: what was typed there is dropped.
    if (m_activeEditor != nullptr)
        EndEditCell(false, false, false);
    CCustomEditCtrlBase* editor = GetCellEditor(hit);
    if (editor == nullptr) {
        // Null from GetCellEditor means no special editor; the default one is made at first need
        // and used again later.
        if (!m_defaultEditor)
            m_defaultEditor = std::make_unique<CCustomEdit>(viewport());
        editor = m_defaultEditor.get();
    }
    const int32_t textWidth = metrics.horizontalAdvance(QString::fromStdString(text));
    // The field grows to show the whole text: a text 120 wide in a cell of 80 gives a field of
    // 120. A shorter text leaves the cell's width.
    if (textWidth > cell.width())
        cell.setWidth(textWidth);
    // The text of a header turned by 270 degrees is edited lying flat: a field 20 wide and 90 high
    // becomes 90 wide and 20 high around the same centre.
    if (format->header && HeaderTextAngle(format->rotation, cell.width(), cell.height()) == 270) {
        const QPoint centre = cell.center();
        cell = QRect(0, 0, cell.height(), cell.width());
        cell.moveCenter(centre);
        offset = 0;
    }
    const GridRect& area = m_layout.dataArea;
    // Moved in from the right first, then from the left. Since the left side is checked last, a
    // field wider than the data area starts at its left and runs over on the right.
    if (cell.left() + cell.width() > area.right)
        cell.moveLeft(area.right - cell.width());
    if (cell.left() < area.left)
        cell.moveLeft(area.left);
    // Set before StartEdit, so that calls back into the grid during the start already find this
    // editor active.
    m_activeEditor = editor;
    editor->StartEdit(this, data, hit.displayColumn, hit.displayRow, text, cell, false, offset, character);
    // No rebuild is asked for: if the buffer is still good, the editor's frame is simply drawn
    // over its cells.
    Paint(false, false);
}

// Without an open editor the two later flags still work and commit has no effect, so callers need
// not check first.
void CGridViewBase::EndEditCell(bool commit, bool refocus, bool clearSelection)
{
    if (CCustomEditCtrlBase* editor = m_activeEditor) {
        if (commit) {
            std::string text;
            editor->GetEditText(text);
            // The editor's position is a display one and right just as long as the scroll has not
            // changed; OnScrolled therefore ends the edit before it takes the new scroll over.
            SetCellTextAt(text, editor->CellColumn(), editor->CellRow(), 0, false, 1);
        }
        // Forgotten first: ending the editor moves the focus, which may call back.
        m_activeEditor = nullptr;
        editor->EndEdit();
        RequestRepaint(false);
    }
    if (clearSelection)
        ClearSelection();
    if (refocus)
        setFocus();
}

// Leaving the editor commits its text. If EndEditCell itself moved the focus, m_activeEditor is
// already null and nothing is written a second time.
void CGridViewBase::OnEditorKillFocus(QWidget* newFocus)
{
    EndEditCell(true, false, false);
    // Focus that stays in the grid may come from a press being handled right now, so its state is
    // kept.
    if (newFocus != this && newFocus != viewport())
        m_mouseState = 0;
}

void CGridViewBase::FocusActiveEditor()
{
    auto* widget = dynamic_cast<QWidget*>(m_activeEditor);
    if (m_activeEditor != nullptr && widget != nullptr && widget->isVisible())
        m_activeEditor->FocusEditor();
    else
        setFocus();
}

void CGridViewBase::EditCurrentCell()
{
    // Character 0 says that no typed key started the edit.
    BeginEditAtCurrent(0, true);
}

CCustomEditCtrlBase* CGridViewBase::GetCellEditor(const GridCellHit&)
{
    return nullptr;
}

bool CGridViewBase::CanBeginEdit(const GridCellHit&, QPoint, const std::string&, const QRect&)
{
    return true;
}

// Asked before an edit and for each cell that Delete would empty, so one override covers both.
bool CGridViewBase::IsCellEditable(const GridCellHit&)
{
    return true;
}

bool CGridViewBase::NotifyGridDoubleClickCell(const GridCellHit&)
{
    return true;
}

void CGridViewBase::OnDoubleClickCell(int32_t x, int32_t y, int32_t pointX, int32_t pointY, int32_t)
{
    const GridCellHit hit = HitAt(x, y, true);
    // The edit is tried whatever this answers; BeginEditHit still asks IsCellEditable.
    NotifyGridDoubleClickCell(hit);
    BeginEditHit(hit, QPoint(pointX, pointY), 0);
}

// ---- Writing cells ----

void CGridViewBase::SetCellTextAt(const std::string& text, int32_t displayColumn, int32_t displayRow, int32_t a,
                                  bool absolute, int32_t c)
{
    // Paste passes absolute positions, the editor display positions at the present scroll. Taking
    // one for the other would write to another cell in a scrolled grid.
    const GridCellHit hit = absolute ? HitAt(displayColumn, displayRow, 0, 0) : HitAt(displayColumn, displayRow, true);
    switch (hit.kind) {
    case GCK_Data: SetCellText(text, hit.modelColumn, hit.modelRow, a, 0, c); break;
    case GCK_ColumnHeader: SetColumnHeaderText(text, hit.modelColumn, hit.modelRow, a); break;
    case GCK_RowHeader: SetRowHeaderText(text, hit.modelColumn, hit.modelRow, a); break;
    case GCK_Corner: SetCornerText(text, hit.modelColumn, hit.modelRow, a); break;
    default: break;
    }
}

void CGridViewBase::ClearCell(int32_t modelColumn, int32_t modelRow)
{
    // Clearing is writing an empty text, so an override of SetCellText takes part in deleting too.
    SetCellText(std::string(), modelColumn, modelRow, 0, 0, 0);
}

// The base has nowhere to store a text; these four do nothing until a view overrides them.
void CGridViewBase::SetCellText(const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void CGridViewBase::SetColumnHeaderText(const std::string&, int32_t, int32_t, int32_t) {}
void CGridViewBase::SetRowHeaderText(const std::string&, int32_t, int32_t, int32_t) {}
void CGridViewBase::SetCornerText(const std::string&, int32_t, int32_t, int32_t) {}

// No layout or repaint follows from here; mouseMoveEvent does both after each change.
void CGridViewBase::SetColumnWidth(int32_t column, int32_t width)
{
    if (m_dimensions != nullptr)
        m_dimensions->SetColumnWidth(column, width);
}

void CGridViewBase::SetRowHeight(int32_t row, int32_t height)
{
    if (m_dimensions != nullptr)
        m_dimensions->SetRowHeight(row, height);
}

// ---- Clipboard ----

std::optional<GridRect> CGridViewBase::SelectionTextRect() const
{
    GridRect inclusive;
    if (!m_selection.GetSelectionRect(m_selection.ActiveRange(), &inclusive))
        return std::nullopt;
    // The selection's rectangle includes its last column and row, while the text building takes
    // limits one past them: columns 2 to 4 become 2 to 5.
    return GridRect{inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1};
}

// The function reads by absolute position, so cells scrolled out of view are copied too. It
// captures the grid and must not outlive it.
GridPositionText CGridViewBase::CopiedCellText()
{
    return [this](int32_t column, int32_t row, int32_t request) {
        std::string text;
        QColor colour;
        GetCellTextByKind(&text, &colour, HitAt(column, row, 0, 0), 1, request);
        return text;
    };
}

std::string CGridViewBase::GetRangeText(int32_t mode, bool wholeGrid, int32_t request, bool crlf)
{
    const COverrideCursor wait;
    // In a transposed grid the first column on the screen is the model's first row, so the two
    // header questions change places.
    const std::optional<GridRect> rect =
        wholeGrid ? GridRangeText::WholeGridRect(DisplayColumnCount(), FixedDisplayColumns(), DisplayRowCount(),
                                                 FixedDisplayRows(),
                                                 m_transposed ? ExportsFirstHeaderRow() : ExportsFirstHeaderColumn(),
                                                 m_transposed ? ExportsFirstHeaderColumn() : ExportsFirstHeaderRow())
                  : SelectionTextRect();
    if (!rect)
        return {};
    return GridRangeText::BuildRangeText(mode, *rect, request, crlf, CopiedCellText());
}

QMimeData* CGridViewBase::CopySelection(int32_t, int32_t textRequest)
{
    const COverrideCursor wait;
    const std::optional<std::string> text =
        GridRangeText::ClipboardText(SelectionTextRect(), textRequest, CopiedCellText());
    // The text goes to the clipboard here, and the null below tells the caller that there is
    // nothing more to set. An empty text leaves the clipboard as it was.
    if (text && !text->empty())
        QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
    return nullptr;
}

void CGridViewBase::EditCopy()
{
    // The clipboard owns the data from this call on.
    if (QMimeData* data = CopySelection(0, 3))
        QGuiApplication::clipboard()->setMimeData(data);
}

void CGridViewBase::EditPaste(int32_t pasteFlag)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        ReportAssert("GridViewBase", __LINE__);
        return;
    }
    PasteText(data, pasteFlag);
}

void CGridViewBase::PasteObjectRefs()
{
    EditPaste(3);
}

bool CGridViewBase::CanPasteText(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, GridCellKind)
{
    // An override can refuse the whole paste here, before a cell is written.
    return true;
}

bool CGridViewBase::NotifyPasteComplete(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, GridCellKind)
{
    return true;
}

void CGridViewBase::PasteText(const QMimeData* data, int32_t pasteFlag)
{
    if (data == nullptr || !data->hasText())
        return;
    const bool hadSelection = m_selection.HasSelection();
    {
        const COverrideCursor wait;
        GridRect rect;
        if (hadSelection && m_selection.GetSelectionRect(m_selection.ActiveRange(), &rect)) {
            // The rectangle includes its last column and row, hence the + 1: columns 2 to 4 are 3
            // columns. The last two values are the grid's full extent with the fixed cells.
            const GridPasteSelection selection{rect.left,
                                               rect.top,
                                               rect.right - rect.left + 1,
                                               rect.bottom - rect.top + 1,
                                               DisplayColumnCount() + FixedDisplayColumns(),
                                               DisplayRowCount() + FixedDisplayRows()};
            const GridPastePlan plan(data->text().toStdString(), selection);
            const GridCellHit corner = HitAt(rect.left, rect.top, 0, 0);
            const int32_t k = plan.TextColumns();
            const int32_t l = plan.TextRows();
            const int32_t n = selection.columns;
            const int32_t m = selection.rows;
            // The user is asked last and just when the plan calls for it, so no question appears
            // for a paste that the view refuses anyway.
            if (plan.Shape() != GPS_Nothing &&
                CanPasteText(k, l, n, m, corner.modelColumn, corner.modelRow, corner.kind) &&
                (!plan.NeedsQuestion() || ShowTextMessage(889, 891, 1237, 0x34) == 6)) {
                // The plan knows the text and the rectangle but not the headers, so it asks here
                // for the kind at an absolute position.
                const auto kindAt = [this](int32_t column, int32_t row) { return HitAt(column, row, 0, 0).kind; };
                for (const GridPasteAssignment& cell : plan.Assignments(kindAt))
                    SetCellTextAt(cell.value, cell.column, cell.row, 1, true, pasteFlag);
                NotifyPasteComplete(k, l, m, n, corner.modelColumn, corner.modelRow, corner.kind);
            }
        }
    }
    if (hadSelection)
        RequestRepaint(true);
    setFocus();
}

int32_t CGridViewBase::ShowTextMessage(uint32_t titleId, uint32_t instructionId, uint32_t contentId, uint32_t style)
{
    const CLang& lang = GetLang();
    // The texts come from the language table by id; an instruction id of 0 stands for none.
    return GridTaskMessage(lang.GetText(titleId), instructionId != 0 ? lang.GetText(instructionId) : std::string(),
                           lang.GetText(contentId), style);
}

// ---- Delete and cut ----

bool CGridViewBase::ConfirmDelete(const GridCellHit&, const GridCellHit&, int32_t*)
{
    return ShowTextMessage(1248, 0, 1658, 0x34) == 6;
}

void CGridViewBase::OnDeleteCommand()
{
    // The properties view's edits are being applied first; this command waits for the user.
    if (GridConfirmPropertiesChanges())
        return;
    // A view whose rows stand for objects deletes those; the cell loop and its confirmation are
    // passed over.
    if (DeletesRowObjects()) {
        DeleteSelectedObjects();
        setFocus();
        return;
    }
    ValidateSelection();
    // The loop owns the chain it walks, so hooks that change the selection while cells are emptied
    // cannot take the ranges away from it.
    const std::unique_ptr<GridSelectionRange> chain = m_selection.Detach();
    // One answer covers every selected range, so the user is asked once.
    int32_t stop = 0;
    for (const GridSelectionRange* range = chain.get(); range != nullptr; range = range->next.get()) {
        GridRect rect;
        GridCellHit first;
        GridCellHit last;
        if (!m_selection.GetSelectionRect(range, &rect) || !m_selection.GetRangeHits(range, &first, &last)) {
            ReportAssert("GridViewBase", __LINE__);
            continue;
        }
        if (ConfirmDelete(first, last, &stop)) {
            const COverrideCursor wait;
            // The limits are inclusive, hence <=, and absolute, hence HitAt without scroll;
            // selected cells out of view are emptied too.
            for (int32_t row = rect.top; row <= rect.bottom; ++row) {
                for (int32_t column = rect.left; column <= rect.right; ++column) {
                    const GridCellHit hit = HitAt(column, row, 0, 0);
                    if (!IsCellEditable(hit))
                        continue;
                    switch (hit.kind) {
                    case GCK_Data: ClearCell(hit.modelColumn, hit.modelRow); break;
                    case GCK_ColumnHeader: SetColumnHeaderText(std::string(), hit.modelColumn, hit.modelRow, 0); break;
                    case GCK_RowHeader: SetRowHeaderText(std::string(), hit.modelColumn, hit.modelRow, 0); break;
                    case GCK_Corner: SetCornerText(std::string(), hit.modelColumn, hit.modelRow, 0); break;
                    default: break;
                    }
                }
            }
        }
        // A 2 written by ConfirmDelete ends the loop after this range, whose cells were still
        // emptied if the answer was yes.
        if (stop == 2)
            break;
    }
    // Comes once after the loop, also if nothing was emptied.
    NotifyDeleteComplete();
    RequestRepaint(true);
    setFocus();
}

void CGridViewBase::OnCutCommand()
{
    // The copy must come first, as the deletion empties the cells it reads. It stays on the
    // clipboard even if the deletion is declined.
    EditCopy();
    OnDeleteCommand();
}

// ---- Export, transposition, context menu ----

void CGridViewBase::ExportGrid()
{
    std::vector<std::string> titles;
    // Titles are gathered from the nearest parent outward, ending with the outermost one.
    for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        titles.push_back(w->windowTitle().toStdString());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const CLang& lang = GetLang();
    FileDialogSettings settings;
    settings.mode = 0;
    settings.extensions = {"csv", "tsv"};
    settings.fileName = GridExport::DefaultFileName(titles, local);
    settings.saveFilter =
        lang.GetText(840) + " (*.csv)|*.csv|" + lang.GetText(2903) + " (*.tsv)|*.tsv||";
    std::string path;
    // 0 goes on with the chosen path, 1 shows a message, and other answers end the export quietly.
    switch (GridExportSaveDialog(settings, &path)) {
    case 0: break;
    case 1: ShowTextMessage(848, 0, 2901, 0x30); return;
    default: return;
    }
    // A dot counts just after the last slash: "/data.v2/list" has no extension, while
    // "/data.v2/list.csv" gives "csv".
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const std::string extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(dot + 1) : std::string();
    // Shift is read after the dialog has closed, so it must be held at that moment to affect the
    // export mode.
    const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    const std::string text = GetRangeText(GridExport::ExportMode(extension, shift), true, 0, false);
    if (!GridExport::WriteExportFile(path, text))
        DIAG_LOG(DF_UI, DL_ERROR, 0, "CGridViewBase::ExportGrid - could not write %s\n", path.c_str());
}

void CGridViewBase::ToggleTranspose()
{
    if (m_dimensions == nullptr || m_dimensions->GetMetrics().transposable == 0)
        return;
    // Cleared while the old orientation still holds, since the selected positions would mean other
    // cells afterwards.
    ClearSelection();
    m_dimensions->SetTransposed(!m_dimensions->IsTransposed());
    m_transposed = m_dimensions->IsTransposed();
    Layout();
    RequestRepaint(true);
}

void CGridViewBase::ShowContextMenuAtCurrentCell()
{
    const GridSelectionRange* range = m_selection.ActiveRange();
    if (range == nullptr)
        return;
    const QPoint display = DisplayOf(range->anchor.column, range->anchor.row);
    const QRect cell = DisplayCellRect(display.x(), display.y());
    // The list is a shared one and may still hold the items of an earlier menu, so it is emptied
    // before the view fills it.
    std::vector<MenuItem>& items = ContextMenuItems();
    items.clear();
    GetContextMenuItems(items);
    GridTrackContextMenu(items, viewport(), cell.left() + cell.width() / 2, cell.top() + cell.height() / 2);
}

void CGridViewBase::ShowLoTView()
{
    GridShowLoTView();
}

void CGridViewBase::GetContextMenuItems(std::vector<MenuItem>&) {}

// ---- Drop target ----

namespace {

bool OffersText(const QMimeData* data)
{
    return data != nullptr && data->hasText();
}

bool OffersObjectRefs(const QMimeData* data)
{
    return data != nullptr && data->hasFormat(QString::fromLatin1(ObjectRefsFormat));
}

} // namespace

Qt::DropAction CGridViewBase::DragOverObjectRefs(const QMimeData*, const QPoint&, Qt::KeyboardModifiers)
{
    return Qt::IgnoreAction;
}

bool CGridViewBase::DropObjectRefs(const QMimeData*, const QPoint&)
{
    return false;
}

void CGridViewBase::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends move events just to a widget that accepted the enter event, so the enter is
    // answered by the same rules as a move.
    if (OffersText(event->mimeData()) || OffersObjectRefs(event->mimeData()))
        dragMoveEvent(event);
    else
        event->ignore();
}

void CGridViewBase::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Text wins when the data offers both forms. dropEvent tests in the same order, so that a drop
    // does what the drag announced.
    if (OffersText(data)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (OffersObjectRefs(data)) {
        const Qt::DropAction action = DragOverObjectRefs(data, event->position().toPoint(), event->modifiers());
        if (action != Qt::IgnoreAction) {
            event->setDropAction(action);
            event->accept();
            return;
        }
    }
    event->ignore();
}

void CGridViewBase::dragLeaveEvent(QDragLeaveEvent* event)
{
    DragLeaveObjectRefs();
    QAbstractScrollArea::dragLeaveEvent(event);
}

void CGridViewBase::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (OffersText(data)) {
        // The text goes to the active selection, as with a paste from the clipboard; the drop
        // point plays no part.
        PasteText(data, 0);
        // The text was pasted, not moved: the source keeps it.
        event->ignore();
        return;
    }
    if (OffersObjectRefs(data) && DropObjectRefs(data, event->position().toPoint())) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}
