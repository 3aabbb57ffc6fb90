/*
 * Drives the identification of one selected node from property grid items. SetNode sorts the node
 * into a kind, and the kind decides which buttons show, what RefreshDevice sends for one step and
 * how CancelToggling ends it. A style button stores its id as the state, runs one step at once and
 * starts a one-shot timer, which goes on stepping until the rules give no delay or the node is
 * gone. State and kind sit in the shared grid view state, not in the object. The node is not
 * owned, so it is looked up as alive under the global lock before it is used.
 */
#include "ui/grids/IdentifyViewModel.h"

#include "devices/DMXSubnetInterface.h"
#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/SysXMessageNames.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/IdentifiableEntity.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "ui/grids/IdentifyRules.h"
#include "ui/kit/GridViewState.h"

namespace {

constexpr const char* kModule = "IdentifyView";
constexpr const char* kRateEntry = "Identify update rate";
constexpr const char* kRelayEntry = "Identify relay override";
constexpr uint32_t kDestinations = 7;
// Tested against the node status in SetNode: with this bit set the settings stay visible, but the
// kind becomes kNotIdentifiable and no step sends anything.
constexpr uint32_t kOfflineBit = 0x4;
constexpr uint32_t kDmxSubFamily = 77;
constexpr uint32_t kUnidentifiableSubFamily = 138;
constexpr uint32_t kControlSubFamily = 94;
constexpr uint32_t kRouterFamily = 17;
constexpr int32_t kLampIcon = 8;
constexpr int32_t kPlainIcon = 22;
constexpr uint32_t kGroupsChangedCode = 0x4000;

using Rules = CIdentifyRules;

// Returns a reference, so an assignment through it writes the shared view state directly and every
// reader of that state sees it.
uint32_t& State()
{
    return GetGridViewState().identifyState;
}

uint32_t& Kind()
{
    return GetGridViewState().identifyKind;
}

// Gives 0 for a node that is no CDevice; a null pointer also ends up there, because dynamic_cast
// of null yields null.
uint16_t LevelLimitOf(const CXNode* node)
{
    const auto* device = dynamic_cast<const CDevice*>(node);
    return device != nullptr ? device->GetLevelLimit() : 0;
}

} // namespace

// The stored rate and relay choice must be loaded before BuildItems, which puts both into the new
// items. Kind 0 means that there is no subject: until SetNode picks one, RefreshDevice returns at
// once and CancelToggling does no more than stop the timer.
CIdentifyViewModel::CIdentifyViewModel()
    : m_Rate(static_cast<int32_t>(GetUserProfile().GetUInt(kRateEntry, Rules::kDefaultRateMs))),
      // The relay choice the user made last time holds until changed again.
      m_Relays(GetUserProfile().GetUInt(kRelayEntry, 0) != 0 ? 1 : 0)
{
    State() = 0;
    Kind() = 0;
    BuildItems();
}

CIdentifyViewModel::~CIdentifyViewModel()
{
    *m_Alive = false;
    StopTimer();
}

