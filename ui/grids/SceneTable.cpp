/*
 * Shows scenes as a grid with one row per scene and one column per device, and lets levels,
 * colours and names be edited, copied, pasted and deleted there. A row has no stored scene:
 * SceneWordOfRow derives it from the row number and the scene context in SceneViewFilter, which
 * also holds the filter and the edit state. Cell text passes through SceneCellText in both
 * directions, and SetCellText writes the result to the device. Model changes arrive in
 * ObserverNotify, which first only records codes and later, on the main thread, rebuilds or lays
 * out the grid. Create must run before the table observes nodes or lays itself out. Where both
 * locks are needed, the global node lock is taken before m_csNotify.
 */
#include "ui/grids/SceneTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>

#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Subject.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "subnets/XSubNet.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/colour/CieDiagram.h"
#include "ui/grids/ChannelGraphPictures.h"
#include "ui/grids/CustomEditCtrlBase.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/SceneCellText.h"
#include "ui/grids/SceneTableRules.h"
#include "ui/kit/ColourRef.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/trees/ClipboardDataWrapper.h"

namespace {

constexpr const char* kModule = "SceneTable";
constexpr uint32_t kRouterLayoutMode = 5;
constexpr int32_t kFixedRows = 4;
// GetColumnHeaderText fills the four fixed rows (router, parent id, id, name); the two fixed
// columns hold the row's icon and the scene's name.
constexpr int32_t kFixedColumns = 2;
// Pixels of a level cell beside its text: the frame, the text's margin and a spare one.
constexpr int32_t kLevelTextRoom = 12;
constexpr int32_t kRowsInStartUpMode = 21; // the rows SceneRowToSceneCode serves
constexpr uint32_t kConfirmOption = 0x10;  // first preference word: ask before pastes and deletes
constexpr uint32_t kRouterMissing = 0x4;
constexpr uint32_t kNameDeletableBit = 1u << 20;
// The GridTaskMessage result that ConfirmDelete and CanPasteText take as consent; any other answer
// refuses the action.
constexpr int32_t kAnswerYes = 6;
constexpr uint32_t kQuestionYesNo = 0x24;
constexpr uint32_t kWarning = 0x30;
constexpr uint32_t kInformation = 0x40;

// One setting for all tables, as it belongs to the module and not to an instance. SetShowsDecimals
// only stores it, while the toolbar command also rebuilds the table it was given to.
bool g_decimals = false;

// The mirek value of a colour-temperature colour: bytes 2-3, most significant first.
uint16_t MirekOf(const ColourValue& colour)
{
    const uint64_t word = colour.GetWord();
    // With 0x01 in byte 2 and 0x4D in byte 3 the result is 0x014D, which is 333 mirek or about
    // 3003 K.
    return static_cast<uint16_t>(((word >> 16) & 0xFF) << 8 | ((word >> 24) & 0xFF));
}

const std::string& Text(uint32_t id)
{
    return GetLang().GetText(id);
}

bool IsConfirmOn()
{
    return (GetSystemOptions().GetPreferences() & kConfirmOption) != 0;
}

uint32_t ModeWord()
{
    return static_cast<uint32_t>(GetApplicationState().GetStartUpMode());
}

CXEvents* LocalRoutingEntries()
{
    // The cast gives null both for a missing container and for one of another type, so callers
    // test the result before they use it.
    return dynamic_cast<CXEvents*>(GetLocalNode().GetRoutingsContainer());
}

CXNode* LocalGroups()
{
    return GetLocalNode().GetGroupsContainer();
}

} // namespace

bool CSceneTable::ShowsDecimals()
{
    return g_decimals;
}

void CSceneTable::SetShowsDecimals(bool on)
{
    g_decimals = on;
}

bool CSceneTable::IsLiveWithMode()
{
    // While this is true, cells can't be edited, the paste commands are disabled and a click on a
    // row's icon recalls its scene.
    return GetApplicationState().GetLiveApplicationMode() != 0;
}

CSceneTable::CSceneTable(QWidget* parent) : CWorkshopGridView(parent)
{
    setObjectName(QStringLiteral("Scene Table"));
    // The metrics are filled in here because Create hands this structure to CreateGrid.
    m_Metrics.fixedRows = kFixedRows;
    m_Metrics.fixedColumns = kFixedColumns;
    m_Metrics.firstSelectableRow = 1;
    m_Metrics.keyboardEditing = 1;
    m_Metrics.transposable = 1;
    m_Metrics.columnCountMode = 0;
    m_Metrics.rowCountMode = 0;
    // A missing picture leaves its row header without an icon.
    auto load = [](uint32_t id) -> std::unique_ptr<CBitmapPainting> {
        try {
            return std::make_unique<CBitmapPainting>(id);
        } catch (...) {
            return nullptr;
        }
    };
    m_IconAvailable = load(kIconAvailable);
    m_IconEditing = load(kIconEditing);
    m_IconNotAvailable = load(kIconNotAvailable);
    // Without force this builds columns only if the shared dirty mark is set, and it lays nothing
    // out as m_bCreated is still false. Create makes the full build later.
    RebuildView(false);
}

CSceneTable::~CSceneTable()
{
    // Not under a lock: unregistering waits for a notification still running elsewhere.
    if (m_bRegistered)
        GetObserverNotification().Unregister(this);
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CSceneTable::OnDestroy");
    // Mirrors the attachments Create makes. The view node is looked up with IsNodeAlive first,
    // since the stored pointer can outlast the node it names.
    if (m_bCreated) {
        if (CXNode* node = IsNodeAlive(m_pViewNode))
            node->DetachObserver(this);
        if (CXNode* groups = LocalGroups())
            groups->DetachObserver(this);
    }
    DetachFromAllNodes();
}

int32_t CSceneTable::Create(const QScreen* screen)
{
    // If the grid can't be created, the function leaves before the toolbar, the registration and
    // the observers exist, and both flags stay false, so the destructor has nothing of that kind
    // to undo.
    if (!CreateGrid(&m_Metrics, 0, 0, &m_ViewName, 20, screen))
        return -1;
    // A level cell shows its widest value whole ("100.0" with decimals on),
    // whatever width was stored: the right-aligned text keeps 7 pixels to the
    // cell's right edge, the cell's frame takes one on each side.
    const int32_t widestLevel =
        QFontMetrics(font()).horizontalAdvance(QString::fromStdString(SceneCellText::FormatLevel(51200, true)));
    // Index 2 is the first column after the fixed columns. Index 4 is its counterpart in the
    // transposed grid, where the four fixed rows stand at the side.
    OwnDimensions().RaiseMinimumWidth(kFixedColumns, widestLevel + kLevelTextRoom, false);
    OwnDimensions().RaiseMinimumWidth(kFixedRows, widestLevel + kLevelTextRoom, true);
    BuildToolBar();
    // The corner's scene-number caption runs upwards; the names rotate to fit.
    SetCellRotation(0, 3, 270, 0);
    for (int32_t row = 0; row < kFixedRows; ++row)
        SetCellRotation(1, row, 0, 0);
    SetCellRotation(1, kFixedRows, 666, 2);
    SetCellRotation(kFixedColumns, 0, 666, 1);
    SetCellRotation(kFixedColumns, 3, 666, 1);
    GetObserverNotification().Register(this);
    // The destructor unregisters only if this is set, and SetViewNode attaches to a node only if
    // it is.
    m_bRegistered = true;
    {
        // One locked section covers the test that the node is alive and the attachment that relies
        // on it.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CSceneTable::Create");
        if (CXNode* node = IsNodeAlive(m_pViewNode))
            node->AttachObserver(this);
        if (CXNode* groups = LocalGroups())
            groups->AttachObserver(this);
    }
    // Must be set before the RebuildView below, which skips the layout as long as it is false.
    m_bCreated = true;
    ApplyLanguageTexts();
    RebuildView(true);
    return 0;
}

