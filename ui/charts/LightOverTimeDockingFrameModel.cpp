/*
 * Decides which commands of the Light-over-Time pane are available, runs them on the view model
 * and the chart container, and keeps the list of presets. Edits stay pending in the view model
 * until SetPointsToLoT hands them to the entry or GetPointsFromLoT brings the entry's points back.
 * What the user should see goes out through the host, which may be null. Questions to the user are
 * asked without the global node lock held here, and a node is tested again after such a wait.
 */
#include "ui/charts/LightOverTimeDockingFrameModel.h"

#include "foundation/CSLockGuard.h"
#include "foundation/FolderHelpers.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "logic/XEventBase.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/records/ProductDataFolders.h"
#include "platform/DebugOutput.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/LightOverTimeViewModel.h"
#include "ui/charts/LoTChart.h"

namespace {

constexpr const char* kPresetExtension = "json";
constexpr const char* kDevelopmentPresetFolder = "../Plomex/Res/Presets";
constexpr const char* kPresetSubfolder = "/Brenik/Presets";

} // namespace

CLightOverTimeDockingFrameModel::CLightOverTimeDockingFrameModel(CLightOverTimeViewModel& view,
                                                                 CChartContainerModel& container,
                                                                 ILightOverTimeDockingFrameHost* host)
    : m_View(view), m_Container(container), m_pHost(host)
{
}

// Only tests that the chart has a node pointer, not that the node is still alive.
bool CLightOverTimeDockingFrameModel::HasEntry() const
{
    const CLoTChart* chart = m_View.GetLoTChart();
    return chart != nullptr && chart->GetNode() != nullptr;
}

// Each case gives the command's own condition, and the end of the method narrows it: without an
// entry nothing is enabled. Not a pure query, since asking for kLock can set the chart's lock
// flag.
CLightOverTimeDockingFrameModel::CommandState CLightOverTimeDockingFrameModel::GetCommandState(int32_t id)
{
    CommandState state;
    const bool shown = HasEntry();
    CLoTChart* chart = m_View.GetLoTChart();
    switch (id) {
    case kApply:
    case kRevert:
        state.enabled = m_View.IsPending();
        break;
    case kLink:
        state.enabled = true;
        state.checked = chart != nullptr && chart->GetLinkFlag();
        break;
    case kLock: {
        state.enabled = true;
        // Starts as true so that a missing chart, a dead node or a node of another class leaves
        // the lock flag alone.
        bool hasStart = true;
        if (chart != nullptr) {
            CCSLockGuard global(&CXNode::GetGlobalLock(), "CLightOverTimeDockingFrame::OnUpdateCommand");
            if (auto* entry = dynamic_cast<CXEventBase*>(IsNodeAlive(chart->GetNode())))
                hasStart = entry->GetLoTOption(1) != 0;
        }
        // Can be false only when the chart test above has passed, so chart is not null here.
        if (!hasStart) {
            // Without a start time the curve always runs from its own start:
            // its time range cannot grow.
            chart->SetLockFlag(true);
            state.enabled = false;
        }
        state.checked = chart != nullptr && chart->GetLockFlag();
        break;
    }
    case kSpaceByColour:
    case kPickRange:
    case 52936:
        // 16 is the first entry of the colour-kind box; with 32 or 255 chosen these commands are
        // off.
        state.enabled = m_Container.GetColourKind() == 16;
        break;
    case kZoomIn:
        state.enabled = true;
        break;
    case kZoomBack:
    case kZoomReset:
    case kPanLeft:
    case kPanRight:
        state.enabled = m_Container.IsZoomed();
        break;
    case kAddPoint:
    case kDeletePoint:
        state.enabled = m_Container.HasCurrentPoint();
        break;
    case kResetStart:
        state.enabled = m_View.IsStartDiffers() && m_View.IsRepeatNotOneDay();
        break;
    case kMoveMode2:
        state.enabled = true;
        state.checked = m_Container.moveMode2 != 0;
        break;
    case kMoveMode1:
        state.enabled = true;
        state.checked = m_Container.moveMode1 != 0;
        break;
    default:
        state.enabled = true;
        break;
    }
    state.enabled = state.enabled && shown;
    // A live node in application mode 1 may only be looked at.
    if (GetApplicationState().GetLiveApplicationMode() == 1 && (id < kZoomIn || id > kPanRight))
        state.enabled = false;
    return state;
}

// No is the preset answer and anything but Yes counts as a refusal.
bool CLightOverTimeDockingFrameModel::AskSpacing(uint32_t contentText) const
{
    const CLang& lang = GetLang();
    const std::string text = lang.GetText(kSpacingInstruction) + "\n\n" + lang.GetText(contentText);
    return GetUserDialogs().Ask(text, lang.GetText(kSpacingTitle), DialogIcon::Question, DB_YesNo, DA_No) == DA_Yes;
}

