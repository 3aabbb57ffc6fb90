#pragma once
// What every in-place cell editor shares with the grid that starts it. An
// editor class derives from its widget first and from this class second;
// the grid holds this part. The grid starts an edit with the cell's text,
// its rectangle and the way the edit began, has the editor follow scrolling,
// paint itself into the grid and take clicks into the edited cell, and ends
// it by taking the editor's text back or dropping it.
#include <cstdint>
#include <string>

#include <QPoint>
#include <QRect>

class IGridEditorHost;
class QEvent;
class QKeyEvent;
class QPainter;
class QWidget;

class CCustomEditCtrlBase {
public:
    CCustomEditCtrlBase() = default;
    virtual ~CCustomEditCtrlBase() = default;
    CCustomEditCtrlBase(const CCustomEditCtrlBase&) = delete;
    CCustomEditCtrlBase& operator=(const CCustomEditCtrlBase&) = delete;

    // The edited value, every character below 32 removed.
    virtual void GetEditText(std::string& out) = 0;
    virtual bool IsTextChanged() { return false; }
    // Over the cell, clipped to the grid's data area.
    virtual void UpdatePosition() = 0;
    virtual void FocusEditor() = 0;
    virtual void DestroyEditor() = 0;
    // Into the grid's paint, after the frame.
    virtual void DrawContent(QPainter& painter);
    // A left click (grid coordinates) inside the edited cell; true takes it.
    virtual bool OnClickInCell(Qt::KeyboardModifiers modifiers, const QPoint& point);
    // Fills and shows the editor window.
    virtual void StartEditDerived(IGridEditorHost* grid, int32_t clickX, int32_t clickY, int32_t displayColumn,
                                  int32_t displayRow, std::string startText, const QRect& cellRect,
                                  int32_t textOffset, char32_t firstCharacter, bool multiLine) = 0;

    // The one way a grid starts an edit. click: the client point of a double
    // click, (0, 0) for an edit begun by typing or after the grid scrolled,
    // (0, 1) for the edit command; any point but (0, 0) starts in mouse mode,
    // where the arrows move the caret and not the grid's selection.
    // textOffset: the text's distance from the cell's top; firstCharacter:
    // the character typed to begin the edit, or 0.
    void StartEdit(IGridEditorHost* grid, const QPoint& click, int32_t displayColumn, int32_t displayRow,
                   const std::string& startText, const QRect& cellRect, bool multiLine, int32_t textOffset,
                   char32_t firstCharacter);
    void EndEdit();
    bool ContainsPoint(const QPoint& point) const;
    // OnClickInCell for a point in the cell; false for any other.
    bool HandleClickAt(Qt::KeyboardModifiers modifiers, const QPoint& point);
    // While editing: the cell in the window colour, framed in black, and the content.
    void DrawEditFrame(QPainter& painter);
    void UpdatePositionIfEditing();
    static void StripControlChars(std::string& text);
    // The Tab or Shift+Tab press an editor keeps from the focus chain; null
    // for any other event.
    static QKeyEvent* TabKeyPress(QEvent* event);
    // Clicks the editor at (x, 0) to put the caret there, without this
    // click counting as the user's.
    void PlaceCaret(QWidget* editor, int32_t x);

    IGridEditorHost* OwnerGrid() const { return m_pGrid; }
    bool IsEditing() const { return m_bEditing != 0; }
    bool IsMouseMode() const { return m_bMouseMode; }
    int32_t CellColumn() const { return m_CellColumn; }
    int32_t CellRow() const { return m_CellRow; }
    const QRect& CellRect() const { return m_CellRect; }
    const QRect& EditorRect() const { return m_EditorRect; }

protected:
    // A rectangle from its edges, right and bottom outside it.
    static QRect RectFromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom);
    static int32_t RightEdge(const QRect& rect) { return rect.x() + rect.width(); }
    static int32_t BottomEdge(const QRect& rect) { return rect.y() + rect.height(); }

    IGridEditorHost* m_pGrid = nullptr;
    bool m_bMouseMode = false;
    bool m_bSimulatedClick = true;
    int32_t m_bEditing = 0;
    int32_t m_CellColumn = -1;
    int32_t m_CellRow = -1;
    QRect m_CellRect;
    QRect m_EditorRect;
};
