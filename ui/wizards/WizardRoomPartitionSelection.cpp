/*
 * Builds a row of picture buttons from a table that ties each one to a caption and a layout value.
 * A click runs OnLayout, which stores the value through the state and then advances the sheet, so
 * the state's OnWizardNext finds the choice already recorded.
 */
#include "ui/wizards/WizardRoomPartitionSelection.h"

#include <QGridLayout>

#include "foundation/Lang.h"
#include "ui/wizards/WizardPageFonts.h"
#include "ui/wizards/WizardSheet.h"

namespace {

struct Layout {
    int32_t choice;
    uint32_t picture; // PNG
    uint32_t caption;
};
// The row's index is also the button's index and its grid column, so reordering the rows changes
// what LayoutButton(index) returns.
constexpr Layout kLayouts[3] = {
    {CWizardRoomPartitionSelectionState::kTwoRooms, 1357, 3265},
    {CWizardRoomPartitionSelectionState::kThreeRooms, 1358, 3266},
    {CWizardRoomPartitionSelectionState::kCustom, 1359, 3267},
};

} // namespace

CWizardRoomPartitionSelection::CWizardRoomPartitionSelection(CWizardRoomPartitionSelectionState& state,
                                                             CWizardSheet& sheet)
    : CWizardPage(state, sheet), m_Selection(state)
{
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < 3; ++i) {
        m_Buttons[i].LoadImage(kLayouts[i].picture, "PNG");
        m_Captions[i].setText(QString::fromStdString(GetLang().GetText(kLayouts[i].caption)));
        m_Captions[i].setFont(WizardEmphasisFont(12));
        m_Captions[i].setAlignment(Qt::AlignHCenter);
        layout->addWidget(&m_Buttons[i], 0, i);
        layout->addWidget(&m_Captions[i], 1, i);
        const int32_t choice = kLayouts[i].choice;
        connect(&m_Buttons[i], &QAbstractButton::clicked, this, [this, choice] { OnLayout(choice); });
    }
}

void CWizardRoomPartitionSelection::OnLayout(int32_t layout)
{
    // Has to come before next(), because leaving the page reads the stored choice to decide which
    // pages follow.
    m_Selection.ChooseLayout(layout);
    // The page's only way on: Next is pressed for the user.
    GetSheet().next();
}
