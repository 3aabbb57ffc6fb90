/*
 * Keeps an angle in four field objects and shows them as one text through the multi-field edit it
 * derives from. A format change builds new fields, which drops the value, and lays the text out
 * again. Typing, stepping, commands and the setters change the field objects first and then call
 * RefreshFields to rewrite the text. The base class counts fields by display position while the
 * code here thinks in logical fields, so LogicalField and PositionOf translate between the two.
 * Once the degrees stand at their maximum, typing and stepping leave minutes and seconds at zero.
 */
#include "ui/properties/GCLatLongAbstractBase.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "ui/properties/GCDoubleField.h"
#include "ui/properties/GCIntegerField.h"
#include "ui/properties/GCStringListField.h"
#include "ui/properties/GridItemText.h"

namespace {

// Each mask covers the alternatives of one choice: hemisphere style, separators, seconds, padding,
// LLF_DMS alone, and hemisphere place. A new alternative in LatLongFormat has to be added to its
// mask, or SetFormat will not replace the old choice.
constexpr uint32_t kGroups[] = {0x18, 0x2007, 0x60, 0x180, 0x400, 0x1800};
constexpr int kSecondsPrecision = 3;
constexpr double kSecondsStep = 0.001;
constexpr int kFieldCount = 4;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string FormatInt(int value, int width, bool zeroPadded)
{
    char text[16];
    std::snprintf(text, sizeof(text), zeroPadded ? "%0*d" : "%*d", width, value);
    return text;
}

// "%06.3f" or "%6.3f", with the point whatever the process's locale.
std::string FormatFixed(double value, int width, int precision, bool zeroPadded)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, precision);
    std::string text(digits, result.ptr);
    if (static_cast<int>(text.size()) < width) {
        const size_t pad = static_cast<size_t>(width) - text.size();
        // Zeros go in behind a minus sign, spaces in front of it. For width 6 and precision 3,
        // 5.25 is first "5.250" and gets one zero to become "05.250".
        const size_t at = zeroPadded && !text.empty() && text[0] == '-' ? 1 : 0;
        text.insert(at, pad, zeroPadded ? '0' : ' ');
    }
    return text;
}

} // namespace

CGCLatLongAbstractBase::CGCLatLongAbstractBase(bool latitude) : m_bLatitude(latitude), m_MaxDegrees(latitude ? 90 : 180)
{
    // Creates the fields, so the other methods can use the field pointers without testing them for
    // null.
    ApplyFormat();
}

CGCLatLongAbstractBase::~CGCLatLongAbstractBase() = default;

// Numbers 1 to 5 are language texts and 6 to 16 fixed ones, so 6 is "N", 10 is "+" and 13 is "h";
// any other number gives an empty text.
std::string CGCLatLongAbstractBase::GetLabel(int number)
{
    static constexpr uint32_t kTextIds[] = {1203, 1204, 1201, 1205, 1206};
    static const char* const kFixed[] = {"N", "S", "E", "W", "+", "-", "Reset Hemisphere", "h", "d", "m", "s"};
    if (number >= 1 && number <= 5)
        return GridItemText::Lang(kTextIds[number - 1]);
    if (number >= 6 && number <= 16)
        return kFixed[number - 6];
    return std::string();
}

bool CGCLatLongAbstractBase::SetFormat(uint32_t options)
{
    // A group with no bit in the options keeps its present choice. Passing only LLF_SEP_SPACE, for
    // example, clears the colon bit and leaves the hemisphere, seconds and padding choices as they
    // were.
    for (const uint32_t group : kGroups) {
        if ((options & group) != 0)
            m_Options = (m_Options & ~group) | (options & group);
    }
    ApplyFormat();
    return true;
}

void CGCLatLongAbstractBase::ApplyFormat()
{
    // The fields must exist first, since BuildFieldTexts reads them. Its texts serve as the
    // templates here, so their lengths fix the width of each field until the next format change.
    CreateFields();
    std::vector<std::string> separators;
    std::string suffix;
    BuildSeparators(separators, suffix);
    SetFieldLayout(BuildFieldTexts(), separators, std::string(), suffix);
}

