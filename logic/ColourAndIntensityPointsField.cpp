#include "logic/ColourAndIntensityPointsField.h"

CColourAndIntensityPointsField::CColourAndIntensityPointsField() = default;
CColourAndIntensityPointsField::CColourAndIntensityPointsField(const CColourAndIntensityPointsField& other)
    : CVarLenField(other)
{
}
CColourAndIntensityPointsField::~CColourAndIntensityPointsField() = default;
size_t CColourAndIntensityPointsField::GetMemorySize() const { return sizeof(*this); }
uint8_t* CColourAndIntensityPointsField::GetData() { return nullptr; }
const uint8_t* CColourAndIntensityPointsField::GetData() const { return nullptr; }
void CColourAndIntensityPointsField::MessageIn(const CXMsg&) {}
void CColourAndIntensityPointsField::SetFromPacked(const void*, uint32_t, void*) {}
void CColourAndIntensityPointsField::Assign(const CVarLenField&) {}
bool CColourAndIntensityPointsField::IsSameAs(const CVarLenField&) const { return false; }
bool CColourAndIntensityPointsField::DiffersFrom(const CVarLenField&) const { return false; }
LoTPoint CColourAndIntensityPointsField::GetPoint(size_t) const { return {}; }
std::vector<LoTPoint> CColourAndIntensityPointsField::GetPoints() const { return {}; }
bool CColourAndIntensityPointsField::SetPoints(const std::vector<LoTPoint>&) { return false; }
bool CColourAndIntensityPointsField::SetBytes(const uint8_t*, size_t) { return false; }
int32_t CColourAndIntensityPointsField::GetCurveMinutes() const { return 1440; }
bool CColourAndIntensityPointsField::IsDayAligned() const { return true; }
bool CColourAndIntensityPointsField::FindPoint(uint32_t, uint32_t, uint32_t, LoTLookup&) { return false; }
