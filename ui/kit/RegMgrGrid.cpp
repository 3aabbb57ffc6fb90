#include "ui/kit/RegMgrGrid.h"


namespace {

struct BuiltIn {
    const char* title;
    const char* layout;
};

constexpr BuiltIn kBuiltInLayouts[] = {
    {"Routers View",
     "<WndPlacement> 161 611 1266 944 <NoCustomWidths> 16 <ColWidths> 130 194 121 90 135 111 102 90 107 60 60 60 60 "
     "60 24 60 <NoCustomHeights> 2 <RowHeights> 22 22 <ColSorts> 0 0 "},
    {"Scene Table",
     "<WndPlacement> 493 149 931 607 <NoCustomWidths> 3 <ColWidths> 25 150 28 <NoCustomHeights> 5 <RowHeights> 33 22 "
     "22 116 22 <ColTransposeWidths> 60 60 60 60 60 <RowTransposeHeights> 22 22 22 <TransposeStatus> 0 <ColSorts> 0 "
     "0 "},
    {"DALI History",
     "<WndPlacement> 182 119 1345 403 <NoCustomWidths> 8 <ColWidths> 90 163 153 156 220 153 196 60 <NoCustomHeights> "
     "2 <RowHeights> 22 22 <ColSorts> 0 0 "},
    {"History",
     "<WndPlacement> 182 119 1345 403 <NoCustomWidths> 5 <ColWidths> 36 53 146 896 60 <NoCustomHeights> 2 "
     "<RowHeights> 22 22 <ColSorts> 0 0 "},
    {"Event Log",
     "<WndPlacement> 29 42 1075 326 <NoCustomWidths> 4 <ColWidths> 60 170 784 60 <NoCustomHeights> 2 <RowHeights> 22 "
     "22 <ColSorts> 0 0 "},
    {"Routing View",
     "<WndPlacement> 182 619 1345 949 <NoCustomWidths> 7 <ColWidths> 60 352 190 289 125 145 60 <NoCustomHeights> 2 "
     "<RowHeights> 22 22 <ColSorts> 0 0 "},
    {"Scheduler View",
     "<WndPlacement> 96 645 1042 972 <NoCustomWidths> 7 <ColWidths> 60 276 96 262 123 127 60 <NoCustomHeights> 2 "
     "<RowHeights> 22 22 <ColSorts> 0 0 "},
    {"Diagnostic Log",
     "<WndPlacement> 77 115 1394 348 <NoCustomWidths> 7 <ColWidths> 35 172 110 60 60 832 60 <NoCustomHeights> 2 "
     "<RowHeights> 22 22 <ColSorts> 0 0 "},
    {"RVOX History",
     "<WndPlacement> 29 42 1192 315 <NoCustomWidths> 6 <ColWidths> 60 154 45 195 661 319 <NoCustomHeights> 2 "
     "<RowHeights> 22 22 <ColSorts> 0 0 "},
};

} // namespace

const char* CRegMgrGrid::BuiltInLayout(const std::string& viewTitle)
{
    for (const BuiltIn& builtIn : kBuiltInLayouts)
        if (viewTitle == builtIn.title)
            return builtIn.layout;
    return nullptr;
}

int32_t CRegMgrGrid::SetGridDimensions(const std::string& viewTitle, const std::string& layout)
{
    return SetString(viewTitle, layout);
}

std::string CRegMgrGrid::GetGridDimensions(const std::string& viewTitle, const char* defaultText) const
{
    std::string layout = GetString(viewTitle, defaultText);
    if (layout.empty()) {
        const char* builtIn = BuiltInLayout(viewTitle);
        if (builtIn != nullptr)
            layout = builtIn;
    }
    return layout;
}
