#pragma once
// The decisions of the duration editor, without a window: four fields
// (hours up to 45, minutes, seconds, tenths), the current one, the digits
// typed into it and the whole duration as the text the grid receives. The
// editor window shows only the current field's digits; the rest is painted
// from the value text. Each operation answers what the window must do.
#include <array>
#include <cstdint>
#include <string>

#include "ui/grids/GridLayout.h"

struct DurationEditField {
    uint8_t maximum = 0;
    uint8_t value = 0;
    uint8_t digits = 0;
    // Relative to the text origin.
    GridRect rect;
};

class DurationEditFields {
public:
    static constexpr int kHours = 0;
    static constexpr int kMinutes = 1;
    static constexpr int kSeconds = 2;
    static constexpr int kTenths = 3;
    static constexpr int kFieldCount = 4;
    // What HitTestField answers outside every field.
    static constexpr int kNoField = 4;

    enum class Key { Tab, ShiftTab, Left, Right, Up, Down };

    // What the window must do after an operation: show the current field's
    // text (all of it selected), and stand over the current field.
    struct Step {
        bool showText = false;
        bool moved = false;
    };

    DurationEditFields();

    // The field rectangles from the widths of "00", "." and "0" and the
    // height of "00" in the grid's font; every separator is as wide as ".".
    static std::array<GridRect, kFieldCount> LayoutFieldRects(int32_t pairWidth, int32_t pointWidth,
                                                              int32_t digitWidth, int32_t height);
    void LayoutFields(int32_t pairWidth, int32_t pointWidth, int32_t digitWidth, int32_t height);

    // A new edit: the cell text read as a duration (0 when it is none), the
    // field under the click (seconds when none), and a typed digit, if the
    // edit began with one, as the seconds value.
    Step Begin(const std::string& startText, int32_t originX, int32_t originY, int32_t clickX, int32_t clickY,
               char32_t firstCharacter);

    // A typed character; only digits do anything.
    Step OnChar(char32_t character);
    // windowText: what the window shows now (the user may have changed it).
    Step OnKey(Key key, const std::string& windowText);
    // A click inside the edited cell (grid coordinates).
    Step ClickAt(int32_t x, int32_t y, const std::string& windowText);

    // Reads the window's digits into the current field and rebuilds the value text.
    void CommitField(const std::string& windowText);
    Step PreviousField(const std::string& windowText);
    Step NextField(const std::string& windowText);
    Step MoveToField(int index);
    // The first field containing the point less the text origin; kNoField when none.
    int HitTestField(int32_t x, int32_t y) const;

    // The current field's value zero-padded to its digits.
    std::string FieldText() const;
    // The current field's rectangle in grid coordinates.
    GridRect CurrentFieldRect() const;
    const std::string& ValueText() const { return m_ValueText; }
    int CurrentField() const { return m_CurrentField; }
    int TypedDigits() const { return m_TypedDigits; }
    const DurationEditField& Field(int index) const { return m_Fields[static_cast<size_t>(index)]; }
    int32_t OriginX() const { return m_OriginX; }
    int32_t OriginY() const { return m_OriginY; }

    // The window text as a decimal number the way the field can hold it:
    // leading digits only, kept within 0 and the field's maximum.
    static uint8_t ReadFieldValue(const std::string& windowText, uint8_t maximum);

private:
    void SetFromHundredths(uint32_t hundredths);
    DurationEditField& Current() { return m_Fields[static_cast<size_t>(m_CurrentField)]; }

    std::array<DurationEditField, kFieldCount> m_Fields;
    int32_t m_OriginX = 0;
    int32_t m_OriginY = 0;
    int m_CurrentField = kSeconds;
    int m_TypedDigits = 0;
    std::string m_ValueText;
};
