#pragma once
// The Ctrl+F filter of the routing and scheduler views: the entered text
// picks a group range ("G:5", "G:3:7"), a condition reference ("C:4") or a
// name part, and the rows keep the entries that match it.
#include <cstdint>
#include <string>

class CXNode;
class RoutingEntryRecord;

class RoutingEntryFilter {
public:
    enum Mode : int32_t { kNone = 0, kGroupRange = 1, kConditionRef = 2, kNameText = 3 };

    std::string text;
    int32_t lowGroup = 0;
    int32_t highGroup = 0;
    int32_t conditionRef = 0;
    int32_t mode = kNone;

    // Back to showing everything, with empty text and zero numbers.
    void Reset();
    // Escape: every entry shows again; the numbers stay as they were.
    void ShowAll() { mode = kNone; }
    // Resets, then reads the dialog's text: "G:" gives the group range of
    // the numbers after the first two characters (one number: both ends; two,
    // split at ":": low and high; any other count leaves both 0), else "C:"
    // the condition reference after the first two characters, else the whole
    // text as a part of the name.
    void Parse(const std::string& entered);

    // Whether a row shows the entry: with no filter every one; a group range
    // keeps an entry whose trigger or action group lies in it (both ends
    // included); a condition reference an entry with that reference; a name
    // text an entry whose name contains it, case counting.
    bool Keeps(const RoutingEntryRecord& entry) const;
    // The same for a node: with a filter set, one that has gone or is no
    // routing entry or schedule is not kept. The caller holds the global
    // system lock and the container's node lock.
    bool KeepsNode(const CXNode* node) const;
};
