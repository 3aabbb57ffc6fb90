#pragma once
// The text rules the property-grid items share: the language texts they
// compare typed texts with, the clean-up of typed numbers and the number
// reading of the grid (leading digits, 0 when there are none).
#include <cstdint>
#include <string>
#include <vector>

class GridItemText {
public:
    // Language text 1520: what an item shows while the selected nodes' values differ.
    static constexpr uint32_t kMultipleValuesTextId = 1520;

    static const std::string& Lang(uint32_t id);
    // A language text as a choice of a list shows it: a command's text gives
    // its name, the part before the backslash that starts its detail, without
    // the marks of its access key ("&&" stays one "&").
    static std::string ChoiceText(const std::string& languageText);
    // Whether the text is the language text of the id. An empty language text
    // matches nothing, so an empty entry is never taken for a special word.
    static bool IsLangText(const std::string& text, uint32_t id);
    static bool IsMultipleValues(const std::string& text) { return IsLangText(text, kMultipleValuesTextId); }

    // Every "%" at the end removed.
    static std::string StripPercent(std::string text);
    // Every "<" at the start removed.
    static std::string StripLess(std::string text);
    // Every "°" at the end removed.
    static std::string StripDegrees(std::string text);
    static bool EndsWith(const std::string& text, const std::string& tail);
    // The first run of decimal digits ("" when there is none).
    static std::string FirstDigitRun(const std::string& text);
    // Equal when ASCII letters are compared without case.
    static bool EqualsNoCase(const std::string& a, const std::string& b);

    // Leading white space, a sign and decimal digits, as a 32-bit number held
    // to the 32-bit range; 0 when the text does not start with a number.
    static int32_t ReadNumber(const std::string& text);
    // A leading decimal number with fraction; 0 when there is none or it is
    // not a number. Infinities stay: the caller holds the value to its range.
    static double ReadDecimal(const std::string& text);

    // The whole text (blanks around it aside) as a finite decimal number; false
    // when anything else is in it.
    static bool ReadWholeDecimal(const std::string& text, double& value);
    // Each "%s" of the text in turn replaced by the next of the values.
    static std::string FillIn(std::string text, const std::vector<std::string>& values);

    // "%d" and "%u" of 32-bit values.
    static std::string Signed(int32_t value);
    static std::string Unsigned(uint32_t value);
};
