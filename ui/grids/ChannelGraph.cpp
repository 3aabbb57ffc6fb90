/*
 * Draws device levels as horizontal bars and lets the user drag them to new levels. SwitchView is
 * the hub: it settles the mode (scene, node or single device), rebuilds the columns from the
 * shared SceneViewFilter, attaches to the nodes shown and lays out the window. Mouse input runs
 * through SetChannelLevel, which edits the pending scene, offers the level to the send throttle,
 * or both. Notifications only leave pending codes, and the pump's call later repaints or rebuilds.
 * Where both locks are needed, the global lock is taken before m_csNotify.
 */
#include "ui/grids/ChannelGraph.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <mutex>
#include <utility>

#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/XNode.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "ui/colour/CieDiagram.h"
#include "ui/grids/ChannelGraphPictures.h"
#include "ui/grids/ChannelGraphSendThrottle.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/kit/ColourRef.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/SceneViewFilter.h"

namespace {

// A design closed under a node filter leaves the filter naming a node that
// is gone; the graph then shows the root.
CXNode* FilterSubject()
{
    // The filter holds a bare pointer that can outlive its node, so it is checked before use.
    if (CXNode* node = IsNodeAlive(SceneViewFilter::GetNodeOrRoot()))
        return node;
    return CXNode::GetAppRoot();
}

constexpr const char* kModule = "ChannelGraph";

using Rules = ChannelGraphRules;

constexpr int32_t kShowGroupsCommand = 51631;
constexpr int32_t kFilterByGroupCommand = 51632;
constexpr int32_t kFilterByNodeCommand = 51633;
constexpr int32_t kFilterLockCommand = 51634;
constexpr int32_t kStoreCommand = 52883;
constexpr int32_t kDiscardCommand = 52884;
constexpr int kGroupsPane = 51451;

constexpr uint32_t kDeviceLevelText = 73;
constexpr uint32_t kAndInText = 74;
constexpr uint32_t kNodeModeText = 75;
constexpr uint32_t kInText = 76;
constexpr uint32_t kInGroupText = 77;
constexpr uint32_t kNoDevicesText = 78;
constexpr uint32_t kNoSceneDevicesText = 79;
constexpr uint32_t kNoSceneText = 80;
constexpr uint32_t kBelowNodeText = 81;
constexpr uint32_t kSceneModeText = 82;
constexpr uint32_t kLevelsOfText = 83;
constexpr uint32_t kKeyText = 84;
constexpr uint32_t kEmptyTitleText = 85;
constexpr uint32_t kNoStatusText = 1158;

// The scene byte and the group number that mean "none" inside a scene context word.
constexpr uint8_t kNoSceneByte = 0xFF;
constexpr uint16_t kNoGroup = 0xFFFF;
// Sent to a node's observers when its channel is pressed. PendingOf answers it with a repaint,
// because 8 is one of the bits in 0x4000109.
constexpr uint32_t kNotifyLevelChange = 8;
constexpr uint32_t kDeviceLevel = 4; // address level of a device

struct Button {
    int32_t command;
    uint32_t icon;
    bool beginGroup;
    uint32_t tooltip;
};
// Listed in toolbar order; beginGroup opens a new group before the button. Create builds the
// buttons from this table and OnLanguageChange sets their tooltips from it.
constexpr Button kButtons[] = {
    {kShowGroupsCommand, 8010, true, 1971},   {kFilterByGroupCommand, 8011, false, 1969},
    {kFilterByNodeCommand, 8012, true, 590},  {kFilterLockCommand, 8014, true, 1970},
    {kStoreCommand, 7000, true, 1498},        {kDiscardCommand, 7001, false, 1247},
};

const std::string& Text(uint32_t id)
{
    return GetLang().GetText(id);
}

uint32_t SceneContext()
{
    return SceneViewFilter::GetSceneContext();
}

// A context word can still carry a group while its scene byte is 0xFF, so only the scene byte is
// tested.
bool SceneSelected()
{
    return BigSceneType(SceneContext()).SceneByte() != kNoSceneByte;
}

bool Has(uint16_t bit)
{
    return (SceneViewFilter::filterFlags & bit) != 0;
}

bool LiveWithMode()
{
    return IsLocalNodeLive() && GetApplicationState().GetLiveApplicationMode() != 0;
}

// A window too small for its parts can give a box a negative size; it becomes an empty rectangle
// here.
QRect RectOf(const Rules::Box& box)
{
    return QRect(box.left, box.top, std::max(0, box.Width()), std::max(0, box.Height()));
}
} // namespace

// Shared between the window and its timer callbacks. A callback holds it weakly and looks at
// window under the mutex; the destructor sets window to null under the same mutex, so a late
// callback finds nothing to call.
struct CChannelGraph::TimerTarget {
    std::mutex mutex;
    CChannelGraph* window = nullptr;
};

CChannelGraph::CChannelGraph(QWidget* parent)
    : CBrenikView(parent), m_pTimerTarget(std::make_shared<TimerTarget>())
{
    setObjectName(QStringLiteral("CChannelGraph"));
    // Qt then does not clear the background, so paintEvent has to fill the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Move events thus come only while a button is held, which is all that dragging needs.
    setMouseTracking(false);
    m_pTimerTarget->window = this;
    QPointer<CChannelGraph> self(this);
    // The throttle gets two callbacks: one sends a row's level, the other runs a call on the
    // window's thread through its event queue. The second does nothing once the window has gone.
    m_pSendThrottle = std::make_unique<ChannelGraphSendThrottle>(
        [this](int row, uint16_t level, bool withColour) {
            ColourValue colour;
            // The colour is read when the level goes out, not when it was offered, so it is the
            // device's current one. For a column that is no CDevice the colour stays at its
            // default.
            if (withColour) {
                CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::SendLevel");
                if (auto* device = dynamic_cast<CDevice*>(GetColumnObject(static_cast<uint32_t>(row))))
                    device->GetCurrentLevelAndColour(colour);
            }
            SendColumnLevel(static_cast<uint32_t>(row), level, colour);
        },
        [self](std::function<void()> call) {
            if (self)
                QMetaObject::invokeMethod(self.data(), std::move(call), Qt::QueuedConnection);
        });
}

CChannelGraph::~CChannelGraph()
{
    {
        // Done before anything else: after this a timer callback that is already running can no
        // longer post to the window.
        std::lock_guard lock(m_pTimerTarget->mutex);
        m_pTimerTarget->window = nullptr;
    }
    if (m_RefreshTimer != 0)
        platform::GetTimerService().Cancel(m_RefreshTimer);
    // Ended here while the other members still exist, because its send callback uses the window.
    m_pSendThrottle.reset();
    // A window whose Create failed or never ran leaves the stored mode alone.
    if (m_bCreated)
        GetUserProfile().SetUInt("View Mode", static_cast<uint32_t>(m_ViewMode), false);
    // Not under a lock: unregistering waits for a notification still running elsewhere.
    if (m_bRegistered)
        GetObserverNotification().Unregister(this);
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::OnDestroy");
    DetachFromAllNodes();
}

