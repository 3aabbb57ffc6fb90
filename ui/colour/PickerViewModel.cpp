/*
 * Keeps a pane's selection as a list of object references, reads the value to show from one chosen
 * device or chart, and writes picked values back through the list. SetPickerObjRefs rebuilds the
 * list and attaches the model as observer; NotifyObserved passes a copy of it to WriteEntries, or
 * parks the value while the timer runs, and OnTimer replays what was parked. ObserverNotify
 * records changes when given a payload and acts on them through the hooks when given none. Where
 * both locks are held, the global lock is taken before m_csNotify.
 */
#include "ui/colour/PickerViewModel.h"

#include "devices/DaliColourDE.h"
#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Subject.h"
#include "model/BigSceneType.h"
#include "model/XNode.h"
#include "ui/colour/DeviceColourPrimaries.h"
#include "ui/colour/LoTPickerTarget.h"
#include "ui/colour/PickerApplyTimer.h"
#include "ui/colour/PickerFrame.h"
#include "ui/kit/ObjectRefs.h"

namespace {

constexpr const char* kModule = "ColourPicker";
constexpr const char* kSelectionHint = "CPickerView::SetPickerObjRefs";
constexpr const char* kNotifyHint = "CPickerView::NotifyObserved";
constexpr const char* kTargetLockName = "LightOverTimeView";
constexpr uint16_t kFilterNodeBit = 0x2;
constexpr uint32_t kViewChangeSceneEdit = 4;

// The colour-temperature limits of a colour load in mirek: NaN where the load gives none.
double MirekMinOf(const CDaliColourDE& load)
{
    const uint16_t word = load.GetColourTemperature(CDaliColourDE::kCoolest);
    return word == 0 ? std::numeric_limits<double>::quiet_NaN() : word;
}

double MirekMaxOf(const CDaliColourDE& load)
{
    const uint16_t word = load.GetColourTemperature(CDaliColourDE::kWarmest);
    return word == 0xFFFF ? std::numeric_limits<double>::quiet_NaN() : word;
}

} // namespace

CPickerViewModel::CPickerViewModel(PaneKind kind) : m_Kind(kind) {}

CPickerViewModel::~CPickerViewModel()
{
    DetachFromTargets();
    DetachFromAllNodes();
}

uint16_t CPickerViewModel::GetViewType() const
{
    switch (m_Kind) {
    case kIntensityPane:
        return kViewTypeIntensity;
    case kChromaticityPane:
        return kViewTypeChromaticity;
    case kColourTemperaturePane:
        return kViewTypeColourTemperature;
    }
    return 0;
}

int32_t CPickerViewModel::GetPaneId() const
{
    switch (m_Kind) {
    case kIntensityPane:
        return kIntensityPaneId;
    case kChromaticityPane:
        return kChromaticityPaneId;
    case kColourTemperaturePane:
        return kColourTemperaturePaneId;
    }
    return 0;
}

const char* CPickerViewModel::ObserverHint() const
{
    switch (m_Kind) {
    case kIntensityPane:
        return "CIntensityPickerView::ObserverNotify";
    case kChromaticityPane:
        return "CColourPickerView::ObserverNotify";
    case kColourTemperaturePane:
        return "CColourTemperatureView::ObserverNotify";
    }
    return "";
}

void CPickerViewModel::SetObservedNode(CXNode* node)
{
    DetachFromAllNodes();
    if (node != nullptr) {
        AttachNodeToObserver(node);
        m_pObservedNode = node;
    } else {
        m_pObservedNode = nullptr;
    }
}

void CPickerViewModel::DetachFromTargets()
{
    std::vector<Entry> entries;
    {
        // Swapping empties the list in one step under the lock, and the subjects are then called
        // with m_csNotify released. A second call finds no entries and does nothing.
        CCSLockGuard lock(&m_csNotify, kSelectionHint);
        entries.swap(m_Entries);
    }
    for (const Entry& entry : entries) {
        if (!entry.view)
            continue;
        // A view that has gone took its subject with it.
        if (ILoTPickerTarget* target = LoTPickerTargets::Find(entry.ref))
            if (CSubject* subject = target->GetPickerSubject())
                subject->DetachObserver(this);
    }
}

