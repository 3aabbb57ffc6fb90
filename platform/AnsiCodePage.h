#pragma once
// Conversion between UTF-8 and the system's "ANSI" code page (Windows-1252), in
// place of MultiByteToWideChar and WideCharToMultiByte with that code page.
#include <string>
#include <string_view>

namespace platform {

// Every byte has a character, so this cannot fail.
std::string AnsiToUtf8(std::string_view ansi);

// A character the code page lacks becomes "?", as the Windows default character.
// An invalid UTF-8 sequence becomes "?" too, but then the answer is false and
// errno is EILSEQ, so that the caller can report it.
bool Utf8ToAnsi(std::string_view utf8, std::string& ansi);

} // namespace platform
