/*
 * Holds what the scene views share: the filter and scene context, the list of columns, and the end
 * of a scene edit. The filter lives in SceneViewFilter's statics, so all managers work on the same
 * one; a change marks the table and graph dirty and is broadcast through the groups container.
 * BuildColumns fills the list that the column calls then address by index. During an edit,
 * SetColumnSceneLevel leaves pending levels on the devices, and TriggerEndEditState stores or
 * drops them.
 */
#include "ui/kit/ViewManager.h"

#include "devices/Device.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/TimeState.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "ui/kit/SceneViewFilter.h"

namespace {

constexpr const char* kModule = "ViewManager";
constexpr DiagnosticsFeatureWord kEditFeature = static_cast<DiagnosticsFeatureWord>(0x8010);
constexpr uint32_t kEditPromptOption = 0x10; // first preference word: ask at the end of a scene edit
constexpr uint32_t kRouterMissing = 0x4;     // node status bit 2
constexpr uint32_t kTextNoColumn = 1262;
constexpr uint32_t kTextMissing = 1773;
constexpr uint32_t kEditsStored = 0x10000; // the application root's code after a scene edit ended
constexpr uint16_t kNoGroup = 0xFFFF;
constexpr uint16_t kRouterLevel = 2;

// Not owned here. While it is null no question is asked and the caller's default answer counts.
CViewManager::IEditPrompter* g_pEditPrompter = nullptr;

void SetDirty()
{
    SceneViewFilter::tableDirty = 1;
    SceneViewFilter::graphDirty = 1;
}

bool IsLockedFor(bool force)
{
    // force lets a caller change the filter in spite of the lock.
    return SceneViewFilter::filterLocked != 0 && !force;
}

bool IsLiveWithMode()
{
    return GetApplicationState().GetLiveApplicationMode() != 0;
}

bool IsEditPromptOn()
{
    return (GetSystemOptions().GetPreferences() & kEditPromptOption) != 0;
}

// The scene context without a scene: the views then show the group only.
void DropSceneFromContext()
{
    // Works on a copy of the context and replaces only the scene byte, so the group survives.
    BigSceneType context(SceneViewFilter::GetSceneContext());
    context.SetSceneByte(0xFF);
    SceneViewFilter::SetSceneContext(context.Word());
    SceneViewFilter::groupOnly = 1;
}

bool IsFilterNodeKind(const CXNode& node)
{
    switch (node.GetFamily()) {
    case NF_Root:
    case NF_Router:
    case NF_DaliSubnet:
    case NF_RVoxSubnet:
    case NF_DMXSubnet:
        return true;
    default:
        break;
    }
    // The Pantrel edition's own computer node, or a load.
    return node.GetSubFamily() == SF_Domain_Pantrel || node.IsLoadDevice();
}

CXEvents* LocalRoutingEntries()
{
    // Null when there is no container or it is of another type; callers take that as having no
    // routing entries.
    return dynamic_cast<CXEvents*>(GetLocalNode().GetRoutingsContainer());
}

uint32_t RouterStatusOf(const CXNode& node)
{
    uint32_t status = 0;
    // A node that has no router status counts as 0, so its missing bit reads as clear.
    if (!node.GetRouterStatus(status))
        return 0;
    return status;
}

} // namespace

// ---- Prompter ---------------------------------------------------------------------------------

void CViewManager::SetEditPrompter(IEditPrompter* prompter)
{
    g_pEditPrompter = prompter;
}

CViewManager::IEditPrompter* CViewManager::GetEditPrompter()
{
    return g_pEditPrompter;
}

// ---- Life -------------------------------------------------------------------------------------

CViewManager::CViewManager()
{
    // The shared filter itself is left as it is; a new manager only makes the views draw again.
    SetDirty();
    BroadcastViewChange(kFilterChanged, 0);
}

CViewManager::~CViewManager()
{
    CUserProfile& profile = GetUserProfile();
    profile.SetUInt("FilterBy", SceneViewFilter::filterFlags, false);
    profile.SetUInt("FilterLock", SceneViewFilter::filterLocked.load(), false);
    // Written as 0 whatever the session used, so this setting is not carried over.
    profile.SetUInt("FilterErrors", 0, false);
    // Only the upper half of the context is kept: 0x00120304 is written as 0x12, which is 18.
    profile.SetUInt("Group To Filter By", SceneViewFilter::GetSceneContext() >> 16, true);
}

// ---- The shared filter ------------------------------------------------------------------------

