#pragma once
// The stored layouts of the grid views, one text per view title under
// "Views\GridDimensions", with a built-in layout for each known view.
#include "ui/kit/RegMgr.h"

class CRegMgrGrid : public CRegMgr {
public:
    static constexpr const char* kSubKey = "Views\\GridDimensions";

    explicit CRegMgrGrid(const std::string& settingsFile = {}) : CRegMgr(kSubKey, settingsFile) {}

    // 0 when stored, else an error code.
    int32_t SetGridDimensions(const std::string& viewTitle, const std::string& layout);
    // The stored layout; when there is none, the view's built-in one (titles
    // compared exactly), for other titles the default or empty text.
    std::string GetGridDimensions(const std::string& viewTitle, const char* defaultText = nullptr) const;

    // The built-in layout of a view title, or null.
    static const char* BuiltInLayout(const std::string& viewTitle);
};