// Builds the toolbar, the scroll bar and the font measures, then starts listening and arms the
// first refresh. Returns 0 on success and also when called again afterwards, and -1 when the
// toolbar or one of its buttons cannot be made.
int32_t CChannelGraph::Create()
{
    if (m_bCreated)
        return 0;
    if (!CreateToolbar())
        return -1;
    for (const Button& button : kButtons) {
        QAction* control = AddToolbarButton({button.command, button.icon, kIconSize, button.beginGroup});
        if (control == nullptr)
            return -1;
        // The graph's own pictures stand in only where the toolbar found no icon; a button without
        // either stays without a picture.
        if (control->icon().isNull()) {
            const QImage picture = CChannelGraphPictures::Load(button.icon);
            if (!picture.isNull())
                control->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
        const int32_t command = button.command;
        QObject::connect(control, &QAction::triggered, this, [this, command] { OnToolbarCommand(command); });
    }
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pScrollBar->hide();
    // Reports the user's moves of the bar. The code's own changes to it are made with signals
    // blocked, so they do not come back through here.
    QObject::connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) { SetScrollPosition(value); });
    const QFontMetrics metrics(font());
    m_BarHeight = std::max(1, metrics.height());
    m_AverageCharWidth = std::max(1, metrics.averageCharWidth());
    // The label area is five average characters wide; a font whose digits are
    // wider than its average would cut the widest value, so it widens to it.
    const int widest = metrics.horizontalAdvance(QStringLiteral("100.0%")) + 1;
    // Adding 4 rounds the division up: a widest text of 42 pixels gives (42 + 4) / 5 = 9, and five
    // times 9 is 45, which holds it. Rounding down would give 40 and cut the text.
    m_LabelCharWidth = std::max(m_AverageCharWidth, (widest + 4) / 5);
    // A dialog frame of 3 pixels and a menu as high as a line of text.
    m_TitleBarHeight = Rules::TitleBarHeight(3, metrics.height() + 6);
    // A mode that is still open is chosen by the filter's node: whether there is a living one, and
    // whether it is a device.
    if (m_ViewMode == Rules::kUnresolvedMode) {
        CXNode* node = IsNodeAlive(SceneViewFilter::filterNode);
        m_ViewMode = Rules::InitialMode(node != nullptr, node != nullptr && node->GetLevel() == kDeviceLevel);
    }
    GetObserverNotification().Register(this);
    m_bRegistered = true;
    AttachSubjects();
    // Set only after registration; from here on the destructor stores the view mode.
    m_bCreated = true;
    OnLanguageChange();
    ChangeTitleBarText();
    ArmRefreshTimer(kFirstRefreshMs);
    return 0;
}

// Watches the view node and the groups container. Both are checked first, as either may be
// missing.
void CChannelGraph::AttachSubjects()
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::AttachSubjects");
    if (CXNode* view = IsNodeAlive(m_pViewNode))
        AttachNodeToObserver(view);
    if (CXNode* groups = GroupsContainer())
        AttachNodeToObserver(groups);
}

CXNode* CChannelGraph::GroupsContainer() const
{
    return GetLocalNode().GetGroupsContainer();
}

// ---- The frame's calls ------------------------------------------------------------------------

void CChannelGraph::DisplayNode(CXNode* node)
{
    // Without a node the columns are emptied and the mode stays as it was.
    if (node == nullptr) {
        ClearVector();
        update();
        return;
    }
    // Stored before the switch, because SwitchView takes its subject from the shared filter and
    // not from an argument.
    SceneViewFilter::filterNode = node;
    SwitchView(node->GetLevel() == kDeviceLevel ? Rules::kDeviceMode : Rules::kNodeMode);
}

void CChannelGraph::RefreshViewMode()
{
    SwitchView(m_ViewMode);
}

void CChannelGraph::RequestVisibleLevels(uint32_t argument)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::RequestVisibleLevels");
    // A device's graph has a single column, so the filter's device is asked directly.
    if (m_ViewMode == Rules::kDeviceMode) {
        if (CXNode* device = SceneViewFilter::IsValid() ? SceneViewFilter::filterNode : nullptr)
            device->RequestFields(0xFFFF, argument);
        return;
    }
    const int count = GetColumnCount();
    // Only the rows on screen are asked, which limits the traffic: at scroll position 10 with 5
    // rows per page these are rows 10 to 14, or fewer at the end of the list.
    for (int row = m_ScrollPosition; row < count && row < m_ScrollPosition + m_Rows.rowsPerPage; ++row)
        if (CXNode* node = GetColumnObject(static_cast<uint32_t>(row)))
            node->RequestFields(0xFFFF, argument);
}

// ---- Columns ----------------------------------------------------------------------------------

void CChannelGraph::ClearVector()
{
    // This also lets go of the view node and the groups container. SwitchView attaches both again
    // after it has rebuilt the columns.
    DetachFromAllNodes();
    m_ColumnObjects.clear();
    m_ColumnCount = 0;
    m_LabelColumns = 0;
}

void CChannelGraph::SetViewNode(CXNode* node)
{
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::SetViewNode");
        // The old attachments go before the pointer changes, so that the former node's
        // notifications no longer reach this view.
        DetachFromAllNodes();
        m_pViewNode = node;
        if (node != nullptr) {
            AttachNodeToObserver(node);
            if (CXNode* groups = GroupsContainer())
                AttachNodeToObserver(groups);
        }
        // The old columns belong to the former node; they are emptied under the same lock that
        // guards the change of node.
        m_ColumnObjects.clear();
        m_ColumnCount = 0;
        m_LabelColumns = 0;
    }
    // A live node keeps the present mode as the request; no node, or one that is not live, falls
    // back to node mode.
    if (node != nullptr && node->IsLive()) {
        SwitchView(m_ViewMode);
    } else {
        SwitchView(Rules::kNodeMode);
        update();
    }
}

void CChannelGraph::RebuildView(bool /*force*/)
{
    SwitchView(m_ViewMode);
}