uint16_t CViewManager::GetFilterFlags()
{
    return SceneViewFilter::filterFlags;
}

bool CViewManager::IsFilterLocked()
{
    return SceneViewFilter::filterLocked != 0;
}

void CViewManager::SetFilterFlags(uint16_t bits, bool force)
{
    if (IsLockedFor(force))
        return;
    SceneViewFilter::filterFlags = static_cast<uint16_t>(SceneViewFilter::filterFlags | bits);
    // Marked dirty before the broadcast, so an observer that reacts at once already finds the
    // flags raised.
    SetDirty();
    BroadcastViewChange(kFilterChanged, 0);
}

void CViewManager::ClearFilterFlags(uint16_t bits, bool force)
{
    if (IsLockedFor(force))
        return;
    // ~bits is computed as an int, and the cast cuts it back to 16 bits: flags 0x7 without 0x2
    // leave 0x5.
    SceneViewFilter::filterFlags = static_cast<uint16_t>(SceneViewFilter::filterFlags & ~bits);
    SetDirty();
    BroadcastViewChange(kFilterChanged, 0);
}

void CViewManager::ToggleFilterFlags(uint16_t bits, bool force)
{
    if (IsLockedFor(force))
        return;
    // Each given bit flips on its own: 0x5 with 0x3 becomes 0x6.
    SceneViewFilter::filterFlags = static_cast<uint16_t>(SceneViewFilter::filterFlags ^ bits);
    SetDirty();
    BroadcastViewChange(kFilterChanged, 0);
}

void CViewManager::SetCurrentScene(uint32_t sceneWord, bool force)
{
    if (!IsLockedFor(force)) {
        BigSceneType scene(sceneWord);
        // The context is kept with action 0. Later checks compare whole words, so a word with
        // another action would not match the same scene.
        scene.SetAction(0);
        SceneViewFilter::SetSceneContext(scene.Word());
        SceneViewFilter::groupOnly = 0;
        BroadcastViewChange(kSceneChanged, 0);
    }
    // Runs even when the lock kept the scene, so the views are still drawn again.
    SetDirty();
}

void CViewManager::SetGroupToFilterBy(uint16_t group, bool force)
{
    // 0xFFFF stands for no group and is refused even with force.
    if (group == kNoGroup || IsLockedFor(force))
        return;
    SceneViewFilter::filterFlags = static_cast<uint16_t>(SceneViewFilter::filterFlags | SceneViewFilter::FilterByGroup);
    SetDirty();
    // Tells of the flag change while the old group is still in the context; the second broadcast
    // below follows the new one.
    BroadcastViewChange(kFilterChanged, 0);
    BigSceneType context(SceneViewFilter::GetSceneContext());
    context.SetGroup(group);
    context.SetSceneByte(0xFF);
    SceneViewFilter::SetSceneContext(context.Word());
    SceneViewFilter::groupOnly = 1;
    // Raised again because an observer of the first broadcast may have redrawn and cleared the
    // flags.
    SetDirty();
    BroadcastViewChange(kSceneChanged, 0);
}

void CViewManager::SetFilterNode(CXNode* node)
{
    // Choosing the same node again, null or an unsuitable kind changes nothing and sends no
    // broadcast, but the views are still marked dirty.
    if (node != nullptr && node != SceneViewFilter::filterNode && IsFilterNodeKind(*node)) {
        SceneViewFilter::filterNode = node;
        SceneViewFilter::filterFlags =
            static_cast<uint16_t>(SceneViewFilter::filterFlags | SceneViewFilter::FilterByNode);
        SceneViewFilter::filterNodeKind = node->GetFamily();
        BroadcastViewChange(kFilterChanged, 0);
    }
    SetDirty();
}

void CViewManager::ToggleFilterLock()
{
    SceneViewFilter::filterLocked.store(SceneViewFilter::filterLocked.load() != 0 ? 0 : 1);
}

void CViewManager::BroadcastViewChange(uint32_t kind, uint32_t value)
{
    // Without a groups container there is nobody to tell, and the call does nothing.
    if (CXParent* groups = GetLocalNode().GetGroupsContainer())
        groups->NotifyObservers(kind, value);
}

void CViewManager::BeginEditState(uint32_t sceneWord)
{
    // A running edit keeps its scene: a second call does not move the context. In a live mode no
    // edit begins.
    if (IsLiveWithMode() || SceneViewFilter::editing != 0)
        return;
    BigSceneType scene(sceneWord);
    scene.SetAction(0);
    SceneViewFilter::SetEditing(true);
    SceneViewFilter::SetSceneContext(scene.Word());
}

