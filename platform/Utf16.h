#pragma once
// UTF-8 and UTF-16 conversions, as the Unicode standard defines them (utfcpp).
#include <string>
#include <string_view>

namespace platform {

// Both conversions stop at the first invalid sequence: the text converted up
// to it stays in out, the answer is false and errno is EILSEQ.
bool Utf8ToUtf16(std::string_view utf8, std::u16string& out);
bool Utf16ToUtf8(std::u16string_view utf16, std::string& out);

// Replaces each invalid UTF-8 sequence in place with U+FFFD.
void ReplaceInvalidUtf8(std::string& text);

} // namespace platform
