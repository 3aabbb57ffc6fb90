/*
 * Orders router rows by one column and works out the sort state after a header click. Sort first
 * drops rows whose node is gone, then orders the rest with Less. HasKey and Less must list the
 * same columns.
 */
#include "ui/grids/RoutersViewSort.h"

#include <algorithm>

#include "foundation/NaturalCompare.h"

RoutersViewSort::State RoutersViewSort::NextState(State current, int32_t clickedColumn)
{
    // Clicking column 5 twice from another column gives {5, 1}, then {5, -1}.
    if (clickedColumn == current.column)
        return {clickedColumn, -current.direction};
    return {clickedColumn, 1};
}

bool RoutersViewSort::HasKey(int32_t column)
{
    switch (column) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 9:
    case 10: case 11: case 12: case 16: case 17: case kStoredLayoutColumn:
        return true;
    default:
        return false;
    }
}

bool RoutersViewSort::Less(const RoutersViewRecord& a, const RoutersViewRecord& b, int32_t column)
{
    switch (column) {
    // False sorts before true, so ascending order puts rows without warnings first.
    case 0: return (a.warnings != 0) < (b.warnings != 0);
    case 1: return NaturalCompareStrings(a.name, b.name) < 0;
    case 2: return NaturalCompareStrings(a.hostName, b.hostName) < 0;
    case 3:
    case 10: return a.uniqueId < b.uniqueId;
    case 4: return a.routerId < b.routerId;
    case 5: return a.address < b.address;
    // Compared as signed: 0xFFFFFFFF counts as -1 and comes before 0.
    case 7: return static_cast<int32_t>(a.time) < static_cast<int32_t>(b.time);
    case 8: return a.firmwareField < b.firmwareField;
    case 9: return a.clusterCommsPort < b.clusterCommsPort;
    case 11: return a.subnetMask < b.subnetMask;
    case 12: return a.gateway < b.gateway;
    case 16: return a.mac < b.mac;
    case 17: return a.HasFlag(RoutersViewRecord::kClusterMasterBit) < b.HasFlag(RoutersViewRecord::kClusterMasterBit);
    // std::less orders unrelated pointers consistently, which a plain < does not promise.
    case kStoredLayoutColumn: return std::less<const void*>()(a.node, b.node);
    default: return false;
    }
}

void RoutersViewSort::Sort(std::vector<RoutersViewRecord>& rows, State state,
                           const std::function<bool(const void* node)>& isAlive)
{
    if (isAlive)
        std::erase_if(rows, [&isAlive](const RoutersViewRecord& row) { return !isAlive(row.node); });
    // std::sort may reorder equal rows, so a column without a key must return here to keep the
    // order.
    if (rows.empty() || state.direction == 0 || !HasKey(state.column))
        return;
    const int32_t column = state.column;
    // Descending swaps the arguments; negating Less would call equal rows less than each other,
    // which std::sort forbids.
    if (state.direction > 0)
        std::sort(rows.begin(), rows.end(),
                  [column](const RoutersViewRecord& a, const RoutersViewRecord& b) { return Less(a, b, column); });
    else
        std::sort(rows.begin(), rows.end(),
                  [column](const RoutersViewRecord& a, const RoutersViewRecord& b) { return Less(b, a, column); });
}
