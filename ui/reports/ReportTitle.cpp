/*
 * Builds a report's title from time, root name and report name, and turns such a title into a file
 * name for the export.
 */
#include "ui/reports/ReportTitle.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/TimeState.h"
#include "model/XNode.h"

std::string MakeReportTitle(const MyTime& localTime, const std::string& rootName, const std::string& reportName)
{
    std::string title = localTime.FormatGMT("%Y-%m-%d %H-%M ");
    title += rootName;
    title += ' ';
    title += reportName;
    return title;
}

std::string ReportTitleNow(uint32_t reportTextId)
{
    std::string rootName;
    {
        // The name is copied while the root is locked; formatting needs no lock. Without a root
        // the name stays empty and the title gets two blanks in a row.
        CCSLockGuard guard(&CXNode::GetAppRootLock(), "ReportTitleNow");
        if (CXNode* root = CXNode::GetAppRoot(); root != nullptr)
            rootName = root->GetName(0);
        else
            ReportAssert(__FILE__, __LINE__);
    }
    return MakeReportTitle(MyTime(MyTimeNow(false, true)), rootName, GetLang().GetText(reportTextId));
}

std::string ExportFileNameFor(const std::string& title)
{
    std::string name = title;
    for (char& c : name) {
        if (c == '/' || c == '\0')
            c = '-';
    }
    return name;
}
