#pragma once
// The four columns of a node list, apart from the window: their captions, the
// texts a node shows in them, the order a header click sorts them in, and the
// column widths the machine profile keeps between sessions.
#include <array>
#include <cstdint>
#include <string>

class CXNode;

class CXListColumns {
public:
    static constexpr int kCount = 4;
    // Language ids of the captions: name, address, product, information.
    static constexpr std::array<uint32_t, kCount> kCaptionIds = {1891, 1245, 1266, 168};
    static constexpr const char* kWidthsEntry = "List columns width";
    static constexpr const char* kDefaultWidths = "100,100,100,100";
    static constexpr uint32_t kDefaultWidth = 100;
    using Widths = std::array<uint32_t, kCount>;

    // The caption: the language text up to its first backslash; "" (an
    // assertion) beyond the last column.
    static std::string Caption(int column);
    // The node's text in the column; "" (an assertion) for a null node or a
    // column beyond the last. The caller holds the global system lock.
    static std::string Text(int column, const CXNode* node);
    // Every tooltip line of the node, line breaks included, joined by ", ".
    static std::string ToolTipLine(const CXNode& node);
    // -1, 0 or 1, a against b, in ascending order of the column's key: names
    // lower-cased, then every key in natural order; the information column
    // keeps any order. The caller holds the global system lock.
    static int Compare(int column, const CXNode& a, const CXNode& b);
    // The order a comparison has when the list sorts descending.
    static int Directed(int comparison, bool descending) { return descending ? -comparison : comparison; }

    // Exactly four decimal numbers joined by commas fill widths; anything
    // else leaves them as they were and answers false.
    static bool ParseWidths(const std::string& text, Widths& widths);
    static std::string FormatWidths(const Widths& widths);
    // The widths from the profile, kDefaultWidth each unless the entry is well formed (else an assertion).
    static Widths LoadWidths();
    static void SaveWidths(const Widths& widths);
};
