// The design side of the routing-entry container: the entries made by an
// upload, by drops on a group and by the scene table, and the container's
// remaining node-interface operations on the computer.
#include "logic/XEvents.h"

#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "logic/Conditions.h"
#include "logic/XEvent.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "XEvents_w";

// Application option bit 20: routing entries are being made from a drop.
constexpr uint32_t kOptionDropCreatesEntries = 0x100000;
// The node kind of a presence sensor.
constexpr uint32_t kPresenceSensorKind = 132;
constexpr uint8_t kHighestDropCode = 105;
// AddSubNode: defaults set, own children created, and the reason of an upload.
constexpr uint32_t kUploadAddFlags = 7;
constexpr uint32_t kUploadStateBuilt = 11;
// The action a new fixed-light entry starts from: scene recall of group 0, block and scene 0.
constexpr uint32_t kFixedLightResetAction = 0x0000000E;

uint16_t GroupOf(uint32_t word)
{
    return static_cast<uint16_t>(word >> 16);
}

// The group of the word with scene byte 0 and the action code.
uint32_t GroupWord(uint32_t word, uint8_t code)
{
    return (word & 0xFFFF0000u) | code;
}

bool IsRealCondition(uint32_t reference)
{
    return reference != CXNode::kConditionAlways && reference != CXNode::kConditionNever;
}

// The action word stored as an edit: the old action group is left first, a
// change is marked and sent (SetRecordWord with notification does both).
void StoreActionWord(CXEventBase& entry, uint32_t action)
{
    const uint32_t old = entry.GetAction();
    if (GroupOf(old) != GroupOf(action))
        entry.LeaveGroup(GroupOf(old));
    if (old != action)
        entry.SetRecordWord(CXEventBase::kWordAction, action, true);
}

// Holds the application's drop option bit while a drop builds its entry.
class DropScope {
public:
    DropScope() { GetApplicationState().SetOptionBitsTo(kOptionDropCreatesEntries, true); }
    ~DropScope() { GetApplicationState().SetOptionBitsTo(kOptionDropCreatesEntries, false); }
    DropScope(const DropScope&) = delete;
    DropScope& operator=(const DropScope&) = delete;
};

void ApplyConditionAndName(CXEventBase& entry, const RoutingDropRequest& request)
{
    if (request.conditionRef != CXNode::kConditionAlways)
        entry.SetConditionRef(request.conditionRef, true);
    if (!request.name.empty())
        entry.SetName(request.name, true);
}

} // namespace

// ---- Upload ----------------------------------------------------------------------------------

