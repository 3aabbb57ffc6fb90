#pragma once
// One entry of the show-hide vector that CXNode::NotifyProperty fills: how the
// properties view is to show the grid item of a property id.
#include <cstdint>

struct PropsItemState {
    uint32_t id = 0;
    bool show = true;
    bool readOnly = false;
    bool setValue = false; // the value is put into the item only when set
    uint32_t value = 0;
};
