/*
 * Works out what a node's address change would mean. FactsOf reads the parent under the global
 * lock, CheckAddress turns those facts into a verdict without touching the model, and SwapRequest
 * combines both with the user's choice.
 */
#include "ui/shell/ChangeNodeIDCheck.h"

#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/XDomain.h"

CChangeNodeIDCheck::Verdict CChangeNodeIDCheck::CheckAddress(const Facts& facts, bool targetEntered)
{
    Verdict verdict;
    // The range end is exclusive: with an end of 64, address 63 passes and 64 leaves OK disabled.
    if (!targetEntered || facts.target >= facts.rangeEnd || facts.target == facts.ownAddress)
        return verdict;
    verdict.okEnabled = true;
    if (!facts.occupied)
        return verdict;
    verdict.conflict = true;
    verdict.moveEnabled = facts.freeAddress.has_value();
    verdict.choice = verdict.moveEnabled ? kMove : kSwap;
    return verdict;
}

CChangeNodeIDCheck::Request CChangeNodeIDCheck::SwapRequest(uint32_t oldAddress, const Facts& facts,
                                                            const Verdict& verdict, uint32_t choice)
{
    // Facts and verdict must belong together, since moveEnabled is what guarantees that
    // freeAddress has a value. Going from 3 to an occupied 7 with 12 free, a move sends the
    // occupant to 12 and a swap sends it to 3.
    const bool move = verdict.conflict && verdict.moveEnabled && choice == kMove;
    return Request{oldAddress, facts.target, move ? *facts.freeAddress : oldAddress, kSwapDestinations};
}

bool CChangeNodeIDCheck::IsRouter(const CXNode& node)
{
    return dynamic_cast<const CXDomain*>(&node) != nullptr;
}

uint32_t CChangeNodeIDCheck::PresentAddress(CXNode& node)
{
    if (const auto* router = dynamic_cast<const CXDomain*>(&node))
        return router->GetIPv4().Get();
    return node.GetAddress();
}

std::optional<CChangeNodeIDCheck::Facts> CChangeNodeIDCheck::FactsOf(CXNode& node, uint32_t target)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CChangeNodeIDDlg::CheckAddress");
    // The model may have deleted the node while the dialog was open.
    if (IsNodeAlive(&node) == nullptr)
        return std::nullopt;
    CXParent* parent = node.GetParent();
    if (parent == nullptr)
        return std::nullopt;
    Facts facts;
    facts.rangeEnd = parent->GetAddressRangeEnd();
    facts.ownAddress = PresentAddress(node);
    facts.target = target;
    if (CXNode* occupant = parent->GetChildNode(target)) {
        facts.occupied = true;
        uint32_t free = 0;
        if (parent->FindFreeAddress(free, occupant->GetFamily()))
            facts.freeAddress = free;
    }
    return facts;
}