// Runs at creation and again when the pump sees the language code 0x20. The toolbar is included
// because its captions and tips are looked up by text id each time.
void CSceneTable::ApplyLanguageTexts()
{
    const std::string& caption = Text(1365);
    setWindowTitle(QString::fromStdString(caption));
    GridSetPaneTitle(kPaneId, caption);
    UpdateToolBar();
}

// ---- Toolbar ----------------------------------------------------------------------------------

void CSceneTable::BuildToolBar()
{
    struct Button {
        int32_t id;
        // Id of a text that holds both the caption and the tip; UpdateToolBar splits it.
        uint32_t tip;
        // Asks for a separator in front of the button. The first entry sets it too, but an empty
        // toolbar gets none.
        bool groupBefore;
        uint32_t icon; // 0: the caption shows instead
    };
    static constexpr Button kButtons[] = {
        {kCmdShowGroups, 1971, true, 8010},   {kCmdFilterByGroup, 1969, false, 8011},
        {kCmdFilterByNode, 590, false, 8012}, {kCmdLockFilter, 1970, true, 8014},
        {kCmdDecimals, 1654, false, 0},       {kCmdStore, 1498, true, 7000},
        {kCmdDiscard, 1247, false, 7001},     {kCmdCopyLevels, 1652, true, 0},
        {kCmdCopyColours, 1651, false, 0},    {kCmdCopyBoth, 1653, false, 0},
        {kCmdPasteLevels, 1656, true, 0},     {kCmdPasteColours, 1655, false, 0},
        {kCmdPasteBoth, 1657, false, 0},
    };
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setIconSize(QSize(20, 20));
    for (const Button& button : kButtons) {
        if (button.groupBefore && !m_pToolBar->actions().isEmpty())
            m_pToolBar->addSeparator();
        // Created without text; UpdateToolBar supplies the caption, the tip and the state, so it
        // has to run before the bar is of use.
        QAction* action = m_pToolBar->addAction(QString());
        action->setData(button.id);
        // The filter, lock, store and discard buttons look as they do on the channel graph;
        // the others show their caption.
        if (button.icon != 0) {
            const QImage picture = CChannelGraphPictures::Load(button.icon);
            // A picture that can't be loaded leaves the action without an icon, and the caption
            // shows in its place.
            if (!picture.isNull())
                action->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
        // The text id stays with the action so that a language change can fetch the text again
        // without the table of buttons.
        action->setProperty("tipText", button.tip);
        const int32_t id = button.id;
        // The lambda captures the id by value, as the loop variable is gone when the button is
        // pressed. Passing this as context makes Qt drop the connection together with the table.
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    // Reserves the height of the bar at the top of the grid; resizeEvent repeats it with the
    // current size hint.
    SetTopOffset(m_pToolBar->sizeHint().height());
}

void CSceneTable::UpdateToolBar()
{
    // DisplayScene, the pump and others may call this before Create has built the bar.
    if (m_pToolBar == nullptr)
        return;
    for (QAction* action : m_pToolBar->actions()) {
        if (action->isSeparator())
            continue;
        const int32_t id = action->data().toInt();
        // Showing a state is no command: the marks change without signals.
        const QSignalBlocker quiet(action);
        // A tip text carries its menu caption before the backslash.
        std::string tip = Text(action->property("tipText").toUInt());
        // A text "&Store\Stores the scene", for example, gives the caption "Store" and the tip
        // "Stores the scene". Without a backslash the whole text serves as both.
        std::string caption = tip;
        if (const size_t slash = tip.find('\\'); slash != std::string::npos) {
            caption = tip.substr(0, slash);
            tip = tip.substr(slash + 1);
        }
        // Qt would take an ampersand in an action's text as a shortcut mark, so they are all
        // removed.
        std::erase(caption, '&');
        action->setText(QString::fromStdString(caption));
        action->setToolTip(QString::fromStdString(tip));
        const bool checkable = id == kCmdFilterByGroup || id == kCmdFilterByNode || id == kCmdLockFilter ||
                               id == kCmdDecimals;
        action->setCheckable(checkable);
        // Qt flips the mark of a checkable action by itself on a click. Setting it from the real
        // state corrects it when the command changed nothing.
        if (checkable)
            action->setChecked(IsCommandChecked(id));
        action->setEnabled(IsCommandEnabled(id));
    }
}

bool CSceneTable::IsCommandEnabled(int32_t command) const
{
    switch (command) {
    // Group 0xFFFF means that the scene context has no group, so there is nothing to filter by.
    case kCmdFilterByGroup: return BigSceneType(SceneViewFilter::GetSceneContext()).Group() != 0xFFFF;
    case kCmdStore:
    case kCmdDiscard: return SceneViewFilter::editing != 0;
    case kCmdPasteLevels:
    case kCmdPasteColours:
    case kCmdPasteBoth:
        // Pasting needs the group filter, because only then do the rows stand for the scenes of
        // one chosen group, and it is closed while live mode is on.
        return !IsLiveWithMode() && (SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup) != 0;
    default: return true;
    }
}

bool CSceneTable::IsCommandChecked(int32_t command) const
{
    switch (command) {
    case kCmdFilterByGroup: return (SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup) != 0;
    case kCmdFilterByNode: return (SceneViewFilter::filterFlags & SceneViewFilter::FilterByNode) != 0;
    case kCmdLockFilter: return SceneViewFilter::filterLocked != 0;
    case kCmdDecimals: return g_decimals;
    default: return false;
    }
}

bool CSceneTable::RunCommand(int32_t command)
{
    // The result tells whether the id belongs to this table, not whether anything was done: a
    // disabled store or paste still returns true, and only an unknown id goes on to the base class
    // through OnPaneCommand.
    switch (command) {
    case kCmdShowGroups: GridShowPane(51451); break;
    case kCmdFilterByGroup: ToggleFilterFlags(SceneViewFilter::FilterByGroup, true); break;
    case kCmdFilterByNode: ToggleFilterFlags(SceneViewFilter::FilterByNode, true); break;
    case kCmdLockFilter: ToggleFilterLock(); break;
    case kCmdDecimals:
        g_decimals = !g_decimals;
        RebuildView(true);
        break;
    case kCmdStore:
    case kCmdDiscard:
        // Commands can also arrive through OnPaneCommand, past the disabled button, so the
        // condition is tested again here.
        if (!IsCommandEnabled(command))
            return true;
        // Store and discard share one path and differ only in the answer given for the end of the
        // edit. The pickers and the grid are refreshed afterwards, since either answer can change
        // what they show.
        TriggerEndEditState(nullptr, false, true, true, command == kCmdStore ? kAnswerStore : kAnswerDiscard);
        UpdatePickersFromSelection();
        RebuildView(true);
        break;
    case kCmdCopyLevels:
    case kCmdCopyColours:
    case kCmdCopyBoth:
        // The three copy ids must stay consecutive, in the order levels, colours, both: the
        // difference plus 1 gives 1, 2 or 3, which are the part bits kPartLevel, kPartColour and
        // their sum. The clipboard takes ownership of the data.
        if (QMimeData* data = CopySelection(0, command - kCmdCopyLevels + 1))
            QApplication::clipboard()->setMimeData(data);
        break;
    case kCmdPasteLevels:
    case kCmdPasteColours:
    case kCmdPasteBoth:
        // The paste ids follow the same arithmetic as the copy ids, so their order matters as
        // well.
        if (IsCommandEnabled(command))
            EditPaste(command - kCmdPasteLevels + 1);
        break;
    default: return false;
    }
    UpdateToolBar();
    return true;
}

void CSceneTable::OnPaneCommand(int32_t commandId)
{
    if (!RunCommand(commandId))
        CWorkshopGridView::OnPaneCommand(commandId);
}

void CSceneTable::resizeEvent(QResizeEvent* event)
{
    // The new top offset is set before the base class handles the resize, so that it already works
    // with the space left below the toolbar.
    if (m_pToolBar != nullptr) {
        const int height = m_pToolBar->sizeHint().height();
        m_pToolBar->setGeometry(0, 0, event->size().width(), height);
        SetTopOffset(height);
    }
    CWorkshopGridView::resizeEvent(event);
}

void CSceneTable::mousePressEvent(QMouseEvent* event)
{
    // The pickers edit the table's scene when it can be edited, else the live output.
    const bool sceneEdit = !IsLiveWithMode() && (SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup) != 0;
    // Done before the base class handles the press, so the pickers have their target before a
    // selection made by this press reaches them.
    if (!GridSetPickersLoTAttachment(sceneEdit, 0))
        ReportAssert(kModule, __LINE__);
    CWorkshopGridView::mousePressEvent(event);
}

void CSceneTable::SelectCell(bool hasSelection, bool multiCell, int32_t modelColumn, int32_t modelRow,
                             GridCellKind kind, bool wholeRows, bool wholeColumns, int32_t argument)
{
    // The pickers are filled from Selection(), not from the arguments. A column header names no
    // scene row, so it passes an empty list of devices with the current scene context.
    if (kind == GCK_Data || kind == GCK_RowHeader)
        UpdatePickersFromSelection();
    else if (kind == GCK_ColumnHeader)
        GridSetPickersSelection({}, SceneViewFilter::GetSceneContext(), 0, false);
    CWorkshopGridView::SelectCell(hasSelection, multiCell, modelColumn, modelRow, kind, wholeRows, wholeColumns,
                                  argument);
}

void CSceneTable::UpdatePickersFromSelection()
{
    const GridSelectionRange* first = Selection().ActiveRange();
    GridCellHit top;
    GridCellHit bottom;
    // Without a usable range the pickers get an empty list, which takes away the devices they held
    // before.
    if (first == nullptr || !Selection().GetRangeHits(first, &top, &bottom)) {
        if (!GridSetPickersSelection({}, SceneViewFilter::GetSceneContext(), 0, false))
            ReportAssert(kModule, __LINE__);
        return;
    }
    // The first row of the active range decides the scene for the whole selection; the action part
    // is cleared so that the word names just the scene.
    BigSceneType word(SceneWordOfRow(top.modelRow));
    word.SetAction(0);
    std::vector<uint32_t> refs;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CSceneTable::UpdatePickersFromSelection");
        // Ranges that don't contain that first row are skipped. With a first range on rows 3 to 5
        // and a second on row 4 alone, the top row is 3, so only the columns of the first range
        // are collected.
        for (const GridSelectionRange* range = first; range != nullptr; range = range->next.get()) {
            GridCellHit from;
            GridCellHit to;
            if (!Selection().GetRangeHits(range, &from, &to) || top.modelRow < from.modelRow ||
                top.modelRow > to.modelRow)
                continue;
            // A range can start left of the data columns, so the start is raised to 0. The nodes
            // are kept as references, not pointers, as the list is used after the lock is
            // released.
            for (int32_t column = std::max(0, from.modelColumn); column <= to.modelColumn; ++column)
                if (CXNode* node = GetColumnObject(static_cast<uint32_t>(column)))
                    refs.push_back(ObjectRefs::RefFor(node));
        }
    }
    if (!GridSetPickersSelection(refs, word.Word(), 2, false))
        ReportAssert(kModule, __LINE__);
}

// ---- Rows and columns -------------------------------------------------------------------------

int32_t CSceneTable::RowOfSceneContext()
{
    const uint8_t code = BigSceneType(SceneViewFilter::GetSceneContext()).SceneByte();
    // A scene byte of 0xFF names no row; row 0 is the fallback here and also when no row matches.
    if (code == 0xFF)
        return 0;
    const int32_t rows = GetRowCount();
    for (int32_t row = 0; row < rows; ++row)
        if (BigSceneType(SceneWordOfRow(row)).SceneByte() == code)
            return row;
    return 0;
}

void CSceneTable::SelectModelCell(int32_t column, int32_t row)
{
    // Model indices count data cells only, so the fixed cells are added: with 2 fixed columns and
    // 4 fixed rows, column 3 and row 7 become 5 and 11. In a transposed grid the two values change
    // places for HitAt.
    const int32_t displayColumn = column + FixedDisplayColumns();
    const int32_t displayRow = row + FixedDisplayRows();
    const bool transposed = IsTransposed();
    Selection().SelectHit(HitAt(transposed ? displayRow : displayColumn, transposed ? displayColumn : displayRow, 0, 0),
                          false, true, false, 0, true);
}

uint32_t CSceneTable::SceneWordOfRow(int32_t row) const
{
    // The result depends on the shared scene context and on the start-up mode, so the same row can
    // stand for another scene after either changes. Ask again instead of keeping the word.
    return SceneTableRules::SceneWordOfRow(SceneViewFilter::GetSceneContext(), row, ModeWord());
}

int32_t CSceneTable::GetColumnCount()
{
    // In display mode 1 the grid shows a selection of the columns; m_VisibleColumns holds their
    // indices in the full list.
    if (DisplayMode() == 1)
        return static_cast<int32_t>(m_VisibleColumns.size());
    return CViewManager::GetColumnCount();
}

int32_t CSceneTable::GetRowCount()
{
    const uint32_t mode = ModeWord();
    if (mode == kRouterLayoutMode)
        return BigSceneType::GetSpecialCodeBase();
    // Start-up modes other than 0 and the router layout give no rows, so the table is empty there.
    return mode == 0 ? kRowsInStartUpMode : 0;
}

CXNode* CSceneTable::GetColumnObject(uint32_t index)
{
    // Takes a shown column, not an index in the full list. With visible columns 2, 5 and 9, column
    // 1 gives object 5. An index that already went through Unmapped must go to
    // CViewManager::GetColumnObject, or it would be mapped twice.
    if (DisplayMode() == 1) {
        if (index >= m_VisibleColumns.size())
            return nullptr;
        index = static_cast<uint32_t>(m_VisibleColumns[index]);
    }
    return CViewManager::GetColumnObject(index);
}

// The column's index in the vector, through the visible columns in display mode 1.
static uint32_t Unmapped(const std::vector<int32_t>& visible, bool mapped, int32_t column)
{
    if (!mapped)
        return static_cast<uint32_t>(column);
    // A column outside the visible list becomes 0xFFFFFFFF, larger than any real index, so that
    // the lookup finds no device instead of a wrong one.
    if (column < 0 || static_cast<size_t>(column) >= visible.size())
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(visible[static_cast<size_t>(column)]);
}

uint16_t CSceneTable::CellLevel(uint32_t index, uint32_t word, ColourValue& colour)
{
    // The level GetColumnSceneLevel gives, without the router status that
    // only editing asks for: reading it walks the router's whole subtree.
    const CDevice* device = GetColumnDevice(index);
    // Without a device the result is kNoColumn, which FormatLevel shows as "*", and colour stays
    // as the caller passed it.
    return device != nullptr ? device->GetEditSceneLevel(word, colour, false) : SceneCellText::kNoColumn;
}

// Builds the text for three uses. With purpose 0, the display, it is the level alone; otherwise
// the bits of request choose the parts. A full level with 3000 K and request 3 gives
// "100,-,-,3000", whose three commas let ParseCellText separate the parts again; request 2 gives
// "-,-,3000".
void CSceneTable::GetCellTextData(std::string* text, QColor*, int32_t col, int32_t row, int32_t purpose,
                                  int32_t request)
{
    if (text == nullptr)
        return;
    text->clear();
    // An export asks with request 0: it carries the levels and colours a copy would.
    if (purpose != 0 && request == 0)
        request = SceneCellText::kPartLevel | SceneCellText::kPartColour;
    const uint32_t index = Unmapped(m_VisibleColumns, DisplayMode() == 1, col);
    const uint32_t word = SceneWordOfRow(row);
    if (purpose == 0 || (request & SceneCellText::kPartLevel) != 0) {
        ColourValue colour;
        *text = SceneCellText::FormatLevel(CellLevel(index, word, colour), g_decimals);
    }
    if (purpose != 0 && (request & SceneCellText::kPartColour) != 0) {
        ColourValue colour;
        uint16_t level = 0;
        GetSceneCellColour(&colour, &level, col, row);
        if (!text->empty())
            *text += ",";
        *text += SceneCellText::FormatColour(colour);
    }
}

bool CSceneTable::GetSceneCellColour(ColourValue* colour, uint16_t* level, int32_t col, int32_t row)
{
    const uint32_t word = SceneWordOfRow(row);
    // A scene word with a nonzero block has no colour to show, and both outputs are left
    // untouched. Past this point they are written even if the result is false.
    if (BigSceneType(word).GetBlock() != 0)
        return false;
    ColourValue read;
    *level = CellLevel(Unmapped(m_VisibleColumns, DisplayMode() == 1, col), word, read);
    *colour = read;
    const uint8_t kind = read.GetKind();
    // True only for the kinds that get a swatch; the background painter stops on false.
    return kind == kColourXY || kind == kColourTemperature || kind == kColourIgnore;
}

void CSceneTable::PaintCellBackground(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell)
{
    // The base class paints first, since the swatch has to lie on top of the cell's background.
    CWorkshopGridView::PaintCellBackground(painter, format, hit, cell);
    if (hit.kind != GCK_Data || cell == nullptr)
        return;
    ColourValue colour;
    uint16_t level = 0;
    if (!GetSceneCellColour(&colour, &level, hit.modelColumn, hit.modelRow))
        return;
    // White stays for the ignore kind, where the red cross below carries the meaning.
    QColor fill(Qt::white);
    // The diagram is asked with x and y for an xy colour, but with the mirek value, not Kelvin,
    // for a colour temperature.
    if (colour.GetKind() == kColourXY)
        fill = FromColourRef(GetCieDiagram().GetColourAtXY(colour.GetX(), colour.GetY()));
    else if (colour.GetKind() == kColourTemperature)
        fill = FromColourRef(GetCieDiagram().GetColourAtTemperature(static_cast<double>(MirekOf(colour))));
    const SceneTableRules::Swatch s = SceneTableRules::SwatchFor(cell->left(), cell->top(), cell->width(), cell->height());
    const QRect swatch(s.left, s.top, s.width, s.height);
    painter.fillRect(swatch, fill);
    painter.setPen(s.greyOutline ? QColor(0xC0, 0xC0, 0xC0) : fill);
    // Only the outline: the cell's own brush would paint over the swatch's colour.
    painter.setBrush(Qt::NoBrush);
    // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's width and
    // height, so it is shrunk by one to stay within the filled area.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    if (colour.GetKind() == kColourIgnore) {
        painter.setPen(QColor(255, 0, 0));
        painter.drawLine(swatch.topLeft(), swatch.bottomRight());
        painter.drawLine(swatch.topRight(), swatch.bottomLeft());
    }
}

