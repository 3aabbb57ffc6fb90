#include "devices/SceneEventLogDE.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/SystemOptions.h"

namespace {

constexpr const char* kModule = "SceneEventLog";

} // namespace

CSceneEventLogDE::CSceneEventLogDE(const std::string& name) : CLogDE(name, kBufferBytes, kEntryLimit)
{
    SetLogFolder(GetSystemOptions().GetEventLogMode());
}

CSceneEventLogDE::~CSceneEventLogDE()
{
    StopLogging();
}

void CSceneEventLogDE::MessageIn(const CXMsg& msg, uint32_t unused, uint32_t source)
{
    if (GetLoggingMode() == kLogOff)
        return;
    CHistoryBaseDE::MessageIn(msg, unused, source);
    if (GetLoggingMode() == kLogToFile)
        CLogDE::MessageIn(msg, unused, source);
}

std::string CSceneEventLogDE::GetRecordText() const
{
    return "Event Log";
}

std::string CSceneEventLogDE::GetLogTitle() const
{
    return "Event Log";
}

void CSceneEventLogDE::SetLogging(uint32_t mode)
{
    CLogDE::SetLogging(mode);
    GetSystemOptions().SetEventLogMode(mode);
}

void CSceneEventLogDE::GetColumnHeader(std::string& out, int32_t column) const
{
    static constexpr uint32_t kHeaders[kColumnCount] = {955, 958, 746, 957};
    if (column < 0 || column >= kColumnCount) {
        ReportAssert(kModule, __LINE__);
        out.clear();
        return;
    }
    GetLang().GetTextTitle(out, kHeaders[column]);
}

void CSceneEventLogDE::GetCellTextDEData(std::string& out, uint32_t* /*colour*/, int32_t column, int32_t row) const
{
    CCSLockGuard guard(&HistoryLock(), "CSceneEventLogDE::GetCellTextDEData");
    switch (column) {
    case 0:
        GetNumberText(out, row);
        break;
    case 1:
        GetTimeText(out, row);
        break;
    case 2:
        GetMessageText(out, row);
        break;
    case 3:
        GetSourceText(out, row);
        break;
    default:
        out = "You Need To Decode This Column";
        break;
    }
}

int32_t CSceneEventLogDE::GetColumnWidth(int32_t column) const
{
    static constexpr int32_t kWidths[kColumnCount] = {75, 150, 460, 150};
    return column >= 0 && column < kColumnCount ? kWidths[column] : 100;
}

int32_t CSceneEventLogDE::GetColumnCount() const
{
    return kColumnCount;
}
