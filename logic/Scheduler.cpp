/*
 * Keeps a set of timed entries armed against the clock and works out the sunrise and sunset they
 * share. A thread drives it: CustomThreadStart reads the clock and prepares the day, then each
 * pass of CustomEvents fires what is due and CalculateTimeout sets the next wait. Changes of
 * location or zone call RequestTimeChange, which raises an event, and the thread answers it by
 * filing every entry anew in TimeChange. Sun times are recalculated before entries are armed, at
 * midnight as after a time change. The type map and the group links are derived from the entries
 * and have to be rebuilt after the entries change.
 */
#include "logic/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/OleDay.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/TimeState.h"
#include "logic/RouterDeletionNotice.h"
#include "logic/Schedule.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SystemOptions.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "settings/MachineProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "logic/LocalDomain.h"

namespace {

constexpr const char* kModule = "Scheduler";
constexpr const char* kDesignModule = "Scheduler_w";

constexpr uint32_t kTextTypeName = 1665;
constexpr uint32_t kTextDurationTest = 600;
constexpr uint32_t kTextFunctionTest = 601;

// Feature words of the log lines: the scheduler, and the nodes.
constexpr uint32_t kFeatureScheduler = DF_SCHEDULER;
constexpr uint32_t kFeatureNodes = 1;

// Run-time option bit 2 of the system options ("Preferences"): this computer is
// the time source, so the router's zone follows the computer's even when it is
// live. Not the application state's bit 2, which tells that caching is complete.
constexpr uint32_t kPrefComputerIsTimeSource = 0x4;
// Discovery flags bit 2: the router keeps daylight-saving time.
constexpr uint32_t kDiscoDaylightBit = 0x4;
// Node status bit 0: the scheduler is disabled.
constexpr uint32_t kStatusDisabled = 0x1;
// The reason an entry is added with.
constexpr uint32_t kAddReason = 7;

constexpr double kPi = 3.141592653589793;
constexpr int32_t kDaySeconds = 86400;

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

// One row serves two uses. CreateDefaultSchedules takes all of it for an entry at a fixed address,
// while CreateEmergencyTestSchedules takes kind, nameText and code only and finds address and time
// itself.
struct BuiltInEntry {
    uint32_t address;
    uint32_t kind;
    uint32_t nameText;
    uint8_t code;
    uint32_t timeWord;
    uint32_t refNumber;
};

// The time words count seconds of the day, like the ones CreateEmergencyTestSchedules sets: 3600
// is 01:00 and 7200 is 02:00.
constexpr BuiltInEntry kBuiltInEntries[] = {
    {0, SK_EmergencyFunctionTest, kTextFunctionTest, CSchedule::kActionEmergencyFunctionTest, 3600, 0},
    {1, SK_EmergencyDurationTest, kTextDurationTest, CSchedule::kActionEmergencyDurationTest, 7200, 1},
};

} // namespace

// ---- Construction and destruction ----------------------------------------------------------

CScheduler::CScheduler(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXEventsBase(productId, id, productInfo)
{
    InitNodeData(std::make_unique<NodeDataWithBlock<196>>(this, &kSchedulerLayout));
    SetFlag(VersionsShown, true);
    // The queue adopts this lock when its thread starts.
    CreateOwnNodeLock("CXEvents::m_pcs");
}

CScheduler::~CScheduler()
{
    // The thread calls this class's operations: it must end while the class still exists.
    KillThreadAndEvents();
    DestructorHelper();
}

// The thread ends before the containers are emptied, since it could still be using them. The
// destructor has already called KillThreadAndEvents by then, so that call has to bear being
// repeated.
void CScheduler::DestructorHelper()
{
    KillThreadAndEvents();
    m_GroupLinks.clear();
    m_TypeMap.clear();
    CXQueue::DestructorHelper(false);
}

// ---- Node operations ------------------------------------------------------------------------------

bool CScheduler::DiffersFrom(const CXNode* other) const
{
    // The location alone is compared. A null node or one of another type gives a null cast and
    // counts as not different.
    const auto* scheduler = dynamic_cast<const CScheduler*>(other);
    if (scheduler == nullptr)
        return false;
    return scheduler->GetLatitude() != GetLatitude() || scheduler->GetLongitude() != GetLongitude();
}

void CScheduler::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                          uint16_t last)
{
    // The base class stores the value first, so the thread finds the new location when the event
    // wakes it.
    CXEventsBase::SetField(result, n, source, notify, first, last);
    if (n == kLocationField)
        RequestTimeChange();
}

void CScheduler::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    CXQueue::MessageIn(msg, replyBuffer);
    // Only a message whose chain is exactly as long as this node's level refreshes dawn and dusk;
    // this step does not arm the entries again.
    if (msg.GetChainWordCount() == GetLevel()) {
        ReCalculateDawnDusk_RealT();
        if (CSysXRoot* root = GetSystemRoot())
            root->NotifyObservers(ONT_UpdateNode, 0, root);
    }
}

