#include "ui/trees/DragAndDropHelper.h"

// The rules refuse until they are written: no effect, nothing done.

uint32_t CDragAndDropHelper::CanDropProductLineItemOntoObjectRef(const QMimeData* /*data*/, uint32_t /*targetRef*/)
{
    return 0;
}

bool CDragAndDropHelper::DropProductLineItemOntoObjectRef(const QMimeData* /*data*/, uint32_t /*targetRef*/,
                                                          CXTree* /*tree*/, bool /*ask*/)
{
    return false;
}

uint32_t DropObjectRefs(const QMimeData* /*data*/, uint32_t /*targetRef*/, bool /*perform*/, bool /*copyModifier*/)
{
    return 0;
}

uint32_t PasteObjectRefs(const QMimeData* data, uint32_t targetRef, bool perform)
{
    return DropObjectRefs(data, targetRef, perform, true);
}

bool ClipboardMatchesSelection(const QMimeData* /*data*/, const std::vector<uint32_t>& /*selectedRefs*/,
                               std::vector<uint32_t>& /*clipboardRefs*/)
{
    return false;
}