// Builds three top-level categories. Each child is owned by its category and each category by
// m_Categories; the raw pointers kept in the members only refer to them and stay usable as long as
// m_Categories holds the tree.
void CIdentifyViewModel::BuildItems()
{
    auto device = std::make_unique<CXTPPropertyGridItem>("Device");
    m_pDevice = device->AddChildItem(std::make_unique<CXTPPropertyGridItem>(std::string()));
    m_pDevice->SetReadOnly(true);
    m_pDevice->SetFlags(0);
    device->Expand();

    auto style = std::make_unique<CXTPPropertyGridItem>("Identification Style");
    // m_Buttons runs parallel to kStyleButtons: slot i holds the button for entry i. It has nine
    // slots, so the table may not grow beyond nine entries without enlarging the array.
    for (size_t i = 0; i < Rules::kStyleButtons.size(); ++i) {
        auto button = std::make_unique<CCustomItemButton>(std::string());
        button->SetID(Rules::kStyleButtons[i].id);
        m_Buttons[i] = static_cast<CCustomItemButton*>(style->AddChildItem(std::move(button)));
    }
    style->Expand();
    // Style and settings start hidden because no node is chosen yet; SetNode shows them according
    // to the kind.
    style->SetHidden(true);

    auto settings = std::make_unique<CXTPPropertyGridItem>("Settings");
    auto rate = std::make_unique<CXTPPropertyGridItemEnum>("Update Rate", m_Rate);
    for (const Rules::Rate& choice : Rules::kRates)
        rate->AddChoice(choice.caption, choice.ms);
    rate->SetEnum(m_Rate);
    rate->SetID(Rules::kUpdateRate);
    m_pRate = static_cast<CXTPPropertyGridItemEnum*>(settings->AddChildItem(std::move(rate)));
    m_pGroup = settings->AddChildItem(std::make_unique<CXTPPropertyGridItem>("Group"));
    m_pGroup->SetID(Rules::kGroup);
    m_pName = settings->AddChildItem(std::make_unique<CXTPPropertyGridItem>("Name"));
    m_pName->SetID(Rules::kName);
    auto relays = std::make_unique<CXTPPropertyGridItemBool>("Identify Relays", m_Relays != 0);
    relays->SetID(Rules::kIdentifyRelays);
    m_pRelays = static_cast<CXTPPropertyGridItemBool*>(settings->AddChildItem(std::move(relays)));
    settings->Expand();
    settings->SetHidden(true);

    // The raw pointers are taken before the moves below, which leave the unique_ptrs empty. The
    // items themselves do not move, so the pointers remain valid.
    m_pStyle = style.get();
    m_pSettings = settings.get();
    m_Categories.push_back(std::move(device));
    m_Categories.push_back(std::move(style));
    m_Categories.push_back(std::move(settings));
    // Only the id is stored here. The item's value stays empty until ApplyLanguageTexts or
    // SetDeviceText looks the text up.
    m_DeviceTextId = 980;
}

CCustomItemButton* CIdentifyViewModel::Button(uint32_t id) const
{
    for (size_t i = 0; i < Rules::kStyleButtons.size(); ++i) {
        if (Rules::kStyleButtons[i].id == id)
            return m_Buttons[i];
    }
    return nullptr;
}

// Uses the remembered text id, so the device text can be shown in another language without running
// SetNode again.
void CIdentifyViewModel::ApplyLanguageTexts()
{
    for (size_t i = 0; i < Rules::kStyleButtons.size(); ++i)
        m_Buttons[i]->SetButtonCaption(GetLang().GetText(Rules::kStyleButtons[i].textId));
    SetDeviceText(m_DeviceTextId);
    Repaint();
}

// Every change of the device text goes through here so that m_DeviceTextId always matches what is
// shown; ApplyLanguageTexts depends on that.
void CIdentifyViewModel::SetDeviceText(uint32_t textId)
{
    m_DeviceTextId = textId;
    std::string text;
    m_pDevice->SetValueAndDefault(GetLang().GetTextMultiline(text, textId));
}

// Item visibility is settled before the hook is called, so a view that redraws in the hook sees
// the final items. The hook is optional.
void CIdentifyViewModel::Repaint()
{
    ApplyItemVisibility();
    if (m_Repaint)
        m_Repaint();
}

// Derives the hidden flag of each button from kind and state alone. A kind above kEmergencyUnit is
// reported and leaves the buttons as they were, so a new kind with a higher value needs this bound
// raised too.
void CIdentifyViewModel::ApplyItemVisibility()
{
    const uint32_t kind = Kind();
    if (kind > Rules::kEmergencyUnit) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const bool toggling = Rules::IsToggling(State());
    for (size_t i = 0; i < Rules::kStyleButtons.size(); ++i)
        m_Buttons[i]->SetHidden(!Rules::IsButtonShown(Rules::kStyleButtons[i].id, kind, toggling));
}

// ---- The subject ---------------------------------------------------------------------------

