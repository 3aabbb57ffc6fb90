#include "settings/JsonPointer.h"

std::string EscapeJsonPointerToken(std::string_view name)
{
    std::string token;
    token.reserve(name.size());
    for (char c : name) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return token;
}

std::string MakeJsonPointer(std::initializer_list<std::string_view> names)
{
    std::string pointer;
    for (std::string_view name : names) {
        pointer += '/';
        pointer += EscapeJsonPointerToken(name);
    }
    return pointer;
}
