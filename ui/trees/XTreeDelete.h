#pragma once
// Deleting the selected nodes of a project tree, apart from the window: which
// nodes go, the one question for all of them and the order of the deletions.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CXNode;

class CXTreeDelete {
public:
    // Language texts of the question.
    static constexpr uint32_t kTitleText = 1248;
    static constexpr uint32_t kContentText = 1235;
    // The reason the parent is given for each deletion.
    static constexpr uint32_t kDeleteReason = 6;

    // The live node a reference names, or null; called under the global system lock.
    using Resolver = std::function<CXNode*(uint32_t ref)>;
    struct Hooks {
        // The tree drops the node's item; called under the global system lock
        // just before the node is deleted.
        std::function<void(uint32_t ref)> removeItem;
        // One node was deleted.
        std::function<void()> stepProgress;
    };

    // Under the global system lock: the references of the selected nodes that
    // are alive and may be deleted (CXNode::IsDeletable), in the order given (visible order). A
    // reference whose node has gone reports an assertion.
    static std::vector<uint32_t> Collect(const std::vector<uint32_t>& selected, const Resolver& resolve);
    // The one Yes/No question for all collected nodes; true on Yes. Asked
    // holding no lock of the model.
    static bool Confirm();
    // Deletes the nodes from the last to the first, so that a selected child
    // goes before its selected parent; each under the global system lock and
    // looked up again, since the question let the lock go. A node that has gone
    // meanwhile is skipped; one no longer deletable or without a parent
    // reports an assertion and is skipped. The number deleted.
    static size_t DeleteFromLast(const std::vector<uint32_t>& refs, const Resolver& resolve, const Hooks& hooks);
};
