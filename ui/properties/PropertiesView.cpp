#include "ui/properties/PropertiesView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <map>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/ObserverNotification.h"
#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "settings/ProgressInfo.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyDiagnostics.h"
#include "ui/properties/GridPropertyTime.h"
#include "ui/properties/PropertiesItemDelegate.h"
#include "ui/properties/XTPPropertyGridItem.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {

constexpr uint32_t kPaneTitleTextId = 1364;
constexpr uint32_t kApplyTextId = 1500;
constexpr uint32_t kRevertTextId = 1501;
constexpr uint32_t kSelectionChangedTitleTextId = 1508;
constexpr uint32_t kConfirmTitleTextId = 1518;
constexpr uint32_t kApplyQuestionTextId = 1516;
constexpr uint32_t kApplyQuestionDetailTextId = 1519;
constexpr uint32_t kRevertTitleTextId = 1509;
constexpr uint32_t kRevertQuestionTextId = 1510;
constexpr uint32_t kRevertQuestionDetailTextId = 1511;
constexpr uint32_t kKeepChangesTextId = 1512;
constexpr uint32_t kDiscardChangesTextId = 1513;
constexpr uint32_t kApplyChangesTextId = 1515;
// The answers of the two questions' buttons.
constexpr int32_t kAnswerApply = 1;
constexpr int32_t kAnswerDiscard = 2;
constexpr int32_t kAnswerRevert = 1;
constexpr int32_t kAnswerKeep = 2;
constexpr uint32_t kHelpTextId = 1268;
constexpr uint32_t kHelpTextIdB = 1499;
constexpr uint32_t kRefreshTextId = 1502;
// The title of what the user is told of a refused or cut entry.
constexpr uint32_t kEntryNoticeTitleTextId = 1514;
// The copy command's own caption, as the menus show it.
constexpr uint32_t kCopyTextId = 1642;
constexpr int kLiveRefreshMs = 10000;
// A change of a shown node's fields.
constexpr uint32_t kNodeChanged = 0x8;
constexpr int kItemRole = Qt::UserRole + 1;
// The view model's generation the row's item belongs to.
constexpr int kGenerationRole = Qt::UserRole + 2;

// The model index of a row's name cell (the tree's own lookup is not public).
QModelIndex NameCellOf(const QTreeWidget& tree, QTreeWidgetItem& row)
{
    QTreeWidgetItem* parent = row.parent();
    if (parent == nullptr)
        return tree.model()->index(tree.indexOfTopLevelItem(&row), 0);
    return tree.model()->index(parent->indexOfChild(&row), 0, NameCellOf(tree, *parent));
}

} // namespace

