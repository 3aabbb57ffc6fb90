#pragma once
// The texts of a list of groups as the property grid shows and edits it: the
// groups' names joined by ", ", and a text of names read back into numbers
// (names not found become new groups).
#include <array>
#include <cstdint>
#include <string>

class CXGroups;

// Until the group-list value comes with the membership fields.
using GroupListValue = std::array<uint32_t, 256>;

// Appends the name of each group of the list (until the first 0) to text,
// ", " before each when text is not empty.
void GroupListToText(const GroupListValue& value, std::string& text, CXGroups* groups);
// The groups the comma-separated names of text name, in order.
void GroupListFromText(GroupListValue& value, const std::string& text, CXGroups* groups);