// Rebuilds the whole view for a requested mode. The order matters: the mode fixes the bars and
// level kinds, then come the columns, then the attachments to them, and last the scroll position,
// title and layout, which depend on the column count.
void CChannelGraph::SwitchView(int32_t requested)
{
    Rules::ModeInputs in;
    in.filterFlags = SceneViewFilter::filterFlags;
    in.sceneSelected = SceneSelected();
    in.liveApplicationMode = GetApplicationState().GetLiveApplicationMode();
    in.filterLocked = SceneViewFilter::filterLocked != 0;
    in.validDeviceFilter = SceneViewFilter::IsValid();
    // The request is only a wish: ChooseMode weighs it against the current mode and the filter
    // state. If it settles on nothing, node mode is used.
    int32_t mode = Rules::ChooseMode(requested, m_ViewMode, in);
    if (mode == Rules::kUnresolvedMode)
        mode = Rules::kNodeMode;
    m_ViewMode = mode;
    m_BarsPerChannel = Rules::BarsPerChannel(mode);
    // The legend explains each bar of a channel, so it has as many rows as a channel has bars.
    m_LegendRows = m_BarsPerChannel;
    const int32_t operationFlag = GetApplicationState().GetLiveOperationFlag();
    // Scene mode knows only application mode 1 when live.
    if (mode == Rules::kSceneMode && LiveWithMode() && GetApplicationState().GetLiveApplicationMode() != 1)
        ReportAssert(kModule, __LINE__);
    // The level kinds decide what the bars read and also what a drag writes, so they have to
    // follow each change of mode.
    m_Kinds = Rules::LevelKinds(mode, LiveWithMode(), operationFlag);

    switch (mode) {
    case Rules::kSceneMode:
        // Scene mode without a scene has nothing to read levels from: it is reported and the graph
        // is left empty.
        if (!SceneSelected()) {
            ReportAssert(kModule, __LINE__);
            ClearVector();
        } else {
            CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::SwitchView");
            CCSLockGuard own(&m_csNotify, "CChannelGraph::SwitchView");
            // The last argument is true only for scene mode. The filter is passed as a copy, so
            // BuildColumns works on one fixed state of it.
            BuildColumns(FilterSubject(), SceneViewFilter::Copy(), true);
        }
        m_LabelColumns = 0;
        break;
    case Rules::kNodeMode: {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::SwitchView");
        CCSLockGuard own(&m_csNotify, "CChannelGraph::SwitchView");
        BuildColumns(FilterSubject(), SceneViewFilter::Copy(), false);
        m_LabelColumns = 0;
        break;
    }
    case Rules::kDeviceMode: {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::SwitchView");
        CCSLockGuard own(&m_csNotify, "CChannelGraph::SwitchView");
        // Emptied first, so that a filter without a valid device leaves no columns of the former
        // mode behind.
        ClearVector();
        if (SceneViewFilter::IsValid()) {
            CXNode* device = SceneViewFilter::filterNode;
            BuildColumns(device, SceneViewFilter::Copy(), false);
            if (GetColumnCount() > 0) {
                AttachNodeToObserver(device);
                // Device mode shows one device. Its scenes are extra bars that DrawGraph adds
                // below it, not columns.
                m_ColumnCount = 1;
            }
        } else {
            ReportAssert(kModule, __LINE__);
        }
        break;
    }
    default:
        break;
    }
    // Every shown device is watched, so its level changes repaint the graph.
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::SwitchView:attach");
        for (uint32_t i = 0; i < GetColumnCount(); ++i)
            if (CXNode* node = GetColumnObject(i))
                AttachNodeToObserver(node);
        if (CXNode* groups = GroupsContainer())
            AttachNodeToObserver(groups);
        if (CXNode* view = IsNodeAlive(m_pViewNode))
            AttachNodeToObserver(view);
    }
    // The rebuilt list can be shorter than the old one; without the clamp the view could start
    // past its last row.
    m_ScrollPosition = std::clamp(m_ScrollPosition, 0, MaxScrollPosition());
    ChangeTitleBarText();
    // Comes last because it needs the new legend rows, label columns and column count. It ends in
    // UpdateScrollRanges, which asks for the repaint.
    RecalcLayout();
}

void CChannelGraph::DisplayScene(uint32_t /*sceneWord*/, bool /*force*/)
{
    // A locked filter keeps the graph on what it shows, whatever scene is selected elsewhere.
    if (SceneViewFilter::filterLocked != 0)
        return;
    if (m_ViewMode == Rules::kSceneMode) {
        // The column at the top is remembered as an object because its index can change in the
        // rebuild. The pointer is only compared afterwards, never followed, so it does no harm if
        // the node has left the list.
        CXNode* remembered = nullptr;
        if (GetColumnCount() > 0 && m_ScrollPosition != 0)
            remembered = GetColumnObject(static_cast<uint32_t>(m_ScrollPosition));
        // Taken and cleared before the rebuild, so that a change marked while it runs is kept for
        // the next call.
        const bool dirty = SceneViewFilter::graphDirty != 0;
        SceneViewFilter::graphDirty = 0;
        if (dirty) {
            CXNode* root = CXNode::GetAppRoot();
            if (root == nullptr) {
                ReportAssert(kModule, __LINE__);
            } else {
                CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::DisplayScene");
                CCSLockGuard own(&m_csNotify, "CChannelGraph::DisplayScene");
                ChannelFilter filter = SceneViewFilter::Copy();
                // The group filter is forced on in this copy only; the user's shared setting stays
                // as it is.
                filter.filterFlags |= SceneViewFilter::FilterByGroup;
                BuildColumns(root, filter, true);
            }
        }
        if (remembered != nullptr) {
            for (uint32_t i = 0; i < GetColumnCount(); ++i)
                if (GetColumnObject(i) == remembered)
                    m_ScrollPosition = static_cast<int>(i);
        }
        ChangeTitleBarText();
        UpdateScrollRanges();
        return;
    }
    if (SceneSelected()) {
        CXNode* root = CXNode::GetAppRoot();
        if (root == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::DisplayScene");
            CCSLockGuard own(&m_csNotify, "CChannelGraph::DisplayScene");
            BuildColumns(root, SceneViewFilter::Copy(), true);
        }
    }
    // SwitchView chooses the final mode and builds the columns for it again.
    SwitchView(Rules::kSceneMode);
}

// ---- Titles -----------------------------------------------------------------------------------

