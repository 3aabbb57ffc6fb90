/*
 * Shows one chart's points as a paged table in a window of its own and prints the same pages. The
 * model decides the layout, the page texts, the picks and which commands are possible; the widget
 * hands it the window's size and the screen's resolution, passes on clicks and commands, and
 * repaints when the answer says something changed. The model therefore needs a current surface
 * before it takes chart data or lays out again. Window and printer share DrawPage, which works in
 * 300 dots per inch units: the window draws into a picture that is then scaled down to it, the
 * printer scales its painter.
 */
#include "ui/charts/ChartDataView.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "foundation/UserDialogs.h"
#include "ui/charts/PageCtrl.h"

namespace {

constexpr const char* kFontFamily = "Verdana";
constexpr qreal kCellPoints = 8.0;
constexpr qreal kTitlePoints = 10.0;
constexpr qreal kCalculatingPoints = 16.0;
constexpr uint32_t kBackgroundColour = 0xFFFFFFFF;
// The colours are ARGB. An alpha of 0x40, about a quarter, lets the cell text show through, since
// the picks are painted over the finished cells.
constexpr uint32_t kPickColour = 0x40FFFF00;
constexpr uint32_t kInkColour = 0xFF000000;
constexpr uint32_t kCalculatingColour = 0xFFFF0000;
// 300 dots per inch in dots per metre, the pictures' resolution.
constexpr int kDotsPerMetre = 11811;
// In drawing units of 1/300 inch, so 150 is half an inch.
constexpr double kPrintLeftMargin = 150.0;

// The button row: 32 pixels high, 6 above the bottom (below the lowest
// row the layout leaves room for), 576 wide around the centre.
constexpr int kButtonHeight = 32;
constexpr int kButtonBottom = 6;
constexpr int kButtonRowHalf = 288;
constexpr int kPushWidth = 96;
constexpr int kPageWidth = 32;

// The size is in points, so the pixels depend on the device drawn on: 8 points on a 300 dots per
// inch picture are 8 * 300 / 72, about 33 pixels.
QFont MakeFont(qreal points)
{
    QFont font(kFontFamily);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// At least 1 by 1, because a painter cannot work on an image of size zero. The pixels start out
// undefined, so whoever shows the picture must fill it first.
QImage MakePicture(const QSize& size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    return image;
}

// Cell rectangles are relative to the table's corner; the origin moves them to their place on the
// page.
QRectF ToQt(const DataViewRect& rect, const QPointF& origin)
{
    return QRectF(origin.x() + rect.x, origin.y() + rect.y, rect.width, rect.height);
}

} // namespace

// Text sizes in the view's fonts on a 300 dots per inch picture, which the
// window's picture and the printer share.
class CChartDataView::Measurer : public IDataViewMeasurer {
public:
    // One pixel is enough, since nothing is drawn here and only the picture's resolution counts
    // for the metrics.
    Measurer()
        : m_Device(MakePicture(QSize(1, 1))),
          m_Cell(MakeFont(kCellPoints), &m_Device),
          m_Title(MakeFont(kTitlePoints), &m_Device)
    {
    }
    double TextWidth(const std::string& text, DataViewFont font) const override
    {
        return Metrics(font).horizontalAdvance(QString::fromStdString(text));
    }
    double FontHeight(DataViewFont font) const override { return Metrics(font).height(); }

private:
    const QFontMetricsF& Metrics(DataViewFont font) const { return font == DataViewFont::Title ? m_Title : m_Cell; }