// ---- Columns ----------------------------------------------------------------------------------

CXNode* CViewManager::GetColumnObject(uint32_t index)
{
    // With 8 columns, index 8 quietly gives null and index 9 is also reported.
    if (index > m_ColumnObjects.size())
        ReportAssert(kModule, __LINE__);
    if (index >= m_ColumnCount || index >= m_ColumnObjects.size())
        return nullptr;
    CXNode* node = m_ColumnObjects[index];
    // The list holds plain pointers from the last BuildColumns, and a node may have been deleted
    // since, so each access asks whether it is still alive.
    return IsNodeAlive(node) != nullptr ? node : nullptr;
}

CDevice* CViewManager::GetColumnDevice(uint32_t index)
{
    // Null also for a living node that is not a device, so callers need just the one test.
    return dynamic_cast<CDevice*>(GetColumnObject(index));
}

void CViewManager::GetColumnName(uint32_t index, std::string& text)
{
    const CXNode* node = GetColumnObject(index);
    if (node == nullptr) {
        text = GetLang().GetText(kTextNoColumn);
        return;
    }
    text = node->GetName(0);
    if ((node->GetNodeStatus() & kRouterMissing) != 0)
        text += " " + GetLang().GetText(kTextMissing);
}

void CViewManager::BuildColumns(CXNode* node, ChannelFilter filterCopy, bool onlyWithLevel)
{
    // The old columns go first, so a null node leaves an empty list rather than the previous one.
    ClearVector();
    m_ColumnObjects.clear();
    m_ColumnCount = 0;
    if (node == nullptr)
        return;
    // filterCopy is passed by value, so the caller's filter keeps its own setting.
    filterCopy.onlyWithLevel = onlyWithLevel ? 1 : 0;
    const uint32_t count = node->GetChannels(m_ColumnObjects, filterCopy, 0);
    // The size of the list is what counts; a different number returned by GetChannels is only
    // reported.
    m_ColumnCount = static_cast<uint32_t>(m_ColumnObjects.size());
    if (count != m_ColumnCount)
        ReportAssert(kModule, __LINE__);
}

uint16_t CViewManager::GetColumnSceneLevel(uint32_t index, uint32_t sceneWord, ColourValue& colour,
                                           uint32_t& status, bool noPending)
{
    CDevice* device = GetColumnDevice(index);
    // 0xFFFF means there is no device in this column; colour and status are then left untouched.
    if (device == nullptr)
        return 0xFFFF;
    status = RouterStatusOf(*device);
    // The missing bit can be set on a node whose root is not live. Such a column is usable, so the
    // bit is taken out: 0x5 becomes 0x1.
    if (IsColumnUsable(device))
        status &= ~kRouterMissing;
    return device->GetEditSceneLevel(sceneWord, colour, noPending);
}

void CViewManager::SetColumnSceneLevel(uint32_t index, uint32_t sceneWord, uint16_t level, const ColourValue& colour,
                                       bool force)
{
    CDevice* device = GetColumnDevice(index);
    if (device == nullptr)
        return;
    // During an edit, a level for the scene being edited is only left pending on the device, and
    // TriggerEndEditState decides about it later. force, or a word for another scene, goes on to
    // direct storing.
    if (!force && SceneViewFilter::editing != 0 && sceneWord == SceneViewFilter::GetSceneContext()) {
        device->SetPendingSceneIfSelected(level, colour);
        return;
    }
    // In a live mode the level is dropped without a message.
    if (!IsLiveWithMode())
        device->StoreSceneLevel(sceneWord, level, &colour, true);
}

void CViewManager::SendColumnLevel(uint32_t index, uint16_t level, const ColourValue& colour)
{
    CDevice* device = GetColumnDevice(index);
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    device->SendLevel(level, colour, 15);
}

bool CViewManager::IsColumnUsable(const CXNode* node)
{
    if (node == nullptr)
        return false;
    const CXNode* root = node->GetRootNode();
    if (root == nullptr)
        return false;
    // Router status counts only on a live root; otherwise any node with a root is usable.
    if (!root->IsLive())
        return true;
    return (RouterStatusOf(*node) & kRouterMissing) == 0;
}

uint32_t CViewManager::GetColumnStatusFlags(uint32_t index)
{
    CDevice* device = GetColumnDevice(index);
    if (device == nullptr)
        return 0;
    uint32_t flags = device->GetStatusFlags();
    // Bit 0x4 of the node status is passed on as 0x8 in the flags: 0x1 becomes 0x9.
    if ((device->GetNodeStatus() & kRouterMissing) != 0)
        flags |= 0x8;
    return flags;
}