CXNode* CXEvents::CreateChildFrom(uint32_t address, CXNode* source)
{
    if (source == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    std::unique_ptr<CXNode> made(
        GetNodeFactory().CreateNode(CProductId(source->GetSubFamily()), address, HasFlag(Discovered)));
    auto* entry = dynamic_cast<CXEvent*>(made.get());
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (!AddSubNode(entry, kUploadAddFlags, false)) {
        // Refused (address taken, container full): the new entry goes again.
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    made.release();
    entry->SetCached(true);

    // The pair is matched, the copy takes the source's record, and both are built.
    source->MergeMatchState(entry);
    source->CopyMatchState(entry, 0);
    source->RecurseUploadState(kUploadStateBuilt);
    entry->RecurseUploadState(kUploadStateBuilt);
    entry->AddToGroup(GroupOf(entry->GetTrigger()), 0);
    entry->AddToGroup(GroupOf(entry->GetAction()), 0);
    SetChangesPending(true);
    m_SequenceState = 2;

    entry->SetConditionRef(source->GetConditionRef(), true);
    entry->Upload(true);

    // The conditions the entry names have the numbers their upload gave them.
    // The stored words are read: the design's numbers need not exist here,
    // and the checked reading would turn them into "none" first.
    const uint32_t condition = entry->GetRecordWord(CXEventBase::kWordCondition);
    const bool presence = entry->GetTriggerCode() == BigSceneType::kPresenceDetection;
    const uint32_t absence = presence ? entry->GetRecordWord(CXEventBase::kWord9) : CXNode::kConditionAlways;
    if (IsRealCondition(condition) || IsRealCondition(absence)) {
        CSysXRoot* root = GetSystemRoot();
        CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
        auto* conditions = local != nullptr ? dynamic_cast<CConditions*>(local->GetConditionsContainer()) : nullptr;
        if (conditions == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            if (m_UploadTranslation != conditions->GetUploadAddressMap())
                m_UploadTranslation = conditions->GetUploadAddressMap();
            bool changed = false;
            if (IsRealCondition(condition))
                changed |= entry->SetConditionRef(TranslateNode(condition), true);
            if (IsRealCondition(absence))
                changed |= entry->SetAbsenceConditionRef(TranslateNode(absence), true);
            if (changed)
                entry->UpdateHardware(true, true);
        }
    }

    RemoveEntryFromMaps(entry);
    AddEntryToMaps(entry);
    UpdateUploadState();
    return entry;
}

// ---- Entries made on the computer ------------------------------------------------------------

uint32_t CXEvents::KindForActionCode(uint32_t code)
{
    if (code > kHighestDropCode)
        return 0;
    switch (code) {
    case 0: return RE_SceneRedirect;
    case 1: return RE_BlockRedirect;
    case 2: return RE_GroupRedirect;
    case 3: return RE_HoldRedirect;
    case 4: return RE_PresenceRedirect;
    case 5: return RE_ConstantLight;
    case 6: return RE_SceneLink;
    case 7: return RE_BlockLink;
    case 8: return RE_GroupLink;
    case 14: return RE_FixedLight;
    case 80: return RE_SceneEIO;
    case 82: return RE_SunTracking;
    case 84: return RE_OLoopConstantLight;
    case 85: return RE_BlindsControlSomfy;
    case 86: return RE_LoopSceneRecall;
    case 96: return RE_BlindsControlQMotion;
    case 97: return RE_BlindsControlRS485;
    case 98: return RE_ColourTempSequencer;
    case 105: return RE_BlindsControl571;
    default: return 0;
    }
}

void CXEvents::SetEntryWords(CXEventBase* entry, uint32_t trigger, uint32_t action)
{
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    RemoveEntryFromMaps(entry);
    entry->SetTrigger(trigger, true);
    StoreActionWord(*entry, action);
    entry->BuildGroupAssociations();
    AddEntryToMaps(entry);
}

CXEventBase* CXEvents::FindOrCreateFixedLightEntry(uint32_t sceneWord, bool searchFlag)
{
    if (CXEventBase* found = FindEntryByTrigger(sceneWord, true))
        return found;
    auto* entry = dynamic_cast<CXEventBase*>(InsertNodeAtAvailableAddress(CProductId(RE_FixedLight), ""));
    if (entry == nullptr) {
        // No free address or no entry of the kind: the scene table gets none.
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    StoreActionWord(*entry, kFixedLightResetAction);
    entry->BuildGroupAssociations();
    entry->SetOptionBit(CXEventBase::kOptSearchFlag, searchFlag, true);
    SetEntryWords(entry, sceneWord, sceneWord);

    CSysXRoot* root = GetSystemRoot();
    if (root == nullptr)
        ReportAssert(kModule, __LINE__);
    else
        root->DistributeRoutingEntry(entry);
    return entry;
}

bool CXEvents::CreatePresenceEntryForSensor(const CXNode* node, const RoutingDropRequest& request)
{
    if (node == nullptr || node->GetSubFamily() != kPresenceSensorKind)
        return false;
    DropScope drop;
    auto* entry = dynamic_cast<CXEventBase*>(InsertNodeAtAvailableAddress(CProductId(RE_PresenceRedirect), ""));
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t trigger = GroupWord(request.trigger.Word(), BigSceneType::kPresenceDetection);
    entry->SetTrigger(trigger, true);
    entry->JoinGroup(GroupOf(trigger), false);
    ApplyConditionAndName(*entry, request);
    entry->ApplyPendingChanges();
    entry->BuildGroupAssociations();
    // Filed under its new trigger: the insertion filed it under the kind's first one.
    AddEntryToMaps(entry);

    SetChangesPending(true);
    m_SequenceState = 2;
    SetGroupLinksDirty(2);
    return true;
}

bool CXEvents::CreateEntryForDroppedDevice(const RoutingDropRequest& request)
{
    const uint8_t code = request.trigger.Action();
    const uint32_t kind = KindForActionCode(code);
    if (kind == 0)
        return false;
    DropScope drop;
    auto* entry = dynamic_cast<CXEventBase*>(InsertNodeAtAvailableAddress(CProductId(kind), ""));
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t trigger = GroupWord(request.trigger.Word(), code);
    const uint32_t action = GroupWord(request.action.Word(), code);
    entry->SetTrigger(trigger, true);
    StoreActionWord(*entry, action);
    entry->BuildGroupAssociations();
    entry->JoinGroup(GroupOf(trigger), false);
    entry->JoinGroup(GroupOf(action), false);
    ApplyConditionAndName(*entry, request);
    entry->ApplyPendingChanges();
    entry->BuildGroupAssociations();
    // Filed under its new words: the insertion filed it under the kind's first ones.
    AddEntryToMaps(entry);

    SetChangesPending(true);
    m_SequenceState = 1;
    SetGroupLinksDirty(1);
    return true;
}

// ---- Node operations -------------------------------------------------------------------------

uint32_t CXEvents::GetShownChildren(std::vector<CXNode*>& children) const
{
    // The scene table's fixed-light entries belong to the scene table's view,
    // not to the tree; saves, uploads and deletes still reach them through
    // GetChildren.
    CCSLockGuard node(GetLock(), "CXEvents::GetChildren");
    std::vector<CXNode*> all;
    CXParent::GetChildren(all);
    for (CXNode* child : all) {
        if (child == nullptr)
            continue;
        const auto* entry = dynamic_cast<const CXEventBase*>(child);
        if (entry != nullptr && entry->GetActionCode() == BigSceneType::kSceneRecall && entry->IsSearchFlag())
            continue;
        children.push_back(child);
    }
    return GetChildCount();
}

void CXEvents::SetParent(CXParent* parent)
{
    // Letting go of the parent stays possible: a kept pointer to a router
    // that goes would dangle.
    if (GetParent() == nullptr || parent == nullptr)
        CXEventsBase::SetParent(parent);
}

bool CXEvents::IsEmpty() const
{
    for (const auto& [key, entry] : m_TriggerMap) {
        if (entry != nullptr && !entry->IsEmpty())
            return false;
    }
    return true;
}

uint32_t CXEvents::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    return CXEventsBase::ConvertFromV4(legacy);
}

CXNode* CXEvents::ConvertFromV4Ex(const C42xNode* legacyRecord)
{
    CXNode* node = CXEventsBase::ConvertFromV4Ex(legacyRecord);
    // The conversion wrote the record after the entry was filed under its first words.
    if (auto* entry = dynamic_cast<CXEvent*>(node); entry != nullptr && entry->IsRoutingEntry()) {
        RemoveEntryFromMaps(entry);
        AddEntryToMaps(entry);
    }
    return node;
}