void CIdentifyViewModel::RememberLevel(CXNode* load)
{
    // The refresh comes first so that the level remembered next is an up-to-date one.
    load->RefreshCurrentLevel();
    // The level sent back when identifying ends is the device's remembered one.
    if (auto* device = dynamic_cast<CDevice*>(load))
        device->RememberCurrentLevel();
}

void CIdentifyViewModel::SendScene(CXNode* node, uint16_t scene)
{
    node->SendToMe(SysXCallSceneLastTP, scene, 0, kDestinations);
}

// Collects into a local list and drops null children and children that are no load devices. An
// empty result can therefore also mean a line without loads. The callers hold the global lock, and
// the pointers should not be kept beyond it.
std::vector<CXNode*> CIdentifyViewModel::ChildLoads(CXNode* parent)
{
    auto* holder = dynamic_cast<CXParent*>(parent);
    if (holder == nullptr) {
        ReportAssert(kModule, __LINE__);
        return {};
    }
    std::vector<CXNode*> children;
    holder->GetChildren(children);
    std::vector<CXNode*> loads;
    for (CXNode* child : children) {
        if (child != nullptr && child->IsLoadDevice())
            loads.push_back(child);
    }
    return loads;
}

// Makes a node the subject. The tests run in a fixed order: not identifiable, offline, load
// device, message device or router, and last the line families. An earlier match wins, so an
// offline load is treated as offline and never gets its level remembered. With force, the same
// node is taken again and identification starts where the kind supports it.
void CIdentifyViewModel::SetNode(CXNode* node, bool force)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (node == m_pNode && !force)
        return;
    // When the previous node was being identified, identification carries over to the new one, as
    // startNow shows further down.
    const bool wasToggling = Rules::IsToggling(State());
    // Must run before m_pNode and the kind are replaced: it uses both to end identification on the
    // old node.
    CancelToggling();
    m_pNode = node;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CIdentifyView::SetNode");
        // A node that has gone leaves no subject. The timer was already stopped by CancelToggling
        // and is not started again on this path.
        if (IsNodeAlive(node) == nullptr) {
            m_pNode = nullptr;
            Kind() = 0;
            Repaint();
            return;
        }
        const auto* product = dynamic_cast<const CIdentifiableEntity*>(node->GetProductInfo());
        if (product == nullptr)
            ReportAssert(kModule, __LINE__);
        // An icon index of -1 stands for no identification, and a missing product record gives the
        // same result. The subfamily tests below may still overrule it.
        m_IconIndex = product != nullptr ? product->GetIdentifyIconIndex() : -1;
        bool identifiable = m_IconIndex != -1;
        // For this subfamily the parent line's mode decides, not the product record. Modes 1 and 2
        // can be identified; a parent that is no IDMXSubnet counts as mode 1. Mode 3, for example,
        // gives the plain icon and ends up as not identifiable.
        if (node->GetSubFamily() == kDmxSubFamily) {
            const auto* line = dynamic_cast<const IDMXSubnet*>(node->GetParent());
            const uint32_t mode = line != nullptr ? line->GetDMXMode() : 1;
            identifiable = mode == 1 || mode == 2;
            m_IconIndex = identifiable ? kLampIcon : kPlainIcon;
        } else if (node->GetSubFamily() == kUnidentifiableSubFamily) {
            identifiable = false;
            m_IconIndex = kPlainIcon;
        }
        m_DeviceName = node->GetNameAtAddress(0);

        const uint32_t family = node->GetFamily();
        const bool startNow = force || wasToggling;
        // The plain icon rules out identification for anything but a load device; a load device
        // with that icon goes on and receives the lamp icon below.
        if (!identifiable || (m_IconIndex == kPlainIcon && !node->IsLoadDevice())) {
            m_pSettings->SetHidden(true);
            m_pStyle->SetHidden(true);
            SetDeviceText(986);
            Kind() = Rules::kNotIdentifiable;
        } else if ((node->GetNodeStatus() & kOfflineBit) != 0) {
            m_pGroup->SetHidden(false);
            m_pName->SetHidden(false);
            m_pSettings->SetHidden(false);
            m_pStyle->SetHidden(false);
            SetDeviceText(987);
            m_IconIndex = kPlainIcon;
            // The buttons follow the kind, and RefreshDevice has no case for this one, so a step
            // sends nothing although both categories are visible.
            Kind() = Rules::kNotIdentifiable;
        } else if (node->IsLoadDevice()) {
            m_pGroup->SetHidden(false);
            m_pName->SetHidden(false);
            m_pSettings->SetHidden(false);
            m_pStyle->SetHidden(false);
            if (m_IconIndex == kPlainIcon)
                m_IconIndex = kLampIcon;
            // An emergency unit gets its kind only: its level is not remembered, no scene is sent
            // and the state is left as it is.
            if (node->GetEmergencyState() != 0) {
                SetDeviceText(981);
                Kind() = Rules::kEmergencyUnit;
            } else {
                SetDeviceText(977);
                Kind() = Rules::kLoad;
                // The level has to be remembered before the first scene goes out, or the scene's
                // own level could be taken for the one to return to.
                RememberLevel(node);
                if (startNow) {
                    State() = 2;
                    SendScene(node, Rules::kSceneFirst);
                }
            }
        } else if (family != 0 && family != 1 && family != 2) {
            // Families 0, 1 and 2 are handled as lines in the last branch, so this one takes every
            // other family. A router shows the style buttons without any settings.
            const bool router = family == kRouterFamily;
            SetDeviceText(router ? 985 : node->GetSubFamily() == kControlSubFamily ? 979 : 983);
            Kind() = router ? Rules::kRouter : Rules::kMessageDevice;
            m_pGroup->SetHidden(router);
            m_pName->SetHidden(router);
            m_pSettings->SetHidden(router);
            m_pStyle->SetHidden(false);
            if (startNow)
                State() = 2;
            // Only identification carried over from the previous node sends the request at once. A
            // start by force alone sets the state and leaves the request to a later step.
            if (wasToggling)
                node->RequestIdentify(true);
        } else {
            m_pGroup->SetHidden(true);
            m_pName->SetHidden(true);
            m_pSettings->SetHidden(false);
            m_pSettings->Expand();
            m_pStyle->SetHidden(false);
            if (startNow)
                State() = 2;
            // The family is 0, 1 or 2 here, so the sum gives one of the three line kinds, for
            // example family 2 gives kLineFamily2. This needs the three constants to be
            // consecutive.
            Kind() = Rules::kLineFamily0 + family;
            SetDeviceText(977);
            // Each load's level is remembered now, before any step changes it. No first scene is
            // sent for a line; its loads get theirs from RefreshDevice.
            for (CXNode* load : ChildLoads(node))
                RememberLevel(load);
        }
    }
    // Comes after the branches because the delay is worked out from the state and kind they set.
    RestartTimer();
    Repaint();
}

