/*
 * Carries a light curve from a routing entry into an editable chart and back. Selecting a node
 * copies its stored points under the global lock, turns them into chart points and rebuilds the
 * chart; edits then change only the container and set the pending flag until SetPointsToLoT writes
 * them to the entry. The node is kept as a bare pointer, so each access to the entry looks it up
 * again through LiveEntry with the global lock held. Observer notifications keep the start marker,
 * caption and texts current and clear the view when the node is removed.
 */
#include "ui/charts/LightOverTimeViewModel.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/UserDialogs.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/XEventBase.h"
#include "model/XNode.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/LoTChart.h"
#include "ui/charts/LoTFrame.h"

namespace {

constexpr const char* kModule = "LightOverTimeView.cpp";
constexpr uint8_t kKindXY = 16;
constexpr uint8_t kKindTemperature = 32;
constexpr uint8_t kKindIntensity = 255;
constexpr uint16_t kDefaultMirek = 140;
constexpr uint32_t kTimeBaseDawn = 1;
constexpr uint32_t kTimeBaseDusk = 2;
constexpr int32_t kPaneId = 51472;

// Kind 16 with first 0x1234 and second 0x5678 gives the word 0x785634120010: the high byte of each
// value lies below its low byte.
ColourValue ColourOf(const LoTPoint& point)
{
    // The stored colour bytes as the colour word keeps them: kind, 0, x, y.
    const uint64_t word = uint64_t{point.colourKind} | (uint64_t{static_cast<uint8_t>(point.first >> 8)} << 16) |
                          (uint64_t{static_cast<uint8_t>(point.first)} << 24) |
                          (uint64_t{static_cast<uint8_t>(point.second >> 8)} << 32) |
                          (uint64_t{static_cast<uint8_t>(point.second)} << 40);
    ColourValue colour;
    colour.SetWord(word);
    return colour;
}

// The inverse of ColourOf: 0x785634120010 gives kind 16, 0x1234 and 0x5678 again. Bits 8 to 15 and
// those above 47 have no place in a stored point and are dropped.
void StoreColour(const ColourValue& colour, LoTPoint& point)
{
    const uint64_t word = colour.GetWord();
    point.colourKind = static_cast<uint8_t>(word);
    point.first = static_cast<uint16_t>(((word >> 16) & 0xFF) << 8 | ((word >> 24) & 0xFF));
    point.second = static_cast<uint16_t>(((word >> 32) & 0xFF) << 8 | ((word >> 40) & 0xFF));
}

// The level word of a chart level: special words above full level pass as
// they stand (multiplying them would keep only their low bits).
uint32_t LevelWordOf(double level)
{
    if (level > CLightOverTimeViewModel::kFullLevel)
        return level >= 65535.0 ? 65535u : static_cast<uint32_t>(level);
    if (level <= 0.0)
        return 0;
    // The fraction of the scaled level is cut off, and a result beyond full level is capped there
    // so that it cannot turn into a special word.
    const double word = level * CLightOverTimeViewModel::kLevelsPerPercent;
    return word >= CLightOverTimeViewModel::kFullLevel ? CLightOverTimeViewModel::kFullLevel
                                                      : static_cast<uint32_t>(word);
}

// Minutes after today's local midnight of a start stamp (seconds since 1970):
// its UTC date's midnight read as local time, rounded to whole minutes.
double StartTimeOfDay(uint32_t stamp)
{
    // Example for a zone two hours ahead of UTC: stamp 108000 is 06:00 UTC on 2 January 1970.
    // Local midnight of that date is 79200, the difference 28800 seconds, the result 480 minutes,
    // which is 08:00 local time.
    const time_t seconds = static_cast<time_t>(stamp);
    struct tm utc {};
    gmtime_r(&seconds, &utc);
    struct tm midnight {};
    midnight.tm_year = utc.tm_year;
    midnight.tm_mon = utc.tm_mon;
    midnight.tm_mday = utc.tm_mday;
    // A negative value lets mktime find out whether daylight saving applies on that date.
    midnight.tm_isdst = -1;
    const time_t local = mktime(&midnight);
    if (local == static_cast<time_t>(-1))
        return 0.0;
    return std::floor((static_cast<double>(seconds - local) + 30.0) / 60.0);
}

} // namespace

