#pragma once
// The "Chart Data View" window: one chart's points as a paged table of index,
// x and y, its cells picked by clicks (shared with the chart container, which
// highlights the same points), printed page by page. The page is drawn at 300
// dots per inch, for the window into a picture of its own that is shown
// scaled, for the printer directly. What it shows is CChartDataViewModel's.
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "ui/charts/ChartDataViewModel.h"

class CChartContainerModel;
class CPageCtrl;
class QPainter;
class QPrinter;
class QPushButton;

class CChartDataView : public QWidget {
    Q_OBJECT
public:
    // A top-level window; the owner hears of picks and closes the view.
    explicit CChartDataView(IChartDataViewOwner* owner);
    ~CChartDataView() override;

    // Places the window 50 pixels right of and above the container's parent
    // window, or inside the top-right corner of the work area when it would
    // not lie wholly in it.
    void PlaceBeside(const QWidget* parentWindow);

    void SetChartData(const CChart& chart, bool clearPicks, const CChartContainerModel& container);
    // True when the chart lost its last point and the owner was asked to close the view.
    bool OnChartChanged(const CChart& chart, uint32_t kind, const CChartContainerModel& container,
                        const std::optional<CChartDataViewModel::RemovedRange>& removed = std::nullopt);
    // Before the slow layout of a large chart new to the view: "Calculating
    // Layout" over the whole window.
    void ShowCalculatingLayout(int32_t chartIndex, size_t pointCount);

    // A page command, Print or Close.
    void OnCommand(int32_t command);
    // Prints pages first..last (from 1, limited to the table's pages) on the
    // printer, one printer page each; the print command asks for them first.
    void PrintPages(QPrinter& printer, int32_t first, int32_t last);

    const CChartDataViewModel& Model() const { return m_Model; }
    CPageCtrl* PageButton(int32_t command) const;
    QPushButton* PrintButton() const { return m_pPrint; }
    QPushButton* CloseButton() const { return m_pClose; }
    // The picture of the last painting, one drawing unit a pixel.
    const QImage& Image() const { return m_Image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Measurer;

    void UpdateSurface();
    void UpdateButtons();
    void PlaceButtons();
    void Print();
    // Draws the frame, title, page label, header row and cells of a page,
    // with the table's top-left corner at tableOrigin.
    void DrawPage(QPainter& painter, int32_t page, const QRectF& frame, const QPointF& tableOrigin,
                  bool withPicks) const;

    CChartDataViewModel m_Model;
    std::unique_ptr<Measurer> m_pMeasurer;
    // First, previous, next, last.
    std::array<CPageCtrl*, 4> m_PageButtons{};
    QPushButton* m_pPrint = nullptr;
    QPushButton* m_pClose = nullptr;
    QImage m_Image;
    bool m_bCalculating = false;
};