void CIdentifyViewModel::StopIdentify()
{
    // The order matters: for a line, CancelToggling looks at the state to decide whether the loads
    // need ending, so the state may be cleared only afterwards.
    CancelToggling();
    State() = 0;
    Repaint();
}

void CIdentifyViewModel::ToggleIdentifyItem(CXNode* /*node*/)
{
    OnGridNotifyHelper(Button(Rules::kApplyGroupAndName), Rules::kApplyGroupAndName);
}

// Ends identification on the present node by its kind, but leaves the state alone; callers that
// want it at 0 set it themselves. The timer is stopped even without a subject. For kinds outside
// the switch nothing is done to the node.
void CIdentifyViewModel::CancelToggling()
{
    StopTimer();
    if (Kind() == 0)
        return;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CIdentifyView::CancelToggling");
        if (CXNode* node = IsNodeAlive(m_pNode)) {
            switch (Kind()) {
            case Rules::kRouter:
            case Rules::kMessageDevice:
                node->RequestIdentify(false);
                break;
            case Rules::kLoad:
                node->GetCurrentLevelField();
                break;
            case Rules::kLineFamily0:
            case Rules::kLineFamily1:
            case Rules::kLineFamily2:
                if (Rules::IsToggling(State())) {
                    for (CXNode* load : ChildLoads(node))
                        load->GetCurrentLevelField();
                }
                break;
            default:
                break;
            }
        }
    }
    Repaint();
}

