#include "foundation/NaturalCompare.h"

#include <cstddef>

namespace {

// Characters past the end read as the terminator, so the walks need no bounds of their own.
signed char At(std::string_view text, size_t i) { return i < text.size() ? static_cast<signed char>(text[i]) : 0; }

// The C locale's classes, without the undefined behaviour of <cctype> on negative chars.
bool IsDigit(signed char c) { return c >= '0' && c <= '9'; }
bool IsSpace(signed char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
signed char Upper(signed char c) { return c >= 'a' && c <= 'z' ? static_cast<signed char>(c - 'a' + 'A') : c; }

// Digit runs from the left: the first differing digit decides, and a run that
// ends first is the smaller. i and j end behind the runs when they are equal.
int CompareLeft(std::string_view a, size_t& i, std::string_view b, size_t& j)
{
    for (;; ++i, ++j) {
        const bool digitA = IsDigit(At(a, i));
        const bool digitB = IsDigit(At(b, j));
        if (!digitA && !digitB)
            return 0;
        if (!digitA)
            return -1;
        if (!digitB)
            return 1;
        if (At(a, i) != At(b, j))
            return At(a, i) < At(b, j) ? -1 : 1;
    }
}

// Digit runs by value: the longer run is greater; of runs of one length the
// first differing digit decides.
int CompareRight(std::string_view a, size_t& i, std::string_view b, size_t& j)
{
    int bias = 0;
    for (;; ++i, ++j) {
        const bool digitA = IsDigit(At(a, i));
        const bool digitB = IsDigit(At(b, j));
        if (!digitA && !digitB)
            return bias;
        if (!digitA)
            return -1;
        if (!digitB)
            return 1;
        if (bias == 0 && At(a, i) != At(b, j))
            bias = At(a, i) < At(b, j) ? -1 : 1;
    }
}

} // namespace

int NaturalCompare(std::string_view a, std::string_view b, bool caseInsensitive)
{
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        while (IsSpace(At(a, i)))
            ++i;
        while (IsSpace(At(b, j)))
            ++j;
        signed char ca = At(a, i);
        signed char cb = At(b, j);
        if (IsDigit(ca) && IsDigit(cb)) {
            const int result = ca == '0' || cb == '0' ? CompareLeft(a, i, b, j) : CompareRight(a, i, b, j);
            if (result != 0)
                return result;
            // Equal runs: go on behind them.
            continue;
        }
        if (ca == 0 && cb == 0)
            return 0;
        if (caseInsensitive) {
            ca = Upper(ca);
            cb = Upper(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
}

int NaturalCompareStrings(std::string_view a, std::string_view b) { return NaturalCompare(a, b, false); }