void CChannelGraph::ChangeTitleBarText()
{
    // Starts from the empty title, which remains when a mode finds nothing to name. The text is
    // built in locals and stored at the end; the callers ask for the repaint.
    std::string line1 = Text(kEmptyTitleText);
    std::string line2;
    const ChannelFilter filter = SceneViewFilter::Copy();
    const uint32_t scene = SceneContext();
    switch (m_ViewMode) {
    case Rules::kSceneMode: {
        if (!SceneSelected()) {
            line1 = Text(kNoSceneText);
        } else {
            GetSceneLabel(scene, filter, SceneViewFilter::groupOnly != 0, false, line1);
            CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::ChangeTitleBarText");
            if (Has(SceneViewFilter::FilterByNode))
                if (CXNode* node = IsNodeAlive(SceneViewFilter::GetNodeOrRoot()))
                    line1 += " " + Text(kInText) + " " + node->GetFullName();
            // A second line appears only to explain an empty graph, and DrawTitle moves the first
            // line up to make room for it.
            if (GetColumnCount() == 0)
                line2 = Text(kNoSceneDevicesText);
        }
        line1 = Text(kSceneModeText) + " : " + line1;
        break;
    }
    case Rules::kNodeMode: {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::ChangeTitleBarText:2");
        if (IsNodeAlive(SceneViewFilter::GetNodeOrRoot()) != nullptr) {
            CXNode* root = CXNode::GetAppRoot();
            line1 = root != nullptr ? root->GetFullName() : std::string();
            bool nodePart = false;
            CXNode* node = IsNodeAlive(SceneViewFilter::filterNode);
            // A node below level 2 adds nothing to the root's name, which already opens the line.
            if (Has(SceneViewFilter::FilterByNode) && node != nullptr && node->GetLevel() >= 2) {
                line1 += " " + Text(kInText) + " " + node->GetFullName();
                nodePart = true;
            }
            if (Has(SceneViewFilter::FilterByGroup)) {
                std::string label;
                GetSceneLabel(scene, filter, true, false, label);
                // The joining word depends on whether a node was named before the group.
                line1 += " " + Text(nodePart ? kAndInText : kInText) + " " + label;
            }
            // The explanation is put together from the active filters, so both additions can
            // appear in one line.
            if (GetColumnCount() == 0) {
                line2 = Text(kNoDevicesText);
                if (Has(SceneViewFilter::FilterByGroup))
                    line2 += " " + Text(kInGroupText);
                if (Has(SceneViewFilter::FilterByNode))
                    line2 += " " + Text(kBelowNodeText);
            }
        }
        line1 = Text(kNodeModeText) + " : " + line1;
        break;
    }
    case Rules::kDeviceMode: {
        if (!SceneViewFilter::IsValid()) {
            ReportAssert(kModule, __LINE__);
            break;
        }
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::ChangeTitleBarText:3");
        line1 = Text(kLevelsOfText) + " " + SceneViewFilter::filterNode->GetFullName();
        if (Has(SceneViewFilter::FilterByGroup)) {
            std::string label;
            GetSceneLabel(scene, filter, true, false, label);
            line1 += " " + Text(kInText) + " " + label;
        }
        break;
    }
    default:
        break;
    }
    m_TitleLine1 = std::move(line1);
    m_TitleLine2 = std::move(line2);
}

void CChannelGraph::OnLanguageChange()
{
    GridSetPaneTitle(kPaneId, Text(kCaptionText));
    setWindowTitle(QString::fromStdString(Text(kCaptionText)));
    // Without a toolbar only the two captions are set; the tooltips and button states have nothing
    // to go to.
    if (Toolbar() == nullptr)
        return;
    for (const Button& button : kButtons)
        SetToolbarControlText(button.command, button.tooltip);
    UpdateToolbarStates();
}

// ---- Toolbar ----------------------------------------------------------------------------------

void CChannelGraph::OnToolbarCommand(int32_t commandId)
{
    // The switch covers all the commands in kButtons, so any other number is reported.
    switch (commandId) {
    case kShowGroupsCommand:
        GridShowPane(kGroupsPane);
        break;
    case kFilterByGroupCommand:
        ToggleFilterFlags(SceneViewFilter::FilterByGroup, true);
        // Toggling only changes the shared flags; the columns follow with this rebuild.
        RefreshViewMode();
        break;
    case kFilterByNodeCommand:
        ToggleFilterFlags(SceneViewFilter::FilterByNode, true);
        RefreshViewMode();
        break;
    case kFilterLockCommand:
        ToggleFilterLock();
        break;
    case kStoreCommand:
    case kDiscardCommand: {
        // Store and discard end the edit in the same way, without naming a next scene; only the
        // answer passed along differs.
        const uint32_t none = SceneViewFilter::kNoScene;
        TriggerEndEditState(&none, false, true, true,
                            commandId == kStoreCommand ? kAnswerStore : kAnswerDiscard);
        break;
    }
    default:
        ReportAssert(kModule, __LINE__);
        break;
    }
    // A checkable action flips its own mark when clicked. This sets it back to the shared state,
    // which the command may have left unchanged.
    UpdateToolbarStates();
}

void CChannelGraph::UpdateToolbarStates()
{
    if (Toolbar() == nullptr)
        return;
    const auto set = [this](int32_t command, bool enabled, bool checkable, bool checked) {
        QAction* control = FindToolbarControl(command);
        if (control == nullptr)
            return;
        control->setEnabled(enabled);
        // Set before the check mark, which counts only for a checkable action.
        control->setCheckable(checkable);
        if (checkable)
            control->setChecked(checked);
    };
    set(kFilterByGroupCommand, BigSceneType(SceneContext()).Group() != kNoGroup, true,
        Has(SceneViewFilter::FilterByGroup));
    set(kFilterByNodeCommand, true, true, Has(SceneViewFilter::FilterByNode));
    set(kFilterLockCommand, true, true, IsFilterLocked());
}

// ---- Geometry ---------------------------------------------------------------------------------

void CChannelGraph::RecalcLayout()
{
    // The toolbar is placed first because its height is an input to the layout below.
    LayoutToolbar(width());
    Rules::LayoutInputs in;
    in.client = {0, 0, width(), height()};
    in.toolbarHeight = ToolbarRect().height();
    in.titleBarHeight = m_TitleBarHeight;
    in.legendShown = m_LegendShown;
    in.legendRows = m_LegendRows;
    in.barHeight = m_BarHeight;
    in.averageCharWidth = m_LabelCharWidth;
    in.labelColumns = m_LabelColumns;
    // Laid out once at full width to learn the rows per page, on which the scroll limit depends.
    // If scrolling is needed, the layout is done again with the bar's width taken off the right.
    m_Layout = Rules::ComputeLayout(in);
    m_Rows = Rules::Rows(m_ViewMode, m_BarsPerChannel, m_BarHeight, m_Layout.graph.Height());
    // The scroll bar takes its width from the graph only when there is more than a page.
    const int limit = ScrollLimit();
    if (m_pScrollBar != nullptr) {
        const int extent = m_pScrollBar->sizeHint().width();
        if (limit > 0) {
            in.client.right -= extent;
            m_Layout = Rules::ComputeLayout(in);
            m_pScrollBar->setGeometry(width() - extent, m_Layout.graph.top, extent, m_Layout.graph.Height());
        }
        m_pScrollBar->setVisible(limit > 0);
    }
    UpdateScrollRanges();
}

