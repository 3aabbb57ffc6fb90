/*
 * Shows two lists side by side and turns typing, button clicks and double-clicks into calls on the
 * page's state. The state decides and holds the entries; after each change the affected list is
 * rebuilt from it. Rows and state entries share the same order, so row numbers go straight to the
 * state as indices.
 */
#include "ui/wizards/WizardRoomPartitionGroupSelect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/Lang.h"
#include "ui/wizards/WizardTexts.h"

namespace {

// Items are appended in entry order and not sorted afterwards, which keeps a row number valid as
// an index into the state's list.
void Fill(QListWidget& list, const std::vector<WizardListEntry>& entries)
{
    const QSignalBlocker blocker(&list);
    list.clear();
    for (const WizardListEntry& entry : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), &list);
        item->setData(Qt::UserRole, entry.value);
    }
}

} // namespace

CWizardRoomPartitionGroupSelect::CWizardRoomPartitionGroupSelect(CWizardRoomPartitionGroupSelectState& state,
                                                                 CWizardSheet& sheet)
    : CWizardPage(state, sheet), m_Select(state), m_Add(QStringLiteral(">")), m_Remove(QStringLiteral("<"))
{
    m_Instruction.setText(WizardText(3215, true));
    m_Instruction.setWordWrap(true);
    m_Search.LoadImage(1288, "PNG");
    m_AreasCaption.setText(WizardText(3252, true));
    m_Note.setText(WizardText(3239, true));
    m_Note.setWordWrap(true);
    m_Note.setVisible(false);
    m_Available.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_Areas.setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&m_Instruction);
    auto* grid = new QGridLayout;
    layout->addLayout(grid, 1);
    PlaceChoiceLists(*grid, m_Filter, m_Search, m_AreasCaption, m_Available, m_Add, m_Remove, m_Areas);
    layout->addWidget(&m_Note);

    // The state must refilter first, since FillAvailable only copies the entries it holds.
    connect(&m_Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_Select.SetFilter(text.toStdString());
        FillAvailable();
    });
    connect(&m_Add, &QPushButton::clicked, this, &CWizardRoomPartitionGroupSelect::OnAdd);
    connect(&m_Remove, &QPushButton::clicked, this, &CWizardRoomPartitionGroupSelect::OnRemove);
    connect(&m_Available, &QListWidget::itemDoubleClicked, this, &CWizardRoomPartitionGroupSelect::OnAdd);
    connect(&m_Areas, &QListWidget::itemDoubleClicked, this, &CWizardRoomPartitionGroupSelect::OnRemove);
}

void CWizardRoomPartitionGroupSelect::OnActivated()
{
    FillAvailable();
    FillAreas();
}

// Qt does not promise an order for selectedItems, so the rows are sorted: picking row 4 and then
// row 1 gives 1, 4, and groups are added from top to bottom.
std::vector<int> CWizardRoomPartitionGroupSelect::SelectedRows(const QListWidget& list)
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : list.selectedItems())
        rows.push_back(list.row(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CWizardRoomPartitionGroupSelect::FillAvailable() { Fill(m_Available, m_Select.GetAvailable()); }

// Rebuilding drops the list's current row, so it is set again from the state; -1 means there are
// no areas to select. The note follows the number of areas just filled.
void CWizardRoomPartitionGroupSelect::FillAreas()
{
    Fill(m_Areas, m_Select.GetAreas());
    if (m_Select.GetAreaSelection() >= 0)
        m_Areas.setCurrentRow(m_Select.GetAreaSelection());
    m_Note.setVisible(m_Select.IsNoteShown());
}

// The caret has to be read before Add, which uses it to choose the area selected afterwards. The
// available list is not refilled, because it goes on listing groups that are already areas.
void CWizardRoomPartitionGroupSelect::OnAdd()
{
    m_Select.SetCaret(m_Areas.currentRow());
    m_Select.Add(SelectedRows(m_Available));
    FillAreas();
    PostButtons(m_Select.GetButtons());
}

// Double-clicking an area also ends here. Remove has already worked out the new button word when
// it is posted.
void CWizardRoomPartitionGroupSelect::OnRemove()
{
    m_Select.SetCaret(m_Areas.currentRow());
    m_Select.Remove(SelectedRows(m_Areas));
    FillAreas();
    PostButtons(m_Select.GetButtons());
}
