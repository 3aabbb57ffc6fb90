#pragma once
// Which nodes a project tree shows and which items get an expand button,
// apart from the window.
#include <cstdint>
#include <functional>
#include <vector>

class CXNode;

class CXTreeShowRules {
public:
    // Node families and sub-families the trees tell apart.
    static constexpr uint32_t kFamilySystemRoot = 3;
    static constexpr uint32_t kFamilyConditions = 8;
    static constexpr uint32_t kFamilyGroups = 11;
    static constexpr uint32_t kFamilyGroup = 12;
    static constexpr uint32_t kSubFamilyKey = 96;
    // User modes the rules read.
    static constexpr uint32_t kUserModeWorkgroupShown = 0x4000000;
    static constexpr uint32_t kUserModeHighest = 0x10000000;

    struct Mode {
        uint32_t userMode = 0;
        bool standAlone = false;
    };
    // The application state's user mode and stand-alone mode.
    static Mode CurrentMode();

    // A parent node's expand button: it has usable children; at the highest
    // user mode or in the stand-alone mode the system root family always
    // shows one. Null: false.
    static bool ShowsExpandButton(const CXNode* node, const Mode& mode);
    // Keys of the two hidden kinds are shown only while status bit 0 is
    // clear; every other node is shown. Null: an assertion, true.
    static bool IsShownInTree(const CXNode* node);
    // The nodes to insert under the node, in order: for a system root, its
    // workgroup node first when the mode shows it; then the children in child
    // order that shown allows. The caller holds the global system lock; the
    // node's own lock is taken for its child list.
    static std::vector<CXNode*> ChildrenToShow(CXNode* node, const Mode& mode,
                                               const std::function<bool(const CXNode&)>& shown);
};