// Device mode scrolls through scenes, the other modes through columns. One bar of a device page is
// the device's own level, so 12 scenes with a page of 10 give 12 - 10 + 1 = 3 steps.
int CChannelGraph::ScrollLimit()
{
    if (m_ViewMode == Rules::kDeviceMode)
        return SceneViewFilter::IsValid() ? std::max(0, DeviceScenesInUse() - m_Rows.devicePageSize + 1) : 0;
    return MaxScrollPosition();
}

int CChannelGraph::DeviceScenesInUse()
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::UpdateScrollRanges");
    auto* device = SceneViewFilter::IsValid() ? dynamic_cast<CDevice*>(SceneViewFilter::filterNode) : nullptr;
    // A filter node that is no CDevice has no scenes to count; it is reported and gives no scroll
    // range.
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return device->CountScenesInUse();
}

// 20 columns with 8 rows per page give 12; a list that fits gives 0. The page counts as at least
// one row, since rowsPerPage may still be 0 before a layout. Device mode has one column and
// therefore always 0; ScrollLimit covers its scenes.
int CChannelGraph::MaxScrollPosition() const
{
    if (m_ViewMode == Rules::kDeviceMode)
        return 0;
    return std::max(0, static_cast<int>(GetColumnCount()) - std::max(1, m_Rows.rowsPerPage));
}

void CChannelGraph::UpdateScrollRanges()
{
    const int limit = ScrollLimit();
    // The limit may have shrunk with the window or the list, so the position is corrected before
    // the bar gets it.
    m_ScrollPosition = std::clamp(m_ScrollPosition, 0, limit);
    if (m_pScrollBar != nullptr) {
        // setRange and setValue would otherwise signal a change and call SetScrollPosition in the
        // middle of this update.
        const QSignalBlocker quiet(m_pScrollBar);
        m_pScrollBar->setRange(0, limit);
        m_pScrollBar->setPageStep(std::max(1, m_ViewMode == Rules::kDeviceMode ? m_Rows.devicePageSize
                                                                                : m_Rows.rowsPerPage));
        m_pScrollBar->setValue(m_ScrollPosition);
    }
    if (m_ViewMode == Rules::kSceneMode && !SceneSelected())
        return;
    ChangeTitleBarText();
    update();
}

// Keys, wheel and scroll bar all end here, so callers may pass positions beyond either end.
void CChannelGraph::SetScrollPosition(int position)
{
    position = std::clamp(position, 0, ScrollLimit());
    // At either end a further key press or wheel turn changes nothing and does not restart the
    // refresh timer.
    if (position == m_ScrollPosition)
        return;
    m_ScrollPosition = position;
    if (m_pScrollBar != nullptr) {
        const QSignalBlocker quiet(m_pScrollBar);
        m_pScrollBar->setValue(position);
    }
    // The rows that came into view need their levels. Each further step replaces the waiting
    // timer, so a fast scroll asks once it comes to rest.
    ArmRefreshTimer(kScrollRefreshMs);
    update();
}

int CChannelGraph::HitRow(const QPoint& point) const
{
    // The device's row is the only one that can be hit. The scroll position counts scenes here, so
    // 0 is passed in its place.
    if (m_ViewMode == Rules::kDeviceMode)
        return Rules::HitRow(point.x(), point.y(), m_Layout.graph, 0, m_Rows.rowHeight, 1) == 0 ? 0 : -1;
    return Rules::HitRow(point.x(), point.y(), m_Layout.graph, m_ScrollPosition, m_Rows.rowHeight, GetColumnCount());
}

// ---- Levels -----------------------------------------------------------------------------------

uint16_t CChannelGraph::LevelOfKind(uint32_t index, int32_t kind, ColourValue& colour)
{
    // The column calls need somewhere to write a status; it is dropped here because callers take
    // the flags from GetColumnStatusFlags.
    uint32_t status = 0;
    switch (kind) {
    case Rules::kSceneLevel:
    case Rules::kEditedSceneLevel:
        return GetColumnSceneLevel(index, SceneContext(), colour, status, false);
    case 3:
    case 4:
    case Rules::kOutputLevelLive:
    case Rules::kOutputLevelOperating:
        return GetColumnOutputLevel(index, colour, status);
    // kNotALevel should not reach a bar and is reported; other unknown kinds silently give 0 and
    // leave the colour untouched.
    case Rules::kNotALevel:
        ReportAssert(kModule, __LINE__);
        return 0;
    default:
        return 0;
    }
}

uint16_t CChannelGraph::BarLevel(int row, int bar)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::BarLevel");
    // 0xFFFF marks a row that does not exist, to tell it apart from a real level of 0.
    if (row < 0 || row >= GetColumnCount() || GetColumnObject(static_cast<uint32_t>(row)) == nullptr)
        return 0xFFFF;
    ColourValue colour;
    const uint16_t first = LevelOfKind(static_cast<uint32_t>(row), m_Kinds.first, colour);
    if (bar == 0)
        return first;
    // What the second bar shows can depend on the first bar's level, so that one is always read
    // first.
    return LevelOfKind(static_cast<uint32_t>(row), Rules::SecondKindOf(m_Kinds.second, first), colour);
}

// Writes a dragged level according to its kind: a scene being edited changes the pending scene, a
// live output is offered for sending, and kOutputLevel does both.
void CChannelGraph::SetChannelLevel(int row, int32_t kind, uint16_t level)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::SetChannelLevel");
    CXNode* node = row >= 0 ? GetColumnObject(static_cast<uint32_t>(row)) : nullptr;
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // A column that cannot be used ignores the drag without a report.
    if (!IsColumnUsable(node))
        return;
    auto* device = dynamic_cast<CDevice*>(node);
    if (kind == Rules::kEditedSceneLevel || kind == Rules::kOutputLevel) {
        // The edit is opened before the pending scene is touched, and also for a column that is no
        // CDevice.
        BeginEditState(SceneContext());
        if (device != nullptr) {
            ColourValue colour;
            // The device's own colour goes along with the new level, so a drag changes the level
            // and keeps the colour.
            device->GetCurrentLevelAndColour(colour);
            device->SetPendingSceneIfSelected(level, colour);
        }
    }
    if (kind == Rules::kOutputLevel || kind == Rules::kOutputLevelLive) {
        // A drag gives many levels in quick succession; the throttle decides which go out and
        // calls SendColumnLevel through the callback set in the constructor.
        m_pSendThrottle->Offer(row, level);
    } else if (kind == Rules::kNotALevel) {
        ReportAssert(kModule, __LINE__);
    }
}

// ---- Mouse, keys and timers -------------------------------------------------------------------

