/*
 * Builds a tree of rows from the view model's items and lays real buttons over some of them, below
 * a painted picture. Edits in the tree, the rate box and the buttons go to the model, which calls
 * back for a repaint that refreshes rows, button positions and picture. The map from item to row
 * links the two sides and is filled once, in the constructor. A filling flag keeps the view's own
 * row updates from being taken for user edits.
 */
#include "ui/grids/IdentifyView.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/IdentifyRules.h"
#include "ui/kit/BrenikImageList.h"
#include "ui/kit/GridViewState.h"
#include "ui/kit/QtPictureSource.h"

namespace {

constexpr const char* kModule = "IdentifyView";
// Sets both the width of the first column and the left edge of buttons that start at the divider,
// so the two stay aligned.
constexpr double kDividerShare = 0.65;

} // namespace

CIdentifyView::CIdentifyView(QWidget* parent) : CBrenikView(parent)
{
    setObjectName(QStringLiteral("CIdentifyView"));
    setContentsMargins(1, 1, 1, 1);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("IdentifyGrid"));
    m_pTree->setColumnCount(2);
    m_pTree->header()->hide();
    m_pTree->setUniformRowHeights(false);
    m_pTree->setIndentation(CCustomItemButton::kIndentPerLevel);
    m_pTree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed);

    // A step timer's callback comes from the timers' thread; the application
    // object lives on this one, and the model checks it still lives.
    m_Model.SetPost([](std::function<void()> run) {
        // The queued call makes the step run later from the application object's event loop, even
        // when it is posted from that same thread. Without an application object the step is
        // dropped.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(run), Qt::QueuedConnection);
    });
    m_Model.SetRepaint([this] {
        RefreshRows();
        update();
    });
    // The rows must exist before the signals below are connected, since their handlers look rows
    // up through the map. Registration as an observer comes last, when the view is complete.
    FillTree();
    connect(m_pTree, &QTreeWidget::itemChanged, this, &CIdentifyView::OnRowChanged);
    connect(m_pTree, &QTreeWidget::itemExpanded, this, [this] { PlaceButtons(); });
    connect(m_pTree, &QTreeWidget::itemCollapsed, this, [this] { PlaceButtons(); });
    connect(m_pTree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceButtons(); });
    ApplyLanguageTexts();
    GetObserverNotification().Register(this);
    m_bRegistered = true;
}

CIdentifyView::~CIdentifyView()
{
    if (m_bRegistered)
        GetObserverNotification().Unregister(this);
    // The callback uses the tree and its rows, so it is removed before the tree is deleted and
    // before CancelToggling runs on the model.
    m_Model.SetRepaint(nullptr);
    // The tree and its buttons go first: none of their signals may reach a model that has gone.
    delete m_pTree;
    m_pTree = nullptr;
    m_Model.CancelToggling();
    GetGridViewState().identifyState = 0;
}

uint32_t CIdentifyView::GetViewType(const void*& node)
{
    node = nullptr;
    return kViewType;
}

void CIdentifyView::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // A call with a payload only records its codes. The call without one does the work and then
    // clears the codes it was given.
    if (payload != nullptr) {
        AddPendingCodes(low, high);
        return;
    }
    if ((low & ONT_LanguageChanged) != 0)
        ApplyLanguageTexts();
    ClearPendingCodes(low, high);
}

void CIdentifyView::ApplyLanguageTexts()
{
    const std::string& caption = GetLang().GetText(kCaptionText);
    setWindowTitle(QString::fromStdString(caption));
    // A pane title that cannot be set is reported, and the model's texts are still updated.
    if (!GridSetPaneTitle(kPaneId, caption))
        ReportAssert(kModule, __LINE__);
    m_Model.ApplyLanguageTexts();
}

// ---- The tree ------------------------------------------------------------------------------

QTreeWidgetItem* CIdentifyView::RowOf(const CXTPPropertyGridItem* item) const
{
    // The lookup uses find because operator[] would add a null row for an unknown item.
    const auto found = m_Rows.find(item);
    return found != m_Rows.end() ? found->second : nullptr;
}

