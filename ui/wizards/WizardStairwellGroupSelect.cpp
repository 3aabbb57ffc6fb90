/*
 * Shows the stairwell state in widgets and passes the user's actions back to it. The state owns
 * the data: a handler calls the state first and then refills the lists from its getters, so widget
 * rows and state entries share the same indexes. Choosing an end goes through OnEndChosen, which
 * also decides whether the floor controls appear. The floor list's selection and caret are handed
 * over by TellFloorSelection before a step that depends on them.
 */
#include "ui/wizards/WizardStairwellGroupSelect.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/Lang.h"
#include "ui/wizards/WizardTexts.h"

namespace {

using State = CWizardStairwellGroupSelectState;

// Item i is entry i, which the state relies on when rows are passed back to it. The list's signals
// are blocked so that a refill is not taken for a user action.
void Fill(QListWidget& list, const std::vector<WizardListEntry>& entries)
{
    const QSignalBlocker blocker(&list);
    list.clear();
    for (const WizardListEntry& entry : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), &list);
        item->setData(Qt::UserRole, entry.value);
    }
}

// selectedItems() promises no order, so the rows are sorted; groups are then added from top to
// bottom as the list shows them.
std::vector<int> SelectedRows(const QListWidget& list)
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : list.selectedItems())
        rows.push_back(list.row(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

CWizardStairwellGroupSelect::CWizardStairwellGroupSelect(CWizardStairwellGroupSelectState& state,
                                                         CWizardSheet& sheet)
    : CWizardPage(state, sheet), m_Stairwell(state), m_Add(QStringLiteral(">")), m_Remove(QStringLiteral("<")),
      m_Up(QStringLiteral("^")), m_Down(QStringLiteral("v"))
{
    m_EndLabels[State::Upper].setText(WizardText(3229));
    m_EndLabels[State::Lower].setText(WizardText(3230));
    m_FloorsCaption.setText(WizardText(3225));
    m_Reversed.setText(WizardText(3269));
    // Set before the toggled handler is connected, so showing the stored value does not call
    // SetReversed.
    m_Reversed.setChecked(state.IsReversed());
    m_Search.LoadImage(1300, "PNG");
    m_Available.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_Floors.setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* layout = new QVBoxLayout(this);
    auto* ends = new QGridLayout;
    // The end's value serves as array index and grid row alike.
    for (End end : {State::Upper, State::Lower}) {
        ends->addWidget(&m_EndLabels[end], static_cast<int>(end), 0);
        ends->addWidget(&m_EndBoxes[end], static_cast<int>(end), 1);
        m_EndBoxes[end].installEventFilter(this);
        // activated is sent for the user's choices only, so setCurrentIndex in FillEndBox does not
        // come back here.
        connect(&m_EndBoxes[end], qOverload<int>(&QComboBox::activated), this,
                [this, end](int index) { OnEndChosen(end, index); });
        // A name typed and taken with Enter is a choice too.
        connect(&m_EndBoxes[end], &CComboBoxAutocomplete::SelectionChangeReported, this,
                [this, end](int index) { OnEndChosen(end, index); });
    }
    // Third column, spanning the rows of both ends.
    ends->addWidget(&m_Picture, 0, 2, 2, 1);
    layout->addLayout(ends);

    // One parent widget holds all floor controls, so ShowPageState can show or hide them with a
    // single call.
    auto* floors = new QGridLayout(&m_FloorControls);
    floors->setContentsMargins(0, 0, 0, 0);
    PlaceChoiceLists(*floors, m_Filter, m_Search, m_FloorsCaption, m_Available, m_Add, m_Remove, m_Floors);
    auto* order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(&m_Up);
    order->addWidget(&m_Down);
    order->addStretch();
    floors->addLayout(order, 1, 3);
    floors->addWidget(&m_Reversed, 2, 0);
    layout->addWidget(&m_FloorControls, 1);

    connect(&m_Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        // SetFilter already rebuilds the state's list; FillAvailable merely copies it into the
        // widget.
        m_Stairwell.SetFilter(text.toStdString());
        FillAvailable();
    });
    connect(&m_Reversed, &QCheckBox::toggled, this, [this](bool on) {
        m_Stairwell.SetReversed(on);
        FillAvailable();
    });
    // Adding changes the floors and what is left to choose from, so both lists are refilled.
    auto add = [this] {
        m_Stairwell.Add(SelectedRows(m_Available));
        FillFloors();
        FillAvailable();
    };
    auto remove = [this] {
        // Remove gets its rows as an argument but takes the caret from the state, which keeps it
        // near the removed floors.
        TellFloorSelection();
        m_Stairwell.Remove(SelectedRows(m_Floors));
        FillFloors();
        FillAvailable();
    };
    connect(&m_Add, &QPushButton::clicked, this, add);
    connect(&m_Available, &QListWidget::itemDoubleClicked, this, add);
    connect(&m_Remove, &QPushButton::clicked, this, remove);
    connect(&m_Floors, &QListWidget::itemDoubleClicked, this, remove);
    connect(&m_Up, &QPushButton::clicked, this, [this] {
        // MoveUp and MoveDown take no rows: they work on the selection and caret last told to the
        // state, which would be stale without this call. The set of floors stays the same, so the
        // available list needs no refill.
        TellFloorSelection();
        m_Stairwell.MoveUp();
        FillFloors();
    });
    connect(&m_Down, &QPushButton::clicked, this, [this] {
        TellFloorSelection();
        m_Stairwell.MoveDown();
        FillFloors();
    });
}

void CWizardStairwellGroupSelect::OnActivated()
{
    FillEndBox(State::Upper);
    FillEndBox(State::Lower);
    ShowPageState();
}

void CWizardStairwellGroupSelect::ShowPageState()
{
    const bool shown = m_Stairwell.AreFloorControlsShown();
    // A picture already loaded is left alone, so choices that keep the same picture do not load it
    // again.
    if (m_PictureId != m_Stairwell.GetPictureId()) {
        m_PictureId = m_Stairwell.GetPictureId();
        m_Picture.Load(m_PictureId, "GIF");
        m_Picture.Draw();
    }
    m_FloorControls.setVisible(shown);
    if (shown) {
        FillFloors();
        FillAvailable();
    }
}

// Copies the state's entries in order, because the row the user picks is passed to SelectEnd as an
// index into them. A selected value of -1 leaves the box without a choice.
void CWizardStairwellGroupSelect::FillEndBox(End end)
{
    CComboBoxAutocomplete& box = m_EndBoxes[end];
    const QSignalBlocker blocker(&box);
    box.clear();
    const State::EndBox& state = m_Stairwell.GetEndBox(end);
    for (const WizardListEntry& entry : state.entries)
        box.addItem(QString::fromStdString(entry.text), entry.value);
    box.setCurrentIndex(state.selected);
}

void CWizardStairwellGroupSelect::FillAvailable() { Fill(m_Available, m_Stairwell.GetAvailable()); }

void CWizardStairwellGroupSelect::FillFloors()
{
    Fill(m_Floors, m_Stairwell.GetFloors());
    const QSignalBlocker blocker(&m_Floors);
    const int caret = m_Stairwell.GetFloorCaret();
    // NoUpdate moves the caret without touching the selection. The selection is then rebuilt row
    // by row, so the caret may lie outside it.
    if (caret >= 0)
        m_Floors.setCurrentRow(caret, QItemSelectionModel::NoUpdate);
    m_Floors.clearSelection();
    for (int row : m_Stairwell.GetFloorSelection())
        if (QListWidgetItem* item = m_Floors.item(row))
            item->setSelected(true);
}

void CWizardStairwellGroupSelect::TellFloorSelection()
{
    // currentRow() is -1 when the list has no current item, which the state stores as no caret.
    m_Stairwell.SetFloorSelection(SelectedRows(m_Floors), m_Floors.currentRow());
}

void CWizardStairwellGroupSelect::OnEndChosen(End end, int index)
{
    m_Stairwell.SelectEnd(end, index);
    ShowPageState();
    // SelectEnd may have changed which buttons apply, so the state's button word is posted again
    // after it.
    PostButtons(m_Stairwell.GetButtons());
}

bool CWizardStairwellGroupSelect::eventFilter(QObject* watched, QEvent* event)
{
    // A drop-down is filled as it opens, without the other end or the floors;
    // not when its own list closes and gives the focus back, which would empty
    // it under the choice just made.
    const bool opens = event->type() == QEvent::MouseButtonPress ||
                       (event->type() == QEvent::FocusIn &&
                        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason);
    for (End end : {State::Upper, State::Lower})
        if (watched == &m_EndBoxes[end] && opens) {
            // The filter runs before the box handles the event, so the list is fresh by the time
            // it drops down. The event is still passed on below; swallowing it would keep the box
            // from opening.
            m_Stairwell.OpenEndBox(end);
            FillEndBox(end);
        }
    return CWizardPage::eventFilter(watched, event);
}
