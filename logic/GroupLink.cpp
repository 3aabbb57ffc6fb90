/*
 * Empties group-link slots in place, resetting each owned record without shrinking the list, so
 * that iterators stay valid and a second pass over the range counts 0.
 */
#include "logic/GroupLink.h"

#include "foundation/StringUtils.h"

size_t DeleteGroupLinks(GroupLinkList::iterator first, GroupLinkList::iterator last)
{
    size_t count = 0;
    for (; first != last; ++first) {
        if (*first == nullptr)
            continue;
        first->reset();
        ++count;
    }
    return count;
}

std::string GroupLinkText(const GroupLinkRecord& record)
{
    // The condition groups are not spelt out yet.
    std::string text;
    FormatString(text, "G&C-G:%u-C:Not impl yet!", record.group);
    return text;
}