// A refused question returns early and leaves the range picking as it was; after a Yes it ends
// even when no point moved. Only a real move marks the edits as pending, which is what enables
// Apply and Revert.
void CLightOverTimeDockingFrameModel::Space(bool byColour)
{
    if (!AskSpacing(byColour ? kSpacingByColourContent : kSpacingInTimeContent))
        return;
    const bool moved = byColour ? m_Container.SpaceEvenlyByColour() : m_Container.SpaceEvenlyInTime();
    if (moved) {
        m_View.SetPending(true);
        if (m_pHost != nullptr)
            m_pHost->RefreshChart();
    }
    m_Container.rangePickMode = 0;
}

// Gives false only for an id it does not know, and does not test whether the command is enabled;
// the caller asks GetCommandState first. Cases that break end in a chart refresh, while those that
// return do without the one at the end.
bool CLightOverTimeDockingFrameModel::RunCommand(int32_t id)
{
    switch (id) {
    case kApply:
        // An entry that refused the curve keeps the edits pending.
        m_View.SetPointsToLoT();
        m_Container.moveMode1 = 0;
        m_Container.moveMode2 = 0;
        return true;
    case kRevert:
        m_View.GetPointsFromLoT();
        m_View.SetPending(false);
        // The box is set from the container again, so that it agrees with the chart after the
        // entry's points are back.
        SelectColourKind(m_Container.GetColourKind());
        m_Container.moveMode1 = 0;
        m_Container.moveMode2 = 0;
        return true;
    case kLock:
        m_Container.SetLockFlag(!m_Container.GetLockFlag(), true);
        break;
    case kLink:
        m_Container.SetLinkFlag(!m_Container.GetLinkFlag(), true);
        break;
    case kSpaceByColour:
        Space(true);
        return true;
    case kSpaceInTime:
        Space(false);
        return true;
    case kPickRange:
        m_Container.rangePickMode = 1;
        return true;
    case kMoveMode2:
        // The two move modes exclude each other: with mode 2 on, choosing mode 1 leaves only mode
        // 1 on, and choosing it once more turns both off.
        m_Container.moveMode2 = m_Container.moveMode2 != 0 ? 0 : 1;
        m_Container.moveMode1 = 0;
        return true;
    case kMoveMode1:
        m_Container.moveMode1 = m_Container.moveMode1 != 0 ? 0 : 1;
        m_Container.moveMode2 = 0;
        return true;
    case kAddPoint:
        m_Container.AddPointAfterCurrent(true);
        break;
    case kDeletePoint:
        m_Container.DeleteCurrentPoint(true);
        m_View.OnChartPointChanged(false);
        return true;
    case kResetStart:
        m_View.SetStartDiffers(false);
        m_View.SetTime(-1);
        return true;
    case kZoomIn:
        m_Container.ZoomIn();
        break;
    case kZoomBack:
        m_Container.ZoomBack();
        break;
    case kZoomReset:
        m_Container.ZoomReset();
        break;
    case kPanLeft:
        m_Container.OnKey(CChartContainerModel::kKeyLeft);
        break;
    case kPanRight:
        m_Container.OnKey(CChartContainerModel::kKeyRight);
        break;
    default:
        return false;
    }
    if (m_pHost != nullptr)
        m_pHost->RefreshChart();
    return true;
}

// The colour kind is read after the view model has taken the node, so the box shows the kind that
// now applies.
void CLightOverTimeDockingFrameModel::SetLoTNode(CXNode* node)
{
    m_View.SetLoTNode(node);
    SelectColourKind(m_Container.GetColourKind());
}

// Has to run before another node is set, because SetPointsToLoT writes to the entry still shown.
// Any answer but 1 writes nothing.
void CLightOverTimeDockingFrameModel::ConfirmPendingChanges()
{
    if (!m_View.IsPending())
        return;
    if (AskApplyChanges(kAskApplyTitle) == 1)
        m_View.SetPointsToLoT();
}

void CLightOverTimeDockingFrameModel::ClearLoTView() { m_View.ClearLoTView(); }

// Takes the lock twice, with the question in between. A null or dead node, or one of another kind,
// clears the view; the entry already shown is left alone together with its pending edits.
void CLightOverTimeDockingFrameModel::OnRoutingEntrySelected(CXNode* node)
{
    bool lot = false;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::UpdateOtherViews");
        CXNode* alive = IsNodeAlive(node);
        lot = alive != nullptr && alive->GetSubFamily() == CXEventBase::kLightOverTimeKind;
    }
    if (!lot) {
        ClearLoTView();
        return;
    }
    // Compares the pointers only, so it needs no lock.
    if (node == m_View.GetLoTNode())
        return;
    // Asked before the lock: the question waits for the user.
    ConfirmPendingChanges();
    // The node may have died while the question was open, so it is tested again; if it has, the
    // view keeps the entry it shows.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::UpdateOtherViews");
    if (IsNodeAlive(node) != nullptr)
        SetLoTNode(node);
}

