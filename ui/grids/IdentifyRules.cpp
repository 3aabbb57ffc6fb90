/*
 * Maps the identify state and the kind of subject to timer delays, scenes, levels, visible buttons
 * and picture lists, and checks typed group numbers. Nothing is stored here: StepLoad returns the
 * next state, and the caller has to keep it for the following step.
 */
#include "ui/grids/IdentifyRules.h"

#include <algorithm>

std::optional<uint32_t> CIdentifyRules::TimerDelay(uint32_t state, uint32_t kind, int32_t rateMs)
{
    // Toggling is tested first, so an emergency unit in state 1 or 2 follows the chosen rate
    // instead of its own period. A rate of 0 or less becomes 1000 ms.
    if (IsToggling(state))
        return static_cast<uint32_t>(rateMs > 0 ? rateMs : kDefaultRateMs);
    if (kind == kEmergencyUnit)
        return kEmergencyPeriodMs;
    return std::nullopt;
}

CIdentifyRules::LoadStep CIdentifyRules::StepLoad(uint32_t state, bool relays, uint16_t levelLimit)
{
    switch (state) {
    case 1:
        // Toggling alternates between states 1 and 2. Relays at a limit of 51200 get scene 128 and
        // then 130; other loads get 129 and then 130.
        return {2, relays && levelLimit == kLevelFull ? kSceneOff : kSceneFirst};
    case 2:
        return {1, kSceneSecond};
    case 3:
        // Steady states return themselves, so a repeated step sends the same scene again.
        return {state, kSceneSecond};
    case 4:
        return {state, kSceneFirst};
    case 5:
        return {state, kSceneOff};
    default:
        return {state, std::nullopt};
    }
}

std::optional<uint16_t> CIdentifyRules::LineLevel(uint32_t state)
{
    switch (state) {
    case 7: return kLevelFull;
    case 8: return 15360;
    case 9: return 0;
    default: return std::nullopt;
    }
}

bool CIdentifyRules::IsButtonShown(uint32_t buttonId, uint32_t kind, bool toggling)
{
    if (kind == kNone || kind > kEmergencyUnit)
        return false;
    const bool levelKind = kind >= kLoad && kind <= kLineFamily2;
    switch (buttonId) {
    case kSteadyFirst:
    case kSteadySecond:
    case kSteadyOff:
        return levelKind;
    case kApplyGroupAndName:
        return kind == kMessageDevice || kind == kLoad;
    case kStartToggling:
        return kind != kNotIdentifiable && !toggling;
    case kStopToggling:
        return kind != kNotIdentifiable && toggling;
    case kLineFull:
    case kLineThirty:
    case kLineOff:
        return kind == kLineFamily0;
    default:
        return false;
    }
}

int CIdentifyRules::PictureListOf(uint32_t state)
{
    switch (state) {
    case 1: case 3: case 7: return 0;
    case 2: case 4: case 8: return 1;
    default: return 2;
    }
}

std::optional<uint32_t> CIdentifyRules::ParseGroup(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Past the last group the value is held at the limit, so it cannot wrap.
        value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(c - '0'), 0x10000);
    }
    // "65534" is accepted and "65535" refused. "99999" is held at 65536 and refused here too,
    // while leading zeros do no harm: "007" gives 7.
    if (value > 0xFFFE)
        return std::nullopt;
    return value;
}
