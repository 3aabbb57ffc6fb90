#pragma once
// How an auto-completing combo box completes typed text from its entries, in
// the way of a browser's address bar. Texts are sequences of characters (code
// points) and positions count characters. Comparisons ignore case for the
// Latin letters (ASCII and Latin-1).
#include <string>
#include <vector>

class CComboAutocompleteLogic {
public:
    struct Completion {
        std::u32string text; // what the edit field shows
        int selStart = 0;    // the edit selection afterwards
        int selEnd = 0;
        int entry = -1;      // the entry made the selection, -1 when none begins with the text
    };

    // After the user changed the edit text (typed, with the selection as it
    // is now): the first entry that begins with the text is taken, and the part
    // not typed is selected so that further typing replaces it. While the user
    // edits inside the text (the selection ends before its end) the selection
    // stays where it is.
    static Completion Complete(const std::vector<std::u32string>& entries, const std::u32string& typed, int selStart,
                               int selEnd);
    // The entry whose text equals the text ignoring case; the search starts
    // after entry 0 and reaches it last. -1 when none.
    static int FindExact(const std::vector<std::u32string>& entries, const std::u32string& text);
    // The first entry that begins with the text ignoring case, -1 when none.
    static int FindPrefix(const std::vector<std::u32string>& entries, const std::u32string& text);

    static char32_t FoldCase(char32_t c);
    static bool StartsWithNoCase(const std::u32string& text, const std::u32string& prefix);
    static bool EqualsNoCase(const std::u32string& a, const std::u32string& b);
};
