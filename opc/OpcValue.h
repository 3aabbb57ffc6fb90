#pragma once
// The value of an OPC item: empty, one of the unsigned integers, a text, or an
// array of 16-bit values. The bus layer maps each alternative to one bus type
// (y, q, u, s, aq).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class OpcValue {
public:
    using Data = std::variant<std::monostate, uint8_t, uint16_t, uint32_t, std::string, std::vector<uint16_t>>;

    OpcValue() = default;
    OpcValue(uint8_t v) : m_Data(v) {}
    OpcValue(uint16_t v) : m_Data(v) {}
    OpcValue(uint32_t v) : m_Data(v) {}
    OpcValue(std::string v) : m_Data(std::move(v)) {}
    OpcValue(const char* v) : m_Data(std::string(v)) {}
    OpcValue(std::vector<uint16_t> v) : m_Data(std::move(v)) {}

    const Data& Get() const { return m_Data; }
    bool IsEmpty() const { return std::holds_alternative<std::monostate>(m_Data); }
    // The value's type number (kOpcVt...).
    uint16_t Type() const;

    // The value as an unsigned number when it is one that fits the width (a
    // text or an array never converts).
    std::optional<uint32_t> ToUnsigned(uint32_t maximum) const;
    // The value in the type: numbers that fit, a text as a text, an array
    // as an array; nullopt when it does not convert.
    std::optional<OpcValue> ConvertTo(uint16_t type) const;

    bool operator==(const OpcValue& other) const { return m_Data == other.m_Data; }

private:
    Data m_Data;
};
