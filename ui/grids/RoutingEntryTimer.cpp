/*
 * Serves one timer tick by asking for current data for the watched entries. ServeTick skips nodes
 * that have gone, and then either notifies observers, asks the entry directly or passes a design
 * entry to ServeDesignEntry. That method keeps a short list of router addresses on the entry
 * itself, so the list lasts from one tick to the next and is searched for again once it has run
 * empty. Requests leave through Ask, which a caller can redirect with Tick::requests.
 */
#include "ui/grids/RoutingEntryTimer.h"

#include <algorithm>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "logic/XEventBase.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/XDomain.h"

namespace {

constexpr uint32_t kUpdateNode = 0x100;

bool IsOneOf(uint8_t code, std::initializer_list<uint8_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool GetsFriends(uint16_t group)
{
    // Groups 0 and 0xFFFF are given no friends: ServeDesignEntry neither searches nor asks for
    // them.
    return group != 0 && group != 0xFFFF;
}

// The process's own generator of the friend rotation.
std::mt19937& DefaultGenerator()
{
    // Seeded at the first call and then kept, so later ticks continue the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Ask(CXEventBase& entry, CXNode* viaRouter, const RoutingEntryTimer::Tick& tick)
{
    if (tick.requests != nullptr)
        tick.requests->Request(entry, viaRouter);
    else
        entry.RequestData(RoutingEntryTimer::kRequestOperation, RoutingEntryTimer::kReplyOperation, false, viaRouter,
                          0);
}

} // namespace

bool RoutingEntryTimer::IsServedAction(uint8_t actionCode)
{
    return IsOneOf(actionCode, {4, 5, 6, 7, 8, 9, 12, 13, 71, 72, 82, 84, 86, 98});
}

uint16_t RoutingEntryTimer::FriendGroup(const CXEventBase& entry)
{
    // The group is the upper half of the chosen 32-bit word: 0x00050002 gives group 5.
    const uint32_t word = IsOneOf(entry.GetActionCode(), {5, 9, 71, 72, 84, 86, 98}) ? entry.GetAction()
                                                                                     : entry.GetTrigger();
    return static_cast<uint16_t>(word >> 16);
}

void RoutingEntryTimer::ServeTick(const std::vector<CXNode*>& watched, CXNode* appRoot)
{
    ServeTick(watched, appRoot, Tick{});
}

void RoutingEntryTimer::ServeTick(const std::vector<CXNode*>& watched, CXNode* appRoot, const Tick& tick)
{
    if (appRoot == nullptr)
        return;
    // Bound by reference, so that a generator handed in by the caller advances with each draw.
    std::mt19937& generator = tick.generator != nullptr ? *tick.generator : DefaultGenerator();
    for (CXNode* node : watched) {
        // The view also watches the conditions of its condition cells.
        auto* entry = dynamic_cast<CXEventBase*>(IsNodeAlive(node));
        if (entry == nullptr) {
            DIAG_LOG(kTimerLog, DL_ERROR, 0, "tried to use a bad node (== NULL) in the view!!!!");
            continue;
        }
        // Tested before the action code, so in a simulated build entries with codes outside
        // IsServedAction are notified too.
        if (tick.simulated) {
            entry->NotifyObservers(kUpdateNode, 0);
            continue;
        }
        if (!IsServedAction(entry->GetActionCode()))
            continue;
        if (!entry->HasFlag(CXNode::Design))
            Ask(*entry, nullptr, tick);
        else
            ServeDesignEntry(*entry, *appRoot, tick, generator);
    }
}

void RoutingEntryTimer::ServeDesignEntry(CXEventBase& entry, CXNode& appRoot, const Tick& tick,
                                         std::mt19937& generator)
{
    // A reference to the entry's own list, so rotating, adding and erasing below carry over to the
    // next tick. A drawn bit of 1 turns the friends A, B, C into B, C, A; an empty list draws
    // nothing.
    std::vector<uint32_t>& friends = entry.m_PhoneAFriendRouters;
    // Spreads the requests over the friends.
    if (!friends.empty() && DrawRotation(generator))
        std::rotate(friends.begin(), friends.begin() + 1, friends.end());

    const uint16_t group = FriendGroup(entry);
    // The log counts entries from 1, so address 0 is written as 1.
    const uint32_t shownAddress = entry.GetAddress() + 1;
    if (friends.empty()) {
        DIAG_LOG(kTimerLog, DL_DETAIL, 0, "CRoutingEntryView::OnTimer() finding a friend for RE %u in group:%u",
                 shownAddress, group);
        auto* root = dynamic_cast<CXParent*>(&appRoot);
        if (GetsFriends(group) && root != nullptr) {
            std::vector<CXNode*> children;
            root->GetChildren(children);
            for (CXNode* child : children) {
                auto* router = dynamic_cast<CXDomain*>(child);
                if (router == nullptr) {
                    DIAG_LOG(kFriendSearchLog, DL_ERROR, 0,
                             "tried to add something to m_PhoneAFriendRouters that wasn't a router!");
                    continue;
                }
                const bool member = router->IsGroupMember(group);
                DIAG_LOG(kTimerLog, DL_DETAIL, 0,
                         "CRoutingEntryView::OnTimer() finding a friend for RE %u in group:%u @%s, InGroup:%u",
                         shownAddress, group, router->GetAddressText().c_str(), member ? 1u : 0u);
                if (member) {
                    friends.push_back(router->GetIPv4().Get());
                    DIAG_LOG(kTimerLog, DL_INFO, 0, "Added %s to friends list", router->GetNameAtAddress(0).c_str());
                }
                // Checked after each router, so a search stops at the fourth member it finds.
                if (friends.size() >= kMaxFriends)
                    break;
            }
        }
    }
    // Covers a search that found nobody, and also an entry whose group has become 0 or 0xFFFF
    // while friends from before are still listed.
    if (friends.empty() || !GetsFriends(group))
        return;

    // Friends are stored as addresses, not pointers, so the router is looked up afresh each tick.
    // Its membership is tested again too, because it may have left the group since it was added.
    CXNode* found = appRoot.GetChildNode(IPv4(friends.front()).GetRouterId());
    auto* router = dynamic_cast<CXDomain*>(found);
    if (router != nullptr && router->IsGroupMember(group)) {
        DIAG_LOG(kTimerLog, DL_DETAIL, 0, "CRoutingEntryView::OnTimer() RE %d asking router %s in group:%u",
                 static_cast<int>(shownAddress), router->GetNameAtAddress(0).c_str(), group);
        Ask(entry, router, tick);
        return;
    }
    // Gone, or no longer in the group: the next tick tries the next friend.
    if (router != nullptr)
        DIAG_LOG(kTimerLog, DL_DETAIL, 0,
                 "CRoutingEntryView::OnTimer() Group: %u, removing a friend in router %s as not in group:%u", group,
                 router->GetNameAtAddress(0).c_str(), group);
    // Just the friend that failed is dropped. When the last one goes, the next tick finds the list
    // empty and searches again.
    friends.erase(friends.begin());
}
