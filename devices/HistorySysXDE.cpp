/*
 * Records system messages and turns the recorded rows into four text columns. The logging mode
 * decides in MessageIn whether a message is dropped, only recorded, or recorded and handed on to
 * the log, and the cell method later reads the rows back under the history lock.
 */
#include "devices/HistorySysXDE.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/SystemOptions.h"

namespace {

constexpr const char* kModule = "HistorySysXDE";
constexpr uint16_t kEntryLimit = 1500;

} // namespace

CHistorySysXDE::CHistorySysXDE(const std::string& name, uint32_t bufferBytes) : CLogDE(name, bufferBytes, kEntryLimit)
{
    // While this constructor runs, virtual calls stop at this class, so the title is History even
    // for a subclass; the NoFolder constructor leaves this call to the subclass.
    SetLogFolder(GetSystemOptions().GetWorkgroupHistoryMode());
}

CHistorySysXDE::CHistorySysXDE(const std::string& name, uint32_t bufferBytes, NoFolder)
    : CLogDE(name, bufferBytes, kEntryLimit)
{
}

CHistorySysXDE::~CHistorySysXDE() = default;

void CHistorySysXDE::MessageIn(const CXMsg& msg, uint32_t unused, uint32_t source)
{
    if (GetLoggingMode() == kLogOff)
        return;
    // The qualified call names the history base, so mode 1 records without reaching CLogDE's step,
    // which only kLogToFile adds.
    CHistoryBaseDE::MessageIn(msg, unused, source);
    if (GetLoggingMode() == kLogToFile)
        CLogDE::MessageIn(msg, unused, source);
}

std::string CHistorySysXDE::GetRecordText() const
{
    return "History";
}

std::string CHistorySysXDE::GetLogTitle() const
{
    return GetRecordText();
}

void CHistorySysXDE::GetColumnHeader(std::string& out, int32_t column) const
{
    static constexpr uint32_t kHeaders[kColumnCount] = {955, 957, 958, 952};
    if (column < 0 || column >= kColumnCount) {
        ReportAssert(kModule, __LINE__);
        out.clear();
        return;
    }
    out = GetLang().GetText(kHeaders[column]);
}

void CHistorySysXDE::GetCellTextDEData(std::string& out, uint32_t* /*colour*/, int32_t column, int32_t row) const
{
    CCSLockGuard guard(&HistoryLock(), "CHistorySysXDE::GetCellTextDEData");
    switch (column) {
    case 0:
        GetNumberText(out, row);
        break;
    case 1:
        GetSourceText(out, row);
        break;
    case 2:
        GetTimeText(out, row);
        break;
    case 3:
        GetMessageText(out, row);
        break;
    default:
        out.clear();
        break;
    }
}

int32_t CHistorySysXDE::GetColumnWidth(int32_t column) const
{
    static constexpr int32_t kWidths[kColumnCount] = {60, 150, 150, 460};
    // An unknown column quietly gets width 100, whereas GetColumnHeader reports an assert for it.
    return column >= 0 && column < kColumnCount ? kWidths[column] : 100;
}

int32_t CHistorySysXDE::GetColumnCount() const
{
    return kColumnCount;
}
