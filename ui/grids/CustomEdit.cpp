#include "ui/grids/CustomEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "ui/grids/GridEditorHost.h"

namespace {

constexpr const char* kSource = "CustomEdit";

// The character a key press types, as the platform's character message
// would carry it: control keys as their control codes, Ctrl with a letter as
// its code below 32; 0 for a key that types nothing.
char32_t TypedCharacter(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    const char32_t character = text.toUcs4().value(0);
    if (character == 127)
        return 0;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) &&
        ((character >= U'a' && character <= U'z') || (character >= U'A' && character <= U'Z')))
        return (character & 0x1F);
    return character;
}

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

CCustomEdit::CCustomEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(kTextLimit);
    // Not shown with its parent until an edit starts.
    hide();
    connect(this, &QLineEdit::textEdited, this, [this] { OnTextUpdate(); });
}

void CCustomEdit::SetWindowText(const std::string& text)
{
    setText(QString::fromStdString(text));
}

void CCustomEdit::StartEditDerived(IGridEditorHost* grid, int32_t clickX, int32_t /*clickY*/,
                                   int32_t /*displayColumn*/, int32_t /*displayRow*/, std::string startText,
                                   const QRect& cellRect, int32_t textOffset, char32_t firstCharacter,
                                   bool /*multiLine*/)
{
    if (grid == nullptr || m_pGrid == nullptr) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    m_StartText = std::move(startText);
    if (QWidget* parent = grid->EditorParent(); parent != nullptr && parentWidget() != parent)
        setParent(parent);
    // The limit is on typing: the whole cell text is still shown, so that
    // committing it unchanged loses nothing.
    setMaxLength(std::max(kTextLimit, static_cast<int>(QString::fromStdString(m_StartText).size())));
    setFont(grid->NormalFont());
    m_EditorRect = RectFromEdges(cellRect.x() + 4, cellRect.y() + textOffset + 3, RightEdge(cellRect) - 4,
                                 BottomEdge(cellRect) - 5);
    SetWindowText(std::string());
    int16_t caretX = 0;
    if (firstCharacter == 0) {
        SetWindowText(m_StartText);
        caretX = static_cast<int16_t>(clickX - cellRect.x() - 4);
    } else {
        char32_t character = firstCharacter;
        if (character >= 32 && grid->ValidateCharAt(m_CellColumn, m_CellRow, &character))
            SetWindowText(QString::fromUcs4(&character, 1).toStdString());
        caretX = static_cast<int16_t>(cellRect.width());
    }
    // Until something is typed, a refused text goes back to the one the edit began with.
    m_LastAccepted = text().toStdString();
    setGeometry(m_EditorRect);
    show();
    raise();
    m_bWindowUp = true;
    PlaceCaret(this, caretX);
    if (firstCharacter == 0)
        selectAll();
}

bool CCustomEdit::event(QEvent* event)
{
    // Tab belongs to the edit, not to the focus chain.
    if (QKeyEvent* tab = TabKeyPress(event)) {
        keyPressEvent(tab);
        return true;
    }
    return QLineEdit::event(event);
}

void CCustomEdit::keyPressEvent(QKeyEvent* event)
{
    // Whatever the edit does not use stays with it, as in an edit window:
    // the grid behind sees only what is passed on below.
    event->accept();
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || (IsArrow(key) && !m_bMouseMode)) {
        if (m_pGrid != nullptr)
            m_pGrid->ForwardKeyDown(event);
        event->accept();
        // A change of the grid's selection ends the edit.
        if (!IsEditing())
            return;
    }
    char32_t character = TypedCharacter(event);
    if (character == 0) {
        QLineEdit::keyPressEvent(event);
        event->accept();
        return;
    }
    if (!IsEditing() || m_pGrid == nullptr)
        return;
    const char32_t typed = character;
    if (character < 32) {
        QLineEdit::keyPressEvent(event);
    } else if (m_pGrid->ValidateCharAt(m_CellColumn, m_CellRow, &character)) {
        if (character == typed)
            QLineEdit::keyPressEvent(event);
        else if (character >= 32)
            insert(QString::fromUcs4(&character, 1));
    }
    event->accept();
    m_LastAccepted = text().toStdString();
    if (character == 13)
        m_pGrid->EndEditCell(true, true, false);
    else if (character == 27)
        m_pGrid->EndEditCell(false, true, false);
}

void CCustomEdit::OnTextUpdate()
{
    if (!IsEditing() || m_pGrid == nullptr)
        return;
    std::string current = text().toStdString();
    if (m_pGrid->ValidateTextAt(m_CellColumn, m_CellRow, &current))
        return;
    SetWindowText(m_LastAccepted);
    PlaceCaret(this, static_cast<int16_t>(m_CellRect.width()));
    repaint();
}

void CCustomEdit::mousePressEvent(QMouseEvent* event)
{
    if (!m_bSimulatedClick)
        m_bMouseMode = true;
    QLineEdit::mousePressEvent(event);
}

void CCustomEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The edit's own context menu gives the focus back; hiding the window at
    // the end of an edit is no second end.
    if (event->reason() == Qt::PopupFocusReason || !IsEditing() || m_pGrid == nullptr)
        return;
    m_pGrid->OnEditorKillFocus(QApplication::focusWidget());
}

void CCustomEdit::GetEditText(std::string& out)
{
    out = text().toStdString();
    StripControlChars(out);
}

bool CCustomEdit::IsTextChanged()
{
    return text().toStdString() != m_StartText;
}

void CCustomEdit::UpdatePosition()
{
    if (!m_bWindowUp)
        return;
    if (m_pGrid == nullptr) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    setGeometry(m_EditorRect.intersected(m_pGrid->DataArea()));
    repaint();
}

void CCustomEdit::FocusEditor()
{
    setFocus(Qt::OtherFocusReason);
}

void CCustomEdit::DestroyEditor()
{
    m_bWindowUp = false;
    hide();
}
