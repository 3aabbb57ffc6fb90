#include "ui/trees/FileTreeDockingFrame.h"

#include <QAction>
#include <QApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QToolBar>

#include <string>

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "FileTreeDockingFrame";
} // namespace

const std::vector<CFileTreeDockingFrame::ToolbarRow>& CFileTreeDockingFrame::ToolbarRows()
{
    static const std::vector<ToolbarRow> rows = {
        {kDownloadCommand, CXTreeFiles::kDownloadImage, 3394},
        {kRefreshCommand, CXTreeFiles::kRefreshImage, 3395},
    };
    return rows;
}

CFileTreeDockingFrame::CFileTreeDockingFrame(QWidget* parent) : CBrenikFrameWnd(kDefaultBarPosition, parent)
{
    m_pTree = new CXTreeFiles(this);
    setCentralWidget(m_pTree);
    if (!CreateToolbar(kToolbarName)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const ToolbarRow& row : ToolbarRows())
        if (QAction* action = AddToolbarButton({row.commandId, 0, 16, false}))
            action->setIcon(CXTreeFiles::Picture(row.image));
    QObject::connect(Toolbar(), &QToolBar::actionTriggered, this, [this](QAction* action) { OnToolbarAction(action); });
    for (const ToolbarRow& row : ToolbarRows())
        if (QWidget* button = Toolbar()->widgetForAction(FindToolbarControl(row.commandId)))
            button->installEventFilter(this);
    OnLanguageChange();
    m_SyncTimer.setInterval(kSyncMs);
    QObject::connect(&m_SyncTimer, &QTimer::timeout, this, [this] { m_pTree->SyncRouters(); });
    m_pTree->Refresh();
}

CFileTreeDockingFrame::~CFileTreeDockingFrame()
{
    m_SyncTimer.stop();
}

void CFileTreeDockingFrame::OnLanguageChange()
{
    for (const ToolbarRow& row : ToolbarRows())
        SetToolbarControlTextAndCaption(row.commandId, row.textId);
}

void CFileTreeDockingFrame::RunCommand(int32_t commandId, Qt::KeyboardModifiers keys)
{
    switch (commandId) {
    case kDownloadCommand:
        m_pTree->DoDownload(keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::ShiftModifier));
        return;
    case kRefreshCommand:
        m_pTree->Refresh();
        return;
    default:
        ReportAssert(kModule, __LINE__);
    }
}

void CFileTreeDockingFrame::OnToolbarAction(QAction* action)
{
    bool ok = false;
    const int32_t id = action->data().toInt(&ok);
    if (!ok)
        return;
    const Qt::KeyboardModifiers keys = m_bPressed ? m_PressKeys : QApplication::keyboardModifiers();
    m_bPressed = false;
    RunCommand(id, keys);
}

bool CFileTreeDockingFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        m_PressKeys = static_cast<QMouseEvent*>(event)->modifiers();
        m_bPressed = true;
    }
    return CBrenikFrameWnd::eventFilter(watched, event);
}

void CFileTreeDockingFrame::showEvent(QShowEvent* event)
{
    CBrenikFrameWnd::showEvent(event);
    m_pTree->SyncRouters();
    m_SyncTimer.start();
}

void CFileTreeDockingFrame::hideEvent(QHideEvent* event)
{
    m_SyncTimer.stop();
    CBrenikFrameWnd::hideEvent(event);
}
