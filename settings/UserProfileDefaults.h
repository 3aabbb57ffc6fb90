#pragma once
// The entries that a user profile gets when it lacks them, in the order they are
// added. Value and default are the same text.
#include <cstddef>

struct UserProfileDefaultEntry {
    const char* name;
    const char* value;
    const char* documentation;
};

constexpr size_t kUserProfileDefaultEntryCount = 8;
extern const UserProfileDefaultEntry kUserProfileDefaultEntries[kUserProfileDefaultEntryCount];
