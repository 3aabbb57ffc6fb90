/*
 * Parsing zeroes every element whatever the text; formatting leaves its output string untouched.
 */
#include "logic/fields/GroupListValue.h"

void FormatNumberList(const GroupListValue& /*value*/, std::string& /*text*/) {}

void ParseNumberList(GroupListValue& value, std::string_view /*text*/)
{
    value.fill(0);
}
