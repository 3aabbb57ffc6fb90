/*
 * Looks a group up in the exclusion list by linear search.
 */
#include "logic/RoutingEntryImport.h"

#include <algorithm>

bool RoutingEntryImport::IsExcluded(uint32_t group) const
{
    return std::find(exclusions.begin(), exclusions.end(), group) != exclusions.end();
}