void CIdentifyView::FillTree()
{
    // Changing a row's text, flags or check state emits itemChanged; OnRowChanged ignores it while
    // this flag is set.
    m_bFilling = true;
    for (const auto& category : m_Model.Categories()) {
        auto* top = new QTreeWidgetItem(m_pTree, QStringList{QString::fromStdString(category->GetCaption())});
        top->setFirstColumnSpanned(true);
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        m_Rows[category.get()] = top;
        for (const auto& child : category->GetChildren()) {
            auto* row = new QTreeWidgetItem(top, QStringList{QString::fromStdString(child->GetCaption()),
                                                             QString::fromStdString(child->GetValue())});
            m_Rows[child.get()] = row;
            if (dynamic_cast<CCustomItemButton*>(child.get()) != nullptr) {
                // The row only reserves space across both columns; PlaceButtons puts the actual
                // button over it.
                row->setFirstColumnSpanned(true);
                row->setSizeHint(0, QSize(0, 24));
            } else if (child.get() == m_Model.RelaysItem()) {
                row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
                row->setText(1, QString());
                row->setCheckState(1, m_Model.RelaysItem()->GetBool() ? Qt::Checked : Qt::Unchecked);
            } else if (child.get() == m_Model.RateItem()) {
                auto* choices = new QComboBox;
                choices->setObjectName(QStringLiteral("UpdateRate"));
                for (const PropertyGridChoice& choice : m_Model.RateItem()->GetChoices())
                    choices->addItem(QString::fromStdString(choice.caption), choice.data);
                // The selection is made before the signal is connected, so it does not reach the
                // model as a user's choice. findData returns -1 for a value not among the choices,
                // which leaves the box without a selection.
                choices->setCurrentIndex(choices->findData(m_Model.RateItem()->GetEnum()));
                m_pTree->setItemWidget(row, 1, choices);
                connect(choices, &QComboBox::currentIndexChanged, this, [this, choices](int index) {
                    if (m_bFilling || index < 0)
                        return;
                    // The item takes the new value before the notification, so the model already
                    // finds it when it handles the change.
                    m_Model.RateItem()->SetEnum(choices->itemData(index).toInt());
                    m_Model.OnGridNotifyHelper(m_Model.RateItem(), CIdentifyRules::kUpdateRate);
                });
            } else if (!child->GetReadOnly()) {
                row->setFlags(row->flags() | Qt::ItemIsEditable);
            }
        }
        top->setExpanded(category->IsExpanded());
    }
    m_bFilling = false;
    RefreshRows();
}

void CIdentifyView::RefreshRows()
{
    m_bFilling = true;
    for (const auto& category : m_Model.Categories()) {
        QTreeWidgetItem* top = RowOf(category.get());
        top->setHidden(category->IsHidden());
        // Only opening is carried over from the model. A category the model does not hold expanded
        // stays as the user left it.
        if (category->IsExpanded() && !top->isExpanded())
            top->setExpanded(true);
        for (const auto& child : category->GetChildren()) {
            QTreeWidgetItem* row = RowOf(child.get());
            row->setHidden(child->IsHidden());
            if (child.get() == m_Model.DeviceItem()) {
                // The first column takes the device name from the model instead of the item's
                // caption. The tooltip repeats the value for when the column is too narrow to show
                // it.
                row->setText(0, QString::fromStdString(m_Model.GetDeviceName()));
                row->setText(1, QString::fromStdString(child->GetValue()));
                row->setToolTip(1, row->text(1));
            }
        }
    }
    m_bFilling = false;
    PlaceButtons();
}