int32_t CSceneTable::GetTextAlign(GridCellKind kind)
{
    switch (kind) {
    case GCK_Data: return 2;
    case GCK_ColumnHeader: return 6;
    default: return 0;
    }
}

void CSceneTable::GetColumnHeaderText(std::string* text, int32_t col, int32_t row, int32_t)
{
    if (text == nullptr)
        return;
    text->clear();
    // A negative column is no device column, and its text stays empty.
    if (col < 0)
        return;
    const uint32_t index = Unmapped(m_VisibleColumns, DisplayMode() == 1, col);
    switch (row) {
    case 0: {
        // The router the column's device is under: a router's address word is
        // its IPv4 address, not the id the root files it by.
        const uint32_t address = GetColumnRouterAddress(index);
        const CXNode* device = CViewManager::GetColumnObject(index);
        // Without a router node the number is shown instead, counted from 1: address 0 reads "1".
        const CXNode* router = device != nullptr && address != 0 ? device->GetRouterNode() : nullptr;
        *text = router != nullptr ? router->GetAddressPath(true, 0, 0) : std::to_string(address + 1);
        break;
    }
    case 1: GetColumnParentIdText(index, *text); break;
    case 2: GetColumnIdText(index, *text); break;
    case 3:
        // Asking for the name also makes the table an observer of the node, so that later changes
        // to it are reported. NotifyBeginPaintGrid drops these attachments at the start of each
        // paint, which limits them to columns whose names were asked for since.
        if (CXNode* node = CViewManager::GetColumnObject(index))
            AttachNodeToObserver(node);
        GetColumnName(index, *text);
        break;
    default: ReportAssert(kModule, __LINE__); break;
    }
}

