/*
 * Shows a CWizardAreaLinkState in widgets and passes the user's input back to it. Each change goes
 * to the state first, and the widgets are then refilled from it, so the state's lists and the
 * shown lines keep the same indexes. The two variants share the candidate list and the link rows;
 * only the corridor variant has the group drop-down, and it hides the lists until a group is
 * chosen.
 */
#include "ui/wizards/WizardAreaLinkPage.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QVBoxLayout>

#include "foundation/Lang.h"
#include "ui/wizards/WizardPageFonts.h"
#include "ui/wizards/WizardTexts.h"

CWizardAreaLinkPage::CWizardAreaLinkPage(CWizardAreaLinkState& state, CWizardSheet& sheet)
    : CWizardPage(state, sheet), m_Link(state)
{
    const bool room = state.GetVariant() == CWizardAreaLinkState::Variant::Room;
    m_Links.setColumnCount(2);
    m_Links.setRootIsDecorated(false);
    m_Links.setHeaderLabels({WizardText(3271), WizardText(room ? 3272 : 9)});
    m_Links.header()->setDefaultAlignment(Qt::AlignLeft);
    m_Links.setColumnWidth(0, 130);
    m_Links.setColumnWidth(1, 140);
    // The heading is a sentence: it wraps to the page's width.
    m_Heading.setWordWrap(true);
    m_Note.setText(WizardText(3240, true));
    m_Note.setWordWrap(true);
    m_Note.setVisible(false);

    // The widgets are members and also become Qt children of the page. Members are destroyed
    // before the QWidget base and detach themselves, so Qt does not delete them a second time.
    auto* layout = new QVBoxLayout(this);
    if (room) {
        m_Heading.setText(WizardText(3216));
        m_SubjectName.setFont(WizardEmphasisFont());
        layout->addWidget(&m_Heading);
        layout->addWidget(&m_SubjectName);
        // The drop-down is not in the room layout and so gets no parent from it; shown, it would
        // open as a window of its own.
        m_Corridor.setVisible(false);
    } else {
        m_SubjectLabel.setText(WizardText(3254));
        m_SubjectLabel.setFont(WizardEmphasisFont());
        m_SubjectName.setText(WizardText(3253));
        m_SubjectName.setFont(WizardEmphasisFont());
        layout->addWidget(&m_Heading);
        layout->addWidget(&m_SubjectLabel);
        layout->addWidget(&m_Corridor);
        layout->addWidget(&m_SubjectName);
        m_Corridor.installEventFilter(this);
        // Qt sends activated only for a user's choice, so refilling the list and setting its index
        // in code does not choose a corridor.
        connect(&m_Corridor, qOverload<int>(&QComboBox::activated), this, &CWizardAreaLinkPage::OnCorridorChosen);
        // A name typed and taken with Enter is a choice too.
        connect(&m_Corridor, &CComboBoxAutocomplete::SelectionChangeReported, this,
                &CWizardAreaLinkPage::OnCorridorChosen);
    }
    layout->addWidget(&m_Candidates, 1);
    layout->addWidget(&m_Links, 1);
    layout->addWidget(&m_Note);
    connect(&m_Candidates, &CCheckListBox::CheckChanged, this, &CWizardAreaLinkPage::OnCheckChanged);
    ShowState();
}

QComboBox* CWizardAreaLinkPage::RowCombo(int row) const
{
    QTreeWidgetItem* item = m_Links.topLevelItem(row);
    // Null for a row out of range as well as for one without a drop-down.
    return item != nullptr ? qobject_cast<QComboBox*>(m_Links.itemWidget(item, 0)) : nullptr;
}

void CWizardAreaLinkPage::OnActivated() { ShowState(); }

void CWizardAreaLinkPage::ShowState()
{
    const bool shown = m_Link.AreLinkControlsShown();
    const bool room = m_Link.GetVariant() == CWizardAreaLinkState::Variant::Room;
    // The room's heading is fixed and its subject name is read again on each showing; the
    // corridor's heading changes once a group is chosen.
    if (room)
        m_SubjectName.setText(QString::fromStdString(m_Link.GetSubjectName()));
    else
        m_Heading.setText(WizardText(m_Link.GetHeadingTextId(), true));
    m_Candidates.setVisible(shown);
    m_Links.setVisible(shown);
    if (!room)
        m_SubjectName.setVisible(shown);

    ShowCandidates();
    ShowRows();
}

