// Light over Time, which steps a group along its colour-and-intensity curve,
// and sun tracking, which recalls the scene whose elevation threshold the sun
// has reached. Both are timer-driven through the container's timed list.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/ColourValue.h"
#include "foundation/Diagnostics.h"
#include "foundation/TimeState.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/XEventBase.h"
#include "model/BigSceneType.h"
#include "model/XNode.h"
#include "system/ScheduleLocation.h"
#include "system/XDomain.h"

namespace {

// Runs two handlers that keep themselves going by arming their own timer again.
// ProcessLightOverTime reads the incoming word, moves the entry between idle and three running
// states, arms the next expiry, and then sends a curve step or passes the event on.
// ProcessSunTracking gets the sun's place from CurrentSunPosition, which feeds clock and location
// into ComputeSunPosition, and picks one of 16 scenes from it. Progress is kept between calls in
// the state and in transient words; both handlers write kTrLoTLevel and kTrLoTColour, with
// different contents. Timers count hundredths of a second, while the curve is looked up in
// seconds.
constexpr const char* kModule = "XEventBase";
constexpr uint32_t kFeatureLoT = 0x20000A;

// LoT states.
constexpr uint8_t kIdle = 0;
constexpr uint8_t kColourOnly = 1;
constexpr uint8_t kIntensityAndColour = 2;
constexpr uint8_t kColourOnlyInTransition = 3;

constexpr uint8_t kCallSceneFixed = 14;
constexpr uint8_t kCallSceneConstant = 15;
constexpr uint8_t kLightOverTime = 98;
constexpr uint32_t kNoLevelChange = 51202;
constexpr uint32_t kFullDay = 1440;
// Hundredths of a second, so 5 seconds. It replaces the normal step interval when the state enters
// or leaves kColourOnlyInTransition.
constexpr uint32_t kStateChangeDelay = 500;

// Sun tracking.
constexpr uint32_t kSunTestInterval = 1000;
// 30 seconds in hundredths; the test interval above is 10 seconds.
constexpr uint32_t kSunInterval = 3000;
// Doubles as a profile entry and as the computed angle. An angle in view is at least
// kLowestInView, so a real elevation cannot be mistaken for this marker or for kSceneUnused.
constexpr int32_t kSunNotUsable = -92;
constexpr int32_t kSceneUnused = -91;
constexpr int32_t kLowestInView = -10;
constexpr double kArcSecondsPerDegree = 3600.0;

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

// fmod keeps the sign of its first argument, so a negative remainder is lifted by one range:
// Modulo(-30, 360) gives 330. The range must be positive.
double Modulo(double value, double range)
{
    const double result = std::fmod(value, range);
    return result < 0 ? result + range : result;
}

// Serves for clock times and for durations. gmtime_r adds no zone shift, and whole days drop out:
// 90061 seconds prints as 01:01:01.
std::string ClockText(int64_t seconds)
{
    const time_t value = static_cast<time_t>(seconds);
    struct tm fields {};
    gmtime_r(&value, &fields);
    char text[16] = {};
    std::strftime(text, sizeof(text), "%H:%M:%S", &fields);
    return text;
}

// The Julian day number at 0h UT of a Gregorian date.
double JulianDay(int year, int month, int day)
{
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year. For 1 January 2000 the sum is 2452653 + 428 + 1 - 13 -
    // 1524.5 = 2451544.5.
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    const int century = year / 100;
    const int correction = 2 - century + century / 4;
    return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + correction - 1524.5;
}

} // namespace

// ---- Light over Time ------------------------------------------------------------------------

