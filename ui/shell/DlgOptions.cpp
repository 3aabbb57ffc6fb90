#include "ui/shell/DlgOptions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "comms/NetworkSettings.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "settings/UserNotification.h"
#include "ui/properties/PropertiesGridLayout.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/FramePlacement.h"
#include "ui/shell/NewPasswordDialog.h"
#include "ui/shell/OptionKeys.h"
#include "ui/shell/OptionsItemDelegate.h"
#include "ui/kit/RegMgr.h"
#include "ui/shell/TaskMessageBox.h"
#include "ui/shell/UserModes.h"
#include "ui/shell/WindowPlacementText.h"

namespace {

constexpr int kItemRole = Qt::UserRole + 1;
constexpr uint32_t kYesNoWarning = 0x4 | 0x30;
constexpr uint32_t kOkWarning = 0x30;
constexpr int32_t kAnswerYes = 6;

QString Text(uint32_t id)
{
    return QString::fromStdString(WithoutMnemonic(GetLang().GetText(id)));
}

} // namespace

CDlgOptions::CDlgOptions(QWidget* parent, int focus, CUserModes* userModes, std::string settingsFile)
    : QDialog(parent), m_Model(MakeEnvironment(userModes)), m_SettingsFile(std::move(settingsFile))
{
    setWindowTitle(Text(COptionKeys::kDialogTitle));
    setWindowIcon(QApplication::windowIcon());
    setSizeGripEnabled(true);

    m_pGrid = new QTreeWidget(this);
    m_pGrid->setColumnCount(2);
    m_pGrid->header()->hide();
    m_pGrid->header()->setStretchLastSection(true);
    m_pGrid->header()->setMinimumSectionSize(CPropertiesGridLayout::kMinColumnWidth);
    // The values stay in sight: a name its column cuts shows whole as a tooltip.
    m_pGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pGrid->viewport()->installEventFilter(this);
    connect(m_pGrid, &QTreeWidget::itemExpanded, this, [this] { FitNameColumn(); });
    connect(m_pGrid, &QTreeWidget::itemCollapsed, this, [this] { FitNameColumn(); });
    m_pGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    m_pGrid->setItemDelegate(new COptionsItemDelegate(
        [this](const QModelIndex& index) { return ItemOfRow(m_pGrid->itemFromIndex(index)); },
        [this](CXTPPropertyGridItem& item, const std::string& text) {
            item.CommitEdit(text);
            // The rows show what the item made of it, once the editor has closed.
            QMetaObject::invokeMethod(this, [this] { RefreshRows(); }, Qt::QueuedConnection);
        },
        [this] { RefreshRows(); }, m_pGrid));

    m_pOk = new QPushButton(this);
    m_pCancel = new QPushButton(this);
    m_pOk->setDefault(true);
    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The grid follows both edges; the buttons keep to the top right.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(buttons);

    // The interface list is read afresh, as the options may depend on it.
    NetworkSettings().ReEnumerateAdaptersAndInterfaces();
    m_Model.Build(focus);
    FillGrid();

    // The template's dialog units in this font.
    const QFontMetrics metrics(font());
    resize(kTemplateWidth * metrics.averageCharWidth() / 4, kTemplateHeight * metrics.height() / 8);
    RestorePlacement();
}

CDlgOptions::~CDlgOptions() = default;

CDlgOptionsModel::Environment CDlgOptions::MakeEnvironment(CUserModes* userModes)
{
    CDlgOptionsModel::Environment environment = CDlgOptionsModel::Environment::FromProcess();
    environment.passwordPrompt = this;
    if (userModes != nullptr) {
        environment.frameTimeout = userModes->GetAccessLevelTimeout();
        environment.restartTimeout = [userModes](int32_t minutes) { userModes->SetAccessLevelTimeout(minutes, true); };
    }
    environment.confirmCounts = [](int64_t sum) {
        const std::string content = FillTextFormat(GetLang().GetText(COptionKeys::kCountQuestionText),
                                                   std::to_string(sum));
        return ShowTaskMessageBox(nullptr, GetLang().GetText(COptionKeys::kCountQuestionTitle).c_str(),
                                  content.c_str(), kYesNoWarning) == kAnswerYes;
    };
    environment.warnEmergencyLogging = [] {
        ShowTaskMessageBox(GetLang().GetText(COptionKeys::kEmergencyWarningTitle).c_str(), nullptr,
                           GetLang().GetText(COptionKeys::kEmergencyWarningText).c_str(), kOkWarning);
    };
    return environment;
}

bool CDlgOptions::GrantLevel(int32_t level)
{
    return GetAccessLevelCheck().CheckAccessLevelPassword(level, true, 0);
}

bool CDlgOptions::AskNewPassword(int32_t level, std::string& text)
{
    return GetNewPasswordDialog().AskNewPassword(m_pGrid, level, text);
}

void CDlgOptions::OnOK()
{
    if (!m_Model.Apply())
        return;
    accept();
}

void CDlgOptions::done(int result)
{
    SavePlacement();
    QDialog::done(result);
}

void CDlgOptions::showEvent(QShowEvent* event)
{
    setWindowTitle(Text(COptionKeys::kDialogTitle));
    m_pOk->setText(Text(COptionKeys::kOkText));
    m_pCancel->setText(Text(COptionKeys::kCancelText));
    QDialog::showEvent(event);
}

