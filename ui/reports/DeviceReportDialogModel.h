#pragma once
// What the device report's options dialog decides, without the window: the
// four kind check boxes, the grouping and notation choices, the option word
// they make, when a report may be generated, and the select-all button.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/reports/DeviceReportViewModel.h"

class CDeviceReportDialogModel {
public:
    // Option word bits: the report's own, which its view reads.
    static constexpr uint32_t kControlDevices = CDeviceReportViewModel::kControlDevices;
    static constexpr uint32_t kLoadDevices = CDeviceReportViewModel::kLoadDevices;
    static constexpr uint32_t kRouters = CDeviceReportViewModel::kRouters;
    static constexpr uint32_t kSubnets = CDeviceReportViewModel::kSubnets;
    static constexpr uint32_t kKindBits = CDeviceReportViewModel::kKindBits;
    static constexpr uint32_t kGroupByRouter = CDeviceReportViewModel::kGroupByRouter;
    static constexpr uint32_t kGroupByProduct = CDeviceReportViewModel::kGroupByProduct;
    static constexpr uint32_t kNotationShift = 7;
    static_assert(CDeviceReportViewModel::kNotationV5 == 5u << kNotationShift);

    // The grouping choice's values.
    static constexpr int32_t kGroupingRouter = 1;
    static constexpr int32_t kGroupingProduct = 2;
    // The notation choice's values.
    static constexpr int32_t kNotationV5 = 5;
    static constexpr int32_t kNotationV4 = 4;

    // Category and item texts of the grid.
    static constexpr uint32_t kKindsCategoryText = 995;
    static constexpr uint32_t kGroupingCategoryText = 432;
    static constexpr uint32_t kGroupingCaptionText = 428;
    static constexpr uint32_t kGroupingDescriptionText = 431;
    static constexpr uint32_t kNotationCategoryText = 3209;
    static constexpr uint32_t kNotationCaptionText = 1269;
    static constexpr uint32_t kNotationDescriptionText = 3210;
    // The report's name.
    static constexpr uint32_t kReportNameText = 1526;
    static constexpr uint32_t kSelectAllDoneText = 1522;
    static constexpr uint32_t kClearAllDoneText = 1523;

    struct KindBox {
        uint32_t text;
        uint32_t description;
        uint32_t bit;
    };
    // A choice's entry: its text id (0 for a fixed text), the fixed text, its value.
    struct ChoiceEntry {
        uint32_t text;
        const char* fixedText;
        int32_t value;
    };
    static constexpr size_t kKindBoxCount = 4;
    // In the grid's order: routers, subnets, load devices, control devices.
    static const std::array<KindBox, kKindBoxCount>& KindBoxes();
    static const std::vector<ChoiceEntry>& GroupingEntries();
    static const std::vector<ChoiceEntry>& NotationEntries();

    // As the dialog opens: grouping by product text, V5, and the select-all
    // action run once, so every kind is checked.
    CDeviceReportDialogModel();

    bool GetKind(size_t box) const;
    void SetKind(size_t box, bool checked);
    int32_t GetGrouping() const { return m_Grouping; }
    void SetGrouping(int32_t value) { m_Grouping = value; }
    int32_t GetNotation() const { return m_Notation; }
    void SetNotation(int32_t value) { m_Notation = value; }

    // The kinds' bits, the grouping bit (a value other than the two choices
    // reports an assertion and adds none) and the notation above bit 6.
    uint32_t GetOptionWord() const;
    // The generate buttons: at least one kind.
    bool CanGenerate() const { return (GetOptionWord() & kKindBits) != 0; }

    // The select-all button: checks every box while the flag is set, clears
    // them all otherwise; gives the button's new text.
    uint32_t ToggleSelectAll();

private:
    std::array<bool, kKindBoxCount> m_Kinds{};
    int32_t m_Grouping = kGroupingProduct;
    int32_t m_Notation = kNotationV5;
    bool m_SelectAll = true;
};
