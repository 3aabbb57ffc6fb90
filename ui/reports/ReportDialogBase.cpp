/*
 * Runs a report dialog around a two-column tree whose rows mirror property items. ShowGrid builds
 * the rows from m_Categories, and each row keeps its item's address. A user's edit is written to
 * the item first and then announced through OnItemChanged, while RefreshRows carries values the
 * other way, from items to rows. m_bFilling separates the two directions: while it is set, the
 * edit handlers ignore the signals that the code's own changes raise. Rows must be removed before
 * the items they point at.
 */
#include "ui/reports/ReportDialogBase.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/RegMgr.h"
#include "ui/properties/PropertiesGridLayout.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {

// Holds the address of the row's item in column 0; ItemOfRow reads it back.
constexpr int kItemRole = Qt::UserRole + 1;
// The description area's lines: the usual height, and the taller one.
constexpr int kDescriptionLines = 3;
constexpr double kTallerDescription = 1.5;
// The templates' size in pixels at the first opening.
constexpr int kFirstWidth = 520;
constexpr int kFirstHeight = 420;

QString Text(uint32_t id)
{
    return QString::fromStdString(GetLang().GetText(id));
}

std::string Multiline(uint32_t id)
{
    std::string out;
    return GetLang().GetTextMultiline(out, id);
}

} // namespace

CReportDialogBase::CReportDialogBase(const Frame& frame, CReportsView* reports, QWidget* parent,
                                     std::string settingsFile)
    : QDialog(parent), m_Frame(frame), m_pReports(reports), m_SettingsFile(std::move(settingsFile))
{
    setWindowTitle(QString::fromUtf8(frame.caption));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    setSizeGripEnabled(true);

    m_pGrid = new QTreeWidget(this);
    m_pGrid->setColumnCount(2);
    m_pGrid->header()->hide();
    m_pGrid->header()->setStretchLastSection(true);
    m_pGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sits on the viewport because FitDivider divides the viewport's width, which can
    // change without the dialog itself being resized.
    m_pGrid->viewport()->installEventFilter(this);
    connect(m_pGrid, &QTreeWidget::itemChanged, this, &CReportDialogBase::OnRowChanged);
    connect(m_pGrid, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        const CXTPPropertyGridItem* item = ItemOfRow(row);
        m_pDescription->setText(item != nullptr ? QString::fromStdString(item->GetDescription()) : QString());
    });

    m_pDescription = new QLabel(this);
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDescription->setFrameShape(QFrame::StyledPanel);
    // With a divider share the area is 3 lines high, without one 4.5. At a font height of 16
    // pixels that gives 56 or 80 pixels, including the 8 extra.
    const double lines = frame.divider > 0 ? kDescriptionLines : kDescriptionLines * kTallerDescription;
    m_pDescription->setFixedHeight(static_cast<int>(QFontMetrics(font()).height() * lines) + 8);

    auto makeButton = [this](uint32_t textId) {
        auto* button = new QPushButton(Text(textId), this);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit row
        // would then press one as well as finish the edit.
        button->setAutoDefault(false);
        return button;
    };
    m_pGenerate = makeButton(kGenerateText);
    m_pGenerateAndClose = makeButton(kGenerateAndCloseText);
    m_pClose = makeButton(kCloseText);
    m_pSelectAll = makeButton(kSelectAllText);
    connect(m_pGenerate, &QPushButton::clicked, this, [this] { OnGenerate(); });
    connect(m_pGenerateAndClose, &QPushButton::clicked, this, [this] { OnGenerateAndClose(); });
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pSelectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    // Both stay disabled until UpdateGenerateButtons is called. The constructor cannot ask
    // CanGenerate, which is pure virtual and has no override in place yet.
    EnableGenerateButtons(false);

    // The grid grows with the dialog; the buttons keep to its right edge.
    auto* left = new QVBoxLayout;
    left->addWidget(m_pGrid, 1);
    left->addWidget(m_pDescription);
    m_pButtons = new QVBoxLayout;
    m_pButtons->addWidget(m_pGenerate);
    m_pButtons->addWidget(m_pGenerateAndClose);
    m_pButtons->addWidget(m_pClose);
    m_pButtons->addSpacing(12);
    m_pButtons->addWidget(m_pSelectAll);
    m_pButtons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(m_pButtons);

    resize(kFirstWidth, kFirstHeight);
    // Comes after resize so that a kept geometry replaces the first size.
    RestorePlacement();
}

CReportDialogBase::~CReportDialogBase()
{
    // The rows point at the items: they go first.
    m_pGrid->viewport()->removeEventFilter(this);
    // Removing the rows can still make an editor signal. The derived part is already destroyed
    // here, so a handler must not get as far as the pure virtual OnItemChanged.
    m_bFilling = true;
    // Needed explicitly: m_Categories is destroyed right after this body, but the child widgets
    // only later, in the QWidget destructor.
    m_pGrid->clear();
}

