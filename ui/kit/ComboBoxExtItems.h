#pragma once
// What a filtering combo box decides about its entries: which stored entries
// the typed text leaves in the list, where an entry's tip text is found, and
// how tall the drop-down grows. Comparisons that ignore case do so for the
// Latin letters (ASCII and Latin-1).
#include <string>
#include <vector>

// One entry, kept by the combo box also while the filter hides it.
struct CComboBoxExtItemData {
    int m_id = -1;          // the caller's value; -1 for entries added as plain strings
    std::string m_text;     // shown in the list
    std::string m_tipText;  // the entry's tooltip
    bool m_inList = true;   // not hidden by the filter
    int m_tipEnabled = 1;   // 1: the tooltip may be shown
};

class CComboBoxExtItems {
public:
    // The indexes (in insertion order) of the entries whose text begins with
    // the typed text, ignoring case.
    static std::vector<size_t> Matching(const std::vector<const CComboBoxExtItemData*>& items, const std::string& typed);
    // The first of the texts after the start index (-1: from the first) whose
    // tip text contains the text ignoring case; -1 when none.
    static int FindTipText(const std::vector<std::string>& tips, int start, const std::string& text);
    // As FindTipText, for a tip text equal to the text (case counts).
    static int FindTipTextExact(const std::vector<std::string>& tips, int start, const std::string& text);
    // The list's frame plus entry heights one by one, until all are counted or
    // the sum passes half the screen height.
    static int DropDownHeight(int frameHeight, const std::vector<int>& entryHeights, int screenHeight);

    static bool BeginsWithNoCase(const std::string& text, const std::string& prefix);
    static bool ContainsNoCase(const std::string& text, const std::string& part);
};