    // Must stay declared before the two metrics: members are initialised in this order, and both
    // take the picture's resolution from it.
    QImage m_Device;
    QFontMetricsF m_Cell;
    QFontMetricsF m_Title;
};

CChartDataView::CChartDataView(IChartDataViewOwner* owner)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_pMeasurer(std::make_unique<Measurer>())
{
    setWindowTitle(CChartDataViewModel::kWindowTitle);
    // Qt no longer clears the background, so paintEvent has to cover the whole window on each of
    // its paths.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A hidden widget gets its resize event only when it is shown, so resizeEvent does not run
    // before the buttons exist. For the same reason the constructor sets the surface and places
    // the buttons itself at the end.
    resize(CChartDataViewModel::kWidth, CChartDataViewModel::kHeight);
    m_Model.SetOwner(owner);

    struct PageButtonSpec {
        int32_t command;
        bool doubleArrow;
        bool right;
    };
    static constexpr PageButtonSpec kSpecs[] = {
        {CChartDataViewModel::kFirstPage, true, false},
        {CChartDataViewModel::kPreviousPage, false, false},
        {CChartDataViewModel::kNextPage, false, true},
        {CChartDataViewModel::kLastPage, true, true},
    };
    // The loop counts the buttons but reads kSpecs, so the table needs an entry for each slot of
    // the array.
    for (size_t i = 0; i < m_PageButtons.size(); ++i) {
        const PageButtonSpec& spec = kSpecs[i];
        m_PageButtons[i] = new CPageCtrl(spec.command, spec.doubleArrow, spec.right, this);
        // The command is captured by value, as the reference to the entry ends with this pass of
        // the loop.
        connect(m_PageButtons[i], &QAbstractButton::clicked, this, [this, command = spec.command] {
            OnCommand(command);
        });
    }
    m_pPrint = new QPushButton("Print", this);
    connect(m_pPrint, &QPushButton::clicked, this, [this] { OnCommand(CChartDataViewModel::kPrint); });
    m_pClose = new QPushButton("Close", this);
    m_pClose->setDefault(true);
    connect(m_pClose, &QPushButton::clicked, this, [this] { OnCommand(CChartDataViewModel::kClose); });
    UpdateSurface();
    PlaceButtons();
    UpdateButtons();
}

CChartDataView::~CChartDataView() = default;

// Without a parent window the primary screen's work area stands in for the parent too; without any
// screen, 1920 by 1080 does.
void CChartDataView::PlaceBeside(const QWidget* parentWindow)
{
    const QScreen* shown = parentWindow != nullptr ? parentWindow->screen() : QGuiApplication::primaryScreen();
    const QRect work = shown != nullptr ? shown->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QRect parent = parentWindow != nullptr ? parentWindow->window()->frameGeometry() : work;
    const DataViewPlace place = CChartDataViewModel::Place({parent.x(), parent.y(), parent.width(), parent.height()},
                                                           {work.x(), work.y(), work.width(), work.height()});
    // The place is the whole window's, its frame too once it has one.
    const QSize frame = frameGeometry().size() - size();
    // move takes the frame's corner but resize the size without the frame. With a frame adding 16
    // by 39, a place of 800 by 600 gives a widget of 784 by 561.
    move(place.x, place.y);
    resize(std::max(1, place.width - frame.width()), std::max(1, place.height - frame.height()));
}

void CChartDataView::UpdateSurface()
{
    const QScreen* shown = screen();
    const double dpiX = shown != nullptr ? shown->logicalDotsPerInchX() : 96.0;
    const double dpiY = shown != nullptr ? shown->logicalDotsPerInchY() : 96.0;
    m_Model.SetSurface(m_pMeasurer.get(), width(), height(), dpiX, dpiY);
}

// The surface is read again first, because the screen's resolution may have changed without a
// resize. The notice flag must be cleared before the repaint, or paintEvent would go on drawing
// the notice instead of the table.
void CChartDataView::SetChartData(const CChart& chart, bool clearPicks, const CChartContainerModel& container)
{
    UpdateSurface();
    m_Model.SetChartData(chart, clearPicks, container);
    m_bCalculating = false;
    UpdateButtons();
    update();
}

// True tells the caller that the change closed the view; nothing of the widget is touched after
// that. An ignored change neither restores a minimised window nor repaints it.
bool CChartDataView::OnChartChanged(const CChart& chart, uint32_t kind, const CChartContainerModel& container,
                                    const std::optional<CChartDataViewModel::RemovedRange>& removed)
{
    const CChartDataViewModel::ChangeResult result = m_Model.OnChartChanged(chart, kind, container, removed);
    if (result == CChartDataViewModel::ChangeResult::Closed)
        return true;
    if (result == CChartDataViewModel::ChangeResult::Ignored)
        return false;
    if (isMinimized())
        showNormal();
    UpdateButtons();
    if (isVisible())
        update();
    return false;
}

void CChartDataView::ShowCalculatingLayout(int32_t chartIndex, size_t pointCount)
{
    if (!m_Model.NeedsCalculatingNotice(chartIndex, pointCount))
        return;
    m_bCalculating = true;
    // repaint draws at once. update would only queue the painting until control is back in the
    // event loop, too late for a notice about work that is about to block it.
    if (isVisible())
        repaint();
}

// Null for a command without a button. UpdateButtons and PlaceButtons use the answer unchecked, so
// the four commands they ask for must stay in kSpecs.
CPageCtrl* CChartDataView::PageButton(int32_t command) const
{
    for (CPageCtrl* button : m_PageButtons) {
        if (button->GetCommandId() == command)
            return button;
    }
    return nullptr;
}

// All six buttons end up here. Whatever is not Print or Close goes to the model as a page command,
// and only an accepted one changes the buttons and the picture.
void CChartDataView::OnCommand(int32_t command)
{
    switch (command) {
    case CChartDataViewModel::kPrint:
        Print();
        return;
    case CChartDataViewModel::kClose:
        m_Model.Close();
        return;
    default:
        if (m_Model.OnPageCommand(command)) {
            UpdateButtons();
            update();
        }
        return;
    }
}

// To be called after whatever may change the current page or the number of pages, as the buttons
// do not follow the model by themselves.
void CChartDataView::UpdateButtons()
{
    const CChartDataViewModel::PageButtons enabled = m_Model.GetPageButtons();
    PageButton(CChartDataViewModel::kFirstPage)->setEnabled(enabled.first);
    PageButton(CChartDataViewModel::kPreviousPage)->setEnabled(enabled.previous);
    PageButton(CChartDataViewModel::kNextPage)->setEnabled(enabled.next);
    PageButton(CChartDataViewModel::kLastPage)->setEnabled(enabled.last);
}

// In a window 900 wide the row starts at 450 - 288 = 162: Print at 162, the page buttons at 322,
// 386, 482 and 546, Close from 642 to 738. Below 576 the left edge turns negative and both ends of
// the row are cut off.
void CChartDataView::PlaceButtons()
{
    const int top = height() - kButtonBottom - kButtonHeight;
    const int left = width() / 2 - kButtonRowHalf;
    m_pPrint->setGeometry(left, top, kPushWidth, kButtonHeight);
    const int firstPage = left + 160;
    PageButton(CChartDataViewModel::kFirstPage)->setGeometry(firstPage, top, kPageWidth, kButtonHeight);
    PageButton(CChartDataViewModel::kPreviousPage)->setGeometry(firstPage + 64, top, kPageWidth, kButtonHeight);
    PageButton(CChartDataViewModel::kNextPage)->setGeometry(firstPage + 160, top, kPageWidth, kButtonHeight);
    PageButton(CChartDataViewModel::kLastPage)->setGeometry(firstPage + 224, top, kPageWidth, kButtonHeight);
    m_pClose->setGeometry(firstPage + 320, top, kPushWidth, kButtonHeight);
}

// The new size has to reach the model before Layout uses it. The buttons are placed whatever
// Layout answers, since their position depends on the window alone.
void CChartDataView::resizeEvent(QResizeEvent* event)
{
    UpdateSurface();
    if (m_Model.Layout())
        UpdateButtons();
    PlaceButtons();
    QWidget::resizeEvent(event);
}

void CChartDataView::closeEvent(QCloseEvent* event)
{
    // The owner destroys the view later, outside this event.
    m_Model.Close();
    // Accepting only hides the window; the widget lives on, as it is not set to delete itself on
    // close.
    event->accept();
}

void CChartDataView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->button() == Qt::LeftButton) {
        // The position is passed in window pixels, not in the picture's finer units.
        if (m_Model.ClickAt(at.x(), at.y()))
            update();
    } else if (event->button() == Qt::RightButton) {
        if (m_Model.AskDeselectAll(GetUserDialogs()))
            update();
    }
    QWidget::mousePressEvent(event);
}

