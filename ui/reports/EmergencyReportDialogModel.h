#pragma once
// The decisions of the emergency report's options dialog, without the window:
// the four result boxes, the two test periods, the option word they make, when
// a report may be generated and why not, and the select-all button. The
// dialog shows these items in its property grid and adapts the buttons.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CEmergencyReportDialogModel {
public:
    // Option word bits.
    static constexpr uint32_t kPassed = 0x1;
    static constexpr uint32_t kFailed = 0x2;
    static constexpr uint32_t kInProgress = 0x4;
    static constexpr uint32_t kNoTest = 0x2000;
    static constexpr uint32_t kResultBits = kPassed | kFailed | kInProgress | kNoTest;
    static constexpr uint32_t kFunctionTests = 0x8;
    static constexpr uint32_t kDurationTests = 0x10;

    // The period lists' value for no period.
    static constexpr uint32_t kNoPeriod = 1000;

    // Category and item texts of the grid.
    static constexpr uint32_t kResultsCategoryText = 647;
    static constexpr uint32_t kFunctionCategoryText = 639;
    static constexpr uint32_t kDurationCategoryText = 637;
    static constexpr uint32_t kPeriodCaptionText = 646;
    static constexpr uint32_t kPeriodDescriptionText = 641;
    // The report's name, the message boxes' title.
    static constexpr uint32_t kReportNameText = 1528;
    static constexpr uint32_t kNoResultMessageText = 649;
    static constexpr uint32_t kNoPeriodMessageText = 650;
    static constexpr uint32_t kSelectAllDoneText = 1522;
    static constexpr uint32_t kClearAllDoneText = 1523;

    struct ResultBox {
        uint32_t text;
        uint32_t description;
        uint32_t bit;
    };
    struct PeriodEntry {
        uint32_t text;
        uint32_t value;
    };
    static constexpr size_t kResultBoxCount = 4;
    // In the grid's order: passed, failed, in progress, no test recorded.
    static const std::array<ResultBox, kResultBoxCount>& ResultBoxes();
    static const std::vector<PeriodEntry>& FunctionPeriods();
    static const std::vector<PeriodEntry>& DurationPeriods();

    // As the dialog opens: both periods none, and the select-all action run
    // once, so every result box is checked.
    CEmergencyReportDialogModel();

    bool GetResult(size_t box) const;
    void SetResult(size_t box, bool checked);
    uint32_t GetFunctionPeriod() const { return m_FunctionPeriod; }
    uint32_t GetDurationPeriod() const { return m_DurationPeriod; }
    void SetFunctionPeriod(uint32_t value) { m_FunctionPeriod = value; }
    void SetDurationPeriod(uint32_t value) { m_DurationPeriod = value; }

    // The boxes' bits, the function period's test and period bits and the
    // duration period's; a period value not in its list reports an assertion
    // and adds nothing.
    uint32_t GetOptionWord() const;
    // The generate buttons: a test kind and at least one result asked for.
    bool CanGenerate() const;
    // 0 when a report is made; otherwise the text of the message that says
    // why not (no result box, or neither period).
    uint32_t RefusalText() const;

    // The select-all button: checks every box while the flag is set, clears
    // them all otherwise; gives the button's new text.
    uint32_t ToggleSelectAll();

private:
    std::array<bool, kResultBoxCount> m_Results{};
    uint32_t m_FunctionPeriod = kNoPeriod;
    uint32_t m_DurationPeriod = kNoPeriod;
    bool m_SelectAll = true;
};
