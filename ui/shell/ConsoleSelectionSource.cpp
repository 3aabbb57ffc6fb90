#include "ui/shell/ConsoleSelectionSource.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPlainTextEdit>

#include "diagnostics/DiagnosticReader.h"
#include "ui/diagnostics/ConsoleDockingFrame.h"
#include "ui/diagnostics/DiagnosticConsoleView.h"

CConsoleSelectionSource::CConsoleSelectionSource(CConsoleDockingFrame& frame) : QObject(&frame)
{
    frame.installEventFilter(this);
    if (CDiagnosticConsoleView* view = frame.ConsoleView()) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
}

std::vector<CXNode*> CConsoleSelectionSource::GetSelection()
{
    return {&GetDiagnosticReader()};
}

bool CConsoleSelectionSource::eventFilter(QObject* watched, QEvent* event)
{
    bool turnedTo = event->type() == QEvent::MouseButtonPress;
    if (event->type() == QEvent::FocusIn) {
        // Turned to from the keyboard; the window coming back to the front or
        // a closed pop-up is no turn to the pane, and a click is the press's.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            turnedTo = true;
            break;
        default:
            break;
        }
    }
    if (turnedTo && m_Activated)
        m_Activated(*this);
    return QObject::eventFilter(watched, event);
}
