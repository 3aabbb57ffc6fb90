#include "ui/trees/XTreeSelection.h"

namespace {

// The last pair passed on, shared by every tree.
struct LastPair {
    uint32_t item = 0;
    size_t count = 0;
    bool set = false;
};

LastPair& Last()
{
    static LastPair last;
    return last;
}

} // namespace

bool CXTreeSelection::PassOn(uint32_t itemRef, size_t selectedCount)
{
    LastPair& last = Last();
    if (last.set && last.item == itemRef && last.count == selectedCount)
        return false;
    last = {itemRef, selectedCount, true};
    return true;
}

uint32_t CXTreeSelection::SingleRef(const std::vector<uint32_t>& selected)
{
    return selected.size() == 1 ? selected.front() : 0;
}

std::vector<uint32_t> CXTreeSelection::SelectedOrRemembered(const std::vector<uint32_t>& selected, uint32_t remembered)
{
    if (!selected.empty())
        return selected;
    if (remembered == 0)
        return {};
    return {remembered};
}

CXTreeSelection::RightClick CXTreeSelection::RightButtonDown(Hit hit, bool itemSelected)
{
    if (hit == Hit::Nowhere)
        return RightClick::Clear;
    if (itemSelected)
        return RightClick::Keep;
    return hit == Hit::Label ? RightClick::SelectAlone : RightClick::Clear;
}
