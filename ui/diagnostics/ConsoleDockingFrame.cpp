/*
 * Connects the diagnostics reader to the console view through the observer mechanism.
 * ObserverNotify is entered in two ways: with a payload it only queues the codes, and without one,
 * from the pump, it does the work on the window.
 */
#include "ui/diagnostics/ConsoleDockingFrame.h"

#include "diagnostics/DiagnosticReader.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "ui/diagnostics/DiagnosticConsoleView.h"
#include "ui/kit/AppMainWindow.h"

CConsoleDockingFrame::CConsoleDockingFrame(QWidget* parent) : CBrenikFrameWnd(kDefaultBarPosition, parent)
{
    GetObserverNotification().Register(this);
}

CConsoleDockingFrame::~CConsoleDockingFrame()
{
    GetObserverNotification().Unregister(this);
    DetachFromAllNodes();
}

void CConsoleDockingFrame::SetConsoleView(CDiagnosticConsoleView* view)
{
    m_pView = view;
    setCentralWidget(view);
}

void CConsoleDockingFrame::AttachDiagnostics()
{
    // Uses the program's shared reader.
    AttachDiagnostics(GetDiagnosticReader());
}

void CConsoleDockingFrame::AttachDiagnostics(CDiagnosticReader& reader)
{
    m_pReader = &reader;
    // Attached before the first fill, so a message stored in between is still announced. Without a
    // view nothing is shown yet, and a later announcement catches up.
    AttachNodeToObserver(&reader);
    if (m_pView != nullptr)
        m_pView->ShowNewMessages(reader);
}

void CConsoleDockingFrame::OnLanguageChange()
{
    GetAppMainWindow().SetPaneTitle(m_PaneId, GetLang().GetText(kTitleText));
}

void CConsoleDockingFrame::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // Widgets may be touched only on the main thread, so no view call belongs in this branch.
    if (payload != nullptr) {
        // The reader's thread, or whichever logged: only note it for the pump.
        AddPendingCodes(low, high);
        return;
    }
    if ((low & ONT_LanguageChanged) != 0)
        OnLanguageChange();
    if ((low & ONT_DiagNewMsg) != 0 && m_pView != nullptr && m_pReader != nullptr)
        m_pView->ShowNewMessages(*m_pReader);
    ClearPendingCodes(low, high);
}
