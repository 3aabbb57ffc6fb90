#include "model/EventLinkSequence.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "model/BigSceneType.h"

namespace {

constexpr const char* kModule = "EventLinkSequence";
// The longest chain the diagnostics text spells out.
constexpr size_t kMaxTextLinks = 20;

} // namespace

uint8_t EventLink::Block() const
{
    return BigSceneType(scene).GetBlock();
}

bool EventLink::HasConditionGroup(uint32_t group) const
{
    return std::find(conditionGroups.begin(), conditionGroups.end(), group) != conditionGroups.end();
}

std::string EventLinkSequence::ToText() const
{
    if (!DiagShouldLog(kSequenceLogFeature, DL_DETAIL))
        return {};
    if (size() >= kMaxTextLinks) {
        ReportAssert(kModule, __LINE__);
        return "Sequence too large";
    }
    std::string text;
    for (const EventLink& link : *this)
        AppendFormat(text, "[%u.%u.%u.%u]", unsigned{link.Group()}, link.Block() + 1u, link.Scene() + 1u,
                     unsigned{link.Action()});
    return text;
}

void GroupSequences(const std::vector<EventLinkSequence*>& list, const char* title)
{
    if (!DiagShouldLog(kSequenceLogFeature, DL_DETAIL))
        return;
    DiagLog(kSequenceLogFeature, DL_DETAIL, 0, "GroupSequences - %s:", title);
    for (const EventLinkSequence* sequence : list) {
        if (sequence == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        DiagLog(kSequenceLogFeature, DL_DETAIL, 0, "%s ", sequence->ToText().c_str());
    }
}

void OwnedPtrVector::clear(std::vector<EventLinkSequence*>& list)
{
    for (EventLinkSequence* sequence : list)
        delete sequence;
    list.clear();
}
