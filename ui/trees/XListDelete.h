#pragma once
// Deleting the selected nodes of a node list, apart from the window: the
// fallback a list uses unless it deletes in its own way. Which nodes may go,
// the one question for all of them, and the deletions in list order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CXNode;

class CXListDelete {
public:
    // Language texts of the question.
    static constexpr uint32_t kTitleText = 1249;
    static constexpr uint32_t kContentText = 1235;
    // The reason the parent is given for each deletion.
    static constexpr uint32_t kDeleteReason = 6;

    // The live node a reference names, or null; called under the global system lock.
    using Resolver = std::function<CXNode*(uint32_t ref)>;
    struct Hooks {
        // A selected node that may not be selected loses its selection.
        std::function<void(uint32_t ref)> deselect;
        std::function<void()> stepProgress;
    };

    // How many of the selected nodes are alive and may be deleted; takes the global system lock.
    static size_t CountDeletable(const std::vector<uint32_t>& selected, const Resolver& resolve);
    // The one Yes/No question for all of them; true on Yes. Asked holding no lock of the model.
    static bool Confirm();
    // Visits the selection in list order, each under the global system lock:
    // a live selectable node under a queue node tells its router its last
    // state and is deleted through its parent; a live node that may not be
    // selected is deselected. Ends right after the last deletable node; the
    // progress steps after every other visit. The number deleted.
    static size_t DeleteInOrder(const std::vector<uint32_t>& selected, const Resolver& resolve, const Hooks& hooks);
};
