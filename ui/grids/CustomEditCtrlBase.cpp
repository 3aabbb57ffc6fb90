#include "ui/grids/CustomEditCtrlBase.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPalette>
#include <QWidget>

#include "foundation/Diagnostics.h"
#include "ui/grids/GridEditorHost.h"

namespace {

constexpr const char* kSource = "CustomEditCtrlBase";

} // namespace

void CCustomEditCtrlBase::DrawContent(QPainter& /*painter*/)
{
}

bool CCustomEditCtrlBase::OnClickInCell(Qt::KeyboardModifiers /*modifiers*/, const QPoint& /*point*/)
{
    return true;
}

void CCustomEditCtrlBase::StartEdit(IGridEditorHost* grid, const QPoint& click, int32_t displayColumn,
                                    int32_t displayRow, const std::string& startText, const QRect& cellRect,
                                    bool multiLine, int32_t textOffset, char32_t firstCharacter)
{
    m_pGrid = grid;
    if (m_pGrid == nullptr) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    m_bMouseMode = click != QPoint(0, 0);
    m_pGrid->SetPreTranslation(false);
    m_CellColumn = displayColumn;
    m_CellRow = displayRow;
    m_bEditing = 1;
    m_CellRect = cellRect;
    StartEditDerived(grid, click.x(), click.y(), displayColumn, displayRow, startText, m_CellRect, textOffset,
                     firstCharacter, multiLine);
}

void CCustomEditCtrlBase::EndEdit()
{
    if (m_bEditing == 0)
        return;
    m_bEditing = 0;
    m_CellColumn = -1;
    m_CellRow = -1;
    DestroyEditor();
    if (m_pGrid != nullptr)
        m_pGrid->SetPreTranslation(true);
}

bool CCustomEditCtrlBase::ContainsPoint(const QPoint& point) const
{
    return point.x() >= m_CellRect.x() && point.x() < RightEdge(m_CellRect) && point.y() >= m_CellRect.y() &&
           point.y() < BottomEdge(m_CellRect);
}

bool CCustomEditCtrlBase::HandleClickAt(Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    if (!ContainsPoint(point))
        return false;
    return OnClickInCell(modifiers, point);
}

void CCustomEditCtrlBase::DrawEditFrame(QPainter& painter)
{
    if (m_bEditing == 0)
        return;
    QWidget* parent = m_pGrid != nullptr ? m_pGrid->EditorParent() : nullptr;
    const QColor window = (parent != nullptr ? parent->palette() : QApplication::palette()).color(QPalette::Base);
    painter.save();
    // The outline runs on the cell's left and top edges and one pixel inside
    // its shortened right edge and its bottom edge.
    const QRect shortened = RectFromEdges(m_CellRect.x(), m_CellRect.y(), RightEdge(m_CellRect) - 1,
                                          BottomEdge(m_CellRect));
    painter.fillRect(shortened, window);
    QPen pen(Qt::black);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(shortened.adjusted(0, 0, -1, -1));
    painter.restore();
    DrawContent(painter);
}

void CCustomEditCtrlBase::UpdatePositionIfEditing()
{
    if (m_bEditing != 0)
        UpdatePosition();
}

void CCustomEditCtrlBase::StripControlChars(std::string& text)
{
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
}

void CCustomEditCtrlBase::PlaceCaret(QWidget* editor, int32_t x)
{
    if (editor == nullptr)
        return;
    m_bSimulatedClick = true;
    // A press into an edit window takes the focus, as the user's would.
    editor->setFocus(Qt::MouseFocusReason);
    const QPointF local(x, 0);
    const QPointF global = editor->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &release);
    m_bSimulatedClick = false;
}

QRect CCustomEditCtrlBase::RectFromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

QKeyEvent* CCustomEditCtrlBase::TabKeyPress(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return nullptr;
    auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ? key : nullptr;
}