CLightOverTimeViewModel::CLightOverTimeViewModel(CChartContainerModel& container, ILightOverTimeViewHost* host)
    : m_Container(container), m_pHost(host)
{
    m_Container.SetOwner(this);
    GetObserverNotification().Register(this);
}

CLightOverTimeViewModel::~CLightOverTimeViewModel()
{
    {
        // Detaching touches the nodes' observer lists, so it happens under the global lock and
        // before this observer is unregistered.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CLightOverTimeView::OnDestroy");
        DetachFromAllNodes();
    }
    GetObserverNotification().Unregister(this);
    // Another model may have become the container's owner by now; its registration must stay.
    if (m_Container.GetOwner() == this)
        m_Container.SetOwner(nullptr);
}

// Gives null when no node is set, the node is gone or it is of another type. Callers hold the
// global lock from this call until they are done with the entry, otherwise the node could vanish
// between the check and its use.
CXEventBase* CLightOverTimeViewModel::LiveEntry() const
{
    return dynamic_cast<CXEventBase*>(IsNodeAlive(m_pNode));
}

// Setting the node already shown does nothing, so pending edits survive it. Null only forgets the
// node and leaves the chart in place; ClearLoTView is what removes the chart.
void CLightOverTimeViewModel::SetLoTNode(CXNode* node)
{
    if (node == m_pNode)
        return;
    m_pNode = node;
    if (node != nullptr)
        GetPointsFromLoT();
}

int32_t CLightOverTimeViewModel::DawnMinutes()
{
    return static_cast<int32_t>(ResolveTimeOfDay(TimeOfDayWord(TOD_AfterDawn, 0)) / 60);
}

int32_t CLightOverTimeViewModel::DuskMinutes()
{
    return static_cast<int32_t>(ResolveTimeOfDay(TimeOfDayWord(TOD_AfterDusk, 0)) / 60);
}

std::vector<ChartPoint> CLightOverTimeViewModel::ChartPointsFromStored(const std::vector<LoTPoint>& stored, bool& dawn,
                                                                       bool& dusk)
{
    dawn = false;
    dusk = false;
    std::vector<ChartPoint> points;
    // An entry without points gets a flat curve over the whole day: two points at minutes 0 and
    // 1440, both at level 100 and 140 mirek.
    if (stored.empty()) {
        ColourValue colour;
        colour.SetMirek(kDefaultMirek);
        for (double x : {0.0, 1440.0}) {
            ChartPoint point(x, 100.0);
            point.SetColour(colour);
            points.push_back(point);
        }
        return points;
    }
    const int32_t dawnMinutes = DawnMinutes();
    const int32_t duskMinutes = DuskMinutes();
    // Level taken over by a point that keeps the previous one; a first point of that sort is drawn
    // at 100.
    double previous = 100.0;
    for (const LoTPoint& item : stored) {
        double x = 0.0;
        // Dawn and dusk points are stored relative to that event. With dawn at minute 360, a
        // stored -30 on the dawn base is drawn at 330. An unknown time base is drawn at 0.
        switch (item.timeBase) {
        case 0: x = item.minutes; break;
        case kTimeBaseDawn: x = item.minutes + dawnMinutes; break;
        case kTimeBaseDusk: x = item.minutes + duskMinutes; break;
        default: break;
        }
        ChartPoint point(x, 0.0);
        // The borrowed level is for drawing only; signFlag remembers that the point has none of
        // its own, and StoredFromChartPoints writes kKeepLevel back for it.
        if (item.intensity == kKeepLevel) {
            point.y = previous;
            point.signFlag = true;
        } else {
            point.y = item.intensity <= kFullLevel ? static_cast<double>(item.intensity / kLevelsPerPercent)
                                                   : static_cast<double>(item.intensity);
            previous = point.y;
        }
        point.SetColour(ColourOf(item));
        point.pointType = item.timeBase;
        dawn = dawn || item.timeBase == kTimeBaseDawn;
        dusk = dusk || item.timeBase == kTimeBaseDusk;
        points.push_back(point);
    }
    return points;
}

