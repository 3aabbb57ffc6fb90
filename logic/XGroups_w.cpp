// The design side of the group container: export, the import of version
// 4.2x group names, upload of the names and matching.
#include "logic/XGroups.h"

void CXGroups::ExportToFileSystem(const std::string& folder)
{
    CXQueue::ExportToFileSystem(folder);
}

std::string CXGroups::MakeExportFolderName(const std::string& name)
{
    return name;
}

uint32_t CXGroups::ConvertFromV4(const C42xNode* /*legacy*/)
{
    return 0;
}

bool CXGroups::Upload(bool /*live*/)
{
    return false;
}

uint32_t CXGroups::MergeMatchState(CXNode* other)
{
    return CXQueue::MergeMatchState(other);
}
