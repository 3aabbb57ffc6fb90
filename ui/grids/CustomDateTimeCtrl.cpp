/*
 * Edits a multi-field value in a grid cell with one small line edit that moves from field to
 * field. m_Fields holds the value and the field rectangles; keys, characters and clicks go to it,
 * and Apply carries out the Step it returns. StartEditDerived has to run first, as it supplies the
 * font sizes, origin and text. DrawContent paints the whole value, and GetEditText commits the
 * current field and returns the result.
 */
#include "ui/grids/CustomDateTimeCtrl.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/Diagnostics.h"
#include "ui/grids/GridEditorHost.h"

namespace {

constexpr const char* kSource = "CustomDateTimeCtrl";

QRect ToQRect(const GridRect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

} // namespace

CCustomDateTimeCtrl::CCustomDateTimeCtrl(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    // Not shown with its parent until an edit starts.
    hide();
}

void CCustomDateTimeCtrl::StartEditDerived(IGridEditorHost* grid, int32_t clickX, int32_t clickY,
                                           int32_t /*displayColumn*/, int32_t /*displayRow*/,
                                           std::string startText, const QRect& cellRect, int32_t textOffset,
                                           char32_t firstCharacter, bool /*multiLine*/)
{
    // Nothing has been changed yet, so a refused start leaves the widget as it was.
    if (grid == nullptr || m_pGrid == nullptr) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    // Changing the parent hides a widget, so this has to come before show.
    if (QWidget* parent = grid->EditorParent(); parent != nullptr && parentWidget() != parent)
        setParent(parent);
    setGeometry(QRect());
    const QFont font = grid->NormalFont();
    setFont(font);
    // Field sizes depend on the font, so they are set before Begin, whose step may already move
    // the widget over a field.
    LayoutFields(font);
    // Insets the cell by 4 at the left and top and by 2 at the right and bottom. For a cell at y
    // 100, a text offset of 6 gives 100 + 5 + 4 = 109; offsets 0 and 1 both give 104.
    m_EditorRect = RectFromEdges(cellRect.x() + 4, cellRect.y() + (textOffset != 0 ? textOffset - 1 : 0) + 4,
                                 RightEdge(cellRect) - 2, BottomEdge(cellRect) - 2);
    setText(QString());
    Apply(m_Fields.Begin(startText, m_EditorRect.x(), m_EditorRect.y(), clickX, clickY, firstCharacter));
    // An edit opened by typing puts the caret at 0; one opened by a click takes the distance from
    // the inset text edge, so a click at 130 in a cell at 100 gives 26.
    const auto caretX = static_cast<int16_t>(firstCharacter != 0 ? 0 : clickX - cellRect.x() - 4);
    m_bWindowUp = true;
    show();
    raise();
    PlaceCaret(this, caretX);
}

void CCustomDateTimeCtrl::LayoutFields(const QFont& font)
{
    const QFontMetrics metrics(font);
    m_Fields.LayoutFields(metrics.horizontalAdvance(QStringLiteral("00")), metrics.horizontalAdvance(QStringLiteral(".")),
                          metrics.horizontalAdvance(QStringLiteral("0")), metrics.height());
}

// The text goes in before the move because MoveOverField repaints at once; the other way round the
// old field's text would flash at the new place.
void CCustomDateTimeCtrl::Apply(const DurationEditFields::Step& step)
{
    if (step.showText)
        ShowFieldText();
    if (step.moved)
        MoveOverField();
}

void CCustomDateTimeCtrl::ShowFieldText()
{
    setText(QString::fromStdString(m_Fields.FieldText()));
    selectAll();
}

void CCustomDateTimeCtrl::MoveOverField()
{
    setGeometry(ToQRect(m_Fields.CurrentFieldRect()));
    repaint();
}

std::string CCustomDateTimeCtrl::WindowText() const
{
    return text().toStdString();
}

bool CCustomDateTimeCtrl::event(QEvent* event)
{
    // Tab moves between the fields, not along the focus chain.
    if (QKeyEvent* tab = TabKeyPress(event)) {
        keyPressEvent(tab);
        return true;
    }
    return QLineEdit::event(event);
}

void CCustomDateTimeCtrl::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    using Key = DurationEditFields::Key;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    switch (event->key()) {
    // Shift+Tab usually arrives as Key_Backtab, but Tab with the shift modifier is handled too.
    case Qt::Key_Tab:
        Apply(m_Fields.OnKey(shift ? Key::ShiftTab : Key::Tab, WindowText()));
        return;
    case Qt::Key_Backtab:
        Apply(m_Fields.OnKey(Key::ShiftTab, WindowText()));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter and Escape differ only in the first argument, true here and false there. Both
        // return straight after the call, so nothing here touches the editor once the grid has
        // ended the edit.
        if (m_pGrid != nullptr)
            m_pGrid->EndEditCell(true, true, false);
        return;
    case Qt::Key_Escape:
        if (m_pGrid != nullptr)
            m_pGrid->EndEditCell(false, true, false);
        return;
    case Qt::Key_Left:
        Apply(m_Fields.OnKey(Key::Left, WindowText()));
        return;
    case Qt::Key_Right:
        Apply(m_Fields.OnKey(Key::Right, WindowText()));
        return;
    case Qt::Key_Up:
        Apply(m_Fields.OnKey(Key::Up, WindowText()));
        return;
    case Qt::Key_Down:
        Apply(m_Fields.OnKey(Key::Down, WindowText()));
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // UTF-32 makes a character outside the 16-bit range count as one; only the first character of
    // the event is used.
    const char32_t character = typed.isEmpty() ? 0 : typed.toUcs4().value(0);
    if (character == 0 || character == 127 || event->key() == Qt::Key_Delete) {
        // Keys that type nothing keep the edit's own handling.
        QLineEdit::keyPressEvent(event);
        // QLineEdit ignores keys it has no use for, and an ignored key event would travel on to
        // the parent widget.
        event->accept();
        return;
    }
    // Of the characters, only digits count; the rest, the clipboard's
    // shortcuts among them, do nothing.
    if ((event->modifiers() & Qt::ControlModifier) == 0)
        Apply(m_Fields.OnChar(character));
}

void CCustomDateTimeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // Done after the base class, whose click handling can leave a bare caret or a partial
    // selection.
    selectAll();
}

