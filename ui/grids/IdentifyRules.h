#pragma once
// The identify view's tables and rules, free of any window: the style
// buttons, the rate choices, the timer's next delay, what one step sends a
// load, which buttons show for a kind of subject, the picture list of a
// state and the group text that may be applied.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct CIdentifyRules {
    // The grid item ids the grid's notifications report.
    enum ItemId : uint32_t {
        kStartToggling = 1,
        kSteadyFirst = 3,
        kSteadySecond = 4,
        kSteadyOff = 5,
        kStopToggling = 6,
        kLineFull = 7,
        kLineThirty = 8,
        kLineOff = 9,
        kApplyGroupAndName = 12,
        kUpdateRate = 13,
        kGroup = 14,
        kName = 15,
        kIdentifyRelays = 16,
    };
    // IdentifyKind values.
    enum Kind : uint32_t {
        kNone = 0,
        kNotIdentifiable = 1,
        kRouter = 2,
        kMessageDevice = 3,
        kLoad = 4,
        kLineFamily0 = 5,
        kLineFamily1 = 6,
        kLineFamily2 = 7,
        kEmergencyUnit = 8,
    };

    struct StyleButton {
        uint32_t id;
        uint32_t textId;
    };
    // In the order the "Identification Style" category lists them.
    static constexpr std::array<StyleButton, 9> kStyleButtons{{
        {3, 1096}, {4, 1097}, {1, 973}, {6, 970}, {5, 1102}, {12, 976}, {7, 967}, {8, 966}, {9, 968},
    }};

    struct Rate {
        const char* caption;
        int32_t ms;
    };
    static constexpr std::array<Rate, 4> kRates{{{"500 ms", 500}, {"1 s", 1000}, {"2 s", 2000}, {"5 s", 5000}}};
    static constexpr int32_t kDefaultRateMs = 1000;
    // Emergency units are signalled again at this period, toggling or not.
    static constexpr uint32_t kEmergencyPeriodMs = 2500;
    static constexpr uint16_t kLevelFull = 51200;

    // The special scenes a load is recalled to while it is identified.
    static constexpr uint16_t kSceneOff = 128;
    static constexpr uint16_t kSceneFirst = 129;
    static constexpr uint16_t kSceneSecond = 130;

    static bool IsToggling(uint32_t state) { return state == 1 || state == 2; }

    // The delay of the next timer run; none: the timer stays stopped.
    static std::optional<uint32_t> TimerDelay(uint32_t state, uint32_t kind, int32_t rateMs);

    // One step for a load: the state after it and the scene it is sent (none: nothing).
    struct LoadStep {
        uint32_t state;
        std::optional<uint16_t> scene;
    };
    // Relays (the relay flag with a level limit of full) are switched with
    // the off scene instead of dimmed to the first one.
    static LoadStep StepLoad(uint32_t state, bool relays, uint16_t levelLimit);
    // The direct level of the whole-line styles 7, 8 and 9; none for other states.
    static std::optional<uint16_t> LineLevel(uint32_t state);

    // Whether the style button shows for the kind while toggling or not.
    static bool IsButtonShown(uint32_t buttonId, uint32_t kind, bool toggling);
    // Which identify picture list (0, 1, 2) the state draws from.
    static int PictureListOf(uint32_t state);

    // A group the "Group" text names: a whole decimal number from 0 to
    // 0xFFFE with nothing after it. Anything else names none (a larger number
    // is refused rather than cut to 32 bits).
    static std::optional<uint32_t> ParseGroup(const std::string& text);
    // Names are kept to 63 characters.
    static constexpr size_t kNameLimit = 63;
};