void CSceneTable::GetRowHeaderText(std::string* text, int32_t col, int32_t row, int32_t)
{
    if (text == nullptr)
        return;
    text->clear();
    // Column 0 holds the icon, so it has no text.
    if (col == 0)
        return;
    if (col != 1) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    BigSceneType word(SceneWordOfRow(row));
    // With the group filter off the row isn't tied to a group, and 0xFFFF keeps the context's
    // group out of the label.
    if ((SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup) == 0)
        word.SetGroup(0xFFFF);
    const ChannelFilter filter = SceneViewFilter::Copy();
    if (word.IsSpecialScene()) {
        GetSceneLabel(word.Word(), filter, false, true, *text);
        return;
    }
    // Routing entries are found by their trigger, so the word needs the recall action before the
    // search. The name of an entry found this way takes precedence over the generated label.
    // Special scenes have left by now and show their label alone.
    word.SetAction(BigSceneType::kSceneRecall);
    if (CXEvents* entries = LocalRoutingEntries())
        if (const CXEventBase* entry = entries->FindEntryByTrigger(word.Word(), true)) {
            *text = entry->GetName(0);
            return;
        }
    GetSceneLabel(word.Word(), filter, false, true, *text);
}

void CSceneTable::GetCornerHeaderText(std::string* text, int32_t col, int32_t row, int32_t)
{
    if (text == nullptr)
        return;
    text->clear();
    static constexpr uint32_t kCaptions[] = {1564, 438, 1646, 1622};
    // Column 1 captions the four header rows, one text id for each row; column 0 has a single
    // caption, in the last of them.
    if (col == 1 && row >= 0 && row < 4)
        *text = Text(kCaptions[row]);
    else if (col == 0 && row == 3)
        *text = Text(317);
}

bool CSceneTable::IsEditedRow(int32_t row) const
{
    // The whole word is compared, so the same scene number in another group isn't taken for the
    // edited row.
    return SceneViewFilter::editing != 0 && SceneWordOfRow(row) == SceneViewFilter::GetSceneContext();
}

uint32_t CSceneTable::RowHeaderIcon(int32_t row) const
{
    // The editing icon comes first and hides the availability of that row. Availability is shown
    // only for ordinary scenes with the group filter on; the remaining rows get 0, no icon.
    if (IsEditedRow(row))
        return kIconEditing;
    const BigSceneType word(SceneWordOfRow(row));
    if (word.IsOrdinaryScene() && (SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup) != 0)
        return IsSceneAvailable(word.Word()) ? kIconAvailable : kIconNotAvailable;
    return 0;
}

CBitmapPainting* CSceneTable::GetRowHeaderBitmap(int32_t col, int32_t row)
{
    if (col != 0)
        return nullptr;
    // The table keeps ownership of the bitmap. The pointer is null if the picture failed to load,
    // and the header is then drawn without it.
    switch (RowHeaderIcon(row)) {
    case kIconEditing: return m_IconEditing.get();
    case kIconAvailable: return m_IconAvailable.get();
    case kIconNotAvailable: return m_IconNotAvailable.get();
    default: return nullptr;
    }
}

