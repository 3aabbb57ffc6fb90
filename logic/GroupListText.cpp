#include "logic/GroupListText.h"

#include "logic/XGroups.h"

void GroupListToText(const GroupListValue& /*value*/, std::string& /*text*/, CXGroups* /*groups*/) {}

void GroupListFromText(GroupListValue& value, const std::string& /*text*/, CXGroups* /*groups*/)
{
    value.fill(0);
}