void CCustomDateTimeCtrl::GetEditText(std::string& out)
{
    // Keys passed on to QLineEdit, such as Delete, change the visible text without m_Fields
    // knowing, so the text is committed before the value is read.
    m_Fields.CommitField(WindowText());
    out = m_Fields.ValueText();
    StripControlChars(out);
}

void CCustomDateTimeCtrl::UpdatePosition()
{
    if (!m_bWindowUp || m_pGrid == nullptr)
        return;
    // Unlike MoveOverField this clips to the data area; a field wholly outside it leaves the
    // widget with no area.
    setGeometry(ToQRect(m_Fields.CurrentFieldRect()).intersected(m_pGrid->DataArea()));
    repaint();
}

void CCustomDateTimeCtrl::FocusEditor()
{
    setFocus(Qt::OtherFocusReason);
}

// Only hides the widget, so a later StartEditDerived can use it again. With m_bWindowUp cleared,
// UpdatePosition does nothing in between.
void CCustomDateTimeCtrl::DestroyEditor()
{
    m_bWindowUp = false;
    hide();
}

void CCustomDateTimeCtrl::DrawContent(QPainter& painter)
{
    // The oversized rectangle only anchors the text at the fields' origin; its far edges never
    // limit the value.
    const QRect area(m_Fields.OriginX(), m_Fields.OriginY(), 1 << 16, 1 << 16);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(m_Fields.ValueText()));
}

// Reports each click as handled, even when the step changes nothing. The point is passed
// unconverted, so it must use the same coordinates as the origin given to Begin.
bool CCustomDateTimeCtrl::OnClickInCell(Qt::KeyboardModifiers /*modifiers*/, const QPoint& point)
{
    Apply(m_Fields.ClickAt(point.x(), point.y(), WindowText()));
    return true;
}
