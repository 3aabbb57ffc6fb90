/*
 * Picks one mark for a node and pairs it with a rectangle near the item's text. The tests run in
 * rising order of precedence and the last one that matches wins, so their order is the rule
 * itself. Choose returns an empty Painting when no test matches.
 */
#include "ui/trees/TreeStatusMark.h"

#include "foundation/Diagnostics.h"
#include "ui/trees/TreeItemLook.h"

namespace {

constexpr uint32_t kRouterSubFamily = 3;

} // namespace

uint32_t CTreeStatusMark::ChooseBitmap(const TreeItemFacts& node, bool blinkPhase)
{
    // Each later rule overrides the earlier ones.
    uint32_t bitmap = kNone;
    // A copy, because the emergency rule below adds a bit that must not reach the snapshot.
    uint32_t s = node.status;
    if (node.subFamily == kRouterSubFamily) {
        if (!node.isRouter)
            ReportAssert(CTreeItemLook::kAssertSource, __LINE__);
        else if ((node.routerDiscoFlags & kRouterDiscoveryFlag) != 0)
            bitmap = kRouterDiscoveryMark;
    }
    if ((s & 0x10) != 0)
        bitmap = kStatus10Mark;
    // In the other phase an earlier mark stays: status 0x30 alternates between 1034 and 968.
    if ((s & 0x20) != 0 && blinkPhase)
        bitmap = kStatus20Mark;
    if ((s & 0x8) != 0 || (s & 0x10000000) != 0)
        bitmap = kStatus8Mark;
    // An emergency device with a failed test or a fault counts as status bit 0x2.
    if (node.emergencyState != 0 &&
        (node.statusFieldByte15 != 0 || node.durationTestResult < 0 || (s & 0x40000) != 0))
        s |= 0x2;
    if ((s & 0x2) != 0)
        bitmap = kStatus2Mark;
    if ((s & 0x40) != 0)
        bitmap = kMissingMark;
    // Status 0x41 shows this mark, not the missing one, because 0x1 is tested after 0x40.
    if ((s & 0x1) != 0)
        bitmap = kStatus1Mark;
    if ((s & 0x8000000) != 0)
        bitmap = kStatus8000000Mark;
    if ((s & 0x2000000) != 0)
        bitmap = kStatus2000000Mark;
    if (node.deviceStatusBit30)
        bitmap = kDeviceBit30Mark;
    if (node.isUnsynchronised && blinkPhase)
        bitmap = kUnsynchronisedMark;
    // Missing wins over everything.
    if ((s & 0x4) != 0 || (s & 0x100000) != 0)
        bitmap = kMissingMark;
    return bitmap;
}

CTreeStatusMark::Place CTreeStatusMark::PlaceMark(int textLeft, int textTop)
{
    // An item starting at x 100 has its text edge at 119, so the mark lands at 73.
    return Place{textLeft - 46, textTop + 6, 8, 8};
}

CTreeStatusMark::Painting CTreeStatusMark::Choose(const TreeItemFacts& node, bool blinkPhase, int textLeft, int textTop)
{
    const uint32_t bitmap = ChooseBitmap(node, blinkPhase);
    if (bitmap == kNone)
        return {};
    return {bitmap, PlaceMark(textLeft, textTop)};
}
