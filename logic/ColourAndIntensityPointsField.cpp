#include "logic/ColourAndIntensityPointsField.h"

#include <algorithm>
#include <cstring>

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "ColourAndIntensityPointsField";

#define CIP_BLUE "\x1b" "34m"

constexpr uint32_t kNoLevelChange = 51202;
constexpr int32_t kMinutesPerDay = 1440;

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t ReadU32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void WriteU16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

void WriteU32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

// The minute of the day a point stands at.
int64_t MinuteOf(const LoTPoint& point, uint32_t sunrise, uint32_t sunset)
{
    switch (point.timeBase) {
    case 0: return point.minutes;
    case 1: return int64_t{point.minutes} + sunrise / 60;
    case 2: return int64_t{point.minutes} + sunset / 60;
    default: return 0;
    }
}

double Coordinate(uint16_t raw)
{
    return raw / 65536.0;
}

bool IsNoColour(uint8_t kind)
{
    return kind == CColourAndIntensityPointsField::kColourNone || kind == CColourAndIntensityPointsField::kColourNoneAlt;
}

// Whether a packed vector of points can be stored; says why not.
bool IsStorable(uint32_t size, const char* caller)
{
    if (size > CColourAndIntensityPointsField::kMaxBytes) {
        DIAG_LOG(DF_EVENTS, DL_ERROR, 0, "%s - %u bytes of Light over Time points refused (at most %u)", caller, size,
                 static_cast<unsigned>(CColourAndIntensityPointsField::kMaxBytes));
        return false;
    }
    if (size % CColourAndIntensityPointsField::kPointSize != 0) {
        DIAG_LOG(DF_EVENTS, DL_ERROR, 0, "%s - %u bytes are no whole number of Light over Time points", caller, size);
        return false;
    }
    return true;
}
} // namespace

CColourAndIntensityPointsField::CColourAndIntensityPointsField() = default;

CColourAndIntensityPointsField::CColourAndIntensityPointsField(const CColourAndIntensityPointsField& other)
    : CVarLenField(other), m_Bytes(other.m_Bytes)
{
    SetLength(static_cast<uint32_t>(m_Bytes.size()));
}

CColourAndIntensityPointsField::~CColourAndIntensityPointsField() = default;

size_t CColourAndIntensityPointsField::GetMemorySize() const
{
    return sizeof(*this) + m_Bytes.capacity();
}

uint8_t* CColourAndIntensityPointsField::GetData()
{
    return m_Bytes.empty() ? nullptr : m_Bytes.data();
}

const uint8_t* CColourAndIntensityPointsField::GetData() const
{
    return m_Bytes.empty() ? nullptr : m_Bytes.data();
}

void CColourAndIntensityPointsField::MessageIn(const CXMsg& msg)
{
    // The base reads the set and file messages and hands their payload to SetFromPacked.
    CVarLenField::MessageIn(msg);
}

void CColourAndIntensityPointsField::SetFromPacked(const void* source, uint32_t size, void* context)
{
    if (size > 0 && source == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!IsStorable(size, "CColourAndIntensityPointsField::SetFromPacked"))
        return;
    const auto* bytes = static_cast<const uint8_t*>(source);
    m_bChanged = size != m_Bytes.size() || (size > 0 && std::memcmp(bytes, m_Bytes.data(), size) != 0);
    if (!m_bChanged)
        return;
    const bool changedBefore = IsChanged();
    m_Bytes.assign(bytes, bytes + size);
    SetLength(size);
    m_flags |= kModifiedSinceSave;
    // A context asks for the change to be sent on.
    if (context != nullptr)
        m_flags |= kChanged;
    CheckAndAddFieldsChanged(changedBefore);
}

