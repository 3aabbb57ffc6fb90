/*
 * Builds one column per room and one per partition between them, and keeps these widgets in step
 * with the shared state. A user's change goes to the state first, which checks the whole choice;
 * then the page posts the resulting button word. In the other direction, Show and the fill methods
 * copy the state into the widgets with signals blocked, so that filling is not mistaken for a
 * choice by the user.
 */
#include "ui/wizards/WizardRoomPartitionRoomsPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/Lang.h"
#include "ui/wizards/WizardPageFonts.h"
#include "ui/wizards/WizardTexts.h"

namespace {

constexpr uint32_t kInstructionText = 3246;
constexpr uint32_t kSearchPicture = 1300;
// The widest a room list or a condition drop-down grows to show its entries
// whole; longer names are cut, so that three rooms stay on the screen.
constexpr int kMaxChoiceWidth = 220;

} // namespace

// Rooms take the even grid columns and partitions the odd ones: three rooms lie in 0, 2 and 4,
// their two partitions in 1 and 3. There must be no more captions than the state has rooms,
// because Show and FillList use the caption's index on the state's rooms unchecked.
CWizardRoomPartitionRoomsPage::CWizardRoomPartitionRoomsPage(CWizardRoomPartitionRoomsState& state,
                                                             CWizardSheet& sheet,
                                                             const std::vector<uint32_t>& captionTexts,
                                                             const std::vector<uint32_t>& partitionTexts,
                                                             uint32_t layoutPicture)
    : CWizardPage(state, sheet), m_RoomsState(state)
{
    m_Instruction.setText(WizardText(kInstructionText));
    m_Instruction.setWordWrap(true);
    m_LayoutPicture.LoadImage(layoutPicture, "PNG");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&m_Instruction);
    layout->addWidget(&m_LayoutPicture);
    auto* grid = new QGridLayout;
    layout->addLayout(grid, 1);
    for (size_t i = 0; i < captionTexts.size(); ++i) {
        // Each room lives on the heap because widgets cannot be copied or moved, and their
        // addresses must hold while the vector grows.
        auto room = std::make_unique<Room>();
        room->caption.setText(WizardText(captionTexts[i]));
        room->caption.setFont(WizardEmphasisFont());
        room->search.LoadImage(kSearchPicture, "PNG");
        auto* filterRow = new QHBoxLayout;
        filterRow->addWidget(&room->filter, 1);
        filterRow->addWidget(&room->search);
        const int column = static_cast<int>(i) * 2;
        grid->addWidget(&room->caption, 0, column);
        grid->addLayout(filterRow, 1, column);
        grid->addWidget(&room->list, 2, column);
        // The order matters: SetFilter rebuilds the entries and finds the room's group among them,
        // FillList shows that result, and only then is the button word current.
        connect(&room->filter, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            m_RoomsState.SetFilter(i, text.toStdString());
            FillList(i);
            PostButtons(m_RoomsState.GetButtons());
        });
        // Row -1 arrives when the list loses its current row; the state takes it as no selection,
        // which disables Next.
        connect(&room->list, &QListWidget::currentRowChanged, this, [this, i](int row) {
            m_RoomsState.SelectRoom(i, row);
            PostButtons(m_RoomsState.GetButtons());
        });
        m_Rooms.push_back(std::move(room));
    }
    for (size_t i = 0; i < partitionTexts.size(); ++i) {
        auto partition = std::make_unique<PartitionBox>();
        partition->label.setText(WizardText(partitionTexts[i]));
        partition->label.setWordWrap(true);
        const int column = static_cast<int>(i) * 2 + 1;
        grid->addWidget(&partition->label, 1, column);
        partition->combo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        partition->combo.setMaximumWidth(kMaxChoiceWidth);
        grid->addWidget(&partition->combo, 2, column, Qt::AlignTop);
        // The index i is captured by value, as the handler runs long after the loop has ended.
        connect(&partition->combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, i](int entry) {
            m_RoomsState.SelectCondition(i, entry);
            PostButtons(m_RoomsState.GetButtons());
        });
        m_Partitions.push_back(std::move(partition));
    }
}

void CWizardRoomPartitionRoomsPage::OnActivated() { Show(); }

// Setting the filter text would otherwise emit textChanged and make the state filter again for
// text it already holds.
void CWizardRoomPartitionRoomsPage::Show()
{
    for (size_t i = 0; i < m_Rooms.size(); ++i) {
        const QSignalBlocker blocker(&m_Rooms[i]->filter);
        m_Rooms[i]->filter.setText(QString::fromStdString(m_RoomsState.GetRooms()[i].filter));
        FillList(i);
    }
    FillConditions();
}

// Without the blocker, clearing a list that has a current row would report row -1 to SelectRoom
// and wipe the selection that is read further down.
void CWizardRoomPartitionRoomsPage::FillList(size_t room)
{
    QListWidget& list = m_Rooms[room]->list;
    const QSignalBlocker blocker(&list);
    list.clear();
    const auto& state = m_RoomsState.GetRooms()[room];
    for (const WizardListEntry& entry : state.entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), &list);
        item->setData(Qt::UserRole, entry.value);
    }
    // A selection of -1 leaves the list with no current row, as when the filter hides the room's
    // group.
    list.setCurrentRow(state.selected);
    // Wide enough for its labels, whose group numbers end them; it does not
    // narrow again while a filter hides entries.
    const int needed = list.sizeHintForColumn(0) + 2 * list.frameWidth() +
                       list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    // Example: a minimum of 150 and a need of 180 give 180; a later need of 90 still gives 180,
    // and a need of 300 is held to 220.
    list.setMinimumWidth(std::min(std::max(list.minimumWidth(), needed), kMaxChoiceWidth));
}

// Clearing a combo box and adding its first entry both change the current index. Unblocked, they
// would overwrite the state's selection before setCurrentIndex could restore it.
void CWizardRoomPartitionRoomsPage::FillConditions()
{
    for (size_t i = 0; i < m_Partitions.size(); ++i) {
        CComboBoxAutocomplete& combo = m_Partitions[i]->combo;
        const QSignalBlocker blocker(&combo);
        combo.clear();
        for (const WizardListEntry& entry : m_RoomsState.GetConditionChoices())
            combo.addItem(QString::fromStdString(entry.text), entry.value);
        // The state answers -1 for a partition it does not have, which leaves the box without a
        // choice.
        combo.setCurrentIndex(m_RoomsState.GetConditionSelection(i));
        combo.setMinimumWidth(std::min(combo.sizeHint().width(), kMaxChoiceWidth));
    }
}