// The first device that fits supplies the value shown, but each node that resolves is observed and
// listed for writing. A target in first place takes over the shown value afterwards, even when a
// device was chosen in the loop.
void CPickerViewModel::SetPickerObjRefs(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType)
{
    m_CurrentChartPoint = 0;
    m_ChartPointColours.clear();
    m_bLoTSelection = false;
    DetachFromTargets();
    DetachFromAllNodes();

    m_bSelectionEmpty = refs.empty();
    m_ColourType = 0;
    // Any selection will do for the intensity pane; the others become usable only through a colour
    // load in the loop or a target in first place.
    m_bSelectionUsable = IsIntensityPane() && !refs.empty();
    if (refs.empty())
        return;
    // Colour is edited only in the first scene block.
    if (!IsIntensityPane() && colourType != 0 && BigSceneType(sceneWord).GetBlock() != 0)
        return;

    // Held to the end of the method, so the resolved pointers are used under one lock and
    // ShowSelectionValue is called with it held.
    CCSLockGuard global(&CXNode::GetGlobalLock(), kSelectionHint);
    // Begins as the wanted type and changes with each colour load met, so a later device is
    // compared with the latest load's type rather than the caller's.
    int currentType = colourType;
    bool chosen = false;
    std::vector<Entry> entries;
    for (const uint32_t ref : refs) {
        CXNode* node = ObjectRefs::Resolve(ref);
        if (node == nullptr) {
            // Only a live registered target is a view: a reference that has
            // left either registry names nothing.
            ILoTPickerTarget* target = ref != ObjectRefs::kNone ? LoTPickerTargets::Find(ref) : nullptr;
            if (target == nullptr)
                continue;
            entries.push_back({ref, true});
            if (CSubject* subject = target->GetPickerSubject()) {
                subject->CreateLock(kTargetLockName);
                subject->AttachObserver(this);
            } else {
                ReportAssert(kTargetLockName, __LINE__);
            }
            continue;
        }
        AttachNodeToObserver(node);
        entries.push_back({ref, false});
        if (auto* load = dynamic_cast<CDaliColourDE*>(node)) {
            m_bSelectionUsable = true;
            m_ColourType = load->GetColourType();
            currentType = m_ColourType;
        }
        auto* device = dynamic_cast<CDevice*>(node);
        if (chosen || device == nullptr)
            continue;
        if (IsIntensityPane() || device->GetColourType() == currentType) {
            m_DeviceRef = ref;
            ChooseDevice(*device, sceneWord);
            chosen = true;
        }
    }
    {
        // The list is published once complete, so a reader under the lock never sees half a
        // selection. It is copied, not swapped, because the local list is still needed below.
        CCSLockGuard lock(&m_csNotify, kSelectionHint);
        m_Entries = entries;
    }

    // Both tests matter because unresolved references are dropped from entries. With refs {gone,
    // target} the front entry is the target, but refs.front() is the gone one, so the chart does
    // not take over.
    if (!entries.empty() && entries.front().view && entries.front().ref == refs.front()) {
        ILoTPickerTarget* target = LoTPickerTargets::Find(refs.front());
        m_bLoTSelection = true;
        m_DeviceRef = refs.front();
        m_SceneWord = kNoSceneWord;
        m_MirekMin = std::numeric_limits<double>::quiet_NaN();
        m_MirekMax = std::numeric_limits<double>::quiet_NaN();
        m_ColourInfo = DevicePrimaries{};
        m_ColourType = currentType;
        m_bSelectionUsable = true;
        uint16_t level = m_Level;
        m_CurrentChartPoint = target->GetCurrentPoint(m_ChartPointColours, level);
        m_Level = level;
        if (m_CurrentChartPoint == kWriteCurrentPoint)
            ReportAssert(kModule, 639);
        if (m_CurrentChartPoint >= 0 && static_cast<size_t>(m_CurrentChartPoint) < m_ChartPointColours.size())
            m_ColourValue = m_ChartPointColours[static_cast<size_t>(m_CurrentChartPoint)];
    }
    if (m_pHooks != nullptr)
        m_pHooks->ShowSelectionValue();
}

void CPickerViewModel::ChooseDevice(CDevice& device, uint32_t sceneWord)
{
    // Must come before ReadDeviceValue, which looks up the level of this scene in scene-edit mode.
    m_SceneWord = sceneWord;
    ReadDeviceValue(device);
    if (auto* load = dynamic_cast<CDaliColourDE*>(&device)) {
        m_ColourInfo = DevicePrimariesOf(*load);
        m_MirekMin = MirekMinOf(*load);
        m_MirekMax = MirekMaxOf(*load);
    } else {
        m_ColourInfo = DevicePrimaries{};
    }
}

