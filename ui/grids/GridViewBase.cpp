#include "ui/grids/GridViewBase.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"
#include "ui/grids/FitCellText.h"
#include "ui/grids/RotatedDC.h"
#include "ui/kit/KitColours.h"
#include "ui/kit/RegMgrGrid.h"

namespace {

class FontMeasurer : public GridTextMeasurer {
public:
    explicit FontMeasurer(const QFontMetrics& metrics) : m_metrics(metrics) {}
    int32_t TextWidth(const std::string& text) const override
    {
        return m_metrics.horizontalAdvance(QString::fromStdString(text));
    }
    int32_t TextHeight(const std::string&) const override { return m_metrics.height(); }

private:
    const QFontMetrics& m_metrics;
};

constexpr int32_t kAlignRight = 2;
constexpr int32_t kAlignCentre = 6;

QRect ToQRect(const GridRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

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
    setViewportMargins(1, 1, 1, 1);
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { m_throttle.OnTimer(); });
    m_horizontalBar.hide();
    m_verticalBar.hide();
    connect(&m_horizontalBar, &CGridScrollBar::Scrolled, this, [this] { OnScrolled(); });
    connect(&m_verticalBar, &CGridScrollBar::Scrolled, this, [this] { OnScrolled(); });
    CreateGdiObjects();
}

CGridViewBase::~CGridViewBase()
{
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
    if (!m_dimensionsLoaded)
        return;
    const QRect frame = window()->frameGeometry();
    const CGridDimensions::WindowRect placement{frame.left(), frame.top(), frame.left() + frame.width(),
                                                frame.top() + frame.height()};
    CRegMgrGrid store;
    m_ownDimensions.Write(store, placement);
}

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

void CGridViewBase::ObserverNotify(uint32_t low, uint32_t /*high*/, void* payload)
{
    if (payload == nullptr && (low & ONT_LanguageChanged) != 0)
        RecalcLayout(false);
}

void CGridViewBase::SetLayoutSizes(const GridLayoutSizes* sizes)
{
    m_sizes = sizes;
}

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

void CGridViewBase::SetScrollPositions(int32_t horizontal, int32_t vertical)
{
    m_wantedHorizontal = horizontal;
    m_wantedVertical = vertical;
    Layout();
}

void CGridViewBase::Layout()
{
    const QRect client = viewport()->rect();
    const GridRect c{client.left(), client.top(), client.right() + 1, client.bottom() + 1};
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
    bar.setRange(layout.minimum, layout.maximum);
    bar.setValue(layout.position);
    bar.setPageStep(std::max(layout.page, 1));
    bar.setGeometry(ToQRect(layout.rect));
    bar.show();
}

int32_t CGridViewBase::OnScrolled()
{
    m_wantedHorizontal = m_layout.horizontal.shown ? m_horizontalBar.value() : 0;
    m_wantedVertical = m_layout.vertical.shown ? m_verticalBar.value() : 0;
    m_layout.horizontal.position = m_wantedHorizontal;
    m_layout.vertical.position = m_wantedVertical;
    RequestRepaint(false);
    return 0;
}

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

int32_t CGridViewBase::OnGridCommand()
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
    if (scrollToEnd && m_layout.vertical.shown) {
        m_wantedVertical = m_layout.vertical.maximum;
        Layout();
    }
    RequestRepaint(true);
}

void CGridViewBase::RequestRepaint(bool full)
{
    m_throttle.Request(full);
}

GridCellHit CGridViewBase::HitAt(int32_t displayColumn, int32_t displayRow, bool withScroll) const
{
    auto* self = const_cast<CGridViewBase*>(this);
    return GridCellHit::At(displayColumn, displayRow, withScroll ? HorizontalScroll() : 0,
                           withScroll ? VerticalScroll() : 0, FixedDisplayColumns(), FixedDisplayRows(),
                           self->GetDisplayColumnCount(), self->GetDisplayRowCount(), m_transposed);
}

void CGridViewBase::Paint(bool /*redrawBars*/, bool rebuild)
{
    QElapsedTimer timer;
    timer.start();
    const GridRect& area = m_layout.dataArea;
    if (!area.IsEmpty()) {
        {
            // The derived views read model nodes while they answer texts.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGridViewBase::Paint");
            PaintGrid(area, rebuild);
        }
        if (!m_backBuffer.isNull()) {
            QPainter painter(&m_backBuffer);
            painter.setPen(m_gdi[static_cast<size_t>(GridGdi::P8)]);
            painter.setBrush(m_gdi[static_cast<size_t>(GridGdi::B7)]);
            for (const GridRect* gap : {&m_layout.verticalGap, &m_layout.horizontalGap, &m_layout.corner}) {
                if (!gap->IsEmpty())
                    painter.drawRect(ToQRect(*gap).adjusted(0, 0, -1, -1));
            }
        }
    }
    viewport()->update();
    m_throttle.PaintDone(static_cast<uint64_t>(timer.elapsed()));
    NotifyEndPaint();
}