void CChartDataView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter window(this);
    if (m_bCalculating) {
        window.fillRect(rect(), QColor::fromRgba(kBackgroundColour));
        QFont font(kFontFamily);
        font.setPointSizeF(kCalculatingPoints);
        font.setBold(true);
        window.setFont(font);
        window.setPen(QColor::fromRgba(kCalculatingColour));
        window.drawText(rect(), Qt::AlignCenter, "Calculating Layout");
        return;
    }
    const DataViewLayout& layout = m_Model.GetLayout();
    // The pen's width in drawing units serves as the number of picture pixels per window pixel, so
    // a line comes out one window pixel wide. With a pen of 3.125, a window of 800 by 600 needs a
    // picture of 2500 by 1875.
    const double scale = layout.pen;
    const QSize units(static_cast<int>(width() * scale + 0.5), static_cast<int>(height() * scale + 0.5));
    if (m_Image.size() != units)
        m_Image = MakePicture(units);
    m_Image.fill(QColor::fromRgba(kBackgroundColour));
    {
        // The inner block ends this painter before the picture is drawn into the window.
        QPainter painter(&m_Image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Two pen widths short, so that the right and bottom lines, which are centred on the
        // frame's edge, stay inside the picture.
        const QRectF frame(0, 0, m_Image.width() - 2 * layout.pen, m_Image.height() - 2 * layout.pen);
        DrawPage(painter, m_Model.GetPage(), frame, QPointF(m_Model.TableLeft(), m_Model.TableTop()), true);
    }
    window.setRenderHint(QPainter::SmoothPixmapTransform);
    window.drawImage(rect(), m_Image);
}

