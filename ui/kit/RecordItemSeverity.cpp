#include "ui/kit/RecordItemSeverity.h"

uint32_t CRecordItemSeverity::Key() const
{
    switch (m_Severity) {
    case 4: return 4006;
    case 3: return 4007;
    case 2: return 4008;
    default: return 4009;
    }
}

int CRecordItemSeverity::Icon() const
{
    switch (m_Severity) {
    case 4: return 6;
    case 3: return 1;
    case 2: return 5;
    default: return kNoIcon;
    }
}
