#pragma once
// The texts of a list of groups as the property grid shows and edits it: the
// groups' names joined by ", ", and a text of names read back into numbers
// (names not found become new groups).
#include <cstddef>
#include <string>

#include "devices/GroupListValue.h"

class CXGroups;

// The most characters a name of GroupListFromText keeps; longer names are cut.
inline constexpr size_t kGroupListNameLimit = 99;

// Appends the name of each group of the list (until the first 0) to text,
// ", " before each when text is not empty. A number without group adds no name.
void GroupListToText(const GroupListValue& value, std::string& text, CXGroups* groups);
// The groups the comma-separated names of text name, in order. Names are
// looked up case-insensitively; a name not found (or naming group 0) becomes
// a new group at the lowest free number. Only letters, digits and inner blanks
// make a name; other punctuation is dropped. The names of the Ungrouped and
// Broadcast groups are skipped. A name is cut to kGroupListNameLimit
// characters, and once the value holds its 256 numbers the rest of the text is
// dropped: no group is made for a name that would not fit.
void GroupListFromText(GroupListValue& value, const std::string& text, CXGroups* groups);