bool CXEventBase::ProcessLightOverTime(const CXMsg* /*header*/, const WfmAction& record, Outgoing& out,
                                       bool actionable, bool& /*consumed*/, bool& /*notConsumed*/)
{
    // The work runs in a fixed order: decode the event, choose state and timer, store both, and
    // build the message last. The state and timer steps therefore also happen when the entry is
    // not actionable.
    const uint16_t triggerGroup = GroupOf(GetTrigger());
    const uint16_t actionGroup = GroupOf(GetAction());
    const bool timed = record.IsForced();
    if (timed)
        DIAG_LOG(kFeatureLoT, DL_DETAIL, 0, "\x1b" "35mCXEventBase::Process() WFM_LightOverTime group %d -> %d timeout expired",
                 static_cast<int>(triggerGroup), static_cast<int>(actionGroup));

    // ---- The input events ----
    const uint32_t in = record.GetScene();
    const uint8_t inCode = static_cast<uint8_t>(in & 0xFF);
    const BigSceneType inWord(in);
    const BigSceneType trigger(GetTrigger());
    bool sceneCall = false;
    bool off = false;
    bool transition = false;
    const bool sameBlock = inWord.GetBlock() == trigger.GetBlock();
    if (!timed && (inCode == kCallSceneFixed || inCode == kCallSceneConstant)) {
        // Off, as a special code or as scenes 13, 15 and 16; scene 14 is the transition.
        const uint8_t scene = inWord.IsOrdinaryScene() ? inWord.GetScene()
                                                       : (inWord.IsSpecialOff() ? 12 : 0xFF);
        // Scenes count from 0 here, so 12 is the scene shown as 13. The 0xFF of other special
        // codes matches no branch and leaves the three flags false; the state switch then treats
        // it as an event it has no rule for.
        if (scene <= 11)
            sceneCall = true;
        else if (scene == 12 || scene == 14 || scene == 15)
            off = true;
        else if (scene == 13)
            transition = true;
    } else if (inCode == kLightOverTime) {
        out.payload.SetFadeTime(record.GetFadeTime());
        out.payload.SetColourBytes(record.ColourBytes());
    }
    DIAG_LOG(kFeatureLoT, DL_DETAIL, 0, "\x1b" "35mCXEventBase::Process() WFM_LightOverTime actionable is %d",
             actionable ? 1 : 0);

    CColourAndIntensityPointsField* points = GetLoTPoints();
    // The old state is kept so that the edit check and the switch below can both change the state
    // while only one SetState call and one comparison follow.
    const uint8_t stateBefore = GetState();
    uint8_t state = stateBefore;
    if (points != nullptr) {
        const uint8_t* bytes = points->GetData();
        const size_t size = points->GetPointCount() * CColourAndIntensityPointsField::kPointSize;
        // m_LoTStepPoints is the copy taken at the last actionable step, so an edit is noticed on
        // the next call of any kind. Both content and length count.
        const bool edited = !std::equal(m_LoTStepPoints.begin(), m_LoTStepPoints.end(), bytes, bytes + size) ||
                            m_LoTStepPoints.size() != size;
        // A new curve takes the intensity back as well.
        if (edited && state == kColourOnlyInTransition)
            state = kIntensityAndColour;
    }

    // The call code picks the kind of run: kCallSceneConstant leaves the level alone and steps
    // colour, the fixed call steps both. The offset is cleared after the start time is calculated,
    // so a run begun by a scene has no offset whatever that call stored.
    const auto startRun = [&] {
        state = inCode == kCallSceneConstant ? kColourOnly : kIntensityAndColour;
        CalculateLoTStartTime();
        SetTransientWord(kTrLoTStartOffset, 0, false);
    };
    // Clears the persistent start words together with the two member times, so nothing of the
    // ended run is left for the next one. The caller still has to store the state, as this sets
    // just the local variable.
    const auto stopRun = [&] {
        state = kIdle;
        SetTransientWord(kTrLoTStart, 0, false);
        SetTransientWord(kTrLoTStartOffset, 0, false);
        m_LoTBaseTime = 0;
        m_LoTSecondTime = 0;
    };
    const uint32_t repeat = GetLoTRepeatMinutes();
    // Without points the curve counts as a full day, which leads to the longest step interval, 60
    // seconds.
    const int32_t curveMinutes = points != nullptr ? points->GetCurveMinutes() : static_cast<int32_t>(kFullDay);
    const bool passDefault = !IsCancelTriggerSceneRecall();

    // In seconds; 0 means that no timer is armed in this call.
    uint32_t interval = 0;
    bool pass = false;
    bool stepDue = false;
    switch (state) {
    case kIdle:
        // A run starts only from a scene call in the trigger's own block; a call for another block
        // is passed on without touching the state.
        if (sceneCall && sameBlock) {
            interval = 5;
            startRun();
            pass = passDefault;
        } else if (sceneCall) {
            pass = passDefault;
        } else if (timed) {
            // An idle entry keeps a slow hourly timer instead of letting it lapse.
            interval = 3600;
        } else {
            pass = passDefault;
        }
        break;
    case kColourOnly:
    case kIntensityAndColour:
    case kColourOnlyInTransition:
        if (off && sameBlock) {
            stopRun();
            interval = 3600;
            pass = passDefault;
        } else if (transition && state == kIntensityAndColour) {
            // From here on the steps carry colour without a level, so the curve no longer moves
            // the intensity. A new scene call or an edited curve ends this state.
            state = kColourOnlyInTransition;
            interval = 1;
            pass = passDefault;
        } else if (off || transition) {
            pass = passDefault;
        } else if (sceneCall && sameBlock) {
            // A scene call during a run starts the run again from the beginning, and may also
            // switch between colour only and intensity with colour.
            interval = 1;
            startRun();
            pass = passDefault;
        } else if (sceneCall) {
            pass = passDefault;
        } else if (timed) {
            stepDue = true;
            // With a shortened repeat the curve passes quickly, so steps come every 5 seconds.
            // Otherwise the curve's length in minutes is used as seconds between steps: 30 minutes
            // gives 30 seconds, 2 minutes gives 5 and a full day gives 60.
            if (repeat != kFullDay)
                interval = 5;
            else
                interval = static_cast<uint32_t>(std::clamp<int32_t>(curveMinutes, 5, 60));
        } else if (state != kIntensityAndColour) {
            // Other events go through while the run leaves the level alone, even if passing is
            // cancelled for the entry. In kIntensityAndColour they are dropped, since the curve
            // governs the level then.
            pass = true;
        }
        break;
    default:
        DIAG_LOG(kFeatureLoT, DL_ERROR, 0,
                 "\x1b" "35mCXEventBase::Process() WFM_LightOverTime group %d -> %d has no correct state set - state value is %u",
                 static_cast<int>(triggerGroup), static_cast<int>(actionGroup), static_cast<unsigned>(state));
        // An unknown state still answers a timer expiry, but the interval stays 0, so this branch
        // arms no further one.
        stepDue = timed;
        break;
    }

    const bool changed = state != stateBefore;
    if (changed) {
        SetState(state, false);
        static const char* const kWordings[] = {"is now idle", "is now enabled for colour only",
                                                "is now enabled for intensity and colour",
                                                "is now enabled for colour only in transition"};
        DIAG_LOG(kFeatureLoT, DL_DETAIL, 0,
                 state == kIdle ? "\x1b" "31mCXEventBase::Process() WFM_LightOverTime group %d -> %d %s"
                                : "\x1b" "35mCXEventBase::Process() WFM_LightOverTime group %d -> %d %s",
                 static_cast<int>(triggerGroup), static_cast<int>(actionGroup), kWordings[state & 3]);
    }
    if (interval != 0) {
        // stateBefore is needed here because the state has already been stored: both entering and
        // leaving the transition use the short delay.
        const bool viaTransition = changed && (state == kColourOnlyInTransition || stateBefore == kColourOnlyInTransition);
        ArmTimer(viaTransition ? kStateChangeDelay : interval * 100);
    } else {
        DIAG_LOG(kFeatureLoT, DL_DETAIL, 0, "\x1b" "35mCXEventBase::Process() WFM_LightOverTime no new timeout set");
    }
    // From here on it is about sending. An entry that is not actionable has kept its state and
    // timer up to date, and so can take over in the middle of a run.
    if (!actionable)
        return changed;

    uint8_t outCode = inCode;
    if (stepDue) {
        if (points != nullptr) {
            const size_t size = points->GetPointCount() * CColourAndIntensityPointsField::kPointSize;
            // Remembers the points this step was taken from; the edit check at the top of the next
            // call compares against them.
            m_LoTStepPoints.assign(points->GetData(), points->GetData() + size);
        }
        const uint32_t now = MyTimeNow(false, true);
        const uint32_t start = GetTransientWord(kTrLoTStart);
        // The unsigned difference is read as signed, so a start slightly ahead of the clock gives
        // a small negative time instead of a huge one. It is raised to 0 before the lookup.
        const int64_t elapsed = static_cast<int32_t>(now - start);
        int64_t into = elapsed;
        // kFullDay / repeat is the speed-up. With a repeat of 10 minutes it is 144, so 100 real
        // seconds stand for 14400 seconds, or 04:00 into the curve.
        if (repeat != kFullDay) {
            // A shortened repeat runs the whole day's curve in the repeat period.
            into = static_cast<int32_t>(GetTransientWord(kTrLoTStartOffset)) + elapsed * (kFullDay / repeat);
            const int64_t curveSeconds = int64_t{curveMinutes} * 60;
            if (!GetLoTRelNotAbsMode() && curveSeconds > 0 && elapsed <= curveSeconds)
                into %= curveSeconds;
            DIAG_LOG(kFeatureLoT, DL_DETAIL, 0, "\x1b" "35mCXEventBase::Process() WFM_LightOverTime is in test mode");
        }
        // The level is tested first so that the four clock strings are not built when nobody logs
        // them.
        if (DiagShouldLog(kFeatureLoT, DL_DETAIL)) {
            DiagLog(kFeatureLoT, DL_DETAIL, 0, "\x1b" "35mCXEventBase::Process() WFM_LightOverTime Start %s - Now %s",
                    ClockText(start).c_str(), ClockText(now).c_str());
            DiagLog(kFeatureLoT, DL_DETAIL, 0,
                    "\x1b" "35mCXEventBase::Process() WFM_LightOverTime Real Time Into The Run %s Simulated Time Into The Run %s",
                    ClockText(elapsed).c_str(), ClockText(into).c_str());
        }
        m_LoTBaseTime = static_cast<int32_t>(elapsed);
        // Rounds down to a multiple of 5 seconds, so 304 is looked up as 300.
        const int64_t stepTime = into < 0 ? 0 : into - into % 5;
        m_LoTSecondTime = static_cast<int32_t>(stepTime);
        LoTLookup found;
        const bool hasPoint =
            points != nullptr && points->FindPoint(static_cast<uint32_t>(stepTime),
                                                   static_cast<uint32_t>(TimeState::DawnDuskSeconds[0].load()),
                                                   static_cast<uint32_t>(TimeState::DawnDuskSeconds[1].load()), found);
        // Also reached when there are no points. Nothing is sent in this call, and a timer armed
        // above stays pending: its expiry takes the first step of the new run or finds the entry
        // idle.
        if (!hasPoint) {
            // Past the curve's end: a repeating curve starts over, another one stops.
            if (GetLoTOption(0) != 0) {
                CalculateLoTStartTime();
            } else {
                stopRun();
                // The state was stored before the lookup, so the stop found here needs a second
                // SetState.
                SetState(state, false);
            }
            return true;
        }

        // Colour-only states keep this value, so the message carries it in place of a level. It
        // fits the 16 bits that SetValue is given below.
        uint32_t level = kNoLevelChange;
        // The fade lasts as long as the normal wait for the next step, so consecutive steps join
        // into one continuous change: a 60 second interval gives 6000.
        uint32_t fade = interval * 100;
        ColourValue colour;
        colour.SetWord(found.colourKind);
        if (found.hasColour) {
            // Only the two known kinds set a colour value; for another kind the word keeps just
            // the kind. During the transition the temperature is raised by 3, so 250 goes out as
            // 253.
            if (found.colourKind == CColourAndIntensityPointsField::kColourXY)
                colour.SetXY(found.x, found.y);
            else if (found.colourKind == CColourAndIntensityPointsField::kColourTemperature)
                colour.SetMirek(static_cast<uint16_t>(found.colourTemperature +
                                                      (state == kColourOnlyInTransition ? 3 : 0)));
        }
        switch (state) {
        case kColourOnly:
        case kColourOnlyInTransition:
            break;
        case kIntensityAndColour:
            level = found.level;
            // kTrLoTLevel holds the level of the previous step. Two zero levels in a row send the
            // second without a fade; a colour-only step in between stores kNoLevelChange and so
            // does not count as zero.
            if (level == 0 && GetTransientWord(kTrLoTLevel) == 0) {
                fade = 0;
                DIAG_LOG(kFeatureLoT, DL_DETAIL, 0,
                         "\x1b" "35mCXEventBase::Process() WFM_LightOverTime forced immediate fade to 0%%");
            }
            break;
        default:
            ReportAssert(kModule, __LINE__);
            colour.SetWord(kColourIgnore);
            break;
        }
        uint8_t bytes[8] = {};
        const uint64_t word = colour.GetWord();
        // Lowest byte first, by shifting, so the order in the message does not depend on the
        // machine's byte order.
        for (unsigned i = 0; i < 8; ++i)
            bytes[i] = static_cast<uint8_t>(word >> (8 * i));
        out.payload.SetValue(static_cast<uint16_t>(level));
        out.payload.SetFadeTime(fade);
        out.payload.SetColourBytes(bytes);
        SetTransientWord(kTrLoTLevel, level, false);
        for (unsigned i = 0; i < 8; ++i)
            SetTransientByte(static_cast<uint16_t>(kTrLoTColour + i), bytes[i], false);
        outCode = kLightOverTime;
        out.parameter = kLightOverTime;
    } else if (pass) {
        // outCode still equals the incoming code, so a passed event leaves with its own code and
        // fade time.
        out.parameter = inCode;
        out.payload.SetFadeTime(record.GetFadeTime());
    } else {
        return changed;
    }

    // The action group's word with the incoming block and scene.
    const uint32_t word = (GetAction() & 0xFFFF0000u) | (in & 0x0000FF00u) | outCode;
    if (triggerGroup == actionGroup)
        out.payload.SetRoutable(false);
    // Action group 0 sends nothing, yet the step's level and colour are already stored and the
    // state has moved. For other groups the word is put together by bytes: action 0x00120005,
    // incoming 0x0007340E and code 98 (0x62) make 0x00123462.
    if (actionGroup != 0)
        SendOutgoing(out, word);
    // Passing an event on is not reported by itself; true means a step was taken or the state
    // changed.
    return stepDue || changed;
}

