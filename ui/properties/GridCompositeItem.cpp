/*
 * Derives a part's read-only state from its parent, and a parent's changed state from its children
 * before its own value.
 */
#include "ui/properties/GridCompositeItem.h"

#include "foundation/Diagnostics.h"

bool GridCompositeItem::PartReadOnly(const CXTPPropertyGridItem& part, bool ownFlag)
{
    const CXTPPropertyGridItem* parent = part.GetParentItem();
    if (parent == nullptr) {
        ReportAssert("GridCompositeItem", __LINE__);
        return ownFlag;
    }
    return ownFlag || parent->GetReadOnly();
}

bool GridCompositeItem::IsChanged(const CXTPPropertyGridItem& parent)
{
    for (const auto& child : parent.GetChildren()) {
        // Hidden children are skipped, so a change in one does not mark the parent.
        if (!child->IsHidden() && child->IsValueChanged())
            return true;
    }
    return parent.GetValue() != parent.GetDefaultValue();
}
