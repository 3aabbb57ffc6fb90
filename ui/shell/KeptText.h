#pragma once
// Free text (key names, menu names) inside the kept forms of the command-bar
// customisation: the marks those forms use, and '%', are written as %XX.
#include <string>

namespace KeptText {
std::string Escaped(const std::string& text);
// False for a '%' not followed by two hex digits.
bool Unescaped(const std::string& text, std::string& out);
} // namespace KeptText