// Buttons do not move with the rows by themselves, so this runs again after each refresh, resize,
// scroll, expansion or collapse. It relies on every button item having a row in the map.
void CIdentifyView::PlaceButtons()
{
    const auto clicked = [this](CCustomItemButton& button) { m_Model.OnGridNotifyHelper(&button, button.GetID()); };
    for (const auto& category : m_Model.Categories()) {
        for (const auto& child : category->GetChildren()) {
            auto* button = dynamic_cast<CCustomItemButton*>(child.get());
            if (button == nullptr)
                continue;
            QTreeWidgetItem* row = RowOf(button);
            // The rectangle is in viewport coordinates, which is why the viewport is also what
            // Place is given below.
            QRect rect = m_pTree->visualItemRect(row);
            // A row that is hidden, or whose category is hidden or collapsed, gets an invalid
            // rectangle, which also skips the edge calculation.
            if (row->isHidden() || category->IsHidden() || !row->parent()->isExpanded())
                rect = QRect();
            if (rect.isValid()) {
                const int indent = CCustomItemButton::kIndentPerLevel * 2;
                const int divider = static_cast<int>(m_pTree->viewport()->width() * kDividerShare);
                // Modes -1 and 1 start at the indent, other modes at the divider; a viewport 200
                // wide puts the divider at 130. The right edge remains the row's own.
                if (button->GetMode() == -1)
                    rect.setLeft(indent);
                else
                    rect.setLeft(button->GetMode() == 1 ? indent : divider);
                rect.adjust(1, 1, -1, -1);
            }
            button->Place(m_pTree->viewport(), rect, clicked);
        }
    }
}

void CIdentifyView::OnRowChanged(QTreeWidgetItem* row, int column)
{
    if (m_bFilling || column != 1)
        return;
    // The map is keyed by item, so finding the item of a row takes a search through the entries.
    for (const auto& [item, shown] : m_Rows) {
        if (shown != row)
            continue;
        auto* edited = const_cast<CXTPPropertyGridItem*>(item);
        if (edited == m_Model.RelaysItem()) {
            m_Model.RelaysItem()->SetBool(row->checkState(1) == Qt::Checked);
            m_Model.OnGridNotifyHelper(edited, CIdentifyRules::kIdentifyRelays);
        } else if (edited == m_Model.GroupItem() || edited == m_Model.NameItem()) {
            // Group and name texts are only stored in their items; unlike the relay check box,
            // they send no notification from here.
            edited->SetValue(row->text(1).toStdString());
        }
        return;
    }
}

// ---- Window --------------------------------------------------------------------------------

QSize CIdentifyView::sizeHint() const
{
    return {280, kPictureHeight + 360};
}

QSize CIdentifyView::minimumSizeHint() const
{
    return {160, kPictureHeight + 100};
}

void CIdentifyView::resizeEvent(QResizeEvent* event)
{
    CBrenikView::resizeEvent(event);
    // The tree starts below the picture area and leaves a one-pixel frame. The limits stop a small
    // window from giving a negative size: a height of 100 would otherwise yield -41.
    m_pTree->setGeometry(1, kPictureHeight, std::max(0, width() - 2), std::max(0, height() - kPictureHeight - 1));
    // The column width is taken after the tree has its new geometry, because it depends on the
    // viewport's width.
    m_pTree->setColumnWidth(0, static_cast<int>(m_pTree->viewport()->width() * kDividerShare));
    PlaceButtons();
    update();
}

void CIdentifyView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const GridViewState& state = GetGridViewState();
    // With no subject, only the background and the frame are painted.
    if (state.identifyKind == 0)
        return;
    BrenikImageList* images = GetBrenikImageList();
    if (images == nullptr)
        return;
    const PictureList* lists[] = {&images->m_ilIdentify1, &images->m_ilIdentify2, &images->m_ilIdentify3};
    // PictureListOf returns 0, 1 or 2 for every state, which keeps the index inside the three
    // lists. While toggling, states 1 and 2 switch between the first two.
    const PictureList& list = *lists[CIdentifyRules::PictureListOf(state.identifyState)];
    const Picture* picture = list.At(m_Model.GetIconIndex());
    if (picture == nullptr || !picture->IsValid())
        return;
    const QImage image = QtPictureSource::ToImage(*picture);
    // The picture is centred across the width, so one wider than the window is cut equally on both
    // sides.
    painter.drawImage((width() - image.width()) / 2, kPictureTop, image);
}
