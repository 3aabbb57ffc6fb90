/*
 * Begin saves the painter, turns its coordinate system about the cell's centre and clips it; the
 * caller then draws in the rotated rectangle, and End restores the painter. Each save is matched
 * by one restore, whether End is called directly, by the next Begin or by the destructor.
 */
#include "ui/grids/RotatedDC.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include "foundation/Diagnostics.h"

CRotatedDC::~CRotatedDC()
{
    // The painter is not owned and must outlive an open drawing, since it is restored here.
    if (!m_Done)
        End();
}

int CRotatedDC::QuarterOf(int angle)
{
    // The division drops the remainder, so 135 gives 1; -90 gives -1 and then 3.
    const int quarter = (angle / 90) % 4;
    return quarter < 0 ? quarter + 4 : quarter;
}

CRotatedDC::Rect CRotatedDC::RotateRect(const Rect& rect, int quarter)
{
    if (quarter != 1 && quarter != 3)
        return rect;
    Rect turned;
    // Width and height change places about the centre: 0, 0, 100, 20 becomes 40, -40, 60, 60.
    turned.left = (rect.left + rect.right) / 2 - (rect.bottom - rect.top) / 2;
    turned.right = turned.left + (rect.bottom - rect.top);
    turned.top = (rect.top + rect.bottom) / 2 - (rect.right - rect.left) / 2;
    turned.bottom = turned.top + (rect.right - rect.left);
    return turned;
}

bool CRotatedDC::Begin(QPainter* target, const Rect& rect, int angle)
{
    if (!m_Done)
        End();
    if (target == nullptr || !target->isActive() || target->device() == nullptr ||
        target->device()->devType() == QInternal::Printer) {
        ReportAssert("RotatedDC", __LINE__);
        m_RotatedRect = {};
        return false;
    }
    m_pTarget = target;
    m_TargetRect = rect;
    m_Quarter = QuarterOf(angle);
    m_RotatedRect = RotateRect(rect, m_Quarter);

    // The rotated rectangle's centre is carried onto the target rectangle's
    // centre and turned about it.
    const double targetX = (rect.left + rect.right) / 2.0;
    const double targetY = (rect.top + rect.bottom) / 2.0;
    const double rotatedX = (m_RotatedRect.left + m_RotatedRect.right) / 2.0;
    const double rotatedY = (m_RotatedRect.top + m_RotatedRect.bottom) / 2.0;
    target->save();
    // Qt applies the last call first: the rotated centre moves to the origin, is turned, then
    // moves to the target's centre.
    target->translate(targetX, targetY);
    target->rotate(90.0 * m_Quarter);
    target->translate(-rotatedX, -rotatedY);
    // Like a drawing area of the rotated rectangle's size: nothing spills beside the cell.
    target->setClipRect(QRect(m_RotatedRect.left, m_RotatedRect.top, m_RotatedRect.right - m_RotatedRect.left,
                              m_RotatedRect.bottom - m_RotatedRect.top),
                        Qt::IntersectClip);
    m_Done = false;
    return true;
}

bool CRotatedDC::End()
{
    // Also the case after a refused Begin.
    if (m_pTarget == nullptr)
        return false;
    if (!m_Done) {
        m_pTarget->restore();
        m_Done = true;
    }
    m_pTarget = nullptr;
    m_RotatedRect = {};
    return true;
}
