#pragma once
// The scroll bar a grid puts along each side: it moves itself for the user's
// actions and tells the grid after every change it made, so that the grid
// can end an edit and repaint.
#include <QScrollBar>

class CGridScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CGridScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The position moved by delta (limited to the range), then the grid is told.
    void ScrollBy(int delta);
    // When different from the current position: set, then the grid is told.
    void SetPosition(int position);
    void ScrollToEnd();

signals:
    // The position was changed here; the grid answers with its scrolled handling.
    void Scrolled();

private:
    void OnAction(int action);
    void NotifyGrid();
};
