#pragma once
// When a project tree lets a node be renamed and when a typed name is taken,
// apart from the window.
#include <cstddef>
#include <cstdint>
#include <string>

class CXNode;

class CXTreeRename {
public:
    // Characters the edit box takes.
    static constexpr int kEditBoxLimit = 63;

    // The rename command starts editing: not while the live application mode
    // is 1, and only with exactly one item selected.
    static bool CanStartRename(int32_t liveApplicationMode, size_t selectedCount);
    // The node's kind allows a new name: the system root family only while
    // not live, the conditions and groups containers never, groups only in a
    // design, every other node always. The caller holds the global system lock.
    static bool MayRename(const CXNode& node);
    // The typed name is taken when it differs from the name the edit began
    // with and fits the name field: the field holds its UTF-8 bytes, and a
    // longer text would be cut, possibly inside a character.
    static bool ShouldApply(const std::string& typed, const std::string& original);
};