void CPickerViewModel::ReadDeviceValue(const CDevice& device)
{
    ColourValue colour;
    m_Level = m_bSceneEditMode ? device.GetEditSceneLevel(m_SceneWord, colour, false)
                               : device.GetCurrentLevelAndColour(colour);
    m_ColourValue = colour;
}

bool CPickerViewModel::SetLoTAttachment(bool sceneEditMode, int lotSource)
{
    if (sceneEditMode == m_bSceneEditMode && lotSource == m_LoTSource)
        return false;
    m_bSceneEditMode = sceneEditMode;
    m_LoTSource = lotSource;
    return true;
}

// The first pick writes at once and starts the timer; picks during the run replace the pending
// values. Colour A, colour B, then level 50 leave B and 50 to go out together in a single write.
// Level and colour are parked separately, so one does not erase the other.
void CPickerViewModel::NotifyObserved(uint16_t level, bool hasLevel, const ColourValue& colour, bool hasColour,
                                      int /*source*/, int pointIndex)
{
    IPickerFrame* frame = GetPickerFrame();
    // The first scene write while offline starts the scene views' edit of the shown scene.
    if (m_bSceneEditMode && m_LoTSource == 0 && frame != nullptr && frame->GetLiveApplicationMode() == 0 &&
        !frame->IsSceneEditFlagSet()) {
        // Set before the broadcast, as is the scene, so views that react find the new state. While
        // the flag is up the test above fails, so the next pick does not broadcast again.
        frame->SetSceneEditFlag();
        frame->ClearFilterFlags(kFilterNodeBit);
        // The pane's scene becomes the views' scene; a pane that shows no scene leaves theirs.
        if (m_SceneWord != kNoSceneWord)
            frame->SetCurrentScene(m_SceneWord);
        frame->BroadcastViewChange(kViewChangeSceneEdit, 0);
    }
    std::vector<Entry> entries;
    {
        // Copied and released before the global lock is taken below; holding m_csNotify while
        // waiting for it would reverse the order used in ObserverNotify and could deadlock.
        CCSLockGuard lock(&m_csNotify, kNotifyHint);
        entries = m_Entries;
    }
    if (m_bTimerRunning) {
        if (hasLevel) {
            m_PendingLevel = level;
            m_bPendingLevel = true;
        }
        if (hasColour) {
            m_PendingColour = colour;
            m_bPendingColour = true;
        }
        return;
    }
    if (m_pTimer != nullptr)
        m_pTimer->Start(kApplyTimerId, kApplyMilliseconds);
    // Raised before the write, because ObserverNotify uses it to drop the level notifications that
    // the write causes.
    m_bTimerRunning = true;
    CCSLockGuard global(&CXNode::GetGlobalLock(), kNotifyHint);
    WriteEntries(entries, level, hasLevel, colour, hasColour, pointIndex);
}

void CPickerViewModel::WriteEntries(const std::vector<Entry>& entries, uint16_t level, bool hasLevel,
                                    const ColourValue& colour, bool hasColour, int pointIndex)
{
    IPickerFrame* frame = GetPickerFrame();
    const int32_t mode = frame != nullptr ? frame->GetLiveApplicationMode() : 0;
    const int32_t operation = frame != nullptr ? frame->GetLiveOperationFlag() : 0;
    for (const Entry& entry : entries) {
        if (entry.view) {
            if (mode != 0)
                continue;
            ILoTPickerTarget* target = LoTPickerTargets::Find(entry.ref);
            if (target == nullptr)
                continue;
            if (pointIndex >= 0)
                target->SelectChartPoint(pointIndex);
            if (pointIndex == kWriteCurrentPoint) {
                target->SetChartCurrentPointColour(colour);
                target->OnChartPointChanged(false);
                continue;
            }
            // Levels up to kLevelFull are scaled by a floating-point division that keeps
            // fractions; anything above it is passed on as the plain number.
            if (hasLevel)
                target->SetCurrentPointLevel(level <= CDevice::kLevelFull ? level / double(CDevice::kLevelsPerPercent)
                                                                          : double(level));
            if (hasColour)
                target->SetCurrentPointColour(colour);
            continue;
        }
        // A node that has left the registry, and every node that is no load, is never written.
        CXNode* node = ObjectRefs::Resolve(entry.ref);
        if (node == nullptr || !node->IsLoadDevice())
            continue;
        auto* device = dynamic_cast<CDevice*>(node);
        if (device == nullptr)
            continue;
        if (m_bSceneEditMode) {
            // The pending scene takes level and colour together, so the part not picked is filled
            // from the scene's present value; a level-only pick keeps the colour that is there.
            ColourValue present;
            const uint16_t presentLevel = device->GetEditSceneLevel(m_SceneWord, present, false);
            device->SetPendingSceneIfSelected(hasLevel ? level : presentLevel, hasColour ? colour : present);
        }
        // Independent of scene-edit mode: a single pick can change both the pending scene and the
        // live output.
        if (operation == 0)
            device->SendLevel(hasLevel ? level : CDevice::kLevelIgnore, colour, kSendData);
    }
}