QPushButton* CReportDialogBase::Button(int id) const
{
    switch (id) {
    case kGenerate: return m_pGenerate;
    case kGenerateAndClose: return m_pGenerateAndClose;
    case kClose: return m_pClose;
    case kSelectAll: return m_pSelectAll;
    default: return nullptr;
    }
}

void CReportDialogBase::AddSideButton(QPushButton* button)
{
    button->setParent(this);
    button->setAutoDefault(false);
    // The last entry of the layout is the stretch, so inserting at count - 1 puts the button just
    // above it and below the earlier ones.
    m_pButtons->insertWidget(m_pButtons->count() - 1, button);
}

void CReportDialogBase::OnGenerate()
{
    GenerateReport();
}

void CReportDialogBase::OnGenerateAndClose()
{
    GenerateReport();
    accept();
}

void CReportDialogBase::OnSelectAll()
{
    // The toggle runs first because it changes the values that RefreshRows then shows and
    // CanGenerate then judges. Its return value is the id of the button's next caption.
    m_pSelectAll->setText(Text(ToggleSelectAll()));
    RefreshRows();
    UpdateGenerateButtons();
}

void CReportDialogBase::UpdateGenerateButtons()
{
    EnableGenerateButtons(CanGenerate());
}

void CReportDialogBase::EnableGenerateButtons(bool enable)
{
    m_pGenerate->setEnabled(enable);
    m_pGenerateAndClose->setEnabled(enable);
}

void CReportDialogBase::ShowRefusal(uint32_t titleId, uint32_t instructionId, uint32_t contentId)
{
    GetAppMainWindow().ShowMessageBox(titleId != 0 ? GetLang().GetText(titleId) : std::string(),
                                      instructionId != 0 ? Multiline(instructionId) : std::string(),
                                      contentId != 0 ? Multiline(contentId) : std::string(), kInformationIcon);
}

void CReportDialogBase::done(int result)
{
    // accept and reject both end in done, so the buttons and Escape alike save the placement.
    SavePlacement();
    QDialog::done(result);
}

bool CReportDialogBase::event(QEvent* event)
{
    const bool help = (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) ||
                      event->type() == QEvent::EnterWhatsThisMode;
    // F1 and the title bar's context-help button, switched on in the constructor, both open the
    // topic, and the event goes no further.
    if (help) {
        GetAppMainWindow().ShowHelpTopic(m_Frame.helpTopic);
        return true;
    }
    // Only the first show may widen the dialog; later ones keep the size the user has chosen. A
    // restored placement has set the flag already.
    if (event->type() == QEvent::Show && !m_bPlaced) {
        m_bPlaced = true;
        WidenForCaptions();
    }
    return QDialog::event(event);
}

bool CReportDialogBase::eventFilter(QObject* watched, QEvent* event)
{
    // The divider follows the grid's width.
    if (watched == m_pGrid->viewport() && event->type() == QEvent::Resize)
        FitDivider();
    return QDialog::eventFilter(watched, event);
}

void CReportDialogBase::FitDivider()
{
    const int width = m_pGrid->viewport()->width();
    // A share of 0.5 in a viewport 400 pixels wide gives the captions 200. Without a share the
    // width depends on the captions themselves.
    if (m_Frame.divider > 0)
        m_pGrid->setColumnWidth(0, static_cast<int>(width * m_Frame.divider));
    else
        m_pGrid->setColumnWidth(0, CPropertiesGridLayout::FittedWidth(WidestCaption(), width));
}

int CReportDialogBase::WidestCaption() const
{
    // Indentation, the widest line of the caption and the cell's margins.
    constexpr int kMargins = 12;
    int widest = 0;
    const QFontMetrics metrics(m_pGrid->font());
    for (QTreeWidgetItemIterator it(m_pGrid); *it != nullptr; ++it) {
        const QTreeWidgetItem* row = *it;
        if (row->parent() == nullptr)
            continue; // a category spans both columns
        // Counts the indentation steps left of the text. With a decorated root, an item directly
        // under a category has depth 2, so at an indentation of 20 a caption of 100 pixels needs
        // 40 + 100 + 12 = 152.
        int depth = m_pGrid->rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem* up = row->parent(); up != nullptr; up = up->parent())
            ++depth;
        // A caption may have line breaks, so each line is measured alone and the longest one
        // counts.
        for (const QString& line : row->text(0).split(QLatin1Char('\n')))
            widest = std::max(widest, depth * m_pGrid->indentation() + metrics.horizontalAdvance(line) + kMargins);
    }
    return widest;
}