// The page counts from 0. The title is placed relative to the frame, the cells relative to
// tableOrigin, all in drawing units, so the caller alone decides where the table stands.
void CChartDataView::DrawPage(QPainter& painter, int32_t page, const QRectF& frame, const QPointF& tableOrigin,
                              bool withPicks) const
{
    const DataViewLayout& layout = m_Model.GetLayout();
    const QColor ink = QColor::fromRgba(kInkColour);
    QPen pen(ink, layout.pen);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.fillRect(frame, QColor::fromRgba(kBackgroundColour));
    painter.drawRect(frame);

    const QRectF title(frame.x() + layout.title.x, frame.y() + layout.title.y, layout.title.width,
                       layout.title.height);
    painter.setFont(MakeFont(kTitlePoints));
    // Title and page label share one rectangle, one at its right side and the other at its left.
    painter.drawText(title, Qt::AlignRight | Qt::AlignTop, QString::fromStdString(m_Model.GetTitle()));
    painter.drawText(title, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(m_Model.PageLabel(page)));

    painter.setFont(MakeFont(kCellPoints));
    // The text keeps half the column's extra width from the cell's right side.
    const qreal inset = 3.0 * layout.pen;
    const std::vector<DataViewCell> cells = m_Model.PageCells(page);
    for (const DataViewCell& cell : cells) {
        const QRectF box = ToQt(cell.rect, tableOrigin);
        painter.drawRect(box);
        painter.drawText(box.adjusted(0, 0, -inset, 0), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(cell.text));
    }
    if (!withPicks)
        return;
    const QColor pick = QColor::fromRgba(kPickColour);
    const CChartDataViewModel::PickedPoints& picks = m_Model.GetPicks();
    for (const DataViewCell& cell : cells) {
        // A negative point index marks a cell that belongs to no point and so is never
        // highlighted.
        if (cell.pointIndex >= 0 && picks.count(cell.pointIndex) != 0)
            painter.fillRect(ToQt(cell.rect, tableOrigin), pick);
    }
}

// first and last count from 1 and go through the model's PrintRange before use. When the printer
// cannot be started, nothing is printed and nobody is told here.
void CChartDataView::PrintPages(QPrinter& printer, int32_t first, int32_t last)
{
    const CChartDataViewModel::PageRange range = m_Model.PrintRange(first, last);
    printer.setDocName(QString());
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawing units of 1/300 inch whatever the printer's own resolution.
    const double scale = printer.resolution() / CChartDataViewModel::kUnitsPerInch;
    painter.scale(scale, scale);
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Inch);
    const double pen = m_Model.GetLayout().pen;
    // With a printable area of 8 by 10.5 inches the frame is 2400 - 150 = 2250 wide and 3150 high,
    // each less two pen widths.
    const QRectF frame(kPrintLeftMargin, 0,
                       printable.width() * CChartDataViewModel::kUnitsPerInch - kPrintLeftMargin - 2 * pen,
                       printable.height() * CChartDataViewModel::kUnitsPerInch - 2 * pen);
    for (int32_t page = range.first; page <= range.last; ++page) {
        // The printer starts on a fresh page, so a break before the first one would put out an
        // empty sheet.
        if (page != range.first)
            printer.newPage();
        // Printed pages count from 1, the model's from 0: a range of 2 to 4 draws the indexes 1, 2
        // and 3.
        const int32_t index = page - 1;
        // Centres the table in the frame; the height is asked for page by page, while the width is
        // the same for all.
        const QPointF origin(frame.center().x() - m_Model.TableWidth() / 2,
                             frame.center().y() - m_Model.TableHeight(index) / 2);
        DrawPage(painter, index, frame, origin, false);
    }
    painter.end();
}

void CChartDataView::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    // At this resolution one printer dot is one drawing unit, and the scale in PrintPages is 1.
    printer.setResolution(static_cast<int>(CChartDataViewModel::kUnitsPerInch));
    const int32_t pages = m_Model.GetPageCount();
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setMinMax(1, pages);
    printer.setPrintRange(QPrinter::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A first page of 0 means that no range was set, and then all pages are printed.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        PrintPages(printer, printer.fromPage(), printer.toPage());
    else
        PrintPages(printer, 1, pages);
}
