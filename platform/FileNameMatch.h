#pragma once
// File-name matching with the letter-case rules of the Windows file system that
// the program was written for: names that differ only in case are the same name,
// and folder listings filter by "*" / "?" patterns without regard to case.
// Names are UTF-8; bytes that are not valid UTF-8 only match themselves.
#include <string>
#include <string_view>

namespace platform {

// True when the names are equal but for letter case.
bool FileNamesEqualIgnoringCase(std::string_view a, std::string_view b);

// True when the name matches the listing pattern: "*" stands for any run of
// characters, "?" for one character. As in a Windows listing, a pattern that ends
// in ".*" also matches a name without a dot ("*.*" matches every name), and one
// that ends in a lone "." matches only names without a dot ("*." gives the names
// without an extension).
bool MatchFileNamePattern(std::string_view pattern, std::string_view name);

// The path as it exists on disk when an entry of it differs from the given one
// only in case ("/data/EN.LNG" gives "/data/en.LNG"). Entries that exist as
// given are kept; from the first entry found in neither form on, the rest of the
// path is returned as it was given.
std::string ResolvePathCase(const std::string& path);

} // namespace platform