CPropertiesView::CPropertiesView(IPropertiesSelectionSource* source, QWidget* parent) : CBrenikView(parent)
{
    m_Model.SetPasswordPrompt(&m_PasswordPrompt);
    CreateToolbar();
    struct Button {
        int32_t command;
        uint32_t icon;
        bool group;
        // Help and refresh have buttons that are not shown; their commands still work.
        bool shown;
    };
    for (const Button& b : {Button{kApplyCommand, 8000, false, true}, Button{kRevertCommand, 8001, false, true},
                            Button{kHelpCommand, 7002, false, false}, Button{kHelpCommandB, 7003, false, false},
                            Button{kRefreshCommand, 9103, false, false}, Button{kCopyCommand, 5053, true, true}}) {
        QAction* action = AddToolbarButton(ToolbarButton{b.command, b.icon, 16, b.group});
        if (action == nullptr)
            continue;
        action->setVisible(b.shown);
        if (b.command == kApplyCommand) {
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
            connect(action, &QAction::triggered, this, [this] { OnPanePropertiesApply(); });
        } else if (b.command == kRevertCommand) {
            connect(action, &QAction::triggered, this, [this] { OnPanePropertiesRevert(); });
        } else if (b.command == kHelpCommand || b.command == kHelpCommandB) {
            connect(action, &QAction::triggered, this, [this] { OnContextHelp(); });
        } else if (b.command == kRefreshCommand) {
            connect(action, &QAction::triggered, this, [this] { OnRefresh(); });
        } else {
            connect(action, &QAction::triggered, this, [this] {
                OnCopy((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
            });
        }
    }

    m_pTree = new QTreeWidget(this);
    m_pTree->setColumnCount(2);
    m_pTree->header()->hide();
    // The value column takes what the name column leaves, so nothing scrolls sideways.
    m_pTree->header()->setStretchLastSection(true);
    m_pTree->header()->setMinimumSectionSize(CPropertiesGridLayout::kMinColumnWidth);
    m_pTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTree->viewport()->setMouseTracking(true);
    m_pTree->viewport()->installEventFilter(this);
    m_pTree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    m_pDelegate = new CPropertiesItemDelegate(
        [this](const QModelIndex& index) { return ItemOfRow(m_pTree->itemFromIndex(index)); },
        [this](CXTPPropertyGridItem& item, const CPropertiesItemDelegate::Edit& edit) {
            if (m_pWorker->IsApplying())
                return;
            bool taken = false;
            bool rowsChanged = false;
            std::string notice;
            {
                CCSLockGuard lock(&m_Model.GetLock(), "CPropertiesView::OnAfterEdit");
                // An item may add or take away items under it (a key action's target).
                const std::vector<const CXTPPropertyGridItem*> before = ItemsInOrder(m_Model.GetItems());
                taken = edit();
                notice = item.TakeEntryNotice();
                rowsChanged = ItemsInOrder(m_Model.GetItems()) != before;
            }
            // A group's description already carried by another group is refused;
            // otherwise the other items follow the new value as the nodes say.
            if (taken && item.NotifiesValueChange() && !m_Model.RefuseDuplicateGroupName(item))
                m_Model.OnItemValueChanged(item);
            // The rows show what the items made of it, once the editor has
            // closed; then the user learns why a text was refused or cut.
            QMetaObject::invokeMethod(this, [this, rowsChanged, notice] {
                if (rowsChanged)
                    FillTree();
                else
                    RefreshRows();
                UpdateCommands();
                if (!notice.empty())
                    GetUserDialogs().Ask(notice, GridItemText::Lang(kEntryNoticeTitleTextId), DialogIcon::Warning,
                                         DB_OK, DA_OK);
            }, Qt::QueuedConnection);
        },
        m_pTree);
    m_pDelegate->SetEditorClosedHook([this] {
        // Served once the view has finished closing the editor.
        QMetaObject::invokeMethod(this, [this] { OnEditorClosed(); }, Qt::QueuedConnection);
    });
    // While the grid is written its items are read by the worker, and the
    // rows are made again once it has done: nothing is edited meanwhile.
    m_pDelegate->SetMayEditHook([this] { return !m_pWorker->IsApplyPending(); });
    m_pTree->setItemDelegate(m_pDelegate);
    // The pane given the focus hands it to its grid, so that the keys move through the rows.
    setFocusProxy(m_pTree);
    connect(m_pTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        if (CXTPPropertyGridItem* item = ItemOfRow(row); item != nullptr && !m_bFilling)
            m_Model.SetExpanded(*item, true);
    });
    connect(m_pTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) {
        if (CXTPPropertyGridItem* item = ItemOfRow(row); item != nullptr && !m_bFilling)
            m_Model.SetExpanded(*item, false);
    });
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row, QTreeWidgetItem*) {
        if (!m_bFilling)
            m_Model.SetCurrentItem(ItemOfRow(row));
        // A time item is edited in its fields for as long as it is current.
        if (!m_bFilling && row != nullptr && (row->flags() & Qt::ItemIsEditable) != 0 &&
            dynamic_cast<CGridPropertyTime*>(ItemOfRow(row)) != nullptr) {
            QMetaObject::invokeMethod(this, [this, row] {
                if (m_pTree->currentItem() == row && OpenEditor() == nullptr)
                    m_pTree->editItem(row, 1);
            }, Qt::QueuedConnection);
        }
    });

    m_CoalescingTimer.setSingleShot(true);
    connect(&m_CoalescingTimer, &QTimer::timeout, this, [this] {
        const bool blocked = m_bEditsPending || m_pWorker->IsApplying();
        if (auto request = m_Throttle.OnTimer(blocked))
            RequestRebuild(*request);
    });
    m_LiveTimer.setSingleShot(true);
    connect(&m_LiveTimer, &QTimer::timeout, this, [this] {
        if (!m_bEditsPending && !m_pWorker->IsApplying())
            RequestRebuild({m_pSource, true, false});
    });

    CPropertiesApplyWorker::Hooks hooks;
    hooks.changesApplied = [this](CXNode* root) {
        if (m_ChangesApplied)
            m_ChangesApplied(root);
    };
    // The worker never touches the window: the end of its pass is handled here.
    hooks.passEnded = [this] { QMetaObject::invokeMethod(this, [this] { OnApplyFinished(); }, Qt::QueuedConnection); };
    m_pWorker = std::make_unique<CPropertiesApplyWorker>(m_Model, std::move(hooks));
    m_pWorker->Start();

    GetObserverNotification().Register(this);
    GetApplicationState().GetUserModeSubject().AttachObserver(this);
    OnLanguageChange();
    if (source != nullptr)
        ScheduleRebuild(source, true, true);
    UpdateCommands();
}