// ---- One step ------------------------------------------------------------------------------

void CIdentifyViewModel::RefreshDevice()
{
    // Runs one identification step: it acts according to kind and state, and may move the state on
    // for the next step. It does not start the timer; that is up to the caller.
    if (Kind() == 0)
        return;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CIdentifyView::RefreshDevice");
        CXNode* node = IsNodeAlive(m_pNode);
        // Setting the kind to 0 here is also what makes OnTimer stop restarting the timer.
        if (node == nullptr) {
            StopTimer();
            Kind() = 0;
            m_pNode = nullptr;
        } else {
            uint32_t& state = State();
            switch (Kind()) {
            case Rules::kRouter:
            case Rules::kMessageDevice:
                // States 1 and 2 take turns and both renew the request; any other state withdraws
                // it.
                if (state == 1) {
                    state = 2;
                    node->RequestIdentify(true);
                } else if (state == 2) {
                    state = 1;
                    node->RequestIdentify(true);
                } else {
                    node->RequestIdentify(false);
                }
                break;
            case Rules::kLoad: {
                // The rules return the next state and perhaps a scene. The state is taken over
                // even when there is no scene to send.
                const Rules::LoadStep step = Rules::StepLoad(state, m_Relays != 0, LevelLimitOf(node));
                state = step.state;
                if (step.scene)
                    SendScene(node, *step.scene);
                break;
            }
            case Rules::kLineFamily0:
            case Rules::kLineFamily1:
            case Rules::kLineFamily2: {
                // States that stand for a fixed level are served by one message to all children,
                // and the state stays as it is.
                if (const auto level = Rules::LineLevel(state)) {
                    node->SendToMyChildren(SysXDirectLevelLastTP, *level, CXNode::kNoDataWord, kDestinations);
                    break;
                }
                if (state == 0)
                    break;
                if (state > 5) {
                    ReportAssert(kModule, __LINE__);
                    break;
                }
                // Every load steps from the same starting state. Relays and level limits can
                // differ between loads, so each may get another scene or none.
                const uint32_t from = state;
                for (CXNode* load : ChildLoads(node)) {
                    const Rules::LoadStep step = Rules::StepLoad(from, m_Relays != 0, LevelLimitOf(load));
                    if (step.scene)
                        SendScene(load, *step.scene);
                }
                // The line's own next state is worked out once, without relay option or level
                // limit, so it does not depend on which loads the line has.
                state = Rules::StepLoad(from, false, 0).state;
                break;
            }
            // The same message goes out at each step; the state plays no part.
            case Rules::kEmergencyUnit:
                node->SendToMe(SysXEmergencyIdentify, 0, CXNode::kNoDataWord, kDestinations);
                break;
            default:
                break;
            }
        }
    }
    Repaint();
}

// ---- The timer -----------------------------------------------------------------------------

void CIdentifyViewModel::StopTimer()
{
    // The count goes up even when no timer is running. A callback that has already fired and waits
    // in the post queue can no longer be cancelled, but it carries the old number and OnTimer
    // drops it.
    ++m_TimerGeneration;
    if (m_TimerId != 0) {
        platform::GetTimerService().Cancel(m_TimerId);
        m_TimerId = 0;
    }
}

// Replaces any running timer with a one-shot one, or leaves none when the rules give no delay. For
// example, with generation 4 StopTimer makes it 5 and the callback captures 5; another restart
// makes it 6, and a late callback with 5 does nothing.
void CIdentifyViewModel::RestartTimer()
{
    StopTimer();
    const auto delay = Rules::TimerDelay(State(), Kind(), m_Rate);
    if (!delay)
        return;
    const uint64_t generation = m_TimerGeneration;
    // The callback gets its own copies of the hook and the generation, so it need not read members
    // from the timers' thread. The weak pointer expires with the view model, and run then skips
    // OnTimer.
    std::weak_ptr<bool> alive = m_Alive;
    Post post = m_Post;
    m_TimerId = platform::GetTimerService().Start(*delay, [this, alive, post, generation] {
        auto run = [this, alive, generation] {
            if (alive.lock())
                OnTimer(generation);
        };
        if (post)
            post(run);
        else
            run();
    });
}