void CGCLatLongAbstractBase::CreateFields()
{
    m_pHemisphere = std::make_unique<CGCStringListField>();
    m_pDegrees = std::make_unique<CGCIntegerField>(0, m_MaxDegrees, 1);
    m_pMinutes = std::make_unique<CGCIntegerField>(0, 59, 1);
    // The concrete type of the seconds field follows the decimals option; SetValue and SetDMS find
    // out which one it is by dynamic_cast.
    if (HasDecimals())
        m_pSeconds = std::make_unique<CGCDoubleField>(0.0, m_MaxSeconds, kSecondsPrecision, kSecondsStep);
    else
        m_pSeconds = std::make_unique<CGCIntegerField>(0, 59, 1);
    if ((m_Options & LLF_HEMI_LETTERS) != 0) {
        m_Positive = GetLabel(m_bLatitude ? 6 : 8);
        m_Negative = GetLabel(m_bLatitude ? 7 : 9);
    } else {
        m_Positive = GetLabel(10);
        m_Negative = GetLabel(11);
    }
    m_pHemisphere->AddItem(m_Positive);
    m_pHemisphere->AddItem(m_Negative);
    m_bZeroPadded = (m_Options & LLF_LEADING_ZEROS) != 0;
    ResetField(-1);
}

std::vector<std::string> CGCLatLongAbstractBase::BuildFieldTexts() const
{
    std::vector<std::string> texts;
    const bool hemisphereLast = (m_Options & LLF_HEMI_LAST) != 0;
    if (!hemisphereLast)
        texts.push_back(m_pHemisphere->GetText());
    // Three digits are needed for longitudes up to 180, two for latitudes up to 90.
    texts.push_back(FormatInt(m_pDegrees->GetInt(), m_bLatitude ? 2 : 3, m_bZeroPadded));
    texts.push_back(FormatInt(m_pMinutes->GetInt(), 2, m_bZeroPadded));
    // Width 6 is two digits, the point and three decimals.
    if (HasDecimals())
        texts.push_back(FormatFixed(m_pSeconds->GetValue(), 6, kSecondsPrecision, m_bZeroPadded));
    else
        texts.push_back(FormatInt(static_cast<int>(m_pSeconds->GetValue()), 2, m_bZeroPadded));
    if (hemisphereLast)
        texts.push_back(m_pHemisphere->GetText());
    return texts;
}

void CGCLatLongAbstractBase::BuildSeparators(std::vector<std::string>& separators, std::string& suffix) const
{
    const bool hemisphereFirst = (m_Options & LLF_HEMI_LAST) == 0;
    separators.clear();
    suffix.clear();
    // The first matching option wins, and the symbols are what remains when none of these three
    // bits is set. A single separator is used in every gap; otherwise three are needed for the
    // gaps between four fields.
    if ((m_Options & LLF_SEP_COLON) != 0) {
        separators = {":"};
    } else if ((m_Options & LLF_SEP_SPACE) != 0) {
        separators = {" "};
    } else if ((m_Options & LLF_SEP_LETTERS) != 0) {
        if (hemisphereFirst) {
            // Each letter follows its own field, and the last field's letter becomes the suffix:
            // "Nh45d30m15.000s" with the hemisphere first, "45d30m15.000sNh" with it last.
            separators = {GetLabel(13), GetLabel(14), GetLabel(15)};
            suffix = GetLabel(16);
        } else {
            separators = {GetLabel(14), GetLabel(15), GetLabel(16)};
            suffix = GetLabel(13);
        }
    } else if (hemisphereFirst) {
        separators = {" ", "\xC2\xB0", "'"};
        suffix = "\" ";
    } else {
        separators = {"\xC2\xB0", "'", "\" "};
    }
}

void CGCLatLongAbstractBase::RefreshFields()
{
    SetFieldTexts(BuildFieldTexts());
}

int CGCLatLongAbstractBase::LogicalField(int position) const
{
    // With the hemisphere last, positions 0, 1 and 2 are degrees, minutes and seconds, and
    // position 3 is the hemisphere. PositionOf is the exact inverse and has to change together
    // with this.
    if ((m_Options & LLF_HEMI_LAST) == 0)
        return position;
    return position == 3 ? kHemisphere : position + 1;
}

int CGCLatLongAbstractBase::PositionOf(int logical) const
{
    if ((m_Options & LLF_HEMI_LAST) == 0)
        return logical;
    return logical == kHemisphere ? 3 : logical - 1;
}

// Changes only the field objects; the shown text stays as it was until RefreshFields is called.
void CGCLatLongAbstractBase::ResetField(int logical)
{
    switch (logical) {
    case kHemisphere:
        m_pHemisphere->Reset();
        break;
    case kDegrees:
        m_pDegrees->Reset();
        break;
    case kMinutes:
        m_pMinutes->Reset();
        break;
    case kSeconds:
        m_pSeconds->Reset();
        break;
    default:
        for (int field = 0; field < kFieldCount; ++field)
            ResetField(field);
        break;
    }
}