CPropertiesView::~CPropertiesView()
{
    // While the items it edits still exist.
    CloseOpenEditor();
    GetApplicationState().GetUserModeSubject().DetachObserver(this);
    GetObserverNotification().Unregister(this);
    DetachFromAllNodes();
    m_pWorker->Stop();
}

void CPropertiesView::OnLanguageChange()
{
    setWindowTitle(QString::fromStdString(GridItemText::Lang(kPaneTitleTextId)));
    SetToolbarControlText(kApplyCommand, kApplyTextId);
    SetToolbarControlText(kRevertCommand, kRevertTextId);
    SetToolbarControlText(kHelpCommand, kHelpTextId);
    SetToolbarControlText(kHelpCommandB, kHelpTextIdB);
    SetToolbarControlText(kRefreshCommand, kRefreshTextId);
    SetToolbarControlText(kCopyCommand, kCopyTextId);
}

void CPropertiesView::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    if (payload != nullptr) {
        if ((low & (ONT_AddNode | ONT_RemoveNode)) != 0)
            AddPendingCodes(ONT_Rebuild, 0);
        if ((low & (kNodeChanged | ONT_UpdateNode | ONT_UserModeChanged)) != 0)
            AddPendingCodes(kNodeChanged, 0);
        return;
    }
    ClearPendingCodes(low, high);
    const bool blocked = m_bEditsPending || m_pWorker->IsApplying();
    bool rebuild = (low & ONT_Rebuild) != 0;
    // A value being typed is not thrown away by a change of the node: the
    // rebuild waits for the edit to end.
    if ((low & kNodeChanged) != 0 && !blocked)
        rebuild = true;
    if ((low & ONT_LanguageChanged) != 0) {
        OnLanguageChange();
        rebuild = true;
    }
    if (rebuild && !blocked)
        ScheduleRebuild(m_pSource, true, false);
}

void CPropertiesView::resizeEvent(QResizeEvent* event)
{
    CBrenikView::resizeEvent(event);
    LayoutToolbar(width());
    const int top = ToolbarRect().height();
    m_pTree->setGeometry(0, top, width(), std::max(0, height() - top));
}

bool CPropertiesView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pTree == nullptr || watched != m_pTree->viewport())
        return CBrenikView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // Also when a scroll bar comes or goes; the names are as they were.
        FitNameColumn(false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (OnGridMouse(event))
            return true;
        break;
    default:
        break;
    }
    return CBrenikView::eventFilter(watched, event);
}

bool CPropertiesView::OnGridMouse(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int x = static_cast<int>(mouse->position().x());
    const int dividerX = m_pTree->columnWidth(0);
    QWidget* viewport = m_pTree->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton)
            ResetDiagnosticsAt(mouse->position().toPoint());
        // A press on the divider is the divider's, not the row's.
        return mouse->button() == Qt::LeftButton && m_GridLayout.BeginDrag(x, dividerX);
    case QEvent::MouseMove:
        if (m_GridLayout.IsDragging()) {
            m_pTree->setColumnWidth(0, m_GridLayout.DragTo(x, viewport->width()));
            return true;
        }
        if (CPropertiesGridLayout::IsOnDivider(x, dividerX))
            viewport->setCursor(Qt::SplitHCursor);
        else
            viewport->unsetCursor();
        return false;
    case QEvent::MouseButtonRelease:
        if (!m_GridLayout.IsDragging())
            return false;
        m_GridLayout.EndDrag();
        return true;
    default:
        return false;
    }
}

