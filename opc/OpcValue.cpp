/*
 * Tells which alternative an OpcValue holds and converts between the unsigned widths. Conversions
 * to a number go through ToUnsigned as 32 bits and are range-checked, so a value that does not fit
 * is refused, not cut.
 */
#include "opc/OpcValue.h"

#include <type_traits>

#include "opc/OpcCodes.h"

uint16_t OpcValue::Type() const
{
    // The case numbers are positions in OpcValue::Data, so reordering its alternatives changes the
    // type reported here.
    switch (m_Data.index()) {
    case 1:
        return kOpcVtUI1;
    case 2:
        return kOpcVtUI2;
    case 3:
        return kOpcVtUI4;
    case 4:
        return kOpcVtBstr;
    case 5:
        return kOpcVtArrayUI2;
    default:
        return kOpcVtEmpty;
    }
}

std::optional<uint32_t> OpcValue::ToUnsigned(uint32_t maximum) const
{
    return std::visit(
        [maximum](const auto& v) -> std::optional<uint32_t> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_integral_v<T>) {
                if (static_cast<uint32_t>(v) <= maximum)
                    return static_cast<uint32_t>(v);
            }
            return std::nullopt;
        },
        m_Data);
}

std::optional<OpcValue> OpcValue::ConvertTo(uint16_t type) const
{
    switch (type) {
    case kOpcVtUI1:
        // The stored width does not matter, only the number: a 32-bit 200 converts to 8 bits, 300
        // gives nullopt.
        if (const auto n = ToUnsigned(0xFF))
            return OpcValue(static_cast<uint8_t>(*n));
        return std::nullopt;
    case kOpcVtUI2:
        if (const auto n = ToUnsigned(0xFFFF))
            return OpcValue(static_cast<uint16_t>(*n));
        return std::nullopt;
    case kOpcVtUI4:
        if (const auto n = ToUnsigned(0xFFFFFFFF))
            return OpcValue(*n);
        return std::nullopt;
    case kOpcVtBstr:
    case kOpcVtArrayUI2:
    case kOpcVtEmpty:
        if (Type() == type)
            return *this;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}