void CReportDialogBase::WidenForCaptions()
{
    // Opened at the first size: wide enough that the divider cuts no caption.
    layout()->activate();
    // Read only after the layout has been activated; before that the viewport would not have its
    // real width.
    const int viewport = m_pGrid->viewport()->width();
    // Reverses FitDivider: a caption of 240 pixels at a share of 0.5 needs a viewport of 480, so
    // one of 400 makes the dialog 80 wider. Rounding up makes up for the truncation there. Without
    // a share, the captions are allowed half the width.
    const int needed = m_Frame.divider > 0 ? static_cast<int>(std::ceil(WidestCaption() / m_Frame.divider))
                                           : 2 * WidestCaption();
    if (needed <= viewport)
        return;
    int width = this->width() + needed - viewport;
    // The screen's width wins over the captions, which may then still be cut.
    if (const QScreen* screen = this->screen())
        width = std::min(width, screen->availableGeometry().width());
    resize(width, height());
}

// ---- The grid -------------------------------------------------------------------------

CXTPPropertyGridItemCategory* CReportDialogBase::AddCategory(uint32_t textId)
{
    // The vector owns the category through a pointer, so the returned address stays good as more
    // are added, until ClearGrid.
    m_Categories.push_back(std::make_unique<CXTPPropertyGridItemCategory>(GetLang().GetText(textId)));
    return m_Categories.back().get();
}

void CReportDialogBase::ClearGrid()
{
    m_bFilling = true;
    // The rows go before m_Categories, since each holds the bare address of an item that the
    // categories own.
    m_pGrid->clear();
    m_bFilling = false;
    m_Categories.clear();
}

CXTPPropertyGridItem* CReportDialogBase::ItemOfRow(const QTreeWidgetItem* row) const
{
    if (row == nullptr)
        return nullptr;
    // A row without a stored address reads as 0 and gives null, so callers have to test the
    // result.
    return reinterpret_cast<CXTPPropertyGridItem*>(row->data(0, kItemRole).value<quintptr>());
}

QTreeWidgetItem* CReportDialogBase::RowOf(const CXTPPropertyGridItem* item) const
{
    for (QTreeWidgetItemIterator it(m_pGrid); *it != nullptr; ++it) {
        if (ItemOfRow(*it) == item)
            return *it;
    }
    return nullptr;
}

void CReportDialogBase::ShowGrid()
{
    // Setting check states and combo entries raises the same signals as a user's edit; the flag
    // keeps the handlers from writing them back to the items.
    m_bFilling = true;
    m_pGrid->clear();
    for (const auto& category : m_Categories) {
        auto* row = new QTreeWidgetItem(m_pGrid);
        FillRow(row, *category);
    }
    m_pGrid->expandAll();
    m_bFilling = false;
    // Comes last because, without a divider share, the column width is measured from the captions
    // just added.
    FitDivider();
}

void CReportDialogBase::FillRow(QTreeWidgetItem* row, CXTPPropertyGridItem& item)
{
    row->setText(0, QString::fromStdString(item.GetCaption()));
    if (!item.GetDescription().empty())
        row->setToolTip(0, QString::fromStdString(item.GetDescription()));
    // The address is taken as the base type, the type ItemOfRow casts back to. Code that needs the
    // concrete type uses dynamic_cast from there.
    row->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(&item)));
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (item.GetParentItem() == nullptr) {
        // A category spans both columns, as a heading.
        row->setFirstColumnSpanned(true);
        QFont bold = row->font(0);
        bold.setBold(true);
        row->setFont(0, bold);
    } else if (auto* flag = dynamic_cast<CXTPPropertyGridItemBool*>(&item)) {
        // The flag applies to the whole row, but a check box appears only in column 1, the one
        // given a check state.
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(1, flag->GetBool() ? Qt::Checked : Qt::Unchecked);
    } else if (auto* choice = dynamic_cast<CXTPPropertyGridItemEnum*>(&item)) {
        auto* box = new QComboBox;
        for (const PropertyGridChoice& entry : choice->GetChoices())
            box->addItem(QString::fromStdString(entry.caption), entry.data);
        // The grid takes ownership of the editor, so clearing the rows deletes it.
        m_pGrid->setItemWidget(row, 1, box);
        // Connected after the entries are in, as adding the first one to an empty box selects it.
        // An index below 0 means no selection and has no data to store.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, choice](int index) {
            if (m_bFilling || index < 0)
                return;
            choice->SetEnum(box->itemData(index).toInt());
            OnItemChanged(*choice);
        });
    } else {
        auto* edit = new QLineEdit;
        m_pGrid->setItemWidget(row, 1, edit);
        CXTPPropertyGridItem* typed = &item;
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, typed] {
            const std::string text = edit->text().toStdString();
            // editingFinished also comes when the field merely loses focus, so unchanged text must
            // not count as an edit.
            if (m_bFilling || typed->GetReadOnly() || text == typed->GetValue())
                return;
            typed->SetValue(text);
            OnItemChanged(*typed);
        });
    }
    // Needs the editor in place, because ShowItemState finds it through itemWidget. This call
    // gives combo boxes and edit fields their first value.
    ShowItemState(row, item);
    for (const auto& child : item.GetChildren())
        FillRow(new QTreeWidgetItem(row), *child);
}