void CChannelGraph::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CBrenikView::mousePressEvent(event);
        return;
    }
    // Keeps moves and the release coming when the pointer leaves the window; mouseReleaseEvent
    // gives the mouse back.
    grabMouse();
    const QPoint point = event->position().toPoint();
    m_SelectedRow = HitRow(point);
    // A press outside the rows gives -1 for both row and bar, which also takes the selection
    // colour off the former row.
    m_SelectedBar = m_SelectedRow < 0 ? -1
                                      : Rules::HitBar(point.y(), m_SelectedRow, m_Layout.graph, m_ScrollPosition,
                                                      m_Rows.rowHeight, m_BarHeight, m_BarsPerChannel);
    if (m_SelectedRow >= 0) {
        m_Dragging = true;
        // The drag has begun even if the press gives no level; the first move that gives one then
        // sets it.
        if (const std::optional<uint16_t> level = Rules::LevelAtX(point.x(), m_Layout.graph)) {
            m_DraggedLevel = *level;
            SetChannelLevel(m_SelectedRow, m_SelectedBar == 1 ? m_Kinds.second : m_Kinds.first, *level);
        }
        {
            CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::OnLButtonDown");
            if (CXNode* node = GetColumnObject(static_cast<uint32_t>(m_SelectedRow))) {
                // The pickers follow the pressed channel, in the graph's mode.
                auto* device = dynamic_cast<CDevice*>(node);
                std::vector<uint32_t> refs;
                // A column that is no CDevice leaves the list empty, so the pickers are told of no
                // device.
                if (device != nullptr)
                    refs.push_back(ObjectRefs::RefFor(device));
                GridSetPickersSelection(refs, SceneViewFilter::GetSceneContext(),
                                        device != nullptr ? device->GetColourType() : 0, false);
                GridSetPickersLoTAttachment(m_ViewMode == Rules::kSceneMode, 0);
                node->NotifyObservers(kNotifyLevelChange, 0);
            }
        }
    }
    update();
}

void CChannelGraph::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_Dragging || m_SelectedRow < 0) {
        CBrenikView::mouseMoveEvent(event);
        return;
    }
    const std::optional<uint16_t> level = Rules::LevelAtX(event->position().toPoint().x(), m_Layout.graph);
    // Several pixels can stand for the same level; a move that does not change it neither edits
    // nor sends.
    if (!level || *level == m_DraggedLevel)
        return;
    m_DraggedLevel = *level;
    SetChannelLevel(m_SelectedRow, m_ViewMode == Rules::kSceneMode ? m_Kinds.second : m_Kinds.first, *level);
    update();
}

void CChannelGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CBrenikView::mouseReleaseEvent(event);
        return;
    }
    m_Dragging = false;
    releaseMouse();
}

// Each event moves one row whatever its size: a delta of -120 and one of -15 both go one row down.
// A purely sideways turn is accepted without moving.
void CChannelGraph::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        SetScrollPosition(m_ScrollPosition + (delta < 0 ? 1 : -1));
    event->accept();
}

void CChannelGraph::keyPressEvent(QKeyEvent* event)
{
    const int page = std::max(1, m_Rows.rowsPerPage);
    switch (event->key()) {
    case Qt::Key_PageUp:
        SetScrollPosition(m_ScrollPosition - page);
        break;
    case Qt::Key_PageDown:
        SetScrollPosition(m_ScrollPosition + page);
        break;
    case Qt::Key_Home:
        SetScrollPosition(0);
        break;
    case Qt::Key_End:
        SetScrollPosition(ScrollLimit());
        break;
    case Qt::Key_Up:
        SetScrollPosition(m_ScrollPosition - 1);
        break;
    case Qt::Key_Down:
        SetScrollPosition(m_ScrollPosition + 1);
        break;
    // Other keys go to the base class and are not accepted here, so they can still serve
    // elsewhere.
    default:
        CBrenikView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CChannelGraph::ArmRefreshTimer(uint32_t delayMs)
{
    // A timer still waiting is replaced, so a new delay counts from now.
    if (m_RefreshTimer != 0)
        platform::GetTimerService().Cancel(m_RefreshTimer);
    // The timer's thread only posts; the refresh runs on the window's thread.
    std::weak_ptr<TimerTarget> weak = m_pTimerTarget;
    m_RefreshTimer = platform::GetTimerService().Start(delayMs, [weak] {
        const std::shared_ptr<TimerTarget> target = weak.lock();
        if (!target)
            return;
        // Held while posting, so the destructor waits until the call is in the queue; Qt then
        // drops queued calls whose window is destroyed.
        std::lock_guard lock(target->mutex);
        if (CChannelGraph* window = target->window)
            QMetaObject::invokeMethod(window, [window] { window->OnRefreshTimer(); }, Qt::QueuedConnection);
    });
}

void CChannelGraph::OnRefreshTimer()
{
    // This timer has fired; its number is forgotten so that arming the next one does not cancel
    // it.
    m_RefreshTimer = 0;
    ArmRefreshTimer(kRefreshMs);
    // Levels are asked for only when someone can see them, the local node is live and the live
    // operation flag is 0. The timer runs on regardless, so asking resumes by itself.
    if (IsLocalNodeLive() && GetApplicationState().GetLiveOperationFlag() == 0 && isVisible())
        RequestVisibleLevels(0);
}

bool CChannelGraph::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = HitRow(help->pos());
        QToolTip::showText(help->globalPos(), QString::fromStdString(ToolTipOf(row)), this);
        // Handled here in full; the base class does not see tooltip events.
        return true;
    }
    return CBrenikView::event(event);
}

std::string CChannelGraph::ToolTipOf(int row)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::ToolTip");
    CXNode* node = row >= 0 ? GetColumnObject(static_cast<uint32_t>(row)) : nullptr;
    // A point outside the rows, or a column whose object is missing, gets the "no status" text and
    // not an empty tip.
    if (node == nullptr)
        return Text(kNoStatusText);
    return Rules::ToolTipText(node->GetFullName(), m_AverageCharWidth, m_Layout.graph.Width(),
                              GetColumnStatusFlags(static_cast<uint32_t>(row)));
}

// ---- Notifications ----------------------------------------------------------------------------

namespace {
// The codes a notification leaves for the pump: level and field changes
// repaint (4), structure and scene changes rebuild (2).
uint32_t PendingOf(uint32_t low, const CXNode* concerned)
{
    // Several bits can be set at once and their results add up: 0x8 gives 4, 0x10 gives 2, and
    // 0x18 gives 6.
    uint32_t pending = 0;
    if ((low & 0xC000) != 0) {
        // Changes under 0xC000 can alter which columns belong in the graph when they concern a
        // load device or a level 3 node, so those rebuild. For other nodes, or none, a repaint is
        // enough.
        const bool deviceOrGroup = concerned != nullptr && (concerned->IsLoadDevice() || concerned->GetLevel() == 3);
        pending |= deviceOrGroup ? 2 : 4;
    }
    if ((low & (0x4000109 | 4)) != 0)
        pending |= 4;
    if ((low & (2 | 0x10000 | 0x10)) != 0)
        pending |= 2;
    return pending;
}
} // namespace

