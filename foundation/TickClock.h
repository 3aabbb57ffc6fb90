#pragma once
// The tick clock shared with the routers: hundredths of a second of local
// wall-clock time plus the process-wide TickBase, in unsigned 32-bit arithmetic
// that wraps (every 497 days). Two ticks are compared only by their difference.
#include <cstdint>

// The current local time (the router clock when the router zone is in force):
// seconds, the hundredths of the current second and seconds x 100 +
// hundredths. Answers TickBase.
uint32_t GetNowHundredths(uint32_t& seconds, uint32_t& hundredths, uint32_t& total);

uint32_t NowTicks();     // TickBase + seconds x 100 + hundredths
uint32_t NowHundredths(); // seconds x 100 + hundredths
uint32_t NowSeconds();    // the seconds of the current time

uint32_t TicksFromSeconds(uint32_t seconds); // TickBase + seconds x 100
uint32_t TicksFromOffset(uint32_t offset);   // TickBase + offset
uint32_t TicksToOffset(uint32_t tick);       // tick - TickBase

// The local time in seconds of a tick, counted from the current time.
uint32_t TickToMyTime(uint32_t tick);
// The same against a given current time (seconds and hundredths).
uint32_t TickToMyTimeAt(uint32_t tick, uint32_t nowSeconds, uint32_t nowHundredths);

// Hundredths of a second since today's local midnight of a tick.
uint32_t TickToHundredthsOfDay(uint32_t tick);
uint32_t TickToHundredthsOfDayAt(uint32_t tick, uint32_t nowSeconds);