bool CSceneTable::GetRowHeaderToolTipData(std::string* text, int32_t col, int32_t row)
{
    if (text == nullptr)
        return false;
    // The caller's text isn't cleared here: a row without a tip of its own leaves it as it was.
    const uint32_t word = SceneWordOfRow(row);
    if (IsEditedRow(row)) {
        *text = Text(1650);
        return false;
    }
    if (col == 0) {
        *text = Text(IsSceneAvailable(word) ? 1648 : 1649);
        return true;
    }
    if (col == 1) {
        std::string formal;
        std::string label;
        GetSceneText(word, formal);
        GetSceneLabel(word, SceneViewFilter::Copy(), false, true, label);
        // The formal name is offered only if it differs from the label, as a tip that repeats the
        // visible text tells nothing.
        if (formal != label)
            *text = formal;
    }
    return false;
}

CXNode* CSceneTable::GetColumnHeaderNode(int32_t column, int32_t row)
{
    // Only the name row stands for the device itself; the other header rows return no node.
    return row == 3 ? GetColumnObject(static_cast<uint32_t>(column)) : nullptr;
}

// ---- Building and showing ---------------------------------------------------------------------

void CSceneTable::ClearVector()
{
    // The observers are detached while the list of columns is still intact; the list and its count
    // are then reset together under one lock.
    DetachFromAllNodes();
    CCSLockGuard own(&m_csNotify, "CSceneTable::ClearVector");
    m_ColumnObjects.clear();
    m_ColumnCount = 0;
}

void CSceneTable::SetViewNode(CXNode* node)
{
    // Rebinding runs in a fixed order: detach from the nodes of the old view, attach to the new
    // one, close the editor, then store the node and rebuild. A null node is allowed, and
    // RebuildView then uses the filter's node or the root.
    DetachFromAllNodes();
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CSceneTable::SetViewNode");
        if (CXNode* old = IsNodeAlive(m_pViewNode))
            old->DetachObserver(this);
        if (node != nullptr && IsNodeAlive(node) != nullptr && m_bRegistered) {
            node->AttachObserver(this);
            if (CXNode* groups = LocalGroups())
                groups->AttachObserver(this);
        }
    }
    // An open editor belongs to a cell of the old columns, so it is closed without applying its
    // text before the columns change.
    FinishEdit(false, false);
    m_pViewNode = node;
    RebuildView(true);
}

void CSceneTable::RebuildView(bool force)
{
    // The mark is taken and cleared before the build, even if the call is forced, so a mark set
    // during the build is still there for the next call.
    const bool dirty = SceneViewFilter::tableDirty != 0;
    SceneViewFilter::tableDirty = 0;
    if (!dirty && !force)
        return;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CSceneTable::RebuildView");
    CXNode* node = IsNodeAlive(m_pViewNode);
    // A dead node, or one of family 3, can't supply the columns; the node of the shared filter or
    // the root takes its place.
    if (node == nullptr || node->GetFamily() == 3)
        node = IsNodeAlive(SceneViewFilter::GetNodeOrRoot());
    if (node != nullptr) {
        // The columns are built from one copy of the filter, not from the shared values one by
        // one.
        const ChannelFilter copy = SceneViewFilter::Copy();
        CCSLockGuard own(&m_csNotify, "CSceneTable::RebuildView");
        BuildColumns(node, copy, false);
    }
    if (m_bCreated)
        RecalcLayout(false);
}

void CSceneTable::DisplayScene(uint32_t endEdit, bool skipOnce)
{
    // Showing a scene switches the group filter on, whatever it was before.
    SceneViewFilter::filterFlags |= SceneViewFilter::FilterByGroup;
    const uint16_t code = BigSceneType(SceneViewFilter::GetSceneContext()).SceneByte();
    RebuildView(false);
    // An edit is ended, with its changes stored, only if the scene differs from the one shown last
    // and the caller asks for it. A repeated call for the same scene leaves a running edit alone.
    if (code != m_LastShownCode) {
        if (endEdit != 0)
            TriggerEndEditState(nullptr, false, true, false, kAnswerStore);
        m_LastShownCode = code;
    }
    UpdateToolBar();
    // Both values mean that there is no scene to bring into view.
    if (m_LastShownCode == 0xFF || m_LastShownCode == 0xFFFF)
        return;
    // BeginSceneEditAt sets this mark because the user has just clicked the row; scrolling would
    // move it away under the pointer. The mark works once.
    if (skipOnce && m_SkipNextScroll != 0) {
        m_SkipNextScroll = 0;
        return;
    }
    const GridHitTest::VisibleRange visible = GetVisibleRange();
    // The rule returns nothing if the visible rows can stay as they are. A row before the start is
    // raised to 0.
    if (const auto first = SceneTableRules::ScrollRowForScene(static_cast<uint8_t>(code), visible.firstRow,
                                                              visible.lastRow))
        SetModelRowScroll(std::max(0, *first));
    if (m_KeepSelection == 0)
        SelectFirstLevelColumn();
}

void CSceneTable::SelectFirstLevelColumn()
{
    const uint32_t context = SceneViewFilter::GetSceneContext();
    const int32_t count = GetColumnCount();
    // Remembers the first column showing "*", used if no column has a real level. For the levels
    // N, "*" and 25600 the search stops at column 2; for N, "*" and "-" it falls back to column 1,
    // and with neither kind to column 0.
    int32_t noLevel = -1;
    for (int32_t column = 0; column < count; ++column) {
        ColourValue colour;
        const uint16_t level = CellLevel(Unmapped(m_VisibleColumns, DisplayMode() == 1, column), context, colour);
        // Everything below kLastLevel is a real level, from 0 to 51200. Despite the function's
        // name the column is scrolled to, not selected.
        if (level < SceneCellText::kLastLevel) {
            SetModelColumnScroll(column);
            return;
        }
        if (level == SceneCellText::kNoLevel && noLevel < 0)
            noLevel = column;
    }
    SetModelColumnScroll(std::max(noLevel, 0));
}

bool CSceneTable::SelectColumnObject(CXNode* node)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Searches the columns as shown, so a device hidden in display mode 1 isn't found and the
    // result is false.
    const int32_t count = GetColumnCount();
    for (int32_t column = 0; column < count; ++column)
        if (GetColumnObject(static_cast<uint32_t>(column)) == node) {
            SetModelColumnScroll(column);
            return true;
        }
    return false;
}

void CSceneTable::PreparePaint()
{
    // Which columns are shown depends on the rows in view, so the list is made anew before each
    // paint in display mode 1.
    if (DisplayMode() == 1)
        RebuildVisibleColumns();
}

void CSceneTable::RebuildVisibleColumns()
{
    m_VisibleColumns.clear();
    const GridHitTest::VisibleRange visible = GetVisibleRange();
    const int32_t start = visible.firstRow;
    // Both ends count: rows 4 to 9 are 6 rows. An empty range still counts as one row.
    const int32_t rows = std::max(1, visible.lastRow - visible.firstRow + 1);
    // The first visible row stands for the whole view: its group is the one filtered by, and if it
    // is a special scene every column is kept without further tests.
    const BigSceneType first(SceneWordOfRow(start));
    const uint16_t flags = SceneViewFilter::filterFlags;
    // Counts the full list through the base class; GetColumnCount of this class would return the
    // size of the list being built.
    const uint32_t count = CViewManager::GetColumnCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (first.IsSpecialScene()) {
            m_VisibleColumns.push_back(static_cast<int32_t>(i));
            continue;
        }
        const CXNode* node = CViewManager::GetColumnObject(i);
        const auto* device = dynamic_cast<const CDevice*>(node);
        if (device == nullptr)
            continue;
        if ((flags & SceneViewFilter::FilterByGroup) != 0 && !device->IsInGroupOrBroadcast(first.Group()))
            continue;
        if ((flags & SceneViewFilter::FilterByNode) != 0) {
            const CXNode* target = SceneViewFilter::GetNodeOrRoot();
            // The climb starts at the parent, so the filter's node itself doesn't count as below
            // itself. The ancestor must be the filter's node and also have the family the filter
            // names.
            const CXNode* up = node->GetParent();
            bool below = false;
            for (; up != nullptr && !below; up = up->GetParent())
                below = up == target && up->GetFamily() == SceneViewFilter::filterNodeKind;
            if (!below)
                continue;
        }
        bool hasLevel = false;
        for (int32_t row = start; row < start + rows && !hasLevel; ++row) {
            ColourValue colour;
            // Only kNoLevel counts as empty, so a code such as kNotPresent keeps the column. One
            // visible row with anything else is enough, and the search stops there.
            hasLevel = device->GetEditSceneLevel(SceneWordOfRow(row), colour, true) != SceneCellText::kNoLevel;
        }
        if (hasLevel)
            m_VisibleColumns.push_back(static_cast<int32_t>(i));
    }
}

