/*
 * Turns a read-only line edit into the display and input source of a multi-field control. Keys,
 * left clicks and focus go in through the event handlers to the control; SetWindowText,
 * SelectRange and CharFromPos are the way back, by which text and selection are set and a point is
 * resolved. The mouse and key handlers leave out the QLineEdit versions, so the base class never
 * moves the selection by itself. Colours live in the palette and font forms in the widget's font,
 * with flags beside them that tell the setters what they replace.
 */
#include "ui/properties/GCColorEdit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/properties/GCMultiFieldEdit.h"

CGCColorEdit::CGCColorEdit(QWidget* parent) : QLineEdit(parent)
{
    // Read-only draws no caret and lets nothing change the text but the control.
    setReadOnly(true);
    // Unlike NoContextMenu, this policy does not pass the request on to the parent; right presses
    // arrive in mousePressEvent, which drops them.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, Qt::black);
        colours.setColor(group, QPalette::Text, Qt::white);
    }
    setPalette(colours);
}

CGCColorEdit::~CGCColorEdit() = default;

// The old control is detached before the new one is attached, so passing the same control again
// still ends with it attached. Null just detaches.
void CGCColorEdit::SetControl(CGCMultiFieldEdit* control)
{
    if (m_pControl != nullptr)
        m_pControl->SetWindow(nullptr);
    m_pControl = control;
    if (m_pControl != nullptr)
        m_pControl->SetWindow(this);
}

// All three colour groups are written, so the colour stays the same when the window loses focus or
// is disabled.
QColor CGCColorEdit::SetBkColour(const QColor& colour)
{
    const QColor previous = palette().color(QPalette::Base);
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, colour);
    setPalette(colours);
    update();
    return previous;
}

QColor CGCColorEdit::SetTextColour(const QColor& colour)
{
    const QColor previous = palette().color(QPalette::Text);
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Text, colour);
    setPalette(colours);
    update();
    return previous;
}

void CGCColorEdit::GetBkColour(int& red, int& green, int& blue) const
{
    palette().color(QPalette::Base).getRgb(&red, &green, &blue);
}

void CGCColorEdit::GetTextColour(int& red, int& green, int& blue) const
{
    palette().color(QPalette::Text).getRgb(&red, &green, &blue);
}

// QFontInfo reports the family in use, which can differ from the requested one when that is not
// installed.
std::string CGCColorEdit::GetFontFaceName() const
{
    return QFontInfo(font()).family().toStdString();
}

// The current font is copied and one attribute changed, so family, size and the other forms
// survive.
bool CGCColorEdit::SetBold(bool bold)
{
    const bool previous = m_bBold;
    if (bold != m_bBold) {
        m_bBold = bold;
        QFont changed = font();
        changed.setWeight(bold ? QFont::Bold : QFont::Normal);
        setFont(changed);
    }
    return previous;
}

bool CGCColorEdit::SetItalic(bool italic)
{
    const bool previous = m_bItalic;
    if (italic != m_bItalic) {
        m_bItalic = italic;
        QFont changed = font();
        changed.setItalic(italic);
        setFont(changed);
    }
    return previous;
}

bool CGCColorEdit::SetUnderline(bool underline)
{
    const bool previous = m_bUnderline;
    if (underline != m_bUnderline) {
        m_bUnderline = underline;
        QFont changed = font();
        changed.setUnderline(underline);
        setFont(changed);
    }
    return previous;
}

bool CGCColorEdit::SetFontWeight(int weight)
{
    if (weight < 1 || weight > 1000)
        return false;
    QFont changed = font();
    // Qt 6 weights use the same 1 to 1000 scale, so a value between the named ones, such as 650,
    // passes through.
    changed.setWeight(static_cast<QFont::Weight>(weight));
    setFont(changed);
    return true;
}

bool CGCColorEdit::SetLogFont(const QFont& font)
{
    setFont(font);
    return true;
}

bool CGCColorEdit::SetPointFont(int points, const std::string& faceName)
{
    if (points <= 0)
        return false;
    setFont(QFont(QString::fromStdString(faceName), points));
    return true;
}

