#include "foundation/DiagnosticsMessage.h"

#include <cstdio>

std::string DiagnosticsMessage::ToText() const
{
    char line[kTextLineLimit + 1];
    std::snprintf(line, sizeof line, "%u,%u,%u,%u,%u,%u,%u,%u,%s", sequence, featureWord, static_cast<unsigned>(level),
                  static_cast<unsigned>(origin), time, reserved, notificationType, 0u, text.c_str());
    return line;
}

int DiagnosticsMessage::FromText(std::string_view line)
{
    const std::string copy(line); // sscanf needs the terminator
    unsigned values[8] = {};
    int readTime = 0;
    // One more than the characters kept, for the terminator: a "%500[^\n]" into
    // 500 characters would write one past the end.
    char readText[kReadTextLimit + 1] = {};
    const int fields = std::sscanf(copy.c_str(), "%u,%u,%u,%u,%d,%u,%u,%u,%499[^\n]", &values[0], &values[1],
                                   &values[2], &values[3], &readTime, &values[4], &values[5], &values[6], readText);
    if (fields <= 0)
        return 0;
    // Only the fields that were read are taken over.
    if (fields >= 1)
        sequence = values[0];
    if (fields >= 2)
        featureWord = values[1];
    if (fields >= 3)
        level = static_cast<uint16_t>(values[2]);
    if (fields >= 4)
        origin = static_cast<uint16_t>(values[3]);
    if (fields >= 5)
        time = static_cast<uint32_t>(readTime);
    if (fields >= 6)
        reserved = values[4];
    if (fields >= 7)
        notificationType = values[5];
    if (fields >= 8)
        routerAddress = values[6];
    if (fields >= 9)
        text = readText;
    return fields;
}