void CWizardAreaLinkPage::ShowCandidates()
{
    m_Candidates.ResetContent();
    const auto& candidates = m_Link.GetCandidates();
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int index = m_Candidates.AddString(QString::fromStdString(candidates[i].name), candidates[i].group);
        m_Candidates.SetCheck(index, candidates[i].checked);
    }
    // Refilling the list loses its current line, so it is put back from the state, where -1 means
    // none.
    m_Candidates.SetCurSel(m_Link.GetCandidateSelection());
}

void CWizardAreaLinkPage::ShowRows()
{
    // Clearing also disposes of the old rows' drop-downs, so new ones are made for each row below.
    m_Links.clear();
    const auto& rows = m_Link.GetRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(&m_Links);
        item->setData(0, Qt::UserRole, rows[i].group);
        item->setText(1, QString::fromStdString(rows[i].pairText));
        auto* combo = new QComboBox;
        for (const WizardListEntry& entry : rows[i].choices)
            combo->addItem(QString::fromStdString(entry.text), entry.value);
        // Set before the signal is connected, so that showing a row does not report a pick to the
        // state.
        combo->setCurrentIndex(rows[i].selected);
        // The captured i is the row's index in the state's list. It holds only as long as that
        // list is unchanged, so ShowRows must run again whenever the state remakes its rows.
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, i](int entry) { m_Link.SelectCondition(i, entry); });
        m_Links.setItemWidget(item, 0, combo);
    }
    m_Note.setVisible(m_Link.IsTooManyRowsNoteShown());
}

// Saved here because the next showing refills the list and reads the selection from the state.
void CWizardAreaLinkPage::OnLeaving() { m_Link.SetCandidateSelection(m_Candidates.GetCurSel()); }

void CWizardAreaLinkPage::OnCheckChanged(int index)
{
    m_Link.SetCandidateSelection(m_Candidates.GetCurSel());
    // SetCheck updates the model and remakes the state's rows, so it has to run before ShowRows
    // reads them.
    m_Link.SetCheck(static_cast<size_t>(index), m_Candidates.GetCheck(index));
    // The check list stays: the line whose check changed is still reporting it.
    ShowRows();
}

void CWizardAreaLinkPage::FillCorridorChoices()
{
    const int selected = m_Corridor.currentIndex();
    m_Corridor.clear();
    for (const WizardListEntry& entry : m_Link.CorridorChoices())
        m_Corridor.addItem(QString::fromStdString(entry.text), entry.value);
    // The position is kept, not the group. With nothing selected, -1 passes this test too and
    // clears the first entry that Qt selects by itself. Position 3 in a list now two long is
    // dropped.
    if (selected < m_Corridor.count())
        m_Corridor.setCurrentIndex(selected);
}

void CWizardAreaLinkPage::OnCorridorChosen(int index)
{
    if (index < 0)
        return;
    const int32_t group = m_Corridor.itemData(index).toInt();
    // An entry without a number also reads as 0, which is no group.
    if (group == 0)
        return;
    m_Link.ChooseCorridor(group);
    ShowState();
    // The choice has just allowed Next in the state; the sheet's buttons must be told, as the page
    // is already showing.
    PostButtons(m_Link.GetButtons());
}

bool CWizardAreaLinkPage::eventFilter(QObject* watched, QEvent* event)
{
    // The drop-down is filled as it opens, so that it lists the groups as they
    // are now; not when its own list closes and gives the focus back, which
    // would empty it under the choice just made.
    const bool opens = event->type() == QEvent::MouseButtonPress ||
                       (event->type() == QEvent::FocusIn &&
                        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason);
    if (watched == &m_Corridor && opens)
        FillCorridorChoices();
    // The event is passed on, so the drop-down still opens after it has been filled.
    return CWizardPage::eventFilter(watched, event);
}