void CScheduler::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!msg.HasOperation()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The parameter is read as a mask of fields, one bit per field number, so observers hear only
    // of a set that touches the location.
    if (msg.GetCommand() == SysXUIBrowseSet && (msg.GetParameter() & (1u << kLocationField)) != 0)
        NotifyObservers(ONT_UpdateNode, 0);
    // The qualified call is not virtual: a message taken from the queue does not pass through this
    // class's own MessageIn a second time.
    CXParent::MessageIn(msg, replyBuffer);
}

void CScheduler::UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context)
{
    // Asked beforehand so that the location text is built only when the line will be written.
    if (DiagShouldLog(kFeatureNodes, DL_WARNING)) {
        const std::string where = GetLocationText();
        DIAG_LOG(kFeatureNodes, DL_WARNING, 0, "Updating all version of %s", where.c_str());
    }
    SendToOtherRouters(routerNode, msg, context != 0);
}

uint32_t CScheduler::GetMaxChildren() const
{
    // "schdules" is the key's own spelling.
    return GetMachineProfile().GetUInt("Max schdules", kDefaultMaxSchedules);
}

uint32_t CScheduler::GetDescendantCount(bool /*ownChildrenToo*/) const
{
    // Entries are counted as leaves, so the answer is the same whatever the argument says.
    return GetChildCount();
}

std::string CScheduler::GetTypeName() const
{
    return GetLang().GetTextA(kTextTypeName);
}

bool CScheduler::ServiceBrenikNetQuery(BrenikNetMsg& /*query*/, uint8_t* /*reply*/, uint32_t& /*replyLength*/)
{
    return false;
}

uint16_t CScheduler::GetCRCLength() const
{
    // The location is each router's own: it stays out of the CRC.
    return static_cast<uint16_t>(CXNode::GetCRCLength() - GetFieldLength(kLocationField));
}

uint16_t CScheduler::GetCRCFieldMask() const
{
    // The mask lets through bits 0 to 2, 4 to 8 and 12. A field on any other bit stays out of the
    // CRC even when GetFieldMask reports it.
    return static_cast<uint16_t>(GetFieldMask() & 0x11F7);
}

uint32_t CScheduler::ConvertFromV4(const C42xNode* legacy)
{
    const uint32_t converted = CXEventsBase::ConvertFromV4(legacy);
    if (legacy == nullptr || !legacy->IsValid())
        return converted;
    // A zero length must be skipped, because length - 1 below is the last byte's index and would
    // wrap to 65535.
    const uint16_t length = legacy->GetFieldLength(2);
    if (length != 0) {
        // The buffer has the larger of the old and the current field length and starts as zeros.
        // An old field of 8 bytes read for a current one of 12 leaves the last 4 bytes zero, and a
        // longer old field still fits.
        std::vector<uint8_t> bytes(std::max<uint16_t>(length, GetFieldLength(kLocationField)), 0);
        if (legacy->GetFieldData(2, 0, static_cast<uint16_t>(length - 1), bytes.data())) {
            SetFieldResult result;
            SetField(result, kLocationField, bytes.data(), false);
        }
    }
    return converted;
}

bool CScheduler::AddSubNode(CXNode* node, uint32_t flags, bool changed)
{
    if (!CXEventsBase::AddSubNode(node, flags, changed))
        return false;
    auto* entry = dynamic_cast<CSchedule*>(node);
    // The base class has already taken the node in, so a child of another type is reported but the
    // result stays true.
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    // A clock that was never read would put the entry on 1 January 1970.
    if (m_Clock == 0)
        UpdateClock();
    entry->Arm(m_Clock);
    return true;
}

void CScheduler::StartThreads(int32_t priority)
{
    if (HasFlag(DesignOnly))
        return;
    // The thread has to exist before the request, since RequestTimeChange does nothing while there
    // is none. The event then makes the new thread file all entries through TimeChange.
    MyCreateThread(priority);
    RequestTimeChange();
}

