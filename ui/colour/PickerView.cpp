/*
 * Builds the pane's widgets and ties them to two models. Edits made in the list or with the
 * buttons go to the favourites model first, and the list is then rebuilt or corrected from what
 * that model kept. Selecting a row moves the mark and, while the picker model is enabled, hands a
 * selectable preset to the derived pane. The view is also the picker model's hooks and its apply
 * timer, from the end of the constructor until the destructor detaches both. m_bFilling separates
 * list signals caused by this code from those caused by the user.
 */
#include "ui/colour/PickerView.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "settings/ColourProfile.h"
#include "ui/colour/PickerFrame.h"
#include "ui/colour/PickerGlyphs.h"
#include "ui/kit/ColorStaticST.h"

namespace {

constexpr uint32_t kViewTypeLogText = 949;
constexpr DiagnosticsFeatureWord kViewTypeFeature = 0;
constexpr uint16_t kViewTypeLogLevel = 3;
constexpr int kWheelNotch = 120;

uint8_t PresetKindOf(CPickerViewModel::PaneKind kind)
{
    switch (kind) {
    case CPickerViewModel::kIntensityPane:
        return kColourPresetIntensity;
    case CPickerViewModel::kChromaticityPane:
        return kColourPresetXy;
    case CPickerViewModel::kColourTemperaturePane:
        return kColourPresetTemperature;
    }
    return 0;
}

// The lowest byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor FromColorRef(uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Column 1 is the item's swatch, never highlighted; column 0 black on white.
class SwatchDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class is not called for the swatch, which is what keeps the selection drawing
        // off it.
        if (index.column() == 1) {
            painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
            return;
        }
        QStyleOptionViewItem plain = option;
        plain.palette.setColor(QPalette::Text, Qt::black);
        plain.palette.setColor(QPalette::Base, Qt::white);
        QStyledItemDelegate::paint(painter, plain, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // eventFilter scrolls by the same kRowHeight, so one wheel notch moves the list by exactly
        // one row. Change the two together.
        size.setHeight(CPickerView::kRowHeight);
        return size;
    }
};

} // namespace

