#pragma once
// A chart container's floating label: the point label beside the time cursor
// or the legend at the top right. It is a child window of the container that
// paints nothing and takes neither mouse nor focus; the container draws it
// into its own picture with DrawTo at the window's place. The decisions are
// CDataWndLayout's.
#include <QFont>
#include <QWidget>

#include <cstdint>

#include "ui/charts/DataWndLayout.h"

class QPainter;

class CDataWnd : public QWidget {
    Q_OBJECT
public:
    // No window yet: Place or Create makes it.
    CDataWnd(uint32_t fillColour, uint32_t borderColour);

    // Makes the window a child of owner when it is none yet; true when it is one.
    bool Create(QWidget& owner);
    bool Exists() const { return m_bCreated; }

    // The owner fills the rows directly or through UpdateRows.
    DataLabelRows& Rows() { return m_Layout.Rows(); }
    const CDataWndLayout& Layout() const { return m_Layout; }

    // Creates the window when needed (false when that fails), measures the
    // rows and works out the place: beside the cursor's x in values mode, else
    // at the owner's top right. Shows nothing.
    bool Place(QWidget& owner, int32_t x, bool valuesMode);
    // With rows moves the window to its place and shows it, without rows
    // hides it; false when there is no window.
    bool ShowOrHide();
    // Takes the rows and places the label beside the cursor's x; with none it
    // hides and gives false, as it does without a window.
    bool UpdateRows(const DataLabelRows& rows, QWidget& owner, int32_t x);
    // Draws the label with its top-left corner at (dx, dy).
    void DrawTo(int32_t dx, int32_t dy, QPainter& painter) const;

    void SetFillColour(uint32_t colour, bool redraw);
    void SetBorderColour(uint32_t colour, bool redraw);

    // Verdana 7 points, bold.
    static QFont LabelFont();

private:
    // The label is seen in its owner's drawing: that is what a redraw repaints.
    void RedrawOwner();

    CDataWndLayout m_Layout;
    QFont m_Font;
    bool m_bCreated = false;
};
