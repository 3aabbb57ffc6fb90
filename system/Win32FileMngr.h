#pragma once
// The design-file manager: the file of a design or a cache, written one record
// (one system message in host byte order) at a time.
#include <string>

#include "foundation/Win32File.h"
#include "model/SysXMsg.h"

class CWin32FileMngr : public CWin32File {
public:
    using CWin32File::CWin32File;

    // Appends the record (its length is the low 11 bits of its header word) to
    // the open file; false when the file is not open or the write is short.
    bool WriteRecord(const SysXMsg* record);
};