// Times are counted from the first point, so a curve drawn from minute 60 is stored from 0 and its
// point at 90 becomes 30. Dawn and dusk points then lose the minutes of their event: with the
// first point at 0 and dawn at 360, a dawn point at 330 is stored as -30. Fractions of a minute
// are cut off towards zero.
std::vector<LoTPoint> CLightOverTimeViewModel::StoredFromChartPoints(const std::vector<ChartPoint>& points)
{
    std::vector<LoTPoint> stored;
    if (points.empty())
        return stored;
    const double t0 = points.front().x;
    const int32_t dawnMinutes = DawnMinutes();
    const int32_t duskMinutes = DuskMinutes();
    for (const ChartPoint& point : points) {
        LoTPoint item;
        item.intensity = point.signFlag ? kKeepLevel : LevelWordOf(point.y);
        item.timeBase = static_cast<uint8_t>(point.pointType);
        double t = point.x - t0;
        if (point.pointType == static_cast<int32_t>(kTimeBaseDawn))
            t -= dawnMinutes;
        else if (point.pointType == static_cast<int32_t>(kTimeBaseDusk))
            t -= duskMinutes;
        item.minutes = static_cast<int16_t>(static_cast<int64_t>(t));
        StoreColour(point.colour, item);
        stored.push_back(item);
    }
    return stored;
}

void CLightOverTimeViewModel::ReadStartFlags(const CXEventBase& entry)
{
    m_bStartDiffers = entry.GetLoTSecondTime() != entry.GetLoTBaseTime();
    m_bRepeatNotOneDay = entry.GetLoTRepeatMinutes() != 1440;
}

void CLightOverTimeViewModel::GetPointsFromLoT()
{
    // Removes the previous entry's marker first, because UpdateFromLoT sets one only if the new
    // entry has a second time.
    m_Container.SetStartMarker(-1.0, false);
    std::vector<LoTPoint> stored;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CLightOverTimeView::GetPointsFromLoT");
        // Without a live entry the stored list stays empty and the default curve is shown.
        // UpdateFromLoT takes the global lock again inside this block, so the lock must allow
        // nested entry by the same thread.
        if (CXEventBase* entry = LiveEntry()) {
            UpdateFromLoT();
            if (const CColourAndIntensityPointsField* field = entry->GetLoTPoints())
                stored = field->GetPoints();
            ReadStartFlags(*entry);
            m_Container.optionFlag = entry->GetLoTOption(0);
            AttachNodeToObserver(entry);
        }
    }
    std::vector<ChartPoint> points = ChartPointsFromStored(stored, m_bDawn, m_bDusk);
    if (stored.empty()) {
        m_Container.SetColourKind(kKindTemperature, false);
    } else {
        // The first point whose kind is not 255 decides the colour kind of the chart. If all
        // points are of kind 255, the container keeps the kind it had.
        for (const ChartPoint& point : points) {
            if (point.colour.GetKind() != kKindIntensity) {
                m_Container.SetColourKind(point.colour.GetKind(), false);
                break;
            }
        }
    }
    if (m_ChartIndex != -1)
        m_Container.RemoveChart(m_ChartIndex, true);
    m_ChartIndex = m_Container.AddChart(true, false, "LoT", GetLang().GetText(kLevelAxisText), 3, 0, kLineWidth, 0.0f,
                                        kLineColour, points, true);
    m_Container.SetCurrentChart(m_ChartIndex);
    SetAxisNames();
    m_Container.ClearChartSelection();
    m_Container.moveMode1 = 0;
    m_Container.moveMode2 = 0;
    OnChartPointChanged(false);
    if (CLoTChart* chart = GetLoTChart())
        chart->SetNode(m_pNode);
    m_bPending = false;
    if (m_pHost != nullptr)
        m_pHost->UpdatePaneCaption();
}

