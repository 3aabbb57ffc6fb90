#pragma once
// One step of a redirect walk: the scene word reached (host order) and the
// node id of the routing entry that produced it. The word of a hold redirect
// (action code 3) is kept without its scene, as the trigger map files hold
// redirects by group and block only.
#include <cstdint>

struct RedirectPair {
    static constexpr uint8_t kHoldRedirect = 3;
    static constexpr uint32_t kSceneBits = 0x00000F00;

    uint32_t word = 0;
    uint32_t nodeId = 0;

    static constexpr uint32_t Normalise(uint32_t word)
    {
        return (word & 0xFF) == kHoldRedirect ? (word & ~kSceneBits) : word;
    }
    static constexpr RedirectPair Of(uint32_t word, uint32_t nodeId) { return RedirectPair{Normalise(word), nodeId}; }
};
