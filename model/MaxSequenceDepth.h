#pragma once
// How deep the routers' group-membership update follows linked sequences: the
// sequence handed to a router is level 1, one reached from a level-d sequence is
// level d + 1, and a level is processed only while it does not exceed the limit.
// 0 turns the update off.
#include <cstdint>

// Used when the user profile has no entry "Max Sequence Depth": one level of
// linked sequences is followed.
constexpr uint32_t kDefaultMaxSequenceDepth = 2;

// The user profile's value (or the default), read once at program start, before the
// application initialises, and never written again: a changed entry takes effect at
// the next start.
extern const uint32_t gMaxSequenceDepth;

// Reads the limit from the user profile. It gives the default until the user
// profile exists.
uint32_t ReadMaxSequenceDepthSetting();
