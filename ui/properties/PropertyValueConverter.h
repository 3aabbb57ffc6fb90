#pragma once
// Turns a grid item's text back into the raw value its property's node takes
// (CXNode::SetProperty): the property's zero-filled value of the length its
// definition gives, with the converted value at its start. The general type
// in the item's data word chooses the conversion.
#include <cstdint>
#include <string>
#include <vector>

class CXTPPropertyGridItem;

class PropertyValueConverter {
public:
    // The raw value of the item's key. False, after an assertion report and
    // with the value emptied, when the key has no definition, the general
    // type has no conversion here, the item is not of the type's class, or
    // the value is too short for what the type writes: nothing is then to be
    // written, not even a zero-filled value.
    static bool ToRawValue(const CXTPPropertyGridItem& item, std::vector<uint8_t>& value);

    // A text cut to fit a value of the size with its terminating zero, never
    // inside a UTF-8 character.
    static std::string FitText(const std::string& text, uint32_t size);

    // A date and time of day (month 1-12, day 1-31) as a 32-bit time value:
    // dates before 1970-01-01 count as that day (the time of day kept), and
    // times beyond the 32-bit signed range, which the time texts can show no
    // further, as its last second.
    static uint32_t DateToTimeValue(int year, int month, int day, int hour, int minute, int second);

    // A double scaled to an unsigned integer, rounded to the nearest and held
    // to 0..maximum.
    static uint32_t ScaleToUnsigned(double value, double factor, uint32_t maximum);
};