// The favourites hold a reference to the shared profile and may write to it as late as their
// destruction, so the profile must outlive the view. The list stays empty here; the derived pane
// fills it through LoadFavourites.
CPickerView::CPickerView(CPickerViewModel::PaneKind kind, QWidget* parent)
    : QScrollArea(parent),
      m_pModel(std::make_unique<CPickerViewModel>(kind)),
      m_pFavourites(std::make_unique<CPickerFavourites>(GetColourProfile(), PresetKindOf(kind)))
{
    // setWidget passes the content to the scroll area, and the controls are children of the
    // content, so Qt deletes them; only the list is deleted by hand, in the destructor.
    m_pContent = new QWidget;
    m_pContent->setAutoFillBackground(true);
    setWidget(m_pContent);
    setFrameShape(QFrame::NoFrame);

    m_pCaption = new CColorStaticST(m_pContent);
    m_pCaption->setObjectName(QStringLiteral("PickerCaption"));
    m_pCaption->setAlignment(Qt::AlignCenter);
    m_pCaption->setWordWrap(true);
    m_pCaption->setGeometry(10, 10, 80, 72);
    m_pCaption->setText(QString::fromStdString(GetLang().GetText(CPickerViewModel::kCaptionText)));

    m_pFrame = new QGroupBox(m_pContent);
    m_pFrame->setObjectName(QStringLiteral("FavouritesFrame"));
    m_pList = new QTreeWidget(m_pContent);
    m_pList->setObjectName(QStringLiteral("FavouritesList"));
    m_pList->setColumnCount(2);
    m_pList->header()->hide();
    m_pList->header()->setStretchLastSection(false);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The bar is shown even for a short list because the layout always takes its width off the
    // name column.
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view starts no edit by itself; F2 in eventFilter does, once CanEditLabel has agreed.
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list does not take ownership of a delegate set this way; the parent passed to its
    // constructor gets it deleted.
    m_pList->setItemDelegate(new SwatchDelegate(m_pList));
    m_pList->setColumnWidth(0, kColumnWidth);
    m_pList->setColumnWidth(1, kColumnWidth);
    m_pList->resize(92, CPickerFavouritesLayout::kListBlockHeight);
    // Two filters are needed: key presses arrive at the list itself, wheel events at its viewport.
    m_pList->installEventFilter(this);
    m_pList->viewport()->installEventFilter(this);
    connect(m_pList, &QTreeWidget::itemChanged, this, &CPickerView::OnItemChanged);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CPickerView::OnCurrentItemChanged);

    static const char* const kButtonNames[4] = {"FavouriteAdd", "FavouriteDelete", "FavouriteUp", "FavouriteDown"};
    // One index picks the name, the picture and the command, so the three orders must stay in
    // step: i = 2 gives FavouriteUp, glyph 1902 and id 104.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(m_pContent);
        button->setObjectName(QString::fromLatin1(kButtonNames[i]));
        button->setFlat(true);
        button->setIcon(QIcon(CPickerGlyphs::Glyph(kFirstGlyph + i)));
        button->setIconSize(QSize(CPickerGlyphs::kSize, CPickerGlyphs::kSize));
        button->resize(CPickerGlyphs::kSize, CPickerGlyphs::kSize);
        const int id = kAddButtonId + i;
        connect(button, &QPushButton::clicked, this, [this, id] {
            if (id == kAddButtonId)
                AddFavourite();
            else
                OnFavouritesCommand(id);
        });
        m_pButtons[i] = button;
    }

    m_pApplyTimer = new QTimer(this);
    m_pApplyTimer->setSingleShot(true);
    connect(m_pApplyTimer, &QTimer::timeout, this, [this] { m_pModel->OnTimer(CPickerViewModel::kApplyTimerId); });

    // Hooks and timer are set before the model is registered, so a notification that arrives
    // straight after finds both in place.
    m_pModel->SetHooks(this);
    m_pModel->SetApplyTimer(this);
    GetObserverNotification().Register(m_pModel.get());
    m_bRegistered = true;
}

CPickerView::~CPickerView()
{
    m_pApplyTimer->stop();
    // The list goes first: none of its signals may reach a pane that is going,
    // and its events as it goes find no list.
    QTreeWidget* list = m_pList;
    m_pList = nullptr;
    // Deleting a child takes it out of its parent, so the content does not delete the list a
    // second time later.
    delete list;
    // The model's observer must be out of the registry before any of it goes.
    if (m_bRegistered)
        GetObserverNotification().Unregister(m_pModel.get());
    m_pModel->SetObservedNode(nullptr);
    m_pModel->SetHooks(nullptr);
    m_pModel->SetApplyTimer(nullptr);
    m_pFavourites->WriteBack();
}

// The id is an offset into the array: 105 - 102 = 3 is the last button. An id outside 102 to 105
// gives null, which the caller must check.
QPushButton* CPickerView::FavouriteButton(int id) const
{
    return id >= kAddButtonId && id <= kDownButtonId ? m_pButtons[id - kAddButtonId] : nullptr;
}

// With no frame installed only the widget's own window title changes. The frame finds the pane by
// the model's pane id.
void CPickerView::UpdatePaneTitle()
{
    const std::string text = PaneTitleText();
    if (text.empty())
        return;
    setWindowTitle(QString::fromStdString(text));
    if (IPickerFrame* frame = GetPickerFrame())
        frame->SetPaneTitle(m_pModel->GetPaneId(), text);
}

void CPickerView::ReReadDeviceValue(CDevice& device)
{
    m_pModel->ReadDeviceValue(device);
}