// Called in two ways. With a payload, a list of nodes ending in the one concerned, it only notes
// what has to be done. Without one it does the work noted so far, together with what the codes in
// low ask for.
void CChannelGraph::ObserverNotify(uint32_t low, uint32_t /*high*/, void* payload)
{
    if (payload != nullptr) {
        const auto& nodes = *static_cast<const std::vector<CXNode*>*>(payload);
        uint32_t pending = PendingOf(low, nodes.empty() ? nullptr : nodes.back());
        // A load device added as the second of exactly two nodes is a possible new column, so the
        // list is rebuilt.
        if ((low & ONT_AddNode) != 0 && nodes.size() == 2 && nodes[1] != nullptr && nodes[1]->IsLoadDevice())
            pending |= 2;
        if ((low & ONT_RemoveNode) != 0 && !nodes.empty()) {
            CXNode* removed = nodes.back();
            // The removed node leaves the columns at once, not at the pump's later call, because a
            // paint in between would still follow its pointer.
            CCSLockGuard own(&m_csNotify, "CChannelGraph::ObserverNotify");
            m_ColumnObjects.erase(std::remove(m_ColumnObjects.begin(), m_ColumnObjects.end(), removed),
                                  m_ColumnObjects.end());
            m_ColumnCount = static_cast<uint32_t>(m_ColumnObjects.size());
            // The filter is shared, so a pointer left in it would mislead its other users as well.
            if (SceneViewFilter::filterNode == removed)
                SceneViewFilter::filterNode = nullptr;
            pending |= ONT_RemoveNode;
        }
        if (pending != 0)
            AddPendingCodes(pending, 0);
        return;
    }
    // Without a payload: the pump with the pending codes, or a view change
    // announced on this thread.
    uint32_t pending = 0;
    uint32_t pendingHigh = 0;
    // Only read here; the codes are cleared at the end, after the work is done.
    GetPendingCodes(pending, pendingHigh);
    uint32_t codes = pending | PendingOf(low, nullptr) | (low & (ONT_LanguageChanged | ONT_RemoveNode));
    if ((codes & ONT_LanguageChanged) != 0) {
        OnLanguageChange();
        // The title and legend hold translated words, so a change of language also repaints.
        codes |= 4;
    }
    // Rebuilding comes before the repaint below, so that the title describes the new columns.
    if ((codes & 2) != 0)
        RebuildView(false);
    if ((codes & 4) != 0) {
        // A repaint is worthwhile only if the mode has something to show: a selected scene or a
        // valid device, while node mode always qualifies.
        const bool hasSubject = m_ViewMode == Rules::kNodeMode ||
                                (m_ViewMode == Rules::kSceneMode && SceneSelected()) ||
                                (m_ViewMode == Rules::kDeviceMode && SceneViewFilter::IsValid());
        if (hasSubject) {
            ChangeTitleBarText();
            update();
        }
    }
    if ((codes & ONT_RemoveNode) != 0) {
        RebuildView(false);
        if (m_ViewMode != Rules::kSceneMode || SceneSelected()) {
            ChangeTitleBarText();
            update();
        }
    }
    UpdateToolbarStates();
    // Clears only the handled codes that were already pending at the start; a different one added
    // meanwhile waits for the next call.
    ClearPendingCodes(pending & (ONT_LanguageChanged | 4 | 2 | ONT_RemoveNode), 0);
}

// ---- Painting ---------------------------------------------------------------------------------

void CChannelGraph::resizeEvent(QResizeEvent* event)
{
    CBrenikView::resizeEvent(event);
    RecalcLayout();
}

void CChannelGraph::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The window is marked opaque, so this fill is what removes the old picture.
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    painter.setFont(font());
    DrawTitle(painter);
    // A narrower window, or one without columns, shows only its title.
    if (width() > Rules::kMinGraphClientWidth && GetColumnCount() > 0) {
        // DrawGraph takes this pen over for its grid lines and as the outline of bars at level 0.
        painter.setPen(QPen(palette().color(QPalette::Button), 1));
        DrawGraph(painter);
        if (m_LegendShown)
            DrawLegend(painter);
    }
}

void CChannelGraph::DrawTitle(QPainter& painter)
{
    const QRect text = RectOf(m_Layout.titleText);
    painter.setPen(palette().color(QPalette::Text));
    const int lineHeight = m_BarHeight + 2;
    const int centreY = text.top() + text.height() / 2;
    // One line is centred on the area; with two, their common edge lies on the centre. For an area
    // 40 high at 0 and lines of 16, one line starts at 12, two at 4 and 20.
    const int top1 = m_TitleLine2.empty() ? centreY - lineHeight / 2 : centreY - lineHeight;
    painter.drawText(QRect(text.left(), top1, text.width(), lineHeight), Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromStdString(m_TitleLine1));
    if (!m_TitleLine2.empty())
        painter.drawText(QRect(text.left(), top1 + lineHeight, text.width(), lineHeight),
                         Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(m_TitleLine2));
}

