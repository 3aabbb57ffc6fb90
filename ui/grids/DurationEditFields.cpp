#include "ui/grids/DurationEditFields.h"

#include <cstdio>

#include "foundation/HundredthsDuration.h"
#include "ui/grids/ParseDurationText.h"

namespace {

constexpr uint8_t kMaxima[DurationEditFields::kFieldCount] = {45, 59, 59, 9};
constexpr uint8_t kDigits[DurationEditFields::kFieldCount] = {2, 2, 2, 1};

bool Contains(const GridRect& rect, int32_t x, int32_t y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

DurationEditFields::DurationEditFields()
{
    LayoutFields(0, 0, 0, 0);
}

std::array<GridRect, DurationEditFields::kFieldCount>
DurationEditFields::LayoutFieldRects(int32_t pairWidth, int32_t pointWidth, int32_t digitWidth, int32_t height)
{
    const int32_t d = pairWidth;
    const int32_t p = pointWidth;
    return {GridRect{0, 0, d + 1, height}, GridRect{d + p, 0, 2 * d + p + 1, height},
            GridRect{2 * (d + p), 0, 3 * d + 2 * p + 1, height},
            GridRect{3 * (d + p), 0, 3 * (d + p) + digitWidth + 1, height}};
}

void DurationEditFields::LayoutFields(int32_t pairWidth, int32_t pointWidth, int32_t digitWidth, int32_t height)
{
    const auto rects = LayoutFieldRects(pairWidth, pointWidth, digitWidth, height);
    for (size_t i = 0; i < m_Fields.size(); ++i) {
        m_Fields[i].maximum = kMaxima[i];
        m_Fields[i].digits = kDigits[i];
        m_Fields[i].rect = rects[i];
    }
}

void DurationEditFields::SetFromHundredths(uint32_t hundredths)
{
    const uint32_t seconds = hundredths / 100;
    m_Fields[kHours].value = static_cast<uint8_t>(seconds / 3600);
    m_Fields[kMinutes].value = static_cast<uint8_t>((seconds / 60) % 60);
    m_Fields[kSeconds].value = static_cast<uint8_t>(seconds % 60);
    m_Fields[kTenths].value = static_cast<uint8_t>((hundredths % 100) / 10);
}

DurationEditFields::Step DurationEditFields::Begin(const std::string& startText, int32_t originX, int32_t originY,
                                                   int32_t clickX, int32_t clickY, char32_t firstCharacter)
{
    m_OriginX = originX;
    m_OriginY = originY;
    m_ValueText = startText;
    std::string parsed = startText;
    uint32_t hundredths = 0;
    // A cell text that is no duration starts the fields at zero.
    if (!ParseDurationText(parsed, &hundredths))
        hundredths = 0;
    SetFromHundredths(hundredths);
    const int hit = HitTestField(clickX, clickY);
    m_CurrentField = hit == kNoField ? kSeconds : hit;
    Step step = MoveToField(m_CurrentField);
    if (firstCharacter >= U'0' && firstCharacter <= U'9') {
        m_Fields[kSeconds].value = static_cast<uint8_t>(firstCharacter - U'0');
        m_TypedDigits = 1;
        step.showText = true;
    }
    return step;
}

DurationEditFields::Step DurationEditFields::OnChar(char32_t character)
{
    Step step;
    if (character < U'0' || character > U'9')
        return step;
    const auto digit = static_cast<uint8_t>(character - U'0');
    DurationEditField& field = Current();
    if (m_TypedDigits == 0) {
        field.value = digit;
        step.showText = true;
        m_TypedDigits = 1;
    } else if (field.value * 10 + digit > field.maximum) {
        // Dropped: the next digit starts the field afresh.
        m_TypedDigits = 0;
    } else {
        field.value = static_cast<uint8_t>(field.value * 10 + digit);
        step.showText = true;
        ++m_TypedDigits;
    }
    if (m_TypedDigits == field.digits) {
        m_TypedDigits = 0;
        if (m_CurrentField < kFieldCount - 1) {
            CommitField(FieldText());
            const Step moved = MoveToField(m_CurrentField + 1);
            step.showText = step.showText || moved.showText;
            step.moved = moved.moved;
        }
    }
    return step;
}

DurationEditFields::Step DurationEditFields::OnKey(Key key, const std::string& windowText)
{
    switch (key) {
    case Key::Tab:
    case Key::Right:
        return NextField(windowText);
    case Key::ShiftTab:
    case Key::Left:
        return PreviousField(windowText);
    case Key::Up: {
        DurationEditField& field = Current();
        const uint8_t n = ReadFieldValue(windowText, field.maximum);
        if (n < field.maximum)
            field.value = static_cast<uint8_t>(n + 1);
        return Step{true, false};
    }
    case Key::Down: {
        DurationEditField& field = Current();
        const uint8_t n = ReadFieldValue(windowText, field.maximum);
        if (n > 0)
            field.value = static_cast<uint8_t>(n - 1);
        return Step{true, false};
    }
    }
    return Step{};
}

DurationEditFields::Step DurationEditFields::ClickAt(int32_t x, int32_t y, const std::string& windowText)
{
    const int hit = HitTestField(x, y);
    if (hit == kNoField)
        return Step{};
    CommitField(windowText);
    m_CurrentField = hit;
    return MoveToField(hit);
}

uint8_t DurationEditFields::ReadFieldValue(const std::string& windowText, uint8_t maximum)
{
    size_t i = 0;
    while (i < windowText.size() && (windowText[i] == ' ' || windowText[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < windowText.size() && (windowText[i] == '-' || windowText[i] == '+')) {
        negative = windowText[i] == '-';
        ++i;
    }
    unsigned value = 0;
    for (; i < windowText.size() && windowText[i] >= '0' && windowText[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(windowText[i] - '0');
        if (value > maximum)
            value = maximum + 1u;
    }
    // A pasted text could stand for any number; the field only holds its own range.
    if (negative)
        return 0;
    return static_cast<uint8_t>(value > maximum ? maximum : value);
}

void DurationEditFields::CommitField(const std::string& windowText)
{
    DurationEditField& field = Current();
    field.value = ReadFieldValue(windowText, field.maximum);
    const uint32_t hundredths = m_Fields[kHours].value * 360000u + m_Fields[kMinutes].value * 6000u +
                                m_Fields[kSeconds].value * 100u + m_Fields[kTenths].value * 10u;
    m_ValueText = FormatHundredthsDuration(hundredths, false);
}

DurationEditFields::Step DurationEditFields::PreviousField(const std::string& windowText)
{
    if (m_CurrentField <= 0)
        return Step{};
    CommitField(windowText);
    return MoveToField(m_CurrentField - 1);
}

DurationEditFields::Step DurationEditFields::NextField(const std::string& windowText)
{
    if (m_CurrentField >= kFieldCount - 1)
        return Step{};
    CommitField(windowText);
    return MoveToField(m_CurrentField + 1);
}

DurationEditFields::Step DurationEditFields::MoveToField(int index)
{
    if (index < 0 || index >= kFieldCount)
        return Step{};
    m_CurrentField = index;
    m_TypedDigits = 0;
    return Step{true, true};
}

int DurationEditFields::HitTestField(int32_t x, int32_t y) const
{
    for (int i = 0; i < kFieldCount; ++i) {
        if (Contains(m_Fields[static_cast<size_t>(i)].rect, x - m_OriginX, y - m_OriginY))
            return i;
    }
    return kNoField;
}

std::string DurationEditFields::FieldText() const
{
    const DurationEditField& field = m_Fields[static_cast<size_t>(m_CurrentField)];
    char text[16];
    std::snprintf(text, sizeof(text), field.digits == 1 ? "%01d" : "%02d", static_cast<int>(field.value));
    return text;
}

GridRect DurationEditFields::CurrentFieldRect() const
{
    GridRect rect = m_Fields[static_cast<size_t>(m_CurrentField)].rect;
    rect.left += m_OriginX;
    rect.right += m_OriginX;
    rect.top += m_OriginY;
    rect.bottom += m_OriginY;
    return rect;
}
