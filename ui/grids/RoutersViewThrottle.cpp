/*
 * Works out in two steps what a notification leads to: OnPayload turns one into codes to add, and
 * OnPump turns the codes gathered so far into a plan and the codes to clear. No state is kept
 * here, so the caller holds the pending codes and the time of the last relayout between calls.
 */
#include "ui/grids/RoutersViewThrottle.h"

#include <algorithm>

const CXNode* RoutersViewThrottle::RemovedNode(const std::vector<CXNode*>& payload)
{
    if (payload.size() == 1)
        return payload[0];
    if (payload.size() == 2)
        return payload[1];
    return nullptr;
}

RoutersViewThrottle::Noted RoutersViewThrottle::OnPayload(uint32_t low, const std::vector<CXNode*>& payload,
                                                          const CXNode* discovery,
                                                          const std::vector<CXNode*>& observed,
                                                          std::vector<CXNode*>& rows)
{
    Noted noted;
    if (payload.empty())
        return noted;
    if ((low & kAddNodeCode) != 0 && payload.size() == 2 && payload[0] == discovery)
        noted.pending |= kRebuildCode;
    if ((low & kRemoveNodeCode) != 0) {
        noted.removed = RemovedNode(payload);
        // The removed node is reported even when no row holds it; the relayout is asked for only
        // if a row really went.
        if (noted.removed != nullptr && !rows.empty() &&
            std::erase(rows, const_cast<CXNode*>(noted.removed)) > 0)
            noted.pending |= kRelayoutCode;
    }
    if ((low & (kUpdateTransientCode | kUpdateCode)) != 0 &&
        std::find(observed.begin(), observed.end(), payload[0]) != observed.end())
        noted.pending |= kRelayoutCode;
    return noted;
}

RoutersViewThrottle::Plan RoutersViewThrottle::OnPump(uint32_t low, uint32_t now, uint32_t lastRelayout)
{
    Plan plan;
    plan.handled = low;
    plan.applyLanguage = (low & kLanguageCode) != 0;
    if (plan.applyLanguage || (low & kRebuildCode) != 0) {
        plan.rebuild = true;
        // The rebuild's own relayout covers a relayout asked for before it.
        plan.handled |= kRebuildCode | kRelayoutCode;
        return plan;
    }
    if ((low & kRelayoutCode) == 0)
        return plan;
    // Unsigned subtraction stays right when the tick wraps: from 0xFFFFFF00 to 0x300 is 0x400, or
    // 1024 ms, so the relayout runs. Exactly 1000 still waits.
    if (now - lastRelayout > kRelayoutPeriodMs)
        plan.relayout = true;
    else
        plan.handled &= ~kRelayoutCode;
    return plan;
}
