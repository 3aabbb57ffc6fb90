#pragma once
// The device tree's filter: which kinds of containers and nodes it hides, and
// what a command of its filter toolbar does to the filter. The tree window
// applies the answers; the rules stay free of windows.
#include <cstdint>
#include <optional>
#include <vector>

class CXNode;

class CDeviceTreeFilter {
public:
    // Bits of the filter word.
    static constexpr uint32_t kHideRoutingEntries = 0x1; // family 4
    static constexpr uint32_t kHideSchedules = 0x2;      // family 13
    static constexpr uint32_t kHideConditions = 0x4;     // family 8
    static constexpr uint32_t kHideGroups = 0x8;         // family 11
    static constexpr uint32_t kOnlyWithVersions = 0x10;
    static constexpr uint32_t kOnlyGroupMembers = 0x80;
    static constexpr uint32_t kContainerBits = kHideRoutingEntries | kHideSchedules | kHideConditions | kHideGroups;
    // Node flag that keeps a node under the versions filter.
    static constexpr uint32_t kVersionsShownFlag = 0x200;
    // The group of the group filter, as the command sets it.
    static constexpr uint32_t kCommandFilterGroup = 20;

    // The bit of a container family; 0 for other families.
    static uint32_t FamilyBit(uint32_t family);

    // What the tree does after a filter command.
    enum class Action {
        Refresh,        // the visible items again, through the filter
        Rebuild,        // the tree from its root again
        ExpandDeeper,   // one level more below the application root
        ExpandShallower,
        RefreshAndSayExperimental,
        SayNotImplemented,
    };

    // The buttons of the filter toolbar, in order.
    struct ToolbarRow {
        int32_t commandId;
        uint16_t iconResourceId;
        bool beginGroup;
        int32_t textId; // -1: none
    };
    static const std::vector<ToolbarRow>& ToolbarRows();
    // A filter command's state: its check mark follows the filter word, and
    // one level deeper is offered up to a depth of 3. Unset: left as it is.
    struct CommandState {
        std::optional<bool> checked;
        std::optional<bool> enabled;
    };
    CommandState StateOf(int32_t commandId, int expandDepth) const;
    static constexpr int kDeepestExpansion = 3;
    // One level shallower from a depth: Deeper leads back there, also from a
    // depth the user reached by expanding items beyond the deepest the toolbar offers.
    void NoteShallower(int fromDepth);

    // A new root: nothing filtered.
    void Reset();
    // Whether the node is hidden; with note, a node kept by the versions filter is remembered.
    bool IsFilteredOut(const CXNode& node, bool note);
    Action OnFilterCommand(int32_t commandId);

    uint32_t FilterWord() const { return m_FilterWord; }
    uint32_t HiddenFamilies() const { return m_HiddenFamilies; }
    uint32_t FilterGroup() const { return m_FilterGroup; }
    // The filter pass hid a container of that family.
    void NoteHidden(uint32_t family) { m_HiddenFamilies |= FamilyBit(family); }
    // The family of the container inserted last, cleared from the hidden ones after a pass.
    void NoteInserted(uint32_t family) { m_NotedFamily = family; m_HasNotedFamily = true; }
    void EndPass();
    // A hidden family that the filter shows again.
    bool ShowsAgain(uint32_t bit) const { return (m_HiddenFamilies & bit) != 0 && (m_FilterWord & bit) == 0; }

private:
    uint32_t m_FilterWord = 0;
    uint32_t m_HiddenFamilies = 0;
    uint32_t m_FilterGroup = 0;
    uint32_t m_NotedFamily = 0;
    bool m_HasNotedFamily = false;
    int m_BackDepth = 0; // the deepest depth a Shallower left since the last root
};