bool CDlgOptions::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        GetContextHelp().ShowContextHelp(COptionKeys::kHelpTopic, nullptr);
        return true;
    }
    return QDialog::event(event);
}

// ---- The grid -------------------------------------------------------------------------

CXTPPropertyGridItem* CDlgOptions::ItemOfRow(const QTreeWidgetItem* row) const
{
    if (row == nullptr)
        return nullptr;
    return reinterpret_cast<CXTPPropertyGridItem*>(row->data(0, kItemRole).value<quintptr>());
}

QTreeWidgetItem* CDlgOptions::RowOf(const CXTPPropertyGridItem* item) const
{
    for (QTreeWidgetItemIterator it(m_pGrid); *it != nullptr; ++it) {
        if (ItemOfRow(*it) == item)
            return *it;
    }
    return nullptr;
}

void CDlgOptions::FillGrid()
{
    m_pGrid->clear();
    for (const auto& category : m_Model.GetCategories())
        FillRow(new QTreeWidgetItem(m_pGrid), *category);
    for (QTreeWidgetItemIterator it(m_pGrid); *it != nullptr; ++it)
        (*it)->setExpanded(ItemOfRow(*it)->IsExpanded());
    FitNameColumn();
}

void CDlgOptions::FitNameColumn()
{
    // As in the properties view: the widest shown name, at most half the grid.
    // Collapsed rows count too, so that expanding one does not move the divider.
    constexpr int kCellMargins = 12;
    int widest = 0;
    for (QTreeWidgetItemIterator it(m_pGrid); *it != nullptr; ++it) {
        int depth = 1;
        bool hidden = (*it)->isHidden();
        for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr && !hidden; up = up->parent()) {
            hidden = up->isHidden();
            ++depth;
        }
        if (hidden || (*it)->isFirstColumnSpanned())
            continue;
        const int text = QFontMetrics((*it)->font(0)).horizontalAdvance((*it)->text(0));
        widest = std::max(widest, m_pGrid->indentation() * depth + text + kCellMargins);
    }
    m_pGrid->setColumnWidth(0, CPropertiesGridLayout::FittedWidth(widest, m_pGrid->viewport()->width()));
}

bool CDlgOptions::eventFilter(QObject* watched, QEvent* event)
{
    // The name column follows the grid's width.
    if (watched == m_pGrid->viewport() && event->type() == QEvent::Resize)
        FitNameColumn();
    return QDialog::eventFilter(watched, event);
}

void CDlgOptions::FillRow(QTreeWidgetItem* row, CXTPPropertyGridItem& item)
{
    row->setText(0, QString::fromStdString(item.GetCaption()));
    if (!item.GetDescription().empty())
        row->setToolTip(0, QString::fromStdString(item.GetDescription()));
    row->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(&item)));
    if (item.GetParentItem() == nullptr) {
        // A category row spans both columns, as a heading.
        row->setFirstColumnSpanned(true);
        QFont bold = row->font(0);
        bold.setBold(true);
        row->setFont(0, bold);
    }
    ShowItemState(row, item);
    for (const auto& child : item.GetChildren())
        FillRow(new QTreeWidgetItem(row), *child);
}

void CDlgOptions::ShowItemState(QTreeWidgetItem* row, const CXTPPropertyGridItem& item)
{
    row->setText(1, QString::fromStdString(item.GetDisplayValue()));
    row->setHidden(item.IsHidden());
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!item.GetReadOnly() && item.GetParentItem() != nullptr && item.GetChildren().empty() && item.GetFlags() != 0)
        flags |= Qt::ItemIsEditable;
    row->setFlags(flags);
    row->setForeground(1, palette().brush(item.GetReadOnly() ? QPalette::Disabled : QPalette::Active,
                                          QPalette::Text));
    // A changed value stands out.
    QFont font = row->font(1);
    font.setBold(item.IsValueChanged());
    row->setFont(1, font);
}

void CDlgOptions::RefreshRows()
{
    for (QTreeWidgetItemIterator it(m_pGrid); *it != nullptr; ++it) {
        if (const CXTPPropertyGridItem* item = ItemOfRow(*it))
            ShowItemState(*it, *item);
    }
}

// ---- Size and place -------------------------------------------------------------------

void CDlgOptions::RestorePlacement()
{
    const CRegMgr store(kPlacementSection, m_SettingsFile);
    const std::string text = store.GetString(kPlacementEntry, "");
    // The first opening keeps the template's size.
    if (text.empty())
        return;
    const std::optional<WindowPlacementFields> fields =
        CWindowPlacementText::ForRestoring(text, CFramePlacement::ScreenWorkAreas());
    if (!fields)
        return;
    const QRect rect = CFramePlacement::ToQRect(fields->normal);
    if (rect.width() > 0 && rect.height() > 0)
        setGeometry(rect);
}

void CDlgOptions::SavePlacement()
{
    WindowPlacementFields fields;
    fields.showCommand = CWindowPlacementText::kShowNormal;
    fields.normal = CFramePlacement::ToPlacement(geometry());
    fields = CWindowPlacementText::ForSaving(fields, static_cast<uint32_t>(CFramePlacement::ScreenWorkAreas().size()),
                                             false);
    CRegMgr store(kPlacementSection, m_SettingsFile);
    store.SetString(kPlacementEntry, CWindowPlacementText::Format(fields));
}
