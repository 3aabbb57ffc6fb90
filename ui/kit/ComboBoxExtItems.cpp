/*
 * Matches texts, sums up list sizes and chooses tips for the filtering combo box, working on plain
 * strings, numbers and item records. Comparisons without case go through Folded, which decodes
 * UTF-8 first so that an accented letter is one character to fold. Pixel sizes come from the
 * caller, so nothing here needs a widget.
 */
#include "ui/kit/ComboBoxExtItems.h"

#include <algorithm>

#include "ui/kit/ComboAutocompleteLogic.h"

namespace {

// UTF-8 to characters; a broken sequence counts byte by byte.
std::u32string Decode(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length. For C3 A9 it is 2; the mask 0x1F leaves 3, and 3 * 64 +
        // 0x29 makes 0xE9.
        size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text counts as one byte, which keeps text[i + k]
        // inside the string.
        if (i + length > text.size())
            length = 1;
        char32_t c = length == 1 ? byte : byte & (0xFFu >> (length + 1));
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out.push_back(c);
        i += length;
    }
    return out;
}

std::u32string Folded(const std::string& text)
{
    std::u32string out = Decode(text);
    for (char32_t& c : out)
        c = CComboAutocompleteLogic::FoldCase(c);
    return out;
}

} // namespace

bool CComboBoxExtItems::BeginsWithNoCase(const std::string& text, const std::string& prefix)
{
    // An empty prefix matches every text.
    return Folded(text).starts_with(Folded(prefix));
}

bool CComboBoxExtItems::ContainsNoCase(const std::string& text, const std::string& part)
{
    return Folded(text).find(Folded(part)) != std::u32string::npos;
}

std::vector<size_t> CComboBoxExtItems::Matching(const std::vector<const CComboBoxExtItemData*>& items,
                                                const std::string& typed)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (BeginsWithNoCase(items[i]->m_text, typed))
            out.push_back(i);
    }
    return out;
}

int CComboBoxExtItems::FindTipText(const std::vector<std::string>& tips, int start, const std::string& text)
{
    // Begins after start and does not wrap: with four tips and start 1, entries 2 and 3 are tried.
    // A negative start begins at 0.
    for (size_t i = static_cast<size_t>(start < 0 ? 0 : start + 1); i < tips.size(); ++i) {
        if (ContainsNoCase(tips[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

int CComboBoxExtItems::FindTipTextExact(const std::vector<std::string>& tips, int start, const std::string& text)
{
    for (size_t i = static_cast<size_t>(start < 0 ? 0 : start + 1); i < tips.size(); ++i) {
        // Compares whole texts byte for byte, so case counts here, unlike in FindTipText.
        if (tips[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

int CComboBoxExtItems::DropDownHeight(int frameHeight, const std::vector<int>& entryHeights, int screenHeight)
{
    int height = frameHeight;
    for (int entry : entryHeights) {
        // Tested before adding, so the last entry may pass half the screen. A frame of 2, entries
        // of 20 and a screen of 100 give 2, 22, 42, 62 and stop there.
        if (height > screenHeight / 2)
            break;
        height += entry;
    }
    return height;
}

int CComboBoxExtItems::FindExactNoCase(const std::vector<std::string>& texts, int start, const std::string& text)
{
    const size_t count = texts.size();
    // Four texts and start 1 are tried as 2, 3, 0, 1, so start itself comes last. Start 3 makes
    // this 4, which the modulo below turns into 0.
    const size_t first = start < 0 || static_cast<size_t>(start) >= count ? 0 : static_cast<size_t>(start) + 1;
    const std::u32string wanted = Folded(text);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (first + k) % count;
        if (Folded(texts[i]) == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

int CComboBoxExtItems::DropDownWidth(const std::vector<int>& textWidths, int averageCharWidth, int edge,
                                     int scrollBar, int current)
{
    int widest = 0;
    for (int width : textWidths)
        widest = std::max(widest, width);
    // A widest text of 90 with 7, an edge of 2 and a scroll bar of 16 needs 117; a current width
    // of 150 would stay.
    return std::max(current, widest + averageCharWidth + 2 * edge + scrollBar);
}

CComboBoxExtItems::Tip CComboBoxExtItems::ListTip(const CComboBoxExtItemData* entry, bool useEntryTipText,
                                                  int textWidth, int entryWidth)
{
    if (entry == nullptr)
        return {};
    if (useEntryTipText) {
        // Any flag but 0 counts here, while EditTip asks for exactly 1, so a flag of 2 gives a tip
        // in the list but none in the field.
        if (entry->m_tipEnabled != 0 && !entry->m_tipText.empty())
            return {true, entry->m_tipText};
        return {};
    }
    // In an entry 100 wide a text of 97 gets no tip and one of 98 does.
    if (textWidth > entryWidth - 3)
        return {true, entry->m_text};
    return {};
}

CComboBoxExtItems::Tip CComboBoxExtItems::EditTip(const CComboBoxExtItemData* selected, bool useEntryTipText,
                                                  const std::string& editText, int textWidth, int fieldWidth)
{
    if (useEntryTipText) {
        if (selected != nullptr && selected->m_tipEnabled == 1 && !selected->m_tipText.empty())
            return {true, selected->m_tipText};
        return {};
    }
    // In a field 100 wide the tip starts at a text width of 95.
    if (!editText.empty() && textWidth > fieldWidth - 6)
        return {true, editText};
    return {};
}
