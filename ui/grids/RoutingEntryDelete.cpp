/*
 * Deletes selected rows in two steps: Decide clamps one range to the rows there are and settles
 * the user's answer, and DeleteRows takes that decision and removes the entries through their
 * parents. The answer is passed by reference, so one question can serve several ranges.
 */
#include "ui/grids/RoutingEntryDelete.h"

#include <algorithm>

#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "model/XParent.h"

namespace {

// The reason a child is deleted for by the user.
constexpr uint32_t kDeleteReason = 6;

} // namespace

RoutingEntryDelete::Decision RoutingEntryDelete::Decide(int32_t rowCount, bool liveApplicationMode,
                                                        const Range& range, Answer& answer,
                                                        const std::function<bool()>& ask)
{
    Decision decision;
    if (rowCount <= 0)
        return decision;
    if (liveApplicationMode) {
        decision.outcome = Outcome::LiveWarning;
        return decision;
    }
    // A selection that starts in a header covers the rows from the top.
    decision.lastRow = std::min(range.lastRow, rowCount - 1);
    decision.firstRow = range.fromHeader ? 0 : range.firstRow;
    // With 5 rows, a range of 3 to 9 becomes 3 to 4, while 7 to 9 becomes 7 to 4 and is dropped
    // before any question is asked.
    if (decision.lastRow < 0 || decision.firstRow < 0 || decision.firstRow > decision.lastRow)
        return Decision{};
    if (answer == Answer::NotAsked)
        answer = ask && ask() ? Answer::Yes : Answer::No;
    if (answer != Answer::Yes)
        return Decision{};
    decision.outcome = Outcome::Delete;
    return decision;
}

uint32_t RoutingEntryDelete::DeleteRows(const std::vector<CXNode*>& rows, const Decision& decision)
{
    if (decision.outcome != Outcome::Delete)
        return 0;
    uint32_t deleted = 0;
    // Going down keeps the indexes still to come right even if a deletion shortens the list.
    for (int32_t row = decision.lastRow; row >= decision.firstRow; --row) {
        if (row < 0 || static_cast<size_t>(row) >= rows.size())
            continue;
        // The check for a live node comes first because dynamic_cast reads the object.
        auto* entry = dynamic_cast<CXEventBase*>(IsNodeAlive(rows[static_cast<size_t>(row)]));
        if (entry == nullptr || !entry->SyncToRouter())
            continue;
        auto* parent = dynamic_cast<CXEventsBase*>(entry->GetParent());
        if (parent == nullptr)
            continue;
        // Read before the deletion, after which the entry may no longer exist.
        if (entry->IsTemporarilyDisabled())
            if (auto* events = dynamic_cast<CXEvents*>(parent))
                events->SetWarningsFlag();
        if (parent->DeleteChildByID(entry->GetAddress(), kDeleteReason))
            ++deleted;
    }
    return deleted;
}