bool CLightOverTimeViewModel::SetPointsToLoT()
{
    // The chart shown; after a preset replaced the charts, the first one.
    const std::vector<ChartPoint>* points = m_Container.GetChartPoints(m_ChartIndex);
    if (points == nullptr)
        points = m_Container.GetChartPoints(0);
    // Converted before the lock is taken, since only the container is read here. With no chart at
    // all, the list to be written is empty.
    const std::vector<LoTPoint> stored = points != nullptr ? StoredFromChartPoints(*points) : std::vector<LoTPoint>{};
    bool written = false;
    bool refused = false;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CLightOverTimeView::SetPointsToLoT");
        CXEventBase* entry = LiveEntry();
        CColourAndIntensityPointsField* field = entry != nullptr ? entry->GetLoTPoints() : nullptr;
        if (field != nullptr) {
            // The field may refuse the list; then neither the hardware nor the option is touched.
            if (field->SetPoints(stored)) {
                entry->UpdateHardware(true, true);
                entry->SetLoTOption(0, m_Container.optionFlag, false);
                written = true;
            } else {
                refused = true;
            }
        }
    }
    // The warning waits until the lock block has ended, so the global lock is not held while the
    // user reads it.
    if (refused) {
        // The edits stay pending: the user may delete points and apply again.
        ShowWarning("The routing entry holds at most " +
                        std::to_string(CColourAndIntensityPointsField::kMaxBytes /
                                       CColourAndIntensityPointsField::kPointSize) +
                        " points; the curve of " + std::to_string(stored.size()) + " points was not applied.",
                    GetLang().GetText(kCaptionText));
        return false;
    }
    // Without a live entry or its points field nothing was written; the edits stay pending and the
    // result is false.
    if (written)
        m_bPending = false;
    return written;
}

void CLightOverTimeViewModel::UpdateFromLoT()
{
    // While the user drags the start marker, values from the entry must not move it.
    if (m_Container.IsDraggingStartMarker())
        return;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CLightOverTimeView::UpdateFromLoT");
    CXEventBase* entry = LiveEntry();
    if (entry == nullptr)
        return;
    m_bOptionFlag = entry->GetLoTOption(0) != 0;
    m_Container.optionFlag = entry->GetLoTOption(0);
    // The start stamp counts only while option 1 is set and the entry's state is not 0; otherwise
    // the time of day is 0.
    double timeOfDay = 0.0;
    if (entry->GetLoTOption(1) != 0 && entry->GetState() != 0)
        timeOfDay = StartTimeOfDay(entry->GetTransientWord(CXEventBase::kTrLoTStart));
    m_Container.startTimeOfDay = timeOfDay;
    ReadStartFlags(*entry);
    // A second time of -1 means none and leaves the marker as it is. Other values are divided by
    // 60 for the chart's minute axis, so 5400 puts the marker at 90.
    if (entry->GetLoTSecondTime() != -1)
        m_Container.SetStartMarker(entry->GetLoTSecondTime() / 60.0, true);
}

void CLightOverTimeViewModel::SetTime(double minutes)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CLightOverTimeView::SetTime");
    // Any negative time becomes -1, even -0.5; others lose their fraction, so 90.7 is set as 90.
    if (CXEventBase* entry = LiveEntry())
        entry->SetLoTStartMinutes(minutes < 0 ? -1 : static_cast<int32_t>(minutes));
}

void CLightOverTimeViewModel::LoadPresetFile(const std::string& path)
{
    // The container takes the preset's charts only when all of it read, so
    // an unreadable file leaves the chart shown.
    if (m_Container.LoadCharts(path) != 0)
        return;
    // The preset replaced the charts, so the old index no longer holds and the new chart has to be
    // given the node. The entry itself keeps its old curve until the edits are applied, hence the
    // pending mark.
    m_ChartIndex = m_Container.GetCurrentChartIndex();
    if (CLoTChart* chart = GetLoTChart())
        chart->SetNode(m_pNode);
    m_Container.SetStartMarker(-1.0, true);
    m_bPending = true;
    if (m_pHost != nullptr)
        m_pHost->RepaintNow();
}