void CPropertiesView::ResetDiagnosticsAt(const QPoint& position)
{
    constexpr uint32_t kDiagnosticsKey = 749;
    if (m_pWorker->IsApplying())
        return;
    {
        CCSLockGuard lock(&m_Model.GetLock(), "CPropertiesView::ResetDiagnostics");
        CXTPPropertyGridItem* item = ItemOfRow(m_pTree->itemAt(position));
        if (item == nullptr || item->GetID() != kDiagnosticsKey || item->GetParentItem() == nullptr)
            return;
        // The feature's row or one of its parts.
        auto* diagnostics = dynamic_cast<CGridPropertyDiagnostics*>(item);
        if (diagnostics == nullptr)
            diagnostics = dynamic_cast<CGridPropertyDiagnostics*>(item->GetParentItem());
        if (diagnostics == nullptr)
            return;
        diagnostics->ResetDiagnostics();
    }
    RefreshRows();
    UpdateCommands();
}

int CPropertiesView::WidestNameCell() const
{
    QStyleOptionViewItem option;
    option.initFrom(m_pTree->viewport());
    option.widget = m_pTree;
    const int firstLevel = m_pTree->rootIsDecorated() ? 1 : 0;
    int widest = 0;
    for (QTreeWidgetItemIterator it(m_pTree); *it != nullptr; ++it) {
        // Collapsed rows count too, so that expanding one does not move the divider.
        int depth = 0;
        bool hidden = (*it)->isHidden();
        for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr && !hidden; up = up->parent()) {
            hidden = up->isHidden();
            ++depth;
        }
        if (hidden)
            continue;
        const int text = m_pTree->itemDelegate()->sizeHint(option, NameCellOf(*m_pTree, **it)).width();
        widest = std::max(widest, m_pTree->indentation() * (depth + firstLevel) + text);
    }
    return widest;
}

void CPropertiesView::FitNameColumn(bool measure)
{
    if (measure)
        m_WidestName = WidestNameCell();
    const int width = m_GridLayout.NameColumnWidth(m_WidestName, m_pTree->viewport()->width());
    if (width != m_pTree->columnWidth(0))
        m_pTree->setColumnWidth(0, width);
}

bool CPropertiesView::ScheduleRebuild(IPropertiesSelectionSource* source, bool rebuildNodes, bool confirm)
{
    const CPropertiesRebuildThrottle::Request request{source, rebuildNodes, confirm};
    const auto decision = m_Throttle.Schedule(request);
    if (decision.armTimer)
        m_CoalescingTimer.start(static_cast<int>(CPropertiesRebuildThrottle::kIntervalMs));
    if (decision.rebuildNow)
        RequestRebuild(request);
    return false;
}

void CPropertiesView::ForgetSource(IPropertiesSelectionSource* source)
{
    m_Throttle.Forget(source);
    if (m_pSource == source)
        m_pSource = nullptr;
    if (m_bHasDeferredSource && m_pDeferredSource == source)
        m_pDeferredSource = nullptr;
    if (m_WaitingRebuild && m_WaitingRebuild->source == source && source != nullptr)
        m_WaitingRebuild.reset();
}

bool CPropertiesView::AskApplyChanges(uint32_t titleTextId)
{
    DialogQuestion question;
    question.title = GridItemText::Lang(titleTextId);
    question.instruction = GridItemText::Lang(kApplyQuestionTextId);
    question.content = GridItemText::Lang(kApplyQuestionDetailTextId);
    question.icon = DialogIcon::Warning;
    question.buttons = {{GridItemText::Lang(kApplyChangesTextId), kAnswerApply},
                        {GridItemText::Lang(kDiscardChangesTextId), kAnswerDiscard}};
    // A question that cannot be shown writes nothing the user did not see.
    question.defaultAnswer = kAnswerDiscard;
    return GetUserDialogs().AskQuestion(question) == kAnswerApply;
}