bool CGCColorEdit::SetNoBorder(bool noBorder)
{
    const bool previous = m_bNoBorder;
    m_bNoBorder = noBorder;
    UpdateFrame();
    return previous;
}

// False comes back only when false is asked for and already set; a change in either direction
// gives true.
bool CGCColorEdit::SetModalFrame(bool modalFrame)
{
    if (modalFrame == m_bModalFrame)
        return modalFrame;
    m_bModalFrame = modalFrame;
    UpdateFrame();
    return true;
}

bool CGCColorEdit::SetStaticEdge(bool staticEdge)
{
    if (staticEdge == m_bStaticEdge)
        return staticEdge;
    m_bStaticEdge = staticEdge;
    UpdateFrame();
    return true;
}

void CGCColorEdit::UpdateFrame()
{
    // The line edit has one frame: any frame option shows it, no border hides it.
    setFrame(!m_bNoBorder);
    update();
}

void CGCColorEdit::SetWindowText(const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    // setText clears the selection, which marks the current field, so an unchanged text is left
    // alone.
    if (shown != this->text())
        setText(shown);
}

void CGCColorEdit::SelectRange(int start, int end)
{
    // The end is exclusive and Qt wants a length: 3 to 5 becomes start 3, length 2.
    setSelection(start, end - start);
}

int CGCColorEdit::CharFromPos(int x, int y)
{
    return cursorPositionAt(QPoint(x, y));
}

uint32_t CGCColorEdit::KeyCodeOf(int qtKey)
{
    // Qt numbers Backspace, Delete and the arrows above 0x01000000, so they need explicit mapping.
    switch (qtKey) {
    case Qt::Key_Backspace:
        return CGCMultiFieldEdit::kKeyBack;
    case Qt::Key_Space:
        return CGCMultiFieldEdit::kKeySpace;
    case Qt::Key_Left:
        return CGCMultiFieldEdit::kKeyLeft;
    case Qt::Key_Up:
        return CGCMultiFieldEdit::kKeyUp;
    case Qt::Key_Right:
        return CGCMultiFieldEdit::kKeyRight;
    case Qt::Key_Down:
        return CGCMultiFieldEdit::kKeyDown;
    case Qt::Key_Delete:
        return CGCMultiFieldEdit::kKeyDelete;
    default:
        break;
    }
    // Letters and digits are their own codes; punctuation has other codes
    // ('.' would otherwise read as Delete).
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<uint32_t>(qtKey);
    return 0;
}

void CGCColorEdit::keyPressEvent(QKeyEvent* event)
{
    // Accepted even without a control, so the key does not travel on to the parent widget.
    event->accept();
    if (m_pControl == nullptr)
        return;
    m_pControl->OnKeyDown(KeyCodeOf(event->key()));
    const QString text = event->text();
    // Typing 7 gives OnKeyDown(55), then OnChar('7'); a full stop gives OnKeyDown(0), then
    // OnChar('.'). Text beyond ASCII or longer than one unit sends no character, which keeps the
    // cast to char lossless.
    if (text.size() == 1 && text.at(0).unicode() < 0x80)
        m_pControl->OnChar(static_cast<char>(text.at(0).unicode()));
    AfterInput();
}

void CGCColorEdit::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Focus is taken first, so an OnSetFocus it triggers runs before the click is handed over and
    // cannot override the field the click picks.
    setFocus(Qt::MouseFocusReason);
    if (m_pControl != nullptr) {
        const QPoint at = event->position().toPoint();
        m_pControl->OnLButtonDown(at.x(), at.y());
    }
}

void CGCColorEdit::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void CGCColorEdit::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the
// control sees one click, and the base class cannot select a word.
void CGCColorEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void CGCColorEdit::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

void CGCColorEdit::focusInEvent(QFocusEvent* event)
{
    // The base class may select the whole text on keyboard focus, so it runs before the control is
    // told.
    QLineEdit::focusInEvent(event);
    if (m_pControl != nullptr && m_pControl->IsLayoutSet())
        m_pControl->OnSetFocus();
}