void CColourAndIntensityPointsField::Assign(const CVarLenField& other)
{
    if (&other == this)
        return;
    const auto* points = dynamic_cast<const CColourAndIntensityPointsField*>(&other);
    if (points == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SetBytes(points->m_Bytes.data(), points->m_Bytes.size());
}

bool CColourAndIntensityPointsField::IsSameAs(const CVarLenField& other) const
{
    return CVarLenField::IsSameAs(other);
}

bool CColourAndIntensityPointsField::DiffersFrom(const CVarLenField& other) const
{
    return !IsSameAs(other);
}

LoTPoint CColourAndIntensityPointsField::GetPoint(size_t index) const
{
    LoTPoint point;
    if (index >= GetPointCount()) {
        ReportAssert(kModule, __LINE__);
        return point;
    }
    const uint8_t* p = m_Bytes.data() + index * kPointSize;
    point.intensity = ReadU32(p);
    point.timeBase = p[4];
    point.minutes = static_cast<int16_t>(ReadU16(p + 6));
    point.colourKind = p[8];
    point.first = ReadU16(p + 10);
    point.second = ReadU16(p + 12);
    return point;
}

std::vector<LoTPoint> CColourAndIntensityPointsField::GetPoints() const
{
    std::vector<LoTPoint> points;
    points.reserve(GetPointCount());
    for (size_t i = 0; i < GetPointCount(); ++i)
        points.push_back(GetPoint(i));
    return points;
}

bool CColourAndIntensityPointsField::SetPoints(const std::vector<LoTPoint>& points)
{
    std::vector<uint8_t> bytes(points.size() * kPointSize, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        uint8_t* p = bytes.data() + i * kPointSize;
        WriteU32(p, points[i].intensity);
        p[4] = points[i].timeBase;
        WriteU16(p + 6, static_cast<uint16_t>(points[i].minutes));
        p[8] = points[i].colourKind;
        WriteU16(p + 10, points[i].first);
        WriteU16(p + 12, points[i].second);
    }
    return SetBytes(bytes.data(), bytes.size());
}

bool CColourAndIntensityPointsField::SetBytes(const uint8_t* bytes, size_t size)
{
    if (size > 0 && bytes == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Sizes beyond 32 bits are refused as the largest one.
    const uint32_t checked = static_cast<uint32_t>(std::min<size_t>(size, 0xFFFFFFFF));
    if (!IsStorable(checked, "CColourAndIntensityPointsField::SetBytes"))
        return false;
    m_bChanged = size != m_Bytes.size() || (size > 0 && std::memcmp(bytes, m_Bytes.data(), size) != 0);
    if (!m_bChanged)
        return true;
    const bool changedBefore = IsChanged();
    m_Bytes.assign(bytes, bytes + size);
    SetLength(static_cast<uint32_t>(size));
    m_flags |= kModifiedSinceSave | kChanged;
    CheckAndAddFieldsChanged(changedBefore);
    return true;
}

int32_t CColourAndIntensityPointsField::GetCurveMinutes() const
{
    if (GetPointCount() == 0)
        return kMinutesPerDay;
    return GetPoint(GetPointCount() - 1).minutes;
}

bool CColourAndIntensityPointsField::IsDayAligned() const
{
    const int32_t minutes = GetCurveMinutes();
    return !(minutes > 0 && minutes % kMinutesPerDay != 0);
}

bool CColourAndIntensityPointsField::FindPoint(uint32_t t, uint32_t sunrise, uint32_t sunset, LoTLookup& out)
{
    const size_t count = GetPointCount();
    const int64_t now = t;
    for (size_t i = 0; i < count; ++i) {
        const LoTPoint point = GetPoint(i);
        const int64_t start = MinuteOf(point, sunrise, sunset);
        if (now < 60 * start)
            continue;
        // The last point has no successor: it stands for itself at minute 0.
        const bool last = i + 1 == count;
        const LoTPoint next = last ? point : GetPoint(i + 1);
        const int64_t end = last ? 0 : MinuteOf(next, sunrise, sunset);
        if (now > 60 * end)
            continue;
        // Two points at the same minute make a step: the later one holds from that minute.
        const double span = 60.0 * static_cast<double>(end - start);
        const double x = span > 0 ? static_cast<double>(now - 60 * start) / span : 1.0;
        const bool lastUsed = i == m_LastPointUsed;

        LoTLookup result;
        if (IsNoColour(next.colourKind)) {
            if (!lastUsed) {
                result.hasColour = true;
                result.colourKind = point.colourKind;
                if (point.colourKind == kColourXY) {
                    result.x = Coordinate(point.first);
                    result.y = Coordinate(point.second);
                } else if (point.colourKind == kColourTemperature) {
                    result.colourTemperature = point.first;
                }
            }
        } else if (next.colourKind == kColourXY) {
            const double fromX = point.colourKind == kColourXY ? Coordinate(point.first) : m_LastX;
            const double fromY = point.colourKind == kColourXY ? Coordinate(point.second) : m_LastY;
            result.hasColour = true;
            result.colourKind = kColourXY;
            result.x = fromX + (Coordinate(next.first) - fromX) * x;
            result.y = fromY + (Coordinate(next.second) - fromY) * x;
        } else if (next.colourKind == kColourTemperature) {
            const bool own = !(IsNoColour(point.colourKind) || point.colourKind == kColourXY);
            const double from = own ? point.first : m_LastColourTemperature;
            result.hasColour = true;
            result.colourKind = kColourTemperature;
            result.colourTemperature = static_cast<uint16_t>(from + (next.first - from) * x);
        }
        if (IsNoColour(point.colourKind))
            result.hasColour = false;

        if (point.intensity == kNoLevelChange)
            result.level = kNoLevelChange;
        else if (next.intensity == kNoLevelChange)
            result.level = lastUsed ? kNoLevelChange : point.intensity;
        else
            result.level = static_cast<uint32_t>(static_cast<double>(point.intensity) +
                                                 (static_cast<double>(next.intensity) - point.intensity) * x);
        DIAG_LOG(DF_EVENTS, DL_DETAIL, 0, CIP_BLUE "CColourAndIntensityPointsField::FindPoint() sl %d Level %d el %d\n",
                 static_cast<int>(point.intensity), static_cast<int>(result.level), static_cast<int>(next.intensity));

        if (result.hasColour) {
            m_LastColourKind = result.colourKind;
            if (result.colourKind == kColourXY) {
                m_LastX = result.x;
                m_LastY = result.y;
            } else if (result.colourKind == kColourTemperature) {
                m_LastColourTemperature = result.colourTemperature;
            }
        }
        m_LastLevel = result.level;
        m_LastPointUsed = static_cast<uint32_t>(i);
        out = result;
        return true;
    }
    DIAG_LOG(DF_EVENTS, DL_DETAIL, 0, CIP_BLUE "CColourAndIntensityPointsField::FindPoint() no point found in time range\n");
    return false;
}
