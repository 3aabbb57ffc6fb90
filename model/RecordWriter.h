#pragma once
// Where a saved node writes its design-file records: the design-file manager,
// which stands on a floor above the node core.
#include "model/SysXMsg.h"

class IRecordWriter {
public:
    // Writes one record (its length in the low 11 bits of its header word);
    // false when it could not be written.
    virtual bool WriteRecord(const SysXMsg* record) = 0;

protected:
    ~IRecordWriter() = default;
};
