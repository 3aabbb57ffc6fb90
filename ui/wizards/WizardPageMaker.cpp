/*
 * Maps each wizard page kind to its state class and each state to its window class. The two
 * functions are used in turn: MakeWizardPageState builds the state for a kind, and MakeWizardPage
 * later wraps such a state in a window for a given sheet. Both fall back to the plain base class
 * instead of failing, so a kind without an entry still gives a working page, only without controls
 * or decisions of its own. A new kind with its own classes therefore needs an entry in both
 * functions.
 */
#include "ui/wizards/WizardPageMaker.h"

#include "model/SystemOptions.h"
#include "settings/UserProfile.h"
#include "ui/wizards/WizardEntry.h"
#include "ui/wizards/WizardEntryState.h"
#include "ui/wizards/WizardEventConfig.h"
#include "ui/wizards/WizardEventConfigState.h"
#include "ui/wizards/WizardEventTypeSelection.h"
#include "ui/wizards/WizardEventTypeSelectionState.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardCorridorAuxConfig.h"
#include "ui/wizards/WizardCorridorConfig.h"
#include "ui/wizards/WizardCorridorIntro.h"
#include "ui/wizards/WizardCorridorSummary.h"
#include "ui/wizards/WizardRoomPartitionAuxConfig.h"
#include "ui/wizards/WizardRoomPartitionConfig.h"
#include "ui/wizards/WizardRoomPartitionIntro.h"
#include "ui/wizards/WizardRoomPartitionSummary.h"
#include "ui/wizards/WizardStairwellAuxConfig.h"
#include "ui/wizards/WizardStairwellIntro.h"
#include "ui/wizards/WizardStairwellSummary.h"
#include "ui/wizards/WizardRoomPartitionSummaryState.h"
#include "ui/wizards/WizardRoomPartition2Room.h"
#include "ui/wizards/WizardRoomPartition3Room.h"
#include "ui/wizards/WizardRoomPartitionGroupSelect.h"
#include "ui/wizards/WizardRoomPartitionSelection.h"
#include "ui/wizards/WizardStairwellGroupSelect.h"

// The caller owns the returned state, and the result is never null. The window made later keeps
// only a reference to the state, so the state has to outlive that window.
std::unique_ptr<CWizardPageState> MakeWizardPageState(WizardPageKind kind, CWizard& wizard)
{
    switch (kind) {
    case WizardPageKind::RoomPartitionIntro:
        return std::make_unique<CWizardRoomPartitionIntroState>(wizard);
    case WizardPageKind::StairwellIntro:
        return std::make_unique<CWizardStairwellIntroState>(wizard);
    case WizardPageKind::CorridorIntro:
        return std::make_unique<CWizardCorridorIntroState>(wizard);
    case WizardPageKind::RoomPartitionAuxConfig:
        return std::make_unique<CWizardRoomPartitionAuxConfigState>(wizard);
    case WizardPageKind::StairwellAuxConfig:
        return std::make_unique<CWizardStairwellAuxConfigState>(wizard);
    case WizardPageKind::CorridorAuxConfig:
        return std::make_unique<CWizardCorridorAuxConfigState>(wizard);
    case WizardPageKind::RoomPartitionSummary:
        return std::make_unique<CWizardRoomPartitionSummaryState>(wizard);
    case WizardPageKind::StairwellSummary:
        return std::make_unique<CWizardStairwellSummaryState>(wizard);
    case WizardPageKind::CorridorSummary:
        return std::make_unique<CWizardCorridorSummaryState>(wizard);
    case WizardPageKind::CorridorConfig:
        return std::make_unique<CWizardCorridorConfigState>(wizard);
    case WizardPageKind::RoomPartitionSelection:
        return std::make_unique<CWizardRoomPartitionSelectionState>(wizard);
    case WizardPageKind::RoomPartition2Room:
        return std::make_unique<CWizardRoomPartition2RoomState>(wizard);
    case WizardPageKind::RoomPartition3Room:
        return std::make_unique<CWizardRoomPartition3RoomState>(wizard);
    case WizardPageKind::RoomPartitionGroupSelect:
        return std::make_unique<CWizardRoomPartitionGroupSelectState>(wizard);
    case WizardPageKind::StairwellGroupSelect:
        return std::make_unique<CWizardStairwellGroupSelectState>(wizard);
    case WizardPageKind::RoomPartitionConfig:
        // The room is given by the page that makes the room pages.
        return std::make_unique<CWizardRoomPartitionConfigState>(wizard, 0);
    // The system options and the user profile are fetched here, at the moment the state is made,
    // and handed to its constructor; the event type selection below gets the same two.
    case WizardPageKind::Entry:
        return std::make_unique<CWizardEntryState>(wizard, GetSystemOptions(), GetUserProfile());
    case WizardPageKind::EventTypeSelection:
        return std::make_unique<CWizardEventTypeSelectionState>(wizard, GetSystemOptions(), GetUserProfile());
    case WizardPageKind::EventConfig:
        return std::make_unique<CWizardEventConfigState>(wizard, CWizardEventConfigState::SystemLocalNode());
    // The plain state is the only one here that is told its kind, because one class serves every
    // kind not listed above. The kind is kept in the state, so MakeWizardPage can still switch on
    // it.
    default:
        return std::make_unique<CWizardPageState>(kind, wizard);
    }
}