bool CPropertiesView::RequestRebuild(const CPropertiesRebuildThrottle::Request& request)
{
    if (request.source != nullptr && !request.source->CanSupplySelection())
        return false;
    if (m_pWorker->IsApplying()) {
        // Shown once the pass has ended, so the grid follows the selection last reported.
        if (request.rebuildNodes) {
            m_pDeferredSource = request.source;
            m_bHasDeferredSource = true;
        }
        return false;
    }
    if (m_RebuildDepth != 0 || m_bUpdating)
        return false;
    if (OpenEditor() != nullptr) {
        // The rows of an open editor stay until its edit ends. A change of
        // the user's selection takes the edit first, to offer it for
        // applying; any other rebuild waits for the edit to end.
        if (!request.confirm) {
            m_WaitingRebuild = request;
            return false;
        }
        CommitOpenEditor();
        UpdateCommands();
    }
    ++m_RebuildDepth;
    bool due = request.rebuildNodes;
    if (request.confirm && CheckGridItemsForChanges() && AskApplyChanges(kSelectionChangedTitleTextId)) {
        if (m_pWorker->SignalApply())
            due = false;
    }
    bool result = false;
    if (due) {
        RebuildNodeList(request.source);
        DoUpdatePropertyGridContent();
        result = true;
    } else {
        m_pDeferredSource = request.source;
        m_bHasDeferredSource = true;
    }
    --m_RebuildDepth;
    return result;
}

void CPropertiesView::RebuildNodeList(IPropertiesSelectionSource* source)
{
    m_pSource = source;
    m_Model.SetSelection(source != nullptr ? source->GetSelection() : std::vector<CXNode*>());
    // The shown nodes tell of their changes from now on.
    DetachFromAllNodes();
    m_Model.GetSelection().ForEachLiveNode("CPropertiesView::RebuildNodeList",
                                           [this](CXNode& node) { AttachNodeToObserver(&node); });
}

void CPropertiesView::DoUpdatePropertyGridContent()
{
    // Edits are taken or waited for before a rebuild comes here; an editor
    // still open (a revert, the end of a write pass) is dropped with its rows.
    CloseOpenEditor();
    m_WaitingRebuild.reset();
    m_bUpdating = true;
    // No row is left pointing at the items that are about to go.
    m_bFilling = true;
    m_pTree->clear();
    m_bFilling = false;
    m_Model.Rebuild();
    FillTree();
    if (m_Model.HasLiveValue() && !m_LiveTimer.isActive())
        m_LiveTimer.start(kLiveRefreshMs);
    m_bUpdating = false;
    UpdateCommands();
}

QWidget* CPropertiesView::OpenEditor() const
{
    return m_pDelegate != nullptr ? m_pDelegate->OpenEditor() : nullptr;
}

bool CPropertiesView::IsTypedTextModified() const
{
    QWidget* editor = OpenEditor();
    const QLineEdit* text = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        text = combo->lineEdit();
    return text != nullptr && text->isModified();
}

