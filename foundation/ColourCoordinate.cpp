#include "foundation/ColourCoordinate.h"

#include "foundation/Diagnostics.h"

void ColourCoordinate::Set(double v)
{
    // Written so that NaN fails too.
    if (!(v >= 0.0 && v <= kMax)) {
        ReportAssert("ColourCoordinate", __LINE__);
        return;
    }
    const auto raw = static_cast<uint16_t>(v * 65536.0);
    m_Bytes[0] = static_cast<uint8_t>(raw >> 8);
    m_Bytes[1] = static_cast<uint8_t>(raw);
}
