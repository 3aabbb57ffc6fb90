#include "ui/grids/GridScrollBar.h"

#include <QSignalBlocker>

#include "foundation/Diagnostics.h"
#include "ui/grids/GridScrollCodes.h"

CGridScrollBar::CGridScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    connect(this, &QAbstractSlider::actionTriggered, this, &CGridScrollBar::OnAction);
}

void CGridScrollBar::OnAction(int action)
{
    // The slider has moved its slider position for the action but not its
    // value yet; the position is taken from the value as it stood.
    const std::optional<int> target =
        GridScrollTarget(GridScrollCodeOfAction(action), value(), pageStep(), sliderPosition());
    if (!target) {
        // These codes leave the grid where it is, so the bar stays too.
        const QSignalBlocker quiet(this);
        setSliderPosition(value());
        return;
    }
    setValue(*target);
    NotifyGrid();
}

void CGridScrollBar::ScrollBy(int delta)
{
    setValue(value() + delta);
    NotifyGrid();
}

void CGridScrollBar::SetPosition(int position)
{
    if (position == value())
        return;
    setValue(position);
    NotifyGrid();
}

void CGridScrollBar::ScrollToEnd()
{
    setValue(maximum());
    NotifyGrid();
}

void CGridScrollBar::NotifyGrid()
{
    if (parentWidget() == nullptr) {
        ReportAssert("GridScrollBar", __LINE__);
        return;
    }
    emit Scrolled();
}
