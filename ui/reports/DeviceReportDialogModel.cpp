/*
 * Packs the dialog's choices into the option word that the report reads. Static tables give the
 * grid its texts and tie a box index to its kind bit; GetOptionWord combines the box states, the
 * grouping and the notation, and CanGenerate tests the same word.
 */
#include "ui/reports/DeviceReportDialogModel.h"

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "DeviceReportDialogModel";
} // namespace

const std::array<CDeviceReportDialogModel::KindBox, CDeviceReportDialogModel::kKindBoxCount>&
CDeviceReportDialogModel::KindBoxes()
{
    // The position is the box index, not the bit number: box 0 sets 0x4 and box 3 sets 0x1.
    static const std::array<KindBox, kKindBoxCount> boxes{{
        {996, 426, kRouters},
        {429, 427, kSubnets},
        {1193, 425, kLoadDevices},
        {301, 424, kControlDevices},
    }};
    return boxes;
}

const std::vector<CDeviceReportDialogModel::ChoiceEntry>& CDeviceReportDialogModel::GroupingEntries()
{
    static const std::vector<ChoiceEntry> entries{{1245, nullptr, kGroupingRouter}, {1266, nullptr, kGroupingProduct}};
    return entries;
}

const std::vector<CDeviceReportDialogModel::ChoiceEntry>& CDeviceReportDialogModel::NotationEntries()
{
    static const std::vector<ChoiceEntry> entries{{0, "V5", kNotationV5}, {0, "V4", kNotationV4}};
    return entries;
}

CDeviceReportDialogModel::CDeviceReportDialogModel()
{
    ToggleSelectAll();
}

bool CDeviceReportDialogModel::GetKind(size_t box) const
{
    return box < m_Kinds.size() && m_Kinds[box];
}

void CDeviceReportDialogModel::SetKind(size_t box, bool checked)
{
    if (box >= m_Kinds.size()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_Kinds[box] = checked;
}

// With the opening state the four kinds give 0xF, product grouping 0x20 and V5 5 << 7 = 0x280, so
// the word is 0x2AF.
uint32_t CDeviceReportDialogModel::GetOptionWord() const
{
    uint32_t word = 0;
    for (size_t i = 0; i < m_Kinds.size(); ++i)
        if (m_Kinds[i])
            word |= KindBoxes()[i].bit;
    if (m_Grouping == kGroupingRouter)
        word |= kGroupByRouter;
    else if (m_Grouping == kGroupingProduct)
        word |= kGroupByProduct;
    else
        ReportAssert(kModule, __LINE__);
    // Four bits of notation: a larger value would run into higher bits.
    return word | ((static_cast<uint32_t>(m_Notation) & 0xF) << kNotationShift);
}

// The flag flips on each call whatever the boxes hold, so unchecking a box by hand does not change
// what the button does next. The constructor's call checks the boxes, so the user's first press
// clears them.
uint32_t CDeviceReportDialogModel::ToggleSelectAll()
{
    const bool check = m_SelectAll;
    m_Kinds.fill(check);
    m_SelectAll = !check;
    return check ? kSelectAllDoneText : kClearAllDoneText;
}