void CGridViewBase::PaintGrid(const GridRect& update, bool rebuild)
{
    const QRect client = viewport()->rect();
    if (!m_rebuildBackBuffer && (rebuild || m_backBuffer.width() < client.width() ||
                                 m_backBuffer.height() < client.height()))
        m_rebuildBackBuffer = true;
    if (!m_rebuildBackBuffer || m_sizes == nullptr)
        return;
    m_backBuffer = QImage(std::max(client.width(), 1), std::max(client.height(), 1), QImage::Format_RGB32);
    m_backBuffer.fill(palette().color(QPalette::Base));
    m_backBufferRect = update;
    QPainter painter(&m_backBuffer);
    painter.setFont(font());
    painter.setClipRect(ToQRect(update));
    NotifyBeginPaintGrid();
    PreparePaint();
    const int32_t h = HorizontalScroll();
    const int32_t v = VerticalScroll();
    const auto columns = GridLayout::ColumnSpans(*m_sizes, h, update, update.right);
    for (const GridLayout::Span& row : GridLayout::RowSpans(*m_sizes, v, update.bottom)) {
        BeginPaintNewRow(row.display + v);
        if (row.display >= GridLayout::kMaxPaintedRows)
            break;
        for (const GridLayout::Span& column : columns) {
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
                plain.header = hit.kind != GCK_Data && hit.kind != GCK_None;
                plain.verticalAlign = 0;
            }
            PaintCell(painter, *format, hit,
                      QRect(column.begin, row.begin, column.end - column.begin, row.end - row.begin));
        }
    }
    m_rebuildBackBuffer = false;
}

void CGridViewBase::PaintCell(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, const QRect& cell)
{
    format.selected = hit.kind != GCK_None && IsPositionSelected(hit.absoluteColumn, hit.absoluteRow) ? 1 : 0;
    const GridCellPens pens = GridCellPens::Choose(format.header != 0, format.highlight != 0, format.selected != 0,
                                                   m_hasFocus);
    const auto colour = [this](GridGdi g) { return m_gdi[static_cast<size_t>(g)]; };
    const int l = cell.left();
    const int t = cell.top();
    const int r = cell.left() + cell.width();
    const int b = cell.top() + cell.height();
    if (pens.fill != GridGdi::None) {
        painter.setPen(colour(pens.border));
        painter.setBrush(colour(pens.fill));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    if (hit.kind != GCK_None) {
        if (pens.leftTop != GridGdi::None) {
            painter.setPen(colour(pens.leftTop));
            painter.drawLine(l, b - 1, l, t);
            painter.drawLine(l, t, r - 1, t);
        }
        if (pens.rightBottom != GridGdi::None) {
            painter.setPen(colour(pens.rightBottom));
            painter.drawLine(r - 1, t, r - 1, b - 1);
            painter.drawLine(r - 1, b - 1, l, b - 1);
        }
    }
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
    cell->setLeft(cell->left() + bitmap->Width() + 1);
}

void CGridViewBase::PaintCellBackground(QPainter&, GridCellFormat&, const GridCellHit&, QRect*) {}

bool CGridViewBase::IsPositionSelected(int32_t, int32_t) const
{
    return false;
}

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

void CGridViewBase::PaintCellText(QPainter& painter, GridCellFormat& format, bool hasFormat, const GridCellHit& hit,
                                  const QRect& rect, GridGdi fill)
{
    QColor textColour = format.selected ? (m_hasFocus ? m_selectedTextFocused : m_selectedText) : m_normalText;
    std::string text;
    GetCellTextByKind(&text, &textColour, hit, 0, 0);
    const QFontMetrics metrics(painter.font());
    const FontMeasurer measurer(metrics);
    const int32_t align = GetTextAlign(hit.kind);
    const auto markTruncated = [&](const FittedCellText& fitted) {
        if (hasFormat && format.valid)
            format.truncated = fitted.truncated ? 1 : 0;
    };
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(textColour);
    const int32_t angle = format.header ? HeaderTextAngle(format.rotation, rect.width(), rect.height()) : 0;
    if (angle != 0) {
        CRotatedDC rotated;
        const CRotatedDC::Rect target{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
        if (!rotated.Begin(&painter, target, angle)) {
            ReportAssert("GridViewBase", __LINE__);
        } else {
            const CRotatedDC::Rect& turned = rotated.GetRotatedRect();
            const QRect turnedRect(turned.left, turned.top, turned.right - turned.left, turned.bottom - turned.top);
            if (fill != GridGdi::None)
                painter.fillRect(turnedRect, m_gdi[static_cast<size_t>(fill)]);
            int y = turned.top;
            if (align == kAlignCentre)
                y = turned.top - turnedRect.height() / 2 + 9;
            const FittedCellText fitted = FitCellText(measurer, text, rect.height(), rect.width(),
                                                      format.verticalAlign, m_ellipsisWidth);
            markTruncated(fitted);
            painter.drawText(turned.left + fitted.dx, y + fitted.dy + metrics.ascent(),
                             QString::fromStdString(fitted.text));
            rotated.End();
        }
    } else if (format.drawnCentred) {
        painter.drawText(rect, Qt::AlignCenter, QString::fromStdString(text));
    } else {
        const FittedCellText fitted =
            FitCellText(measurer, text, rect.width(), rect.height(), format.verticalAlign, m_ellipsisWidth);
        markTruncated(fitted);
        const QString shown = QString::fromStdString(fitted.text);
        int x = rect.left();
        if (align == kAlignRight)
            x = rect.left() + rect.width() - 7 - metrics.horizontalAdvance(shown);
        else if (align == kAlignCentre)
            x = (rect.left() + rect.left() + rect.width()) / 2 - 6 - metrics.horizontalAdvance(shown) / 2;
        painter.drawText(x + fitted.dx, rect.top() + fitted.dy + metrics.ascent(), shown);
    }
    painter.restore();
}

bool CGridViewBase::event(QEvent* event)
{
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
    Layout();
    RequestRepaint(true);
}

void CGridViewBase::focusInEvent(QFocusEvent* event)
{
    m_hasFocus = true;
    RequestRepaint(false);
    QAbstractScrollArea::focusInEvent(event);
}

void CGridViewBase::focusOutEvent(QFocusEvent* event)
{
    m_hasFocus = false;
    QAbstractScrollArea::focusOutEvent(event);
    RequestRepaint(false);
}

void CGridViewBase::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        CreateGdiObjects();
        Paint(true, true);
    }
}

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
