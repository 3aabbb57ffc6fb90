/*
 * Completes typed text from a list of entries without touching a widget. Complete takes the first
 * entry that FindPrefix gives and works out the selection to show. Both searches compare through
 * StartsWithNoCase, which folds one character at a time. No state is kept between calls.
 */
#include "ui/kit/ComboAutocompleteLogic.h"

char32_t CComboAutocompleteLogic::FoldCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    // 0xD7 lies among the capitals but is the multiplication sign, which has no small letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    return c;
}

bool CComboAutocompleteLogic::StartsWithNoCase(const std::u32string& text, const std::u32string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (FoldCase(text[i]) != FoldCase(prefix[i]))
            return false;
    }
    return true;
}

bool CComboAutocompleteLogic::EqualsNoCase(const std::u32string& a, const std::u32string& b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

int CComboAutocompleteLogic::FindExact(const std::vector<std::u32string>& entries, const std::u32string& text)
{
    const size_t count = entries.size();
    // Three entries are tried as 1, 2, 0. An empty list does not enter the loop, so the modulo
    // never divides by zero.
    for (size_t step = 1; step <= count; ++step) {
        const size_t i = step % count;
        if (EqualsNoCase(entries[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

int CComboAutocompleteLogic::FindPrefix(const std::vector<std::u32string>& entries, const std::u32string& text)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (StartsWithNoCase(entries[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

CComboAutocompleteLogic::Completion CComboAutocompleteLogic::Complete(const std::vector<std::u32string>& entries,
                                                                      const std::u32string& typed, int selStart,
                                                                      int selEnd)
{
    Completion out;
    const int typedLength = static_cast<int>(typed.size());
    out.entry = FindPrefix(entries, typed);
    out.text = out.entry >= 0 ? entries[static_cast<size_t>(out.entry)] : typed;
    if (selEnd < typedLength) {
        out.selStart = selStart;
        out.selEnd = selEnd;
    } else {
        // Typing "ab" with an entry "Abcd" shows "Abcd" with 2 to 4 selected; without a match both
        // ends are the typed length.
        out.selStart = typedLength;
        out.selEnd = static_cast<int>(out.text.size());
    }
    return out;
}
