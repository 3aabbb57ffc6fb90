/*
 * Puts the upload tree in a dockable pane and ties its toolbar to the main frame. One table
 * supplies the buttons, their texts and the command numbers, which serve both to find a button and
 * to ask the frame about its operation or post it. Showing the pane widens the trees' indent and
 * starts the timer that refreshes the buttons; hiding it undoes both. The frame pointer is kept in
 * the tree, and the methods that call the frame test it for null first.
 */
#include "ui/trees/UploadDockingFrame.h"

#include <QAction>
#include <QHideEvent>
#include <QShowEvent>
#include <QToolBar>

#include <string>

#include "foundation/Diagnostics.h"
#include "ui/trees/XTreeFrame.h"

namespace {
constexpr const char* kModule = "UploadDockingFrame";
constexpr int kIconSize = 16;
} // namespace

const std::vector<CUploadDockingFrame::ToolbarRow>& CUploadDockingFrame::ToolbarRows()
{
    static const std::vector<ToolbarRow> rows = {
        {51700, 5007, true, 780},    {51701, 5009, false, 783},   {51702, 5011, false, 788},
        {51703, 1278, false, 787},   {51705, 10000, true, 1948},  {51714, 10010, true, 1903},
        {51709, 10005, true, 1949},  {51710, 10006, false, 1958}, {51711, 10007, true, 1960},
        {51712, 10008, true, 1961},  {51713, 10009, false, 1959}, {51715, 10011, true, 1901},
        {51716, 10012, false, 1902}, {51717, 10013, false, 1899}, {51718, 10014, false, 1900},
    };
    return rows;
}

CUploadDockingFrame::CUploadDockingFrame(IXTreeFrame* frame, QWidget* parent)
    : CBrenikFrameWnd(kDefaultBarPosition, parent)
{
    m_pTree = new CXTreeUpload(this);
    m_pTree->SetFrame(frame);
    setCentralWidget(m_pTree);
    if (!CreateToolbar(kToolbarName)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const ToolbarRow& row : ToolbarRows())
        AddToolbarButton({row.commandId, row.iconResourceId, kIconSize, row.beginGroup});
    QObject::connect(Toolbar(), &QToolBar::actionTriggered, this, [this](QAction* action) { OnToolbarAction(action); });
    // The buttons must exist by now, since the texts are set on controls looked up by command
    // number. A virtual call in a constructor runs this class's own override.
    OnLanguageChange();
    // The operations' states change with the selections, the focus and the
    // running work: the buttons follow while the pane shows.
    m_ButtonTimer.setInterval(kButtonUpdateMs);
    QObject::connect(&m_ButtonTimer, &QTimer::timeout, this, [this] { UpdateButtons(); });
}

CUploadDockingFrame::~CUploadDockingFrame()
{
    m_ButtonTimer.stop();
    // The tree is a child widget, which the base destructor deletes after this body, so it can
    // still be asked for the frame. Null means that the main frame has let go of the pane.
    IXTreeFrame* frame = m_pTree->GetFrame();
    if (frame == nullptr)
        return;
    // Gone without being hidden first: the trees indent as without the pane.
    if (m_bWide)
        frame->SetTreesWideIndent(false);
    frame->ShowMenuBarPopup(kUploadPopupIndex, false);
}

void CUploadDockingFrame::SetFrame(IXTreeFrame* frame)
{
    m_pTree->SetFrame(frame);
}

void CUploadDockingFrame::OnLanguageChange()
{
    for (const ToolbarRow& row : ToolbarRows())
        SetToolbarControlTextAndCaption(row.commandId, row.textId);
}

void CUploadDockingFrame::UpdateButtons()
{
    IXTreeFrame* frame = m_pTree->GetFrame();
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const ToolbarRow& row : ToolbarRows())
        if (QAction* action = FindToolbarControl(row.commandId))
            action->setEnabled(frame->CanExecuteFileCommand(static_cast<uint32_t>(row.commandId)));
}

void CUploadDockingFrame::OnToolbarAction(QAction* action)
{
    bool ok = false;
    // An action whose data holds no number is ignored.
    const int32_t id = action->data().toInt(&ok);
    if (!ok)
        return;
    IXTreeFrame* frame = m_pTree->GetFrame();
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    frame->PostFileOperation(static_cast<uint32_t>(id));
}

void CUploadDockingFrame::showEvent(QShowEvent* event)
{
    CBrenikFrameWnd::showEvent(event);
    // Spontaneous events come from the window system, as when the window is minimised or restored;
    // the indent and the timer follow the shows and hides made by the program.
    if (!event->spontaneous())
        OnShownOrHidden(true);
}

void CUploadDockingFrame::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        OnShownOrHidden(false);
    CBrenikFrameWnd::hideEvent(event);
}

void CUploadDockingFrame::OnShownOrHidden(bool shown)
{
    IXTreeFrame* frame = m_pTree->GetFrame();
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Remembered for the destructor, which must narrow the trees again when the pane goes while
    // still shown.
    m_bWide = shown;
    frame->SetTreesWideIndent(shown);
    // The Upload popup stays once the pane has been shown; it goes with the pane.
    frame->ShowMenuBarPopup(kUploadPopupIndex, true);
    if (shown) {
        // The first tick comes 250 ms after the start, so the buttons are brought up to date at
        // once.
        UpdateButtons();
        m_ButtonTimer.start();
    } else {
        m_ButtonTimer.stop();
    }
}

void CUploadDockingFrame::OnForwardCommand(int32_t wParam, int32_t lParam)
{
    m_pTree->PaneTarget().OnForwardCommand(wParam, lParam);
}

void CUploadDockingFrame::OnPaneCommand(int32_t commandId)
{
    m_pTree->PaneTarget().OnPaneCommand(commandId);
}

CXNode* CUploadDockingFrame::GetSelectedNode()
{
    return m_pTree->PaneTarget().GetSelectedNode();
}

std::vector<uint32_t> CUploadDockingFrame::GetPaneSelection()
{
    return m_pTree->PaneTarget().GetPaneSelection();
}

bool CUploadDockingFrame::SelectNode(CXNode* node)
{
    return m_pTree->PaneTarget().SelectNode(node);
}

void CUploadDockingFrame::GetEditMenuItems(std::vector<MenuItem>& items)
{
    m_pTree->PaneTarget().GetEditMenuItems(items);
}

uint32_t CUploadDockingFrame::GetViewType(const void*& node)
{
    return m_pTree->PaneTarget().GetViewType(node);
}
