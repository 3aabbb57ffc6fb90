#pragma once
// JSON pointers built from names. A name may come from a user or a peer and hold
// "/" or "~"; unescaped, "/" would split it into two levels and "~" could make the
// pointer invalid. Every caller that puts a name into a pointer goes through here.
#include <initializer_list>
#include <string>
#include <string_view>

// One reference token: "~" becomes "~0" and "/" becomes "~1".
std::string EscapeJsonPointerToken(std::string_view name);

// "/" + each name escaped, joined: MakeJsonPointer({"BrenikProfile", name, "value"}).
std::string MakeJsonPointer(std::initializer_list<std::string_view> names);