bool CScheduler::DeleteChildUsingIndex(uint32_t address, uint32_t reason)
{
    CXNode* child = GetChild(address);
    if (child == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The timed list refers to the entry itself, so it is taken off before the deletion; otherwise
    // the list could lead the thread to a destroyed object.
    if (auto* timed = dynamic_cast<CXTNode*>(child); timed != nullptr && !HasNoThread())
        RemoveFromTimedList(timed, true);
    if (!CXEventsBase::DeleteChildUsingIndex(address, reason))
        return false;
    SetChangesPending(true);
    // Any value but 0 makes the next RebuildRoutingData collect the links again.
    m_GroupLinksDirty = 2;
    return true;
}

bool CScheduler::DeleteChildByID(uint32_t address, uint32_t reason)
{
    CXNode* child = GetChild(address);
    // Unlike in DeleteChildUsingIndex, an address without a child is an ordinary outcome here and
    // is not reported as an assertion.
    if (child == nullptr)
        return false;
    if (auto* timed = dynamic_cast<CXTNode*>(child); timed != nullptr && !HasNoThread())
        RemoveFromTimedList(timed, true);
    // Without the Design flag the child is a copy: it goes by another path that sends no notice to
    // the routers and marks neither pending changes nor stale group links.
    if (!HasFlag(Design)) {
        DeleteCopiedChild(address, reason);
        return true;
    }
    // The routers hear of the deletion.
    CRouterDeletionNotice notice(*child);
    if (!CXEventsBase::DeleteChildByID(address, reason))
        return false;
    // The notice was built from the child while it still existed, and it goes out only once the
    // deletion has succeeded.
    notice.SendToAllRouters(GetSystemRoot());
    SetChangesPending(true);
    m_GroupLinksDirty = 2;
    return true;
}

bool CScheduler::CheckScheduleLimit() const
{
    // No entries are counted. An enabled scheduler passes at once; a disabled one passes only
    // while the local node is live and the operation flag is 1.
    if ((GetNodeStatus() & kStatusDisabled) == 0)
        return true;
    return GetLocalNode().IsLive() && GetApplicationState().GetOperationFlag() == 1;
}

// ---- The thread --------------------------------------------------------------------------------------

uint32_t CScheduler::CustomThreadStart()
{
    // The global lock is taken before the node's own, and both are held until the return. Code
    // that needs both has to keep this order, or two threads could wait for each other for ever.
    CCSLockGuard system(&GetGlobalLock(), "CScheduler::CustomThreadStart");
    CCSLockGuard node(GetLock(), "CScheduler::CustomThreadStart");
    // The clock is read before any entry is made, because AddSubNode arms new entries with
    // m_Clock.
    UpdateClock();
    CXNode* app = GetAppRoot();
    // The built-in schedules are no edit of the design, but an edit the user
    // made before this thread started stays one.
    const bool building = app != nullptr && app->HasFlag(CXNode::Building);
    // The root made them before this thread started; only an entry still
    // missing is made here.
    if (!IsLive())
        CreateDefaultSchedules();
    ReCalculateDawnDusk_RealT();
    if (app == nullptr)
        ReportAssert(kModule, __LINE__);
    else if (!building)
        app->SetFlag(CXNode::Building, false);
    return 0;
}

void CScheduler::CustomEvents(uint32_t event)
{
    if (event == EventTimeChange) {
        // Reset before the work, so that a change requested while it runs sets the event again and
        // gets its own pass.
        MyResetEvent(EventTimeChange);
        SyncRouterTimeZone();
    }
    if (!HasNoThread())
        ServiceTimedList(m_Clock, true);
    // Runs after the due entries have been served, so the wait is measured to what is still on the
    // list.
    CalculateTimeout();
    if (event == EventWakeup)
        MyResetEvent(EventWakeup);
}

void CScheduler::CalculateTimeout()
{
    const uint32_t now = m_Clock;
    if (now >= m_NextMidnight) {
        // A new day: new sun times, and every entry once more.
        ReCalculateDawnDusk_RealT();
        ArmAllSchedules(now);
        // Rounds down to the start of the day and adds one day: 200000 gives 200000 - 27200 +
        // 86400 = 259200. A time exactly on midnight gives the following midnight, so the day
        // change runs once.
        m_NextMidnight = now - now % kSecondsPerDay + kSecondsPerDay;
        // Entries just armed may be due in this very second, so the list is served once more
        // before the wait is worked out.
        if (!HasNoThread())
            ServiceTimedList(now, true);
    }
    const CXTNode* head = GetTimedListHead();
    // Without entries the thread still wakes at midnight for the new sun times; it sleeps without
    // limit only when no midnight is set either.
    if (head == nullptr && m_NextMidnight == kNoMidnight) {
        SetEventTimeOut(kNoTimeout);
        return;
    }
    const uint32_t target = head != nullptr ? head->GetNextTime() : m_NextMidnight;
    // Catches a target that is already reached before the unsigned subtraction below could wrap,
    // and asks for the shortest wait instead.
    if (target <= now) {
        SetEventTimeOut(1);
        return;
    }
    // 10 ms units; a wait beyond the 32-bit word waits as long as it can.
    const uint64_t wait = uint64_t{target - now} * 100 - std::min<uint32_t>(m_ClockHundredths, 99);
    // Five seconds to go with 30 hundredths of the current one gone gives 500 - 30 = 470 units, or
    // 4.7 s. Capping the hundredths at 99 keeps the wait at 1 or more, and stopping at kNoTimeout
    // - 1 keeps a long wait from being taken for an endless one.
    SetEventTimeOut(static_cast<uint32_t>(std::min<uint64_t>(wait, kNoTimeout - 1)));
}

// Only raises the event; the work is done later on the scheduler's thread. Without a thread the
// request is dropped, so a caller that needs the result then has to recalculate and arm by itself.
void CScheduler::RequestTimeChange()
{
    if (!HasNoThread())
        MySetEvent(EventTimeChange);
}

void CScheduler::TimeChange()
{
    const uint32_t now = m_Clock;
    DIAG_LOG(kFeatureScheduler, DL_INFO, 0, "\x1b" "36mCScheduler::TimeChange %lu\n", static_cast<unsigned long>(now));
    if (!HasNoThread()) {
        // What fell due before the change still fires; the rest is filed anew.
        ServiceTimedList(now - 1, false);
        // Emptied before the entries are armed again, so that none stays filed under a time from
        // before the change. The pass above stops one second short of now, which leaves entries
        // due right now to the new filing.
        ClearTimedList();
    }
    m_NextMidnight = now - now % kSecondsPerDay + kSecondsPerDay;
    ReCalculateDawnDusk_RealT();
    ArmAllSchedules(now);
    if (!HasNoThread())
        TraceTheList();
}

// Brings the zone offset in the local domain's record into line with the computer's, if the
// computer is the time source or the router is not live. TimeChange follows in either case,
// whether or not the record was altered.
void CScheduler::SyncRouterTimeZone()
{
    if ((GetSystemOptions().GetPreferences() & kPrefComputerIsTimeSource) != 0 || !IsLive()) {
        int32_t offset = 0;
        bool daylight = false;
        GetZoneOffset(TimeState::RouterZoneOverride.load(std::memory_order_relaxed), offset, daylight);
        // Offsets count seconds west, so daylight time lowers them: with an hour of daylight time,
        // -3600 for a zone one hour east becomes -7200.
        if (daylight)
            offset -= kDaylightSeconds;
        if (CXDomain* local = LocalDomainOf(*this); local != nullptr && local->CopyDiscoMsg().GetTimeZoneOffset() != offset)
            local->ChangeDiscoMsg([offset](CDiscoMsg& record) { return record.SetTimeZoneOffset(offset); }, false);
    }
    TimeChange();
}

void CScheduler::ArmAllSchedules(uint32_t now)
{
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Each entry works out its next time from now and the current dawn and dusk, so callers
    // refresh the sun times first.
    for (CSchedule* entry : GetSchedules())
        entry->Arm(now);
}

// Returns the children that are entries, in the order of the child list, and passes over other
// types. The pointers are not owned and hold only as long as the children do.
std::vector<CSchedule*> CScheduler::GetSchedules() const
{
    std::vector<CXNode*> children;
    GetChildren(children);
    std::vector<CSchedule*> entries;
    entries.reserve(children.size());
    for (CXNode* child : children) {
        if (auto* entry = dynamic_cast<CSchedule*>(child))
            entries.push_back(entry);
    }
    return entries;
}

// ---- Location ---------------------------------------------------------------------------------------------

int32_t CScheduler::GetLocationWord(LocationWord word) const
{
    const NodeData* data = GetNodeData();
    // A node without data reads as 0, which a caller can't tell from a stored zero.
    if (data == nullptr)
        return 0;
    // Words are stored unsigned; the cast back restores the sign, so 34 degrees south, stored as
    // -122400 arc seconds, comes back negative.
    return static_cast<int32_t>(data->GetFieldU32(kLocationField, word));
}

// SetLocationAndTime takes the result as "the word changed"; it is also false when the node has no
// data.
bool CScheduler::SetLocationWord(LocationWord word, int32_t value)
{
    NodeData* data = GetNodeData();
    if (data == nullptr)
        return false;
    return data->SetFieldU32(kLocationField, word, static_cast<uint32_t>(value), false) != 0;
}

void CScheduler::SetLocationAndTime(uint32_t now, int32_t longitude, int32_t latitude, bool send)
{
    bool changed = SetLocationWord(kLongitude, longitude);
    // The write stands to the left of the || so that it runs even when an earlier word has already
    // changed; the other way round it would be skipped.
    changed = SetLocationWord(kLatitude, latitude) || changed;
    changed = SetLocationWord(kZoneOffset, GetSystemZoneBiasSeconds()) || changed;
    MarkFieldsChanged(static_cast<uint16_t>(1u << kLocationField));
    if (send)
        UpdateHardware(true, true);
    if (changed)
        RequestTimeChange();
    // Done here as well as through the event, so sun times and entries are up to date on return
    // and also for a scheduler without a thread.
    ReCalculateDawnDusk_RealT();
    ArmAllSchedules(now);
    // The workgroup remembers its location for the next design.
    CXDomain* local = LocalDomainOf(*this);
    if (local != nullptr) {
        const CDiscoMsg record = local->CopyDiscoMsg();
        if (!record.GetWorkgroupName().empty())
            WriteWorkgroupLocation(record, longitude, latitude);
    }
}

// Fills the location words directly, past SetField, so no time change is requested and nothing is
// recalculated here. The zone word is set in any case; longitude and latitude keep their values
// unless a stored location can be read.
void CScheduler::LoadLocation()
{
    SetLocationWord(kZoneOffset, ZoneSecondsWest());
    // The location is the one of the workgroup this program is in, also for the
    // scheduler of an upload root, whose own local domain has no workgroup.
    const CDiscoMsg record = GetLocalNode().CopyDiscoMsg();
    int32_t latitude = 0;
    int32_t longitude = 0;
    if (record.GetWorkgroupName().empty() || !ReadWorkgroupLocation(record, longitude, latitude))
        return;
    SetLocationWord(kLongitude, longitude);
    SetLocationWord(kLatitude, latitude);
}

// ---- Sunrise and sunset -----------------------------------------------------------------------------------

int32_t CScheduler::ZoneSecondsWest()
{
    // A zone taken over from the router comes before the computer's. Both count seconds west of
    // Greenwich, so a zone one hour east is -3600.
    if (TimeState::RouterZoneOverride.load(std::memory_order_relaxed))
        return TimeState::RouterZoneOffset.load(std::memory_order_relaxed);
    return GetSystemZoneBiasSeconds();
}

// Chooses its source by the same flag as ZoneSecondsWest, so that offset and daylight state
// describe the same zone.
bool CScheduler::ZoneDaylight()
{
    if (TimeState::RouterZoneOverride.load(std::memory_order_relaxed))
        return TimeState::RouterZoneDaylight.load(std::memory_order_relaxed);
    return TimeState::DaylightSavingActive.load(std::memory_order_relaxed);
}

// Works from its arguments alone, with north and east positive, and returns seconds of the local
// standard-time day. Regular results are not wrapped into one day: on the equator at longitude 180
// with zone 0, solar noon falls near second 0 and sunrise near -21600.
SunTimes CScheduler::ComputeSunTimes(int32_t day, int32_t month, int32_t year, double latitudeDegrees,
                                     double longitudeDegrees, double zoneHoursEast)
{
    // The NOAA solar calculator's equations (Meeus), at local noon of the date.
    const double tz = zoneHoursEast;
    // OLE day 0 begins at Julian day 2415018.5; the half day moves to noon and the zone term to
    // universal time. For 1 January 2000 in zone 0 this is 36526 + 2415018.5 + 0.5 = 2451545.0,
    // which makes t zero.
    const double julianDay = DateToOleDay(day, month, year) + 2415018.5 + 0.5 - tz / 24.0;
    // The polynomials below expect Julian centuries of 36525 days since that noon.
    const double t = (julianDay - 2451545.0) / 36525.0;

    const double meanLongitude = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double m = Radians(meanAnomaly);
    const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                          std::sin(2 * m) * (0.019993 - 0.000101 * t) + std::sin(3 * m) * 0.000289;
    const double omega = 125.04 - 1934.136 * t;
    // Turns the true longitude into the apparent one: the constant is the aberration, and the sine
    // term is the nutation that follows the moon's node omega.
    const double apparentLongitude = meanLongitude + centre - 0.00569 - 0.00478 * std::sin(Radians(omega));
    const double meanObliquity = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = meanObliquity + 0.00256 * std::cos(Radians(omega));
    const double declination = std::asin(std::sin(Radians(obliquity)) * std::sin(Radians(apparentLongitude)));

    const double y = std::pow(std::tan(Radians(obliquity) / 2.0), 2);
    const double l0 = Radians(meanLongitude);
    const double e = eccentricity;
    // In minutes, by which a sundial runs ahead of the clock. The bracket is in radians, and the
    // sun moves one degree in 4 minutes.
    const double equationOfTime =
        4.0 * Degrees(y * std::sin(2 * l0) - 2 * e * std::sin(m) + 4 * e * y * std::sin(m) * std::cos(2 * l0) -
                      0.5 * y * y * std::sin(4 * l0) - 1.25 * e * e * std::sin(2 * m));

    const double latitude = Radians(latitudeDegrees);
    // Cosine of the angle between solar noon and the moment the sun stands at kSunZenithDegrees.
    // Outside -1 to 1 the sun does not reach that height on this day.
    const double cosHourAngle = std::cos(Radians(kSunZenithDegrees)) / (std::cos(latitude) * std::cos(declination)) -
                                std::tan(latitude) * std::tan(declination);
    // Solar noon as a fraction of the local day. At longitude 15 in zone +1, with an equation of
    // time of 0, it is (720 - 60 + 60) / 1440 = 0.5, or 12:00.
    const double noon = (720.0 - 4.0 * longitudeDegrees - equationOfTime + 60.0 * tz) / 1440.0;

    SunTimes times;
    // Written as a negated range so that a NaN also ends up here; it would fail both comparisons
    // and otherwise reach acos and a conversion to integer that is undefined for it.
    if (!(cosHourAngle >= -1.0 && cosHourAngle <= 1.0)) {
        // No sunrise or sunset today. Polar day: the day runs from the first
        // second to the last; polar night: dawn and dusk meet at solar noon,
        // where short days end up as they shrink.
        times.polar = true;
        times.sunUp = cosHourAngle < -1.0;
        if (times.sunUp) {
            times.sunrise = 0;
            times.sunset = kDaySeconds - 1;
        } else {
            times.sunrise = static_cast<int32_t>(std::trunc(noon * kDaySeconds));
            times.sunset = times.sunrise;
        }
        return times;
    }
    const double hourAngle = Degrees(std::acos(cosHourAngle));
    // The hour angle in degrees times 4 is minutes. With noon at 0.5 and an angle of 90, sunrise
    // is (0.5 - 0.25) * 86400 = 21600, or 06:00, and sunset 64800, or 18:00.
    times.sunrise = static_cast<int32_t>(std::trunc((noon - 4.0 * hourAngle / 1440.0) * kDaySeconds));
    times.sunset = static_cast<int32_t>(std::trunc((noon + 4.0 * hourAngle / 1440.0) * kDaySeconds));
    return times;
}

void CScheduler::CalculateSunriseSunset(int32_t& sunrise, int32_t& sunset)
{
    uint32_t now = MyTimeNow(false, true);
    const bool daylight = TimeState::DaylightSavingActive.load(std::memory_order_relaxed);
    // The calculation wants the standard-time date: with an hour of daylight time, 00:30 on 1 July
    // still belongs to 30 June.
    if (daylight)
        now -= kDaylightSeconds;
    std::tm date{};
    if (!MyTime(now).ToTm(date)) {
        ReportAssert(kModule, __LINE__);
        // Both outputs are left untouched on this path, so the caller has to initialise them.
        return;
    }
    const int32_t day = date.tm_mday;
    const int32_t month = date.tm_mon + 1;
    const int32_t year = date.tm_year + 1900;
    // The location is stored in arc seconds: 188100 / 3600 is 52.25 degrees.
    const double latitude = GetLatitude() / 3600.0;
    const double longitude = GetLongitude() / 3600.0;
    // Seconds west to hours east, the half and quarter hours of some zones kept.
    const double zoneHoursEast = -static_cast<double>(ZoneSecondsWest()) / 3600.0;

    const SunTimes times = ComputeSunTimes(day, month, year, latitude, longitude, zoneHoursEast);
    sunrise = times.sunrise;
    sunset = times.sunset;
    if (times.polar) {
        DIAG_LOG(kFeatureScheduler, DL_WARNING, 0,
                 "\x1b" "33mCScheduler::CalculateSunriseSunset: no sunrise or sunset on %04d-%02d-%02d at latitude %d "
                 "(polar %s): sunrise %d, sunset %d",
                 year, month, day, static_cast<int>(GetLatitude()), times.sunUp ? "day" : "night",
                 static_cast<int>(sunrise), static_cast<int>(sunset));
        // A whole day of sun is the whole day in daylight time too.
        if (times.sunUp)
            return;
    }
    // The times so far are in standard time, so an hour of daylight time moves a sunrise of 21600
    // to 25200. Polar night is shifted too and keeps both times equal; a polar day has returned
    // above, as its sunset of 86399 would leave the day.
    if (daylight) {
        sunrise += kDaylightSeconds;
        sunset += kDaylightSeconds;
    }
}

void CScheduler::ReCalculateDawnDusk_RealT()
{
    // The lines marked DiscoMsg print what ZoneSecondsWest and ZoneDaylight choose, not the local
    // domain's record; those marked Scheduler print this node's own words, so the two can be
    // compared.
    if (DiagShouldLog(kFeatureScheduler, DL_DETAIL)) {
        DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0,
                 "\x1b" "38mReCalculateDawnDusk_RealT:                             Lat: %d, Long:  %d",
                 static_cast<int>(GetLatitude()), static_cast<int>(GetLongitude()));
        DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38mReCalculateDawnDusk_RealT timeZoneTimeDiff (DiscoMsg)  %d",
                 static_cast<int>(ZoneSecondsWest()));
        DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38mReCalculateDawnDusk_RealT timeZoneTimeDiff (Scheduler) %d",
                 static_cast<int>(GetZoneOffsetWord()));
        DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38mReCalculateDawnDusk_RealT DST (DiscoMsg)               %d",
                 ZoneDaylight() ? 1 : 0);
        DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38mReCalculateDawnDusk_RealT DST (Scheduler)              %d",
                 static_cast<int>(GetDaylightWord()));
    }
    // CalculateSunriseSunset may return without setting them, and then zeros are passed on.
    int32_t sunrise = 0;
    int32_t sunset = 0;
    CalculateSunriseSunset(sunrise, sunset);
    // The last argument selects the time, 0 for sunrise and 1 for sunset, the order in which
    // LogSolarTimes reads the pair.
    SetDawnDusk(0, sunrise, 0);
    SetDawnDusk(0, sunset, 1);
    LogSolarTimes();
}