void CLightOverTimeViewModel::SavePresetFile(const std::string& path)
{
    if (m_Container.SaveCharts(path, false) == CChartContainerModel::kSaveNothingToSave)
        GetUserDialogs().Ask("Save Failed\n Select the visible chart to save it\nor remove the selection to save all "
                             "visible charts\nand try again",
                             std::string(), DialogIcon::Error, DB_OK, DA_OK);
}

// Drops pending edits without asking, so a caller that wants to keep them has to ask first. The
// index, node and flag are reset before the host is called, because the repaint and the caption
// read them.
void CLightOverTimeViewModel::ClearLoTView()
{
    if (m_ChartIndex != -1)
        m_Container.RemoveChart(m_ChartIndex, true);
    m_ChartIndex = -1;
    m_pNode = nullptr;
    m_bPending = false;
    if (m_pHost != nullptr) {
        m_pHost->RepaintNow();
        m_pHost->UpdatePaneCaption();
    }
}

void CLightOverTimeViewModel::SetColourKind(uint8_t kind)
{
    m_Container.SetColourKind(kind, true);
    m_bPending = true;
    if (m_pHost != nullptr)
        m_pHost->RepaintNow();
    OnChartPointChanged(false);
}

std::string CLightOverTimeViewModel::GetDescription() const
{
    std::string text = GetLang().GetText(kCaptionText);
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CLightOverTimeView::GetDescription");
    if (CXEventBase* entry = LiveEntry())
        text += " - " + entry->GetName(0) + " - " + entry->GetStatusText();
    return text;
}

// Null when no chart is shown or when the chart at the index is of another class.
CLoTChart* CLightOverTimeViewModel::GetLoTChart() const
{
    return m_ChartIndex != -1 ? dynamic_cast<CLoTChart*>(m_Container.GetChart(m_ChartIndex)) : nullptr;
}

// Returns the current point's index, or -1 if there is none. The colours of all points are filled
// in even then, but level is written only along with a valid index and holds a level word, not a
// percentage. Without a chart neither is touched.
int CLightOverTimeViewModel::GetCurrentPoint(std::vector<ColourValue>& colours, uint16_t& level) const
{
    const CLoTChart* chart = GetLoTChart();
    if (chart == nullptr) {
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    colours.clear();
    for (const ChartPoint& point : chart->GetPoints())
        colours.push_back(point.colour);
    // The container's point index belongs to its current chart, so it counts only if that is the
    // chart shown here.
    const int32_t index = m_Container.GetCurrentChartIndex() == m_ChartIndex ? m_Container.GetCurrentPointIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= chart->GetPoints().size())
        return -1;
    const ChartPoint& point = chart->GetPoints()[static_cast<size_t>(index)];
    level = static_cast<uint16_t>(point.signFlag ? kKeepLevel : LevelWordOf(point.y));
    return index;
}

void CLightOverTimeViewModel::SetCurrentPointColour(const ColourValue& colour)
{
    const uint64_t word = colour.GetWord();
    // The colour word goes over in two halves: 0x785634120010 is passed as 0x34120010 and 0x7856.
    // If the container refuses, nothing becomes pending.
    if (!m_Container.SetPointColourValue(static_cast<uint32_t>(word), static_cast<uint32_t>(word >> 32), m_ChartIndex))
        return;
    m_bPending = true;
    if (m_pHost != nullptr)
        m_pHost->RepaintNow();
}