void CGCLatLongAbstractBase::ResetMinutesAndSeconds()
{
    ResetField(kMinutes);
    ResetField(kSeconds);
}

bool CGCLatLongAbstractBase::IsZero() const
{
    // The hemisphere plays no part, so zero degrees south counts as zero as well.
    return m_pDegrees->GetInt() == 0 && m_pMinutes->GetInt() == 0 && m_pSeconds->GetValue() == 0.0;
}

bool CGCLatLongAbstractBase::IsAtMaxDegrees() const
{
    return m_pDegrees->GetInt() == m_MaxDegrees;
}

bool CGCLatLongAbstractBase::IsHemisphereText(const std::string& text) const
{
    // The labels are upper case already, so only the given text needs converting; "n" matches "N".
    const std::string upper = Upper(text);
    return upper == m_Positive || upper == m_Negative;
}

bool CGCLatLongAbstractBase::IsNegativeHemisphere() const
{
    return m_pHemisphere->GetText() == m_Negative;
}

bool CGCLatLongAbstractBase::IsNegativeHemisphere(const std::string& text) const
{
    return Upper(text) == m_Negative;
}

double CGCLatLongAbstractBase::DMSToDecimal(const std::string& hemisphere, int degrees, int minutes,
                                            double seconds) const
{
    // For "S", 10, 30 and 36 this is 10 + 0.5 + 0.01, returned as -10.51.
    const double angle = degrees + minutes / 60.0 + seconds / 3600.0;
    return IsNegativeHemisphere(hemisphere) ? -angle : angle;
}

// Cuts each part off without rounding, unlike SetValue. For -10.51 the sign is -1, the degrees 10,
// the minutes 30 (from 30.6) and the seconds about 36.
void CGCLatLongAbstractBase::DecimalToDMS(double angle, int& sign, int& degrees, int& minutes, double& seconds)
{
    sign = angle < 0.0 ? -1 : 1;
    const double a = sign * angle;
    degrees = static_cast<int>(a);
    const double r = a - degrees;
    minutes = static_cast<int>(r * 60.0);
    seconds = (r - minutes / 60.0) * 3600.0;
}

bool CGCLatLongAbstractBase::SetValue(const double& angle)
{
    // The finite test is needed because a NaN would pass both range comparisons.
    if (!std::isfinite(angle) || angle < -m_MaxDegrees || angle > m_MaxDegrees)
        return false;
    // Zero takes the positive hemisphere.
    m_pHemisphere->SelectItem(angle >= 0.0 ? m_Positive : m_Negative);
    // Rounded to what the seconds field shows, in whole units of it, so that
    // 5 degrees 3 minutes 2 seconds computed as 1.9999999 seconds shows 02
    // and seconds that round up to a whole minute carry into the minutes.
    const double unitsPerSecond = HasDecimals() ? 1000.0 : 1.0;
    const auto perMinute = static_cast<int64_t>(60 * unitsPerSecond);
    // With decimals the unit is a thousandth of a second: 1.5 degrees is 5400000 units, which
    // split into 1 degree, 30 minutes and 0 seconds. An angle of 9.99999999 rounds to 36000000
    // units and so becomes exactly 10 degrees.
    const int64_t units = static_cast<int64_t>(std::floor(std::fabs(angle) * 3600.0 * unitsPerSecond + 0.5));
    const auto degrees = static_cast<int32_t>(units / (perMinute * 60));
    const auto minutes = static_cast<int32_t>(units / perMinute % 60);
    const int64_t seconds = units % perMinute;
    m_pDegrees->SetValue(degrees);
    m_pMinutes->SetValue(minutes);
    if (auto* decimal = dynamic_cast<CGCDoubleField*>(m_pSeconds.get()))
        decimal->SetValue(static_cast<double>(seconds) / unitsPerSecond);
    else if (auto* whole = dynamic_cast<CGCIntegerField*>(m_pSeconds.get()))
        whole->SetValue(static_cast<int32_t>(seconds));
    RefreshFields();
    return true;
}

double CGCLatLongAbstractBase::GetValue() const
{
    const double angle = m_pDegrees->GetInt() + m_pMinutes->GetInt() / 60.0 + m_pSeconds->GetValue() / 3600.0;
    return IsNegativeHemisphere() ? -angle : angle;
}