void CScheduler::LogSolarTimes() const
{
    if (!DiagShouldLog(kFeatureScheduler, DL_DETAIL))
        return;
    DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38m\t::Scheduler::DST: %u", static_cast<unsigned>(GetDaylightWord()));
    DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38m\t::Scheduler::TimeDiff: %u",
             static_cast<unsigned>(GetZoneOffsetWord()));
    DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38m\t::Scheduler::Lat: %u Long %u",
             static_cast<unsigned>(GetLatitude()), static_cast<unsigned>(GetLongitude()));
    const uint32_t sunrise = static_cast<uint32_t>(TimeState::DawnDuskSeconds[0].load(std::memory_order_relaxed));
    const uint32_t sunset = static_cast<uint32_t>(TimeState::DawnDuskSeconds[1].load(std::memory_order_relaxed));
    // The value is already a local second of the day, so it is formatted without a zone shift:
    // 21600 prints as 06:00:00.
    const std::string rise = MyTime(sunrise).FormatGMT("SUNRISE %H:%M:%S");
    const std::string set = MyTime(sunset).FormatGMT("SUNSET %H:%M:%S");
    DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38m\t::Scheduler::%s", rise.c_str());
    DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38m\t::Scheduler::%s", set.c_str());
    if (const CXDomain* local = LocalDomainOf(*this)) {
        DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38m::Disco\t\ttimeZoneTimeDiff %d\n",
                 static_cast<int>(local->CopyDiscoMsg().GetTimeZoneOffset()));
        DIAG_LOG(kFeatureScheduler, DL_DETAIL, 0, "\x1b" "38m::Disco\t\tDisco DST %d\n",
                 (local->GetDiscoFlags() & kDiscoDaylightBit) != 0 ? 1 : 0);
    }
}