uint16_t CViewManager::GetColumnOutputLevel(uint32_t index, ColourValue& colour, uint32_t& status)
{
    CDevice* device = GetColumnDevice(index);
    if (device == nullptr)
        return 0xFFFF;
    // Outside mode 5 status is not written, so the caller must set it beforehand.
    if (GetApplicationState().GetApplicationMode() == 5)
        status = RouterStatusOf(*device);
    return device->GetCurrentLevelAndColour(colour);
}

void CViewManager::GetColumnTypeName(uint32_t index, std::string& text)
{
    const CXNode* node = GetColumnObject(index);
    text = node != nullptr ? node->GetTypeName() : GetLang().GetText(kTextNoColumn);
}

void CViewManager::GetColumnIdText(uint32_t index, std::string& text)
{
    const CXNode* node = GetColumnObject(index);
    // Ids count from 0 and are shown from 1, so id 0 reads as 1. An empty text means there is no
    // node.
    text = node != nullptr ? std::to_string(node->GetID() + 1u) : std::string();
}

void CViewManager::GetColumnParentIdText(uint32_t index, std::string& text)
{
    const CXNode* node = GetColumnObject(index);
    const CXNode* parent = node != nullptr ? node->GetParent() : nullptr;
    text = parent != nullptr ? std::to_string(parent->GetID() + 1u) : std::string();
}

uint32_t CViewManager::GetColumnRouterAddress(uint32_t index)
{
    const CXNode* node = GetColumnObject(index);
    // A node above the router level has no router to report, and 0 stands for no address.
    if (node == nullptr || node->GetRootNode() == nullptr || node->GetLevel() < kRouterLevel)
        return 0;
    const CXNode* router = node->GetAncestorAtLevel(kRouterLevel);
    return router != nullptr ? router->GetAddress() : 0;
}

// ---- Scene texts ------------------------------------------------------------------------------

void CViewManager::GetSceneText(uint32_t sceneWord, std::string& text)
{
    text = BigSceneType(sceneWord).GetRoutedDescription(2, nullptr);
}

void CViewManager::GetSceneLabel(uint32_t sceneWord, const ChannelFilter& filterCopy, bool groupText, bool sceneText,
                                 std::string& text)
{
    const BigSceneType scene(sceneWord);
    CXEvents* entries = LocalRoutingEntries();
    if (entries == nullptr) {
        text = scene.GetRoutedDescription(2, nullptr);
        return;
    }
    // A routing entry for the scene wins over all built texts, whatever the two flags say.
    if (const CXEventBase* entry = entries->FindEntryByTrigger(sceneWord, true)) {
        text = entry->GetName(0);
        return;
    }
    // sceneText matters only together with groupText. Without groupText, the group bit of the
    // filter passed in decides between the routed and the plain scene description.
    if (groupText)
        text = sceneText ? scene.GetSceneDescription() : scene.GetGroupDescription();
    else if ((filterCopy.filterFlags & ChannelFilter::FilterByGroup) != 0)
        text = scene.GetRoutedDescription(2, nullptr);
    else
        text = scene.GetSceneDescription();
}

bool CViewManager::IsSceneAvailable(uint32_t sceneWord)
{
    // Group 0 is never available. Otherwise a scene is available unless a routing entry exists and
    // its condition does not evaluate to 1.
    if (BigSceneType(sceneWord).Group() == 0)
        return false;
    CXEvents* entries = LocalRoutingEntries();
    if (entries == nullptr)
        return true;
    const CXEventBase* entry = entries->FindEntryByTrigger(sceneWord, false);
    if (entry == nullptr)
        return true;
    return entry->EvaluateCondition(entry->GetConditionRef(), MyTimeNow(false, true), 0, 0) == 1;
}

// ---- Scene edits ------------------------------------------------------------------------------

void CViewManager::DiscardSceneEdits()
{
    FinishEdit(true, true);
    // Reaches only the devices in the current columns; a column without a living device is
    // skipped.
    for (uint32_t index = 0; index < m_ColumnCount; ++index)
        if (CDevice* device = GetColumnDevice(index))
            device->ClearPendingScene();
    if (CXNode* root = CXNode::GetAppRoot())
        root->NotifyObservers(4, 0);
    else
        ReportAssert(kModule, __LINE__);
}

