/*
 * Formats, trims, splits, converts and logs text, and turns numbers and clock times into text and
 * back. The functions that fill a std::string from a printf format meet in GrowingFormat. Those
 * that work by characters walk UTF-8 through CodePointLength, while their byte-wise counterparts
 * compare single bytes and suit ASCII sets. Clock-time text becomes a time value through
 * ClockTimeOnDayZero. Many failed checks report an assertion and then fall back to a value such as
 * 0 or an empty text.
 */
#include "foundation/StringUtils.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "foundation/Diagnostics.h"
#include "foundation/EngineDebugLog.h"
#include "platform/ErrorText.h"

namespace {

constexpr const char* kModule = "StringUtils";
constexpr size_t kFormatStartSize = 2048;
constexpr size_t kWideFormatStartSize = 4096;
constexpr unsigned kHexDumpBytesPerLine = 32;

// Formats the text whole, however long. Most texts are short: they are
// formatted on the stack and copied once, so that a short text costs no
// allocation of the start size; vsnprintf tells the size a longer one needs,
// so its second try always fits. The start size only bounds the first try.
__attribute__((format(printf, 3, 0))) std::string& GrowingFormat(std::string& out, size_t size, const char* format,
                                                                    va_list args)
{
    if (format == nullptr) {
        out.clear();
        return out;
    }
    // Formatted aside first: an argument may point into out itself.
    char local[512];
    // Both start sizes above exceed the local buffer, so with them the first try gets 512 bytes: a
    // text of 511 bytes fits with its terminator, one of 512 takes the second try.
    const size_t first = std::min(size + 1, sizeof local);
    va_list attempt;
    // vsnprintf uses up the list it is given, so each try works on a fresh copy, and the caller's
    // own list stays unread.
    va_copy(attempt, args);
    const int needed = std::vsnprintf(local, first, format, attempt);
    va_end(attempt);
    if (needed < 0) {
        // The run time reports an encoding error the way it reports a short
        // buffer; doubling would then never end.
        ReportAssert(kModule, __LINE__);
        out.clear();
        return out;
    }
    if (static_cast<size_t>(needed) < first) {
        out.assign(local, static_cast<size_t>(needed));
        return out;
    }
    std::string buffer(static_cast<size_t>(needed), '\0');
    va_copy(attempt, args);
    // The extra byte is the terminator, written over the one the string already keeps behind its
    // last character.
    std::vsnprintf(buffer.data(), buffer.size() + 1, format, attempt);
    va_end(attempt);
    // Only now is out touched, when no argument that points into it is needed any more.
    out.swap(buffer);
    return out;
}

// UTF-8 by code points. A byte that starts no valid sequence counts as a
// character of its own, so that any byte string can be walked.
size_t CodePointLength(std::string_view text, size_t pos)
{
    // The byte is made unsigned first: where char is signed, a lead byte such as 0xE2 would be
    // negative and miss every range below. The caller keeps pos below the size of the text.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(pos);
    size_t length = 1;
    uint8_t secondLow = 0x80;
    uint8_t secondHigh = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        secondHigh = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a lower second byte would be an overlong form, and after 0xF4 a higher one
        // would pass U+10FFFF.
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    // A sequence cut off by the end of the text counts byte by byte: E2 82 AC is one character of
    // 3 bytes, but E2 82 at the end is two of 1 byte.
    if (pos + length > text.size())
        return 1;
    if (byte(pos + 1) < secondLow || byte(pos + 1) > secondHigh)
        return 1;
    for (size_t i = 2; i < length; ++i) {
        if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF)
            return 1;
    }
    return length;
}

// The characters of a text, each as its bytes.
std::vector<std::string_view> CodePoints(std::string_view text)
{
    // The views point into the caller's text and cover it without gaps, so they hold only while
    // that text lives unchanged.
    std::vector<std::string_view> characters;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = CodePointLength(text, pos);
        characters.push_back(text.substr(pos, length));
        pos += length;
    }
    return characters;
}

bool IsOneOf(std::string_view character, const std::vector<std::string_view>& set)
{
    return std::find(set.begin(), set.end(), character) != set.end();
}

