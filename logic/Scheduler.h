#pragma once
// CScheduler: a router's scheduler (node kind 32 "Scheduler" at the pseudo-
// subnet address 0xFFFE). Its children are the router's schedule entries
// (CSchedule). The scheduler keeps the router's location (field 3), computes
// the day's sunrise and sunset there and publishes them process-wide
// (SetDawnDusk), files every entry whose time is still to come today in its
// timed list, wakes at the next due time or at midnight and fires due entries
// through their TimeUp. Every entry is armed again at midnight, after a
// change of clock, zone or location, and when the thread starts.
//
// The scheduler's clock counts seconds of local wall-clock time (MyTime).
// Its node lock is "CXEvents::m_pcs" like the routing-entry container's; the
// global system lock is taken before it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "logic/XEventsBase.h"
#include "system/ScheduleLocation.h"

class CSchedule;

// One day's sunrise and sunset in seconds since local midnight, before they
// are brought into one day. polar: the sun does not cross the horizon on the
// date; sunUp tells whether it stays above (polar day) or below (polar night).
struct SunTimes {
    int32_t sunrise = 0;
    int32_t sunset = 0;
    bool polar = false;
    bool sunUp = false;
};

class CScheduler : public CXEventsBase, public IScheduleLocation {
public:
    static constexpr uint32_t kKind = 32;
    static constexpr uint32_t kAddress = 0xFFFE;
    static constexpr unsigned kLocationField = 3;
    static constexpr uint32_t kDefaultMaxSchedules = 1000;
    static constexpr uint32_t kNoMidnight = 0xFFFFFFFF;
    // The sunrise and sunset zenith: the sun's disc just touching the
    // horizon, with refraction.
    static constexpr double kSunZenithDegrees = 90.833;

    // Words of the location record (field 3), each 32-bit signed, network order.
    enum LocationWord : unsigned { kLongitude = 0, kLatitude = 1, kZoneOffset = 2, kDaylight = 3 };

    CScheduler(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CScheduler() override;

    // ---- Node operations the scheduler overrides ------------------------------------------------
    void DestructorHelper() override;
    bool DiffersFrom(const CXNode* other) const override;
    bool ChecksConflicts() const override { return false; }
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    void UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context) override;
    // The router's own scheduler takes the message's fields.
    void SendToVersionInRouter(CXNode* router, CXMsg& msg, bool update) override;
    uint32_t GetMaxChildren() const override;
    uint32_t GetDescendantCount(bool ownChildrenToo) const override;
    uint32_t GetMaxAddress() const override { return 0x3FFFFFFF; }
    std::string GetTypePath() const override { return GetAddressPrefix(); }
    std::string GetAddressPrefix() const override { return "S"; }
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    bool IsSelectable() const override { return false; }
    bool IsEditable() const override { return false; }
    std::string GetTypeName() const override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    uint32_t GetCacheDepth() const override { return 2; }
    uint32_t GetLogicKind() const override { return 2; }
    uint16_t GetCRCLength() const override;
    uint16_t GetCRCFieldMask() const override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    void SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys) override;
    void SerializeChildren(rapidjson::Value& /*object*/,
                           rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& /*allocator*/,
                           const std::vector<uint32_t>& /*keys*/) override
    {
    }
    void Deserialize(const rapidjson::Value& object, bool update) override;
    bool AddSubNode(CXNode* node, uint32_t flags = 4, bool changed = false) override;
    void StartThreads(int32_t priority) override;
    bool DeleteChildUsingIndex(uint32_t address, uint32_t reason) override;
    bool DeleteChildByID(uint32_t address, uint32_t reason) override;
    bool IsRouterReference(CXNode* node) override;
    // A design entry made from a live one (the upload of a router's schedules).
    CXNode* CreateChildFrom(uint32_t address, CXNode* source) override;
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;
    void CustomEvents(uint32_t event) override;
    void CalculateTimeout() override;
    uint32_t CustomThreadStart() override;
    void OnEventsChanged() override {}
    void RebuildRoutingData() override;

    // ---- The operation the scheduler adds ----------------------------------------------------------
    // True when the scheduler is not disabled, or when this program's own
    // local node is live and the application-state operation flag is 1.
    virtual bool CheckScheduleLimit() const;

    // ---- Location (IScheduleLocation) ----------------------------------------------------------------
    int32_t GetLatitude() const override { return GetLocationWord(kLatitude); }
    int32_t GetLongitude() const override { return GetLocationWord(kLongitude); }
    void SetLocationAndTime(uint32_t now, int32_t longitude, int32_t latitude, bool send) override;
    int32_t GetZoneOffsetWord() const { return GetLocationWord(kZoneOffset); }
    int32_t GetDaylightWord() const { return GetLocationWord(kDaylight); }
    // Writes one word of the location record, without marking it changed;
    // true when it changed.
    bool SetLocationWord(LocationWord word, int32_t value);
    // The location from the user profile of the local router's workgroup.
    void LoadLocation();

    // ---- Sunrise and sunset ----------------------------------------------------------------------------
    // The sun times of a local date at a place; zoneHoursEast is the zone's
    // offset from UTC in hours (fractions kept: 5.5 for UTC+5:30). Answers
    // the times of a day without sunrise or sunset as well, marked polar.
    static SunTimes ComputeSunTimes(int32_t day, int32_t month, int32_t year, double latitudeDegrees,
                                    double longitudeDegrees, double zoneHoursEast);
    // Today's sunrise and sunset at the scheduler's location, in seconds since
    // local midnight (not yet brought into one day).
    void CalculateSunriseSunset(int32_t& sunrise, int32_t& sunset);
    // Computes today's times and publishes them (SetDawnDusk).
    void ReCalculateDawnDusk_RealT();
    void LogSolarTimes() const;

    // ---- Arming ---------------------------------------------------------------------------------------------
    void TimeChange();
    void SyncRouterTimeZone();
    void ArmAllSchedules(uint32_t now);
    uint32_t GetNextMidnight() const { return m_NextMidnight; }

    // ---- Built-in and emergency-test entries ------------------------------------------------------------------
    void CreateDefaultSchedules();
    void CreateEmergencyTestSchedules();
    void RunEmergencyTestsNow();
    // Emergency-test entries are those whose action code is 71 or 72.
    static bool IsEmergencyTestEntry(const CSchedule& entry);

    // ---- The type map ----------------------------------------------------------------------------------------
    void RebuildScheduleMap();
    void GetSchedulesOfType(uint32_t key, std::vector<CSchedule*>& out) const;
    bool HasScheduleOfKind(uint32_t kind) const;

    // The entries, in child order.
    std::vector<CSchedule*> GetSchedules() const;

private:
    int32_t GetLocationWord(LocationWord word) const;
    // The zone of the computation in seconds west of UTC: the router override's when active.
    static int32_t ZoneSecondsWest();
    static bool ZoneDaylight();
    // The local time of day of the next whole minute, in seconds.
    static uint32_t NextWholeMinute();
    // Sets event 5 unless the thread is stopped.
    void RequestTimeChange();

    uint32_t m_NextMidnight = kNoMidnight;
    std::multimap<uint32_t, CSchedule*> m_TypeMap;
};
