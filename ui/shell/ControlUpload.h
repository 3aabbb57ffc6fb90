#pragma once
// The Upload menu: the upload-pane operations, a fixed list.
#include <vector>

#include "ui/kit/MenuItem.h"

class CControlUpload {
public:
    static const std::vector<MenuItem>& Items();
};
