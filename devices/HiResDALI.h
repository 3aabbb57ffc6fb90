#pragma once
// CHiResDALI: a DALI arc power level with sub-step resolution, as the load's
// gear model tracks it while a fade or an UP/DOWN run moves it. 32 bits of
// unsigned fixed point: the high 8 bits are the arc level (0..254), the low 24
// bits a fraction. The value never exceeds 254.0.
#include <cstdint>

class CHiResDALI {
public:
    static constexpr uint32_t kOne = 0x1000000;
    static constexpr uint32_t kHalf = 0x800000;
    static constexpr uint32_t kMax = 0xFE000000;     // 254.0
    static constexpr uint32_t kTopEdge = 0xFD800000; // 253.5: rounds to 254

    CHiResDALI() = default;
    // From an arc level byte; 255 (the mask) and above count as 254.
    explicit CHiResDALI(uint32_t arc) { SetLevel(arc); }
    CHiResDALI(const CHiResDALI&) = default;
    CHiResDALI& operator=(const CHiResDALI&) = default;
    virtual ~CHiResDALI() = default;

    static CHiResDALI FromRaw(uint32_t raw);

    void SetLevel(uint32_t arc) { m_Value = (arc > 254 ? 254u : arc) << 24; }
    uint32_t GetRaw() const { return m_Value; }

    // Saturating: 254.0 when a reaches past it.
    CHiResDALI& Add(const CHiResDALI& a);
    // Floor at 0.
    CHiResDALI& Subtract(const CHiResDALI& a);
    // One arc level down, but not below 1.0.
    CHiResDALI& StepDown();
    // One arc level up, but not above 254.0.
    CHiResDALI& StepUp();

    // The nearest arc level.
    uint8_t Round() const { return static_cast<uint8_t>((uint64_t{m_Value} + kHalf) >> 24); }
    bool IsOn() const { return m_Value >= kHalf; }
    bool IsOff() const { return m_Value < kHalf; }
    bool IsAtTop() const { return m_Value >= kTopEdge; }

    bool operator==(const CHiResDALI& other) const { return m_Value == other.m_Value; }
    bool operator!=(const CHiResDALI& other) const { return m_Value != other.m_Value; }
    bool operator<(const CHiResDALI& other) const { return m_Value < other.m_Value; }
    bool operator>(const CHiResDALI& other) const { return m_Value > other.m_Value; }

private:
    uint32_t m_Value = kMax;
};
