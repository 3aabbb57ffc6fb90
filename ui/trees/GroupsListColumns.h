#pragma once
// The columns of the groups list, apart from the window: how many there are
// for what the list shows, their captions, the texts a group row shows, the
// widths the machine profile keeps, and the order a header click sorts group
// rows in.
#include <array>
#include <cstdint>
#include <string>

class CXNode;

class CGroupsListColumns {
public:
    static constexpr int kFewCount = 2;
    static constexpr int kAllCount = 7;
    static constexpr int kMemberCount = 4;
    // From this user mode on a groups container shows all group columns.
    static constexpr uint32_t kAllColumnsUserMode = 0x4000000;
    // Language ids of the group captions: name, number, members, clusters,
    // routers, last scenes, last scene.
    static constexpr std::array<uint32_t, kAllCount> kCaptionIds = {908, 909, 3078, 907, 910, 939, 938};
    static constexpr const char* kWidthsEntry = "Groups list columns width";
    // Five numbers: never taken, so the widths start at kDefaultWidth.
    static constexpr const char* kDefaultWidths = "100,50,100,50,100";
    static constexpr uint32_t kDefaultWidth = 50;
    // The width of a column beyond the count.
    static constexpr uint32_t kBeyondWidth = 100;
    using Widths = std::array<uint32_t, kAllCount>;

    // Whether the group columns apply: a groups container shown in report view.
    static bool UsesGroupColumns(bool shownAlive, uint32_t shownSubFamily, bool reportView);
    // 0 without a live shown node; 2 or 7 by the user mode for the group
    // columns; the member columns otherwise.
    static int Count(bool shownAlive, uint32_t shownSubFamily, bool reportView, uint32_t userMode);

    // What a row of the groups (sub-family 12, 13 or 14) shows.
    struct GroupFacts {
        uint32_t subFamily = 12;
        std::string name;
        uint32_t number = 0;
        uint32_t associatedCount = 0;
        uint32_t clusterCount = 0;
        std::string clusters; // dotted, joined by commas
        uint32_t routerCount = 0;
        std::string routers; // decimal, joined by commas
        std::string lastScenes;
        std::string lastScene;
    };
    static bool IsGroupRow(uint32_t subFamily) { return subFamily >= 12 && subFamily <= 14; }
    // The facts of a group node; the caller holds the global system lock.
    static GroupFacts FactsOf(const CXNode& group);
    // "" (an assertion) beyond column 6. The Ungrouped row shows its name and number only.
    static std::string GroupText(int column, const GroupFacts& facts);
    // "(count) " and the members.
    static std::string MembersText(uint32_t count, const std::string& members);

    // Exactly seven decimal numbers joined by commas fill widths; anything
    // else leaves them as they were and answers false.
    static bool ParseWidths(const std::string& text, Widths& widths);
    static std::string FormatWidths(const Widths& widths);
    static Widths LoadWidths();
    static void SaveWidths(const Widths& widths);

    // What a group-row comparison reads of a node.
    struct SortKey {
        uint32_t family = 0;
        uint32_t subFamily = 0;
        uint32_t id = 0;
        std::string name;
        std::string addressPath;
    };
    static SortKey KeyOf(const CXNode& node);
    // a against b, ascending, when a is a group row: names lower-cased in
    // natural order; numbers when both are groups, else address paths; other
    // columns 0. Equal keys give 0, so a sort keeps a strict order.
    static int CompareGroupRows(int column, const SortKey& a, const SortKey& b);
};
