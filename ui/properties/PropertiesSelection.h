#pragma once
// The nodes whose properties the view shows and to which edits are written.
// A node is kept with its serial number and is used only after the registry
// has confirmed, under the global system lock, that it is still that node:
// a node removed meanwhile, or a new node at the same address, is skipped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CXNode;

class CPropertiesSelection {
public:
    struct NodeRef {
        CXNode* node = nullptr;
        uint64_t serial = 0;
    };

    // Takes the nodes that are alive now, in order, each once.
    void Assign(const std::vector<CXNode*>& nodes);
    void Clear() { m_Refs.clear(); }
    size_t GetCount() const { return m_Refs.size(); }
    bool IsEmpty() const { return m_Refs.empty(); }
    const std::vector<NodeRef>& GetRefs() const { return m_Refs; }

    // The node when it is still alive; the caller holds the global system lock
    // across this call and every use of the node.
    static CXNode* Resolve(const NodeRef& ref);
    // The live nodes, in order; the caller holds the global system lock.
    std::vector<CXNode*> LiveNodes() const;
    // Exactly one node is selected, it is alive and of that kind (sub-family).
    // Takes the global system lock.
    bool IsSingleSelectionOfKind(uint32_t kind) const;
    // Calls the function for every live node, taking the global system lock
    // and then the node's lock for each node on its own, so model threads are
    // not held off for long.
    void ForEachLiveNode(const char* hint, const std::function<void(CXNode&)>& function) const;

private:
    std::vector<NodeRef> m_Refs;
};