int32_t CLightOverTimeDockingFrameModel::AskApplyChanges(uint32_t titleText)
{
    const CLang& lang = GetLang();
    std::string apply;
    std::string discard;
    lang.GetTextMultiline(apply, kApplyButtonText);
    lang.GetTextMultiline(discard, kDiscardButtonText);
    const std::string text =
        lang.GetText(titleText) + "\n\n" + lang.GetText(kAskApplyInstruction) + "\n\n" + lang.GetText(kAskApplyContent);
    // Closing the question keeps the edits unapplied, as discarding them for now does.
    return GetUserDialogs().AskButtons(text, {{apply, 1}, {discard, 2}}, 2);
}

// The inverse of KindOfComboIndex: 16, 32 and 255 stand at 0, 1 and 2. Another kind gives -1,
// which leaves the box without a selection.
int CLightOverTimeDockingFrameModel::ComboIndexOfKind(uint32_t kind)
{
    switch (kind) {
    case 16: return 0;
    case 32: return 1;
    case 255: return 2;
    default: return -1;
    }
}

int CLightOverTimeDockingFrameModel::KindOfComboIndex(int index)
{
    constexpr int kKinds[] = {16, 32, 255};
    return index >= 0 && index < 3 ? kKinds[index] : -1;
}

void CLightOverTimeDockingFrameModel::SelectColourKind(uint32_t kind)
{
    if (m_pHost != nullptr)
        m_pHost->ShowColourKindIndex(ComboIndexOfKind(kind));
}

void CLightOverTimeDockingFrameModel::OnColourKindChosen(int index)
{
    const int kind = KindOfComboIndex(index);
    // The test matters because -1 cast to uint8_t would become 255, which is a valid kind.
    if (kind >= 0)
        m_View.SetColourKind(static_cast<uint8_t>(kind));
}

// Under a debugger the folder is relative, so it depends on the working directory. An empty result
// means that the common folder is unknown, and FillPresetList then looks for no files.
std::string CLightOverTimeDockingFrameModel::PresetFolder()
{
    if (platform::IsDebuggerAttached())
        return kDevelopmentPresetFolder;
    const std::string common = GetCommonAppDataFolder();
    return common.empty() ? std::string() : common + kPresetSubfolder;
}

// Cuts at the first ".json", so "Reef.json" gives "Reef" and "a.json.json" gives "a". The search
// is case-sensitive, and a name without it stays whole.
std::string CLightOverTimeDockingFrameModel::PresetDisplayName(const std::string& fileName)
{
    return fileName.substr(0, fileName.find(".json"));
}

// Entries and paths share their index for the files, and the save and load entries follow with no
// path. Three files give entries 0 to 2, save at 3 and load at 4; OnPresetChosen counts back from
// the end to find those two, so they must stay last and in this order.
void CLightOverTimeDockingFrameModel::FillPresetList(const std::string& folder)
{
    m_PresetPaths.clear();
    m_PresetEntries.clear();
    std::vector<std::string> names;
    if (!folder.empty())
        FindFiles(folder, names, true, kPresetExtension);
    for (const std::string& name : names) {
        m_PresetEntries.push_back(PresetDisplayName(name));
        m_PresetPaths.push_back(folder + "/" + name);
    }
    const CLang& lang = GetLang();
    m_PresetEntries.push_back(lang.GetText(kSavePresetText));
    m_PresetEntries.push_back(lang.GetText(kLoadPresetText));
    if (m_pHost != nullptr)
        m_pHost->ShowPresetEntries(m_PresetEntries);
}

void CLightOverTimeDockingFrameModel::LoadPreset(const std::string& path) { m_View.LoadPresetFile(path); }

// An index of -1 or one beyond the list loads nothing, but the boxes are still set again at the
// end.
void CLightOverTimeDockingFrameModel::OnPresetChosen(int index)
{
    const int count = static_cast<int>(m_PresetEntries.size());
    if (index == count - 2) {
        m_View.SavePresetFile(std::string());
    } else if (index == count - 1) {
        std::string folder;
        if (!m_LastPresetFile.empty()) {
            // The dialog opens in the folder of the file last loaded through it: "C:/p/a.json"
            // gives "C:/p". Only forward slashes count, and a path without one gives an empty
            // folder.
            const size_t slash = m_LastPresetFile.find_last_of('/');
            folder = slash == std::string::npos ? std::string() : m_LastPresetFile.substr(0, slash);
        }
        // Cleared before the dialog opens, so after a cancel the next one starts without a
        // remembered folder.
        m_LastPresetFile.clear();
        std::string path;
        if (m_pHost != nullptr && m_pHost->ChoosePresetFile(folder, path)) {
            m_LastPresetFile = path;
            LoadPreset(path);
        }
    } else if (index >= 0 && index < count - 2 && static_cast<size_t>(index) < m_PresetPaths.size()) {
        LoadPreset(m_PresetPaths[static_cast<size_t>(index)]);
    }
    // A loaded preset may have changed the container's colour kind. Showing the entries again
    // clears the selection in the box; they are the stored ones, so the folder is not read here.
    SelectColourKind(m_Container.GetColourKind());
    if (m_pHost != nullptr)
        m_pHost->ShowPresetEntries(m_PresetEntries);
}
