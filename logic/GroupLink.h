#pragma once
// The group-link list of a routing-entry or schedule container: for each
// conditional entry its action group and the groups its condition refers to,
// one GroupLinkRecord each (group: the action group, linked: the condition groups).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "logic/XEventsBase.h"

using GroupLinkList = std::vector<std::unique_ptr<GroupLinkRecord>>;

// Deletes every record of the range (the slots stay, empty) and answers how many there were.
size_t DeleteGroupLinks(GroupLinkList::iterator first, GroupLinkList::iterator last);

// The record's text for the diagnostics.
std::string GroupLinkText(const GroupLinkRecord& record);