// False for a surrogate or a value beyond U+10FFFF, which have no UTF-8 form.
bool EncodeUtf8(char32_t c, std::string& out)
{
    // Cleared before the check, so a refused character leaves an empty text. U+20AC takes the
    // three-byte branch and gives E2 82 AC.
    out.clear();
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return false;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return true;
}

// Compares whole characters, so a multi-byte one is trimmed completely or not at all. The left end
// goes first and the right end stops at it, which keeps first from passing last.
void TrimCodePoints(std::string& text, std::string_view set, bool left, bool right)
{
    const std::vector<std::string_view> trimmed = CodePoints(set);
    const std::vector<std::string_view> characters = CodePoints(text);
    size_t first = 0;
    size_t last = characters.size();
    while (left && first < last && IsOneOf(characters[first], trimmed))
        ++first;
    while (right && last > first && IsOneOf(characters[last - 1], trimmed))
        --last;
    // Also the case of an empty text; the indexing below needs at least one kept character.
    if (first == last) {
        text.clear();
        return;
    }
    // The views point into text, so their offsets give the kept range.
    const size_t begin = static_cast<size_t>(characters[first].data() - text.data());
    const size_t end = static_cast<size_t>(characters[last - 1].data() - text.data()) + characters[last - 1].size();
    text = text.substr(begin, end - begin);
}

// Keeps empty pieces: "a,,b" at "," gives "a", "" and "b", and an empty text gives one empty
// piece. The separator must not be empty, or the search would find the same place for ever; both
// callers pass at least one byte.
void SplitAt(std::string_view text, std::string_view separator, std::vector<std::string>& out)
{
    out.clear();
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        out.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    out.emplace_back(text.substr(start));
}

int ClampToInt(double value)
{
    // NaN fails both comparisons below, and casting it, or a value outside int, is undefined
    // behaviour; hence the tests before the cast.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Writes the highest bit first, so the byte 5 becomes 00000101. The buffer needs one character
// more than the type has bits: 9, 17 or 33.
template <typename T>
const char* BinaryText(T value, char* buffer)
{
    constexpr int bits = static_cast<int>(sizeof(T) * 8);
    for (int i = 0; i < bits; ++i)
        buffer[i] = ((value >> (bits - 1 - i)) & 1u) != 0 ? '1' : '0';
    buffer[bits] = '\0';
    return buffer;
}

// Copies the bytes in memory order, so an address in network byte order gives its octets in the
// order they are written, whatever the machine's own byte order.
void Octets(uint32_t address, uint8_t octets[4]) { std::memcpy(octets, &address, 4); }

constexpr const char* kStampFormat = "%H:%M:%S %d-%m-%Y";

std::string& FormatLocal(std::string& out, std::time_t time, const char* format)
{
    out.clear();
    std::tm local{};
    if (::localtime_r(&time, &local) == nullptr) {
        ReportAssert(kModule, __LINE__);
        return out;
    }
    // A stamp with a four-digit year takes 19 characters. strftime returns 0 for a text that does
    // not fit, and out would then be empty.
    char text[128];
    // The formats are this file's own: none comes from outside.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const size_t length = std::strftime(text, sizeof text, format, &local);
#pragma GCC diagnostic pop
    out.assign(text, length);
    return out;
}

// The clock time on the local calendar day of time value 0.
uint32_t ClockTimeOnDayZero(int hours, int minutes, int seconds)
{
    const std::time_t zero = 0;
    std::tm day{};
    ::localtime_r(&zero, &day);
    day.tm_hour = hours;
    day.tm_min = minutes;
    day.tm_sec = seconds;
    // mktime keeps the day's daylight-saving flag, as the 32-bit run time does.
    const std::time_t time = std::mktime(&day);
    return static_cast<uint32_t>(static_cast<int64_t>(time));
}

} // namespace

std::string& FormatString(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GrowingFormat(out, kFormatStartSize, format, args);
    va_end(args);
    return out;
}

std::string& FormatStringV(std::string& out, const char* format, va_list args)
{
    return GrowingFormat(out, kFormatStartSize, format, args);
}

std::string& AppendFormat(std::string& out, const char* format, ...)
{
    // Formatted into a text of its own, so an argument may point into out. A null format appends
    // nothing.
    std::string part;
    va_list args;
    va_start(args, format);
    FormatStringV(part, format, args);
    va_end(args);
    return out += part;
}