bool CPropertiesView::CommitOpenEditor()
{
    QWidget* editor = OpenEditor();
    if (editor == nullptr)
        return false;
    emit m_pDelegate->commitData(editor);
    // Taking the edit may have closed it already.
    if (OpenEditor() == editor)
        emit m_pDelegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void CPropertiesView::CloseOpenEditor()
{
    if (QWidget* editor = OpenEditor())
        emit m_pDelegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CPropertiesView::OnEditorClosed()
{
    if (!m_WaitingRebuild || OpenEditor() != nullptr)
        return;
    const CPropertiesRebuildThrottle::Request request = *m_WaitingRebuild;
    m_WaitingRebuild.reset();
    UpdateCommands();
    // A change of a node or a timer does not throw away the edit just taken;
    // another source's selection is shown, as it would have been at once.
    if (m_bEditsPending && request.source == m_pSource)
        return;
    RequestRebuild(request);
}

std::vector<const CXTPPropertyGridItem*> CPropertiesView::ItemsInOrder(const CPropertiesViewModel::Items& items)
{
    std::vector<const CXTPPropertyGridItem*> order;
    const std::function<void(const CPropertiesViewModel::Items&)> walk = [&](const CPropertiesViewModel::Items& level) {
        for (const auto& item : level) {
            order.push_back(item.get());
            walk(item->GetChildren());
        }
    };
    walk(items);
    return order;
}

CXTPPropertyGridItem* CPropertiesView::ItemOfRow(const QTreeWidgetItem* row) const
{
    // A row filled from items that have since been made again hands out nothing.
    if (row == nullptr || row->data(0, kGenerationRole).value<quint64>() != m_Model.GetGeneration())
        return nullptr;
    return reinterpret_cast<CXTPPropertyGridItem*>(row->data(0, kItemRole).value<quintptr>());
}

void CPropertiesView::ShowItemState(QTreeWidgetItem* row, const CXTPPropertyGridItem& item)
{
    row->setText(1, QString::fromStdString(item.GetDisplayValue()));
    row->setHidden(item.IsHidden());
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // An item with children is edited in them, unless it has a choice of its
    // own above them (a key's function over its target, an interface over
    // its addresses).
    const bool ownChoice = dynamic_cast<const CXTPPropertyGridItemEnum*>(&item) != nullptr;
    if (!item.GetReadOnly() && (item.GetChildren().empty() || ownChoice))
        flags |= Qt::ItemIsEditable;
    row->setFlags(flags);
    row->setForeground(1, palette().brush(item.GetReadOnly() ? QPalette::Disabled : QPalette::Active,
                                          QPalette::Text));
}

void CPropertiesView::FillItem(QTreeWidgetItem* row, CXTPPropertyGridItem& item)
{
    // The name's tooltip depends on whether its column cuts it: the delegate answers it.
    row->setText(0, QString::fromStdString(item.GetCaption()));
    row->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(&item)));
    row->setData(0, kGenerationRole, QVariant::fromValue(static_cast<quint64>(m_Model.GetGeneration())));
    ShowItemState(row, item);
    for (const auto& child : item.GetChildren())
        FillItem(new QTreeWidgetItem(row), *child);
}

void CPropertiesView::RefreshRows()
{
    CCSLockGuard lock(&m_Model.GetLock(), "CPropertiesView::RefreshRows");
    for (QTreeWidgetItemIterator it(m_pTree); *it != nullptr; ++it) {
        if (const CXTPPropertyGridItem* item = ItemOfRow(*it))
            ShowItemState(*it, *item);
    }
    // A row shown or hidden may change the widest name.
    FitNameColumn(true);
}

void CPropertiesView::FillTree()
{
    // The items are the same ones: an edit under way is taken before its row goes.
    CommitOpenEditor();
    m_bFilling = true;
    m_pTree->clear();
    QTreeWidgetItem* current = nullptr;
    {
        CCSLockGuard lock(&m_Model.GetLock(), "CPropertiesView::FillTree");
        for (const auto& item : m_Model.GetItems()) {
            auto* row = new QTreeWidgetItem(m_pTree);
            FillItem(row, *item);
        }
        for (QTreeWidgetItemIterator it(m_pTree); *it != nullptr; ++it) {
            CXTPPropertyGridItem* item = ItemOfRow(*it);
            (*it)->setExpanded(item->IsExpanded());
            if (item == m_Model.GetCurrentItem())
                current = *it;
        }
    }
    if (current != nullptr)
        m_pTree->setCurrentItem(current, 1);
    m_bFilling = false;
    FitNameColumn(true);
}

bool CPropertiesView::CheckGridItemsForChanges() const
{
    return m_Model.CheckGridItemsForChanges(IsTypedTextModified());
}

void CPropertiesView::UpdateCommands()
{
    const bool applying = m_pWorker->IsApplying();
    const bool pending = CheckGridItemsForChanges();
    // The system root or the diagnostics node alone may be applied while a
    // long operation runs; any other selection waits until it has ended.
    const bool mayApplyNow = m_Model.MayEditDuringProgress();
    const bool progressRuns = GetProgressInfo().IsBusy();
    m_bEditsPending = pending && (!progressRuns || mayApplyNow) && (!applying || mayApplyNow);
    if (QAction* apply = FindToolbarControl(kApplyCommand))
        apply->setEnabled(m_bEditsPending);
    if (QAction* revert = FindToolbarControl(kRevertCommand))
        revert->setEnabled(!applying && pending);
}

