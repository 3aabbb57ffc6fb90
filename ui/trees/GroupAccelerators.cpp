#include "ui/trees/GroupAccelerators.h"

#include <string>

#include "comms/Disco.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "foundation/UserDialogs.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/RoutingEntryInsertCommands.h"
#include "model/SystemOptions.h"
#include "model/records/ProductId.h"
#include "products/RoutingEntries.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "GroupsList";
constexpr const char* kAcceleratorsTitle = "Group accelerators";
constexpr int kEventWizard = 0;
constexpr int kAreaStartValue = 123;
// The selection dialog's first choice, which picks no wizard.
constexpr int kNoWizardChoice = 4;

struct AreaWizard {
    int type;
    uint32_t titleText;
};
// By the selection dialog's choice: room partition, stairwell, corridor.
constexpr AreaWizard kAreaWizards[] = {{3, 3213}, {4, 3223}, {5, 3231}};

constexpr uint32_t kCommPortTitleText = 1257;
constexpr uint32_t kCommPortInstructionText = 2889;
constexpr uint32_t kCommPortContentText = 2890;

// Holds the bulk-creation bit of the application's option word while the
// entries are made, and clears it however the creation ends.
class BulkCreationScope {
public:
    BulkCreationScope() { GetApplicationState().SetOptionBitsTo(CGroupAccelerators::kOptionBulkCreation, true); }
    ~BulkCreationScope() { GetApplicationState().SetOptionBitsTo(CGroupAccelerators::kOptionBulkCreation, false); }
    BulkCreationScope(const BulkCreationScope&) = delete;
    BulkCreationScope& operator=(const BulkCreationScope&) = delete;
};

void WarnOfCommPortProblems()
{
    if (!IsLocalNodeLive() || !GetDisco().AnyClusterCommPortProblems())
        return;
    const CLang& lang = GetLang();
    std::string content;
    lang.GetTextMultiline(content, kCommPortContentText);
    const std::string text = lang.GetText(kCommPortInstructionText) + "\n\n" + content;
    GetUserDialogs().Ask(text, WithoutMnemonic(lang.GetText(kCommPortTitleText)), DialogIcon::Warning, DB_OK, DA_OK);
}

uint16_t GroupOf(uint32_t word)
{
    return static_cast<uint16_t>(word >> 16);
}

void CreateEntries(CXNode* localNode, const CProductId& product, const std::vector<WizardResult>& results)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::CreateGroupAccelerators");
    auto* domain = dynamic_cast<CXDomain*>(localNode);
    auto* events = domain != nullptr ? dynamic_cast<CXEvents*>(domain->GetRoutingsContainer()) : nullptr;
    if (events == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    BulkCreationScope bulk;
    for (const WizardResult& result : results) {
        auto* entry = dynamic_cast<CXEvent*>(events->InsertNodeAtAvailableAddress(product, std::string()));
        if (entry == nullptr)
            continue;
        if (!result.name.empty())
            entry->SetName(result.name, true);
        entry->SetTrigger(result.trigger, true);
        entry->SetAction(result.action, true);
        if (result.conditionRef != -1)
            entry->SetConditionRef(static_cast<uint32_t>(result.conditionRef), true);
        entry->JoinGroupOnly(GroupOf(result.trigger));
        entry->JoinGroupOnly(GroupOf(result.action));
        entry->ApplyPendingChanges();
        entry->BuildGroupAssociations();
        // The insertion filed the entry under the kind's first words.
        events->AddEntryToMaps(entry);
    }
    events->SetSequenceState(2);
    events->SetGroupLinksDirty(2);
}

} // namespace

void CGroupAccelerators::RunWizardCommand(const std::vector<uint32_t>& selectedGroups)
{
    // The area wizards apply what they generate inside their run.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnWizards");
    IGroupWizards& wizards = GetGroupWizards();
    const int choice = wizards.SelectWizard(kNoWizardChoice);
    if (choice < 0 || choice >= static_cast<int>(std::size(kAreaWizards)))
        return;
    const AreaWizard& wizard = kAreaWizards[choice];
    std::string title;
    GetLang().GetTextTitle(title, wizard.titleText);
    std::vector<WizardResult> unused;
    wizards.RunWizard(wizard.type, kAreaStartValue, selectedGroups, unused, WithoutMnemonic(title));
}

std::vector<WizardResult> CGroupAccelerators::AutomaticResults(const std::vector<uint32_t>& groups, uint32_t strategy,
                                                               uint8_t kind)
{
    const auto entry = [kind](uint32_t from, uint32_t to) {
        // The scene word counts blocks and scenes from 0.
        return WizardResult{BigSceneType(static_cast<uint16_t>(from), 0, 0, kind).Word(),
                            BigSceneType(static_cast<uint16_t>(to), 0, 0, kind).Word(), -1, std::string()};
    };
    std::vector<WizardResult> results;
    if (groups.size() == 1)
        results.push_back(entry(groups[0], 0));
    for (size_t i = 1; i < groups.size(); ++i)
        results.push_back(entry(strategy == kChainStrategy ? groups[i - 1] : groups[0], groups[i]));
    return results;
}

void CGroupAccelerators::Create(CXNode* localNode, int32_t commandId, const std::vector<uint32_t>& selectedGroups,
                                bool shiftDown)
{
    // A warning only: the entries are made all the same.
    WarnOfCommPortProblems();

    const int kind = InsertCommandToNodeKind(static_cast<uint32_t>(commandId));
    CProductId product;
    GetRoutingEntryProductId(static_cast<uint32_t>(kind), product);

    std::vector<WizardResult> results;
    const uint32_t preferences = GetSystemOptions().GetDialogPreferences();
    if ((preferences & kPermanentKindBit) != 0 && !shiftDown) {
        if ((preferences & kPermanentStrategyBit) != 0) {
            const uint32_t strategy = GetUserProfile().GetUInt("DefaultEventStrategy", kStarStrategy);
            results = AutomaticResults(selectedGroups, strategy, static_cast<uint8_t>(kind));
        }
    } else if (!GetGroupWizards().RunWizard(kEventWizard, kind, selectedGroups, results, kAcceleratorsTitle)) {
        return;
    }
    CreateEntries(localNode, product, results);
}
