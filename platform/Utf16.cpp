/*
 * Converts between UTF-8 and UTF-16 with the utf8cpp library, turning its exceptions into false
 * with errno set, and repairs malformed UTF-8 in place.
 */
#include "platform/Utf16.h"

#include <cerrno>
#include <iterator>
#include <utf8cpp/utf8.h>

namespace platform {

bool Utf8ToUtf16(std::string_view utf8, std::u16string& out)
{
    out.clear();
    try {
        utf8::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(out));
    } catch (const utf8::exception&) {
        // The output may still hold what was converted before the bad sequence.
        errno = EILSEQ;
        return false;
    }
    return true;
}

bool Utf16ToUtf8(std::u16string_view utf16, std::string& out)
{
    out.clear();
    try {
        utf8::utf16to8(utf16.begin(), utf16.end(), std::back_inserter(out));
    } catch (const utf8::exception&) {
        errno = EILSEQ;
        return false;
    }
    return true;
}

void ReplaceInvalidUtf8(std::string& text)
{
    // Valid text returns here without an allocation.
    if (utf8::find_invalid(text.begin(), text.end()) == text.end())
        return;
    std::string replaced;
    // The replacement character takes three bytes, so the text can grow.
    replaced.reserve(text.size() + 8);
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(replaced));
    text.swap(replaced);
}

} // namespace platform