void CLightOverTimeViewModel::SetCurrentPointLevel(double level)
{
    CLoTChart* chart = GetLoTChart();
    const int32_t index = m_Container.GetCurrentPointIndex();
    if (chart == nullptr || index < 0 || static_cast<size_t>(index) >= chart->GetPoints().size())
        return;
    // Up to 100 the value is a percentage, above that a level word. The limit of 65535 keeps the
    // conversion to 16 bits in range.
    if (level > 100.0) {
        // Special words (keep the previous level, 51201) are kept as words.
        m_Container.SetPointLevel(static_cast<uint16_t>(std::min(level, 65535.0)), m_ChartIndex);
    } else {
        // The point now has a level of its own. If the flag stayed set, StoredFromChartPoints
        // would write kKeepLevel and the new level would be lost.
        chart->GetPoints()[static_cast<size_t>(index)].signFlag = false;
        m_Container.SetCurrentPointValue(level);
    }
    m_bPending = true;
    if (m_pHost != nullptr)
        m_pHost->RepaintNow();
}

void CLightOverTimeViewModel::SelectChartPoint(int index)
{
    if (m_ChartIndex == -1)
        return;
    // SelectPoint takes no chart index, so the chart has to be made current first.
    m_Container.SetCurrentChart(m_ChartIndex);
    m_Container.SelectPoint(index);
}

void CLightOverTimeViewModel::OnChartPointChanged(bool intensityOnly)
{
    ILoTFrame* frame = GetLoTFrame();
    if (frame == nullptr) {
        ReportAssert(kModule, 517);
        return;
    }
    const std::vector<uint32_t> refs{m_pHost != nullptr ? m_pHost->PickerRef() : 0u};
    uint32_t selection = 0xFFFFFFFFu;
    int pickerKind = 0;
    // Translates the container's colour kind into the pickers' own numbering: 16 becomes 2, 32
    // becomes 1 and 255 becomes 0. Other kinds also pass 0 but with a different selection word.
    switch (m_Container.GetColourKind()) {
    case kKindXY: pickerKind = 2; break;
    case kKindTemperature: pickerKind = 1; break;
    case kKindIntensity: pickerKind = 0; break;
    default: selection = 0xFFFF1FFFu; break;
    }
    frame->SetPickersLoTAttachment(true, 1);
    frame->SetPickersSelection(refs, selection, pickerKind, intensityOnly);
}

void CLightOverTimeViewModel::SetAxisNames()
{
    const CLang& lang = GetLang();
    m_Container.SetAxisNames(m_ChartIndex, lang.GetText(kTimeAxisText), lang.GetText(kLevelAxisText));
}

// Works in two steps: a call with a payload only queues the codes handled here, and a call without
// one carries them out and then clears them.
void CLightOverTimeViewModel::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    constexpr uint32_t kCodes = kCodeTransient | kCodeLanguage | kCodeRemoved;
    if (payload != nullptr) {
        if ((low & kCodes) != 0)
            AddPendingCodes(low & kCodes, 0);
        return;
    }
    if ((low & kCodeLanguage) != 0)
        OnLanguageChange();
    // Handled before the transient code: if both arrive together, the node is already forgotten
    // and UpdateFromLoT finds no entry. The chart drops its node pointer first, so it holds none
    // to a removed node while the view is being cleared.
    if ((low & kCodeRemoved) != 0) {
        if (CLoTChart* chart = GetLoTChart())
            chart->SetNode(nullptr);
        m_pNode = nullptr;
        ClearLoTView();
    }
    if ((low & kCodeTransient) != 0) {
        if (m_pHost != nullptr)
            m_pHost->UpdatePaneCaption();
        UpdateFromLoT();
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CLightOverTimeView::ObserverNotify");
        if (CXEventBase* entry = LiveEntry())
            entry->FieldChanged(8203);
    }
    ClearPendingCodes(low, high);
}

void CLightOverTimeViewModel::OnLanguageChange()
{
    if (m_pHost != nullptr)
        m_pHost->FrameLanguageChange();
    // The axis names were copied into the chart as text, so they must be set again in the new
    // language.
    if (m_ChartIndex != -1)
        SetAxisNames();
}
