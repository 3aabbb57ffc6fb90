/*
 * Converts text between UTF-8 and Windows-1252 one character at a time. Outside one special range
 * a byte and its code point have the same number, so the shared table serves only that range.
 * Decoding indexes the table by byte; encoding searches it for the code point and puts a question
 * mark where nothing matches.
 */
#include "platform/AnsiCodePage.h"

#include <cerrno>
#include <cstdint>
#include <iterator>
#include <utf8cpp/utf8.h>

#include "platform/Windows1252.h"

namespace platform {

namespace {

void AppendUtf8(std::string& out, char32_t codePoint)
{
    utf8::append(static_cast<uint32_t>(codePoint), std::back_inserter(out));
}

// The code page's byte for a code point; false when it has none.
bool AnsiByteFor(char32_t codePoint, uint8_t& byte)
{
    // A code point numbered inside the special range is not copied through, because the byte of
    // that number stands for the table's character; it must be found in the table like any other.
    const bool outsideSpecials = codePoint < kWindows1252FirstSpecial ||
                                 (codePoint >= kWindows1252FirstSpecial + kWindows1252SpecialCount && codePoint <= 0xFF);
    if (outsideSpecials) {
        byte = static_cast<uint8_t>(codePoint);
        return true;
    }
    for (size_t i = 0; i < kWindows1252SpecialCount; ++i) {
        if (kWindows1252Specials[i] == codePoint) {
            // The slot gives the byte back: the euro sign, U+20AC, becomes 0x80.
            byte = static_cast<uint8_t>(kWindows1252FirstSpecial + i);
            return true;
        }
    }
    return false;
}

} // namespace

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size());
    for (const char c : ansi) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte >= kWindows1252FirstSpecial && byte < kWindows1252FirstSpecial + kWindows1252SpecialCount)
            AppendUtf8(out, kWindows1252Specials[byte - kWindows1252FirstSpecial]);
        else
            AppendUtf8(out, byte);
    }
    return out;
}

bool Utf8ToAnsi(std::string_view utf8, std::string& ansi)
{
    // Cleared before the input is read, so utf8 must not view the characters of ansi itself.
    ansi.clear();
    bool valid = true;
    auto it = utf8.begin();
    while (it != utf8.end()) {
        uint32_t codePoint = 0;
        try {
            codePoint = utf8::next(it, utf8.end());
        } catch (const utf8::exception&) {
            // next() leaves the iterator on the bad sequence: step over one byte.
            ++it;
            ansi.push_back('?');
            valid = false;
            continue;
        }
        uint8_t byte = 0;
        ansi.push_back(AnsiByteFor(codePoint, byte) ? static_cast<char>(byte) : '?');
    }
    if (!valid)
        errno = EILSEQ;
    return valid;
}

} // namespace platform
