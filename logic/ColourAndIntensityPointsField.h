#pragma once
// The points of a Light over Time curve: the first variable-length field of a
// Light over Time routing entry. Each point is 16 bytes in network order:
//   0-3   intensity 0-51200 (51202: no intensity change)
//   4     time base: 0 minutes after midnight, 1 after sunrise, 2 after sunset
//         (any other value puts the point at minute 0)
//   6-7   minutes, signed
//   8     colour kind: 0 or 255 none, 16 chromaticity x/y, 32 colour temperature
//   10-11 x, or the colour-temperature value; 12-13 y
// Bytes 5, 9 and 14-15 are reserved.
//
// Outside the stored bytes the field remembers the colour, level and point
// that the last lookup used, so that a point without colour or intensity
// carries the last one on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/VarLenField.h"

struct LoTPoint {
    uint32_t intensity = 51200;
    uint8_t timeBase = 0;
    int16_t minutes = 0;
    uint8_t colourKind = 0;
    uint16_t first = 0;  // x, or the colour temperature
    uint16_t second = 0; // y
};

// What a lookup gives: the level and, when hasColour, the colour.
struct LoTLookup {
    uint32_t level = 51202;
    bool hasColour = false;
    uint8_t colourKind = 255;
    double x = 0.35;
    double y = 0.35;
    uint16_t colourTemperature = 20;
};

class CColourAndIntensityPointsField : public CVarLenField {
public:
    static constexpr size_t kPointSize = 16;
    static constexpr size_t kMaxBytes = 1615;
    static constexpr uint8_t kColourNone = 0;
    static constexpr uint8_t kColourNoneAlt = 255;
    static constexpr uint8_t kColourXY = 16;
    static constexpr uint8_t kColourTemperature = 32;

    CColourAndIntensityPointsField();
    CColourAndIntensityPointsField(const CColourAndIntensityPointsField& other);
    ~CColourAndIntensityPointsField() override;

    size_t GetMemorySize() const override;
    uint8_t* GetData() override;
    const uint8_t* GetData() const override;
    void MessageIn(const CXMsg& msg) override;
    void SetFromPacked(const void* source, uint32_t size, void* context) override;
    void Assign(const CVarLenField& other) override;
    bool IsSameAs(const CVarLenField& other) const override;
    bool DiffersFrom(const CVarLenField& other) const override;

    size_t GetPointCount() const { return m_Bytes.size() / kPointSize; }
    LoTPoint GetPoint(size_t index) const;
    std::vector<LoTPoint> GetPoints() const;
    // Stores the points; marks the field changed only when the bytes differ.
    // False (nothing stored) beyond 1615 bytes.
    bool SetPoints(const std::vector<LoTPoint>& points);
    bool SetBytes(const uint8_t* bytes, size_t size);

    // The last point's minutes; 1440 without points.
    int32_t GetCurveMinutes() const;
    // False when the last time is positive and no multiple of 1440.
    bool IsDayAligned() const;

    // The level and colour at t seconds into the curve; sunrise and sunset in
    // seconds of the day. False when no pair of points brackets t.
    bool FindPoint(uint32_t t, uint32_t sunrise, uint32_t sunset, LoTLookup& out);

    bool IsLastChanged() const { return m_bChanged; }

private:
    std::vector<uint8_t> m_Bytes;
    // The lookup's memory.
    double m_LastX = 0.35;
    double m_LastY = 0.35;
    uint16_t m_LastColourTemperature = 20;
    uint8_t m_LastColourKind = 255;
    uint32_t m_LastLevel = 51202;
    uint32_t m_LastPointUsed = 100;
    bool m_bChanged = false;
};