// The model takes the selection before the pane's controls are updated, so an override of
// UpdateControlsVisibility can already ask the model about it. The result is 1 for a usable
// selection, else 0.
int CPickerView::SetPickerSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType)
{
    m_pModel->SetPickerObjRefs(refs, sceneWord, colourType);
    UpdateControlsVisibility();
    return m_pModel->IsSelectionUsable() ? 1 : 0;
}

bool CPickerView::SetLoTAttachment(bool sceneEditMode, int lotSource)
{
    return m_pModel->SetLoTAttachment(sceneEditMode, lotSource);
}

void CPickerView::LayoutFavourites(PickerRect& column)
{
    // The size hint comes from the style, so the width is known before the list has been shown or
    // laid out.
    const int scrollBar = m_pList->verticalScrollBar()->sizeHint().width();
    const CPickerFavouritesLayout layout = CPickerFavouritesLayout::LayoutFavourites(column, scrollBar);
    for (int i = 0; i < 4; ++i) {
        const PickerRect& cell = layout.buttons[static_cast<size_t>(i)];
        m_pButtons[i]->setGeometry(cell.left, cell.top, cell.Width(), cell.Height());
    }
    m_pFrame->setGeometry(layout.groupBox.left, layout.groupBox.top, layout.groupBox.Width(),
                          layout.groupBox.Height());
    m_pList->setGeometry(layout.list.left, layout.list.top, layout.list.Width(), layout.list.Height());
    m_pList->setColumnWidth(0, layout.nameColumnWidth);
    m_pList->setColumnWidth(1, layout.swatchColumnWidth);
    // Frame, list and buttons are siblings and the frame's rectangle encloses the others, so they
    // are raised above it to stay visible and receive the mouse.
    m_pList->raise();
    for (QPushButton* button : m_pButtons)
        button->raise();
}

// Takes the same two routes as a click on a button, so a command sent by id behaves alike.
void CPickerView::OnPaneCommand(int32_t commandId)
{
    if (commandId == kAddButtonId)
        AddFavourite();
    else
        OnFavouritesCommand(commandId);
}

uint32_t CPickerView::GetViewType(const void*& node)
{
    node = nullptr;
    // The literal is in two pieces because a hex escape takes in every hex digit that follows;
    // joined, the 38 would become part of the escape.
    DIAG_LOG(kViewTypeFeature, kViewTypeLogLevel, 0, "\x1b" "38m%s", GetLang().GetText(kViewTypeLogText).c_str());
    return m_pModel->GetViewType();
}

void CPickerView::Start(uint32_t /*id*/, uint32_t milliseconds)
{
    // Starting a running QTimer restarts it, so repeated calls put the timeout off and the latest
    // delay counts. The id is not needed: there is one timer, and its timeout reports
    // kApplyTimerId.
    m_pApplyTimer->start(static_cast<int>(milliseconds));
}

void CPickerView::Kill(uint32_t /*id*/)
{
    m_pApplyTimer->stop();
}

// An id other than the three, 102 included, does nothing. A refused command, such as a delete
// answered with No, reports no change and leaves the rows as they are.
void CPickerView::OnFavouritesCommand(int id)
{
    bool changed = false;
    if (id == kDeleteButtonId)
        changed = m_pFavourites->DeleteMarked();
    else if (id == kUpButtonId)
        changed = m_pFavourites->MoveMarkedUp();
    else if (id == kDownButtonId)
        changed = m_pFavourites->MoveMarkedDown();
    if (changed)
        RefreshFavourites();
}

void CPickerView::LoadFavourites(const std::vector<ColourPreset>& builtIn, bool namesFromTable,
                                 const std::function<uint32_t(const ColourPreset&)>& swatch, bool appendMissing)
{
    // Load must come first: the refresh takes its colours from the pickerValue of the loaded
    // items.
    m_pFavourites->Load(builtIn, namesFromTable, swatch, appendMissing);
    RefreshFavourites();
}

