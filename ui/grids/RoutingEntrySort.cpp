/*
 * Orders the entry lists of the grids by turning each node into a key, sorting the keys and
 * writing the nodes back in key order. SortEntries drives this: it drops unusable nodes, picks a
 * key kind from the view and the sort state, has KeyOf read each node once and leaves the ordering
 * to SortKeys. The model is read before the sort starts, so the comparisons work on copied values
 * and on the node's address alone.
 */
#include "ui/grids/RoutingEntrySort.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "foundation/NaturalCompare.h"
#include "logic/XEventBase.h"
#include "model/XNode.h"

namespace {

// The values equal the column numbers 0 to 7, so SortKind can hand a column on unchanged as a key
// kind.
enum KeyKind : int32_t { kRef = 0, kAddress = 1, kName = 2, kPowerUp = 3, kSummary = 4, kActionText = 5,
                         kConditionText = 6, kStatus = 7 };

bool IsNumberKind(int32_t kind)
{
    return kind == kRef || kind == kAddress || kind == RoutingEntrySort::kStoredLayoutColumn;
}

// Strictly before in ascending order.
bool Before(const RoutingEntrySort::Key& a, const RoutingEntrySort::Key& b, int32_t kind)
{
    if (IsNumberKind(kind))
        return a.number < b.number;
    if (kind == kPowerUp) {
        if (a.flag != b.flag)
            return !a.flag;
        // std::less gives a total order even for pointers to unrelated objects, which the built-in
        // < does not promise.
        return std::less<const void*>()(a.identity, b.identity);
    }
    return NaturalCompareStrings(a.text, b.text) < 0;
}

} // namespace

int32_t RoutingEntrySort::ColumnKind(int32_t column)
{
    return column >= 0 && column <= 7 ? column : kPowerUp;
}

int32_t RoutingEntrySort::SortKind(RoutingEntryViewKind view, int32_t column)
{
    if (view == RoutingEntryViewKind::Scheduler)
        return ColumnKind(column);
    if (column == kStoredLayoutColumn)
        return kRef;
    return column >= 0 && column <= 7 ? column : kNoKind;
}

RoutingEntrySort::State RoutingEntrySort::NextState(State current, int32_t clickedColumn)
{
    if (clickedColumn == current.column)
        return {clickedColumn, -current.direction};
    return {clickedColumn, 1};
}

std::string RoutingEntrySort::HeaderText(const std::string& text, int32_t column, State state)
{
    if (column != state.column || state.direction == 0)
        return text;
    return text + (state.direction > 0 ? " +" : " -");
}

void RoutingEntrySort::SortKeys(std::vector<Key>& keys, int32_t kind, int32_t direction)
{
    // Descending swaps the arguments instead of negating the result: a negated Before would be
    // true for equal keys, and std::sort needs a strict order.
    if (direction >= 0)
        std::sort(keys.begin(), keys.end(), [kind](const Key& a, const Key& b) { return Before(a, b, kind); });
    else
        std::sort(keys.begin(), keys.end(), [kind](const Key& a, const Key& b) { return Before(b, a, kind); });
}

RoutingEntrySort::Key RoutingEntrySort::KeyOf(CXNode& node, int32_t kind)
{
    Key key;
    key.identity = &node;
    // Null for a node that is no event; its flag then stays false and its event texts stay empty.
    auto* entry = dynamic_cast<CXEventBase*>(&node);
    switch (kind) {
    case kRef:
    case kStoredLayoutColumn:
        key.number = node.GetRefNumber();
        break;
    case kAddress:
        key.number = node.GetAddress();
        break;
    case kName:
        key.text = node.GetNameAtAddress(0);
        break;
    case kPowerUp:
        key.flag = entry != nullptr && entry->IsCalledAtStartup();
        break;
    case kSummary:
        key.text = entry != nullptr ? entry->GetSummaryText() : std::string();
        break;
    case kActionText:
        key.text = entry != nullptr ? entry->GetActionDescription() : std::string();
        break;
    case kConditionText:
        key.text = entry != nullptr ? entry->GetConditionRefText() : std::string();
        break;
    case kStatus:
        key.text = entry != nullptr ? entry->GetStatusText() : std::string();
        break;
    default:
        break;
    }
    return key;
}

bool RoutingEntrySort::SortEntries(RoutingEntryViewKind view, std::vector<CXNode*>& entries, State state)
{
    // The registry is asked before the cast, because dynamic_cast reads the object and a dead
    // pointer must not be read.
    std::erase_if(entries, [](CXNode* node) { return dynamic_cast<CXEventBase*>(IsNodeAlive(node)) == nullptr; });
    int32_t kind = view == RoutingEntryViewKind::Routing ? kRef : kAddress;
    int32_t direction = 1;
    if (state.direction != 0) {
        kind = SortKind(view, state.column);
        direction = state.direction;
        if (kind == kNoKind)
            return false;
    }
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (CXNode* node : entries)
        keys.push_back(KeyOf(*node, kind));
    SortKeys(keys, kind, direction);
    // identity was set from a CXNode pointer in KeyOf, so casting back to CXNode* gives the same
    // node.
    for (size_t i = 0; i < keys.size(); ++i)
        entries[i] = static_cast<CXNode*>(const_cast<void*>(keys[i].identity));
    return true;
}
