/*
 * Presents the records of one RVox bus as five columns: number, time, unit, command name and raw
 * bytes in hex. Each cell is decoded afresh from the stored entry when it is asked for, under the
 * history lock, and the command name comes from a fixed table. The recording itself is left to the
 * base classes.
 */
#include "devices/HistoryVistrelDE.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"

namespace {

constexpr const char* kModule = "HistoryVistrelDE";
// Unit, command and at least three data bytes.
constexpr uint16_t kMinRecordBytes = 5;

} // namespace

CHistoryVistrelDE::CHistoryVistrelDE(const std::string& name, uint32_t bufferBytes, uint16_t entryLimit,
                                     const std::string& busName)
    : CLogDE(name, bufferBytes, entryLimit)
{
    SetFileBaseName(busName);
}

CHistoryVistrelDE::~CHistoryVistrelDE() = default;

std::unique_ptr<CHistoryVistrelDE> CHistoryVistrelDE::MakeForSubnet(const std::string& name,
                                                                    const std::string& subnetFullName)
{
    return std::make_unique<CHistoryVistrelDE>(name, kSubnetBufferBytes, kSubnetEntryLimit, subnetFullName);
}

std::string CHistoryVistrelDE::GetRecordText() const
{
    return "RVOX History";
}

void CHistoryVistrelDE::GetColumnHeader(std::string& out, int32_t column) const
{
    static constexpr uint32_t kHeaders[kColumnCount] = {955, 958, 1245, 953, 731};
    // Checked before the table is indexed; a bad column reports an assert and leaves an empty
    // header.
    if (column < 0 || column >= kColumnCount) {
        ReportAssert(kModule, __LINE__);
        out.clear();
        return;
    }
    out = GetLang().GetText(kHeaders[column]);
}

int32_t CHistoryVistrelDE::GetColumnWidth(int32_t column) const
{
    static constexpr int32_t kWidths[kColumnCount] = {75, 145, 80, 200, 50};
    return column >= 0 && column < kColumnCount ? kWidths[column] : 100;
}

int32_t CHistoryVistrelDE::GetColumnCount() const
{
    return kColumnCount;
}

void CHistoryVistrelDE::GetCellTextDEData(std::string& out, uint32_t* /*colour*/, int32_t column, int32_t row) const
{
    // Held for the whole method, because entry is a pointer into the history and its bytes are
    // read until the text is finished.
    CCSLockGuard guard(&HistoryLock(), "CHistoryVistrelDE::GetCellTextDEData");
    // A negative column or row returns with out unchanged, while an entry that can't be decoded
    // gives three question marks.
    if (column < 0 || row < 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const ByteBagEntry* entry = GetEntry(row);
    // The minimum of five bytes makes bytes[0] and bytes[1] readable below and keeps the length
    // shown in column 4 from going negative.
    if (entry == nullptr || entry->bytes == nullptr || entry->byteCount < kMinRecordBytes) {
        ReportAssert(kModule, __LINE__);
        out = "???";
        return;
    }
    switch (column) {
    case 0:
        GetNumberText(out, row);
        break;
    case 1:
        GetTimeText(out, row);
        break;
    case 2:
        FormatString(out, "%u", entry->bytes[0]);
        break;
    case 3:
        out = GetCommandText(entry->bytes[1]);
        break;
    case 4:
        out.clear();
        // The marker before the sixth byte shows how many bytes follow the first five: 01 10 02 03
        // 04 05 06 prints as "01 10 02 03 04 > [2] 05 06 ". A record of exactly five bytes gets no
        // marker.
        for (uint16_t i = 0; i < entry->byteCount; ++i) {
            if (i == kMinRecordBytes)
                AppendFormat(out, "> [%u] ", static_cast<unsigned>(entry->byteCount - kMinRecordBytes));
            AppendFormat(out, "%02X ", entry->bytes[i]);
        }
        break;
    default:
        out = "You Need To Decode This Column";
        break;
    }
}

std::string CHistoryVistrelDE::GetCommandText(uint8_t command)
{
    switch (command) {
    case 16:
        return "Set Table & MFT";
    case 17:
        return "Set Relay Level";
    case 18:
        return "Set Override Level";
    case 19:
        return "Set Switch Mask";
    case 20:
        return "Set Sceneset Number";
    case 32:
        return "Fade Command";
    case 48:
        return "Reset Overload Flags";
    case 49:
        return "Reset Dimmer";
    case 50:
        return "Reset Burn Hours";
    case 64:
        return "Request Status";
    case 80:
        return "RVOXCMD_PRGTABLE";
    case 98:
        return "RVOXCMD_PRGTABDIS";
    case 99:
        return "RVOXCMD_PRGTABENA";
    case 112:
        return "RVOXCMD_DISPLEVEL";
    case 113:
        return "RVOXCMD_DISPADDR";
    case 114:
        return "RVOXCMD_DISPTABLE";
    case 115:
        return "RVOXCMD_DISPRELAY";
    case 116:
        return "RVOXCMD_DISPSS";
    default: {
        std::string out;
        return FormatString(out, "Command %u ???", command);
    }
    }
}
