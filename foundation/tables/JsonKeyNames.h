#pragma once
// The member names and value words of the application's JSON documents (nodes,
// templates, profiles, notification files), taken by number. Stored documents
// name their members with these texts and callers pass the numbers as constants,
// so both the texts and their numbers are file format: a text that stands at
// several numbers is a key of its own at each of them.
#include <cstddef>
#include <map>
#include <string>

constexpr size_t kJsonKeyCount = 359;
constexpr size_t kJsonTypeCount = 7;
constexpr size_t kUserNotificationKeyCount = 9;

// Entry k is the text of key number k (0 to 358). No reader checks the index.
extern const char* const kJsonKeyNames[kJsonKeyCount];

// The names of the JSON value types, indexed by rapidjson's type code (0 to 6).
extern const char* const kJsonTypeNames[kJsonTypeCount];

// Entry 0 is the root array of a notifications file; entries 1 to 8 name the
// members of each stored notification, in the order they are written.
extern const char* const kUserNotificationKeys[kUserNotificationKeyCount];

// Name -> key number, every entry of kJsonKeyNames in key order; a name that
// stands at several numbers keeps the first. Built before main, never changed.
extern const std::map<std::string, int> kJsonKeyIndex;
