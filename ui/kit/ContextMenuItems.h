#pragma once
// The one item list that every context menu is built from. A window clears
// it, appends what applies to the objects under the pointer and has the frame
// track it. Main thread only.
#include <vector>

#include "ui/kit/MenuItem.h"

std::vector<MenuItem>& ContextMenuItems();
