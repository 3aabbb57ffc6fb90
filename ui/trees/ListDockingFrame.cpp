#include "ui/trees/ListDockingFrame.h"

#include <QAction>
#include <QToolBar>

#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/BigSceneType.h"
#include "model/XNode.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/kit/ViewManager.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/trees/GroupsList.h"
#include "ui/trees/ListToolbar.h"
#include "ui/trees/XListRules.h"
#include "ui/trees/XListModel.h"
#include "ui/trees/XTreeFrame.h"

namespace {

constexpr const char* kModule = "ListDockingFrame";

} // namespace

CListDockingFrame::CListDockingFrame(CGroupsList* list, int paneId, QWidget* parent)
    : CBrenikFrameWnd(kDefaultBarPosition, parent), m_pList(list), m_PaneId(paneId)
{
    if (m_pList == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    setCentralWidget(m_pList);
    m_pList->SetGroupsFrame(this);
    if (!CreateToolbar(CListToolbar::kName)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const CListToolbar::Row& row : CListToolbar::Rows())
        AddToolbarButton({row.commandId, row.iconResourceId, CListToolbar::kIconSize, row.beginGroup});
    QObject::connect(Toolbar(), &QToolBar::actionTriggered, this, [this](QAction* action) { OnToolbarAction(action); });
    // The enabled states follow what the list shows and selects.
    CXListModel& model = m_pList->Model();
    QObject::connect(&model, &QAbstractItemModel::modelReset, this, [this] { UpdateToolbarButtons(); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateToolbarButtons(); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateToolbarButtons(); });
    OnLanguageChange();
    UpdateToolbarButtons();
}

CListDockingFrame::~CListDockingFrame()
{
    // The list goes with the frame; it must not call back into a frame that is going.
    if (m_pList != nullptr)
        m_pList->SetGroupsFrame(nullptr);
}

CXNode* CListDockingFrame::GetSelectedNode() const
{
    return m_pList != nullptr ? m_pList->GetSingleSelectedNode() : nullptr;
}

void CListDockingFrame::OnToolbarAction(QAction* action)
{
    bool ok = false;
    const int32_t id = action->data().toInt(&ok);
    if (!ok || id < static_cast<int32_t>(CXListRules::kFirstToolbarCommand) ||
        id > static_cast<int32_t>(CXListRules::kLastToolbarCommand))
        return;
    if (m_pList == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pList->OnCommandUI(static_cast<uint32_t>(id));
    UpdateToolbarButtons();
}

void CListDockingFrame::UpdateToolbarButtons()
{
    if (m_pList == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const CListToolbar::Row& row : CListToolbar::Rows()) {
        QAction* action = FindToolbarControl(row.commandId);
        if (action == nullptr)
            continue;
        const CXListRules::CommandState state = m_pList->GetCommandState(static_cast<uint32_t>(row.commandId));
        action->setEnabled(state.enabled);
        action->setCheckable(state.checked || action->isCheckable());
        action->setChecked(state.checked);
    }
}

void CListDockingFrame::OnLanguageChange()
{
    for (const CListToolbar::Row& row : CListToolbar::Rows()) {
        SetToolbarControlText(row.commandId, row.textId);
        // Without its picture a button shows its caption.
        QAction* action = FindToolbarControl(row.commandId);
        if (action != nullptr && action->icon().isNull()) {
            std::string caption;
            action->setText(QString::fromStdString(GetLang().GetTextTitle(caption, row.textId)));
        }
    }
}

void CListDockingFrame::ShowKeysButton(bool visible)
{
    const QList<QAction*> actions = Toolbar() != nullptr ? Toolbar()->actions() : QList<QAction*>();
    // The button by its place; the separators before groups are controls too.
    int index = 0;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        if (index++ == static_cast<int>(CListToolbar::kShowKeysIndex)) {
            action->setVisible(visible);
            break;
        }
    }
    UpdateToolbarButtons();
}

void CListDockingFrame::SetPaneTitleFromNode(CXNode* node)
{
    GetAppMainWindow().SetPaneTitle(m_PaneId, node != nullptr ? node->GetName(0) : std::string());
}

bool CListDockingFrame::OpenDevicePanel(CXNode* node)
{
    if (m_pMainFrame == nullptr) {
        DIAG_LOG(DF_UI, DL_INFO, 0, "List docking frame - no main frame: the device panel is left out");
        return false;
    }
    return m_pMainFrame->OpenDevicePanel(node);
}

bool CListDockingFrame::EndViewEditing(bool ask)
{
    return m_pMainFrame == nullptr || m_pMainFrame->EndViewEditing(ask);
}

void CListDockingFrame::ShowHistoryOfActiveSelection()
{
    if (m_pMainFrame != nullptr)
        m_pMainFrame->ShowHistoryOfActiveSelection();
}

void CListDockingFrame::ClearViewFilterFlags(uint32_t flags, bool force)
{
    CViewManager::ClearFilterFlags(static_cast<uint16_t>(flags), force);
}

void CListDockingFrame::SetViewFilterFlags(uint32_t flags, bool force)
{
    CViewManager::SetFilterFlags(static_cast<uint16_t>(flags), force);
}

uint32_t CListDockingFrame::GetGroupToFilterBy() const
{
    // Only a group the views filter by counts: the context's group alone does not.
    if ((SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup) == 0)
        return kNoViewGroup;
    return BigSceneType(SceneViewFilter::GetSceneContext()).Group();
}

void CListDockingFrame::SetGroupToFilterBy(uint32_t group, bool force)
{
    CViewManager::SetGroupToFilterBy(static_cast<uint16_t>(group), force);
}