void CPickerViewModel::OnTimer(uint32_t id)
{
    if (id != kApplyTimerId)
        return;
    if (m_pTimer != nullptr)
        m_pTimer->Kill(kApplyTimerId);
    // Must be cleared before the replay, or NotifyObserved would park the values again and write
    // nothing. The replay restarts the timer, so a long drag writes about once per 200 ms; with
    // nothing pending the timer stays off and the next pick goes out at once.
    m_bTimerRunning = false;
    if (!m_bPendingLevel && !m_bPendingColour)
        return;
    const uint16_t level = m_PendingLevel;
    const bool hasLevel = m_bPendingLevel;
    const ColourValue colour = m_PendingColour;
    const bool hasColour = m_bPendingColour;
    m_bPendingLevel = false;
    m_bPendingColour = false;
    NotifyObserved(level, hasLevel, colour, hasColour, 0, kKeepPoint);
}

bool CPickerViewModel::TakeDeviceChanged()
{
    // Read and cleared under one lock, so a change recorded by another thread in between is not
    // lost.
    CCSLockGuard lock(&m_csNotify, ObserverHint());
    const bool changed = m_bDeviceChanged;
    m_bDeviceChanged = false;
    return changed;
}

void CPickerViewModel::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    constexpr uint32_t kDeviceCodes = kCodeDevice | kCodeLevel | kCodeColour;
    if (payload != nullptr) {
        // The pane's own write echoing back.
        if ((low & kCodeLevel) != 0 && m_bTimerRunning)
            return;
        const auto* nodes = static_cast<const std::vector<CXNode*>*>(payload);
        if ((low & kDeviceCodes) != 0 && !nodes->empty() && m_DeviceRef != 0 &&
            ObjectRefs::Find(nodes->front()) == m_DeviceRef) {
            CCSLockGuard lock(&m_csNotify, ObserverHint());
            m_bDeviceChanged = true;
        }
        // Whatever the cause, the code recorded is 0x8. It is part of kDeviceCodes, so a later
        // call with low 0x8 and no payload both re-reads a changed device and shows the value.
        if ((low & (kDeviceCodes | ONT_UpdateNode)) != 0)
            AddPendingCodes(kCodeLevel, 0);
        return;
    }
    // Runs ahead of the level branch, which returns, so the value is re-read before it is shown.
    // The device is resolved afresh; if it has gone, the cast gives null and only the flag is
    // cleared.
    if ((low & kDeviceCodes) != 0) {
        CCSLockGuard global(&CXNode::GetGlobalLock(), ObserverHint());
        CCSLockGuard lock(&m_csNotify, ObserverHint());
        if (m_bDeviceChanged) {
            m_bDeviceChanged = false;
            auto* device = dynamic_cast<CDevice*>(ObjectRefs::Resolve(m_DeviceRef));
            if (device != nullptr && m_pHooks != nullptr)
                m_pHooks->ReReadDeviceValue(*device);
        }
    }
    if ((low & ONT_LanguageChanged) != 0 && m_pHooks != nullptr)
        m_pHooks->UpdatePaneTitle();
    if ((low & kCodeLevel) != 0) {
        if (m_pHooks != nullptr)
            m_pHooks->ShowSelectionValue();
        ClearPendingCodes(0xFFFFFFFF, 0xFFFFFFFF);
        return;
    }
    ClearPendingCodes(low, high);
}

void CPickerViewModel::OnLanguageChange()
{
    if (m_pHooks != nullptr)
        m_pHooks->UpdatePaneTitle();
}