// ---- Sun tracking ---------------------------------------------------------------------------------

CXEventBase::SunPosition CXEventBase::ComputeSunPosition(double latitude, double longitude, int year, int month,
                                                         int day, double dayFraction, double zoneHours)
{
    // Angles are in degrees, with north and east positive, and zoneHours is positive east of UTC.
    // dayFraction is local time from 0 at midnight to just below 1. The azimuth runs clockwise
    // from north.
    SunPosition result;
    // The Julian day is in universal time, so the zone is taken off: noon in zone +1 becomes
    // 11:00. The next line turns it into centuries of 36525 days, counted from noon on 1 January
    // 2000.
    const double julianDay = JulianDay(year, month, day) + dayFraction - zoneHours / 24.0;
    const double century = (julianDay - 2451545.0) / 36525.0;

    const double meanLongitude = Modulo(280.46646 + century * (36000.76983 + century * 0.0003032), 360.0);
    const double meanAnomaly = 357.52911 + century * (35999.05029 - 0.0001537 * century);
    const double eccentricity = 0.016708634 - century * (0.000042037 + 0.0000001267 * century);
    const double m = Radians(meanAnomaly);
    const double centre = std::sin(m) * (1.914602 - century * (0.004817 + 0.000014 * century)) +
                          std::sin(2 * m) * (0.019993 - 0.000101 * century) + std::sin(3 * m) * 0.000289;
    const double trueLongitude = meanLongitude + centre;
    const double omega = Radians(125.04 - 1934.136 * century);
    const double apparentLongitude = trueLongitude - 0.00569 - 0.00478 * std::sin(omega);
    const double meanObliquity =
        23.0 + (26.0 + (21.448 - century * (46.815 + century * (0.00059 - century * 0.001813))) / 60.0) / 60.0;
    const double obliquity = Radians(meanObliquity + 0.00256 * std::cos(omega));
    const double declination = std::asin(std::sin(obliquity) * std::sin(Radians(apparentLongitude)));

    // The equation of time, in minutes: how far the true sun runs ahead of or behind a clock that
    // assumes equal days. The factor 4 is the minutes the sun needs for one degree.
    const double y = std::pow(std::tan(obliquity / 2), 2);
    const double l0 = Radians(meanLongitude);
    const double equationOfTime =
        4.0 * Degrees(y * std::sin(2 * l0) - 2 * eccentricity * std::sin(m) +
                      4 * eccentricity * y * std::sin(m) * std::cos(2 * l0) - 0.5 * y * y * std::sin(4 * l0) -
                      1.25 * eccentricity * eccentricity * std::sin(2 * m));
    // Longitude adds 4 minutes per degree east and the zone takes 60 per hour off. At 15 degrees
    // east in zone +1 the two cancel, so noon stays 720 apart from the equation of time.
    const double trueSolarMinutes =
        Modulo(dayFraction * 1440.0 + equationOfTime + 4.0 * longitude - 60.0 * zoneHours, 1440.0);
    // The hour angle is 0 at true noon, negative before and positive after: 360 minutes gives -90
    // and 1080 gives 90.
    const double hourAngle = trueSolarMinutes / 4.0 < 0 ? trueSolarMinutes / 4.0 + 180.0 : trueSolarMinutes / 4.0 - 180.0;

    const double lat = Radians(latitude);
    // Rounding can push the sum just past 1, where acos would return NaN; the clamp prevents that.
    const double cosZenith = std::clamp(std::sin(lat) * std::sin(declination) +
                                            std::cos(lat) * std::cos(declination) * std::cos(Radians(hourAngle)),
                                        -1.0, 1.0);
    const double zenith = std::acos(cosZenith);
    result.elevation = 90.0 - Degrees(zenith);

    // The arc cosine of the azimuth has no answer at the poles or with the sun
    // straight up or down, and rounding pushes it out of range when the sun
    // stands due north or south (the midnight sun): a defined direction then.
    const double denominator = std::cos(lat) * std::sin(zenith);
    double azimuthDegrees = 0;
    if (std::fabs(denominator) < 1e-9) {
        result.degenerate = true;
        // The sun is placed south when the latitude is at or above its declination, otherwise
        // north. The north pole therefore gets 180 and the south pole 0.
        azimuthDegrees = latitude >= Degrees(declination) ? 180.0 : 0.0;
    } else {
        double cosAzimuth = (std::sin(lat) * cosZenith - std::sin(declination)) / denominator;
        if (std::fabs(cosAzimuth) > 1.0) {
            result.degenerate = true;
            cosAzimuth = std::clamp(cosAzimuth, -1.0, 1.0);
        }
        const double a = Degrees(std::acos(cosAzimuth));
        // acos cannot tell morning from afternoon, so the sign of the hour angle does. With a =
        // 90, the afternoon gives 270 (west) and the morning 540 - 90 = 450, which wraps to 90
        // (east).
        azimuthDegrees = hourAngle > 0 ? Modulo(a + 180.0, 360.0) : Modulo(540.0 - a, 360.0);
    }
    result.azimuth = azimuthDegrees;
    if (result.degenerate)
        DIAG_LOG(DF_EVENTS, DL_WARNING, 0,
                 "Sun position at latitude %.3f longitude %.3f has no azimuth of its own: azimuth %.0f, elevation %.1f",
                 latitude, longitude, result.azimuth, result.elevation);
    return result;
}

