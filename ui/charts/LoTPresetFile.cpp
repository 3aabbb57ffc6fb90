#include "ui/charts/LoTPresetFile.h"

uint32_t CLoTPresetFile::Read(const std::string& /*path*/, CChartContainerModel& /*container*/) { return kPresetNoFile; }

bool CLoTPresetFile::Write(const std::string& /*path*/, const CChartContainerModel& /*container*/, int32_t /*chartIndex*/)
{
    return false;
}
