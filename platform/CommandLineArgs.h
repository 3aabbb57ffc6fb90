#pragma once
// Splits a command line into the program and its arguments by the rules that
// Windows programs apply to their command line, so that a command line written
// for Windows keeps its meaning without a shell in between.
#include <string>
#include <vector>

namespace platform {

// Blanks and tabs outside double quotes separate arguments; a double quote
// starts or ends a quoted part (so "" is an empty argument and "a b"c is one
// argument); inside quotes "" stands for one literal quote. 2n backslashes
// before a quote give n backslashes and the quote keeps its meaning, 2n + 1
// give n backslashes and a literal quote; backslashes before anything else are
// kept as they are. The line ends at its first NUL. Shell characters (; & | > $
// and the like) have no meaning here.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

} // namespace platform
