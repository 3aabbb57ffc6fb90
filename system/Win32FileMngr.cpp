#include "system/Win32FileMngr.h"

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "Win32FileMngr.cpp";
}

bool CWin32FileMngr::WriteRecord(const SysXMsg* record)
{
    if (record == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const size_t length = record[0] & SYSX_HDR_LENGTH;
    if (length < SYSXMSGSIZE_MIN || !IsOpen())
        return false;
    return WriteBytes(record, length);
}
