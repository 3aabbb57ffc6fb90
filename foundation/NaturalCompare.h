#pragma once
// Natural order of texts, as lists and views sort them: runs of digits compare
// by value ("item2" before "item10"), except that a run starting with "0"
// compares digit by digit from the left, as a fraction would ("x01" before
// "x1"). White space is skipped; bytes compare as signed characters.
#include <string_view>

// -1, 0 or 1. The end of a view counts as the terminator of a C text.
int NaturalCompare(std::string_view a, std::string_view b, bool caseInsensitive);
// The case-sensitive form, the sort comparator of lists and views.
int NaturalCompareStrings(std::string_view a, std::string_view b);
