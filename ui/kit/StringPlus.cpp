#include "ui/kit/StringPlus.h"

#include "foundation/Diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

constexpr const char* kModule = "StringPlus";

// The "C" locale, so that "." is the decimal point under any process locale.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

std::string ToChars(double value, std::chars_format format, int precision)
{
    // Fixed notation of the largest double has 309 digits before the point.
    std::string out(static_cast<size_t>(precision) + 330, '\0');
    const std::to_chars_result result = std::to_chars(out.data(), out.data() + out.size(), value, format, precision);
    if (result.ec != std::errc()) {
        ReportAssert(kModule, __LINE__);
        return {};
    }
    out.resize(static_cast<size_t>(result.ptr - out.data()));
    return out;
}

// The compact form, as "%.Ng" writes it.
std::string CompactForm(double value, int digits)
{
    return ToChars(value, std::chars_format::general, std::max(digits, 1));
}

// Digits before the decimal point: 2 for 12.3, 0 for 0.5, -1 for 0.05.
int DecimalPointPosition(double value)
{
    if (value == 0.0)
        return 0;
    const std::string text = ToChars(std::fabs(value), std::chars_format::scientific, 30);
    const size_t e = text.find('e');
    if (e == std::string::npos)
        return 0;
    return std::atoi(text.c_str() + e + 1) + 1;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

namespace StringPlus {

std::string DoubleToString(double value, int decimals)
{
    return ToChars(value, std::chars_format::fixed, std::max(decimals, 0));
}

std::string IntToString(int value) { return std::to_string(value); }

std::string DoubleToSignificantString(double value, int digits)
{
    if (!std::isfinite(value))
        return CompactForm(value, digits);
    const int position = DecimalPointPosition(value);
    if (position < -3 || position > 5)
        return CompactForm(value, digits);
    int decimals = digits - position;
    if (position >= 1 && decimals < 0)
        decimals = 0;
    return DoubleToString(value, decimals);
}

double RoundToDecimals(double value, int decimals) { return StringToDouble(DoubleToString(value, decimals)); }

double StringToDouble(std::string_view text)
{
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

int StringToInt(std::string_view text)
{
    const std::string copy(text);
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

unsigned StringToUInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
        if (magnitude > UINT_MAX)
            return UINT_MAX;
    }
    const unsigned value = static_cast<unsigned>(magnitude);
    return negative ? 0u - value : value;
}

std::string IntPtrToString(const int* value)
{
    if (value == nullptr) {
        ReportAssert(kModule, __LINE__);
        return {};
    }
    return IntToString(*value);
}

std::string DoubleToLongString(const double* value)
{
    if (value == nullptr) {
        ReportAssert(kModule, __LINE__);
        return {};
    }
    return CompactForm(*value, 20);
}

std::string PointerToString(const void* pointer)
{
    char text[2 * sizeof(void*) + 1];
    std::snprintf(text, sizeof text, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                  reinterpret_cast<uintptr_t>(pointer));
    return text;
}

std::string BoolToString(bool value) { return value ? "true" : "false"; }

int CountSignificantDecimals(const double* value)
{
    if (value == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 1;
    }
    const std::string text = DoubleToString(std::fabs(*value), 8);
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return 1;
    const size_t last = text.find_last_not_of('0');
    const int decimals = last == std::string::npos || last <= point ? 0 : static_cast<int>(last - point);
    return decimals == 0 ? 1 : decimals;
}

std::string MakeUniqueName(const std::vector<std::string>& names, const std::string& name)
{
    const auto holds = [&names](const std::string& candidate) {
        return std::find(names.begin(), names.end(), candidate) != names.end();
    };
    if (!holds(name))
        return name;
    for (size_t n = 0;; ++n) {
        std::string candidate = name + "(" + std::to_string(n) + ")";
        if (!holds(candidate))
            return candidate;
    }
}

} // namespace StringPlus