std::string& FormatWString(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GrowingFormat(out, kWideFormatStartSize, format, args);
    va_end(args);
    return out;
}

std::string& FormatWStringFixed(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GrowingFormat(out, kFixedFormatCharacters, format, args);
    va_end(args);
    // The limit counts characters, not bytes, and the cut falls where a character starts, so no
    // valid sequence is split. With a limit of 3, "abcd" would be cut on reaching d, with 3
    // counted already.
    size_t characters = 0;
    for (size_t pos = 0; pos < out.size(); pos += CodePointLength(out, pos)) {
        if (characters++ == kFixedFormatCharacters) {
            out.resize(pos);
            break;
        }
    }
    return out;
}

// Returns the length only when the whole text fits, otherwise -1 with the cut text left in the
// buffer: "12345678" into 8 bytes leaves "1234567" and gives -1.
int SafeSprintf(char* buffer, size_t size, const char* format, ...)
{
    if (buffer == nullptr || size < 1)
        return -1;
    if (format == nullptr) {
        ReportAssert(kModule, __LINE__);
        buffer[0] = '\0';
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    if (written < 0) {
        buffer[0] = '\0';
        return -1;
    }
    // vsnprintf has left the cut text terminated in the last byte.
    return static_cast<size_t>(written) >= size ? -1 : written;
}

// The set is one of bytes here. With a set of C3 A9, a text ending in C5 A9 would lose just its
// last byte, so sets beyond ASCII belong to TrimWString.
std::string& TrimString(std::string& text, std::string_view set)
{
    TrimStringRight(text, set);
    return TrimStringLeft(text, set);
}

std::string& TrimStringRight(std::string& text, std::string_view set)
{
    const size_t last = text.find_last_not_of(set);
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::string& TrimStringLeft(std::string& text, std::string_view set)
{
    // When every byte is in the set the search gives npos, which the minimum turns into the full
    // length, so the text becomes empty.
    text.erase(0, std::min(text.find_first_not_of(set), text.size()));
    return text;
}

std::string& TrimWString(std::string& text, std::string_view set)
{
    TrimCodePoints(text, set, true, true);
    return text;
}

std::string& TrimWStringRight(std::string& text, std::string_view set)
{
    TrimCodePoints(text, set, false, true);
    return text;
}

std::string& TrimWStringLeft(std::string& text, std::string_view set)
{
    TrimCodePoints(text, set, true, false);
    return text;
}

void RemoveSpacesAndSlashes(std::string& text)
{
    // Takes these characters out everywhere, not only at the ends; tabs and line breaks stay.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\\' || c == '/'; });
}

void ReplaceChar(std::string& text, char from, char to) { std::replace(text.begin(), text.end(), from, to); }

void ReplaceWChar(std::string& text, char32_t from, char32_t to)
{
    // A character's bytes can only match where a character starts, so the
    // replacement of code points is a replacement of their UTF-8 texts.
    std::string fromText;
    std::string toText;
    // If either character has no UTF-8 form, the text stays as it was.
    if (!EncodeUtf8(from, fromText) || !EncodeUtf8(to, toText)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    ReplaceAll(text, fromText, toText);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty search text would match at every position and the loop would not end.
    if (text.empty() || from.empty())
        return;
    // The search goes on behind the inserted text, so replacing "a" by "aa" ends: "aa" becomes
    // "aaaa". Neither view may point into text, whose bytes move with each replacement.
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

void ReplaceAllW(std::string& text, std::string_view from, std::string_view to) { ReplaceAll(text, from, to); }

void SplitString(std::string_view text, std::string_view delimiters, std::vector<std::string>& out)
{
    // The pieces are meant for an empty list; older entries are reported and dropped, not added
    // to.
    if (!out.empty()) {
        ReportAssert(kModule, __LINE__);
        out.clear();
    }
    size_t start = 0;
    while (start < text.size()) {
        // Without a further delimiter the end is the text's length, and the step past it ends the
        // loop. Empty pieces are dropped, unlike in SplitAt: ",a,,b" gives "a" and "b".
        const size_t end = std::min(text.find_first_of(delimiters, start), text.size());
        if (end > start)
            out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void SplitWString(std::string_view text, std::string_view delimiters, std::vector<std::string>& out)
{
    if (!out.empty()) {
        ReportAssert(kModule, __LINE__);
        out.clear();
    }
    const std::vector<std::string_view> separators = CodePoints(delimiters);
    std::string piece;
    for (const std::string_view character : CodePoints(text)) {
        if (IsOneOf(character, separators)) {
            if (!piece.empty())
                out.push_back(std::move(piece));
            // A moved-from string has no defined content, so it is emptied before the next piece.
            piece.clear();
        } else {
            piece.append(character);
        }
    }
    if (!piece.empty())
        out.push_back(std::move(piece));
}

void SplitAtChar(std::string_view text, char c, std::vector<std::string>& out)
{
    // The view refers to the parameter c, which lives until SplitAt has returned.
    SplitAt(text, std::string_view(&c, 1), out);
}

void SplitAtWChar(std::string_view text, char32_t c, std::vector<std::string>& out)
{
    std::string separator;
    if (!EncodeUtf8(c, separator)) {
        ReportAssert(kModule, __LINE__);
        // A character without a UTF-8 form cannot occur as a separator, so the whole text becomes
        // the single piece.
        out.assign(1, std::string(text));
        return;
    }
    SplitAt(text, separator, out);
}

bool GetLastPathComponent(std::string_view path, std::string& out)
{
    if (path.empty())
        return false;
    // Takes off one trailing separator, so "/a/b/" gives "b". A path with no other separator, such
    // as "b" or "b/", gives false and leaves out unchanged.
    if (path.back() == '\\' || path.back() == '/')
        path.remove_suffix(1);
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos)
        return false;
    out.assign(path.substr(separator + 1));
    return true;
}

bool IsAllDigits(std::string_view text)
{
    // An empty text has no offending character and counts as all digits; plainDigits in AsciiToInt
    // differs there.
    return std::none_of(text.begin(), text.end(), IsNotDigit);
}

bool IsNotDigit(char c) { return c < '0' || c > '9'; }

// Skips leading white space, takes one sign and reads up to the first non-digit, so " -12x" gives
// -12 and a text without digits gives 0. plainDigits is set only for a text made of digits alone:
// true for "42", false for "+42", " 42", "42x" and "".
int AsciiToInt(std::string_view text, bool* plainDigits)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t digitsStart = i;
    // Capped at one above INT_MAX after each digit: the product cannot overflow 64 bits, however
    // long the text, and -2147483648 still comes out exactly. The final clamp brings a positive
    // 2147483648 down to INT_MAX.
    int64_t value = 0;
    for (; i < text.size() && !IsNotDigit(text[i]); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT_MAX} + 1);
    if (plainDigits != nullptr)
        *plainDigits = digitsStart == 0 && i == text.size() && i > 0;
    return static_cast<int>(std::clamp<int64_t>(negative ? -value : value, INT_MIN, INT_MAX));
}

bool HasNoListSeparator(std::string_view text) { return text.find_first_of(",;") == std::string_view::npos; }

const char* StringEnd(const char* text) { return text + std::strlen(text); }

const char* WideStringEnd(const char* text) { return StringEnd(text); }

// value * 100 / 255 rounded to the nearest, with both sides doubled so that the half is a whole
// number: 128 gives 25855 / 510 = 50.
uint8_t ByteToPercent(uint8_t value) { return static_cast<uint8_t>((value * 200u + 255u) / 510u); }

uint8_t PercentToByte(uint8_t percent)
{
    // Halves round up, so 50 percent, or 127.5, gives 128. Percentages above 100 stay at 255
    // instead of wrapping. A value from 0 to 100 comes back unchanged through ByteToPercent.
    return static_cast<uint8_t>(std::min((percent * 510u + 100u) / 200u, 255u));
}

// 512 steps to a percent, cut toward zero: 100 gives 51200, and 33.3, or 17049.6, gives 17049.
int PercentToLevel(double percent) { return ClampToInt(std::trunc(percent * 51200.0 / 100.0)); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundToInt(double value) { return ClampToInt(std::round(value)); }

double RoundToDecimals(double value, int decimals)
{
    // Negative decimals round before the point: with -2 the scale is 0.01, and 1234 becomes 1200.
    const double scale = PowInt(10.0, decimals);
    return value > 0 ? std::floor(value * scale + 0.5) / scale : std::ceil(value * scale - 0.5) / scale;
}

double RoundToMultiple(double value, double step)
{
    if (step == 0.0) {
        ReportAssert(kModule, __LINE__);
        return value;
    }
    // The two branches mirror each other, so halves go away from zero: with step 5, 7 gives 5, 7.5
    // gives 10 and -7.5 gives -10.
    return value >= 0 ? std::floor(value / step + 0.5) * step : std::ceil(value / step - 0.5) * step;
}

float PowFloat(float base, float exponent) { return std::pow(base, exponent); }

double PowInt(double base, int exponent)
{
    // The magnitude as unsigned: negating INT_MIN would overflow.
    unsigned magnitude = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    // Squares the base once per bit of the exponent and multiplies in the squares whose bit is
    // set: 5 is binary 101, so the result is base times base to the fourth. Exponent 0 gives 1.
    double result = 1.0;
    double square = base;
    while (magnitude != 0) {
        if ((magnitude & 1u) != 0)
            result *= square;
        square *= square;
        magnitude >>= 1;
    }
    return exponent < 0 ? 1.0 / result : result;
}

// The upper bound is not included: 3 and 6 give 3, 4 or 5.
int RandomInRange(int low, int high)
{
    if (high <= low) {
        // The span would be 0 or negative: a division by zero or a value outside the range.
        ReportAssert(kModule, __LINE__);
        return low;
    }
    // Seeded once per process; seeding at each call would repeat the same number within a second.
    static std::once_flag seeded;
    std::call_once(seeded, [] { std::srand(static_cast<unsigned>(std::time(nullptr))); });
    // In 64 bits: high - low may exceed int.
    const int64_t span = static_cast<int64_t>(high) - low;
    return static_cast<int>(low + std::rand() % span);
}

const char* ByteToBinaryString(uint8_t value)
{
    // Each thread has its own buffer, and the next call on the same thread overwrites it. Two
    // results needed at once, as in one log line, must be copied.
    thread_local char buffer[9];
    return BinaryText(value, buffer);
}

const char* WordToBinaryString(uint16_t value)
{
    thread_local char buffer[17];
    return BinaryText(value, buffer);
}

const char* DWordToBinaryString(uint32_t value)
{
    thread_local char buffer[33];
    return BinaryText(value, buffer);
}

std::string& IntListToString(const std::vector<uint32_t>& values, std::string& out)
{
    out.clear();
    std::string number;
    for (const uint32_t value : values) {
        // Each number adds at least one digit, so an empty out marks the first value and no comma
        // leads the list.
        if (!out.empty())
            out += ',';
        out += FormatString(number, "%u", value);
    }
    return out;
}

uint16_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint16_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint16_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint16_t>(c - 'A' + 10);
    return kNoHexDigit;
}

int HexDigitValueChecked(char c)
{
    // A character that is no hex digit reports an assertion and counts as 0, so "1G2" read by
    // HexStringToInt gives 0x102.
    const uint16_t value = HexDigitValue(c);
    if (value == kNoHexDigit) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return value;
}

char HexDigitCharLower(unsigned value) { return value < 16 ? "0123456789abcdef"[value] : '0'; }

int HexStringToInt(std::string_view text)
{
    uint32_t result = 0;
    // Expects digits without a prefix. Beyond eight digits the highest drop out, so "123456789"
    // gives 0x23456789, and "FFFFFFFF" gives -1.
    for (const char c : text)
        result = (result << 4) | static_cast<uint32_t>(HexDigitValueChecked(c));
    return static_cast<int>(result);
}

std::string& BytesToHexString(const uint8_t* data, std::string& out, uint16_t count)
{
    // The prefix stands even without bytes: a count of 0 gives "0x", with null data too, while 1A
    // 0F gives "0x1a0f".
    out = "0x";
    if (data == nullptr && count != 0) {
        ReportAssert(kModule, __LINE__);
        return out;
    }
    for (uint16_t i = 0; i < count; ++i) {
        out += HexDigitCharLower(data[i] >> 4);
        out += HexDigitCharLower(data[i] & 0x0F);
    }
    return out;
}

void LogHexDump(const char* caption, uint32_t featureWord, const uint8_t* data, unsigned count)
{
    if (caption == nullptr || (data == nullptr && count != 0)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // 70 bytes give lines of 32, 32 and 6; a count of 0 logs nothing.
    for (unsigned start = 0; start < count; start += kHexDumpBytesPerLine) {
        const unsigned end = std::min(count, start + kHexDumpBytesPerLine);
        // Each byte as "%02X ".
        std::string line;
        for (unsigned i = start; i < end; ++i) {
            line += "0123456789ABCDEF"[data[i] >> 4];
            line += "0123456789ABCDEF"[data[i] & 0x0F];
            line += ' ';
        }
        DIAG_LOG(featureWord, DL_DETAIL, 0, "%s: %s\n", caption, line.c_str());
    }
}

std::string& IPv4ToString(uint32_t address, std::string& out, bool lastTwoOnly)
{
    uint8_t octets[4];
    Octets(address, octets);
    // Written digit by digit: every log line that names a router asks for it.
    char text[16];
    size_t length = 0;
    for (unsigned k = lastTwoOnly ? 2 : 0; k < 4; ++k) {
        if (length != 0)
            text[length++] = '.';
        const unsigned octet = octets[k];
        if (octet >= 100)
            text[length++] = static_cast<char>('0' + octet / 100);
        // Tests the whole octet, not its tens digit, so 105 keeps its middle 0.
        if (octet >= 10)
            text[length++] = static_cast<char>('0' + octet / 10 % 10);
        text[length++] = static_cast<char>('0' + octet % 10);
    }
    out.assign(text, length);
    return out;
}

std::string& IPv4ListToString(const std::vector<uint32_t>& addresses, std::string& out)
{
    out.clear();
    std::string dotted;
    for (const uint32_t address : addresses) {
        if (!out.empty())
            out += ',';
        out += IPv4ToString(address, dotted);
    }
    return out;
}

std::string& FormatTimeStamp(std::string& out, uint32_t time)
{
    return FormatLocal(out, static_cast<std::time_t>(time), kStampFormat);
}

void FormatDateTimeNow(std::string& out, int mode)
{
    const std::time_t now = std::time(nullptr);
    // Mode 0 gives clock time and date, 1 the date alone, and another mode an empty text.
    if (mode == 0)
        FormatLocal(out, now, kStampFormat);
    else if (mode == 1)
        FormatLocal(out, now, "%d-%m-%Y");
    else
        out.clear();
}

void FormatNowStamp(std::string& out, char timeSeparator, char dateSeparator)
{
    char format[32];
    // The doubled percent signs leave single ones for strftime: with ':' and '-' the format built
    // here equals kStampFormat.
    std::snprintf(format, sizeof format, "%%H%c%%M%c%%S %%d%c%%m%c%%Y", timeSeparator, timeSeparator,
                  dateSeparator, dateSeparator);
    FormatLocal(out, std::time(nullptr), format);
}

// The length picks the form and the unit of the result: 8 characters, "HH:MM:SS", give a time
// value on day zero, and 11, with hundredths, give hundredths of a second since midnight.
// "01:02:03.04" gives 372304.
uint32_t ParseTimeOfDayText(std::string_view text)
{
    const std::string copy(text); // sscanf needs the terminator
    if (text.size() == 8) {
        unsigned hours = 0;
        unsigned minutes = 0;
        unsigned seconds = 0;
        if (std::count(text.begin(), text.end(), ':') != 2 ||
            std::sscanf(copy.c_str(), "%u:%u:%u", &hours, &minutes, &seconds) != 3) {
            ReportAssert(kModule, __LINE__);
            return 0;
        }
        return ClockTimeOnDayZero(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds));
    }
    if (text.size() == 11) {
        unsigned hours = 0;
        unsigned minutes = 0;
        unsigned seconds = 0;
        unsigned hundredths = 0;
        // sscanf stops at the first field it cannot read and the later ones keep their 0:
        // "01:02:xx.04" is logged and gives 372000. A full day, at most 8639999, fits the 24 bits
        // kept below.
        if (std::sscanf(copy.c_str(), "%u:%u:%u.%u", &hours, &minutes, &seconds, &hundredths) != 4)
            DIAG_LOG(DF_INFO, DL_WARNING, 0, "ParseTimeOfDayText - unreadable numbers in '%s' count as 0",
                     copy.c_str());
        return (hours * 360000u + minutes * 6000u + seconds * 100u + hundredths) & 0xFFFFFFu;
    }
    ReportAssert(kModule, __LINE__);
    return 0;
}

uint32_t TimeFromSecondsOfDay(std::string_view text)
{
    bool plainDigits = false;
    const int seconds = AsciiToInt(text, &plainDigits);
    // The text is logged but still used, with the value AsciiToInt made of it. The length goes
    // along because a view need not be terminated.
    if (!plainDigits)
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "TimeFromSecondsOfDay - '%.*s' is not a number of seconds",
                 static_cast<int>(text.size()), text.data());
    return ClockTimeOnDayZero(0, 0, seconds);
}

// Either pointer may be null to skip its part, and the answer is always 0. The zone is in minutes
// west of UTC, so one hour east gives -60; the second field tells whether the zone has
// daylight-saving rules, not whether they apply now.
int GetTimeOfDay(uint32_t* secondsAndMicroseconds, int32_t* zoneAndDst)
{
    if (secondsAndMicroseconds != nullptr) {
        std::timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        secondsAndMicroseconds[0] = static_cast<uint32_t>(now.tv_sec);
        secondsAndMicroseconds[1] = static_cast<uint32_t>(now.tv_nsec / 1000);
    }
    if (zoneAndDst != nullptr) {
        ::tzset(); // cheap, and it keeps the zone of a changed TZ
        zoneAndDst[0] = static_cast<int32_t>(::timezone / 60);
        zoneAndDst[1] = ::daylight;
    }
    return 0;
}

int32_t MakeTime32(std::tm& local)
{
    // mktime also rewrites local with its fields brought into range. Times before 1970 or past the
    // 32-bit range, which ends in January 2038, give -1, which LocalTime32 refuses.
    const std::time_t time = std::mktime(&local);
    return time < 0 || time > INT32_MAX ? -1 : static_cast<int32_t>(time);
}

bool LocalTime32(int32_t time, std::tm& local)
{
    if (time < 0)
        return false;
    const std::time_t wide = time;
    return ::localtime_r(&wide, &local) != nullptr;
}

int32_t CurrentTime32()
{
    const std::time_t now = std::time(nullptr);
    return now < 0 || now > INT32_MAX ? -1 : static_cast<int32_t>(now);
}

bool IsProcessElevated() { return ::geteuid() == 0; }

void LogLastError(uint32_t featureWord)
{
    // Taken first: the message lookup and the log call may change errno.
    const int code = errno;
    std::string message;
    if (!platform::GetErrorText(code, message))
        ReportAssert(kModule, __LINE__);
    // Code 0 means no error and is not logged, although its text has been looked up.
    if (code != 0 && DiagShouldLog(featureWord, DL_ERROR))
        DiagLog(featureWord, DL_ERROR, 0, "Error: %d - %s", code, message.c_str());
}

// Blocks the calling thread until a line "x" or the end of the input. "c" clears the screen, other
// single characters are ignored, and longer lines are echoed to the debug output after a second.
void ConsoleStdinLoop(std::FILE* input)
{
    using namespace std::chrono_literals;
    // getline allocates this buffer and enlarges it as needed, so one buffer serves all lines and
    // is freed once, after the loop.
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    // At the end of the input the loop ends: it would otherwise wait a second
    // at a time for ever on a closed standard input.
    while ((length = ::getline(&line, &capacity, input)) >= 0) {
        // Takes off the line end, "\r\n" as well, so that length counts only what was typed.
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
            line[--length] = '\0';
        if (length == 0) {
            std::this_thread::sleep_for(1s);
        } else if (length == 1) {
            if (line[0] == 'x')
                break;
            if (line[0] == 'c') {
                std::fputs("\x1b[2J\x1b[H", stdout); // what "clear" writes
                std::fflush(stdout);
            }
        } else {
            std::this_thread::sleep_for(1s);
            EngineDebugOutput("stdin:%s, len:%u\n", line, static_cast<unsigned>(length));
        }
    }
    std::free(line);
}
