#include <gtest/gtest.h>

#include "ui/reports/ReportDocumentBase.h"

TEST(ReportDocumentBaseTest, TheBaseNamesNoReportKind)
{
    CReportDocumentBase document;
    EXPECT_EQ(document.GetReportDocType(), RDT_BASE);
}