void CChannelGraph::DrawGraph(QPainter& painter)
{
    const Rules::Box& graph = m_Layout.graph;
    const QPen framePen = painter.pen();
    // Grid lines at every tenth of the width, placed in hundredths of a pixel.
    for (int tenth = 0; tenth <= 10; ++tenth) {
        // With left 50 and width 201, the third line is at (5000 + 3 * 200 * 10) / 100 = 110 and
        // the tenth at 250, the last pixel of the graph. Width - 1 keeps that line inside.
        const int x = (graph.left * 100 + tenth * (graph.Width() - 1) * 10) / 100;
        painter.drawLine(x, graph.top, x, graph.bottom - 1);
    }
    // Held for all the rows, because names, flags and levels are read from the nodes while
    // drawing.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CChannelGraph::DrawGraph");
    const int count = GetColumnCount();
    // In device mode the scroll position counts scene codes and not rows, so the single column is
    // always row 0.
    const int first = m_ViewMode == Rules::kDeviceMode ? 0 : m_ScrollPosition;
    for (int row = first; row < count && row - first < m_Rows.rowsPerPage; ++row) {
        CXNode* node = GetColumnObject(static_cast<uint32_t>(row));
        if (node == nullptr)
            continue;
        const int top = m_ViewMode == Rules::kDeviceMode ? graph.top : graph.top + (row - first) * m_Rows.rowHeight;
        const std::string label = node->GetNameAtAddress(0);
        const uint32_t flags = GetColumnStatusFlags(static_cast<uint32_t>(row));
        QColor valueColour = Qt::black;
        // Selection takes precedence: a selected row with status flags still gets the selection
        // colour.
        if (row == m_SelectedRow)
            valueColour = FromColourRef(0xA00000);
        else if ((flags & 0x108) != 0)
            valueColour = FromColourRef(0xFF);
        painter.setPen(framePen);
        ColourValue colour;
        const uint16_t level = LevelOfKind(static_cast<uint32_t>(row), m_Kinds.first, colour);
        if (m_ViewMode == Rules::kDeviceMode) {
            DrawBar(painter, top, level, Text(kDeviceLevelText), colour, valueColour);
            auto* device = dynamic_cast<CDevice*>(node);
            const uint16_t group = BigSceneType(SceneContext()).Group();
            int drawn = 0;
            // Starts at the scroll position and stops at code 127 or when the page is full. One
            // place on the page is already taken by the device's own level, hence the - 1.
            for (int code = m_ScrollPosition; device != nullptr && code < 128 && drawn < m_Rows.devicePageSize - 1;
                 ++code) {
                // The group goes into the upper 16 bits and the scene code into bits 8 to 15:
                // group 2 with code 5 gives 0x00020500.
                const uint32_t word = (uint32_t{group} << 16) | (static_cast<uint32_t>(code) << 8);
                ColourValue sceneColour;
                const uint16_t sceneLevel = device->ProcessSceneMessage(word, sceneColour);
                const uint8_t kind = sceneColour.GetKind();
                // A scene without a real level is skipped unless it sets a colour; a skipped code
                // takes no place on the page.
                if (sceneLevel >= Rules::kLevelLast && kind != kColourXY && kind != kColourTemperature)
                    continue;
                ++drawn;
                std::string sceneLabel;
                GetSceneLabel(word, SceneViewFilter::Copy(), true, true, sceneLabel);
                // drawn is already counted up, so the first scene lies one step below the device's
                // own bar.
                DrawBar(painter, top + drawn * (Rules::kGap + m_BarHeight), sceneLevel, sceneLabel, sceneColour,
                        valueColour);
            }
            continue;
        }
        DrawBar(painter, top, level, label, colour, valueColour);
        if (m_BarsPerChannel == 2) {
            ColourValue second;
            const uint16_t secondLevel =
                LevelOfKind(static_cast<uint32_t>(row), Rules::SecondKindOf(m_Kinds.second, level), second);
            DrawBar(painter, top + m_BarHeight, secondLevel, std::string(), second, valueColour);
        }
    }
}

void CChannelGraph::DrawBar(QPainter& painter, int top, uint16_t level, const std::string& label,
                            const ColourValue& colour, const QColor& valueColour)
{
    const Rules::Box& graph = m_Layout.graph;
    // The fill, the outline and the zigzag all end at this edge, so they agree on the length of
    // the bar.
    const int right = Rules::BarRight(graph, level);
    const QRect bar(graph.left, top, std::max(0, right - graph.left), m_BarHeight);
    const QPen keep = painter.pen();
    if (colour.GetKind() == kColourIgnore) {
        painter.fillRect(bar, Qt::white);
        painter.setPen(QPen(Qt::red, 1));
        // A zigzag of triangles as wide as the bar is high.
        for (int x = bar.left(); x + m_BarHeight <= bar.right(); x += m_BarHeight) {
            painter.drawLine(x, bar.bottom(), x + m_BarHeight / 2, bar.top());
            painter.drawLine(x + m_BarHeight / 2, bar.top(), x + m_BarHeight, bar.bottom());
        }
    } else if (colour.GetKind() == kColourXY) {
        painter.fillRect(bar, FromColourRef(GetCieDiagram().GetColourAtXY(colour.GetX(), colour.GetY())));
    } else if (colour.GetKind() == kColourTemperature) {
        // Bytes 2-3 hold the mirek where a chromaticity keeps its x.
        painter.fillRect(bar, FromColourRef(GetCieDiagram().GetColourAtTemperature(colour.GetX() * 65536.0)));
    } else {
        const int grey = Rules::BarGrey(level);
        painter.fillRect(bar, QColor(grey, grey, grey));
    }
    // A bar at level 0 has no length, so its outline keeps the caller's pen and does not get the
    // pale one.
    if (Rules::DrawnLevel(level) != 0)
        painter.setPen(QPen(FromColourRef(0xD0D0D0), 1));
    else
        painter.setPen(keep);
    // A one-pixel pen draws one pixel beyond the given width, so 1 is taken off to end the outline
    // at the bar's edge.
    painter.drawRect(graph.left, top, std::max(0, right - 1 - graph.left), m_BarHeight);
    const QRect graphRect = RectOf(graph);
    painter.setPen(Qt::black);
    // The label may run past the end of a short bar but not out of the graph.
    painter.setClipRect(graphRect);
    painter.drawText(QRect(graph.left + 5, top + 2, graph.Width() - 5, m_BarHeight), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(label));
    const QRect labels = RectOf(m_Layout.labels);
    // The value has its own strip left of the graph, from the window's edge, and is cut there.
    painter.setClipRect(QRect(0, labels.top(), labels.right() + 1, labels.height()));
    painter.setPen(valueColour);
    painter.drawText(QRect(0, top, labels.right() + 1, m_BarHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(Rules::ValueText(level)));
    // Clip and pen are reset because the next bar, and the legend after it, use the same painter.
    painter.setClipping(false);
    painter.setPen(keep);
}

void CChannelGraph::DrawLegend(QPainter& painter)
{
    const QPen keep = painter.pen();
    const Rules::Box& graph = m_Layout.graph;
    painter.setPen(Qt::black);
    const int headingTop = m_Layout.legendTop + Rules::kMargin;
    painter.drawText(QRect(0, headingTop, m_Layout.labels.right, m_BarHeight), Qt::AlignRight | Qt::AlignTop,
                     QString::fromStdString(Text(kKeyText)));
    int top = headingTop;
    const int32_t kinds[2] = {m_Kinds.first, m_Kinds.second};
    // Two is the size of kinds, so a larger row count cannot read past it.
    for (int i = 0; i < m_LegendRows && i < 2; ++i) {
        painter.drawRect(graph.left, top, 16, m_BarHeight);
        const uint32_t textId = Rules::KindTextId(kinds[i]);
        // A kind without a text keeps its box but gets no words.
        if (textId != 0)
            painter.drawText(QRect(graph.left + Rules::kMargin + 16, top + 2,
                                   std::max(0, m_Layout.legendRight - Rules::kMargin - graph.left - 21), m_BarHeight),
                             Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(Text(textId)));
        // Scene mode sets the rows 3 pixels closer: with a bar height of 14 the step is 13 plus
        // the gap, otherwise 16 plus the gap.
        top += m_BarHeight + 2 - (m_ViewMode == Rules::kSceneMode ? 3 : 0) + Rules::kGap;
    }
    painter.setPen(keep);
}
