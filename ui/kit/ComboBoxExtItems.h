#pragma once
// What a filtering combo box decides about its entries: which stored entries
// the typed text leaves in the list, where an entry's tip text is found, and
// how tall the drop-down grows. Comparisons that ignore case do so for the
// Latin letters (ASCII and Latin-1).
#include <string>
#include <utility>
#include <vector>

// One entry, kept by the combo box also while the filter hides it.
struct CComboBoxExtItemData {
    CComboBoxExtItemData() = default;
    CComboBoxExtItemData(int id, std::string text) : m_id(id), m_text(std::move(text)) {}
    CComboBoxExtItemData(int id, std::string text, bool inList) : m_id(id), m_text(std::move(text)), m_inList(inList) {}
    // A text literal third would be taken for the in-list flag.
    CComboBoxExtItemData(int id, std::string text, const char* tipText) = delete;
    CComboBoxExtItemData(int id, std::string text, std::string tipText, bool inList, int tipEnabled = 1)
        : m_id(id), m_text(std::move(text)), m_tipText(std::move(tipText)), m_inList(inList), m_tipEnabled(tipEnabled)
    {
    }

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

    // The first text after the start (-1: from the first), going round to
    // the start itself, that equals the text ignoring case; -1 when none.
    // Typing in the open list moves only to whole matches.
    static int FindExactNoCase(const std::vector<std::string>& texts, int start, const std::string& text);
    // The drop-down's width for entries this wide: the widest plus one
    // average character, two edges and a scroll bar; never narrower than now.
    static int DropDownWidth(const std::vector<int>& textWidths, int averageCharWidth, int edge, int scrollBar,
                             int current);

    // What a tooltip shows, if anything.
    struct Tip {
        bool show = false;
        std::string text;
    };
    // The tip of an entry of the open list, or of the field of a closed one:
    // with entry tip texts, the entry's tip when its flag allows and it is not
    // empty; without, the entry's own text when it does not fit (3 pixels of
    // room in the list, 6 in the field).
    static Tip ListTip(const CComboBoxExtItemData* entry, bool useEntryTipText, int textWidth, int entryWidth);
    static Tip EditTip(const CComboBoxExtItemData* selected, bool useEntryTipText, const std::string& editText,
                       int textWidth, int fieldWidth);

    static bool BeginsWithNoCase(const std::string& text, const std::string& prefix);
    static bool ContainsNoCase(const std::string& text, const std::string& part);
};
