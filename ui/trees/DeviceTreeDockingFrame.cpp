/*
 * Hosts the device tree and the toolbar that drives its filter. The button rows come from
 * CDeviceTreeFilter::ToolbarRows, and the command id of a row links a button with its text and its
 * filter state. A click or a pane command in the filter range goes to the tree first;
 * UpdateFilterButtons then reads the state back from the filter, so the buttons hold no state of
 * their own. Pane commands outside that range go to the tree as they are.
 */
#include "ui/trees/DeviceTreeDockingFrame.h"

#include <QAction>
#include <QToolBar>

#include <map>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"

namespace {
constexpr const char* kModule = "DeviceTreeDockingFrame";
constexpr const char* kToolbarName = "Device Filter Toolbar";
constexpr int kIconSize = 16;

const std::map<int32_t, const char*>& SampleCaptions()
{
    static const std::map<int32_t, const char*> captions = {
#include "ui/trees/sample/FilterButtonCaptions.inc"
    };
    return captions;
}
} // namespace

CDeviceTreeDockingFrame::CDeviceTreeDockingFrame(QWidget* parent) : CBrenikFrameWnd(kDefaultBarPosition, parent)
{
    m_pTree = new CXTreeDevice(this);
    setCentralWidget(m_pTree);
    // The tree is in place before the toolbar is tried, so after a failure here the pane still
    // shows the tree, and the methods that use m_pTree keep working.
    if (!CreateToolbar(kToolbarName)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const CDeviceTreeFilter::ToolbarRow& row : CDeviceTreeFilter::ToolbarRows()) {
        QAction* action = AddToolbarButton({row.commandId, row.iconResourceId, kIconSize, row.beginGroup});
        if (action == nullptr)
            continue;
        // Without its picture a button shows a caption.
        if (action->icon().isNull()) {
            const auto caption = SampleCaptions().find(row.commandId);
            if (caption != SampleCaptions().end())
                action->setText(QString::fromUtf8(caption->second));
        }
    }
    QObject::connect(Toolbar(), &QToolBar::actionTriggered, this, [this](QAction* action) { OnToolbarAction(action); });
    OnLanguageChange();
    UpdateFilterButtons();
}

void CDeviceTreeDockingFrame::OnForwardCommand(int32_t wParam, int32_t /*lParam*/)
{
    m_pTree->OnTreeCommand(static_cast<uint32_t>(wParam));
}

void CDeviceTreeDockingFrame::OnPaneCommand(int32_t commandId)
{
    if (commandId >= CXTreeDevice::kFirstFilterCommand && commandId <= CXTreeDevice::kLastFilterCommand) {
        m_pTree->OnFilterCommand(commandId);
        UpdateFilterButtons();
        return;
    }
    m_pTree->OnTreeCommand(static_cast<uint32_t>(commandId));
}

CXNode* CDeviceTreeDockingFrame::GetSelectedNode()
{
    return m_pTree->GetSingleSelectedNode();
}

uint32_t CDeviceTreeDockingFrame::GetViewType(const void*& node)
{
    node = m_pTree->GetFirstSelectedNode();
    return m_pTree->GetViewType();
}

void CDeviceTreeDockingFrame::OnToolbarAction(QAction* action)
{
    bool ok = false;
    const int32_t id = action->data().toInt(&ok);
    // An action whose data is no number, or a number outside the filter range, is ignored.
    if (!ok || id < CXTreeDevice::kFirstFilterCommand || id > CXTreeDevice::kLastFilterCommand)
        return;
    m_pTree->OnFilterCommand(id);
    UpdateFilterButtons();
}

void CDeviceTreeDockingFrame::UpdateFilterButtons()
{
    for (const CDeviceTreeFilter::ToolbarRow& row : CDeviceTreeFilter::ToolbarRows()) {
        QAction* action = FindToolbarControl(row.commandId);
        if (action == nullptr)
            continue;
        const CDeviceTreeFilter::CommandState state = m_pTree->Filter().StateOf(row.commandId, static_cast<int>(m_pTree->GetExpandDepth()));
        if (state.checked) {
            action->setCheckable(true);
            // setChecked emits toggled but not triggered, so this does not come back through
            // OnToolbarAction. A check mark that the click itself flipped is set again from the
            // filter word.
            action->setChecked(*state.checked);
        }
        if (state.enabled)
            action->setEnabled(*state.enabled);
    }
}

void CDeviceTreeDockingFrame::OnLanguageChange()
{
    // Rows with textId -1, such as 51741, are skipped: the cast would turn -1 into 4294967295.
    for (const CDeviceTreeFilter::ToolbarRow& row : CDeviceTreeFilter::ToolbarRows())
        if (row.textId >= 0)
            SetToolbarControlText(row.commandId, static_cast<uint32_t>(row.textId));
}
