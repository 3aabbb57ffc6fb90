/*
 * Offers group, block and scene as the target of a key function, with the constants used by the
 * action code tables as choice data, and takes its read-only state from the action item above it.
 */
#include "ui/properties/GridPropertyKeyFuncTarget.h"

#include "foundation/Diagnostics.h"
#include "ui/properties/GridItemText.h"

namespace {
constexpr uint32_t kCaptionTextId = 1120;
constexpr uint32_t kGroupTextId = 941;
constexpr uint32_t kBlockTextId = 1110;
constexpr uint32_t kSceneTextId = 1622;
} // namespace

CGridPropertyKeyFuncTarget::CGridPropertyKeyFuncTarget(int32_t target)
    : CXTPPropertyGridItemEnum(GridItemText::Lang(kCaptionTextId), target)
{
    AddChoice(GridItemText::Lang(kGroupTextId), kGroup);
    AddChoice(GridItemText::Lang(kBlockTextId), kBlock);
    AddChoice(GridItemText::Lang(kSceneTextId), kScene);
}

bool CGridPropertyKeyFuncTarget::GetReadOnly() const
{
    // The parent is asked on each call, so a later change of its flag applies here without being
    // copied.
    if (const CXTPPropertyGridItem* parent = GetParentItem())
        return parent->GetReadOnly();
    ReportAssert("GridPropertyKeyFuncAction", __LINE__);
    return CXTPPropertyGridItemEnum::GetReadOnly();
}