void CSceneTable::NotifyBeginPaintGrid()
{
    // Drops the observers of the last paint; the column headers attach again as their names are
    // fetched.
    DetachFromAllNodes();
    const BigSceneType word(SceneWordOfRow(0));
    if (word.Group() == 0)
        return;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CSceneTable::NotifyBeginPaintGrid");
    CXNode* groups = LocalGroups();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The group of the first row is observed too, so that a change to it reaches the table.
    if (CXNode* group = groups->GetChildNode(word.Group()))
        AttachNodeToObserver(group);
}

void CSceneTable::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // A payload means that a model change is being reported, possibly on another thread, so this
    // half updates the lists and records codes but doesn't touch the grid. A call without payload
    // does the visible work.
    if (payload != nullptr) {
        const auto& nodes = *static_cast<const std::vector<CXNode*>*>(payload);
        // The codes as the pump reads them: 2 rebuilds, 4 and 0x80 only lay out again, 0x10
        // rebuilds and refreshes the pickers, and 0x20000000 selects the remembered node.
        uint32_t pending = 0;
        if ((low & ONT_AddNode) != 0 && nodes.size() == 2 && nodes[1] != nullptr && nodes[1]->IsLoadDevice())
            pending |= 2;
        if ((low & ONT_RemoveNode) != 0 && !nodes.empty()) {
            CXNode* removed = SceneTableRules::RemovedNode(nodes);
            CCSLockGuard own(&m_csNotify, "CSceneTable::ObserverNotify");
            // Taken out at once and not left to the pump, because the pointer may no longer be
            // valid by then.
            m_ColumnObjects.erase(std::remove(m_ColumnObjects.begin(), m_ColumnObjects.end(), removed),
                                  m_ColumnObjects.end());
            m_ColumnCount = static_cast<uint32_t>(m_ColumnObjects.size());
            if (removed == SceneViewFilter::GetNodeOrRoot())
                SceneViewFilter::filterNode = nullptr;
            CXNode* selected = removed;
            // Clears the selected node only if it is still the removed one, so a selection made in
            // the meantime survives. The local variable is needed because a failed exchange writes
            // the current value into it.
            m_pSelectedNode.compare_exchange_strong(selected, nullptr);
            pending |= 0x80;
        }
        if ((low & (ONT_UpdateNode | 0x4000 | 0x8000)) != 0 && !nodes.empty()) {
            // With two nodes in the payload the second is the one concerned; otherwise it is the
            // first.
            const CXNode* concerned = nodes.size() == 2 ? nodes[1] : nodes[0];
            const bool load = concerned != nullptr && concerned->IsLoadDevice();
            const bool group = nodes.size() == 1 && concerned != nullptr && concerned->GetFamily() == 12;
            // Load devices, and a node of family 12 reported alone, call for a rebuild. Other
            // changes affect only what is drawn, and a new layout is enough.
            pending |= (load || group) ? 2 : 4;
        }
        // Applies only to a load device the table doesn't observe yet.
        if ((low & 0x20000000) != 0 && nodes.size() == 1 && nodes[0] != nullptr && nodes[0]->IsLoadDevice() &&
            (nodes[0]->GetSubject() == nullptr || !nodes[0]->GetSubject()->IsAttached(this))) {
            CCSLockGuard own(&m_csNotify, "CSceneTable::ObserverNotify");
            m_pRememberedNode = nodes[0];
            pending |= 0x20000000;
        }
        if ((low & (0x4000008 | 0x10004)) != 0)
            pending |= 4;
        if ((low & 2) != 0)
            pending |= 2;
        if ((low & 0x10) != 0)
            pending |= 0x10;
        if (pending != 0)
            AddPendingCodes(pending, 0);
        return;
    }
    // The pump, on the main thread.
    uint32_t codes = low;
    uint32_t pendingHigh = 0;
    GetPendingCodes(codes, pendingHigh);
    // GetPendingCodes may overwrite codes, so the codes given with this call are added back.
    codes |= low;
    if ((codes & 0x20000000) != 0) {
        CCSLockGuard own(&m_csNotify, "CSceneTable::ObserverNotify");
        CXNode* remembered = m_pRememberedNode;
        const int32_t count = GetColumnCount();
        for (int32_t column = 0; column < count; ++column)
            if (remembered != nullptr && GetColumnObject(static_cast<uint32_t>(column)) == remembered) {
                // Selects the remembered device in the row of the current scene. The forced
                // rebuild covers what the other codes ask for, so all of them are cleared and the
                // rest is skipped. If no column shows the device, the normal handling below
                // continues.
                SelectModelCell(column, RowOfSceneContext());
                RebuildView(true);
                ClearPendingCodes(0xFFFFFFFFu, high);
                m_pRememberedNode = nullptr;
                return;
            }
    }
    if ((codes & 0x10) != 0) {
        RebuildView(true);
        UpdatePickersFromSelection();
    } else {
        if ((codes & 0x20) != 0)
            ApplyLanguageTexts();
        // A rebuild includes the layout, so the lighter step is taken only if no rebuild is due.
        if ((codes & (0x20 | 2)) != 0)
            RebuildView(true);
        else if ((codes & (0x80 | 4)) != 0)
            RecalcLayout(false);
    }
    UpdateToolBar();
    // Only the codes handled here are cleared, so one that was added in the meantime waits for the
    // next call. The base class gets nothing but the language code.
    ClearPendingCodes(codes, high);
    CWorkshopGridView::ObserverNotify(codes & 0x20, 0, nullptr);
}

// ---- Editing ----------------------------------------------------------------------------------

void CSceneTable::FinishEdit(bool apply, bool endEditorFirst)
{
    if (IsEditorActive()) {
        // The first attempt ends the editor by applying its text, whatever apply says. Only an
        // editor still open after that is ended with the caller's choice.
        if (endEditorFirst)
            EndEditCell(true, false, false);
        if (IsEditorActive())
            EndEditCell(apply, true, false);
    }
    m_SkipNextScroll = 0;
}

bool CSceneTable::IsEditContentChanged()
{
    CCustomEditCtrlBase* editor = ActiveEditor();
    // Without an open editor nothing can have changed, so the result is false.
    return editor != nullptr && editor->IsTextChanged();
}

bool CSceneTable::IsCellCharValid(int32_t, int32_t, char32_t* character)
{
    return SceneCellText::IsCellCharValid(character);
}

bool CSceneTable::IsCellTextValid(int32_t, int32_t, std::string* text)
{
    return text != nullptr && SceneCellText::IsCellTextValid(*text);
}

