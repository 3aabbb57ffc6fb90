/*
 * Cleans, compares and converts item texts without keeping any state. The strip helpers work on
 * their own copy and return it shortened, ready for the number readers. ReadNumber and ReadDecimal
 * ignore whatever follows the number and fall back to 0, whereas ReadWholeDecimal refuses a text
 * it cannot read to its end.
 */
#include "ui/properties/GridItemText.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/Lang.h"

namespace {
constexpr const char* kDegrees = "\xC2\xB0";
}

const std::string& GridItemText::Lang(uint32_t id)
{
    return GetLang().GetTextA(id);
}

std::string GridItemText::ChoiceText(const std::string& languageText)
{
    // Without a backslash, find gives npos and the whole text is kept.
    const std::string name = languageText.substr(0, languageText.find('\\'));
    std::string text;
    text.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // A single mark is dropped, and a doubled one adds one "&" and skips its partner: "&Save
        // && Close" becomes "Save & Close".
        if (name[i] != '&')
            text += name[i];
        else if (i + 1 < name.size() && name[i + 1] == '&')
            text += name[++i];
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool GridItemText::IsLangText(const std::string& text, uint32_t id)
{
    const std::string& lang = Lang(id);
    return !lang.empty() && text == lang;
}

std::string GridItemText::StripPercent(std::string text)
{
    while (!text.empty() && text.back() == '%')
        text.pop_back();
    return text;
}

std::string GridItemText::StripLess(std::string text)
{
    const size_t first = text.find_first_not_of('<');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string GridItemText::StripDegrees(std::string text)
{
    // The degree sign takes two bytes in UTF-8, hence the 2; the loop also removes repeated signs.
    while (EndsWith(text, kDegrees))
        text.resize(text.size() - 2);
    return text;
}

bool GridItemText::EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string GridItemText::FirstDigitRun(const std::string& text)
{
    const size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos)
        return std::string();
    // The search starts at the first digit, so "ab12c34" gives "12"; npos means the run reaches
    // the end of the text.
    const size_t end = text.find_first_not_of("0123456789", first);
    return text.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

bool GridItemText::EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int32_t GridItemText::ReadNumber(const std::string& text)
{
    // Read wide, then held to 32 bits as the grid's 32-bit long conversion does.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll stops at the 64-bit limits by itself, so even longer digit strings end up here:
    // "3000000000" gives 2147483647.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

double GridItemText::ReadDecimal(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    // "nan" reads as a number but is none; infinities are held to range by the callers.
    return std::isnan(value) ? 0.0 : value;
}

bool GridItemText::ReadWholeDecimal(const std::string& text, double& value)
{
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    const size_t end = text.find_last_not_of(" \t") + 1;
    const std::string number = text.substr(begin, end - begin);
    char* stop = nullptr;
    value = std::strtod(number.c_str(), &stop);
    // The stop pointer must reach the end, so "12x" fails, and isfinite turns down "inf" and
    // "nan". The value has been written even when the answer is false.
    return stop == number.c_str() + number.size() && std::isfinite(value);
}

std::string GridItemText::FillIn(std::string text, const std::vector<std::string>& values)
{
    size_t from = 0;
    for (const std::string& value : values) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, value);
        // Continuing behind the inserted value keeps a "%s" inside it from being filled by the
        // next one. Surplus values are ignored, and surplus "%s" marks stay.
        from = at + value.size();
    }
    return text;
}

std::string GridItemText::Signed(int32_t value)
{
    return std::to_string(value);
}

std::string GridItemText::Unsigned(uint32_t value)
{
    return std::to_string(value);
}
