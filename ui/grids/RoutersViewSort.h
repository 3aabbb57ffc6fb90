#pragma once
// The sort of the routers view: the key each sort column stands for, how a
// header double-click changes the sort state, and the sort itself.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/grids/RoutersViewRecord.h"

class RoutersViewSort {
public:
    // The sort column a grid has after its stored layout was read.
    static constexpr int32_t kStoredLayoutColumn = 100;

    struct State {
        int32_t column = 0;
        int32_t direction = 0; // 0 unsorted, positive ascending, negative descending
        bool operator==(const State&) const = default;
    };
    // After a double-click on a header: the sort column again negates the
    // direction, another column becomes the sort column, ascending.
    static State NextState(State current, int32_t clickedColumn);

    // Whether the column orders rows; rows stay as they are by any other.
    static bool HasKey(int32_t column);
    // Strictly before in ascending order by the column's key.
    static bool Less(const RoutersViewRecord& a, const RoutersViewRecord& b, int32_t column);

    // Takes out the rows whose router has gone (isAlive answers false for
    // their node): a gone router has no key, and a comparison that answers
    // "not before" for it either way is no strict weak order. Then sorts the
    // rest by the state's column, ascending or descending; rows with equal
    // keys end in no particular order. Direction 0 or a column without a key
    // leaves the order as it is.
    static void Sort(std::vector<RoutersViewRecord>& rows, State state,
                     const std::function<bool(const void* node)>& isAlive);
};