// ---- Built-in and emergency-test entries --------------------------------------------------------------------

void CScheduler::CreateDefaultSchedules()
{
    for (const BuiltInEntry& builtIn : kBuiltInEntries) {
        // An address that is taken is left as it is, so a repeated run neither duplicates an entry
        // nor overwrites changes made to it.
        if (GetChild(builtIn.address) != nullptr)
            continue;
        CXNode* node =
            InsertNodeAtAddress(builtIn.address, CProductId(builtIn.kind), GetLang().GetTextA(builtIn.nameText));
        auto* entry = dynamic_cast<CSchedule*>(node);
        if (entry == nullptr)
            continue;
        if (entry->HasField(13))
            entry->SetRefNumber(builtIn.refNumber, false);
        // Group 0 stands for no particular group; RebuildRoutingData passes over such entries. The
        // same word serves as trigger and action.
        const uint32_t word = BigSceneType(0, 1, 0, builtIn.code).Word();
        entry->SetTrigger(word, false);
        entry->SetAction(word, false);
        entry->BuildGroupAssociations();
        entry->SetConditionRef(kConditionAlways, false);
        entry->SetTimeWord(builtIn.timeWord, false);
        entry->SetOptionBit(CXEventBase::kOptSearchFlag, true, false);
        // Comes last so that it also clears the marks left by the setters above; a built-in entry
        // does not count as edited.
        entry->ClearModified();
    }
}

