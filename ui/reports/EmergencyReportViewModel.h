#pragma once
// The rows of the emergency report, without the window: twelve columns, one
// row per line of the document whose unit is still alive, grouped by the
// period text and, within it, by the result text (both columns hidden); and
// the texts of the unit's test times and emergency data for the cells.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/reports/ReportRecordsTarget.h"
#include "ui/reports/ReportViewBaseModel.h"

class CEmergencyReportDoc;
class CXNode;

class CEmergencyReportViewModel : public CReportViewBaseModel, public IReportRecordsTarget {
public:
    // Column positions.
    static constexpr size_t kDeviceColumn = 0;
    static constexpr size_t kTestTimeColumn = 1;
    static constexpr size_t kTestResultColumn = 2;
    static constexpr size_t kRatedDurationColumn = 3;
    static constexpr size_t kLampTotalTimeColumn = 7;
    static constexpr size_t kLampEmergencyTimeColumn = 8;
    static constexpr size_t kProlongTimeColumn = 9;
    static constexpr size_t kResultColumn = 10;
    static constexpr size_t kPeriodColumn = 11;
    static constexpr size_t kColumnCount = 12;

    // The property ids this view answers itself.
    static constexpr uint32_t kFunctionTestTime = 207;
    static constexpr uint32_t kFunctionTestResult = 208;
    static constexpr uint32_t kDurationTestTime = 209;
    static constexpr uint32_t kDurationTestResult = 210;
    static constexpr uint32_t kRatedDuration = 199;
    static constexpr uint32_t kProlongTime = 200;
    static constexpr uint32_t kLampEmergencyTime = 202;
    static constexpr uint32_t kLampTotalTime = 203;
    // Shown for a time or a duration the unit does not have.
    static constexpr uint32_t kUnknownText = 1267;

    explicit CEmergencyReportViewModel(const CEmergencyReportDoc* document = nullptr);

    // The columns, then one row per line whose node is alive (each under the
    // global lock); the table is grouped by the period, then the result.
    void AddRecords() override;
    // The grouping order the control applies: the period, then the result.
    static std::vector<size_t> GroupOrder() { return {kPeriodColumn, kResultColumn}; }

    // The text of a node's property for a cell: the unit's test times and
    // emergency data in this report's form, any other property as the node
    // gives it. False when the id has no definition.
    bool GetPropertyText(uint32_t id, CXNode& node, std::string& text) const override;

    // The result and period texts of a match word (empty when none applies).
    static uint32_t ResultTextOf(uint32_t match);
    static uint32_t PeriodTextOf(uint32_t match);

private:
    void AddRow(CXNode& node, uint32_t match, uint32_t index);

    const CEmergencyReportDoc* m_pEmergencyDoc = nullptr;
};