void CReportDialogBase::ShowItemState(QTreeWidgetItem* row, CXTPPropertyGridItem& item)
{
    // Hiding a row also hides the rows below it, so a hidden category takes its items along.
    row->setHidden(item.IsHidden());
    if (item.GetParentItem() == nullptr)
        return;
    if (auto* flag = dynamic_cast<CXTPPropertyGridItemBool*>(&item)) {
        row->setCheckState(1, flag->GetBool() ? Qt::Checked : Qt::Unchecked);
    } else if (auto* choice = dynamic_cast<CXTPPropertyGridItemEnum*>(&item)) {
        if (auto* box = qobject_cast<QComboBox*>(m_pGrid->itemWidget(row, 1))) {
            // Entries may have come, gone or been renamed since the row was made.
            bool same = box->count() == static_cast<int>(choice->GetChoices().size());
            // Compares captions and data in order and stops at the first difference. The box is
            // rebuilt only then, so an ordinary refresh leaves its entries alone.
            for (int i = 0; same && i < box->count(); ++i) {
                const PropertyGridChoice& entry = choice->GetChoices()[static_cast<size_t>(i)];
                same = box->itemText(i).toStdString() == entry.caption && box->itemData(i).toInt() == entry.data;
            }
            if (!same) {
                // Clearing and refilling change the current index, so callers must have m_bFilling
                // set, as ShowGrid and RefreshRows do.
                box->clear();
                for (const PropertyGridChoice& entry : choice->GetChoices())
                    box->addItem(QString::fromStdString(entry.caption), entry.data);
            }
            const PropertyGridChoice* chosen = choice->FindChoiceByData(choice->GetEnum());
            // The box goes blank (-1) when no entry has the item's data, or when the item's value
            // text differs from that entry's caption.
            box->setCurrentIndex(chosen != nullptr && chosen->caption == choice->GetValue()
                                     ? box->findData(choice->GetEnum())
                                     : -1);
            box->setEnabled(!item.GetReadOnly());
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(m_pGrid->itemWidget(row, 1))) {
        edit->setText(QString::fromStdString(item.GetValue()));
        edit->setReadOnly(item.GetReadOnly());
    }
}

void CReportDialogBase::RefreshRows()
{
    // The former state is put back at the end, so a refresh made during a fill does not switch the
    // handlers on too early.
    const bool filling = m_bFilling;
    m_bFilling = true;
    for (QTreeWidgetItemIterator it(m_pGrid); *it != nullptr; ++it) {
        if (CXTPPropertyGridItem* item = ItemOfRow(*it))
            ShowItemState(*it, *item);
    }
    m_bFilling = filling;
}

void CReportDialogBase::OnRowChanged(QTreeWidgetItem* row, int column)
{
    // itemChanged is raised for any change to a row's data, such as its text or font; the check
    // box is in column 1.
    if (m_bFilling || column != 1)
        return;
    auto* flag = dynamic_cast<CXTPPropertyGridItemBool*>(ItemOfRow(row));
    if (flag == nullptr)
        return;
    const bool checked = row->checkState(1) == Qt::Checked;
    // Equal states mean that something other than the check mark changed, or that the item already
    // has this value.
    if (checked == flag->GetBool())
        return;
    // The item is updated first because OnItemChanged expects it to hold the new value.
    flag->SetBool(checked);
    OnItemChanged(*flag);
}

// ---- Size and place -------------------------------------------------------------------

void CReportDialogBase::RestorePlacement()
{
    const CRegMgr store(m_Frame.placementSection, m_SettingsFile);
    // The entry is four numbers, x, y, width and height, such as "100 80 640 480". A missing or
    // short entry fails to parse and leaves the first size. x and y may be negative, as on a
    // screen left of the main one, but the sizes must be above 0.
    std::istringstream in(store.GetString(kPlacementEntry, ""));
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The first opening keeps the first size, widened for the captions.
    if (!(in >> x >> y >> width >> height) || width <= 0 || height <= 0)
        return;
    setGeometry(x, y, width, height);
    m_bPlaced = true;
}

void CReportDialogBase::SavePlacement()
{
    // geometry leaves out the window frame, just as setGeometry does in RestorePlacement, so the
    // dialog does not shift by the frame's size at each opening.
    const QRect rect = geometry();
    CRegMgr store(m_Frame.placementSection, m_SettingsFile);
    store.SetString(kPlacementEntry, std::to_string(rect.x()) + " " + std::to_string(rect.y()) + " " +
                                         std::to_string(rect.width()) + " " + std::to_string(rect.height()));
}
