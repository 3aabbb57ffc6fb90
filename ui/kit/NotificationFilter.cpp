/*
 * Maps toolbar commands to bits of the filter word and tests rows against them; changes stay in
 * the object until Save stores them.
 */
#include "ui/kit/NotificationFilter.h"

#include "settings/UserProfile.h"

bool NotificationFilter::Hides(bool handled, int32_t severity) const
{
    // With bit 0 clear a handled row goes on to the severity test: word 4 hides severity 2,
    // handled or not.
    if (handled && (m_Word & 1u) != 0)
        return true;
    // This also keeps the shift below within bits 1 to 4.
    if (severity < 1 || severity > 4)
        return false;
    return (m_Word & (1u << severity)) != 0;
}

int NotificationFilter::BitOf(int32_t commandId)
{
    if (commandId == kHandledCommand)
        return 0;
    // Command 51955 gives 1 + 2, bit 3.
    if (commandId >= kFirstSeverityCommand && commandId < kFirstSeverityCommand + 4)
        return 1 + (commandId - kFirstSeverityCommand);
    return -1;
}

bool NotificationFilter::Toggle(int32_t commandId)
{
    const int bit = BitOf(commandId);
    if (bit < 0)
        return false;
    m_Word ^= 1u << bit;
    return true;
}

bool NotificationFilter::IsChecked(int32_t commandId) const
{
    const int bit = BitOf(commandId);
    return bit >= 0 && (m_Word & (1u << bit)) == 0;
}

NotificationFilter NotificationFilter::Load()
{
    return NotificationFilter(GetUserProfile().GetUInt(kProfileEntry, 0));
}

void NotificationFilter::Save() const
{
    GetUserProfile().SetUInt(kProfileEntry, m_Word, false);
}