void CPropertiesView::OnPanePropertiesApply()
{
    const bool applying = m_pWorker->IsApplying();
    if (applying)
        ReportAssert("PropertiesView", __LINE__);
    const bool mayApplyNow = m_Model.MayEditDuringProgress();
    if (applying && !mayApplyNow)
        return;
    // The command is disabled while a long operation runs (Ctrl+Enter reaches
    // here through the frame even so).
    if (!mayApplyNow && GetProgressInfo().IsBusy())
        return;
    // The text being typed is taken into its item first.
    CommitOpenEditor();
    if (!m_pWorker->IsApplying())
        m_pWorker->SignalApply();
    UpdateCommands();
}

void CPropertiesView::OnPanePropertiesRevert()
{
    if (m_pWorker->IsApplying())
        return;
    DialogQuestion question;
    question.title = GridItemText::Lang(kRevertTitleTextId);
    question.instruction = GridItemText::Lang(kRevertQuestionTextId);
    question.content = GridItemText::Lang(kRevertQuestionDetailTextId);
    question.icon = DialogIcon::Warning;
    question.buttons = {{GridItemText::Lang(kKeepChangesTextId), kAnswerKeep},
                        {GridItemText::Lang(kDiscardChangesTextId), kAnswerRevert}};
    question.defaultAnswer = kAnswerKeep;
    if (GetUserDialogs().AskQuestion(question) != kAnswerRevert)
        return;
    QMetaObject::invokeMethod(this, [this] { DoUpdatePropertyGridContent(); }, Qt::QueuedConnection);
}

bool CPropertiesView::ConfirmAndApplyChanges()
{
    // What is being typed is one of the edits offered.
    CommitOpenEditor();
    if (!CheckGridItemsForChanges())
        return false;
    if (!AskApplyChanges(kConfirmTitleTextId)) {
        ScheduleRebuild(nullptr, true, false);
        return false;
    }
    if (!m_pWorker->IsApplying())
        m_pWorker->SignalApply();
    return true;
}

uint32_t CPropertiesView::GetViewType(const void*& node)
{
    node = nullptr;
    return kViewType;
}

void CPropertiesView::OnPaneCommand(int32_t commandId)
{
    switch (commandId) {
    case kApplyCommand:
        OnPanePropertiesApply();
        break;
    case kRevertCommand:
        OnPanePropertiesRevert();
        break;
    case kCopyCommand:
        OnCopy((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
        break;
    case kHelpCommand:
    case kHelpCommandB:
        OnContextHelp();
        break;
    case kRefreshCommand:
        OnRefresh();
        break;
    default:
        break;
    }
}

bool CPropertiesView::CPasswordPrompt::GrantLevel(int32_t level)
{
    return m_Hooks.checkAccessLevel && m_Hooks.checkAccessLevel(level);
}

bool CPropertiesView::CPasswordPrompt::AskNewPassword(int32_t level, std::string& text)
{
    return m_Hooks.askNewPassword && m_Hooks.askNewPassword(level, text);
}

void CPropertiesView::OnContextHelp()
{
    if (m_ShellHooks.showContextHelp)
        m_ShellHooks.showContextHelp(kHelpTopic);
}

void CPropertiesView::OnRefresh()
{
    if (m_pWorker->IsApplying())
        return;
    if (!m_ShellHooks.checkAccessLevel || !m_ShellHooks.checkAccessLevel(kRefreshAccessLevel))
        return;
    ScheduleRebuild(nullptr, false, true);
}

std::string CPropertiesView::OnCopy(bool selectedOnly)
{
    const std::string text = m_Model.BuildCopyText(selectedOnly);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text));
    return text;
}

void CPropertiesView::OnApplyFinished()
{
    if (m_bHasDeferredSource) {
        RebuildNodeList(m_pDeferredSource);
        m_bHasDeferredSource = false;
        m_pDeferredSource = nullptr;
    }
    DoUpdatePropertyGridContent();
    m_pWorker->ClearApplying();
    UpdateCommands();
}