// Returns false when no location is found. Azimuth and elevation are 0 then, but minuteOfDay is
// still valid, because it needs the clock alone.
bool CXEventBase::CurrentSunPosition(int32_t& azimuth, int32_t& elevation, uint32_t& minuteOfDay) const
{
    azimuth = 0;
    elevation = 0;
    const bool test = GetLoTOption(3) != 0;
    uint32_t local = MyTimeNow(false, true);
    const bool daylight = GetZoneOffsetSeconds(true, false) != GetZoneOffsetSeconds(false, false);
    // Outside test mode the date and time are brought back to standard time, matching the zone
    // offset without daylight saving used further down. Otherwise the sun would be an hour out in
    // summer.
    if (daylight && !test)
        local -= kDaylightSeconds;
    const time_t seconds = static_cast<time_t>(local);
    struct tm fields {};
    gmtime_r(&seconds, &fields);
    // The daylight hour is put back for the minute of the day. The remainder handles midnight:
    // 23:30 standard time is 1410 + 60 = 1470, which becomes 30.
    minuteOfDay = static_cast<uint32_t>(fields.tm_hour * 60 + fields.tm_min + (daylight ? 60 : 0)) % kFullDay;

    auto* router = GetRootNode() != nullptr ? dynamic_cast<CXDomain*>(GetRouterNode()) : nullptr;
    const IScheduleLocation* location = router != nullptr ? router->FindScheduleLocation() : nullptr;
    if (location == nullptr)
        return false;
    // In test mode a quarter of an hour plays a whole day: at 37 minutes 30 seconds past the hour,
    // 7 * 60 + 30 = 450 of 900 seconds gives 0.5, which is noon.
    const double fraction = test ? ((fields.tm_min % 15) * 60 + fields.tm_sec) / 900.0
                                 : (fields.tm_hour + fields.tm_min / 60.0) / 24.0;
    // Seconds west of UTC: east is positive in hours, half-hour zones kept.
    const double zoneHours = -GetZoneOffsetSeconds(false, false) / 3600.0;
    const SunPosition sun =
        ComputeSunPosition(location->GetLatitude() / kArcSecondsPerDegree, location->GetLongitude() / kArcSecondsPerDegree,
                           fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fraction, zoneHours);
    azimuth = static_cast<int32_t>(sun.azimuth) % 360;
    // The cast cuts towards zero, so -10.6 becomes -10 and still reaches kLowestInView.
    elevation = static_cast<int32_t>(sun.elevation);
    return true;
}

