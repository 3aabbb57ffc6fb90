#pragma once
// Finding a node's record in a shown report, for the main window's report tests.
#include <cstddef>
#include <optional>

#include "ui/reports/ReportDocumentBase.h"
#include "ui/reports/ReportTable.h"
#include "ui/reports/ReportViewBase.h"
#include "ui/reports/ReportViewBaseModel.h"

class CXNode;

// The record row of the node in the view's table; -1 when none.
inline int RecordOf(const CReportViewBase& view, const CXNode* node)
{
    const CReportTable& table = view.Model().Table();
    for (size_t i = 0; i < table.GetRecords().size(); ++i) {
        const std::optional<uint32_t> index = table.RecordIndexOf(i);
        if (index && view.Document()->GetRecordNode(*index) == node)
            return static_cast<int>(i);
    }
    return -1;
}
