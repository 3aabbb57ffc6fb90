#pragma once
// Deleting the selected rows of the routing and scheduler views: which rows a
// selected range covers, the one question for all ranges, and which entries
// go. Qt-free.
#include <cstdint>
#include <functional>
#include <vector>

class CXNode;

class RoutingEntryDelete {
public:
    static constexpr uint32_t kTitleText = 758;
    static constexpr uint32_t kQuestionText = 1235;
    static constexpr uint32_t kLiveWarningText = 759;

    // The answer word the ranges of one delete share.
    enum class Answer : int32_t { NotAsked = 0, Yes = 6, No = 7 };

    // One selected range: its first and last model rows, and whether its
    // first cell is a header cell rather than a data cell.
    struct Range {
        int32_t firstRow = -1;
        int32_t lastRow = -1;
        bool fromHeader = false;
    };

    enum class Outcome {
        Nothing,      // no rows, or the answer is not Yes
        LiveWarning,  // refused in a live application mode (758, 759)
        Delete        // delete the rows from last down to first
    };
    struct Decision {
        Outcome outcome = Outcome::Nothing;
        int32_t firstRow = 0;
        int32_t lastRow = -1;
    };

    // The rows of one range, asking (758, 1235) through ask only while the
    // shared answer is NotAsked; ask answers whether the user said Yes.
    static Decision Decide(int32_t rowCount, bool liveApplicationMode, const Range& range, Answer& answer,
                           const std::function<bool()>& ask);

    // Deletes the entries of the decided rows, from the last row down; rows
    // beyond the list, gone entries and entries refusing SyncToRouter stay.
    // The entries' parents set their warnings-changed flag for a deleted
    // entry with a warning. The caller holds the global system lock, the
    // application root's, the container's and the observer's locks.
    // Answers how many entries went.
    static uint32_t DeleteRows(const std::vector<CXNode*>& rows, const Decision& decision);
};
