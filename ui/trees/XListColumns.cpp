/*
 * Supplies column captions, cell texts, sort results and stored widths without keeping state of
 * its own: texts and sort keys come from the node passed in, widths from the machine profile. Text
 * and Compare read columns 0 to 2 through the same getters, so rows sort by what they show, apart
 * from letter case in names. Compare takes no direction, so a caller that wants descending order
 * must reverse its sign.
 */
#include "ui/trees/XListColumns.h"

#include <algorithm>
#include <cctype>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/NaturalCompare.h"
#include "model/XNode.h"
#include "settings/MachineProfile.h"
#include "ui/trees/ListColumnWidths.h"

namespace {

constexpr const char* kModule = "List";
// A node that never ends its tooltip would hang the window.
constexpr uint32_t kMostToolTipLines = 256;

std::string Lowered(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again; from must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string CXListColumns::Caption(int column)
{
    if (column < 0 || column >= kCount) {
        ReportAssert(kModule, __LINE__);
        return std::string();
    }
    std::string text;
    return GetLang().GetTextTitle(text, kCaptionIds[static_cast<size_t>(column)]);
}

std::string CXListColumns::Text(int column, const CXNode* node)
{
    if (column < 0 || column >= kCount || node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return std::string();
    }
    switch (column) {
    case 0:
        return node->GetName(0);
    case 1:
        return node->GetAddressPath(true, 0, 0);
    case 2:
        return node->GetProductInfoText();
    default:
        return ToolTipLine(*node);
    }
}

std::string CXListColumns::ToolTipLine(const CXNode& node)
{
    std::string joined;
    std::string line;
    for (uint32_t n = 0; n < kMostToolTipLines && node.GetToolTipLine(n, line); ++n) {
        if (n != 0)
            joined += "\r\n";
        joined += line;
        line.clear();
    }
    // Replacing after the join also flattens breaks inside a single line: "A\r\nB" followed by "C"
    // becomes "A, B, C".
    ReplaceAll(joined, "\r\n", ", ");
    return joined;
}

int CXListColumns::Compare(int column, const CXNode& a, const CXNode& b)
{
    switch (column) {
    case 0:
        return Sign(NaturalCompareStrings(Lowered(a.GetName(0)), Lowered(b.GetName(0))));
    case 1:
        return Sign(NaturalCompareStrings(a.GetAddressPath(true, 0, 0), b.GetAddressPath(true, 0, 0)));
    case 2:
        return Sign(NaturalCompareStrings(a.GetProductInfoText(), b.GetProductInfoText()));
    default:
        // Other columns have no sort key, so their rows compare as equal.
        return 0;
    }
}

bool CXListColumns::ParseWidths(const std::string& text, Widths& widths)
{
    return ParseListColumnWidths(text, widths);
}

std::string CXListColumns::FormatWidths(const Widths& widths)
{
    return FormatListColumnWidths(widths);
}

CXListColumns::Widths CXListColumns::LoadWidths()
{
    Widths widths;
    // Filled before parsing because a failed parse only asserts and the array is still returned.
    widths.fill(kDefaultWidth);
    if (!ParseWidths(GetMachineProfile().GetString(kWidthsEntry, kDefaultWidths), widths))
        ReportAssert(kModule, __LINE__);
    return widths;
}

void CXListColumns::SaveWidths(const Widths& widths)
{
    GetMachineProfile().SetString(kWidthsEntry, FormatWidths(widths));
}
