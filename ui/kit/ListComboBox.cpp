/*
 * Holds a row's entries and selection without any window, and computes where its box opens. The
 * selection is either -1 or a valid index: SetCurSel checks it and InsertString moves it along, so
 * the other methods index the entries without further checks.
 */
#include "ui/kit/ListComboBox.h"

#include <algorithm>

CListComboBox::CListComboBox(const std::string& firstEntry, bool editable) : m_editable(editable)
{
    m_entries.push_back({firstEntry, 0});
}

int CListComboBox::AddString(const std::string& text, intptr_t data)
{
    m_entries.push_back({text, data});
    return GetCount() - 1;
}

int CListComboBox::InsertString(const std::string& text, int position)
{
    if (position == -1)
        return AddString(text, 0);
    if (position < 0 || position > GetCount())
        return -1;
    m_entries.insert(m_entries.begin() + position, Entry{text, 0});
    // The selection stays on the same entry, not the same number: with entry 2 selected, an
    // insertion at 1 makes it 3.
    if (m_curSel >= position)
        ++m_curSel;
    return position;
}

intptr_t CListComboBox::GetCurSelData() const
{
    // An entry may carry -1 as its data too; GetCurSel tells the two cases apart.
    return m_curSel >= 0 ? m_entries[static_cast<size_t>(m_curSel)].data : -1;
}

int CListComboBox::SetCurSel(int entry)
{
    m_curSel = entry >= 0 && entry < GetCount() ? entry : -1;
    return m_curSel;
}

std::string CListComboBox::ChosenText() const
{
    return m_curSel >= 0 ? m_entries[static_cast<size_t>(m_curSel)].text : m_typedText;
}

CListComboBox::Placement CListComboBox::Place(int columnWidth, int labelLeft, int windowWidth, int margin,
                                              int minWidth, int maxWidth)
{
    const int available = std::min(windowWidth - margin, columnWidth);
    int width = available - labelLeft;
    if (maxWidth != -1 && width > maxWidth)
        width = maxWidth;
    if (available < minWidth)
        return {0, available};
    // Too little room right of the label moves the box left: column 200, window 120, margin 3,
    // label at 100 and smallest width 50 leave 17, so the box opens at 67, 50 wide.
    if (width < minWidth)
        return {available - minWidth, minWidth};
    return {labelLeft, width};
}

CListComboBox::Placement CListComboBox::PlaceInTree(int textLeft, int windowWidth, int margin, int minWidth,
                                                    int& maxWidth)
{
    if (maxWidth < minWidth)
        maxWidth = minWidth;
    // No column limits a tree item, so the window alone sets the room.
    const int room = windowWidth - margin;
    const int width = std::min(room - textLeft, maxWidth);
    if (room < minWidth)
        return {0, room};
    if (width < minWidth)
        return {room - minWidth, minWidth};
    return {textLeft, width};
}