bool CGCLatLongAbstractBase::SetDMS(const std::string& hemisphere, unsigned degrees, unsigned minutes, float seconds)
{
    // A seconds value that is no number would pass every comparison below.
    if (degrees > static_cast<unsigned>(m_MaxDegrees) || minutes > 59 || !std::isfinite(seconds) || seconds < 0.0F ||
        seconds > m_MaxSeconds || !IsHemisphereText(hemisphere))
        return false;
    // The maximum degrees is the whole angle, as typing and SetValue hold it.
    if (degrees == static_cast<unsigned>(m_MaxDegrees) && (minutes != 0 || seconds != 0.0F))
        return false;
    // Nothing is changed before this point, so a refused call leaves the old angle whole.
    m_pHemisphere->SelectItem(Upper(hemisphere));
    m_pDegrees->SetValue(static_cast<int32_t>(degrees));
    m_pMinutes->SetValue(static_cast<int32_t>(minutes));
    if (auto* decimal = dynamic_cast<CGCDoubleField*>(m_pSeconds.get()))
        decimal->SetValue(seconds);
    else if (auto* whole = dynamic_cast<CGCIntegerField*>(m_pSeconds.get()))
        whole->SetValue(static_cast<int32_t>(seconds));
    RefreshFields();
    return true;
}

void CGCLatLongAbstractBase::GetDMS(std::string& hemisphere, int& degrees, int& minutes, double& seconds) const
{
    hemisphere = m_pHemisphere->GetText();
    degrees = m_pDegrees->GetInt();
    minutes = m_pMinutes->GetInt();
    seconds = m_pSeconds->GetValue();
}

void CGCLatLongAbstractBase::OnCommand(uint32_t id)
{
    // Resetting everything takes -1, which ResetField treats as all four fields. The current field
    // is a display position and has to be mapped to a logical one first.
    if (id == kCommandResetAll)
        ResetField(-1);
    else if (id == kCommandResetField)
        ResetField(LogicalField(GetCurrentField()));
    else
        return;
    RefreshFields();
}

void CGCLatLongAbstractBase::OnChar(char ch)
{
    // Lets a hemisphere letter be typed in either case; digits and signs are unaffected.
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    switch (LogicalField(GetCurrentField())) {
    case kHemisphere:
        m_pHemisphere->OnChar(ch);
        break;
    case kDegrees:
        m_pDegrees->OnChar(ch);
        // Typing 9 and 0 into a latitude reaches 90, and leftover minutes would put the angle
        // beyond the pole.
        if (IsAtMaxDegrees())
            ResetMinutesAndSeconds();
        break;
    case kMinutes:
        // No minutes can be added to the maximum angle, so the character is dropped and the text
        // needs no refresh.
        if (IsAtMaxDegrees())
            return;
        m_pMinutes->OnChar(ch);
        break;
    case kSeconds:
        if (IsAtMaxDegrees())
            return;
        m_pSeconds->OnChar(ch);
        break;
    default:
        return;
    }
    RefreshFields();
}

void CGCLatLongAbstractBase::OnKeyDown(uint32_t key)
{
    CGCMultiFieldEdit::OnKeyDown(key);
    // Read after the base class has handled the key, because Left, Right and Space change the
    // current field there.
    const int logical = LogicalField(GetCurrentField());
    switch (key) {
    case kKeyBack:
    case kKeyDelete:
        ResetField(logical);
        RefreshFields();
        break;
    case kKeyUp:
    case kKeyDown: {
        const bool up = key == kKeyUp;
        if (logical == kHemisphere) {
            if (up)
                m_pHemisphere->NextItem();
            else
                m_pHemisphere->PreviousItem();
        } else if (logical == kDegrees) {
            if (up)
                m_pDegrees->Increment();
            else
                m_pDegrees->Decrement();
            // Stepping down from 0 wraps to the maximum, so this check is needed for both
            // directions.
            if (IsAtMaxDegrees())
                ResetMinutesAndSeconds();
        } else {
            if (IsAtMaxDegrees())
                return;
            // Both fields step through their common base, whichever type the seconds have. A step
            // wraps inside its own field without a carry: 59 minutes stepped up become 0 and the
            // degrees stay.
            CGCNumBase& field = logical == kMinutes ? static_cast<CGCNumBase&>(*m_pMinutes) : *m_pSeconds;
            if (up)
                field.Increment();
            else
                field.Decrement();
        }
        RefreshFields();
        break;
    }
    // The letter keys name logical fields, so the jump goes through PositionOf to land correctly
    // in either hemisphere order.
    case 'H':
        SelectField(PositionOf(kHemisphere));
        break;
    case 'D':
        SelectField(PositionOf(kDegrees));
        break;
    case 'M':
        SelectField(PositionOf(kMinutes));
        break;
    case 'X':
        SelectField(PositionOf(kSeconds));
        break;
    default:
        break;
    }
}