uint32_t CScheduler::NextWholeMinute()
{
    const uint32_t now = MyTimeNow(false, true);
    const uint32_t ofDay = now % kSecondsPerDay;
    // Returns a second of the day: 3725 (01:02:05) gives 3600 + 120 + 60 = 3780, or 01:03. A time
    // exactly on a minute moves to the next one, and the last minute of the day gives 86400.
    return ofDay / 3600 * 3600 + ofDay % 3600 / 60 * 60 + 60;
}

bool CScheduler::IsEmergencyTestEntry(const CSchedule& entry)
{
    const uint8_t code = entry.GetActionCode();
    return code == CSchedule::kActionEmergencyFunctionTest || code == CSchedule::kActionEmergencyDurationTest;
}

void CScheduler::CreateEmergencyTestSchedules()
{
    CSysXRoot* root = GetSystemRoot();
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<uint32_t> collected;
    root->CollectGroupsForRemoval(collected);
    std::vector<uint32_t> groups;
    for (uint32_t group : collected) {
        // Each group is kept once, in the order of first appearance; a repeated group would
        // otherwise get a second pair of test entries.
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    }
    const uint32_t start = NextWholeMinute();
    for (size_t i = 0; i < groups.size(); ++i) {
        for (const BuiltInEntry& kind : kBuiltInEntries) {
            // The pointer owns the new node until AddSubNode accepts it, so each early continue
            // destroys it. The release afterwards leaves it to the tree.
            std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kind.kind), 2, false));
            auto* entry = dynamic_cast<CSchedule*>(node.get());
            // The search starts behind addresses 0 and 1, which belong to the built-in entries.
            uint32_t address = 2;
            if (entry == nullptr || !FindFreeAddress(address)) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            entry->SetID(address);
            entry->SetName(GetLang().GetTextA(kind.nameText), false);
            if (!AddSubNode(entry, kAddReason))
                continue;
            node.release();
            const uint32_t word = BigSceneType(static_cast<uint16_t>(groups[i]), 1, 0, kind.code).Word();
            entry->SetTrigger(word, false);
            entry->SetAction(word, false);
            entry->BuildGroupAssociations();
            entry->SetConditionRef(kConditionAlways, true);
            // Both tests of a group share one time, and groups follow 5 seconds apart: from 3780
            // the third group gets 3790.
            entry->SetTimeWord(start + 5 * static_cast<uint32_t>(i), false);
            entry->Initialise(false);
        }
    }
    // AddSubNode armed each entry before its time word was set; this has the thread arm them all
    // again with the final values.
    RequestTimeChange();
}

