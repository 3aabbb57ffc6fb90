#pragma once
// The rules the parts of a composite item share: a part is read-only when
// its parent is, and the parent counts as changed once a shown part does.
#include "ui/properties/XTPPropertyGridItem.h"

class GridCompositeItem {
public:
    // The part's own flag or its parent's; a part without a parent reports
    // an assertion and answers its own flag.
    static bool PartReadOnly(const CXTPPropertyGridItem& part, bool ownFlag);
    // A shown child changed, or else the parent's own text differs from its default.
    static bool IsChanged(const CXTPPropertyGridItem& parent);
};