void CSceneTable::SetCellText(const std::string& text, int32_t col, int32_t row, int32_t a, int32_t b, int32_t c)
{
    // In this function a tells that the text is pasted, b forces the write and c holds the part
    // bits of the paste.
    const bool pasted = a != 0;
    const bool force = b != 0;
    const uint32_t index = Unmapped(m_VisibleColumns, DisplayMode() == 1, col);
    const uint32_t word = SceneWordOfRow(row);
    ColourValue colour;
    uint32_t status = 0;
    const uint16_t current = GetColumnSceneLevel(index, word, colour, status, false);
    const SceneCellText::Write write = SceneCellText::Apply(text, current, colour, pasted, c);
    // Text that leaves level and colour as they are writes nothing to the device. Sending the
    // level to the output is decided separately below, so it can happen even then.
    if (write.changed)
        SetColumnSceneLevel(index, word, write.level, write.colour, force);
    if (SceneTableRules::SendsLevel(static_cast<uint8_t>(GetApplicationState().GetLiveOperationFlag()),
                                    SceneViewFilter::editing != 0, write.level) &&
        CViewManager::GetColumnObject(index) != nullptr)
        SendColumnLevel(index, write.level, write.colour);
    // The row of the current scene is shown elsewhere as well, so the change is announced; edits
    // to other rows stay within the table.
    if (word == SceneViewFilter::GetSceneContext())
        BroadcastViewChange(kFilterChanged, 0);
    RequestRepaint(true);
}

void CSceneTable::ClearCell(int32_t modelColumn, int32_t modelRow)
{
    // Counts as typed text with no part bits: ParseCellText lets "*" through regardless, Apply
    // turns it into kNoLevel, and the colour stays because only pasted text changes it.
    SetCellText("*", modelColumn, modelRow, 0, 1, 0);
}

void CSceneTable::SetColumnHeaderText(const std::string& text, int32_t col, int32_t row, int32_t a)
{
    if (row != 3)
        return;
    CXNode* node = GetColumnObject(static_cast<uint32_t>(col));
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!IsColumnUsable(node))
        return;
    // The name is cut to 63 chars of the string, which are bytes and not necessarily letters.
    node->SetName(text.substr(0, 63), true);
    // For a paste the hardware update is left to NotifyPasteComplete, which makes it once for all
    // pasted cells.
    if (a == 0)
        node->UpdateHardware(true, true);
}

void CSceneTable::SetRowHeaderText(const std::string& text, int32_t col, int32_t row, int32_t a)
{
    if (col != 1)
        return;
    BigSceneType word(SceneWordOfRow(row));
    std::string name = text;
    // A pasted name is first compared with the texts the table itself generates and with this
    // row's formal name. The rule may adapt it, or return nothing, and then the row keeps its
    // name.
    if (a != 0) {
        std::string mine;
        GetSceneText(word.Word(), mine);
        const SceneTableRules::NameTexts texts{{Text(1619), Text(1620), Text(1621), Text(1623)}, Text(1564),
                                               Text(1622)};
        const auto adjusted = SceneTableRules::PastedSceneName(text, mine, texts);
        if (!adjusted)
            return;
        name = *adjusted;
    }
    CXEvents* entries = LocalRoutingEntries();
    if (entries == nullptr)
        return;
    // GetRowHeaderText looks for the name under the same recall trigger, so a name stored here is
    // the one it shows.
    word.SetAction(BigSceneType::kSceneRecall);
    CXEventBase* entry = entries->FindOrCreateFixedLightEntry(word.Word(), true);
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Spaces and tabs are trimmed at both ends: "  Evening" with a tab after it has begin 2 and
    // end 8, which leaves 7 characters. A text of blanks alone becomes empty.
    const size_t begin = name.find_first_not_of(" \t");
    const size_t end = name.find_last_not_of(" \t");
    name = begin == std::string::npos ? std::string() : name.substr(begin, end - begin + 1);
    if (name.empty()) {
        // An empty name deletes the entry, but only one that carries the deletable bit; any other
        // keeps its name.
        if (!entry->GetOptionBit(kNameDeletableBit))
            return;
        // The sync needs the entry, so it comes before the deletion; afterwards the pointer must
        // not be used.
        entry->SyncToRouter();
        if (CXParent* parent = entry->GetParent())
            parent->DeleteChildNode(entry, 0);
        return;
    }
    // The hardware is updated only if SetName reports success.
    if (entry->SetName(name, true)) {
        entry->UpdateHardware(true, true);
        GetApplicationState().SetOptionBitsTo(1u << 23, false);
    }
}

bool CSceneTable::IsCellEditable(const GridCellHit& hit)
{
    // More than a query: asking about a row's icon cell recalls that row's scene if the group
    // filter is on, so it must not be called just to find out whether a cell could be edited. In
    // live mode this is the only effect, and the answer is false for all cells.
    const bool byGroup = (SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup) != 0;
    const bool shift = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    if (IsLiveWithMode()) {
        if (hit.modelColumn == 0 && hit.kind == GCK_RowHeader && byGroup)
            RecallSceneForRow(hit.modelColumn, hit.modelRow, 100, shift);
        return false;
    }
    switch (hit.kind) {
    case GCK_Data: {
        if (BigSceneType(SceneWordOfRow(hit.modelRow)).IsSpecialOff())
            return false;
        ColourValue colour;
        uint32_t status = 0;
        const uint16_t level = GetColumnSceneLevel(Unmapped(m_VisibleColumns, DisplayMode() == 1, hit.modelColumn),
                                                   SceneWordOfRow(hit.modelRow), colour, status, false);
        // A missing router is reported to the user, as the level couldn't reach it. A cell without
        // level data is refused silently instead.
        if (level != SceneCellText::kNoLevelData && (status & kRouterMissing) != 0) {
            GridTaskMessage(Text(1344), std::string(), Text(1636), kInformation);
            return false;
        }
        // Cells showing "-" or "N" can't be edited, while "*" and "L" can be overwritten.
        return level != SceneCellText::kNoLevelData && level != SceneCellText::kNotPresent;
    }
    case GCK_ColumnHeader: {
        if (hit.modelRow != 3)
            return false;
        CXNode* node = GetColumnObject(static_cast<uint32_t>(hit.modelColumn));
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        return IsColumnUsable(node);
    }
    case GCK_RowHeader:
        if (hit.modelColumn == 1) {
            CXNode* root = CXNode::GetAppRoot();
            // A scene name can be edited if the local node isn't live; if it is, the root must
            // have at least one child.
            return !GetLocalNode().IsLive() || (root != nullptr && root->GetChildCount() > 0);
        }
        if (byGroup)
            RecallSceneForRow(hit.modelColumn, hit.modelRow, 100, shift);
        return false;
    default: return false;
    }
}

void CSceneTable::BeginSceneEditAt(const GridCellHit& hit)
{
    const uint32_t word = SceneWordOfRow(hit.modelRow);
    if (hit.kind != GCK_RowHeader) {
        ColourValue colour;
        uint32_t status = 0;
        if (GetColumnSceneLevel(Unmapped(m_VisibleColumns, DisplayMode() == 1, hit.modelColumn), word, colour, status,
                                false) == SceneCellText::kNoLevelData) {
            ReportAssert(kModule, __LINE__);
            return;
        }
    }
    // Both marks hold the view still while the edit begins: DisplayScene skips one scroll for the
    // first and doesn't look for a level column while the second is set.
    m_SkipNextScroll = 1;
    m_KeepSelection = 1;
    // The first edit of a data cell opens the edit state for its scene, but only with the group
    // filter on. If an edit is already running, the cell simply joins it.
    if (SceneViewFilter::editing == 0 && hit.kind == GCK_Data &&
        (SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup) != 0) {
        RecallSceneForRow(hit.modelColumn, hit.modelRow, 100, false);
        BeginEditState(word);
        // The row's scene is noted as already shown. Otherwise the next DisplayScene would see a
        // new scene and could end the edit that has just begun.
        m_LastShownCode = BigSceneType(word).SceneByte();
        m_KeepSelection = 0;
        UpdateToolBar();
        RequestRepaint(true);
    }
}

bool CSceneTable::CanBeginEdit(const GridCellHit& hit, QPoint, const std::string&, const QRect&)
{
    // Prepares the scene edit for the cell but refuses nothing; whether a cell may be edited is
    // settled in IsCellEditable.
    if (hit.kind == GCK_Data || hit.kind == GCK_ColumnHeader || hit.kind == GCK_RowHeader)
        BeginSceneEditAt(hit);
    return true;
}

