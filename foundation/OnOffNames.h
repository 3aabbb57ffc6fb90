#pragma once
// The names of an on/off setting, and its two (value, name) pairs in either
// order for the lists that offer the choice.
#include <array>
#include <cstdint>
#include <utility>

struct OnOffNames {
    static constexpr const char* kOn = "Enable";
    static constexpr const char* kOff = "Off";

    using Pair = std::pair<uint32_t, const char*>;

    // {onValue, "Enable"} then {offValue, "Off"}, or the other way round.
    static constexpr std::array<Pair, 2> OnFirst(uint32_t onValue, uint32_t offValue)
    {
        return {Pair{onValue, kOn}, Pair{offValue, kOff}};
    }
    static constexpr std::array<Pair, 2> OffFirst(uint32_t onValue, uint32_t offValue)
    {
        return {Pair{offValue, kOff}, Pair{onValue, kOn}};
    }
};