void CScheduler::RunEmergencyTestsNow()
{
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint32_t start = NextWholeMinute();
    // The emergency tests are the entries whose action is a test: the built-in
    // ones and those CreateEmergencyTestSchedules made for each group.
    for (CSchedule* entry : GetSchedules()) {
        if (!IsEmergencyTestEntry(*entry))
            continue;
        entry->SetRecordWord(CXEventBase::kWord10, start, false);
        // Only test entries use up a slot, so they start 10 seconds apart without gaps: 3780,
        // 3790, 3800.
        start += 10;
    }
    RequestTimeChange();
}

// ---- The type map and the group links ---------------------------------------------------------------------------

void CScheduler::RebuildScheduleMap()
{
    // The map holds plain pointers, and adding or deleting a child does not update it. It has to
    // be rebuilt after such a change before GetSchedulesOfType is used.
    m_TypeMap.clear();
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        auto* entry = dynamic_cast<CSchedule*>(child);
        if (entry == nullptr) {
            ReportAssert(kDesignModule, __LINE__);
            continue;
        }
        const uint32_t kind = entry->GetSubFamily();
        if (kind == SK_DaylightSavingEnable || kind == SK_DaylightSavingDisable)
            continue;
        // Two kinds of number share one key space: SK_EIO entries are filed under their router,
        // the rest under their action's group. A lookup of 5 therefore returns group 5 and router
        // 5 alike.
        const uint32_t key = kind == SK_EIO ? entry->GetTransmissionRouter() : BigSceneType(entry->GetAction()).Group();
        m_TypeMap.emplace(key, entry);
    }
}

