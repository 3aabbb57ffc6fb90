/*
 * Chooses which mark is painted beside a tree item, and where. Choose takes the bitmap from
 * ChooseBitmap and adds the rectangle from PlaceMark when there is a bitmap to show;
 * ChooseForComparingTree falls back to the status marks while nothing is compared. Nothing is kept
 * between calls.
 */
#include "ui/trees/TreeUploadMark.h"

#include "ui/trees/TreeItemLook.h"

uint32_t CTreeUploadMark::ChooseBitmap(const TreeItemFacts& node, bool blinkPhase)
{
    uint32_t bitmap = kNone;
    // A node under an unpaired ancestor is not part of the comparison.
    if (node.ancestorsMatched) {
        // Classes without a case, such as 6, 8 and 10, leave kNone and so get no mark. Classes 5
        // and 7 swap between two bitmaps as blinkPhase changes.
        switch (CTreeItemLook::GetUploadStatusClass(node)) {
        case 0: bitmap = kClass0Mark; break;
        case 1: bitmap = kClass1Mark; break;
        case 2: bitmap = kClass2Mark; break;
        case 3: bitmap = kClass3Mark; break;
        case 4: bitmap = kClass4Mark; break;
        case 5: bitmap = blinkPhase ? kClass5Mark : kClass5OtherPhaseMark; break;
        case 7: bitmap = blinkPhase ? kClass7Mark : kClass7OtherPhaseMark; break;
        case 9: bitmap = kClass9Mark; break;
        case 11: bitmap = kClass11Mark; break;
        default: break;
        }
    }
    // Missing hardware of the live system wins over its comparison.
    if ((node.status & kMissingStatus) != 0 && node.inAppRoot)
        bitmap = kMissingLiveMark;
    return bitmap;
}

CTreeStatusMark::Place CTreeUploadMark::PlaceMark(int textLeft, int textTop)
{
    // Text starting at (100, 20) gives 48, 26, 16 and 8.
    return CTreeStatusMark::Place{textLeft - 52, textTop + 6, 16, 8};
}

CTreeStatusMark::Painting CTreeUploadMark::Choose(const TreeItemFacts& node, bool blinkPhase, int textLeft, int textTop)
{
    const uint32_t bitmap = ChooseBitmap(node, blinkPhase);
    if (bitmap == kNone)
        return {};
    return {bitmap, PlaceMark(textLeft, textTop)};
}

CTreeStatusMark::Painting CTreeUploadMark::ChooseForComparingTree(const TreeItemFacts& node, bool blinkPhase,
                                                                  bool comparing, int textLeft, int textTop)
{
    if (comparing)
        return Choose(node, blinkPhase, textLeft, textTop);
    return CTreeStatusMark::Choose(node, blinkPhase, textLeft, textTop);
}