// The window is created with the sheet as its Qt parent, which deletes it; the caller gets a plain
// pointer and must not put it under a second owner. The state is only referenced.
CWizardPage* MakeWizardPage(CWizardPageState& state, CWizardSheet& sheet)
{
    // These three windows are chosen by the state's type alone, whatever kind it reports, and
    // their kinds have no case in the switch below. A class derived from one of these states would
    // also match here and get the same window.
    if (auto* entry = dynamic_cast<CWizardEntryState*>(&state))
        return new CWizardEntry(*entry, sheet);
    if (auto* kinds = dynamic_cast<CWizardEventTypeSelectionState*>(&state))
        return new CWizardEventTypeSelection(*kinds, sheet);
    if (auto* link = dynamic_cast<CWizardEventConfigState*>(&state))
        return new CWizardEventConfig(*link, sheet);
    // For the other pages the kind picks the candidate and the cast confirms it. The window
    // constructors need the concrete state type, and a kind alone does not prove it: the pointer
    // form of dynamic_cast gives null on a mismatch, where a static_cast would hand the window an
    // object of the wrong type.
    switch (state.GetKind()) {
    case WizardPageKind::RoomPartitionIntro:
        if (auto* own = dynamic_cast<CWizardRoomPartitionIntroState*>(&state))
            return new CWizardRoomPartitionIntro(*own, sheet);
        // Reached when the kind matches but the type does not. For example, a plain
        // CWizardPageState that reports RoomPartitionIntro fails the cast, leaves the switch here
        // and gets the plain window at the end.
        break;
    case WizardPageKind::StairwellIntro:
        if (auto* own = dynamic_cast<CWizardStairwellIntroState*>(&state))
            return new CWizardStairwellIntro(*own, sheet);
        break;
    case WizardPageKind::CorridorIntro:
        if (auto* own = dynamic_cast<CWizardCorridorIntroState*>(&state))
            return new CWizardCorridorIntro(*own, sheet);
        break;
    case WizardPageKind::RoomPartitionAuxConfig:
        if (auto* own = dynamic_cast<CWizardRoomPartitionAuxConfigState*>(&state))
            return new CWizardRoomPartitionAuxConfig(*own, sheet);
        break;
    case WizardPageKind::StairwellAuxConfig:
        if (auto* own = dynamic_cast<CWizardStairwellAuxConfigState*>(&state))
            return new CWizardStairwellAuxConfig(*own, sheet);
        break;
    case WizardPageKind::CorridorAuxConfig:
        if (auto* own = dynamic_cast<CWizardCorridorAuxConfigState*>(&state))
            return new CWizardCorridorAuxConfig(*own, sheet);
        break;
    case WizardPageKind::RoomPartitionSummary:
        if (auto* own = dynamic_cast<CWizardRoomPartitionSummaryState*>(&state))
            return new CWizardRoomPartitionSummary(*own, sheet);
        break;
    case WizardPageKind::StairwellSummary:
        if (auto* own = dynamic_cast<CWizardStairwellSummaryState*>(&state))
            return new CWizardStairwellSummary(*own, sheet);
        break;
    case WizardPageKind::CorridorSummary:
        if (auto* own = dynamic_cast<CWizardCorridorSummaryState*>(&state))
            return new CWizardCorridorSummary(*own, sheet);
        break;
    case WizardPageKind::CorridorConfig:
        if (auto* own = dynamic_cast<CWizardCorridorConfigState*>(&state))
            return new CWizardCorridorConfig(*own, sheet);
        break;
    case WizardPageKind::RoomPartitionSelection:
        if (auto* own = dynamic_cast<CWizardRoomPartitionSelectionState*>(&state))
            return new CWizardRoomPartitionSelection(*own, sheet);
        break;
    case WizardPageKind::RoomPartition2Room:
        if (auto* own = dynamic_cast<CWizardRoomPartition2RoomState*>(&state))
            return new CWizardRoomPartition2Room(*own, sheet);
        break;
    case WizardPageKind::RoomPartition3Room:
        if (auto* own = dynamic_cast<CWizardRoomPartition3RoomState*>(&state))
            return new CWizardRoomPartition3Room(*own, sheet);
        break;
    case WizardPageKind::RoomPartitionGroupSelect:
        if (auto* own = dynamic_cast<CWizardRoomPartitionGroupSelectState*>(&state))
            return new CWizardRoomPartitionGroupSelect(*own, sheet);
        break;
    case WizardPageKind::StairwellGroupSelect:
        if (auto* own = dynamic_cast<CWizardStairwellGroupSelectState*>(&state))
            return new CWizardStairwellGroupSelect(*own, sheet);
        break;
    case WizardPageKind::RoomPartitionConfig:
        if (auto* own = dynamic_cast<CWizardRoomPartitionConfigState*>(&state))
            return new CWizardRoomPartitionConfig(*own, sheet);
        break;
    default:
        break;
    }
    // The plain window still sets the title, posts the button word and passes Next, Back and
    // Finish to the state. Its OnActivated and OnLeaving do nothing, so it shows no data and
    // collects no input.
    return new CWizardPage(state, sheet);
}
