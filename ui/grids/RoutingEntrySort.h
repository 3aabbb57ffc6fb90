#pragma once
// The sorting of the routing and scheduler views: which key a sort column
// stands for, how a header double-click changes the sort state, the header's
// direction mark, and the sort itself.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/grids/RoutingEntryRecord.h"

class CXNode;

class RoutingEntrySort {
public:
    // The sort column a grid has after its stored layout was loaded.
    static constexpr int32_t kStoredLayoutColumn = 100;
    // SortKind's answer for a column the view cannot sort by.
    static constexpr int32_t kNoKind = -1;

    // The column kind of a column: 0 to 7 their own, any other 3.
    static int32_t ColumnKind(int32_t column);
    // The key kind a sort column stands for: the routing view sorts 0 to 7
    // and 100 (like 0) and nothing else (kNoKind); the scheduler view sorts
    // by the column's kind, so 100 (and any column past 7) is the power-up flag.
    static int32_t SortKind(RoutingEntryViewKind view, int32_t column);

    // The sort state after a double-click on a column header: the same
    // column again negates the direction (0 stays 0), a new one starts at 1.
    struct State {
        int32_t column = 0;
        int32_t direction = 0;
        bool operator==(const State&) const = default;
    };
    static State NextState(State current, int32_t clickedColumn);

    // The header text of a column: the sort column with a direction other
    // than 0 ends in " +" (positive) or " -" (negative).
    static std::string HeaderText(const std::string& text, int32_t column, State state);

    // What an entry is sorted by.
    struct Key {
        const void* identity = nullptr; // orders equal power-up flags
        uint32_t number = 0;            // reference number or address
        bool flag = false;              // called at power-up
        std::string text;               // the column's text
    };
    // Sorts by the key of the kind (0 to 7 or 100), ascending for a positive
    // direction and descending for a negative one. Numbers compare as
    // unsigned numbers and texts in natural order; the power-up flag puts
    // entries without it first when ascending, and orders entries with equal
    // flags by identity, reversed between the two directions.
    static void SortKeys(std::vector<Key>& keys, int32_t kind, int32_t direction);

    // The key of an entry for the kind; the caller holds the global system lock.
    static Key KeyOf(CXNode& entry, int32_t kind);

    // Sorts the view's entries: direction 0 by reference number (routing) or
    // address (scheduler), ascending; otherwise by the sort column's key.
    // Entries that have gone, or are no routing entry or schedule, leave the
    // list first: a node that is gone has no key to order it by. False when
    // the column names no key (the list is then only cleaned).
    static bool SortEntries(RoutingEntryViewKind view, std::vector<CXNode*>& entries, State state);
};
