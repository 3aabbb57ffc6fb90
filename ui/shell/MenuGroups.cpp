/*
 * Maps the id of a placeholder in the main menu to the group that builds its items from the state
 * record. It also holds two helpers for nested groups: the guard that can replace a group's list,
 * and the maker of an item with a caption from the language table.
 */
#include "ui/shell/MenuGroups.h"

#include "foundation/Diagnostics.h"
#include "ui/shell/ControlDevelopment.h"
#include "ui/shell/ControlEdit.h"
#include "ui/shell/ControlFile.h"
#include "ui/shell/ControlFilter.h"
#include "ui/shell/ControlGroups.h"
#include "ui/shell/ControlHelp.h"
#include "ui/shell/ControlHistory.h"
#include "ui/shell/ControlLanguage.h"
#include "ui/shell/ControlLogic.h"
#include "ui/shell/ControlMenuDev.h"
#include "ui/shell/ControlSimulate.h"
#include "ui/shell/ControlTools.h"
#include "ui/shell/ControlUpload.h"
#include "ui/shell/ControlUserMode.h"
#include "ui/shell/ControlView.h"
#include "ui/shell/ControlWindow.h"
#include "ui/shell/ControlWizards.h"
#include "ui/shell/MenuBuilder.h"

// An id without a group gives nullopt, which differs from an empty list: that would mean a group
// with nothing to show.
std::optional<std::vector<MenuItem>> CMenuGroups::Items(int32_t placeholderId, const MenuGroupState& state)
{
    switch (placeholderId) {
    case 52007: return CControlFile::Items(state);
    case 51516: return CControlEdit::Items(state);
    case 51886: return CControlView::Items(state);
    case 51503: return CControlUpload::Items();
    case 52008: return CControlTools::Items(state);
    case 52015: return CControlWizards::Items(state);
    case 52009: return CControlWindow::Items(state);
    case 51920: return CControlMenuDev::Items();
    case 51533: return CControlHelp::Items();
    case 51559: return CControlLanguage::Items(state);
    case 51518: return CControlHistory::Items(state);
    case 51556: return CControlUserMode::Items(state);
    // The named ids share this switch with the plain numbers, so a new value must differ from all
    // of them or the switch does not compile.
    case CControlView::kFilterPopup: return CControlFilter::Items();
    case CMenuBuilder::kDevelopmentGroup: return CControlDevelopment::Items(state);
    case CMenuBuilder::kGroupsGroup: return CControlGroups::Items(state);
    case CMenuBuilder::kLogicGroup: return CControlLogic::Items(state);
    case CMenuBuilder::kSimulateGroup: return CControlSimulate::Items(state);
    default: return std::nullopt;
    }
}

// Answers without building a list, so it needs no state. Its ids must be the same as those in
// Items; a group added there has to be added here as well. CMenuBuilder::kInsertGroup is in
// neither.
bool CMenuGroups::IsPlaceholder(int32_t id)
{
    switch (id) {
    case 52007:
    case 51516:
    case 51886:
    case 51503:
    case 52008:
    case 52015:
    case 52009:
    case 51920:
    case 51533:
    case 51559:
    case 51518:
    case 51556:
    case CControlView::kFilterPopup:
    case CMenuBuilder::kDevelopmentGroup:
    case CMenuBuilder::kGroupsGroup:
    case CMenuBuilder::kLogicGroup:
    case CMenuBuilder::kSimulateGroup: return true;
    default: return false;
    }
}

std::optional<std::vector<MenuItem>> CMenuGroups::NestedGuard(const MenuGroupState& state, const char* module)
{
    // A list returned from here is the group's whole content; nullopt lets the builder go on. The
    // busy and live mode entry comes before the frame test, so in those states a lacking frame is
    // not reported.
    if (std::optional<MenuItem> item = CMenuBuilder::BuilderGuard(state.busy, state.liveApplicationMode))
        return std::vector<MenuItem>{*item};
    if (!state.hasFrame) {
        ReportAssert(module, __LINE__);
        return std::vector<MenuItem>{};
    }
    return std::nullopt;
}

MenuItem CMenuGroups::NestedItem(int32_t commandId, int32_t textId)
{
    // The caption is looked up now and passed as text, without its id. A negative id gives an
    // empty caption.
    return MenuItem(commandId, CMenuBuilder::LanguageTitle(textId));
}
