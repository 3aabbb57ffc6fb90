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
// application initialises (LoadMaxSequenceDepth), and never written again: a changed
// entry takes effect at the next start. Read-only once the model's threads run.
extern uint32_t gMaxSequenceDepth;

// Reads the limit from the user profile (building the profile if nothing has yet).
uint32_t ReadMaxSequenceDepthSetting();

// Sets gMaxSequenceDepth from the user profile; only the first call reads it.
// The program's start calls it before the application object initialises; it is
// not done during static initialisation, so that no program (a test among them)
// builds a user profile before main has had a chance to choose its folders.
void LoadMaxSequenceDepth();