void CScheduler::GetSchedulesOfType(uint32_t key, std::vector<CSchedule*>& out) const
{
    out.clear();
    const auto range = m_TypeMap.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
}

bool CScheduler::HasScheduleOfKind(uint32_t kind) const
{
    std::vector<CXNode*> children;
    GetChildren(children);
    return std::any_of(children.begin(), children.end(),
                       [kind](const CXNode* child) { return child->GetSubFamily() == kind; });
}

void CScheduler::RebuildRoutingData()
{
    if (m_GroupLinksDirty == 0)
        return;
    m_GroupLinks.clear();
    for (const CSchedule* entry : GetSchedules()) {
        const uint32_t group = BigSceneType(entry->GetAction()).Group();
        const uint32_t condition = entry->GetConditionRef();
        // A link is needed only where a group's action depends on the state of other groups; an
        // entry without a group or with a fixed condition has none.
        if (group == 0 || condition == kConditionAlways || condition == kConditionNever)
            continue;
        auto record = std::make_unique<GroupLinkRecord>();
        record->group = group;
        entry->CollectConditionGroups(record->linked);
        m_GroupLinks.push_back(std::move(record));
    }
    // Cleared only after the list is complete, so that later calls return at once until a deletion
    // or another change sets it again.
    m_GroupLinksDirty = 0;
}
