#include "ui/kit/CtrlEditDouble.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "foundation/Diagnostics.h"
#include "ui/kit/ControlNotifyEvent.h"

namespace {
constexpr const char* kModule = "CtrlEditDouble";
}

CCtrlEditDouble::CCtrlEditDouble(QWidget* parent) : QLineEdit(parent) {}

bool CCtrlEditDouble::Init(int decimals, const std::string& unitText, int buddyId, bool rangeOn, double minimum,
                           double maximum, const std::string& ownerText, unsigned notifyMessage)
{
    return m_model.Init(decimals, unitText, buddyId, rangeOn, minimum, maximum, ownerText, notifyMessage);
}

void CCtrlEditDouble::SetValue(double value, int decimals)
{
    setText(QString::fromStdString(m_model.SetValue(value, decimals)));
}

bool CCtrlEditDouble::Validate()
{
    // Telling the parent may open a window and take the focus away; the loss
    // of focus must not validate a second time meanwhile.
    m_model.SetValidating(true);
    bool inRange = true;
    if (const std::optional<double> bound = m_model.RangeCorrection()) {
        SetValue(*bound);
        inRange = false;
    }
    if (const unsigned message = m_model.GetNotifyMessage(); message != 0) {
        QWidget* owner = parentWidget();
        if (owner != nullptr && message <= ControlNotifyEvent::kLastMessage) {
            ControlNotifyEvent notice(message, GetControlId(), 1);
            QCoreApplication::sendEvent(owner, &notice);
        } else if (owner != nullptr) {
            ReportAssert(kModule, __LINE__); // beyond Qt's user event types
        }
        emit NotifyParent(message, GetControlId(), 1);
    }
    m_model.SetValidating(false);
    return inRange;
}

void CCtrlEditDouble::StoreValue(double value, bool reformat)
{
    const std::string shown = m_model.StoreValue(value);
    if (reformat)
        setText(QString::fromStdString(shown));
}

void CCtrlEditDouble::Apply()
{
    Validate();
    StoreText(true);
}

void CCtrlEditDouble::SetControlId(int id) { setProperty(kControlIdProperty, id); }

int CCtrlEditDouble::GetControlId() const
{
    const QVariant id = property(kControlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

void CCtrlEditDouble::StoreText(bool reformat)
{
    StoreValue(CCtrlEditDoubleModel::ReadText(text().toStdString()), reformat);
}

void CCtrlEditDouble::CheckBuddy() const
{
    const int buddy = m_model.GetBuddyId();
    if (buddy == -1)
        return;
    const QWidget* owner = parentWidget();
    if (owner != nullptr) {
        for (const QObject* sibling : owner->children()) {
            const QVariant id = sibling->property(kControlIdProperty);
            if (id.isValid() && id.toInt() == buddy)
                return;
        }
    }
    ReportAssert(kModule, __LINE__);
}

void CCtrlEditDouble::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        Apply();
        return;
    }
    if (key == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event);
        StoreText(false);
        return;
    }
    if (key == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(event);
        StoreText(false);
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) {
        // Keys that type nothing (arrows, Home, End) move about as usual.
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QList<uint> characters = typed.toUcs4();
    for (uint c : characters) {
        if (!CCtrlEditDoubleModel::IsAcceptedCharacter(c)) {
            // Not typed into the field, but handed on: Escape must still
            // reach the dialog and close it.
            event->ignore();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
    StoreText(false);
}

void CCtrlEditDouble::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        StoreText(true);
    QLineEdit::mousePressEvent(event);
}

void CCtrlEditDouble::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        selectAll();
}

void CCtrlEditDouble::focusOutEvent(QFocusEvent* event)
{
    if (!m_model.IsValidating()) {
        Apply();
        CheckBuddy();
    }
    QLineEdit::focusOutEvent(event);
}