bool CViewManager::HasPendingSceneEdits()
{
    for (uint32_t index = 0; index < m_ColumnCount; ++index)
        if (const CDevice* device = GetColumnDevice(index); device != nullptr && device->HasPendingScene())
            return true;
    return false;
}

bool CViewManager::TriggerEndEditState(const uint32_t* word, bool keepSameScene, bool allowCancel, bool noPrompt,
                                       int32_t defaultAnswer)
{
    // False comes back only when the answer is cancel; a caller must then not go on with what
    // would have ended the edit. With no scene edit running, just the in-place edit is finished.
    if (SceneViewFilter::editing == 0) {
        FinishInPlaceEdit(true, false);
        return true;
    }
    // Staying on the scene being edited ends only the in-place edit; the scene edit goes on and
    // its pending levels are kept.
    if (keepSameScene && word != nullptr && *word == SceneViewFilter::GetSceneContext()) {
        FinishEdit(true, false);
        return true;
    }
    DIAG_LOG(kEditFeature, 3, 0, "CViewManager::TriggerEndEditState IsDuringEdit() = %s, IsEditContentChanged() = %s\n",
             IsDuringEdit() ? "true" : "false", IsEditContentChanged() ? "true" : "false");

    bool somethingToStore = IsDuringEdit() && IsEditContentChanged();
    // No changed in-place edit is open, so the pending levels on the columns' devices decide
    // whether there is anything to store.
    if (!somethingToStore) {
        if (!IsEditContentChanged())
            FinishEdit(false, true);
        somethingToStore = HasPendingSceneEdits();
    }
    // Nothing to store: the edit ends without a question, and the observers get a rebuild code
    // instead of kEditsStored.
    if (!somethingToStore) {
        for (uint32_t index = 0; index < m_ColumnCount; ++index)
            if (CDevice* device = GetColumnDevice(index))
                device->ClearPendingScene();
        SceneViewFilter::SetEditing(false);
        DropSceneFromContext();
        if (CXNode* root = CXNode::GetAppRoot())
            root->NotifyObservers(ONT_Rebuild, 0);
        else
            ReportAssert(kModule, __LINE__);
        return true;
    }

    // Stands whenever no question is asked: noPrompt is set, the preference is off or there is no
    // prompter.
    int32_t answer = defaultAnswer;
    if (!noPrompt && IsEditPromptOn() && g_pEditPrompter != nullptr)
        answer = g_pEditPrompter->AskStoreSceneEdits(allowCancel);
    // Returns before the pending levels are read or cleared, so the scene edit stays open with
    // them.
    if (answer == kAnswerCancel) {
        CancelInPlaceEdit();
        return false;
    }
    FinishEdit(answer != kAnswerDiscard, true);

    CXNode* root = CXNode::GetAppRoot();
    // Taken now, because DropSceneFromContext below replaces the scene byte that the levels must
    // be stored under.
    const uint32_t context = SceneViewFilter::GetSceneContext();
    bool failed = false;
    for (uint32_t index = 0; index < m_ColumnCount; ++index) {
        CDevice* device = GetColumnDevice(index);
        if (device == nullptr)
            continue;
        // Starts as no pending scene, so a device that has none stores nothing.
        uint16_t level = CDevice::kNoPendingScene;
        ColourValue colour;
        device->GetPendingScene(level, colour);
        // Cleared for each device whatever the answer, so discarding needs no loop of its own. A
        // failed store counts for the warning only if the column is not usable either.
        device->ClearPendingScene();
        // Above 51202 the pending word is no level (none pending, or a device answer).
        if (answer == kAnswerStore && level <= CDevice::kLevelIgnore &&
            !device->StoreSceneLevel(context, level, &colour, true) && !IsColumnUsable(device))
            failed = true;
    }
    // One hardware update after the loop covers all devices.
    if (root != nullptr)
        root->UpdateHardware(true, true);
    else
        ReportAssert(kModule, __LINE__);

    // The warning comes once for the whole edit, however many devices failed, and under the same
    // preference as the question.
    if (failed && IsEditPromptOn() && g_pEditPrompter != nullptr)
        g_pEditPrompter->WarnSceneStoreFailed();

    if (root == nullptr) {
        FinishEdit(true, false);
        return true;
    }
    // The editing state and the scene are dropped before the notification, so observers that read
    // them find the edit already over.
    SceneViewFilter::SetEditing(false);
    DropSceneFromContext();
    root->NotifyObservers(kEditsStored, 0);
    FinishEdit(true, false);
    return true;
}