bool CSceneTable::CanChangeSelection(bool, const GridCellHit& hit, bool, bool)
{
    // Moving within the edited scene's row, on data or on its name, only applies the open editor
    // and keeps the edit running.
    if (SceneViewFilter::editing != 0 &&
        (hit.kind == GCK_Data || (hit.kind == GCK_RowHeader && hit.modelColumn == 1)) &&
        SceneWordOfRow(hit.modelRow) == SceneViewFilter::GetSceneContext()) {
        FinishEdit(true, false);
        return true;
    }
    // Leaving the row ends the edit with the answer to store. If the edit can't be ended, the
    // false result keeps the selection where it is.
    const bool allowed = TriggerEndEditState(nullptr, false, true, false, kAnswerStore);
    UpdateToolBar();
    return allowed;
}

void CSceneTable::NotifyEscape()
{
    DiscardSceneEdits();
    UpdatePickersFromSelection();
}

bool CSceneTable::ConfirmDelete(const GridCellHit& first, const GridCellHit& last, int32_t* stop)
{
    // No question during a scene edit, whose changes can still be discarded as a whole, nor with
    // the confirmation option off.
    if (SceneViewFilter::editing != 0 || !IsConfirmOn())
        return true;
    // A selection that spans different kinds of cells isn't asked about; the caller's stop value
    // decides.
    if (first.kind != last.kind)
        return stop != nullptr && *stop == 1;
    auto ask = [](uint32_t title, uint32_t instruction) {
        return GridTaskMessage(Text(title), Text(instruction), std::string(), kQuestionYesNo) == kAnswerYes;
    };
    switch (first.kind) {
    case GCK_Data:
        // Levels are deleted only with the group filter on and outside live mode, the same
        // condition the paste commands have.
        if ((SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup) == 0 || IsLiveWithMode())
            return false;
        return ask(1634, 1635);
    // The position is tested before the question is put, so cells other than the names are refused
    // without a message. The same holds for the row headers below.
    case GCK_ColumnHeader: return first.modelRow == 3 && ask(1632, 1633);
    case GCK_RowHeader: return first.modelColumn == 1 && ask(1629, 1631);
    default: return false;
    }
}

void CSceneTable::NotifyDeleteComplete()
{
    // One hardware update from the root covers the whole deletion.
    if (CXNode* root = CXNode::GetAppRoot())
        root->UpdateHardware(true, true);
    else
        ReportAssert(kModule, __LINE__);
    RequestRepaint(true);
}

bool CSceneTable::CanPasteText(int32_t, int32_t textRows, int32_t, int32_t selectionRows, int32_t, int32_t,
                               GridCellKind)
{
    // A scene edit concerns a single row, so text or a selection of several rows is refused with a
    // message. A one-row paste passes without the question that is asked outside an edit.
    if (SceneViewFilter::editing != 0) {
        if (textRows > 1) {
            GridTaskMessage(Text(888), Text(1637), Text(1638), kWarning);
            return false;
        }
        if (selectionRows > 1) {
            GridTaskMessage(Text(888), Text(1639), Text(1638), kWarning);
            return false;
        }
        return true;
    }
    if (IsConfirmOn())
        return GridTaskMessage(Text(888), std::string(), Text(1640), kQuestionYesNo) == kAnswerYes;
    return true;
}

bool CSceneTable::NotifyPasteComplete(int32_t, int32_t textRows, int32_t, int32_t selectionColumns, int32_t modelColumn,
                                      int32_t modelRow, GridCellKind kind)
{
    // Pasting a single name into one row recalls that scene, provided the group filter is the only
    // filter flag set.
    if (textRows == 1 && selectionColumns == 1 && kind == GCK_RowHeader && modelColumn == 1 &&
        SceneViewFilter::filterFlags == SceneViewFilter::FilterByGroup)
        RecallSceneForRow(1, modelRow, 100, false);
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CSceneTable::NotifyPasteComplete");
    CXNode* root = CXNode::GetAppRoot();
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    {
        // The root's own lock is taken inside the global one and is held for both updates.
        CCSLockGuard node(root->GetLock(), "CSceneTable::NotifyPasteComplete");
        // A paste can change the local router's own entries as well as the nodes below the root.
        if (auto* system = dynamic_cast<CSysXRoot*>(root); system != nullptr && system->GetLocalDomain() != nullptr)
            system->GetLocalDomain()->UpdateHardware(true, true);
        root->UpdateHardware(true, true);
    }
    RequestRepaint(true);
    return true;
}

// ---- Object references ------------------------------------------------------------------------

bool CSceneTable::DropObjectRef(uint32_t objectRef, bool apply)
{
    CXNode* node = nullptr;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CSceneTable::DropObjectRef");
        node = ObjectRefs::Resolve(objectRef);
        // The casts give null for a reference that resolves to nothing, so it is refused like a
        // node of an unsuitable type. With apply false the function only answers whether the node
        // could be bound, which DragOverObjectRefs uses.
        const bool bindable = dynamic_cast<CSysXRoot*>(node) != nullptr || dynamic_cast<CXDomain*>(node) != nullptr ||
                              dynamic_cast<CXSubNet*>(node) != nullptr || dynamic_cast<CDevice*>(node) != nullptr;
        if (!bindable)
            return false;
        if (!apply)
            return true;
    }
    // Binding rebuilds the columns under the locks it takes itself.
    SetViewNode(node);
    RequestRepaint(true);
    return true;
}

void CSceneTable::PasteObjectRefs()
{
    std::vector<uint32_t> refs;
    CClipboardDataWrapper::Get().GetObjectRefs(QApplication::clipboard()->mimeData(), refs);
    // A clipboard without object references is treated as cell text, and only its levels are
    // pasted.
    if (refs.empty()) {
        EditPaste(1);
        return;
    }
    // Each accepted reference replaces the view node, so the last one determines what the table
    // shows.
    for (const uint32_t ref : refs)
        DropObjectRef(ref, true);
}

Qt::DropAction CSceneTable::DragOverObjectRefs(const QMimeData* data, const QPoint&, Qt::KeyboardModifiers)
{
    std::vector<uint32_t> refs;
    CClipboardDataWrapper::Get().GetObjectRefs(data, refs);
    // One reference that can be bound is enough to accept the drag; nothing is bound yet.
    for (const uint32_t ref : refs)
        if (DropObjectRef(ref, false))
            return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool CSceneTable::DropObjectRefs(const QMimeData* data, const QPoint&)
{
    std::vector<uint32_t> refs;
    CClipboardDataWrapper::Get().GetObjectRefs(data, refs);
    bool bound = false;
    // The call stands in front of the or, so it runs for each reference even after one has been
    // bound.
    for (const uint32_t ref : refs)
        bound = DropObjectRef(ref, true) || bound;
    return bound;
}

void CSceneTable::RecallSceneForRow(int32_t, int32_t row, uint32_t fade, bool shift)
{
    // The recall itself is done by a callback that has to be set from outside; without it the
    // function reports an assert and leaves the pickers alone.
    if (!m_Link.recallScene) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_Link.recallScene(SceneWordOfRow(row), fade, shift);
    UpdatePickersFromSelection();
}

void CSceneTable::GetContextMenuItems(std::vector<MenuItem>& items)
{
    // Live mode drops the items 51817, 51836, 51839 and 51815, and the first and last of these
    // also need that no node is selected. The items of the base class follow at the end.
    const bool editable = !IsLiveWithMode();
    const bool noNode = GetSelectedNode() == nullptr;
    auto add = [&items](int32_t id, int32_t text) { items.emplace_back(id, text); };
    if (editable && noNode)
        add(51817, 595);
    add(51615, 1645);
    add(52011, 848);
    add(0, -1);
    if (editable)
        add(51836, 1643);
    add(51837, 1642);
    if (editable) {
        add(51839, 1644);
        if (noNode)
            add(51815, 1248);
    }
    CWorkshopGridView::GetContextMenuItems(items);
}