void CPickerView::RefreshFavourites()
{
    // Without the flag, setting a row's text would come back through OnItemChanged as a user's
    // rename, and setCurrentItem would apply the marked favourite again.
    m_bFilling = true;
    m_pList->clear();
    // Rows are added in item order, so a row's index is also its index in the favourites; the
    // handlers below rely on that. Every row is new, so no item pointer may be kept across a
    // refresh.
    for (const ColourPreset& preset : m_pFavourites->Items()) {
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, QString::fromStdString(preset.name));
        item->setData(1, Qt::BackgroundRole, FromColorRef(preset.pickerValue));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (preset.predefined == 0)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
    }
    const int mark = m_pFavourites->GetMark();
    // topLevelItem gives null for an index past the end, so a mark without a row selects nothing.
    if (QTreeWidgetItem* item = mark >= 0 ? m_pList->topLevelItem(mark) : nullptr) {
        m_pList->setCurrentItem(item);
        m_pList->scrollToItem(item);
    }
    m_bFilling = false;
}

void CPickerView::OnItemChanged(QTreeWidgetItem* item, int column)
{
    // Column 1 carries only the swatch colour; a label edit arrives as a change of column 0.
    if (m_bFilling || column != 0)
        return;
    const int index = m_pList->indexOfTopLevelItem(item);
    m_pFavourites->CommitLabel(index, item->text(0).toStdString());
    // The list shows what the model kept (a blank edit's new name, or a refusal).
    m_bFilling = true;
    // Setting the text raises itemChanged once more, and the flag stops that call from committing
    // again. Blanks entered in row 2 come back as "Colour 3".
    if (index >= 0 && static_cast<size_t>(index) < m_pFavourites->Items().size())
        item->setText(0, QString::fromStdString(m_pFavourites->Items()[static_cast<size_t>(index)].name));
    m_bFilling = false;
}

void CPickerView::OnCurrentItemChanged()
{
    if (m_bFilling)
        return;
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    const int index = selected.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(selected.front());
    // The mark follows the selection even while the model is disabled, so rename, delete and move
    // still have their target; only applying the preset needs an enabled model. An emptied
    // selection clears the mark with -1.
    m_pFavourites->SetMark(index);
    if (index < 0 || !m_pModel->IsEnabled())
        return;
    // This refers to an element of the favourites' vector, so an ApplyFavourite override must not
    // add, delete or reload items while it still uses the preset.
    const ColourPreset& preset = m_pFavourites->Items()[static_cast<size_t>(index)];
    if (preset.pickerFlag != 0)
        ApplyFavourite(preset);
}

bool CPickerView::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll area watches its content from the start, before the list exists.
    if (m_pList == nullptr)
        return QScrollArea::eventFilter(watched, event);
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            OnFavouritesCommand(kDeleteButtonId);
            return true;
        }
        if (key->key() == Qt::Key_F2) {
            const int mark = m_pFavourites->GetMark();
            // CanEditLabel also refuses a mark of -1, so an edit is not started without an item.
            // F2 is consumed either way.
            if (m_pFavourites->CanEditLabel(mark))
                m_pList->editItem(m_pList->topLevelItem(mark), 0);
            return true;
        }
    }
    if (m_pList != nullptr && watched == m_pList->viewport() && event->type() == QEvent::Wheel) {
        // 24 pixels a notch, down for a negative delta.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // A delta of -240 is -2 notches, which raises the bar's value by 48 pixels. The bar counts
        // pixels because of ScrollPerPixel, and setValue holds the result to its range.
        const int notches = wheel->angleDelta().y() / kWheelNotch;
        QScrollBar* bar = m_pList->verticalScrollBar();
        bar->setValue(bar->value() - notches * kRowHeight);
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

// Only the key code decides, since modifiers are not passed in.
PickerStepKey CPickerView::StepKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return PickerStepKey::PageUp;
    case Qt::Key_PageDown: return PickerStepKey::PageDown;
    case Qt::Key_Up: return PickerStepKey::Up;
    case Qt::Key_Down: return PickerStepKey::Down;
    default: return PickerStepKey::Other;
    }
}
