#pragma once
// The choices of one row of a list with in-place combo boxes: its entries with
// their item data, the selected entry and the text typed into its edit field,
// kept while the combo box is closed; and where the combo box opens.
#include <cstdint>
#include <string>
#include <vector>

class CListComboBox {
public:
    struct Entry {
        std::string text;
        intptr_t data = 0;
    };

    // Editable boxes take typed text; the others offer only their entries.
    CListComboBox(const std::string& firstEntry, bool editable);

    int AddString(const std::string& text, intptr_t data);
    // At the position, or at the end for -1; -1 for a position beyond the end.
    int InsertString(const std::string& text, int position);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int GetCurSel() const { return m_curSel; }
    intptr_t GetCurSelData() const;
    // An entry out of range clears the selection. Answers the selection.
    int SetCurSel(int entry);
    const std::vector<Entry>& Entries() const { return m_entries; }
    bool IsEditable() const { return m_editable; }

    void SetTypedText(const std::string& text) { m_typedText = text; }
    const std::string& GetTypedText() const { return m_typedText; }
    // On close-up: the selected entry's text, else the typed text. An empty
    // text leaves the row as it was.
    std::string ChosenText() const;

    struct Placement {
        int x;
        int width;
    };
    // Where the box opens over a row's label: from the label's left edge to
    // the end of the column or the window (less the margin), cut to the
    // largest width (-1 for none); never narrower than the smallest width,
    // and over the whole room from 0 when even that is narrower.
    static Placement Place(int columnWidth, int labelLeft, int windowWidth, int margin, int minWidth, int maxWidth);
    // The same over a tree item's text, to the window's end less the margin.
    // A largest width below the smallest is raised to it, for good.
    static Placement PlaceInTree(int textLeft, int windowWidth, int margin, int minWidth, int& maxWidth);

private:
    std::vector<Entry> m_entries;
    int m_curSel = -1;
    bool m_editable;
    std::string m_typedText;
};
