#include "devices/HistoryWorkgroupDE.h"

#include "model/SystemOptions.h"

CHistoryWorkgroupDE::CHistoryWorkgroupDE(const std::string& name)
    : CHistorySysXDE(name, kBufferBytes, NoFolder{})
{
    // Given here rather than by the base, so that the folder carries this log's title.
    SetLogFolder(GetSystemOptions().GetWorkgroupHistoryMode());
}

CHistoryWorkgroupDE::~CHistoryWorkgroupDE()
{
    StopLogging();
}

std::string CHistoryWorkgroupDE::GetRecordText() const
{
    return "Workgroup History";
}

void CHistoryWorkgroupDE::SetLogging(uint32_t mode)
{
    CLogDE::SetLogging(mode);
    GetSystemOptions().SetWorkgroupHistoryMode(mode);
}