bool CXEventBase::ProcessSunTracking(const CXMsg* /*header*/, const WfmAction& record, Outgoing& out,
                                     bool /*actionable*/, bool& /*consumed*/, bool& /*notConsumed*/)
{
    // Only the timer's own expiry does any work; other records are ignored.
    if (!record.IsForced())
        return false;
    const bool test = GetLoTOption(3) != 0;
    // Armed before anything is decided, so the early returns below do not break the cycle.
    if (GetContainerQueue() != nullptr) // reports a missing container
        ArmTimer(test ? kSunTestInterval : kSunInterval);

    int32_t azimuth = 0;
    int32_t elevation = 0;
    uint32_t minute = 0;
    // Without a location the sun's place is unknown: never in view.
    const bool located = CurrentSunPosition(azimuth, elevation, minute);
    // These words are shared with Light over Time, which keeps its level and colour there. A
    // negative elevation is stored as its unsigned pattern and must be cast back when read.
    SetTransientWord(kTrLoTLevel, static_cast<uint32_t>(azimuth), false);
    SetTransientWord(kTrLoTColour, static_cast<uint32_t>(elevation), false);
    SetTransientWord(kTrSunMinute, minute, false);
    const int32_t from = GetFieldOfViewFrom();
    const int32_t to = GetFieldOfViewTo();
    // The field of view may run past north, so the azimuth is also tried one turn up and one down.
    // With limits 300 to 420, an azimuth of 30 matches as 390.
    const auto within = [&](int32_t angle) { return angle >= from && angle <= to; };
    const bool inView = located && elevation >= kLowestInView &&
                        (within(azimuth) || within(azimuth + 360) || within(azimuth - 360));

    // Sensing is tested before tracking: without it the scene for "not usable" applies. With
    // tracking off, a fixed angle of 1 is used wherever the sun is. A sun out of view also stays
    // not usable.
    int32_t angle = kSunNotUsable;
    if (!ConditionHoldsFor(GetSunSensingCondition(), record))
        angle = kSunNotUsable;
    else if (!ConditionHoldsFor(GetSunTrackingCondition(), record))
        angle = 1;
    else if (inView)
        angle = elevation;

    // Picks the highest threshold the angle has reached. With entries -92, -10, 10 and 30, an
    // elevation of 25 selects index 2, and an unusable sun selects index 0. Of equal thresholds
    // the lowest index wins.
    int chosen = -1;
    int32_t best = 0;
    for (uint32_t index = 0; index < 16; ++index) {
        const int32_t entry = static_cast<int8_t>(GetElevationProfile(index));
        if (entry == kSceneUnused)
            continue;
        if (entry == kSunNotUsable) {
            if (angle == kSunNotUsable) {
                chosen = static_cast<int>(index);
                break;
            }
            continue;
        }
        // While nothing is chosen, best is not looked at, so a first threshold below 0 is accepted
        // too.
        if (angle != kSunNotUsable && entry <= angle && (chosen < 0 || entry > best)) {
            chosen = static_cast<int>(index);
            best = entry;
        }
    }
    // The scene goes out on a change alone; without this check the same scene would be called
    // again at each expiry and undo a manual change.
    if (chosen < 0 || chosen == GetTransientByte(kTrLastScene))
        return false;

    SetTransientByte(kTrLastScene, static_cast<uint8_t>(chosen), false);
    const uint8_t code = SceneCallCode();
    out.parameter = code;
    out.payload.SetRoutable(IsAllowFurtherRouting());
    const BigSceneType in(record.GetScene());
    const BigSceneType word(GetAction());
    // The group comes from the action, the block from the incoming record and the scene from the
    // profile index.
    SendWithFade(out, BigSceneType(word.Group(), in.GetBlock(), static_cast<uint8_t>(chosen), code).Word(),
                 GetFadeTime());
    return true;
}