void CIdentifyViewModel::OnTimer(uint64_t generation)
{
    if (generation != m_TimerGeneration)
        return;
    // This timer has fired, so its id is dropped before the step; otherwise StopTimer would try to
    // cancel it and IsTimerRunning would still report it.
    m_TimerId = 0;
    RefreshDevice();
    // RefreshDevice may have found the node gone and set the kind to 0.
    if (Kind() != 0)
        RestartTimer();
}

// ---- The grid's notifications --------------------------------------------------------------

void CIdentifyViewModel::OnGridNotifyHelper(CXTPPropertyGridItem* item, uint32_t id)
{
    switch (id) {
    // The item's id itself becomes the state, so these ids and the states known to the rules must
    // keep the same numbers.
    case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 9:
        State() = id;
        // The first step runs at once instead of after a full delay. The timer is started
        // afterwards because the step may change the state from which the delay is worked out.
        RefreshDevice();
        RestartTimer();
        break;
    case Rules::kStopToggling:
        CancelToggling();
        State() = 0;
        Repaint();
        break;
    case Rules::kApplyGroupAndName:
        ApplyGroupAndName();
        break;
    case Rules::kUpdateRate: {
        const auto* rate = dynamic_cast<const CXTPPropertyGridItemEnum*>(item);
        // A rate of zero or below is refused, as it would be stored as an unsigned value and used
        // as a delay.
        if (rate == nullptr || rate->GetEnum() <= 0)
            break;
        m_Rate = rate->GetEnum();
        GetUserProfile().SetUInt(kRateEntry, static_cast<uint32_t>(m_Rate), false);
        // Restarting makes the new rate count from now on instead of after the old delay has run
        // out.
        RestartTimer();
        break;
    }
    case Rules::kIdentifyRelays: {
        const auto* flag = dynamic_cast<const CXTPPropertyGridItemBool*>(item);
        if (flag == nullptr)
            break;
        // No restart is needed: the next step reads m_Relays afresh.
        m_Relays = flag->GetBool() ? 1 : 0;
        GetUserProfile().SetUInt(kRelayEntry, static_cast<uint32_t>(m_Relays), false);
        break;
    }
    default:
        break;
    }
}

// Group and name are applied independently: text that does not parse as a group leaves the groups
// alone, and an empty name keeps the old one. The lock is held throughout, so the target cannot be
// checked in one state and changed in another.
void CIdentifyViewModel::ApplyGroupAndName()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CIdentifyView::OnGridNotifyHelper");
    CXNode* node = IsNodeAlive(m_pNode);
    if (node == nullptr)
        return;
    const uint32_t subFamily = node->GetSubFamily();
    // For subfamilies 5 to 7 the change goes to the child at m_ChildAddress instead of the node;
    // without such a child nothing is applied.
    CXNode* target = subFamily >= 5 && subFamily <= 7 ? node->GetChild(static_cast<uint32_t>(m_ChildAddress)) : node;
    if (target == nullptr)
        return;
    if (const auto group = Rules::ParseGroup(m_pGroup->GetValue())) {
        target->AddToGroup(*group, 1);
        target->UpdateHardware(true, true);
        if (auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot())) {
            root->NotifyChangesHaveBeenApplied(false);
            root->NotifyObservers(kGroupsChangedCode, 0, target);
        } else {
            ReportAssert(kModule, __LINE__);
        }
    }
    const std::string& name = m_pName->GetValue();
    if (!name.empty()) {
        // The name is cut to kNameLimit characters; substr accepts a limit beyond the end, so
        // shorter names pass unchanged.
        target->SetNameA(name.substr(0, Rules::kNameLimit).c_str(), true);
        target->UpdateHardware(true, true);
    }
}
